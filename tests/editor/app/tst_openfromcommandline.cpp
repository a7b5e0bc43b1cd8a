// The editor started with a menu file: after the normal start-up the file is
// opened as File > Open opens the file chosen in its dialog.
#include "app/CommandLine.h"
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "text/NameText.h"

#include <QTest>

#include <cerrno>
#include <cstring>

using namespace WindowFixture;

namespace {

// Three marks tell this menu from the default one: the name of product 1, a lane pattern that
// differs from group to group, and one image fewer. The caller owns the result and may change it
// further before writing it.
std::unique_ptr<TestMenu> markedMenu(const QString& name)
{
    auto menu = MenuFileFixture::makeDefaultMenu();
    Utility_setNameField(menu->library->products[0].name[0], name);
    // Values stay within 1 to 40 and are never 0. Group 0 starts 1, 2, 3; group 1 starts at 8;
    // group 6, lane 0 gives 1 + 42 % 40 = 3. No row is therefore the all-1 row that start-up
    // leaves.
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            menu->library->lanes.laneProducts[group][lane] = uint8_t(1 + (group * 7 + lane) % 40);
    // Taken from the end, so the images before it keep their indexes.
    menu->images.removeAt(menu->images.count() - 1);
    return menu;
}

// A copy of the live document's row, unaffected by later changes. The length is passed because a
// lane value of 0 would otherwise end the array early.
QByteArray laneRow(int group)
{
    return QByteArray(reinterpret_cast<const char*>(ZornMenus_getProductsMenu().lanes.laneProducts[group]), kLaneCount);
}

// Runs the test body in folder as the current working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) : before_(QDir::currentPath()) { QDir::setCurrent(path); }
    // Also runs when a failed QVERIFY or QCOMPARE returns early, so the next row starts in the
    // original folder.
    ~WorkingFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

} // namespace

// Qt Test runs each _data slot first, then the test of the same name once per row.
class tst_OpenFromCommandLine : public QObject {
    Q_OBJECT

private slots:
    void goodFile_data();
    void goodFile();
    void damagedFile_data();
    void damagedFile();
};

void tst_OpenFromCommandLine::goodFile_data()
{
    QTest::addColumn<bool>("relative");
    QTest::newRow("full path") << false;
    QTest::newRow("name in the working folder") << true;
}

void tst_OpenFromCommandLine::goodFile()
{
    QFETCH(bool, relative);

    StartupFolder files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("Store 7.cbr"));
    auto menu = markedMenu(QStringLiteral("FROM ARGUMENT"));
    QVERIFY(writeMenu(path, *menu));
    // Must stay alive to the end of the test, since the bare file name is resolved against this
    // folder. Declared after files, it is destroyed first, so the process leaves the folder before
    // that object goes.
    WorkingFolder working(files.path());

    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    CommandLine::openAfterStartup(window, relative ? QStringLiteral("Store 7.cbr") : path);

    // Waits with the event loop running, as the file need not be open when the call returns. The
    // checks below are made once and rely on this wait.
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("RX KV7100 Orbalin - Store 7.cbr"));
    // The full path is expected in both rows, also when only the name was passed.
    QCOMPARE(window.menuFileName, path);
    QCOMPARE(started.prompts.texts(), QStringList());
    QVERIFY(started.prompts.dialogs.isEmpty());
    QCOMPARE(window.pnlMenuProducts->txtProductName->text(), QStringLiteral("FROM ARGUMENT"));
    QCOMPARE(window.pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QStringLiteral("FROM ARGUMENT"));
    QCOMPARE(window.lstProductImages().count(), menu->images.count());
    // Open keeps the file's lanes; only start-up puts product 1 in every lane.
    for (int group = 0; group < kGroupIndexCount; ++group)
        QCOMPARE(laneRow(group), QByteArray(reinterpret_cast<const char*>(menu->library->lanes.laneProducts[group]), kLaneCount));
    QVERIFY(window.productsPageShown());
}

void tst_OpenFromCommandLine::damagedFile_data()
{
    QTest::addColumn<qsizetype>("flippedByte");   // -1: none
    QTest::addColumn<qsizetype>("length");        // -1: the whole file; -2: no file at all
    QTest::addColumn<QString>("message");         // %1: the file
    QTest::addColumn<bool>("startupFileInWorkingFolder");

    QTest::newRow("header") << qsizetype(100) << qsizetype(-1) << "File read failed. Header CRC error!" << false;
    QTest::newRow("configuration") << qsizetype(MenuFileLayout::kConfigurationOffset + 5) << qsizetype(-1)
                                   << "File read failed. Configuration CRC error!" << false;
    // Offsets count products from 0, messages from 1: productOffset(11) is product 12.
    QTest::newRow("product 12") << qsizetype(MenuFileLayout::productOffset(11) + 100) << qsizetype(-1)
                                << "File read failed. Product# 12 CRC error!" << false;
    QTest::newRow("product 12, DefaultMenu.cbr in the working folder")
        << qsizetype(MenuFileLayout::productOffset(11) + 100) << qsizetype(-1)
        << "File read failed. Product# 12 CRC error!" << true;
    // The reader gives no message of its own: the window says which file and why.
    QTest::newRow("cut short inside image 2 (the third)") << qsizetype(-1) << qsizetype(MenuFileLayout::imageOffset(2) + 500)
                                              << "Can not open file. Reading %1 failed: the record of image 2 is cut "
                                                 "off by the end of the file."
                                              << false;
    QTest::newRow("empty") << qsizetype(-1) << qsizetype(0)
                           << "Can not open file. Reading %1 failed: shorter than its header." << false;
    // The system's text for the error is fetched at run time, since its wording depends on
    // platform and locale.
    QTest::newRow("missing file") << qsizetype(-1) << qsizetype(-2)
                                  << "Can not open file. Reading %1 failed: " + QString::fromLocal8Bit(std::strerror(ENOENT))
                                  << true;
}

// The reader's message, or the file and the reason where the reader has none;
// then the menu that start-up loaded from the program's folder stays, without
// a file, not the working folder's startup file nor the built-in menu.
void tst_OpenFromCommandLine::damagedFile()
{
    QFETCH(qsizetype, flippedByte);
    QFETCH(qsizetype, length);
    QFETCH(QString, message);
    QFETCH(bool, startupFileInWorkingFolder);

    StartupFolder files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("Damaged.cbr"));
    // Length -2 skips the writing, so path names a file that does not exist.
    if (length != -2) {
        auto menu = markedMenu(QStringLiteral("FROM ARGUMENT"));
        QVERIFY(writeMenu(path, *menu));
        QByteArray bytes = MenuFileFixture::fileBytes(path);
        if (flippedByte >= 0)
            MenuFileFixture::patchByte(bytes, flippedByte, 0x5A);
        // 0 is a real length here and gives the empty file; only negative values leave the size
        // alone.
        if (length >= 0)
            bytes.truncate(length);
        QVERIFY(MenuFileFixture::writeBytes(path, bytes));
    }
    // Working folder and program folder are kept apart, so the product name on show tells which
    // one the menu came from.
    StartupFolder working;
    if (startupFileInWorkingFolder) {
        auto startup = markedMenu(QStringLiteral("FROM WORKING FOLDER"));
        QVERIFY(writeMenu(working.menuPath(), *startup));
    }
    WorkingFolder inWorking(working.path());
    StartupFolder program;
    auto startupMenu = markedMenu(QStringLiteral("FROM PROGRAM FOLDER"));
    // A second image goes, leaving one fewer than in the damaged file and the working folder's
    // menu. Images taken from either would show in the comparison at the end.
    startupMenu->images.removeAt(startupMenu->images.count() - 1);
    QVERIFY(writeMenu(program.menuPath(), *startupMenu));

    ScriptedPrompts prompts;
    const std::unique_ptr<frmMain> started = openWindow(program.path(), prompts);
    QVERIFY(started);
    frmMain& window = *started;
    QCOMPARE(window.pnlMenuProducts->txtProductName->text(), QStringLiteral("FROM PROGRAM FOLDER"));
    // Taken after start-up, not from startupMenu, because start-up itself changes the lanes.
    const QByteArray afterStartup = documentBytes();
    const QList<QImage> imagesAfterStartup = window.lstProductImages().images();
    CommandLine::openAfterStartup(window, path);

    QTRY_COMPARE(prompts.shown.size(), 1);
    // The wait above ends at the first message. Queued work is finished before comparing, so that
    // a second message or a late change to the document would be noticed.
    QVERIFY(queuedWorkDone());
    // Only messages with a %1 get the path; calling arg() on the others would make Qt print a
    // warning about a missing place marker.
    QCOMPARE(prompts.texts(), QStringList({message.contains("%1") ? message.arg(path) : message}));
    // Nothing follows the dash: the failed file's name must not reach the title.
    QCOMPARE(window.windowTitle(), QStringLiteral("RX KV7100 Orbalin - "));
    QVERIFY(window.menuFileName.isEmpty());
    QCOMPARE(window.pnlMenuProducts->txtProductName->text(), QStringLiteral("FROM PROGRAM FOLDER"));
    QCOMPARE(window.pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QStringLiteral("FROM PROGRAM FOLDER"));
    QCOMPARE(documentBytes(), afterStartup);
    QCOMPARE(window.lstProductImages().images(), imagesAfterStartup);
    // Start-up's own lanes for the all-recipes group: product 1 everywhere.
    QCOMPARE(laneRow(0), QByteArray(kLaneCount, '\1'));
    QVERIFY(window.productsPageShown());
}

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header; without it the class's meta-object code would be missing when linking.
QTEST_MAIN(tst_OpenFromCommandLine)
#include "tst_openfromcommandline.moc"
