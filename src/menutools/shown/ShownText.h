// Text from a menu file or a file name, made safe to print: one line, no byte
// that a terminal would act on, and the bytes recoverable from what is shown.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes as text: UTF-8 as it is, but a backslash as \\, the control
// characters as \e (ESC), \a (BEL), \b, \f, \n, \r, \t, \v or \xNN (the
// C1 controls U+0080 to U+009F as the \xNN of their two bytes), and every
// byte that is not part of UTF-8 text as \xNN.
QString ShownText_escaped(QByteArrayView bytes);

// A name field as stored: its bytes before the NUL (all of them without
// one), escaped.
QString ShownText_field(const char* field, qsizetype width);
template <qsizetype N>
QString ShownText_field(const char (&field)[N])
{
    return ShownText_field(field, N);
}

// A file name as the common tools show one (git's quoted paths, ls -b): as it
// is when it is plain UTF-8 text without control characters, a backslash or
// a double quote; otherwise in double quotes, escaped, with \" for a quote.
// "caf\xe9.cbr" is the byte E9; a file really named caf\xe9.cbr shows as
// "caf\\xe9.cbr".
QString ShownText_fileName(QByteArrayView bytes);

// The bytes of a name that are not UTF-8 text, for JSON: hexadecimal, or
// empty when the text alone says them.
QString ShownText_bytesUnlessText(QByteArrayView bytes);
