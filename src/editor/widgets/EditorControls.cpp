// Number and time editors and the leave notice.
#include "widgets/EditorControls.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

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
    return QObject::eventFilter(watched, event);
}

NumberEditor::NumberEditor(QWidget* parent) : QSpinBox(parent)
{
    setAlignment(Qt::AlignCenter);
    setSingleStep(1);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(new LeaveNotifier(this), &LeaveNotifier::leave, this, &NumberEditor::leave);
}

std::optional<qlonglong> NumberEditor::aboveTheEnd(const QString& input) const
{
    const QString typed = input.trimmed();
    // Nine digits at most: enough for any end, and never an overflow.
    if (typed.isEmpty() || typed.size() > 9 || !std::ranges::all_of(typed, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qlonglong number = typed.toLongLong();
    if (number <= maximum())
        return std::nullopt;
    return number;
}

QValidator::State NumberEditor::validate(QString& input, int& pos) const
{
    if (aboveTheEnd(input))
        return QValidator::Intermediate;
    return QSpinBox::validate(input, pos);
}

void NumberEditor::fixup(QString& input) const
{
    if (aboveTheEnd(input)) {
        input = QString::number(maximum());
        return;
    }
    QSpinBox::fixup(input);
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
    movedOnByItself_ = false;
    QTimeEdit::focusInEvent(event);
}

void TimeEditor::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed == QLatin1String(":") && movedOnByItself_) {
        movedOnByItself_ = false;
        event->accept();
        return;
    }
    const bool digit = typed.size() == 1 && typed.at(0).isDigit();
    const Section before = currentSection();
    QTimeEdit::keyPressEvent(event);
    movedOnByItself_ = digit && currentSection() != before;
}
