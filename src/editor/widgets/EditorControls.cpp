// Number and time editors and the leave notice.
#include "widgets/EditorControls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

void WheelGuard::install()
{
    static WheelGuard* guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new WheelGuard(qApp); // lives as long as the application
    qApp->installEventFilter(guard);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* control = qobject_cast<QWidget*>(watched);
        if (control && !control->hasFocus()
            && (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control))) {
            // Not handled here: the application hands the wheel on to the parent.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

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
    WheelGuard::install();
    connect(new LeaveNotifier(this), &LeaveNotifier::leave, this, &NumberEditor::leave);
}

std::optional<int> NumberEditor::endFor(const QString& input) const
{
    QString typed = input.trimmed();
    const bool negative = typed.startsWith(QLatin1Char('-'));
    if (negative)
        typed.remove(0, 1);
    // Nine digits at most: enough for any end, and never an overflow.
    if (typed.isEmpty() || typed.size() > 9 || !std::ranges::all_of(typed, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qlonglong number = negative ? -typed.toLongLong() : typed.toLongLong();
    if (number > maximum())
        return maximum();
    // A minus is text outside the ends too while the lower end is not below 0 ("-0" included).
    if (number < minimum() || (negative && minimum() >= 0))
        return int(std::max<qlonglong>(number, minimum()));
    return std::nullopt;
}

QValidator::State NumberEditor::validate(QString& input, int& pos) const
{
    // A lone minus may become a number below the lower end.
    if (endFor(input) || (input.trimmed() == QLatin1String("-") && minimum() >= 0))
        return QValidator::Intermediate;
    return QSpinBox::validate(input, pos);
}

void NumberEditor::fixup(QString& input) const
{
    if (const std::optional<int> end = endFor(input)) {
        input = QString::number(*end);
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
    WheelGuard::install();
    connect(new LeaveNotifier(this), &LeaveNotifier::leave, this, &TimeEditor::leave);
    // Any change not typed here (the arrow keys, the buttons, the wheel)
    // makes the shown time the entered one.
    connect(this, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time != QTime(std::min(fields_[0], 23), std::min(fields_[1], 59), std::min(fields_[2], 59))) {
            fields_[0] = time.hour();
            fields_[1] = time.minute();
            fields_[2] = time.second();
        }
    });
}

namespace {

constexpr QDateTimeEdit::Section kFieldSections[3] = { QDateTimeEdit::HourSection, QDateTimeEdit::MinuteSection,
                                                      QDateTimeEdit::SecondSection };
constexpr int kFieldEnds[3] = { 23, 59, 59 };

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

void TimeEditor::beginEdit(const QTime& time)
{
    setTime(time);
    fields_[0] = time.hour();
    fields_[1] = time.minute();
    fields_[2] = time.second();
    field_ = 0;
    digitsInField_ = 0;
    movedOnByItself_ = false;
    setSelectedSection(QDateTimeEdit::HourSection);
}

std::optional<QTime> TimeEditor::typedTime() const
{
    for (int f = 0; f < 3; ++f)
        if (fields_[f] > kFieldEnds[f])
            return std::nullopt;
    return QTime(fields_[0], fields_[1], fields_[2]);
}

void TimeEditor::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    // Back from a message box or a menu the typing goes on where it was.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        setSelectedSection(kFieldSections[field_]);
}

bool TimeEditor::moreThanOneFieldSelected()
{
    return lineEdit()->selectedText().contains(QLatin1Char(':'));
}

void TimeEditor::startAfresh()
{
    fields_[0] = fields_[1] = fields_[2] = 0;
    field_ = 0;
    digitsInField_ = 0;
    movedOnByItself_ = false;
}

void TimeEditor::moveOn()
{
    if (field_ < 2) {
        ++field_;
        digitsInField_ = 0;
    }
}

void TimeEditor::typeDigit(int digit)
{
    if (digitsInField_ >= 2)
        digitsInField_ = 0; // the last field, full: typing starts it again
    fields_[field_] = digitsInField_ == 0 ? digit : fields_[field_] * 10 + digit;
    ++digitsInField_;
    movedOnByItself_ = false;
    if (digitsInField_ == 2 && field_ < 2) {
        moveOn();
        movedOnByItself_ = true;
    }
}

void TimeEditor::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
    const bool colon = typed == QLatin1String(":");
    if (!digit && !colon) {
        // Modifier keys leave the typing as it was; any other key ends the
        // field's typing, and QTimeEdit handles it.
        if (!isModifierKey(event->key())) {
            movedOnByItself_ = false;
            digitsInField_ = 0;
        }
        QTimeEdit::keyPressEvent(event);
        for (int f = 0; f < 3; ++f)
            if (currentSection() == kFieldSections[f])
                field_ = f;
        return;
    }
    event->accept();

    // The user may have clicked into another field, or selected it all.
    if (moreThanOneFieldSelected()) {
        startAfresh();
    } else {
        for (int f = 0; f < 3; ++f)
            if (currentSection() == kFieldSections[f] && f != field_) {
                field_ = f;
                digitsInField_ = 0;
                movedOnByItself_ = false;
            }
    }

    if (digit) {
        typeDigit(typed.at(0).unicode() - u'0');
    } else if (movedOnByItself_) {
        movedOnByItself_ = false; // the field already moved on
    } else {
        moveOn();
    }
    // Show what was typed; a field past its end shows as its end until the
    // value is checked.
    setTime(QTime(std::min(fields_[0], 23), std::min(fields_[1], 59), std::min(fields_[2], 59)));
    setSelectedSection(kFieldSections[field_]);
}
