// Durations in seconds, the time editor's value, and their long and short text forms.
#pragma once

#include <QString>
#include <QTime>
#include <cstdint>

QTime Utility_getTimeValue(uint16_t seconds);
QTime Utility_getTimeValue1(uint16_t seconds);

// Long form: [HH:]MM:SS, hours left out when 0.
QString Utility_getTimeString(QTime time);
QString Utility_getTimeString(uint16_t seconds);

// Short form: total minutes:SS.
QString Utility_getTimeString1(QTime time);
QString Utility_getTimeString1(uint16_t seconds);

// Up to 86399 for 23:59:59: never cut to 16 bits.
uint32_t Utility_getTimeSeconds(QTime time);
