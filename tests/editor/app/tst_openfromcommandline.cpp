// The editor started with a menu file: after the normal start-up the file is
// opened as File > Open opens the file chosen in its dialog.
#include "app/CommandLine.h"
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "text/NameText.h"

#include <QTest>

using namespace WindowFixture;

namespace {

std::unique_ptr<TestMenu> markedMenu(const QString& name)
{
    auto menu = MenuFileFixture::makeDefaultMenu();
    Utility_setNameField(menu->library->products[0].name[0], name);
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            menu->library->lanes.laneProducts[group][lane] = uint8_t(1 + (group * 7 + lane) % 40);
    menu->images.removeAt(menu->images.count() - 1);
    return menu;
}

QByteArray laneRow(int group)
{
    return QByteArray(reinterpret_cast<const char*>(ZornMenus_getProductsMenu().lanes.laneProducts[group]), kLaneCount);
}

// Runs the test body in folder as the current working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) : before_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

} // namespace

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
    WorkingFolder working(files.path());

    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    CommandLine::openAfterStartup(window, relative ? QStringLiteral("Store 7.cbr") : path);

    QTRY_COMPARE(window.windowTitle(), QStringLiteral("RX KV7100 Orbalin - Store 7.cbr"));
    QCOMPARE(window.menuFileName, path);
    QCOMPARE(started.prompts.texts(), QStringList());
    QVERIFY(started.prompts.dialogs.isEmpty());
    QCOMPARE(window.txtProductName->text(), QStringLiteral("FROM ARGUMENT"));
    QCOMPARE(window.dgvMenuItems->item(0, 1)->text(), QStringLiteral("FROM ARGUMENT"));
    QCOMPARE(window.lstProductImages.count(), menu->images.count());
    // Open keeps the file's lanes; only start-up puts product 1 in every lane.
    for (int group = 0; group < kGroupIndexCount; ++group)
        QCOMPARE(laneRow(group), QByteArray(reinterpret_cast<const char*>(menu->library->lanes.laneProducts[group]), kLaneCount));
    QVERIFY(window.productsPageShown());
}

void tst_OpenFromCommandLine::damagedFile_data()
{
    QTest::addColumn<qsizetype>("flippedByte");   // -1: no file at all
    QTest::addColumn<QString>("message");         // empty: the file system's own text
    QTest::addColumn<bool>("startupFileInWorkingFolder");

    QTest::newRow("header") << qsizetype(100) << "File read failed. Header CRC error!" << false;
    QTest::newRow("configuration") << qsizetype(MenuFileLayout::kConfigurationOffset + 5)
                                   << "File read failed. Configuration CRC error!" << false;
    QTest::newRow("product 12") << qsizetype(MenuFileLayout::productOffset(11) + 100)
                                << "File read failed. Product# 12 CRC error!" << false;
    QTest::newRow("product 12, DefaultMenu.cbr in the working folder")
        << qsizetype(MenuFileLayout::productOffset(11) + 100) << "File read failed. Product# 12 CRC error!" << true;
    QTest::newRow("missing file") << qsizetype(-1) << "" << false;
}

// The reader's message, then the startup menu back without a file, as after a
// failed Open.
void tst_OpenFromCommandLine::damagedFile()
{
    QFETCH(qsizetype, flippedByte);
    QFETCH(QString, message);
    QFETCH(bool, startupFileInWorkingFolder);

    StartupFolder files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("Damaged.cbr"));
    if (flippedByte >= 0) {
        auto menu = markedMenu(QStringLiteral("FROM ARGUMENT"));
        QVERIFY(writeMenu(path, *menu));
        QByteArray bytes = MenuFileFixture::fileBytes(path);
        MenuFileFixture::patchByte(bytes, flippedByte, 0x5A);
        QVERIFY(MenuFileFixture::writeBytes(path, bytes));
    }
    StartupFolder working;
    if (startupFileInWorkingFolder) {
        auto startup = markedMenu(QStringLiteral("FROM WORKING FOLDER"));
        QVERIFY(writeMenu(working.menuPath(), *startup));
    }
    WorkingFolder inWorking(working.path());

    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    CommandLine::openAfterStartup(window, path);

    QTRY_COMPARE(started.prompts.shown.size(), 1);
    QVERIFY(queuedWorkDone());
    QCOMPARE(started.prompts.shown.size(), 1);
    if (message.isEmpty())
        QVERIFY(!started.prompts.shown.at(0).text.isEmpty());
    else
        QCOMPARE(started.prompts.shown.at(0).text, message);
    QCOMPARE(window.windowTitle(), QStringLiteral("RX KV7100 Orbalin - "));
    QVERIFY(window.menuFileName.isEmpty());
    const QString expectedName = startupFileInWorkingFolder ? QStringLiteral("FROM WORKING FOLDER")
                                                            : ZornMenus_defaultProductName(0, 0);
    QCOMPARE(window.txtProductName->text(), expectedName);
    // The list shows a two-line name on one line.
    QCOMPARE(window.dgvMenuItems->item(0, 1)->text(), QString(expectedName).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    QVERIFY(window.lstProductImages.count() > 0);
    QVERIFY(window.productsPageShown());
}

QTEST_MAIN(tst_OpenFromCommandLine)
#include "tst_openfromcommandline.moc"
