// The in-place number and time editors, and the focus-leave notice they share.
#pragma once

#include <QSpinBox>
#include <QTimeEdit>

#include <optional>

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
// A typed number above the upper end is kept as typed and becomes the end when
// the text is taken (interpretText, or the focus leaving), as QSpinBox would
// otherwise drop the keystroke: a typed 999 must not end up as 99.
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
    // The typed text as a number above the upper end, if it is one.
    std::optional<qlonglong> aboveTheEnd(const QString& input) const;
};

// A time with up and down buttons and no calendar, 00:00:00 to 23:59:59.
// QDateTimeEdit moves to the next field both after two typed digits and on a
// typed ':', so typing 12:34:56 would skip fields; here a ':' right after the
// editor moved on by itself is taken as already done.
class TimeEditor : public QTimeEdit {
    Q_OBJECT

public:
    explicit TimeEditor(QWidget* parent = nullptr);

signals:
    void leave();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool movedOnByItself_ = false;
};
