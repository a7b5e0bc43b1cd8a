// Number and time editors and the leave notice.
#include "app/EditorControls.h"

#include <QFocusEvent>
#include <QKeyEvent>

// The watched widget becomes the QObject parent, so the filter lives just as long as the widget
// whose events it sees.
LeaveNotifier::LeaveNotifier(QWidget* watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool LeaveNotifier::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            emit leave();
    }
    // The event is only observed here; the base filter returns false, so the widget still handles
    // its own focus change.
    return QObject::eventFilter(watched, event);
}

NumberEditor::NumberEditor(QWidget* parent) : QSpinBox(parent)
{
    setAlignment(Qt::AlignCenter);
    setSingleStep(1);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(new LeaveNotifier(this), &LeaveNotifier::leave, this, &NumberEditor::leave);
}

TimeEditor::TimeEditor(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("'       'HH:mm:ss"));
    setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59));
    setCalendarPopup(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(new LeaveNotifier(this), &LeaveNotifier::leave, this, &TimeEditor::leave);
}

void TimeEditor::focusInEvent(QFocusEvent* event)
{
    // An automatic move from before the focus went away no longer counts against the first ':'
    // typed.
    movedOnByItself_ = false;
    QTimeEdit::focusInEvent(event);
}

void TimeEditor::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Typing 12 moves on to the minutes and sets the flag; this ':' clears it and is dropped, so
    // another ':' reaches QTimeEdit.
    if (typed == QLatin1String(":") && movedOnByItself_) {
        movedOnByItself_ = false;
        event->accept();
        return;
    }
    const bool digit = typed.size() == 1 && typed.at(0).isDigit();
    const Section before = currentSection();
    QTimeEdit::keyPressEvent(event);
    // Set only when a digit itself changed the field; any other key, an arrow for instance, clears
    // it.
    movedOnByItself_ = digit && currentSection() != before;
}
