// Number and time editors and the leave notice.
#include "widgets/EditorControls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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
    // makes the shown time the entered one, and typing goes on field by field.
    connect(this, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time != QTime(fields_[0], fields_[1], fields_[2])) {
            fields_[0] = time.hour();
            fields_[1] = time.minute();
            fields_[2] = time.second();
            typeIntoFields();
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

std::optional<QTime> TimeEditor::readTimeText(const QString& text, bool wholeMinutes)
{
    QList<QString> groups{ QString() };
    for (const QChar c : text) {
        if (c == u':') {
            if (groups.last().isEmpty())
                return std::nullopt; // a ':' with no digits before it
            groups.append(QString());
        } else if (c >= u'0' && c <= u'9') {
            if (groups.last().size() == 2 && !wholeMinutes)
                groups.append(QString());
            groups.last().append(c);
        } else {
            return std::nullopt;
        }
    }
    if (groups.size() > 3)
        return std::nullopt;
    int values[3] = {};
    const int first = 3 - int(groups.size());
    for (int g = 0; g < groups.size(); ++g) {
        const QString& digits = groups.at(g);
        if (digits.size() > (wholeMinutes && first + g == 1 ? 4 : 2))
            return std::nullopt;
        values[first + g] = digits.toInt(); // an empty group counts 0
    }
    if (wholeMinutes && groups.size() == 2) {
        // The short form counts the whole time in minutes.
        values[0] = values[1] / 60;
        values[1] %= 60;
    }
    for (int f = 0; f < 3; ++f)
        if (values[f] > kFieldEnds[f])
            return std::nullopt;
    return QTime(values[0], values[1], values[2]);
}

void TimeEditor::show(const QTime& time)
{
    fields_[0] = time.hour();
    fields_[1] = time.minute();
    fields_[2] = time.second();
    setTime(time);
}

void TimeEditor::beginEdit(const QTime& time)
{
    show(time);
    startAfresh();
    setSelectedSection(QDateTimeEdit::HourSection);
}

std::optional<QTime> TimeEditor::typedTime() const
{
    return QTime(fields_[0], fields_[1], fields_[2]);
}

void TimeEditor::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    // Back from a message box or a menu the typing goes on where it was.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        setSelectedSection(overWholeTime_ && !typedText_.isEmpty() ? QDateTimeEdit::SecondSection
                                                                   : kFieldSections[field_]);
}

void TimeEditor::mousePressEvent(QMouseEvent* event)
{
    QTimeEdit::mousePressEvent(event);
    typeIntoFields(); // a click picks the field typing goes to
}

bool TimeEditor::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab move between the fields while there is one to move to.
    const bool moved = QTimeEdit::focusNextPrevChild(next);
    if (moved)
        typeIntoFields();
    return moved;
}

bool TimeEditor::moreThanOneFieldSelected()
{
    return lineEdit()->selectedText().contains(QLatin1Char(':'));
}

void TimeEditor::startAfresh()
{
    overWholeTime_ = true;
    typedText_.clear();
}

void TimeEditor::typeIntoFields()
{
    overWholeTime_ = false;
    typedText_.clear();
    for (int f = 0; f < 3; ++f)
        if (currentSection() == kFieldSections[f])
            field_ = f;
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
    const int value = digitsInField_ == 0 ? digit : fields_[field_] * 10 + digit;
    if (value > kFieldEnds[field_])
        return; // not taken: the field keeps what it had
    fields_[field_] = value;
    ++digitsInField_;
    movedOnByItself_ = false;
    if (digitsInField_ == 2 && field_ < 2) {
        moveOn();
        movedOnByItself_ = true;
    }
}

bool TimeEditor::typeOverWholeTime(QChar key)
{
    const std::optional<QTime> time = readTimeText(typedText_ + key);
    if (!time)
        return false; // not taken: the time keeps what it had
    typedText_ += key;
    fields_[0] = time->hour();
    fields_[1] = time->minute();
    fields_[2] = time->second();
    return true;
}

void TimeEditor::paste()
{
    const QString text = QApplication::clipboard()->text().trimmed();
    if (const std::optional<QTime> time = text.count(QLatin1Char(':')) >= 1 ? readTimeText(text, true) : std::nullopt) {
        show(*time);
        setSelectedSection(QDateTimeEdit::SecondSection);
        typeIntoFields();
        digitsInField_ = 2; // typing on starts the seconds again
    }
}

void TimeEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        paste();
        return;
    }
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
    const bool colon = typed == QLatin1String(":");
    if (!digit && !colon) {
        // Modifier keys leave the typing as it was; any other key ends the
        // typing of the whole time or of the field, and QTimeEdit handles it.
        if (!isModifierKey(event->key())) {
            QTimeEdit::keyPressEvent(event);
            typeIntoFields();
            return;
        }
        QTimeEdit::keyPressEvent(event);
        return;
    }
    event->accept();

    // The user may have selected the whole time.
    if (moreThanOneFieldSelected())
        startAfresh();

    if (overWholeTime_) {
        if (typeOverWholeTime(typed.at(0))) {
            setTime(QTime(fields_[0], fields_[1], fields_[2]));
            setSelectedSection(QDateTimeEdit::SecondSection);
        } else {
            setSelectedSection(typedText_.isEmpty() ? QDateTimeEdit::HourSection : QDateTimeEdit::SecondSection);
        }
        return;
    }
    if (digit) {
        typeDigit(typed.at(0).unicode() - u'0');
    } else if (movedOnByItself_) {
        movedOnByItself_ = false; // the field already moved on
    } else {
        moveOn();
    }
    setTime(QTime(fields_[0], fields_[1], fields_[2]));
    setSelectedSection(kFieldSections[field_]);
}
