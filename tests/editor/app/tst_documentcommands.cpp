// File > New, Open, Save, Save As and the closing prompt, driven through the menu bar.
#include "editor/app/WindowFixture.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/CustomTextBox.h"
#include "widgets/PageCanvas.h"
#include "text/NameText.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace WindowFixture;
using MenuFileFixture::TestMenu;

namespace {

// The title is this prefix plus the file name, such as "RX KV7100 Orbalin - a.cbr". With no file
// the title is the bare prefix, trailing dash and space included, so comparing with kBase alone
// also proves that no name is shown.
const QString kBase = QStringLiteral("RX KV7100 Orbalin - ");
// New, Open, Exit and the close box all ask this same question, so the tests tell a declined save
// from a reader or writer message by comparing the whole list of texts.
const QString kSavePrompt = QStringLiteral("Save menu file?");
// Every all-recipes lane empty: the refusal, and the lanes it is about.
QString allLanesMissing()
{
    // Lanes are listed as the user counts them, from 1, while laneProducts is indexed from 0. The
    // result ends in "1, 2, ... 23, 24." and fits just the case where no all-recipes lane has a
    // product; one filled lane would change the list.
    QStringList lanes;
    for (int lane = 1; lane <= 24; ++lane)
        lanes << QString::number(lane);
    return QStringLiteral("Select Product In All Lanes \nLanes without a product: ") + lanes.join(QStringLiteral(", "))
        + QLatin1Char('.');
}

// Opens the File menu with its access key and clicks the item, as a user does.
void runFileCommand(frmMain& w, QAction* item)
{
    // After an earlier command's boxes the window takes the keyboard back by itself.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The key goes to the window and not to the menu bar, so the access key takes the same way as
    // a real Alt+F, past whatever editor has the focus.
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return w.msiFile->isVisible(); }, 1000));
    // actionGeometry gives the item's place inside the popup, which is settled once the menu has
    // been laid out and shown; hence the wait before the click.
    QTest::mouseClick(w.msiFile, Qt::LeftButton, {}, w.msiFile->actionGeometry(item).center());
    // The next command opens the menu again, so this one has to be closed first. Otherwise the
    // visibility check of the next call would pass on the old popup.
    QVERIFY(QTest::qWaitFor([&] { return !w.msiFile->isVisible(); }, 1000));
}

// The menu in a file, read back with the core reader; nullptr when it fails.
std::unique_ptr<TestMenu> readBack(const QString& path)
{
    // Reads into a menu of its own, so the window's document is untouched and can't stand in for
    // what is on disk. A read that succeeds but leaves a message in the sink counts as failed too,
    // so a non-null result means a file read without complaint.
    auto menu = std::make_unique<TestMenu>();
    MenuFileFixture::RecordingSink sink;
    if (!readMenuFile(path, menu->document(), sink) || !sink.messages.isEmpty())
        return nullptr;
    return menu;
}

// Name fields hold UTF-8 text, one field per language index. A cleared field comes back as an
// empty string, which the tests compare with QString().
QString nameOf(const Product& product, int language)
{
    return Utility_convertUtf8ToUnicode(product.name[language]);
}

// A default menu with all-recipes lanes and a mark to tell it by.
std::unique_ptr<TestMenu> markedMenu(const QString& mark)
{
    // The mark goes into the name the products page shows first, product index 0 in language 0.
    // The lanes get product number 2 because the window's starting menu has 1 in them and the menu
    // made by New without a startup file has 0, so a 2 can only have come from this menu.
    auto menu = MenuFileFixture::makeDefaultMenu();
    Utility_setNameField(menu->library->products[0].name[0], mark);
    std::memset(menu->library->lanes.laneProducts[0], 2, kLaneCount);
    return menu;
}

} // namespace

// Each test gets a fresh window whose message boxes and file dialogs are scripted: answers and
// files are queued before a command, and shown and dialogs record what came up. A dialog with no
// file queued counts as cancelled, which several tests rely on. The open document is reached
// through ZornMenus_getProductsMenu(), so a test can edit it without the page and then check that
// the command saved, kept or replaced it.
class tst_DocumentCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closePrompt_data();
    void closePrompt();
    void saveWithoutFileNameAsksForOne();
    void saveWithFileNameWritesStraightToIt();
    void saveFillsMissingNamesAndDisablesUnnamed();
    void newWithoutStartupFileNeedsAllLanes();
    void newReadsStartupFileOfWorkingFolder();
    void newAnsweredYesSavesFirst();
    void openReadsTheFile();
    void openOfDamagedFile();
    void openTellsWhereTheReaderSaysNothing_data();
    void openTellsWhereTheReaderSaysNothing();
    void openCancelled_data();
    void openCancelled();
    void saveOfMenuWithoutImagesSays();
    void saveThatFailsSays_data();
    void saveThatFailsSays();
    void deleteKeyOnProductsPage();
    void deleteKeyInTheEditors_data();
    void deleteKeyInTheEditors();
    void refusedValueKeepsTheWindowOpen();
    void openMenuCommitsTheEditor_data();
    void openMenuCommitsTheEditor();

private:
    // One folder serves the whole run, while the startup menu inside it is removed before each
    // test.
    StartupFolder working_;
    QString previousWorkingFolder_;
    // Owns the window and the scripted prompts; w_ and prompts_ point into it and are valid from
    // init to cleanup.
    std::unique_ptr<DefaultWindow> fixture_;
    frmMain* w_ = nullptr;
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_DocumentCommands::initTestCase()
{
    // New and a failed Open look for the startup menu in the working folder.
    previousWorkingFolder_ = QDir::currentPath();
    // The working folder belongs to the whole process, so it is set once, before any window is
    // made. Running in the caller's folder could let a startup menu lying there decide what New
    // shows.
    QVERIFY(QDir::setCurrent(working_.path()));
}

void tst_DocumentCommands::init()
{
    // Some tests write a startup menu here. Left in place, it would be picked up by the next
    // test's New or failed Open, which expect the built-in menu unless they write one themselves.
    QFile::remove(working_.menuPath());
    fixture_ = std::make_unique<DefaultWindow>();
    w_ = fixture_->window.get();
    prompts_ = &fixture_->prompts;
    QVERIFY(w_);
}

void tst_DocumentCommands::cleanup()
{
    // Whatever a test left open closes without its prompt.
    if (w_ && w_->isVisible()) {
        // A test that stopped early may leave answers behind. A leftover Yes or Cancel would be
        // used for this close and start a save or keep the window open, so the queue is emptied
        // before the No goes in.
        prompts_->answers.clear();
        prompts_->answers << PromptAnswer::No;
        w_->close();
    }
    // Dropped before the fixture destroys the window it points to.
    w_ = nullptr;
    fixture_.reset();
}

void tst_DocumentCommands::closePrompt_data()
{
    // closes and written are separate results: closes is checked on the window's visibility,
    // written on whether the bytes on disk differ from those before the command.
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");

    QTest::newRow("No: closes, writes nothing") << PromptAnswer::No << true << true << false;
    QTest::newRow("Cancel: stays open") << PromptAnswer::Cancel << true << false << false;
    QTest::newRow("Yes with a file: writes it and closes") << PromptAnswer::Yes << true << true << true;
    // No path is queued, so the save dialog is cancelled. The Yes then has not saved anything, and
    // closing anyway would lose the menu; the window has to stay.
    QTest::newRow("Yes without a file, dialog cancelled: stays open") << PromptAnswer::Yes << false << false << false;
}

void tst_DocumentCommands::closePrompt()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, withFile);
    QFETCH(bool, closes);
    QFETCH(bool, written);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("shop.cbr"));
    auto menu = markedMenu(QStringLiteral("ON DISK"));
    QVERIFY(writeMenu(path, *menu));
    // The file exists in every row, also where the window never opened it. In the row without a
    // file the comparison further down therefore shows that the unrelated file was left alone.
    const QByteArray before = MenuFileFixture::fileBytes(path);
    if (withFile)
        QVERIFY(w_->openMenuFileFrom(path));
    // Changed in memory after the file was written, so a save gives different bytes and can be
    // told from no save. Without this edit a Yes could write the same bytes again and look like
    // nothing was written.
    ZornMenus_getProductsMenu().products[2].cookTime = 1234;

    prompts_->answers << answer;
    runFileCommand(*w_, w_->msiExit);

    QCOMPARE(prompts_->texts(), QStringList{ kSavePrompt });
    QCOMPARE(prompts_->shown.first().caption, QStringLiteral("Save..."));
    QCOMPARE(prompts_->shown.first().buttons, PromptButtons::YesNoCancel);
    QCOMPARE(prompts_->shown.first().icon, MessageIcon::None);
    QCOMPARE(!w_->isVisible(), closes);
    QCOMPARE(MenuFileFixture::fileBytes(path) != before, written);
    if (written) {
        // Different bytes alone would also fit a spoiled file; reading it back shows a valid menu
        // holding the value from memory.
        auto saved = readBack(path);
        QVERIFY(saved);
        QCOMPARE(saved->library->products[2].cookTime, uint16_t(1234));
    }
    // Only Yes without a file shows the save dialog.
    QCOMPARE(prompts_->dialogs.size(), answer == PromptAnswer::Yes && !withFile ? 1 : 0);
}

void tst_DocumentCommands::saveWithoutFileNameAsksForOne()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("new menu.cbr"));
    // An edit made in memory, so the name in the saved file proves that the current document was
    // written and not the menu the window started with.
    Utility_setNameField(ZornMenus_getProductsMenu().products[6].name[0], QStringLiteral("Churros XL"));

    // Cancelled: nothing written, nothing changed.
    runFileCommand(*w_, w_->msiSave);
    QCOMPARE(prompts_->dialogs.size(), 1);
    QCOMPARE(prompts_->dialogs.first().filter, QStringLiteral("Zorn CBR Files (*.cbr)"));
    QCOMPARE(prompts_->dialogs.first().defaultSuffix, QStringLiteral("cbr"));
    QCOMPARE(w_->windowTitle(), kBase);
    QVERIFY(w_->menuFileName.isEmpty());
    QVERIFY(!QFile::exists(path));

    // Each entry in files serves one dialog and is itself a list of chosen paths. The first Save
    // ran with the queue empty and was therefore cancelled.
    prompts_->files << QStringList{ path };
    runFileCommand(*w_, w_->msiSave);
    // dialogs counts from the start of the test: one cancelled and one accepted.
    QCOMPARE(prompts_->dialogs.size(), 2);
    QVERIFY(prompts_->shown.isEmpty());
    QCOMPARE(w_->menuFileName, path);
    QCOMPARE(w_->windowTitle(), kBase + QStringLiteral("new menu.cbr"));
    auto saved = readBack(path);
    QVERIFY(saved);
    QCOMPARE(nameOf(saved->library->products[6], 0), QStringLiteral("Churros XL"));
    // The starting menu has product 1 in every all-recipes lane, which is why this Save is not
    // refused as it is after New. QByteArray(kLaneCount, 1) is a run of bytes with the value 1,
    // not a text.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(saved->library->lanes.laneProducts[0]), kLaneCount),
             QByteArray(kLaneCount, 1));
}

void tst_DocumentCommands::saveWithFileNameWritesStraightToIt()
{
    QTemporaryDir dir;
    const QString first = QDir(dir.path()).filePath(QStringLiteral("a.cbr"));
    const QString second = QDir(dir.path()).filePath(QStringLiteral("b.cbr"));
    // One path for the whole first half: the first Save As uses it up, so the second Save As finds
    // the queue empty and is cancelled.
    prompts_->files << QStringList{ first };
    runFileCommand(*w_, w_->msiSaveAs);
    QCOMPARE(w_->menuFileName, first);

    // Save goes to the same file without a dialog.
    ZornMenus_getProductsMenu().products[0].cookTemp = 177;
    runFileCommand(*w_, w_->msiSave);
    // Still the one dialog of the first Save As; Save did not ask.
    QCOMPARE(prompts_->dialogs.size(), 1);
    QCOMPARE(readBack(first)->library->products[0].cookTemp, uint16_t(177));

    // Save As always asks, and a cancelled one keeps name and title.
    runFileCommand(*w_, w_->msiSaveAs);
    QCOMPARE(prompts_->dialogs.size(), 2);
    QCOMPARE(w_->menuFileName, first);
    QCOMPARE(w_->windowTitle(), kBase + QStringLiteral("a.cbr"));

    prompts_->files << QStringList{ second };
    runFileCommand(*w_, w_->msiSaveAs);
    QCOMPARE(w_->menuFileName, second);
    QCOMPARE(w_->windowTitle(), kBase + QStringLiteral("b.cbr"));
    QVERIFY(readBack(second));
    QVERIFY(prompts_->shown.isEmpty());
}

void tst_DocumentCommands::saveFillsMissingNamesAndDisablesUnnamed()
{
    ProductLibrary& library = ZornMenus_getProductsMenu();
    // Empties the name in every language, so that a test case starts from no name at all and then
    // sets exactly the ones it needs.
    auto clearNames = [&](int slot) { std::memset(library.products[slot].name, 0, sizeof library.products[slot].name); };
    // Three cases in neighbouring slots. Slot 3 is enabled and named in language 5 alone: the save
    // copies that name to the other languages. Slot 4 is enabled without any name: the save
    // disables it. Slot 5 is disabled and named in language 3 alone: it stays as it is, gaps
    // included.
    clearNames(3);
    Utility_setNameField(library.products[3].name[5], QStringLiteral("Pommes"));
    library.products[3].enabled = 1;
    clearNames(4);
    library.products[4].enabled = 1;
    library.products[4].groupMask = 0x0B;
    clearNames(5);
    Utility_setNameField(library.products[5].name[3], QStringLiteral("Papas"));
    library.products[5].enabled = 0;
    // Slot 4 is put on show because the save will disable it; the radio button checked below then
    // proves that the view was refreshed and not just the record.
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 4);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("m.cbr"));
    prompts_->files << QStringList{ path };
    runFileCommand(*w_, w_->msiSave);

    auto saved = readBack(path);
    QVERIFY(saved);
    for (int language = 0; language < kLanguageCount; ++language) {
        QCOMPARE(nameOf(saved->library->products[3], language), QStringLiteral("Pommes"));
        QCOMPARE(nameOf(saved->library->products[5], language), language == 3 ? QStringLiteral("Papas") : QString());
    }
    QCOMPARE(saved->library->products[4].enabled, uint8_t(0));
    // Disabled by the save, the product still keeps its group bits in the file: 0x0B is binary
    // 1011 before and after.
    QCOMPARE(saved->library->products[4].groupMask, uint8_t(0x0B));
    QCOMPARE(saved->library->products[5].enabled, uint8_t(0));
    QVERIFY(w_->pnlMenuProducts->rbProductDisabled->isChecked());
    // The corrections stay in memory, and the list and the view show them.
    QCOMPARE(nameOf(library.products[3], 0), QStringLiteral("Pommes"));
    // Column 1 of the list holds the name in the current language. It was empty for slot 3 before
    // the save, as the name was in language 5 and the page shows language 0.
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->item(3, 1)->text(), QStringLiteral("Pommes"));
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->item(4, 1)->text(), QString());
}

void tst_DocumentCommands::newWithoutStartupFileNeedsAllLanes()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("m.cbr"));
    prompts_->files << QStringList{ path };
    runFileCommand(*w_, w_->msiSaveAs);
    QCOMPARE(w_->menuFileName, path);

    // Move away from the first product and language, then New without saving.
    w_->pnlMenuProducts->cbInputLanguage->setCurrentIndex(5);
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 30);
    // Makes sure the move took place. Without it, the checks for product 0 after New could pass
    // simply because nothing had ever moved.
    QCOMPARE(w_->session().currentProduct, 30);
    // The test edits nothing after Save As and still expects the prompt, so New has to ask even
    // right after a save.
    prompts_->answers << PromptAnswer::No;
    runFileCommand(*w_, w_->msiNew);

    QCOMPARE(prompts_->texts(), QStringList{ kSavePrompt });
    QVERIFY(w_->menuFileName.isEmpty());
    QCOMPARE(w_->windowTitle(), kBase);
    QCOMPARE(w_->session().currentInputLanguage, 0);
    QCOMPARE(w_->pnlMenuProducts->cbInputLanguage->currentIndex(), 0);
    QCOMPARE(w_->session().currentProduct, 0);
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->selectedRow(), 0);
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), ZornMenus_defaultProductName(0, 0));
    QVERIFY(w_->productsPageShown());
    // The menu New builds without a startup file has 0, no product, in all its all-recipes lanes,
    // unlike the menu a test window starts with.
    const LaneRecord& lanes = ZornMenus_getProductsMenu().lanes;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(lanes.laneProducts[0]), kLaneCount), QByteArray(kLaneCount, 0));

    // Save is refused, with no dialog, until every all-recipes lane has a product.
    prompts_->shown.clear();
    // Kept for the end of the test, where a different content shows that the accepted save reached
    // the file.
    const QByteArray written = MenuFileFixture::fileBytes(path);
    runFileCommand(*w_, w_->msiSave);
    runFileCommand(*w_, w_->msiSaveAs);
    QCOMPARE(prompts_->texts(), (QStringList{ allLanesMissing(), allLanesMissing() }));
    QCOMPARE(prompts_->shown.first().caption, QString());
    // This one dialog is from the Save As at the top. The refusal comes before the dialog, so the
    // user isn't asked for a name in vain.
    QCOMPARE(prompts_->dialogs.size(), 1);

    // Fills all lanes but the last. One empty lane is enough for a refusal: the count of texts
    // goes from 2 to 3 and no dialog is added.
    std::memset(ZornMenus_getProductsMenu().lanes.laneProducts[0], 3, kLaneCount - 1);
    runFileCommand(*w_, w_->msiSave);
    QCOMPARE(prompts_->texts().size(), 3);
    QCOMPARE(prompts_->dialogs.size(), 1);

    // With the last lane filled the save goes through. It asks for a path because New dropped the
    // file name, and the 4, different from the 3 in the other lanes, is then looked up in the
    // file.
    ZornMenus_getProductsMenu().lanes.laneProducts[0][kLaneCount - 1] = 4;
    prompts_->files << QStringList{ path };
    runFileCommand(*w_, w_->msiSave);
    QCOMPARE(prompts_->texts().size(), 3);
    QCOMPARE(prompts_->dialogs.size(), 2);
    QVERIFY(MenuFileFixture::fileBytes(path) != written);
    QCOMPARE(readBack(path)->library->lanes.laneProducts[0][kLaneCount - 1], uint8_t(4));
}

void tst_DocumentCommands::newReadsStartupFileOfWorkingFolder()
{
    auto menu = markedMenu(QStringLiteral("WORKING FOLDER"));
    QVERIFY(writeMenu(working_.menuPath(), *menu));
    prompts_->answers << PromptAnswer::No;
    runFileCommand(*w_, w_->msiNew);
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), QStringLiteral("WORKING FOLDER"));
    // The 2 is the lane value from markedMenu; the built-in menu would give 0 here.
    QCOMPARE(ZornMenus_getProductsMenu().lanes.laneProducts[0][10], uint8_t(2));
    // The startup menu gives the content but not the name, so a later Save asks for a path and
    // does not write over the startup file.
    QVERIFY(w_->menuFileName.isEmpty());
    QCOMPARE(w_->windowTitle(), kBase);
}

void tst_DocumentCommands::newAnsweredYesSavesFirst()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("kept.cbr"));
    Utility_setNameField(ZornMenus_getProductsMenu().products[0].name[0], QStringLiteral("BEFORE NEW"));

    // The save dialog cancelled: New stops, the menu stays.
    prompts_->answers << PromptAnswer::Yes;
    runFileCommand(*w_, w_->msiNew);
    QCOMPARE(nameOf(ZornMenus_getProductsMenu().products[0], 0), QStringLiteral("BEFORE NEW"));
    QCOMPARE(w_->menuFileName, QString());

    // Saved: then the new menu.
    prompts_->answers << PromptAnswer::Yes;
    prompts_->files << QStringList{ path };
    runFileCommand(*w_, w_->msiNew);
    // Order matters here: the file must hold the old name while the page already shows the default
    // one. Had New replaced the document before saving, the file would hold the default name.
    QCOMPARE(nameOf(readBack(path)->library->products[0], 0), QStringLiteral("BEFORE NEW"));
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), ZornMenus_defaultProductName(0, 0));
    QVERIFY(w_->menuFileName.isEmpty());
    QCOMPARE(w_->windowTitle(), kBase);
}

void tst_DocumentCommands::openReadsTheFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("store 12.cbr"));
    auto menu = markedMenu(QStringLiteral("OPENED"));
    // A second name under language 7, the one chosen in the window below. After Open the page must
    // show "OPENED"; the Russian name there would mean that the language was not set back to 0.
    Utility_setNameField(menu->library->products[0].name[7], QStringLiteral("ОТКРЫТ"));
    QVERIFY(writeMenu(path, *menu));

    w_->pnlMenuProducts->cbInputLanguage->setCurrentIndex(7);
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 12);
    prompts_->answers << PromptAnswer::No;
    prompts_->files << QStringList{ path };
    runFileCommand(*w_, w_->msiOpen);

    QCOMPARE(prompts_->dialogs.size(), 1);
    QCOMPARE(prompts_->dialogs.first().filter, QStringLiteral("Zorn CBR Files (*.cbr)"));
    QCOMPARE(w_->menuFileName, path);
    QCOMPARE(w_->windowTitle(), kBase + QStringLiteral("store 12.cbr"));
    QCOMPARE(w_->session().currentInputLanguage, 0);
    QCOMPARE(w_->session().currentProduct, 0);
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), QStringLiteral("OPENED"));
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QStringLiteral("OPENED"));
    QCOMPARE(ZornMenus_getProductsMenu().lanes.laneProducts[0][0], uint8_t(2));
    // The save prompt is the sole message, so the reader had nothing to report about a sound file.
    QCOMPARE(prompts_->texts(), QStringList{ kSavePrompt });
}

void tst_DocumentCommands::openOfDamagedFile()
{
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath(QStringLiteral("good.cbr"));
    const QString damaged = QDir(dir.path()).filePath(QStringLiteral("damaged.cbr"));
    auto menu = markedMenu(QStringLiteral("DAMAGED"));
    QVERIFY(writeMenu(good, *menu));
    QByteArray bytes = MenuFileFixture::fileBytes(good);
    // Changes one byte inside the configuration record and leaves its checksum as it was, so the
    // reader fails on the CRC. Tests that need an altered but acceptable record call resealRecord
    // afterwards.
    MenuFileFixture::patchByte(bytes, MenuFileLayout::kConfigurationOffset + 5);
    QVERIFY(MenuFileFixture::writeBytes(damaged, bytes));
    // Opened first so that the window has a file name and title to lose; without it the checks for
    // an empty name would prove nothing.
    QVERIFY(w_->openMenuFileFrom(good));

    // The startup menu of the working folder comes back.
    QVERIFY(writeMenu(working_.menuPath(), *markedMenu(QStringLiteral("STARTUP AGAIN"))));
    prompts_->answers << PromptAnswer::No;
    prompts_->files << QStringList{ damaged };
    runFileCommand(*w_, w_->msiOpen);
    QCOMPARE(prompts_->texts(), (QStringList{ kSavePrompt, QStringLiteral("File read failed. Configuration CRC error!") }));
    QVERIFY(w_->menuFileName.isEmpty());
    QCOMPARE(w_->windowTitle(), kBase);
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), QStringLiteral("STARTUP AGAIN"));

    // Without one, the built-in menu; the result is false.
    QFile::remove(working_.menuPath());
    // Called directly, past prompt and dialog, to see the returned value. The document in the
    // window is still replaced although the result is false.
    QVERIFY(!w_->openMenuFileFrom(damaged));
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), ZornMenus_defaultProductName(0, 0));
    // The image list has to follow the document too: the built-in menu brings 17 images.
    QCOMPARE(w_->lstProductImages().count(), 17);
    QVERIFY(w_->menuFileName.isEmpty());
}

// A file the reader refuses without a message of its own: Open names the file
// and the reason, and the copy a save that did not finish left beside it.
void tst_DocumentCommands::openTellsWhereTheReaderSaysNothing_data()
{
    // A length of 0 or more cuts the file to that many bytes; -1 leaves the length alone.
    QTest::addColumn<qsizetype>("length");    // what is left of the file
    QTest::addColumn<bool>("noGroups");       // the header's groups position 0
    QTest::addColumn<bool>("withCopy");
    QTest::addColumn<QString>("message");     // %1 the file, %2 the copy
    // Added to the reader's reason when a copy exists. %1 occurs twice in the joined text, and arg
    // replaces both.
    const QString copy = QStringLiteral(" A copy of %1 from before a save that did not finish is kept in %2.");
    QTest::newRow("empty") << qsizetype(0) << false << false
                           << "Can not open file. Reading %1 failed: shorter than its header.";
    // The cut lies 1000 bytes into the groups record of a menu with 17 images, so the header and
    // the records before it are complete and reading gets as far as the groups.
    QTest::newRow("cut inside the groups record")
        << qsizetype(MenuFileLayout::groupsOffset(17) + 1000) << false << false
        << "Can not open file. Reading %1 failed: the groups record is cut off by the end of the file.";
    QTest::newRow("no groups record") << qsizetype(-1) << true << false
                                      << "Can not open file. Reading %1 failed: no groups record.";
    // 200 bytes are less than a header, so the reason is the same as for an empty file; the copy
    // is what this row adds.
    QTest::newRow("half written, with the copy")
        << qsizetype(200) << false << true << "Can not open file. Reading %1 failed: shorter than its header." + copy;
}

void tst_DocumentCommands::openTellsWhereTheReaderSaysNothing()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, noGroups);
    QFETCH(bool, withCopy);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("shop.cbr"));
    QVERIFY(writeMenu(file, *markedMenu(QStringLiteral("IN FILE"))));
    QByteArray bytes = MenuFileFixture::fileBytes(file);
    if (noGroups) {
        // Writing the position changes the header, so its checksum is renewed on the next line.
        // Otherwise the reader would stop at the header's checksum and not get to the missing
        // groups record.
        MenuFileFixture::setValueAt<uint32_t>(bytes, offsetof(MenuFileHeader, groupsOffset), 0);
        MenuFileFixture::resealRecord(bytes, 0, MenuFileLayout::kHeaderSize);
    }
    if (length >= 0)
        bytes.truncate(length);
    QVERIFY(MenuFileFixture::writeBytes(file, bytes));
    QString copy;
    if (withCopy) {
        // Made as an in-place save makes it.
        const QString scratch = file + QStringLiteral(".scratch");
        // The copy holds another menu than the cut file. It is first written as an ordinary menu
        // file to get its bytes, and that file is removed so that just the copy lies beside the
        // damaged one.
        QVERIFY(writeMenu(scratch, *markedMenu(QStringLiteral("COPY"))));
        copy = MenuFileFixture::leaveCopy(file, MenuFileFixture::fileBytes(scratch));
        QVERIFY(QFile::remove(scratch) && !copy.isEmpty());
    }

    prompts_->answers << PromptAnswer::No;
    prompts_->files << QStringList{ file };
    runFileCommand(*w_, w_->msiOpen);
    // arg with two values fills both markers in one pass, so nothing inside the first path is
    // taken for a marker. In the rows without a copy the second value is empty and has no place in
    // the text.
    QCOMPARE(prompts_->texts(), (QStringList{ kSavePrompt, message.arg(file, copy) }));
    QVERIFY(w_->menuFileName.isEmpty());
    QCOMPARE(w_->windowTitle(), kBase);
}

void tst_DocumentCommands::openCancelled_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    // The number of file dialogs expected in the whole test. In the Yes row the save needs none,
    // as the menu has its file, so the 1 is the open dialog.
    QTest::addColumn<int>("dialogs");
    QTest::newRow("prompt cancelled") << PromptAnswer::Cancel << 0;
    QTest::newRow("No, then the open dialog cancelled") << PromptAnswer::No << 1;
    QTest::newRow("Yes: saved to its file, then the open dialog cancelled") << PromptAnswer::Yes << 1;
}

void tst_DocumentCommands::openCancelled()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(int, dialogs);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("mine.cbr"));
    QVERIFY(writeMenu(path, *markedMenu(QStringLiteral("MINE"))));
    QVERIFY(w_->openMenuFileFrom(path));
    // Product index 4 is shown, not the first, so the last check can tell a kept position from one
    // set back by an Open.
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 4);
    ZornMenus_getProductsMenu().products[9].filterCount = 21;
    // Taken after the edit to product index 9: a cancelled Open must keep unsaved changes, not
    // return to what the file holds.
    const QByteArray before = documentBytes();
    const QByteArray fileBefore = MenuFileFixture::fileBytes(path);

    prompts_->answers << answer;
    // Called directly because the menu item gives no result to check. With no path queued, an open
    // dialog that appears is cancelled.
    QVERIFY(!w_->openMenuFile());
    QCOMPARE(prompts_->dialogs.size(), dialogs);
    if (answer == PromptAnswer::Yes) {
        // Saved without a dialog, as the document has its file.
        QCOMPARE(readBack(path)->library->products[9].filterCount, uint8_t(21));
    } else {
        QCOMPARE(documentBytes(), before);
        QCOMPARE(MenuFileFixture::fileBytes(path), fileBefore);
    }
    QCOMPARE(w_->menuFileName, path);
    QCOMPARE(w_->windowTitle(), kBase + QStringLiteral("mine.cbr"));
    QCOMPARE(w_->session().currentProduct, 4);
}

void tst_DocumentCommands::saveOfMenuWithoutImagesSays()
{
    // A file with no pictures opens; saving it must not pretend to work.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bare.cbr"));
    auto menu = markedMenu(QStringLiteral("BARE"));
    QVERIFY(writeMenu(path, *menu));
    QByteArray bytes = MenuFileFixture::fileBytes(path);
    // Declare no images and put the lanes and groups right after the products.
    const MenuFileHeader header = MenuFileFixture::headerOf(bytes);
    // Everything in front of the first image: header, configuration and products. The images are
    // left out here, and the lanes and groups are added behind it further down.
    QByteArray bare = bytes.left(MenuFileLayout::imageOffset(0));
    // This byte of the configuration record holds the number of images. The record is resealed
    // right after, so its checksum fits the new count.
    MenuFileFixture::setValueAt<uint8_t>(bare, MenuFileLayout::kConfigurationOffset + 2, 0);
    MenuFileFixture::resealRecord(bare, MenuFileLayout::kConfigurationOffset, sizeof(ConfigurationRecord));
    // Uses the position from the old header, which is where the lanes still are in the original
    // bytes. The positions for a file without images are set on the copy in moved.
    bare += bytes.mid(header.laneRecordOffset);
    MenuFileHeader moved = header;
    std::memset(moved.imageOffsets, 0, sizeof moved.imageOffsets);
    moved.laneRecordOffset = MenuFileLayout::laneRecordOffset(0);
    moved.groupsOffset = MenuFileLayout::groupsOffset(0);
    // The header goes in before it is resealed, as the checksum has to cover the new positions.
    std::memcpy(bare.data(), &moved, sizeof moved);
    MenuFileFixture::resealRecord(bare, 0, MenuFileLayout::kHeaderSize);
    QVERIFY(MenuFileFixture::writeBytes(path, bare));
    QVERIFY(w_->openMenuFileFrom(path));
    QCOMPARE(w_->lstProductImages().count(), 0);
    // Clears what opening may have shown, so the comparison below sees the messages of the save
    // alone.
    prompts_->shown.clear();

    runFileCommand(*w_, w_->msiSave);
    QCOMPARE(prompts_->texts(), QStringList{ QStringLiteral("Can not save file. The menu has no images!") });
    QCOMPARE(prompts_->shown.first().caption, QStringLiteral("Warning"));
    // The refused save must leave the file byte for byte as it was, and the window keeps its name
    // and title.
    QCOMPARE(MenuFileFixture::fileBytes(path), bare);
    QCOMPARE(w_->menuFileName, path);
    QCOMPARE(w_->windowTitle(), kBase + QStringLiteral("bare.cbr"));
}

// Every failed save says which file and what failed.
void tst_DocumentCommands::saveThatFailsSays_data()
{
    QTest::addColumn<QString>("target"); // what Save As is given
    QTest::addColumn<QString>("message"); // %1: the path
    QTest::addColumn<QString>("caption");
    // A file-size limit cuts the write short, as a full disk does; the writer
    // itself says nothing then, and the window gives its reason.
    QTest::newRow("cut short by a size limit") << "limited"
                                               << "Can not save file. Writing %1 failed: "
                                                      + QString::fromLocal8Bit(std::strerror(EFBIG))
                                                      + "; the file was not saved."
                                               << "Warning";
    // The end of the text is the system's own reason and is added by the test at run time. The
    // empty caption belongs to this message; the one given by the window itself has "Warning".
    QTest::newRow("into a missing folder") << "missing" << "Can not save file. Writing %1 failed: " << "";
    QTest::newRow("onto a folder") << "folder"
                                   << "Can not save file. %1 is not a regular file, a FIFO or a character device."
                                   << "";
}

void tst_DocumentCommands::saveThatFailsSays()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("limited.cbr"));
    if (target == QLatin1String("missing")) {
        path = QDir(dir.path()).filePath(QStringLiteral("no folder/menu.cbr"));
        // Opening the same path the same way gives the error text this system and language use, so
        // the expected message isn't tied to one wording.
        QFile probe(path);
        QVERIFY(!probe.open(QIODevice::WriteOnly));
        message += probe.errorString();
    } else if (target == QLatin1String("folder")) {
        path = QDir(dir.path()).filePath(QStringLiteral("a folder.cbr"));
        // The folder carries the name of a menu file, so the path looks right to the dialog and it
        // is the save that has to notice.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a folder.cbr")));
    }
    prompts_->files << QStringList{ path };
    struct rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, the error the first row expects.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    // Less than a whole menu file takes, so the write starts and breaks off on the way. Just the
    // soft limit is lowered; a process may raise that again up to the hard limit, which makes
    // restoring it possible.
    limited.rlim_cur = 100000;
    if (target == QLatin1String("limited"))
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    runFileCommand(*w_, w_->msiSaveAs);
    // Limit and handler are put back before the checks, because a failed QCOMPARE returns from the
    // test at once and would leave them in force for the tests after it.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(prompts_->texts(), QStringList{ message.arg(path) });
    QCOMPARE(prompts_->shown.first().caption, caption);
    // A failed Save As must not take over the chosen path; otherwise the next Save would go there
    // without asking.
    QVERIFY(w_->menuFileName.isEmpty());
    QCOMPARE(w_->windowTitle(), kBase);
}

void tst_DocumentCommands::deleteKeyOnProductsPage()
{
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 2);
    // The key is handled according to where the focus is: in the list it deletes the product, in
    // an editor it edits text. The click has to have put the focus into the list.
    QVERIFY(w_->pnlMenuProducts->dgvMenuItems->hasFocus());
    prompts_->answers << PromptAnswer::Yes;
    QTest::keyClick(w_->pnlMenuProducts->dgvMenuItems, Qt::Key_Delete);
    QCOMPARE(prompts_->texts(), QStringList{ QStringLiteral("Delete selected product?") });
    QCOMPARE(nameOf(ZornMenus_getProductsMenu().products[2], 0), QString());
    QCOMPARE(ZornMenus_getProductsMenu().products[2].enabled, uint8_t(0));

    // The lanes page (the two pages above it hidden) ignores the key.
    w_->pnlMenuProducts->hide();
    w_->pnlMenuGroups->hide();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    QTest::keyClick(w_, Qt::Key_Delete);
    // Still the one question from the products page.
    QCOMPARE(prompts_->shown.size(), 1);
}

void tst_DocumentCommands::deleteKeyInTheEditors_data()
{
    // Object names of the fields that show a value. Clicking one opens the matching editor, which
    // takes the focus.
    QTest::addColumn<QString>("label");
    QTest::newRow("name editor") << QStringLiteral("txtProductName");
    QTest::newRow("number editor") << QStringLiteral("txtCookTemp");
    QTest::newRow("time editor") << QStringLiteral("txtCookTime");
}

void tst_DocumentCommands::deleteKeyInTheEditors()
{
    QFETCH(QString, label);
    const QByteArray before = MenuFileFixture::bytesOf(ZornMenus_getProductsMenu().products[0]);
    QTest::mouseClick(w_->findChild<QWidget*>(label), Qt::LeftButton);
    QWidget* editor = QApplication::focusWidget();
    // Makes sure the click opened an editor. If the focus had stayed in the list, the Delete key
    // would ask to delete the product.
    QVERIFY(editor == w_->pnlMenuProducts->txtNameInput || editor == w_->pnlMenuProducts->nudDecimalInput || editor == w_->pnlMenuProducts->dtpTimeInput);

    // The key goes to the editor; no product is deleted, no question asked.
    QTest::keyClick(editor, Qt::Key_Delete);
    QVERIFY(prompts_->shown.isEmpty());
    QVERIFY(editor->isVisible());
    // Leaving the editor commits its value, so the record is compared after the editor had its
    // chance to write.
    w_->pnlMenuProducts->dgvMenuItems->setFocus();
    QCOMPARE(ZornMenus_getProductsMenu().products[0].enabled, uint8_t(1));
    // The time editor took nothing from it either: the record is as it was,
    // but for what the name box or the number box stored after the key.
    if (label == QLatin1String("txtCookTime"))
        QCOMPARE(MenuFileFixture::bytesOf(ZornMenus_getProductsMenu().products[0]), before);
}

void tst_DocumentCommands::refusedValueKeepsTheWindowOpen()
{
    // Cook time past an hour, typed into the open editor, then the close box.
    QTest::mouseClick(w_->pnlMenuProducts->txtCookTime, Qt::LeftButton);
    QVERIFY(w_->pnlMenuProducts->dtpTimeInput->hasFocus());
    // The digits fill hours, minutes and seconds: 01:00:01, which is 3601 seconds and one more
    // than the 3600 allowed.
    QTest::keyClicks(w_->pnlMenuProducts->dtpTimeInput, QStringLiteral("010001"));
    const uint16_t before = ZornMenus_getProductsMenu().products[0].cookTime;

    // The editor is committed before the save prompt is reached. As the value is refused, close
    // returns false and the range message is the sole one; asking to save first would offer a menu
    // without the typed value.
    QVERIFY(!w_->close());
    QCOMPARE(prompts_->texts(),
             QStringList{ QStringLiteral("Value is out of valid range! Valid range is from 00:00 to 01:00:00") });
    QVERIFY(w_->isVisible());
    QVERIFY(w_->pnlMenuProducts->dtpTimeInput->isVisible());
    QCOMPARE(ZornMenus_getProductsMenu().products[0].cookTime, before);

    // Corrected with the down key, one second less is the hour itself.
    QTest::keyClick(w_->pnlMenuProducts->dtpTimeInput, Qt::Key_Down);
    prompts_->answers << PromptAnswer::No;
    QVERIFY(w_->close());
    QCOMPARE(ZornMenus_getProductsMenu().products[0].cookTime, uint16_t(3600));
    QCOMPARE(prompts_->texts().last(), kSavePrompt);
}

void tst_DocumentCommands::openMenuCommitsTheEditor_data()
{
    // Both ways are tried because they take the focus from the editor differently: a click lands
    // on the menu bar, Alt+F comes from the keyboard while the editor is open.
    QTest::addColumn<bool>("withMouse");
    QTest::newRow("File menu opened with the mouse") << true;
    QTest::newRow("File menu opened with Alt+F") << false;
}

void tst_DocumentCommands::openMenuCommitsTheEditor()
{
    QFETCH(bool, withMouse);
    QTest::mouseClick(w_->pnlMenuProducts->txtFilterCount, Qt::LeftButton);
    QVERIFY(w_->pnlMenuProducts->nudDecimalInput->hasFocus());
    // Selects the old number so that 17 replaces it instead of being added to its digits.
    QTest::keyClick(w_->pnlMenuProducts->nudDecimalInput, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w_->pnlMenuProducts->nudDecimalInput, QStringLiteral("17"));

    if (withMouse)
        QTest::mouseClick(w_->msMain, Qt::LeftButton, {}, w_->msMain->actionGeometry(w_->msiFile->menuAction()).center());
    else
        QTest::keyClick(w_, Qt::Key_F, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return w_->msiFile->isVisible(); }, 1000));
    // Stored before any command of the menu could run.
    QCOMPARE(ZornMenus_getProductsMenu().products[0].filterCount, uint8_t(17));
    QCOMPARE(w_->pnlMenuProducts->txtFilterCount->text(), QStringLiteral("17"));
    QVERIFY(!w_->pnlMenuProducts->nudDecimalInput->isVisible());
    // An open popup holds mouse and keyboard, so it is closed before cleanup closes the window.
    w_->msiFile->close();
}

QTEST_MAIN(tst_DocumentCommands)
#include "tst_documentcommands.moc"
