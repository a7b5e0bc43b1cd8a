// Files dropped on the main window: a menu file opens as File > Open opens it, a picture dropped on the product's picture is added and chosen.
#include "menucore/images/PictureFiles.h"
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "text/NameText.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace WindowFixture;
using namespace PictureFiles;

namespace {

// Drags file over window to at (in window's coordinates) and drops it there,
// as the toolkit hands a drag from a file manager to the window. False when
// the window did not take the drag.
bool dropFile(frmMain& window, const QString& file, QPoint at)
{
    // The toolkit hands drags only to a window that takes drops.
    if (!window.acceptDrops())
        return false;
    // The mime data stays in this function because the drag events keep just a pointer to it. It
    // outlives the three events, and sendEvent handles each one before returning.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &enter);
    // A refused enter ends the drag here, so neither the move nor the drop reaches a window that
    // did not want the file.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &move);
    // No button is held at the moment of the drop, unlike in the enter and move events. The result
    // needs both an accepted drop and queuedWorkDone, which is not called when the drop is
    // refused.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, {});
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted() && queuedWorkDone();
}

// The centre of the picture in window coordinates, since dropFile sends its events to the window
// and not to the picture control.
QPoint onPicture(frmMain& window)
{
    return window.pnlMenuProducts->pbProductImage->mapTo(&window, window.pnlMenuProducts->pbProductImage->rect().center());
}

// A point 20 pixels left of and above the picture's top left corner, still in window coordinates,
// so a drop there is not on the picture.
QPoint offPicture(frmMain& window)
{
    return window.pnlMenuProducts->pbProductImage->mapTo(&window, QPoint(-20, -20));
}

// Reads the name from the menu data rather than from a widget. The slot counts from 0, so slot 0
// is the row called "product 1" below.
QString productName(int slot)
{
    return Utility_convertUtf8ToUnicode(ZornMenus_getProductsMenu().products[slot].name[0]);
}

} // namespace

// Sends synthetic drags to a real main window and then checks the menu data, the title, the
// prompts and the undo steps. Each test builds its own window. The answers a drop will ask for are
// queued before dropFile runs, because the question comes up during the drop.
class tst_FileDrops : public QObject {
    Q_OBJECT

private slots:
    void droppedMenuOpensAsFileOpen_data();
    void droppedMenuOpensAsFileOpen();
    void droppedPictureIsAddedAndChosen_data();
    void droppedPictureIsAddedAndChosen();
    void onlyOneLocalFileIsTaken();
};

void tst_FileDrops::droppedMenuOpensAsFileOpen_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("not saved first") << PromptAnswer::No << true;
    QTest::newRow("cancelled at the save question") << PromptAnswer::Cancel << false;
}

void tst_FileDrops::droppedMenuOpensAsFileOpen()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, opens);
    StartupFolder files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("Dropped.cbr"));
    auto menu = MenuFileFixture::makeDefaultMenu();
    Utility_setNameField(menu->library->products[0].name[0], QStringLiteral("DROPPED"));
    QVERIFY(writeMenu(path, *menu));

    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    const QString nameBefore = productName(0);
    // Without this difference the final name check could not tell an opened menu from one left
    // alone.
    QVERIFY(nameBefore != QStringLiteral("DROPPED"));
    started.prompts.answers.enqueue(answer);
    QVERIFY(dropFile(window, path, offPicture(window)));

    // The whole list is compared, so a second message, such as an error after the question, fails
    // the test as well.
    QCOMPARE(started.prompts.shown,
             (QList<ShownMessage>{ { QStringLiteral("Save menu file?"), QStringLiteral("Save..."),
                                     PromptButtons::YesNoCancel, MessageIcon::None } }));
    // After Cancel the file name is still empty, the product keeps its old name and the title does
    // not end in the file's name.
    QCOMPARE(window.menuFileName, opens ? path : QString());
    QCOMPARE(productName(0), opens ? QStringLiteral("DROPPED") : nameBefore);
    QCOMPARE(window.windowTitle().endsWith(QLatin1String(" - Dropped.cbr")), opens);
}

void tst_FileDrops::droppedPictureIsAddedAndChosen_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("product 1") << 0;
    QTest::newRow("product 5") << 4;
}

void tst_FileDrops::droppedPictureIsAddedAndChosen()
{
    QFETCH(int, slot);
    Folder folder;
    const QColor orange(240, 120, 16);
    const QString path = folder.write(QStringLiteral("new.png"), plain(90, 90, orange));
    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    clickRow(window.pnlMenuProducts->dgvMenuItems, slot);
    QTRY_COMPARE(window.session().currentProduct, slot);
    // Pictures are indexed from 0, so the count before the drop is also the index the added
    // picture gets: with 12 pictures held, the new one is number 12.
    const int before = int(window.document().images().count());
    const int heldBefore = ZornMenus_getProductsMenu().products[slot].imageIndex;

    QVERIFY(dropFile(window, path, onPicture(window)));
    QCOMPARE(started.prompts.texts(), QStringList());
    QCOMPARE(int(window.document().images().count()), before + 1);
    QCOMPARE(int(ZornMenus_getProductsMenu().products[slot].imageIndex), before);
    QCOMPARE(window.pnlMenuProducts->pbProductImage->pixmap().toImage().pixel(35, 35), orange.rgb());
    QCOMPARE(started.prompts.progresses.size(), 1);
    QVERIFY(started.prompts.progresses.first().ended);

    // Two steps: the choice is undone first, then the added picture.
    window.msiUndo->trigger();
    // The first undo gives the slot its earlier picture back while the added one stays in the
    // list; the second takes it out of the list.
    QCOMPARE(int(ZornMenus_getProductsMenu().products[slot].imageIndex), heldBefore);
    QCOMPARE(int(window.document().images().count()), before + 1);
    window.msiUndo->trigger();
    QCOMPARE(int(window.document().images().count()), before);
}

void tst_FileDrops::onlyOneLocalFileIsTaken()
{
    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.cbr")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.cbr")) });
    QDragEnterEvent two(offPicture(window), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &two);
    // Two local files are refused at the enter event already, so no drop is sent. The single web
    // address below is refused in the same way, and neither case shows a message.
    QVERIFY(!two.isAccepted());
    QMimeData remote;
    remote.setUrls({ QUrl(QStringLiteral("https://example.org/menu.cbr")) });
    QDragEnterEvent far(offPicture(window), Qt::CopyAction, &remote, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &far);
    QVERIFY(!far.isAccepted());
    QCOMPARE(started.prompts.shown.size(), 0);
}

QTEST_MAIN(tst_FileDrops)
#include "tst_filedrops.moc"
