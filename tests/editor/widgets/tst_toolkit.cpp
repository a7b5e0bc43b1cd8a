// The window's toolkit layer: drop-down list, list grid, editors, labels and page placement.
#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "session/Prompts.h"
#include "editor/app/WindowFixture.h"

#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QComboBox>
#include <functional>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QLineEdit>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

// Each test builds its own window and drives the controls with real key, mouse and wheel events,
// while signal spies count what a page would be told. Two rules recur: a change of value or
// selection is reported once whether the program or the user made it, and leave is raised when the
// focus goes to another control but not for a menu. The _data functions supply the rows for the
// test of the same name.
class tst_Toolkit : public QObject {
    Q_OBJECT

private slots:
    void dropDownRaisesForEveryChangeButNotForFilling();
    void dropDownOpensNineEntriesHigh();
    void gridSelectionAndClicks();
    void gridTabLeavesTheGrid();
    void wheelChangesOnlyTheFocusedControl_data();
    void wheelChangesOnlyTheFocusedControl();
    void timeEditorTyping_data();
    void timeEditorTyping();
    void timeEditorShowsWhatItTakes_data();
    void timeEditorShowsWhatItTakes();
    void leaveOnlyWhenFocusMovesOn();
    void labelsClickAndLinksOnlyOnTheirText();
    void pageKeepsLayoutCentred();
    void realMessageBoxes_data();
    void realMessageBoxes();
};

// Numbered from 0, so an entry's text matches its index: entries(3) ends with "entry 2".
static QStringList entries(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("entry %1").arg(i);
    return list;
}

void tst_Toolkit::dropDownRaisesForEveryChangeButNotForFilling()
{
    QWidget window;
    auto* list = new DropDownList(&window);
    QVERIFY(WindowFixture::showActive(&window));
    QSignalSpy changes(list, &DropDownList::selectedIndexChanged);

    // A plain QComboBox selects its first entry when an empty list is filled and signals it. Here
    // filling must leave nothing selected and stay silent, or a page would take it for the user's
    // choice.
    list->fill(entries(5));
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(changes.count(), 0);

    list->setCurrentIndex(2);
    list->setCurrentIndex(2); // no change, no signal
    QCOMPARE(changes.count(), 1);
    // takeFirst also removes the signal from the spy, so the next count starts again from 0.
    QCOMPARE(changes.takeFirst().at(0).toInt(), 2);

    list->setFocus();
    // The arrow key moves from entry 2 to 3 and raises the same signal as setCurrentIndex, so a
    // page needs one handler for both.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.takeFirst().at(0).toInt(), 3);

    // Entry 3 is selected at this point, so clearing does change the index. The count checked
    // after the refill covers both steps: neither may signal.
    list->clearEntries();
    QCOMPARE(list->count(), 0);
    list->fill(entries(3));
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!list->isEditable());
}

void tst_Toolkit::dropDownOpensNineEntriesHigh()
{
    QWidget window;
    auto* list = new DropDownList(&window);
    list->setMaxVisibleItems(9);
    list->fill(entries(24));
    QVERIFY(WindowFixture::showActive(&window));
    list->showPopup();
    QAbstractItemView* view = list->view();
    QVERIFY(view->isVisible());
    // Nine rows of 16 pixels make 144. The other 15 of the 24 entries are reached by scrolling,
    // which the next check confirms.
    QCOMPARE(view->viewport()->height(), 9 * 16);
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    list->hidePopup();
}

void tst_Toolkit::gridSelectionAndClicks()
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    // A column is given as a name, a width and an alignment. The name is what columnIndex looks
    // up, so callers need not know the order of the columns.
    auto* grid = new ListGrid({ { QStringLiteral("number"), 30, Qt::AlignLeft },
                                { QStringLiteral("name"), 120, Qt::AlignHCenter } },
                              &window);
    grid->setGeometry(0, 30, 170, 200);
    grid->setRows(6);
    QVERIFY(WindowFixture::showActive(&window));
    QCOMPARE(grid->columnIndex(QStringLiteral("name")), 1);
    // A QTableWidgetItem made with Qt's defaults is editable, checkable and open to drag and drop
    // as well. Comparing the full set of flags shows that those are switched off.
    QCOMPARE(grid->item(3, 1)->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QCOMPARE(grid->selectedRow(), -1);

    // The spies are attached after the rows are made, so the counts below begin with the first
    // selection.
    QSignalSpy selections(grid, &QTableWidget::itemSelectionChanged);
    QSignalSpy clicks(grid, &ListGrid::cellMouseClick);

    grid->selectRow(2); // the program's selection raises the handler too
    QCOMPARE(selections.count(), 1);
    QCOMPARE(grid->selectedRow(), 2);

    other->setFocus();
    // visualRect gives viewport coordinates, which is why the clicks below are sent to the
    // viewport and not to the grid.
    const QPoint row4 = grid->visualRect(grid->model()->index(4, 1)).center();
    // A right click reports its row and button but moves neither the selection nor the focus: row
    // 2 stays selected while the signal says 4. A handler must take the row from the signal, not
    // from selectedRow.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, row4);
    QCOMPARE(grid->selectedRow(), 2);
    QVERIFY(other->hasFocus());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 4);
    QCOMPARE(clicks.at(0).at(2).value<Qt::MouseButton>(), Qt::RightButton);

    // The left button does all three: it selects row 4, takes the focus and reports the click.
    // That makes the second selection signal, after the one from selectRow.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row4);
    QCOMPARE(grid->selectedRow(), 4);
    QVERIFY(grid->hasFocus());
    QCOMPARE(selections.count(), 2);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks.at(1).at(2).value<Qt::MouseButton>(), Qt::LeftButton);

    // A double click is two clicks (a tick toggled twice), and edits nothing;
    // cells hold what the program set.
    // As a window system sends it: a click, then the second press as a double
    // click, then its release.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row4);
    // Two clicks were counted before this sequence; the single click makes three and the double
    // click four. A handler that toggles a tick thus ends where it began.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row4);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, row4);
    QCOMPARE(clicks.count(), 4);
    QCOMPARE(clicks.at(3).at(0).toInt(), 4);
    QVERIFY(!grid->isPersistentEditorOpen(grid->item(4, 1)));
    QCOMPARE(grid->findChildren<QLineEdit*>().size(), 0);
    grid->setCellText(4, 1, QStringLiteral("x"));
    // Typing over a selected cell would open an editor in a table left at Qt's defaults. Here the
    // cell must still hold the x set by the program.
    QTest::keyClicks(grid, QStringLiteral("typed"));
    QCOMPARE(grid->item(4, 1)->text(), QStringLiteral("x"));

    // Row 3 is checked as well because a font set on the grid instead of the row's items would
    // make both bold.
    grid->setRowBold(4, true);
    QVERIFY(grid->item(4, 0)->font().bold());
    QVERIFY(!grid->item(3, 0)->font().bold());
}

void tst_Toolkit::gridTabLeavesTheGrid()
{
    QWidget window;
    // The grid is created before the line editor, and creation order is tab order, so the editor
    // is next in line for Tab.
    auto* grid = new ListGrid({ { QStringLiteral("a"), 30 }, { QStringLiteral("b"), 30 } }, &window);
    auto* after = new QLineEdit(&window);
    after->move(0, 120);
    grid->setRows(3);
    QVERIFY(WindowFixture::showActive(&window));
    grid->setFocus();
    grid->selectRow(0);
    // A QTableWidget normally uses Tab to go from cell to cell. The grid has to pass it on, and
    // the selected row must survive the focus leaving.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QCOMPARE(grid->selectedRow(), 0);
}

// One notch of the wheel down over control, delivered as the application
// delivers it; true when the control kept it (a wheel it hands on goes on to
// its parents: here the scrolled page).
static bool rollWheelDown(QWidget* control)
{
    // The middle of the control is used both as the local position and, mapped, as the global one.
    // A turn of -120 is one notch down.
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);
    return wheel.isAccepted();
}

void tst_Toolkit::wheelChangesOnlyTheFocusedControl_data()
{
    QTest::addColumn<QString>("kind");
    // Each kind is checked twice in the test, first without and then with the focus, so that
    // ignoring the wheel altogether does not pass either.
    QTest::newRow("drop-down list") << "list";
    QTest::newRow("number editor") << "number";
    QTest::newRow("time editor") << "time";
    // A control of a dialog made without this layer's classes.
    QTest::newRow("plain combo box") << "combo";
    QTest::newRow("plain spin box") << "spin";
}

void tst_Toolkit::wheelChangesOnlyTheFocusedControl()
{
    QFETCH(QString, kind);
    QScrollArea window;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* other = new QLineEdit;
    layout->addWidget(other);
    QWidget* control = nullptr;
    // Reads the control's value as text, so the checks at the end are the same for lists, numbers
    // and times.
    std::function<QString()> value;
    if (kind == QLatin1String("list") || kind == QLatin1String("combo")) {
        // Both branches give a QComboBox pointer, so what follows is shared. Filling is not: fill
        // belongs to DropDownList, hence the cast.
        auto* list = kind == QLatin1String("list") ? new DropDownList : new QComboBox;
        if (auto* ours = qobject_cast<DropDownList*>(list))
            ours->fill(entries(5));
        else
            list->addItems(entries(5));
        // The start values lie away from the end of the range, here entry 1 of 0 to 4 and below 5
        // of 1 to 9. At the end a notch could change nothing and the last check would fail for the
        // wrong reason.
        list->setCurrentIndex(1);
        control = list;
        value = [list] { return QString::number(list->currentIndex()); };
    } else if (kind == QLatin1String("number") || kind == QLatin1String("spin")) {
        auto* number = kind == QLatin1String("number") ? new NumberEditor : new QSpinBox;
        number->setRange(1, 9);
        number->setValue(5);
        control = number;
        value = [number] { return QString::number(number->value()); };
    } else {
        auto* time = new TimeEditor;
        time->beginEdit(QTime(1, 5, 0));
        control = time;
        value = [time] { return time->time().toString(); };
    }
    layout->addWidget(control);
    layout->addSpacing(2000); // a page taller than its window: the wheel may scroll it
    window.setWidget(page);
    window.resize(300, 200);
    QVERIFY(WindowFixture::showActive(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    const QString before = value();
    // A wheel from the window system gives the focus first to a control that takes it by the wheel.
    QVERIFY((control->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);

    QVERIFY(!rollWheelDown(control));
    // The second notch catches a control that ignores the first one but takes the focus from it.
    QVERIFY(!rollWheelDown(control));
    QCOMPARE(value(), before);

    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    // With the focus the control accepts the notch itself, so the page does not scroll while the
    // value changes.
    QVERIFY(rollWheelDown(control));
    QVERIFY(value() != before);
}

void tst_Toolkit::timeEditorTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("expected");
    // A field is full after two digits and the colon then adds nothing. In the next row the colon
    // is what ends a field with one digit.
    QTest::newRow("two digits then colon") << "12:34:56" << QTime(12, 34, 56);
    QTest::newRow("one digit then colon") << "1:2:3" << QTime(1, 2, 3);
    QTest::newRow("digits only") << "123456" << QTime(12, 34, 56);
    QTest::newRow("mixed") << "07:5:09" << QTime(7, 5, 9);
}

void tst_Toolkit::timeEditorTyping()
{
    QFETCH(QString, typed);
    QFETCH(QTime, expected);
    QWidget window;
    auto* editor = new TimeEditor(&window);
    editor->setTime(QTime(0, 0, 0));
    QVERIFY(WindowFixture::showActive(&window));
    editor->setFocus();
    // Typing starts in the hours without a click or an arrow key, which the rows rely on.
    QCOMPARE(editor->currentSection(), QDateTimeEdit::HourSection);
    QTest::keyClicks(editor, typed);
    editor->interpretText(); // a last single digit is still half-typed
    QCOMPARE(editor->time(), expected);
    // The display puts seven spaces before the time and pads each field to two digits: 1:2:3 shows
    // as 01:02:03 behind the spaces.
    QCOMPARE(editor->text(), QStringLiteral("       ") + expected.toString(QStringLiteral("HH:mm:ss")));
    QCOMPARE(editor->maximumTime(), QTime(23, 59, 59));
    QVERIFY(!editor->calendarPopup());
}

void tst_Toolkit::timeEditorShowsWhatItTakes_data()
{
    // Keys typed into an editor opened on a time; <Tab>, <Backtab> and <All>
    // (the whole text selected) are keys too, <Paste:text> pastes text.
    QTest::addColumn<QTime>("opened");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QTime>("expected");
    const QTime zero(0, 0, 0);
    // Two minutes and 45 seconds, not a quarter to three.
    const QTime t0245(0, 2, 45);
    // Over the whole time as it opens: the keys are read as a time, the last group the seconds.
    QTest::newRow("seconds 99 over their end") << QTime(0, 3, 15) << QStringList{ "00:00:99" } << QTime(0, 0, 9);
    // Two groups are minutes and seconds. Nothing of the opened time remains, so its 2 minutes
    // give way to 0.
    QTest::newRow("00:05 over 02:45") << t0245 << QStringList{ "00:05" } << QTime(0, 0, 5);
    QTest::newRow("a single 5 over 02:45") << t0245 << QStringList{ "5" } << QTime(0, 0, 5);
    QTest::newRow("minutes and seconds") << t0245 << QStringList{ "1:30" } << QTime(0, 1, 30);
    QTest::newRow("a whole time") << t0245 << QStringList{ "12:34:56" } << QTime(12, 34, 56);
    // Without colons the digits are grouped in pairs: 01, 23 and 45.
    QTest::newRow("digits only") << zero << QStringList{ "012345" } << QTime(1, 23, 45);
    // 30:00 stands for 30 minutes. A third group would turn the 30 into hours, past 23, so it is
    // not taken and the time stays at half an hour.
    QTest::newRow("hour 30 not taken") << zero << QStringList{ "30:00:00" } << QTime(0, 30, 0);
    // The fourth ':' is not taken, so the 4 joins the seconds.
    QTest::newRow("a fourth group not taken") << zero << QStringList{ "1:2:3:4" } << QTime(1, 2, 34);
    // A colon without a digit is no time, so the opened one stays.
    QTest::newRow("only a colon") << t0245 << QStringList{ ":" } << t0245;
    // Field by field after Tab or an arrow key.
    QTest::newRow("minute 75 after Tab") << zero << QStringList{ "<Tab>", "75" } << QTime(0, 7, 0);
    QTest::newRow("minute typed after Tab keeps the rest") << QTime(1, 2, 3) << QStringList{ "<Tab>", "5" } << QTime(1, 5, 3);
    // The 6 is taken as second 6. The 0 would make it 60, past 59, so it is dropped and the field
    // keeps 06.
    QTest::newRow("second 60 after two Tabs") << QTime(1, 2, 3) << QStringList{ "<Tab>", "<Tab>", "60" } << QTime(1, 2, 6);
    // Shift+Tab returns from the minutes to the hours. The 2 is taken and the 4 is not, because 24
    // is past the last hour.
    QTest::newRow("hour 24 after Shift+Tab") << QTime(1, 2, 3) << QStringList{ "<Tab>", "<Backtab>", "24" } << QTime(2, 2, 3);
    // 45 fills the minutes and typing moves on to the seconds. The first 9 is taken there; the
    // second would make 99.
    QTest::newRow("minutes go on to seconds") << QTime(1, 2, 3) << QStringList{ "<Tab>", "4599" } << QTime(1, 45, 9);
    // Over a selection of the whole text after field typing.
    QTest::newRow("shorter time over the selection") << QTime(1, 2, 3) << QStringList{ "<Tab>", "<All>", "00:05" }
                                                     << QTime(0, 0, 5);
    // Pasted.
    QTest::newRow("pasted MM:SS") << t0245 << QStringList{ "<Paste:12:34>" } << QTime(0, 12, 34);
    QTest::newRow("pasted HH:MM:SS") << t0245 << QStringList{ "<Paste:01:02:03>" } << QTime(1, 2, 3);
    // A paste may give more than 59 minutes in the short form: 99 minutes become 1 hour and 39
    // minutes.
    QTest::newRow("pasted short form past 59 minutes") << t0245 << QStringList{ "<Paste:99:00>" } << QTime(1, 39, 0);
    // The seven leading spaces are those of the display, so a time copied from one editor can be
    // pasted into another.
    QTest::newRow("pasted as shown") << t0245 << QStringList{ "<Paste:       00:10:00>" } << QTime(0, 10, 0);
    // After a paste, typing goes into the seconds: 7 replaces the 34 and the 12 minutes stay.
    QTest::newRow("pasted then typed seconds") << t0245 << QStringList{ "<Paste:12:34>", "7" } << QTime(0, 12, 7);
    // Typing drops the digit that does not fit, but a paste is taken or refused as a whole. The 12
    // minutes are not kept when the 75 seconds are out of range.
    QTest::newRow("pasted seconds over their end") << t0245 << QStringList{ "<Paste:12:75>" } << t0245;
    QTest::newRow("pasted words") << t0245 << QStringList{ "<Paste:ten>" } << t0245;
    QTest::newRow("pasted hour 24") << t0245 << QStringList{ "<Paste:24:00:00>" } << t0245;
}

void tst_Toolkit::timeEditorShowsWhatItTakes()
{
    QFETCH(QTime, opened);
    QFETCH(QStringList, keys);
    QFETCH(QTime, expected);
    QWidget window;
    auto* editor = new TimeEditor(&window);
    QVERIFY(WindowFixture::showActive(&window));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // Called once the editor has the focus. It opens the time so that the first typed key replaces
    // all of it, where Tab goes to a single field.
    editor->beginEdit(opened);
    const QString clipboardBefore = QApplication::clipboard()->text();
    for (const QString& key : keys) {
        if (key == QLatin1String("<Tab>"))
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (key == QLatin1String("<Backtab>"))
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (key == QLatin1String("<All>"))
            editor->findChild<QLineEdit*>()->selectAll();
        else if (key.startsWith(QLatin1String("<Paste:"))) {
            // The prefix has seven characters and the closing bracket is one more, hence 8:
            // "<Paste:12:34>" has 13 characters and leaves the five of 12:34.
            QApplication::clipboard()->setText(key.mid(7, key.size() - 8));
            QTest::keySequence(editor, QKeySequence::Paste);
        } else
            QTest::keyClicks(editor, key);
        // After every key what is shown is what the editor hands on.
        QCOMPARE(editor->typedTime(), std::optional<QTime>(editor->time()));
        QCOMPARE(editor->text(), QStringLiteral("       ") + editor->time().toString(QStringLiteral("HH:mm:ss")));
    }
    QApplication::clipboard()->setText(clipboardBefore);
    // Tab and Shift+Tab moved between the fields and did not leave the editor.
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->time(), expected);
}

void tst_Toolkit::leaveOnlyWhenFocusMovesOn()
{
    QWidget window;
    auto* number = new NumberEditor(&window);
    auto* time = new TimeEditor(&window);
    auto* other = new QLineEdit(&window);
    number->move(0, 0);
    time->move(0, 30);
    other->move(0, 60);
    QVERIFY(WindowFixture::showActive(&window));
    QSignalSpy numberLeft(number, &NumberEditor::leave);
    QSignalSpy timeLeft(time, &TimeEditor::leave);

    number->setFocus();
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    // An open menu takes the keyboard for a while and then gives it back. The number editor must
    // not report that as leaving, or a half-typed value would be committed by opening a menu.
    menu.popup(window.mapToGlobal(QPoint(50, 50)));
    QVERIFY(QTest::qWaitFor([&] { return menu.isVisible(); }));
    menu.close();
    window.activateWindow();
    QCOMPARE(numberLeft.count(), 0);

    // A click on the time editor moves the focus on, so the number editor reports once. The last
    // check shows that later moves between other controls do not reach it.
    QTest::mouseClick(time, Qt::LeftButton);
    QCOMPARE(numberLeft.count(), 1);
    other->setFocus();
    QCOMPARE(timeLeft.count(), 1);
    QCOMPARE(numberLeft.count(), 1);
}

void tst_Toolkit::labelsClickAndLinksOnlyOnTheirText()
{
    QWidget window;
    auto* value = new ElidedLabel(QStringLiteral("value"), &window);
    value->setGeometry(0, 0, 120, 23);
    auto* link = new LinkLabel(QStringLiteral("Menu Groups"), &window);
    link->setGeometry(0, 40, 280, 23);
    QVERIFY(WindowFixture::showActive(&window));
    QSignalSpy pressed(value, &ElidedLabel::pressed);
    QSignalSpy clicked(value, &ElidedLabel::clicked);
    QSignalSpy linked(link, &LinkLabel::linkClicked);

    QTest::mouseClick(value, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(clicked.count(), 1);

    // The label is 280 wide and its text much shorter, so x 270 lies inside the label but beyond
    // the text. The plain label above takes a click in the middle of its box, text or not.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(270, 20)); // in the box, past the text
    QCOMPARE(linked.count(), 0);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->textRect().center());
    QCOMPARE(linked.count(), 1);
    QVERIFY(link->font().underline());
}

void tst_Toolkit::pageKeepsLayoutCentred()
{
    PageCanvas page;
    // The canvas sits below the menu bar, so at design size it is lower than the design by the
    // bar's height.
    page.resize(PageCanvas::kDesignWidth, PageCanvas::kDesignHeight - PageCanvas::kMenuBarHeight);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* centred = new QWidget;
    auto* list = new QWidget;
    auto* editor = new QWidget;
    // placeOver is given an offset and no size, so the editor has to have its own before the call.
    page.place(centred, QRect(294, 227, 155, 23));
    page.place(list, QRect(12, 78, 275, 403), PageCanvas::Anchor::CentredStretchDown);
    editor->resize(121, 20);
    page.placeOver(editor, centred, QPoint(0, 1));
    // Design coordinates count the menu bar above the page.
    QCOMPARE(centred->geometry(), QRect(294, 203, 155, 23));
    // The bar takes 24 pixels, so 78 becomes 54 and, for the other control, 227 becomes 203.
    QCOMPARE(list->geometry(), QRect(12, 54, 275, 403));

    // Of the 100 pixels of extra width half goes to the left: 294 becomes 344 and 12 becomes 62.
    // The extra height moves nothing down; it goes into the stretched list, 403 plus 60.
    page.resize(page.width() + 100, page.height() + 60);
    QCOMPARE(centred->geometry(), QRect(344, 203, 155, 23));
    QCOMPARE(list->geometry(), QRect(62, 54, 275, 463));
    // The editor follows the control it was placed over without a second call: one pixel below
    // 203, and still 121 by 20.
    QCOMPARE(editor->geometry(), QRect(344, 204, 121, 20));
}

void tst_Toolkit::realMessageBoxes_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("click");   // the QMessageBox button to press; 0 closes the box
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("detail");
    QTest::newRow("notice") << int(PromptButtons::Ok) << int(MessageIcon::None) << int(QMessageBox::Ok) << int(PromptAnswer::Ok) << QString();
    // With OK as the sole button, closing the box counts as OK. With Yes, No and Cancel, as in the
    // last row, it counts as Cancel, so closing a save prompt neither saves nor discards.
    QTest::newRow("warning closed") << int(PromptButtons::Ok) << int(MessageIcon::Warning) << 0 << int(PromptAnswer::Ok) << QString();
    QTest::newRow("question yes") << int(PromptButtons::YesNo) << int(MessageIcon::None) << int(QMessageBox::Yes) << int(PromptAnswer::Yes)
                                  << QStringLiteral("Group 2: LUNCH");
    // A name that looks like markup is shown as the characters it is.
    QTest::newRow("question no") << int(PromptButtons::YesNo) << int(MessageIcon::None) << int(QMessageBox::No) << int(PromptAnswer::No)
                                 << QStringLiteral("Product 6: <b>X</b>&amp;");
    QTest::newRow("save prompt closed") << int(PromptButtons::YesNoCancel) << int(MessageIcon::None) << 0 << int(PromptAnswer::Cancel) << QString();
}

void tst_Toolkit::realMessageBoxes()
{
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(int, click);
    QFETCH(int, answer);
    QFETCH(QString, detail);
    QWidget window;
    QVERIFY(WindowFixture::showActive(&window));
    WidgetPrompts prompts(&window);

    QString seenText, seenTitle, seenDetail, copied;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    bool detailAsPlainText = false;
    // message() blocks until its box is closed, so the handler must be queued before the call and
    // runs inside the box's own event loop. It may capture the locals by reference because this
    // function is still waiting in that call.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Everything is read while the box is open and compared after message() has returned.
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        // The detail stands in the box's informative text, its own label under the question.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!detail.isEmpty() && label->isVisible() && label->text() == detail)
                detailAsPlainText = label->textFormat() == Qt::PlainText;
        seenDetail = box->informativeText();
        // Ctrl+C copies what the box says.
        QApplication::clipboard()->clear();
        // The copied text is compared exactly: the question, then the detail on a line of its own,
        // without title or button names. With no detail there is no trailing line break.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        if (click)
            box->button(QMessageBox::StandardButton(click))->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    const PromptAnswer given = prompts.message(QStringLiteral("Save menu file?"), QStringLiteral("Save..."),
                                               PromptButtons(buttons), MessageIcon(icon), detail);
    QCOMPARE(int(given), answer);
    QCOMPARE(seenDetail, detail);
    // The flag is set just when a visible label shows the detail as plain text, so rows without a
    // detail expect false.
    QCOMPARE(detailAsPlainText, !detail.isEmpty());
    QCOMPARE(seenText, QStringLiteral("Save menu file?"));
    QCOMPARE(copied, detail.isEmpty() ? QStringLiteral("Save menu file?") : QStringLiteral("Save menu file?\n") + detail);
    QCOMPARE(seenTitle, QStringLiteral("Save..."));
    QCOMPARE(seenIcon, MessageIcon(icon) == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
}

QTEST_MAIN(tst_Toolkit)
#include "tst_toolkit.moc"
