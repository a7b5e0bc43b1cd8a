// Durations in seconds, the time editor's value, and their long and short text forms.
#include "text/TimeValues.h"

namespace {

// Plain decimal, at least two digits: QString::arg without %L ignores the locale.
QString twoDigits(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QTime Utility_getTimeValue(uint16_t seconds)
{
    return QTime(seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QTime Utility_getTimeValue1(uint16_t seconds)
{
    return Utility_getTimeValue(seconds);
}

QString Utility_getTimeString(QTime time)
{
    const uint32_t total = Utility_getTimeSeconds(time);
    const uint32_t hours = total / 3600;
    QString text;
    if (hours > 0)
        text = twoDigits(hours) + QLatin1Char(':');
    return text + twoDigits(total % 3600 / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

QString Utility_getTimeString(uint16_t seconds)
{
    return Utility_getTimeString(Utility_getTimeValue(seconds));
}

QString Utility_getTimeString1(QTime time)
{
    const uint32_t total = Utility_getTimeSeconds(time);
    return twoDigits(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

QString Utility_getTimeString1(uint16_t seconds)
{
    return Utility_getTimeString1(Utility_getTimeValue1(seconds));
}

uint32_t Utility_getTimeSeconds(QTime time)
{
    // An invalid time counts as 0, as msecsSinceStartOfDay gives it.
    return static_cast<uint32_t>(time.msecsSinceStartOfDay() / 1000);
}
