// The main window at start-up: the startup menu, the first state, the title and the lanes.
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "widgets/PageCanvas.h"
#include "text/NameText.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

#include <cstring>

using namespace WindowFixture;

namespace {

// A default menu with marks a start-up from the file can be told by.
std::unique_ptr<TestMenu> markedMenu()
{
    auto menu = MenuFileFixture::makeDefaultMenu();
    Utility_setNameField(menu->library->products[0].name[0], QStringLiteral("FROM FILE"));
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            menu->library->lanes.laneProducts[group][lane] = uint8_t(1 + (group * 7 + lane) % 40);
    return menu;
}

QByteArray laneRows(const LaneRecord& lanes, int from, int to)
{
    return QByteArray(reinterpret_cast<const char*>(lanes.laneProducts[from]), (to - from + 1) * kLaneCount);
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    void withoutStartupFile();
    void withStartupFile();
    void startupFileInWorkingFolderOnly();
    void folderNamedLikeTheStartupFile();
    void damagedStartupFile_data();
    void damagedStartupFile();
    void startupFileTheReaderRefusesSilently_data();
    void startupFileTheReaderRefusesSilently();
};

void tst_Startup::withoutStartupFile()
{
    StartupFolder folder;
    ScriptedPrompts prompts;
    auto window = openWindow(folder.path(), prompts);
    QVERIFY(window);
    auto expected = MenuFileFixture::makeDefaultMenu();

    QCOMPARE(window->windowTitle(), QStringLiteral("RX KV7100 Orbalin - "));
    QCOMPARE(window->version100000ToolStripMenuItem->text(), QStringLiteral("Version 10.00.010"));
    QVERIFY(window->menuFileName.isEmpty());
    QVERIFY(prompts.shown.isEmpty());

    // 40 rows numbered 1 to 40, row 0 selected, product 1 in English.
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->rowCount(), 40);
    for (int row = 0; row < 40; ++row)
        QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(row, 0)->text(), QString::number(row + 1));
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->selectedRow(), 0);
    QCOMPARE(window->session().currentProduct, 0);
    QCOMPARE(window->session().currentInputLanguage, 0);
    QCOMPARE(window->pnlMenuProducts->cbInputLanguage->currentText(), QStringLiteral("English"));
    const QString name = ZornMenus_defaultProductName(0, 0);
    QVERIFY(!name.isEmpty());
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), name);

    // The built-in images, and the first product's picture from them.
    QCOMPARE(window->lstProductImages().count(), expected->images.count());
    const int imageIndex = ZornMenus_getProductsMenu().products[0].imageIndex;
    QCOMPARE(window->pnlMenuProducts->pbProductImage->pixmap().toImage(), QPixmap::fromImage(window->lstProductImages().at(imageIndex)).toImage());

    // The products page is on show; the lanes page's flag stays on below it.
    QVERIFY(window->productsPageShown());
    QVERIFY(!window->groupsPageShown());
    QVERIFY(!window->pnllanes->isHidden());
    QVERIFY(window->pnlMenuProducts->isVisible());
    QVERIFY(!window->pnlMenuGroups->isVisible());

    // All-recipes lanes hold product 1; the user groups' lanes are the default menu's.
    const LaneRecord& lanes = ZornMenus_getProductsMenu().lanes;
    QCOMPARE(laneRows(lanes, 0, 0), QByteArray(kLaneCount, 1));
    QCOMPARE(laneRows(lanes, 1, 7), laneRows(expected->library->lanes, 1, 7));
    // Apart from those lanes the records are the default menu.
    expected->library->lanes = lanes;
    QCOMPARE(MenuFileFixture::bytesOf(ZornMenus_getProductsMenu()), MenuFileFixture::bytesOf(*expected->library));
    QCOMPARE(MenuFileFixture::bytesOf(ZornMenus_getProductGroups()), MenuFileFixture::bytesOf(*expected->groups));
}

void tst_Startup::withStartupFile()
{
    StartupFolder folder;
    auto menu = markedMenu();
    menu->images.removeAt(menu->images.count() - 1); // not the default number of images
    QVERIFY(writeMenu(folder.menuPath(), *menu));

    ScriptedPrompts prompts;
    auto window = openWindow(folder.path(), prompts);
    QVERIFY(window);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("RX KV7100 Orbalin - "));
    QVERIFY(window->menuFileName.isEmpty());

    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("FROM FILE"));
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QStringLiteral("FROM FILE"));
    QCOMPARE(window->lstProductImages().count(), menu->images.count());

    const LaneRecord& lanes = ZornMenus_getProductsMenu().lanes;
    QCOMPARE(laneRows(lanes, 0, 0), QByteArray(kLaneCount, 1));
    QCOMPARE(laneRows(lanes, 1, 7), laneRows(menu->library->lanes, 1, 7));
}

void tst_Startup::startupFileInWorkingFolderOnly()
{
    StartupFolder working;
    auto menu = markedMenu();
    QVERIFY(writeMenu(working.menuPath(), *menu));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));

    StartupFolder empty;
    ScriptedPrompts prompts;
    auto window = openWindow(empty.path(), prompts);
    QDir::setCurrent(before);
    QVERIFY(window);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), ZornMenus_defaultProductName(0, 0));
    QVERIFY(prompts.shown.isEmpty());
}

void tst_Startup::damagedStartupFile_data()
{
    QTest::addColumn<int>("brokenImage");
    QTest::addColumn<int>("imagesLeft");
    QTest::addColumn<QStringList>("messages");
    // Reading stops at the first bad image; the products were read already and
    // point past what is left of the image list.
    QTest::newRow("second image broken") << 1 << 1
        << QStringList{ "File read failed. Image# 2 CRC error!", "Image index is invalid" };
    QTest::newRow("first image broken") << 0 << 0
        << QStringList{ "File read failed. Image# 1 CRC error!", "Image index is invalid" };
}

void tst_Startup::damagedStartupFile()
{
    QFETCH(int, brokenImage);
    QFETCH(int, imagesLeft);
    QFETCH(QStringList, messages);

    StartupFolder folder;
    auto menu = markedMenu();
    menu->library->products[0].imageIndex = 3;
    menu->library->products[1].imageIndex = 0;
    QVERIFY(writeMenu(folder.menuPath(), *menu));
    QByteArray bytes = MenuFileFixture::fileBytes(folder.menuPath());
    bytes[MenuFileLayout::imageOffset(brokenImage) + 100] = char(bytes[MenuFileLayout::imageOffset(brokenImage) + 100] ^ 0x5A);
    QVERIFY(MenuFileFixture::writeBytes(folder.menuPath(), bytes));

    ScriptedPrompts prompts;
    auto window = openWindow(folder.path(), prompts);
    QVERIFY(window);
    QCOMPARE(window->lstProductImages().count(), imagesLeft);
    QCOMPARE(prompts.texts(), messages);
    QCOMPARE(ZornMenus_getProductsMenu().products[0].imageIndex, uint8_t(0));
    QCOMPARE(window->pnlMenuProducts->pbProductImage->pixmap().isNull(), imagesLeft == 0);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("FROM FILE"));

    // The window stays usable: another product shows, without a further message.
    clickRow(window->pnlMenuProducts->dgvMenuItems, 1);
    QCOMPARE(window->session().currentProduct, 1);
    QCOMPARE(prompts.shown.size(), messages.size());
    QCOMPARE(window->pnlMenuProducts->pbProductImage->pixmap().isNull(), imagesLeft == 0);
    QCOMPARE(laneRows(ZornMenus_getProductsMenu().lanes, 0, 0), QByteArray(kLaneCount, 1));
}

// A startup file the reader refuses without a message of its own is reported
// at start-up: which file, and why.
void tst_Startup::startupFileTheReaderRefusesSilently_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("message"); // %1 the file
    QTest::newRow("empty") << qsizetype(0) << "Can not open file. Reading %1 failed: shorter than its header.";
    QTest::newRow("cut inside product 5")
        << qsizetype(MenuFileLayout::productOffset(4) + 10)
        << "Can not open file. Reading %1 failed: the record of product 5 is cut off by the end of the file.";
}

void tst_Startup::startupFileTheReaderRefusesSilently()
{
    QFETCH(qsizetype, length);
    QFETCH(QString, message);
    StartupFolder folder;
    QVERIFY(writeMenu(folder.menuPath(), *markedMenu()));
    QVERIFY(MenuFileFixture::writeBytes(folder.menuPath(), MenuFileFixture::fileBytes(folder.menuPath()).left(length)));

    ScriptedPrompts prompts;
    auto window = openWindow(folder.path(), prompts);
    QVERIFY(window);
    QVERIFY(!prompts.texts().isEmpty());
    QCOMPARE(prompts.texts().first(), message.arg(folder.menuPath()));
}

// Only a file is a startup menu: a folder of that name leaves the built-in
// default menu, without a message.
void tst_Startup::folderNamedLikeTheStartupFile()
{
    StartupFolder folder;
    QVERIFY(QDir().mkpath(folder.menuPath()));
    ScriptedPrompts prompts;
    auto window = openWindow(folder.path(), prompts);
    QVERIFY(window);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(window->lstProductImages().count(), 17);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), ZornMenus_defaultProductName(0, 0));
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
