// Editing the shown product in place: the editors, every check with its message, and the name typing rules.
#include "editor/app/WindowFixture.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTest>

#include <cstring>

using namespace WindowFixture;

namespace {

// Drives the product panel of a real main window with mouse clicks and keys, then compares the
// labels, the boxes shown and the stored product bytes with what is expected. A test first calls
// start, which writes a changed default menu to a startup folder and opens the window on it; only
// then do product and storedName give that menu's data. A click on a label opens its editor, type
// and key feed the control with the focus, and a click elsewhere commits. The folder, the prompts
// and the window are shared members, renewed around each data row.
const QString kDegreesC = QStringLiteral("\u00B0C");
const QString kDegreesF = QStringLiteral("\u00B0F");
const QString kCookTimeShakes = QStringLiteral(
    "Value is out of valid range! cook time must not be less than\nshake 1 time + shake 2 time");
const QString kShake1With2 = QStringLiteral(
    "Value is out of valid range! Value must be less than cook time\nand less than shake 2 time");
const QString kShake1Alone = QStringLiteral("Value is out of valid range! Value must be less than cook time");
const QString kShake2 = QStringLiteral(
    "Value is out of valid range! Value must be less than cook time\nand more than shake 1 time");
const QString kDuplicate = QStringLiteral("Product name is duplicated!");

// Builds the message from ends that are already in display form, units included. range("0" +
// kDegreesC, "190" + kDegreesC) ends in "from 0°C to 190°C", so a caller must format times and
// temperatures exactly as the program does.
QString range(const QString& lower, const QString& upper)
{
    return QStringLiteral("Value is out of valid range! Valid range is from ") + lower + QStringLiteral(" to ") + upper;
}

// The control that holds the keyboard focus is editor or lies inside it.
bool hasFocusIn(const QWidget* editor)
{
    const QWidget* focus = QApplication::focusWidget();
    // Both tests are needed: isAncestorOf is false for the widget itself, and a compound control
    // may hand the focus to a child. With no focus in the application the answer is false.
    return focus != nullptr && (focus == editor || editor->isAncestorOf(focus));
}

// The control that has the keyboard, once the window has it back after a box.
QWidget* keyboardFocus()
{
    // The wait runs the event loop, which is what lets the window become active again after a box
    // closes. After five seconds without focus the result is null, and type and key then send
    // nothing, so the failure shows up in the caller's next comparison.
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000))
        return nullptr;
    return QApplication::focusWidget();
}

// Keys go where the keyboard focus is, as a user's keys do. A character
// outside ASCII comes as a key that types it, as from a keyboard layout.
void type(const QString& text)
{
    for (const QChar c : text) {
        // Looked up again for each character, because a key can move the focus to another control.
        QWidget* focus = keyboardFocus();
        if (focus == nullptr)
            return;
        if (c.unicode() < 0x80)
            QTest::keyClick(focus, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Serves the keys that are more than plain text: Return, Backspace, End and the Ctrl and Shift
    // combinations.
    if (QWidget* focus = keyboardFocus())
        QTest::keyClick(focus, k, modifiers);
}

// "HHMMSS" typed into the time editor: each pair of digits fills a field and
// moves on to the next.
QString timeKeys(int seconds)
{
    // Each part is padded to two digits, since a missing zero would shift every later digit into
    // the wrong field. 125 gives "000205" and 65536 gives "181216". The argument must lie between
    // 0 and 86399, the range of a time of day.
    return QStringLiteral("%1%2%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Product& product(int slot)
{
    // The reference points into the live menu, so it shows later edits. Tests that need the state
    // from before an edit copy it into a Product first. Slots count from 0, while the comments
    // here call slot 0 product 1.
    return ZornMenus_getProductsMenu().products[slot];
}

QString storedName(int slot, int language)
{
    // The language is the same index that cbInputLanguage uses. A stored break is a lone \n,
    // whereas the name editor's text() gives \r\n, so tests strip the \r before they compare the
    // two.
    return Utility_convertUtf8ToUnicode(product(slot).name[language]);
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which reads its row with QFETCH. Each row opens a window of its own, so no
// row depends on the edits of another.
class tst_ProductEditing : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and again before every data row of it; cleanup runs after
    // each in the same way, also when a check has failed.
    void init();
    void cleanup();

    void editorsOpenOverTheirLabels_data();
    void editorsOpenOverTheirLabels();
    void numbers_data();
    void numbers();
    void times_data();
    void times();
    void valueAboveTheEndsOpens();
    void movingBetweenLabelsCommits();
    void readUserInputReportsRefusal();
    void radioPairsWriteAtOnce();

    void nameTyping_data();
    void nameTyping();
    void namePaste_data();
    void namePaste();
    void nameControlKeys();
    void nameStored();
    void nameDuplicates();
    void nameBreakingRulesOpensUnchanged();
    void nameTooLongForItsField();

private:
    // Starts the window on a startup file: the default menu changed by edit.
    template <class Edit>
    frmMain* start(Edit edit)
    {
        // The edit has to be made before the file is written and the file before the window opens,
        // because the window takes its menu from the folder. Any failing step returns null, which
        // callers catch with QVERIFY before they touch the panel.
        auto menu = MenuFileFixture::makeDefaultMenu();
        edit(*menu);
        if (!writeMenu(folder_->menuPath(), *menu))
            return nullptr;
        window_ = openWindow(folder_->path(), prompts_);
        if (!window_)
            return nullptr;
        // Typing relies on the application's focus widget, which exists only while a window is
        // active, so start waits for the activation and gives up if it does not come.
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get()))
            return nullptr;
        // The pointer is borrowed: window_ keeps ownership, and cleanup destroys the window.
        return window_.get();
    }
    frmMain* start()
    {
        return start([](TestMenu&) {});
    }

    // A real click on a value label, which opens its editor.
    static void click(QWidget* widget)
    {
        // The point is in the widget's own coordinates. The helper serves the radio buttons too,
        // where the click switches the pair.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Commits an open editor the way a user does: a click on the product
    // list, on the current product's row.
    void clickList()
    {
        // Clicking the row that is already current takes the focus from the editor without
        // changing the product, so the same labels can be checked afterwards.
        clickRow(window_->pnlMenuProducts->dgvMenuItems, window_->session().currentProduct);
    }

    // The order of these three members matters. They are destroyed in reverse, so the window goes
    // before the prompts it was opened with and before the folder that holds its menu.
    std::unique_ptr<StartupFolder> folder_;
    ScriptedPrompts prompts_;
    std::unique_ptr<frmMain> window_;
};

void tst_ProductEditing::init()
{
    folder_ = std::make_unique<StartupFolder>();
    // Assigning a new value empties the list of shown boxes while the object stays where it is, so
    // each row compares only its own messages.
    prompts_ = ScriptedPrompts();
}

void tst_ProductEditing::cleanup()
{
    // The window is closed here, before the next init replaces the folder it was opened on.
    window_.reset();
    // The clipboard belongs to the whole application, so text copied in one row would otherwise
    // still be there for the next one.
    QGuiApplication::clipboard()->clear();
}

// ---- Opening ---------------------------------------------------------------

void tst_ProductEditing::editorsOpenOverTheirLabels_data()
{
    // The label and editor columns hold object names that the test looks up with findChild, so
    // renaming a control in the panel breaks its row here.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("upperEnd");   // number editor only
    QTest::addColumn<QString>("start");  // number, HH:mm:ss, or the name's shown form

    QTest::newRow("name") << "txtProductName" << "txtNameInput" << 0 << "FRENCH\r\nFRIES";
    // 500 is the end of the editor, not of the accepted range. The editor lets larger values in
    // than the check on leaving accepts, so that the check can answer with a message.
    QTest::newRow("cook temp") << "txtCookTemp" << "nudDecimalInput" << 500 << "353";
    QTest::newRow("cook time") << "txtCookTime" << "dtpTimeInput" << 0 << "00:02:45";
    // 11 here, the 65 seconds of instant on and the 40 seconds of shake 2 are set by the test
    // itself. The other starts are the default menu's own values, such as 165 seconds for
    // "00:02:45".
    QTest::newRow("filter count") << "txtFilterCount" << "nudDecimalInput" << 100 << "11";
    QTest::newRow("instant on") << "txtInstantOn" << "dtpTimeInput" << 0 << "00:01:05";
    QTest::newRow("cook flex") << "txtCookFlex" << "nudDecimalInput" << 100 << "7";
    QTest::newRow("hold time") << "txtHoldTime" << "dtpTimeInput" << 0 << "00:07:00";
    QTest::newRow("shake 1") << "txtShakeTime1" << "dtpTimeInput" << 0 << "00:00:30";
    QTest::newRow("shake 2") << "txtShakeTime2" << "dtpTimeInput" << 0 << "00:00:40";
}

void tst_ProductEditing::editorsOpenOverTheirLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, editor);
    QFETCH(int, upperEnd);
    QFETCH(QString, start);

    // this-> is needed because the QString that QFETCH declares is also called start and hides the
    // member function.
    frmMain* w = this->start([](TestMenu& menu) {
        Product& p = menu.library->products[0];
        p.instantOnTime = 65;
        p.filterCount = 11;
        p.shakeTime2 = 40;
    });
    QVERIFY(w);
    auto* valueLabel = w->findChild<ElidedLabel*>(label);
    auto* opened = w->findChild<QWidget*>(editor);
    QVERIFY(valueLabel && opened);

    click(valueLabel);
    // Only the one editor is open, over its label, with the focus.
    for (QWidget* e : std::initializer_list<QWidget*>{ w->pnlMenuProducts->txtNameInput, w->pnlMenuProducts->nudDecimalInput, w->pnlMenuProducts->dtpTimeInput })
        QCOMPARE(e->isVisible(), e == opened);
    // The editor's corner sits on the label's, one pixel lower. The number and time tests expect
    // the same offset, so a change of layout has to be made in all of them.
    QCOMPARE(opened->pos(), valueLabel->pos() + QPoint(0, 1));
    QVERIFY(hasFocusIn(opened));

    if (opened == w->pnlMenuProducts->nudDecimalInput) {
        QCOMPARE(w->pnlMenuProducts->nudDecimalInput->minimum(), 0);
        QCOMPARE(w->pnlMenuProducts->nudDecimalInput->maximum(), upperEnd);
        QCOMPARE(QString::number(w->pnlMenuProducts->nudDecimalInput->value()), start);
    } else if (opened == w->pnlMenuProducts->dtpTimeInput) {
        QCOMPARE(w->pnlMenuProducts->dtpTimeInput->minimumTime(), QTime(0, 0, 0));
        QCOMPARE(w->pnlMenuProducts->dtpTimeInput->maximumTime(), QTime(23, 59, 59));
        QCOMPARE(w->pnlMenuProducts->dtpTimeInput->time().toString(QStringLiteral("HH:mm:ss")), start);
    } else {
        QCOMPARE(w->pnlMenuProducts->txtNameInput->text(), start);
        QCOMPARE(w->pnlMenuProducts->nameOldValue, start);
        // This proves that the whole name is selected on opening. "FRENCH\r\nFRIES" has 13
        // characters and its selection 12, because the two characters of the break count as one
        // there.
        QCOMPARE(w->pnlMenuProducts->txtNameInput->textCursor().selectedText().size(), start.size() - 1); // the break is one U+2029
    }

    // Leaving without a change stores what was there and changes nothing.
    const QByteArray before = documentBytes();
    clickList();
    QVERIFY(!opened->isVisible());
    QCOMPARE(documentBytes(), before);
    QVERIFY(prompts_.shown.isEmpty());
}

// ---- Numbers ---------------------------------------------------------------

void tst_ProductEditing::numbers_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");      // the field afterwards
    QTest::addColumn<QString>("shown");   // the label afterwards
    QTest::addColumn<QString>("message"); // empty when accepted

    const QString ok;
    const QString flex = range("0", "9");
    const QString filter = range("0", "30");
    // The accepted ends depend on the temperature scale, where 0 is Celsius and 1 is Fahrenheit.
    // They are not conversions of each other's lower and upper texts made at run time, but two
    // separate expected messages.
    const QString celsius = range("0" + kDegreesC, "190" + kDegreesC);
    const QString fahrenheit = range("32" + kDegreesF, "375" + kDegreesF);

    // Product 1 starts with cookFlex 7, filterCount 0, cookTemp 353.
    QTest::newRow("flex 0") << "txtCookFlex" << 1 << "0" << 0 << "0" << ok;
    QTest::newRow("flex 9") << "txtCookFlex" << 1 << "9" << 9 << "9" << ok;
    // 10 fits the editor, which goes up to 100, but not the accepted range of 0 to 9. The field
    // therefore keeps 7, the label goes back to "7" and one warning appears.
    QTest::newRow("flex 10") << "txtCookFlex" << 1 << "10" << 7 << "7" << flex;
    QTest::newRow("flex 150 clamped to 100") << "txtCookFlex" << 1 << "150" << 7 << "7" << flex;
    QTest::newRow("filter 0") << "txtFilterCount" << 1 << "0" << 0 << "0" << ok;
    QTest::newRow("filter 30") << "txtFilterCount" << 1 << "30" << 30 << "30" << ok;
    QTest::newRow("filter 31") << "txtFilterCount" << 1 << "31" << 0 << "0" << filter;
    QTest::newRow("Celsius 0") << "txtCookTemp" << 0 << "0" << 0 << "0" + kDegreesC << ok;
    QTest::newRow("Celsius 190") << "txtCookTemp" << 0 << "190" << 190 << "190" + kDegreesC << ok;
    // The stored 353 is itself above the Celsius limit and still stays. A refused entry never
    // pulls the field to the nearest valid value, and the stored number is shown with the unit of
    // the scale without being converted.
    QTest::newRow("Celsius 191") << "txtCookTemp" << 0 << "191" << 353 << "353" + kDegreesC << celsius;
    QTest::newRow("Fahrenheit 31") << "txtCookTemp" << 1 << "31" << 353 << "353" + kDegreesF << fahrenheit;
    QTest::newRow("Fahrenheit 32") << "txtCookTemp" << 1 << "32" << 32 << "32" + kDegreesF << ok;
    QTest::newRow("Fahrenheit 375") << "txtCookTemp" << 1 << "375" << 375 << "375" + kDegreesF << ok;
    QTest::newRow("Fahrenheit 376") << "txtCookTemp" << 1 << "376" << 353 << "353" + kDegreesF << fahrenheit;
    // The cut to 500 must not turn a bad entry into an accepted one. 500 lies above the limit of
    // both scales, so the check still refuses it.
    QTest::newRow("999 checked as 500") << "txtCookTemp" << 1 << "999" << 353 << "353" + kDegreesF << fahrenheit;
    // Zero gets no exemption in Fahrenheit: the editor can hold it, since its lower end is 0, but
    // the check starts at 32.
    QTest::newRow("Fahrenheit 0") << "txtCookTemp" << 1 << "0" << 353 << "353" + kDegreesF << fahrenheit;
}

void tst_ProductEditing::numbers()
{
    QFETCH(QString, label);
    QFETCH(int, scale);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    // The scale goes into the file before the window opens, because both the unit on the label and
    // the range in the message follow from it.
    frmMain* w = start([&](TestMenu& menu) { menu.library->configuration.temperatureScale = uint8_t(scale); });
    QVERIFY(w);
    auto* valueLabel = w->findChild<ElidedLabel*>(label);
    QVERIFY(valueLabel);
    // A copy, not a reference, since the live record is about to change.
    const Product before = product(0);

    click(valueLabel);
    QVERIFY(w->pnlMenuProducts->nudDecimalInput->isVisible());
    QVERIFY(hasFocusIn(w->pnlMenuProducts->nudDecimalInput));
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->pos(), valueLabel->pos() + QPoint(0, 1));
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->minimum(), 0);
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->maximum(), label == "txtCookTemp" ? 500 : 100);
    // The editor shows the bare number, so "353°F" on the label must open as "353". Both units are
    // removed because the row may use either scale.
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->text(), valueLabel->text().remove(kDegreesC).remove(kDegreesF));

    // The typed digits replace the old value rather than join it: "9" typed over 7 has to give 9,
    // not 79 or 97.
    type(typed);
    clickList();

    QVERIFY(!w->pnlMenuProducts->nudDecimalInput->isVisible());
    // Comparing the whole list also fails on a second box, or on a box after an accepted value.
    QCOMPARE(prompts_.shown, message.isEmpty() ? QList<ShownMessage>{} : QList<ShownMessage>{ warning(message) });
    QCOMPARE(valueLabel->text(), shown);
    const Product& after = product(0);
    const int value = label == "txtCookFlex" ? after.cookFlex : label == "txtFilterCount" ? after.filterCount : after.cookTemp;
    QCOMPARE(value, stored);

    // Nothing else of the product moved.
    Product expected = before;
    if (label == "txtCookFlex")
        expected.cookFlex = uint8_t(stored);
    else if (label == "txtFilterCount")
        expected.filterCount = uint8_t(stored);
    else
        expected.cookTemp = uint16_t(stored);
    // Comparing all bytes of the record with the copy that has just the one field changed catches
    // a write to a neighbouring field, which a check of the edited value alone would miss.
    QCOMPARE(MenuFileFixture::bytesOf(after), MenuFileFixture::bytesOf(expected));
}

// ---- Times -----------------------------------------------------------------

void tst_ProductEditing::times_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("cookTime");
    QTest::addColumn<int>("shake1");
    QTest::addColumn<int>("shake2");
    QTest::addColumn<int>("picked");      // seconds, typed as HH MM SS
    QTest::addColumn<QString>("shown");   // the label on success
    QTest::addColumn<QString>("message"); // empty when accepted

    const QString ok;
    // The texts follow how the labels show time. 3600 seconds is written "01:00:00" for the cook
    // time, while the 5940 seconds of the hold limit are written in minutes as "99:00".
    const QString cook = range("00:00", "01:00:00");
    const QString hold = range("00:00", "99:00");
    const QString instant = range("00:00", "10:00");

    // The lower bound includes the sum itself: 30 + 60 = 90 is accepted and 89 in the next row is
    // not.
    QTest::newRow("cook = shake sum") << "txtCookTime" << 200 << 30 << 60 << 90 << "01:30" << ok;
    QTest::newRow("cook one below sum") << "txtCookTime" << 200 << 30 << 60 << 89 << "" << kCookTimeShakes;
    QTest::newRow("cook 3600") << "txtCookTime" << 200 << 30 << 60 << 3600 << "01:00:00" << ok;
    QTest::newRow("cook 3601") << "txtCookTime" << 200 << 30 << 60 << 3601 << "" << cook;
    QTest::newRow("cook 0 without shakes") << "txtCookTime" << 200 << 0 << 0 << 0 << "00:00" << ok;
    // This row fixes the order of the checks. 50000 is below the shake sum of 60000 and also above
    // 3600, and the expected message is the one about the shakes, so that check must come first.
    QTest::newRow("cook below sum and above 3600") << "txtCookTime" << 65535 << 40000 << 20000 << 50000 << "" << kCookTimeShakes;
    QTest::newRow("hold 5940") << "txtHoldTime" << 200 << 0 << 0 << 5940 << "99:00" << ok;
    QTest::newRow("hold 5941") << "txtHoldTime" << 200 << 0 << 0 << 5941 << "" << hold;
    QTest::newRow("hold 0") << "txtHoldTime" << 200 << 0 << 0 << 0 << "00:00" << ok;
    QTest::newRow("instant 600") << "txtInstantOn" << 200 << 0 << 0 << 600 << "10:00" << ok;
    QTest::newRow("instant 601") << "txtInstantOn" << 200 << 0 << 0 << 601 << "" << instant;
    // The comparison is strict even for zero: 0 is not less than a cook time of 0, but it is less
    // than 1 in the next row.
    QTest::newRow("shake1 0 with cook 0") << "txtShakeTime1" << 0 << 0 << 0 << 0 << "" << kShake1Alone;
    QTest::newRow("shake1 0 with cook 1") << "txtShakeTime1" << 1 << 0 << 0 << 0 << "00:00" << ok;
    QTest::newRow("shake1 equal to cook") << "txtShakeTime1" << 200 << 0 << 0 << 200 << "" << kShake1Alone;
    // With shake 2 at 0 only the cook time limits shake 1. If the 0 counted as an upper bound, 199
    // could never be accepted.
    QTest::newRow("shake1 below cook") << "txtShakeTime1" << 200 << 0 << 0 << 199 << "03:19" << ok;
    // Once shake 2 is set it becomes a second strict bound, and the message changes to the one
    // that names both times.
    QTest::newRow("shake1 equal to shake2") << "txtShakeTime1" << 200 << 0 << 60 << 60 << "" << kShake1With2;
    QTest::newRow("shake1 below shake2") << "txtShakeTime1" << 200 << 0 << 60 << 59 << "00:59" << ok;
    // Zero is let off the rule that shake 2 must be above shake 1, here 30, but not the rule that
    // it must be below the cook time. That is why it passes with a cook time of 1 and fails with 0
    // in the next row.
    QTest::newRow("shake2 0") << "txtShakeTime2" << 1 << 30 << 50 << 0 << "00:00" << ok;
    QTest::newRow("shake2 0 with cook 0") << "txtShakeTime2" << 0 << 0 << 0 << 0 << "" << kShake2;
    QTest::newRow("shake2 equal to shake1") << "txtShakeTime2" << 200 << 30 << 0 << 30 << "" << kShake2;
    QTest::newRow("shake2 above shake1") << "txtShakeTime2" << 200 << 30 << 0 << 31 << "00:31" << ok;
    QTest::newRow("shake2 equal to cook") << "txtShakeTime2" << 200 << 30 << 0 << 200 << "" << kShake2;

    // 18:12:16 is 65536 seconds and 23:59:59 is 86399: never a small number.
    const struct { const char* label; QString message; } everyField[] = {
        { "txtCookTime", cook }, { "txtHoldTime", hold }, { "txtInstantOn", instant },
        { "txtShakeTime1", kShake1Alone }, { "txtShakeTime2", kShake2 },
    };
    for (const auto& f : everyField) {
        // The fields have 16 bits, and 65536 cut down to them would be 0, which all five fields
        // would accept here. The check therefore has to see the full number of seconds. The cook
        // time is the largest a field can hold, so 65536 still lies above it for the shake rows.
        QTest::addRow("%s 18:12:16", f.label) << f.label << 65535 << 0 << 0 << 65536 << "" << f.message;
        QTest::addRow("%s 23:59:59", f.label) << f.label << 65535 << 0 << 0 << 86399 << "" << f.message;
    }
}

void tst_ProductEditing::times()
{
    QFETCH(QString, label);
    QFETCH(int, cookTime);
    QFETCH(int, shake1);
    QFETCH(int, shake2);
    QFETCH(int, picked);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    frmMain* w = start([&](TestMenu& menu) {
        Product& p = menu.library->products[0];
        p.cookTime = uint16_t(cookTime);
        p.shakeTime1 = uint16_t(shake1);
        p.shakeTime2 = uint16_t(shake2);
        // 77 and 88 differ from every time the rows pick, so a value stored in the wrong one of
        // these fields shows up in the byte comparison.
        p.holdTime = 77;
        p.instantOnTime = 88;
    });
    QVERIFY(w);
    auto* valueLabel = w->findChild<ElidedLabel*>(label);
    QVERIFY(valueLabel);
    const Product before = product(0);
    const QString shownBefore = valueLabel->text();

    click(valueLabel);
    QVERIFY(w->pnlMenuProducts->dtpTimeInput->isVisible());
    QVERIFY(hasFocusIn(w->pnlMenuProducts->dtpTimeInput));
    QCOMPARE(w->pnlMenuProducts->dtpTimeInput->pos(), valueLabel->pos() + QPoint(0, 1));

    type(timeKeys(picked));
    // Checked before the commit, so that keys landing in the wrong part of the editor are told
    // apart from an error in storing.
    QCOMPARE(w->pnlMenuProducts->dtpTimeInput->time(), QTime(0, 0).addSecs(picked));
    clickList();

    QVERIFY(!w->pnlMenuProducts->dtpTimeInput->isVisible());
    QCOMPARE(prompts_.shown, message.isEmpty() ? QList<ShownMessage>{} : QList<ShownMessage>{ warning(message) });
    QCOMPARE(valueLabel->text(), message.isEmpty() ? shown : shownBefore);

    Product expected = before;
    if (message.isEmpty()) {
        // A reference into the expected copy, so the assignment below changes that one field.
        // After a refusal this step is skipped and the record must equal the copy taken before.
        uint16_t& field = label == "txtCookTime"     ? expected.cookTime
                        : label == "txtHoldTime"     ? expected.holdTime
                        : label == "txtInstantOn"    ? expected.instantOnTime
                        : label == "txtShakeTime1"   ? expected.shakeTime1
                                                     : expected.shakeTime2;
        // The cast loses nothing, because an accepted time in the table is at most 5940.
        field = uint16_t(picked);
    }
    QCOMPARE(MenuFileFixture::bytesOf(product(0)), MenuFileFixture::bytesOf(expected));
}

void tst_ProductEditing::valueAboveTheEndsOpens()
{
    frmMain* w = start([](TestMenu& menu) {
        menu.library->products[0].cookTemp = 600;
        menu.library->products[0].filterCount = 250;
    });
    QVERIFY(w);
    QCOMPARE(w->pnlMenuProducts->txtCookTemp->text(), "600" + kDegreesF);

    // It opens at its end, and leaving checks that value like any other.
    click(w->pnlMenuProducts->txtCookTemp);
    QVERIFY(w->pnlMenuProducts->nudDecimalInput->isVisible());
    // The editor cuts the stored 600 to its own end of 500. That is only what it displays; the
    // record is untouched until a value passes the check.
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->value(), 500);
    // This one click does two things: it commits the cook temperature, where 500 fails against
    // 375, and then opens the same editor for the filter count. The refused field keeps 600, not
    // the 500 that was shown.
    click(w->pnlMenuProducts->txtFilterCount);
    QCOMPARE(prompts_.shown, QList<ShownMessage>{ warning(range("32" + kDegreesF, "375" + kDegreesF)) });
    QCOMPARE(product(0).cookTemp, uint16_t(600));
    QCOMPARE(w->pnlMenuProducts->txtCookTemp->text(), "600" + kDegreesF);

    QVERIFY(w->pnlMenuProducts->nudDecimalInput->isVisible());
    // The ends are set anew for each label: the stored 250 now opens at 100, not at the 500 of the
    // temperature.
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->value(), 100);
    type("12");
    clickList();
    QCOMPARE(product(0).filterCount, uint8_t(12));
}

void tst_ProductEditing::movingBetweenLabelsCommits()
{
    frmMain* w = start();
    QVERIFY(w);

    // Number to number: the open editor commits, then opens for the next label.
    click(w->pnlMenuProducts->txtCookFlex);
    type("3");
    click(w->pnlMenuProducts->txtFilterCount);
    QCOMPARE(product(0).cookFlex, uint8_t(3));
    QCOMPARE(w->pnlMenuProducts->txtCookFlex->text(), QStringLiteral("3"));
    QVERIFY(w->pnlMenuProducts->nudDecimalInput->isVisible());
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->pos(), w->pnlMenuProducts->txtFilterCount->pos() + QPoint(0, 1));
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->maximum(), 100);
    QVERIFY(hasFocusIn(w->pnlMenuProducts->nudDecimalInput));

    // Number to time: one editor hides, the other opens.
    type("25");
    click(w->pnlMenuProducts->txtHoldTime);
    QCOMPARE(product(0).filterCount, uint8_t(25));
    QVERIFY(!w->pnlMenuProducts->nudDecimalInput->isVisible());
    QVERIFY(w->pnlMenuProducts->dtpTimeInput->isVisible());
    // The shared time editor has to load the new label's value on opening.
    QCOMPARE(w->pnlMenuProducts->dtpTimeInput->time(), QTime(0, 7, 0)); // hold time 420

    // Time to name, then the list commits the name.
    type(timeKeys(125));
    click(w->pnlMenuProducts->txtProductName);
    QCOMPARE(product(0).holdTime, uint16_t(125));
    QCOMPARE(w->pnlMenuProducts->txtHoldTime->text(), QStringLiteral("02:05"));
    QVERIFY(w->pnlMenuProducts->txtNameInput->isVisible());
    QVERIFY(hasFocusIn(w->pnlMenuProducts->txtNameInput));
    type("NEW");
    // Clicks another row directly instead of using clickList. The name has to be committed while
    // product 0 is still current; if the selection moved first, "NEW" would end up in slot 4.
    QTest::mouseClick(w->pnlMenuProducts->dgvMenuItems->viewport(), Qt::LeftButton, {}, cellCentre(w->pnlMenuProducts->dgvMenuItems, 4));
    QVERIFY(!w->pnlMenuProducts->txtNameInput->isVisible());
    QCOMPARE(storedName(0, 0), QStringLiteral("NEW"));
    QCOMPARE(w->session().currentProduct, 4);
    QVERIFY(prompts_.shown.isEmpty());
}

void tst_ProductEditing::readUserInputReportsRefusal()
{
    frmMain* w = start();
    QVERIFY(w);

    // As the closing steps ask: a refused value gives false after its
    // warning and leaves the editor open with the focus.
    click(w->pnlMenuProducts->txtCookFlex);
    type("10");
    // Called directly, with the focus still in the editor. The argument tells the method which
    // control to read, and a false result tells the caller not to go on.
    QVERIFY(!w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->nudDecimalInput));
    QCOMPARE(prompts_.shown, QList<ShownMessage>{ warning(range("0", "9")) });
    QVERIFY(w->pnlMenuProducts->nudDecimalInput->isVisible());
    QCOMPARE(product(0).cookFlex, uint8_t(7));
    QCOMPARE(w->pnlMenuProducts->nudDecimalInput->value(), 10);
    // The refused 10 is still in the editor with the caret behind it, so one Backspace leaves 1,
    // which is valid. The user can correct an entry without typing it again.
    key(Qt::Key_Backspace);
    QVERIFY(w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->nudDecimalInput));
    QCOMPARE(product(0).cookFlex, uint8_t(1));
    // Accepting the corrected value adds no box, so the count stays at the one earlier warning.
    QCOMPARE(prompts_.shown.size(), 1);
    clickList();

    click(w->pnlMenuProducts->txtShakeTime1);
    // 165 seconds equals the default cook time, and shake 1 must be strictly less.
    type(timeKeys(165)); // the cook time
    QVERIFY(!w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->dtpTimeInput));
    QCOMPARE(prompts_.shown.last(), warning(kShake1Alone));
    // The refused time is still in the editor when this click leaves it, so from here on the test
    // compares just the last box and no longer the number of boxes.
    clickList();

    click(w->pnlMenuProducts->txtProductName);
    type("ONION");
    key(Qt::Key_Return);
    type("RINGS"); // product 2's
    QVERIFY(!w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->txtNameInput));
    // A duplicate name is reported as a notice, whereas values out of range give a warning. The
    // two helpers build different expected boxes and are not interchangeable.
    QCOMPARE(prompts_.shown.last(), notice(kDuplicate));
    QVERIFY(w->pnlMenuProducts->txtNameInput->isVisible());
    key(Qt::Key_Backspace);
    QVERIFY(w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->txtNameInput));
    QCOMPARE(storedName(0, 0), QStringLiteral("ONION\nRING"));

    // Nothing to store is no refusal.
    QVERIFY(w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->rbProductEnabled));
    QVERIFY(w->pnlMenuProducts->readUserInput(w->pnlMenuProducts->rbAIFEnabled));
    QVERIFY(w->pnlMenuProducts->readUserInput(w));
}

void tst_ProductEditing::radioPairsWriteAtOnce()
{
    frmMain* w = start([](TestMenu& menu) {
        // The mask starts with several bits set, so that losing them can be seen. Disabling the
        // product sets it to 1, and enabling it again does not bring 0x0E back.
        menu.library->products[0].groupMask = 0x0E;
        menu.library->products[0].aifEnabled = 1;
    });
    QVERIFY(w);

    click(w->pnlMenuProducts->rbProductDisabled);
    QCOMPARE(product(0).enabled, uint8_t(0));
    QCOMPARE(product(0).groupMask, uint8_t(1));
    click(w->pnlMenuProducts->rbProductEnabled);
    QCOMPARE(product(0).enabled, uint8_t(1));
    QCOMPARE(product(0).groupMask, uint8_t(1));

    click(w->pnlMenuProducts->rbAIFDisabled);
    QCOMPARE(product(0).aifEnabled, uint8_t(0));
    click(w->pnlMenuProducts->rbAIFEnabled);
    QCOMPARE(product(0).aifEnabled, uint8_t(1));

    // An open editor commits when a radio button takes the focus.
    click(w->pnlMenuProducts->txtCookFlex);
    type("2");
    click(w->pnlMenuProducts->rbAIFDisabled);
    QCOMPARE(product(0).cookFlex, uint8_t(2));
    QVERIFY(!w->pnlMenuProducts->nudDecimalInput->isVisible());
    QVERIFY(prompts_.shown.isEmpty());

    // Showing a disabled product right after an enabled one changes the
    // pair, which writes the flag back: out of every user group. A disabled
    // product shown after a disabled one keeps its mask.
    QCOMPARE(product(16).groupMask, uint8_t(0));
    QCOMPARE(product(17).groupMask, uint8_t(0));
    // The click has to come straight from product 0, which the steps above left enabled. Only then
    // does showing product 17 flip the pair and write its mask; the following click moves between
    // two disabled products, where nothing flips.
    clickRow(w->pnlMenuProducts->dgvMenuItems, 16);
    QCOMPARE(product(16).groupMask, uint8_t(1));
    QCOMPARE(product(16).enabled, uint8_t(0));
    clickRow(w->pnlMenuProducts->dgvMenuItems, 17);
    QCOMPARE(product(17).groupMask, uint8_t(0));
}

// ---- Names -----------------------------------------------------------------

void tst_ProductEditing::nameTyping_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("start");  // stored name before
    QTest::addColumn<int>("caret");      // where typing starts: -1 the end, -2 the opening selection of all
    QTest::addColumn<QString>("keys");   // \n is the Enter key, \b backspace
    QTest::addColumn<QString>("shown");  // the box afterwards

    // Language 9 allows six characters on a line, where language 0 allows nine. The limit belongs
    // to the language and not to the script, as the row with seven ASCII letters shows.
    const QString kana6(6, QChar(0x30A2));
    QTest::newRow("ninth character") << 0 << "ABCDEFGH" << -1 << "I" << "ABCDEFGHI";
    QTest::newRow("tenth character") << 0 << "ABCDEFGHI" << -1 << "J" << "ABCDEFGHI";
    QTest::newRow("tenth on line 2") << 0 << "A\nBCDEFGHIJ" << -1 << "K" << "A\r\nBCDEFGHIJ";
    QTest::newRow("sixth Katakana") << 9 << kana6.left(5) << -1 << QString(QChar(0x30A2)) << kana6;
    QTest::newRow("seventh Katakana") << 9 << kana6 << -1 << QString(QChar(0x30A2)) << kana6;
    QTest::newRow("seventh ASCII in Katakana") << 9 << "ABCDEF" << -1 << "G" << "ABCDEF";
    QTest::newRow("Enter makes line 2") << 0 << "AB" << -1 << "\nCD" << "AB\r\nCD";
    QTest::newRow("Enter on line 2") << 0 << "AB\nCD" << -1 << "\nE" << "AB\r\nCDE";
    QTest::newRow("Enter after a trailing break") << 0 << "AB\n" << -1 << "\nE" << "AB\r\nE";
    // Just the refused character is dropped; P and E, typed after it, still arrive.
    QTest::newRow("e acute dropped in French") << 1 << "CR" << -1 << QStringLiteral(u"\u00E9PE") << "CRPE";
    QTest::newRow("Cyrillic in English") << 0 << "A" << -1 << QStringLiteral(u"\u0416") << QStringLiteral(u"A\u0416");
    QTest::newRow("box limit of 19") << 0 << "ABCDEFGHI\nJKLMNOP" << -1 << "QR" << "ABCDEFGHI\r\nJKLMNOPQ";
    QTest::newRow("Enter on line 1 of two") << 0 << "AB\nCD" << 1 << "\nX" << "AXB\r\nCD";
    // A refused key must not delete the selection. If it did, the name would be lost before any
    // valid character was typed; Z then replaces the whole name.
    QTest::newRow("e acute keeps the selection") << 1 << "CR" << -2 << QStringLiteral(u"\u00E9Z") << "Z";
    QTest::newRow("backspace") << 0 << "AB" << -1 << "\b" << "A";
    // An undone change leaves the caret where the change began.
    QTest::newRow("tenth in the middle, caret stays") << 0 << "ABCDEFGHI" << 3 << "X\b" << "ABDEFGHI";
}

void tst_ProductEditing::nameTyping()
{
    QFETCH(int, language);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, shown);

    frmMain* w = this->start([&](TestMenu& menu) { Utility_setNameField(menu.library->products[0].name[language], start); });
    QVERIFY(w);
    // The language has to be chosen before the label is clicked, because the editor opens with the
    // name in that language.
    w->pnlMenuProducts->cbInputLanguage->setCurrentIndex(language);
    click(w->pnlMenuProducts->txtProductName);
    QVERIFY(hasFocusIn(w->pnlMenuProducts->txtNameInput));
    // szGetText gives the breaks as \n, the stored form, while text() gives \r\n, which the shown
    // column uses.
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), start);
    if (caret == -1) {
        key(Qt::Key_End, Qt::ControlModifier);
    } else if (caret >= 0) {
        QTextCursor cursor = w->pnlMenuProducts->txtNameInput->textCursor();
        // Positions count a break as one character. The value -2 matches neither branch and so
        // keeps the selection made on opening.
        cursor.setPosition(caret);
        w->pnlMenuProducts->txtNameInput->setTextCursor(cursor);
    }

    for (const QChar c : keys) {
        if (c == QLatin1Char('\n'))
            key(Qt::Key_Return);
        else if (c == QLatin1Char('\b'))
            key(Qt::Key_Backspace);
        else
            type(QString(c));
    }
    QCOMPARE(w->pnlMenuProducts->txtNameInput->text(), shown);
    // nameOldValue has to follow each accepted change, and after an undone one it must equal what
    // the box shows again.
    QCOMPARE(w->pnlMenuProducts->nameOldValue, shown);
    clickList();
    QCOMPARE(storedName(0, language), QString(shown).remove(QLatin1Char('\r')));
}

void tst_ProductEditing::namePaste_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << 0 << "AB" << "CD" << "ABCD";
    QTest::newRow("line break") << 0 << "AB" << "\r\nCD" << "AB\r\nCD";
    // One bad character refuses the whole clipboard text, unlike typing, where the good characters
    // around it get through.
    QTest::newRow("e acute pastes nothing") << 1 << "AB" << QStringLiteral(u"C\u00E9") << "AB";
    QTest::newRow("tab pastes nothing") << 0 << "AB" << "C\tD" << "AB";
    QTest::newRow("line separator pastes nothing") << 0 << "AB" << QStringLiteral(u"C\u2028D") << "AB";
    QTest::newRow("tenth character undone") << 0 << "ABCDEFGH" << "IJ" << "ABCDEFGH";
    QTest::newRow("third line undone") << 0 << "AB\nCD" << "\nEF" << "AB\r\nCD";
    // The box limit works the other way and shortens the paste: 9 + 2 + 6 = 17 characters leave
    // room for two of the 19, so P and Q go in and R and S are cut off.
    QTest::newRow("cut at the box limit") << 0 << "ABCDEFGHI\nJKLMNO" << "PQRS" << "ABCDEFGHI\r\nJKLMNOPQ";
}

void tst_ProductEditing::namePaste()
{
    QFETCH(int, language);
    QFETCH(QString, start);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);

    frmMain* w = this->start([&](TestMenu& menu) { Utility_setNameField(menu.library->products[0].name[language], start); });
    QVERIFY(w);
    w->pnlMenuProducts->cbInputLanguage->setCurrentIndex(language);
    click(w->pnlMenuProducts->txtProductName);
    key(Qt::Key_End, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(clipboard);

    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->pnlMenuProducts->txtNameInput->text(), shown);
    // The other paste key passes the same check.
    w->pnlMenuProducts->txtNameInput->vSetText(start);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(w->pnlMenuProducts->txtNameInput->text(), shown);

    clickList();
    QCOMPARE(storedName(0, language), QString(shown).remove(QLatin1Char('\r')));
    QVERIFY(prompts_.shown.isEmpty());
}

void tst_ProductEditing::nameControlKeys()
{
    frmMain* w = start([](TestMenu& menu) { Utility_setNameField(menu.library->products[0].name[0], QStringLiteral("AB\nCD")); });
    QVERIFY(w);
    click(w->pnlMenuProducts->txtProductName);
    CustomTextBox* box = w->pnlMenuProducts->txtNameInput;
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral(u"AB\u2029CD")); // all, so typing replaces it

    key(Qt::Key_End, Qt::ControlModifier);
    // The selection from the opening is dropped first, otherwise the Ctrl+A below would prove
    // nothing.
    QVERIFY(!box->textCursor().hasSelection());
    key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral(u"AB\u2029CD"));
    key(Qt::Key_C, Qt::ControlModifier);
    // The clipboard gets a plain \n, while the box reports the same break as \r\n.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AB\nCD"));
    QCOMPARE(box->text(), QStringLiteral("AB\r\nCD"));

    key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), QString());
    // Cutting and undoing have to update nameOldValue just as typing does, because it mirrors the
    // last accepted text.
    QCOMPARE(w->pnlMenuProducts->nameOldValue, QString());
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("AB\r\nCD"));
    QCOMPARE(w->pnlMenuProducts->nameOldValue, QStringLiteral("AB\r\nCD"));

    key(Qt::Key_A, Qt::ControlModifier);
    type("Q");
    key(Qt::Key_V, Qt::ControlModifier);
    // No letter of the five keys was typed.
    QCOMPARE(box->text(), QStringLiteral("QAB\r\nCD"));
    clickList();
    QCOMPARE(storedName(0, 0), QStringLiteral("QAB\nCD"));
}

void tst_ProductEditing::nameStored()
{
    frmMain* w = start([](TestMenu& menu) {
        // Bytes after the NUL that storing a name must clear.
        Utility_setNameField(menu.library->products[0].name[0], QStringLiteral("OLD"));
        // "OLD" and its NUL take bytes 0 to 3, so the filler starts at 4 and runs to the end of
        // the field.
        std::memset(menu.library->products[0].name[0] + 4, 0x41, kProductNameWidth - 4);
    });
    QVERIFY(w);
    const Product before = product(0);
    click(w->pnlMenuProducts->txtProductName);
    type("FR");
    key(Qt::Key_Return);
    type("ITES");
    QCOMPARE(w->pnlMenuProducts->txtNameInput->text(), QStringLiteral("FR\r\nITES"));
    clickList();

    // The field was cleared before the name went in; the view, the list cell
    // (a space for the break) and its tooltip show it; nothing else changed.
    Product expected = before;
    std::memset(expected.name[0], 0, kProductNameWidth);
    // Seven bytes: two letters, the break and four letters. No NUL has to be copied, since the
    // memset before has already zeroed the rest of the field.
    std::memcpy(expected.name[0], "FR\nITES", 7);
    QCOMPARE(MenuFileFixture::bytesOf(product(0)), MenuFileFixture::bytesOf(expected));
    QCOMPARE(w->pnlMenuProducts->txtProductName->text(), QStringLiteral("FR\nITES"));
    QCOMPARE(w->pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QStringLiteral("FR ITES"));
    QCOMPARE(w->pnlMenuProducts->dgvMenuItems->item(0, 1)->toolTip(), QStringLiteral("FR\nITES"));

    // Leaving without a change stores the same name again.
    click(w->pnlMenuProducts->txtProductName);
    clickList();
    QCOMPARE(MenuFileFixture::bytesOf(product(0)), MenuFileFixture::bytesOf(expected));

    // The empty name.
    click(w->pnlMenuProducts->txtProductName);
    // The whole name is selected on opening, so a single Delete empties it.
    key(Qt::Key_Delete);
    clickList();
    QCOMPARE(storedName(0, 0), QString());
    QCOMPARE(w->pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QString());
    QVERIFY(prompts_.shown.isEmpty());
}

void tst_ProductEditing::nameDuplicates()
{
    frmMain* w = start([](TestMenu& menu) {
        Utility_setNameField(menu.library->products[3].name[0], QStringLiteral("TWIN"));
        Utility_setNameField(menu.library->products[5].name[1], QStringLiteral("FRENCH"));
        // A disabled, otherwise empty slot counts too; bytes after the NUL do not.
        Utility_setNameField(menu.library->products[30].name[0], QStringLiteral("LAST"));
        std::memset(menu.library->products[30].name[0] + 5, 0x66, kProductNameWidth - 5);
    });
    QVERIFY(w);
    const QString ownName = storedName(0, 0);

    // The last two cases mark the borders of the rule. "FRENCH" exists only as a French name in
    // slot 5, and names are compared within one language; "TWI" is merely the beginning of "TWIN",
    // and whole names are compared.
    const struct { const char* typed; bool refused; } cases[] = {
        { "TWIN", true }, { "LAST", true }, { "FRENCH", false }, { "TWI", false },
    };
    for (const auto& c : cases) {
        prompts_.shown.clear();
        // Read anew in each round, because accepted names stay stored: the name before the last
        // case is "FRENCH", not the one from the start.
        const QString before = storedName(0, 0);
        click(w->pnlMenuProducts->txtProductName);
        type(QString::fromLatin1(c.typed));
        clickList();
        QCOMPARE(prompts_.shown, c.refused ? QList<ShownMessage>{ notice(kDuplicate) } : QList<ShownMessage>{});
        QCOMPARE(storedName(0, 0), c.refused ? before : QString::fromLatin1(c.typed));
        QCOMPARE(w->pnlMenuProducts->txtProductName->text(), storedName(0, 0));
        QVERIFY(!w->pnlMenuProducts->txtNameInput->isVisible());
    }
    // Makes sure that an accepted case really changed the name, which has become "TWI" by now.
    QVERIFY(storedName(0, 0) != ownName);

    // Two empty names are no duplicates.
    click(w->pnlMenuProducts->txtProductName);
    key(Qt::Key_Backspace);
    clickList();
    QCOMPARE(storedName(0, 0), QString());
    QVERIFY(prompts_.shown.isEmpty());

    // In French, FRENCH is slot 6's.
    w->pnlMenuProducts->cbInputLanguage->setCurrentIndex(1);
    click(w->pnlMenuProducts->txtProductName);
    type("FRENCH");
    clickList();
    QCOMPARE(prompts_.shown, QList<ShownMessage>{ notice(kDuplicate) });
}

void tst_ProductEditing::nameBreakingRulesOpensUnchanged()
{
    // Each of these names breaks a typing rule: three lines, twelve characters on one line, or an
    // accent in French. They can get into the record only through the file, so they test what the
    // editor does with data it would not let anyone type.
    const QString threeLines = QStringLiteral("AB\nCD\nEF");
    const QString accented = QStringLiteral(u"CR\u00CAPES");
    frmMain* w = start([&](TestMenu& menu) {
        Utility_setNameField(menu.library->products[0].name[0], threeLines);
        Utility_setNameField(menu.library->products[1].name[0], QStringLiteral("TWELVE CHARS"));
        Utility_setNameField(menu.library->products[1].name[1], accented);
        Utility_setNameField(menu.library->products[2].name[0], threeLines);
    });
    QVERIFY(w);

    // Opens as stored; a change that keeps breaking the rules is undone;
    // leaving unchanged stores it again, here a duplicate of product 3's.
    click(w->pnlMenuProducts->txtProductName);
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), threeLines);
    QCOMPARE(w->pnlMenuProducts->nameOldValue, QStringLiteral("AB\r\nCD\r\nEF"));
    key(Qt::Key_End, Qt::ControlModifier);
    type("G");
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), threeLines);
    // The caret must be at the end again after the undo. characterCount includes the document's
    // closing paragraph mark, hence the 1 taken off.
    QCOMPARE(w->pnlMenuProducts->txtNameInput->textCursor().position(), w->pnlMenuProducts->txtNameInput->document()->characterCount() - 1);
    clickList();
    QCOMPARE(prompts_.shown, QList<ShownMessage>{ notice(kDuplicate) });
    QCOMPARE(storedName(0, 0), threeLines);

    prompts_.shown.clear();
    clickRow(w->pnlMenuProducts->dgvMenuItems, 1);
    click(w->pnlMenuProducts->txtProductName);
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), QStringLiteral("TWELVE CHARS"));
    // The current product is now slot 1, so the helper clicks that row. The unchanged name is
    // stored without a message, although typing it would be refused.
    clickList();
    QCOMPARE(storedName(1, 0), QStringLiteral("TWELVE CHARS"));

    w->pnlMenuProducts->cbInputLanguage->setCurrentIndex(1);
    click(w->pnlMenuProducts->txtProductName);
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), accented);
    key(Qt::Key_End, Qt::ControlModifier);
    // Removing the S would leave a name that still has the accent. The rule looks at the whole
    // result and not at the key, so even a deletion is undone, and only replacing everything gets
    // out of this state.
    key(Qt::Key_Backspace); // still holds the accent: undone
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), accented);
    key(Qt::Key_A, Qt::ControlModifier);
    type("X");
    QCOMPARE(w->pnlMenuProducts->txtNameInput->szGetText(), QStringLiteral("X"));
    clickList();
    QCOMPARE(storedName(1, 1), QStringLiteral("X"));
    QVERIFY(prompts_.shown.isEmpty());
}

void tst_ProductEditing::nameTooLongForItsField()
{
    // 57 bytes that are no UTF-8 open as 57 replacement characters, which
    // would take 171 bytes: refused, and the field keeps its bytes.
    frmMain* w = start([](TestMenu& menu) {
        std::memset(menu.library->products[0].name[0], 0, kProductNameWidth);
        // Fills all bytes but the last, which stays 0 and ends the string.
        std::memset(menu.library->products[0].name[0], 0xFF, kProductNameWidth - 1);
    });
    QVERIFY(w);
    const Product before = product(0);
    click(w->pnlMenuProducts->txtProductName);
    clickList();
    // The check uses the length the text would have once encoded, not its 57 characters. Nothing
    // may be written before it passes, as the byte comparison below shows.
    QCOMPARE(prompts_.shown, QList<ShownMessage>{ warning(QStringLiteral("Product name is too long! A name takes at most 57 bytes.")) });
    QCOMPARE(MenuFileFixture::bytesOf(product(0)), MenuFileFixture::bytesOf(before));

    // Typing a new name over it (all is selected on opening) is stored.
    click(w->pnlMenuProducts->txtProductName);
    type("NEW");
    clickList();
    QCOMPARE(storedName(0, 0), QStringLiteral("NEW"));
    // Still the one warning from the first attempt: the new name was stored without another box.
    QCOMPARE(prompts_.shown.size(), 1);
}

// Supplies main with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, required here because a class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(tst_ProductEditing)
#include "tst_productediting.moc"
