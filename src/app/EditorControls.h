// The in-place number and time editors, and the focus-leave notice they share.
#pragma once

#include <QSpinBox>
#include <QTimeEdit>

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
class NumberEditor : public QSpinBox {
    Q_OBJECT

public:
    explicit NumberEditor(QWidget* parent = nullptr);

signals:
    void leave();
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
