// No typed value is lost, misplaced or misread: the one commit path, after message boxes, menus and lists,
// the typed time and number, the closing steps, and Save's corrections on show.
//
// Keys go to the window that the platform gives the keyboard, as a user's keys
// do on X: they reach the window's focused control even while the toolkit
// does not count the window active, which is when focus events went missing.
#include "editor/app/WindowFixture.h"
#include "editor/groups/GroupsFixture.h"

#include "widgets/CustomTextBox.h"
#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/PageCanvas.h"
#include "imagelibrary/frmImageList.h"
#include "menu/GroupRules.h"
#include "text/NameText.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace WindowFixture;

namespace {

const QString kDegreesF = QStringLiteral("\u00B0F");

QString range(const QString& lower, const QString& upper)
{
    return QStringLiteral("Value is out of valid range! Valid range is from ") + lower + QStringLiteral(" to ") + upper;
}

Product& product(int slot)
{
    return ZornMenus_getProductsMenu().products[slot];
}

// The window that has the keyboard on the platform, once one has it.
QWindow* keyboardWindow()
{
    if (!QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 5000))
        return nullptr;
    return QGuiApplication::focusWindow();
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    if (QWindow* window = keyboardWindow())
        QTest::keyClick(window, k, modifiers);
}

// Typed as on a keyboard: a ':' is Shift and the colon key, the Shift
// pressed before it and let go after.
void type(const QString& text)
{
    for (const QChar c : text) {
        QWindow* window = keyboardWindow();
        if (window == nullptr)
            return;
        if (c == QLatin1Char(':')) {
            QTest::keyPress(window, Qt::Key_Shift);
            QTest::keyClick(window, ':', Qt::ShiftModifier);
            QTest::keyRelease(window, Qt::Key_Shift, Qt::ShiftModifier);
        } else {
            QTest::keyClick(window, char(c.unicode()));
        }
    }
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Of the three value editors, the ones on show.
int editorsOnShow(const frmMain& w)
{
    return int(w.pnlMenuProducts->txtNameInput->isVisible()) + int(w.pnlMenuProducts->nudDecimalInput->isVisible()) + int(w.pnlMenuProducts->dtpTimeInput->isVisible());
}

// Opens File (by a click on its title or by Alt+F), then closes it with
// Escape, as after looking at it; the second Escape leaves the menu bar.
bool openAndCloseFileMenu(frmMain& w, bool byKeys)
{
    if (byKeys)
        key(Qt::Key_F, Qt::AltModifier);
    else
        QTest::mouseClick(w.msMain, Qt::LeftButton, {}, w.msMain->actionGeometry(w.msiFile->menuAction()).center());
    if (!QTest::qWaitFor([&] { return w.msiFile->isVisible(); }, 3000))
        return false;
    key(Qt::Key_Escape);
    if (!QTest::qWaitFor([&] { return !w.msiFile->isVisible(); }, 3000))
        return false;
    key(Qt::Key_Escape);
    return true;
}

// Closes the modal dialogs that open while action runs, from inside their loops.
void closeDialogsWhile(const std::function<void()>& action, const std::function<void(QWidget*)>& seen)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() != QLatin1String("scriptedPromptBox")) {
            seen(modal);
            modal->close();
        }
    });
    poll.start();
    action();
}

// On a real X server with a window manager.
bool windowManaged()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
}

} // namespace

class tst_PendingEdits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedValueThenMenuBar_data();
    void refusedValueThenMenuBar();
    void refusedGroupNameThenLanguageList();
    void closingCommitsTheGroupName_data();
    void closingCommitsTheGroupName();
    void refusedGroupNameCancelsClosing();
    void typedTimes_data();
    void typedTimes();
    void typedOverTheWholeTime_data();
    void typedOverTheWholeTime();
    void typedOutsideTheNumberEnds_data();
    void typedOutsideTheNumberEnds();
    void editorStoresIntoItsOwnProduct();
    void pictureCommitsFirst();
    void saveShowsItsCorrections_data();
    void saveShowsItsCorrections();

private:
    frmMain& w() { return *fixture_->window; }
    ScriptedPrompts& prompts() { return fixture_->prompts; }
    // The window, again the active one after a box or a menu: on the
    // platform, and for the toolkit's widgets, which only then get focus events.
    bool activeAgain()
    {
        frmMain* window = fixture_->window.get();
        return QTest::qWaitForWindowActive(window)
            && QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
    }

    std::unique_ptr<DefaultWindow> fixture_;
    QTemporaryDir files_;
};

void tst_PendingEdits::init()
{
    fixture_ = std::make_unique<DefaultWindow>();
    QVERIFY(fixture_->window);
}

void tst_PendingEdits::cleanup()
{
    while (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    fixture_.reset();
}

// ---- After a message box, the next edits commit as the first --------------

void tst_PendingEdits::refusedValueThenMenuBar_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("refused"); // typed, refused when the menu opens
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("byKeys");
    const QString cookTemp = range("32" + kDegreesF, "375" + kDegreesF);
    const QString cookTime = range("00:00", "01:00:00");
    QTest::newRow("cook temp, File clicked") << "txtCookTemp" << "400" << cookTemp << false;
    QTest::newRow("cook temp, Alt+F") << "txtCookTemp" << "400" << cookTemp << true;
    QTest::newRow("cook time, File clicked") << "txtCookTime" << "02:00:00" << cookTime << false;
    QTest::newRow("cook time, Alt+F") << "txtCookTime" << "02:00:00" << cookTime << true;
}

void tst_PendingEdits::refusedValueThenMenuBar()
{
    QFETCH(QString, label);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(bool, byKeys);
    auto* refusedLabel = w().findChild<ElidedLabel*>(label);
    QVERIFY(refusedLabel);

    clickRow(w().pnlMenuProducts->dgvMenuItems, 2); // product 3
    QCOMPARE(w().session().currentProduct, 2);
    const Product third = product(2);
    const Product fifth = product(4);

    click(refusedLabel);
    type(refused);
    QVERIFY(openAndCloseFileMenu(w(), byKeys));
    QCOMPARE(prompts().shown, QList<ShownMessage>{ warning(message) });
    QVERIFY(!w().pnlMenuProducts->nudDecimalInput->isVisible() && !w().pnlMenuProducts->dtpTimeInput->isVisible());
    QCOMPARE(MenuFileFixture::bytesOf(product(2)), MenuFileFixture::bytesOf(third));
    // The box and the menu have closed: the window is the active one again,
    // so its controls hear of the focus once more.
    QVERIFY(activeAgain());

    // The next edit commits on Tab exactly as the first would have.
    click(w().pnlMenuProducts->txtCookTemp);
    QVERIFY(w().pnlMenuProducts->nudDecimalInput->isVisible());
    type("297");
    key(Qt::Key_Tab);
    QVERIFY(!w().pnlMenuProducts->nudDecimalInput->isVisible());
    QCOMPARE(product(2).cookTemp, uint16_t(297));
    QCOMPARE(w().pnlMenuProducts->txtCookTemp->text(), "297" + kDegreesF);

    // And on a click on another product: stored into its own, never the next.
    click(w().pnlMenuProducts->txtCookTemp);
    type("298");
    clickRow(w().pnlMenuProducts->dgvMenuItems, 4);
    QCOMPARE(w().session().currentProduct, 4);
    QCOMPARE(editorsOnShow(w()), 0);
    QCOMPARE(product(2).cookTemp, uint16_t(298));
    QCOMPARE(MenuFileFixture::bytesOf(product(4)), MenuFileFixture::bytesOf(fifth));

    // One editor at a time, whichever label is clicked while one is open.
    click(w().pnlMenuProducts->txtCookFlex);
    click(w().pnlMenuProducts->txtHoldTime);
    QCOMPARE(editorsOnShow(w()), 1);
    click(w().pnlMenuProducts->txtProductName);
    QCOMPARE(editorsOnShow(w()), 1);
    QCOMPARE(prompts().shown.size(), 1);
}

void tst_PendingEdits::refusedGroupNameThenLanguageList()
{
    GroupsFixture::clickLink(w().pnlMenuProducts->lblMenuGroups);
    QVERIFY(w().groupsPageShown());
    click(w().pnlMenuGroups->btnAddGroup);
    const int g = ZornGroups_userGroupCount(ZornMenus_getProductGroups());
    QCOMPARE(w().session().currentGroup + 1, g);

    // The empty name is refused as the language list takes the click; the
    // list opens after the box, and is closed again.
    QTest::mouseClick(w().pnlMenuGroups->cbGroupLanguage, Qt::LeftButton);
    QCOMPARE(prompts().shown, QList<ShownMessage>{ notice(QStringLiteral("Group name could not be empty!")) });
    QTRY_VERIFY(w().pnlMenuGroups->cbGroupLanguage->view()->isVisible());
    QTest::keyClick(w().pnlMenuGroups->cbGroupLanguage->view(), Qt::Key_Escape);
    QTRY_VERIFY(!w().pnlMenuGroups->cbGroupLanguage->view()->isVisible());
    QVERIFY(activeAgain());

    // Typed afterwards, a name is stored on Enter.
    QTest::mouseClick(w().pnlMenuGroups->txtGroupName->viewport(), Qt::LeftButton);
    type("SNACK");
    key(Qt::Key_Return);
    QCOMPARE(GroupsFixture::groupName(g, 0), QStringLiteral("SNACK"));

    // And on a click on another group, for the group it was typed for.
    QTest::mouseClick(w().pnlMenuGroups->txtGroupName->viewport(), Qt::LeftButton);
    key(Qt::Key_End);
    type("S");
    clickRow(w().pnlMenuGroups->dgvMenuGroups, 0);
    QCOMPARE(w().session().currentGroup, 0);
    QCOMPARE(GroupsFixture::groupName(g, 0), QStringLiteral("SNACKS"));
    QCOMPARE(prompts().shown.size(), 1);

    // Save As writes what the box showed last.
    QTest::mouseClick(w().pnlMenuGroups->txtGroupName->viewport(), Qt::LeftButton);
    key(Qt::Key_End);
    type("2");
    const QString path = files_.filePath(QStringLiteral("groups.cbr"));
    prompts().files << QStringList{ path };
    w().msiSaveAs->trigger();
    auto saved = std::make_unique<MenuFileFixture::TestMenu>();
    MenuFileFixture::RecordingSink sink;
    QVERIFY(readMenuFile(path, saved->document(), sink));
    QCOMPARE(Utility_convertUtf8ToUnicode(saved->groups->groupName[0][1]), w().pnlMenuGroups->txtGroupName->szGetText());
}

// ---- Closing ---------------------------------------------------------------

void tst_PendingEdits::closingCommitsTheGroupName_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << QStringLiteral("close box");
    QTest::newRow("Alt+F4") << QStringLiteral("alt+F4");
    QTest::newRow("File > Exit") << QStringLiteral("exit");
}

void tst_PendingEdits::closingCommitsTheGroupName()
{
    QFETCH(QString, how);
    GroupsFixture::clickLink(w().pnlMenuProducts->lblMenuGroups);
    QVERIFY(w().groupsPageShown());
    QVERIFY(GroupsFixture::typeGroupName(w(), QStringLiteral("ZQX")));

    const QString path = files_.filePath(QStringLiteral("closed.cbr"));
    prompts().answers << PromptAnswer::Yes;
    prompts().files << QStringList{ path };
    if (how == QLatin1String("close box")) {
        // What the close box sends: the platform's close request.
        w().windowHandle()->close();
    } else if (how == QLatin1String("alt+F4")) {
        // The window manager's key, typed to the X server.
        if (!windowManaged())
            QSKIP("Alt+F4 is a window manager's key");
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("alt+F4") }), 0);
    } else {
        QTest::mouseClick(w().msMain, Qt::LeftButton, {}, w().msMain->actionGeometry(w().msiFile->menuAction()).center());
        QTRY_VERIFY(w().msiFile->isVisible());
        QTest::mouseClick(w().msiFile, Qt::LeftButton, {}, w().msiFile->actionGeometry(w().msiExit).center());
    }
    QTRY_VERIFY(!w().isVisible());
    QCOMPARE(prompts().texts(), QStringList{ QStringLiteral("Save menu file?") });
    auto saved = std::make_unique<MenuFileFixture::TestMenu>();
    MenuFileFixture::RecordingSink sink;
    QVERIFY(readMenuFile(path, saved->document(), sink));
    QCOMPARE(Utility_convertUtf8ToUnicode(saved->groups->groupName[0][1]), QStringLiteral("ZQX"));
}

void tst_PendingEdits::refusedGroupNameCancelsClosing()
{
    GroupsFixture::clickLink(w().pnlMenuProducts->lblMenuGroups);
    const QString second = GroupsFixture::groupName(2, 0);
    QVERIFY(!second.isEmpty());
    QVERIFY(GroupsFixture::typeGroupName(w(), second));
    w().windowHandle()->close();
    QCOMPARE(prompts().texts(), QStringList{ QStringLiteral("Group name is duplicated!\nGroup 2 has this name.") });
    QVERIFY(w().isVisible());
    // Asked again, the window closes: the name box holds the stored name.
    prompts().answers << PromptAnswer::No;
    w().windowHandle()->close();
    QTRY_VERIFY(!w().isVisible());
    QCOMPARE(prompts().texts().last(), QStringLiteral("Save menu file?"));
}

// ---- The time editor reads what is typed ------------------------------------

void tst_PendingEdits::typedTimes_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("start");   // the field's value before
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");  // -1 when refused
    QTest::addColumn<QString>("message");

    const QString hold = range("00:00", "99:00");
    const QString instant = range("00:00", "10:00");
    QTest::newRow("00:03:30 from 0") << "txtHoldTime" << 0 << "00:03:30" << 210 << "";
    QTest::newRow("00:03:30 from 07:00") << "txtHoldTime" << 420 << "00:03:30" << 210 << "";
    QTest::newRow("00:03:30 from 99:00") << "txtHoldTime" << 5940 << "00:03:30" << 210 << "";
    QTest::newRow("00:03:30 from 00:00:03") << "txtHoldTime" << 3 << "00:03:30" << 210 << "";
    QTest::newRow("digits only") << "txtHoldTime" << 420 << "000330" << 210 << "";
    QTest::newRow("one digit a field") << "txtHoldTime" << 420 << "0:3:30" << 210 << "";
    QTest::newRow("01:02:03") << "txtHoldTime" << 420 << "01:02:03" << 3723 << "";
    QTest::newRow("12:34:56 refused") << "txtHoldTime" << 420 << "12:34:56" << -1 << hold;
    // The 5 of 75 is not taken: the editor shows 00:07:00 and that is what is checked.
    QTest::newRow("minute 75 not taken") << "txtHoldTime" << 0 << "00:75:00" << 420 << "";
    QTest::newRow("hour 30 makes no time") << "txtInstantOn" << 0 << "30:00:00" << -1 << instant;
    QTest::newRow("00:05:30 into Instant On") << "txtInstantOn" << 65 << "00:05:30" << 330 << "";
    QTest::newRow("00:10:01 into Instant On") << "txtInstantOn" << 65 << "00:10:01" << -1 << instant;
}

void tst_PendingEdits::typedTimes()
{
    QFETCH(QString, label);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);
    const bool hold = label == QLatin1String("txtHoldTime");
    uint16_t& field = hold ? product(0).holdTime : product(0).instantOnTime;
    field = uint16_t(start);
    w().pnlMenuProducts->loadSelectedProduct();
    auto* valueLabel = w().findChild<ElidedLabel*>(label);

    click(valueLabel);
    QVERIFY(w().pnlMenuProducts->dtpTimeInput->isVisible());
    type(typed);
    key(Qt::Key_Tab); // not a tab stop: the focus leaves it
    QVERIFY(!w().pnlMenuProducts->dtpTimeInput->isVisible());
    QCOMPARE(int(field), stored < 0 ? start : stored);
    QCOMPARE(prompts().shown, message.isEmpty() ? QList<ShownMessage>{} : QList<ShownMessage>{ warning(message) });
}

void tst_PendingEdits::typedOverTheWholeTime_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+A") << QStringLiteral("ctrl+a");
    QTest::newRow("triple click") << QStringLiteral("triple click");
}

void tst_PendingEdits::typedOverTheWholeTime()
{
    QFETCH(QString, how);
    product(0).holdTime = 425; // 00:07:05
    w().pnlMenuProducts->loadSelectedProduct();
    click(w().pnlMenuProducts->txtHoldTime);
    QLineEdit* text = w().pnlMenuProducts->dtpTimeInput->findChild<QLineEdit*>();
    QVERIFY(text);
    // Typing first moves into the minutes, then all is selected.
    type("0");
    if (how == QLatin1String("ctrl+a")) {
        key(Qt::Key_A, Qt::ControlModifier);
    } else {
        const QPoint at = text->rect().center();
        QTest::mouseDClick(text, Qt::LeftButton, {}, at);
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
    }
    QVERIFY(text->selectedText().contains(QLatin1Char(':')));
    type("00:03:30");
    key(Qt::Key_Tab);
    QCOMPARE(product(0).holdTime, uint16_t(210));
    QVERIFY(prompts().shown.isEmpty());
}

// ---- The number editor clamps what is typed outside its ends ----------------

void tst_PendingEdits::typedOutsideTheNumberEnds_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored"); // -1: refused, unchanged
    QTest::addColumn<QString>("message");
    QTest::newRow("-50 in Fahrenheit checked as 0") << "txtCookTemp" << "-50" << -1 << range("32" + kDegreesF, "375" + kDegreesF);
    QTest::newRow("-1 filter count stored as 0") << "txtFilterCount" << "-1" << 0 << "";
    QTest::newRow("-0 cook flex") << "txtCookFlex" << "-0" << 0 << "";
    QTest::newRow("999 filter count checked as 100") << "txtFilterCount" << "999" << -1 << range("0", "30");
}

void tst_PendingEdits::typedOutsideTheNumberEnds()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);
    product(0).filterCount = 12;
    w().pnlMenuProducts->loadSelectedProduct();
    const Product before = product(0);
    auto* valueLabel = w().findChild<ElidedLabel*>(label);

    click(valueLabel);
    type(typed);
    key(Qt::Key_Tab);
    QVERIFY(!w().pnlMenuProducts->nudDecimalInput->isVisible());
    QCOMPARE(prompts().shown, message.isEmpty() ? QList<ShownMessage>{} : QList<ShownMessage>{ warning(message) });
    Product expected = before;
    if (stored >= 0) {
        if (label == QLatin1String("txtFilterCount"))
            expected.filterCount = uint8_t(stored);
        else if (label == QLatin1String("txtCookFlex"))
            expected.cookFlex = uint8_t(stored);
        else
            expected.cookTemp = uint16_t(stored);
    }
    QCOMPARE(MenuFileFixture::bytesOf(product(0)), MenuFileFixture::bytesOf(expected));
}

// ---- Read in the code: the product an editor belongs to, the picture ----------

void tst_PendingEdits::editorStoresIntoItsOwnProduct()
{
    const Product fifth = product(4);
    clickRow(w().pnlMenuProducts->dgvMenuItems, 2);
    click(w().pnlMenuProducts->txtCookFlex);
    type("3");
    // Whatever becomes current meanwhile, the value is the third product's.
    w().session().currentProduct = 4;
    QVERIFY(w().pnlMenuProducts->readUserInput(w().pnlMenuProducts->nudDecimalInput));
    QCOMPARE(product(2).cookFlex, uint8_t(3));
    QCOMPARE(MenuFileFixture::bytesOf(product(4)), MenuFileFixture::bytesOf(fifth));
    w().session().currentProduct = 2;

    click(w().pnlMenuProducts->txtProductName);
    type("NEW NAME");
    w().session().currentProduct = 4;
    QVERIFY(w().pnlMenuProducts->readUserInput(w().pnlMenuProducts->txtNameInput));
    QCOMPARE(Utility_convertUtf8ToUnicode(product(2).name[0]), QStringLiteral("NEW NAME"));
    QCOMPARE(MenuFileFixture::bytesOf(product(4)), MenuFileFixture::bytesOf(fifth));
}

void tst_PendingEdits::pictureCommitsFirst()
{
    click(w().pnlMenuProducts->txtCookFlex);
    type("2");
    bool committedBeforeTheDialog = false;
    closeDialogsWhile([&] { click(w().pnlMenuProducts->pbProductImage); }, [&](QWidget* dialog) {
        committedBeforeTheDialog = qobject_cast<frmImageList*>(dialog) && product(0).cookFlex == 2
            && !w().pnlMenuProducts->nudDecimalInput->isVisible();
    });
    QVERIFY(committedBeforeTheDialog);
}

// ---- Save's corrections on show ---------------------------------------------

void tst_PendingEdits::saveShowsItsCorrections_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("written"); // refused for want of an all-recipes lane otherwise
    QTest::newRow("groups page, written") << "groups" << true;
    QTest::newRow("groups page, refused") << "groups" << false;
    QTest::newRow("lanes page, written") << "lanes" << true;
    QTest::newRow("lanes page, refused") << "lanes" << false;
}

void tst_PendingEdits::saveShowsItsCorrections()
{
    QFETCH(QString, page);
    QFETCH(bool, written);
    if (!written)
        ZornMenus_getProductsMenu().lanes.laneProducts[0][5] = 0;
    // A new group with no member and no lane: Save makes the first enabled
    // product a member and puts it into every lane of the group.
    GroupsFixture::clickLink(w().pnlMenuProducts->lblMenuGroups);
    click(w().pnlMenuGroups->btnAddGroup);
    QVERIFY(GroupsFixture::typeGroupName(w(), QStringLiteral("NEW")));
    const int g = w().session().currentGroup + 1;
    QVERIFY(GroupsFixture::tickedProducts(w()).isEmpty());
    if (page == QLatin1String("lanes")) {
        GroupsFixture::clickLink(w().pnlMenuGroups->linkLabel1);
        QVERIFY(chooseEntry(w().pnllanes->lanegroup, g - 1));
        for (DropDownList* lane : w().pnllanes->laneLists)
            QCOMPARE(lane->count(), 0);
    }

    prompts().files << QStringList{ files_.filePath(QStringLiteral("saved.cbr")) };
    w().msiSave->trigger();
    QCOMPARE(prompts().texts(), written ? QStringList{}
                                      : QStringList{ QStringLiteral("Select Product In All Lanes \n"
                                                                    "Lanes without a product: 6.") });

    QList<int> members;
    for (int slot = 0; slot < kProductCount; ++slot)
        if ((product(slot).groupMask >> g) & 1)
            members << slot + 1;
    QCOMPARE(members, QList<int>{ 1 });
    if (page == QLatin1String("groups")) {
        QCOMPARE(GroupsFixture::tickedProducts(w()), members);
    } else {
        for (int lane = 0; lane < kLaneCount; ++lane) {
            QCOMPARE(int(ZornMenus_getProductsMenu().lanes.laneProducts[g][lane]), 1);
            QCOMPARE(w().pnllanes->laneLists[lane]->count(), 1);
            QCOMPARE(w().pnllanes->laneLists[lane]->currentIndex(), 0);
        }
    }
}

QTEST_MAIN(tst_PendingEdits)
#include "tst_pendingedits.moc"
