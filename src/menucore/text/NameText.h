// Name text: stored NUL-terminated UTF-8 in fixed fields versus display text.
#pragma once

#include <QString>
#include <cstddef>

inline constexpr int kUtf8StringSize = 100;

// Encodes text as UTF-8 into the one shared 100-byte result buffer and returns
// it. A text whose UTF-8 form exceeds 99 bytes is cut at the last whole
// character that fits, so the buffer is never written past and always ends in a
// NUL. Valid until the next call.
const char* Utility_convertUnicodeToUtf8(const QString& unicodeString);

// Decodes the bytes of a stored name field up to its first NUL, and never past
// width bytes; each byte of a malformed UTF-8 sequence becomes U+FFFD.
QString Utility_convertUtf8ToUnicode(const char* field, std::size_t width);

template <std::size_t N>
QString Utility_convertUtf8ToUnicode(const char (&field)[N])
{
    return Utility_convertUtf8ToUnicode(field, N);
}

// Clears a name field and stores text in it, cut at a character boundary so that
// the NUL always fits.
void Utility_setNameField(char* field, std::size_t width, const QString& text);

template <std::size_t N>
void Utility_setNameField(char (&field)[N], const QString& text)
{
    Utility_setNameField(field, N, text);
}
