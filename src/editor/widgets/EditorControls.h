// The in-place number and time editors, and the focus-leave notice they share.
#pragma once

#include <QSpinBox>
#include <QTimeEdit>

#include <optional>

// The mouse wheel changes a drop-down list, a number or a time editor only
// while that control has the focus. Over one without the focus the wheel goes
// on to the control's parents, so a page that scrolls scrolls, and otherwise
// does nothing. One filter on the application serves every such control of
// every window and dialog, a plain QComboBox or QAbstractSpinBox included;
// the first list or editor of this layer to be made installs it.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

// Raises leave() when the focus moves to another control. A popup menu or the
// window losing activation leaves the focus where it was, so neither counts.
class LeaveNotifier : public QObject {
    Q_OBJECT

public:
    explicit LeaveNotifier(QWidget* watched);

signals:
    void leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Whole numbers with up and down buttons, text centred; ends set by the caller.
// Typed text outside the ends (a number above the upper end, a minus) is kept
// as typed and becomes the nearer end when the text is taken (interpretText,
// or the focus leaving), as QSpinBox would otherwise drop the keystroke: a
// typed 999 must not end up as 99, nor a typed -50 as 50.
class NumberEditor : public QSpinBox {
    Q_OBJECT

public:
    explicit NumberEditor(QWidget* parent = nullptr);

signals:
    void leave();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // The end that typed text outside the ends stands for, if it is such a text.
    std::optional<int> endFor(const QString& input) const;
};

// A time with up and down buttons and no calendar, 00:00:00 to 23:59:59.
// Typing is read here, not by QDateTimeEdit (which moves to the next field
// both after two digits and on a ':', so 12:34:56 would skip fields), and the
// time shown is always the time entered: a key that would make no time (a
// minute of 75, an hour of 30) is not taken and the time keeps what it had.
//
// Typed over the whole time (as the editor opens, or over a selection of more
// than one field) the keys are read as a time text: groups of at most two
// digits, a third digit or a ':' starting the next group, the last group the
// seconds, so 5 is five seconds, 00:05 five seconds and 1:2:3 is 01:02:03.
// Typed into one field (after Tab, the arrow keys or a click into it) digits
// fill that field, two of them move on to the next; a ':' moves on unless the
// field has just moved on by itself, whatever modifier keys (the Shift that
// makes the ':') come between. A pasted MM:SS or HH:MM:SS (the minutes of
// MM:SS may count the whole time, as 99:00) replaces the whole time.
class TimeEditor : public QTimeEdit {
    Q_OBJECT

public:
    explicit TimeEditor(QWidget* parent = nullptr);

    // Shows time with the hours selected, for typing to start afresh.
    void beginEdit(const QTime& time);
    // The time entered, which is the time shown.
    std::optional<QTime> typedTime() const;

    // The hours, minutes and seconds a time text stands for: groups of digits
    // split by ':' (a group of more than two digits splitting after two when
    // wholeMinutes is false), the last group the seconds; none when a group
    // is past its field's end or there are more than three.
    static std::optional<QTime> readTimeText(const QString& text, bool wholeMinutes = false);

signals:
    void leave();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void typeDigit(int digit);
    bool typeOverWholeTime(QChar key);
    void paste();
    void moveOn();
    bool moreThanOneFieldSelected();
    void startAfresh();
    void typeIntoFields();
    void show(const QTime& time);

    int fields_[3] = {};         // hours, minutes, seconds as entered
    int field_ = 0;              // the field typing goes to
    int digitsInField_ = 0;      // digits typed into it so far
    bool movedOnByItself_ = false;
    bool overWholeTime_ = false; // typing replaces the whole time
    QString typedText_;          // the keys typed over the whole time so far
};
