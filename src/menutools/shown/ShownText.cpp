// Escaping text for the terminal.
#include "shown/ShownText.h"

namespace {

// The length of the UTF-8 sequence at n, or 0 when the bytes there are not one.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype n, char32_t& point)
{
    // char may be signed, so bytes are compared as uint8_t; otherwise those from 0x80 up could be
    // negative.
    const auto byte = [&bytes](qsizetype at) { return uint8_t(bytes[at]); };
    const uint8_t lead = byte(n);
    qsizetype length = 0;
    char32_t lowest = 0;
    // C0 and C1 could only start overlong forms, F5 and above exceed U+10FFFF, and 80 to BF are
    // continuation bytes; as a lead, each gives 0.
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not one.
    if (n + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((byte(n + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        point = (point << 6) | (byte(n + k) & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80 for 0, and surrogates.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

QString hexByte(uint8_t byte)
{
    return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

QString escapedControl(char32_t point)
{
    switch (point) {
    case 0x1B: return QStringLiteral("\\e");
    case 0x07: return QStringLiteral("\\a");
    case 0x08: return QStringLiteral("\\b");
    case 0x0C: return QStringLiteral("\\f");
    case 0x0A: return QStringLiteral("\\n");
    case 0x0D: return QStringLiteral("\\r");
    case 0x09: return QStringLiteral("\\t");
    case 0x0B: return QStringLiteral("\\v");
    // Callers pass only points below 0x20 or 0x7F, so the cast loses nothing.
    default: return hexByte(uint8_t(point));
    }
}

// Escapes bytes; quote also escapes a double quote. needed says whether
// anything was escaped.
QString escape(QByteArrayView bytes, bool quote, bool& needed)
{
    QString text;
    text.reserve(bytes.size());
    needed = false;
    for (qsizetype n = 0; n < bytes.size();) {
        char32_t point = 0;
        const qsizetype length = sequenceAt(bytes, n, point);
        if (length == 0) {
            text += hexByte(uint8_t(bytes[n]));
            needed = true;
            // Skips one byte only, so the next may start a sequence of its own: E2 41 shows as
            // \xe2A.
            ++n;
            continue;
        }
        if (point < 0x20 || point == 0x7F) {
            text += escapedControl(point);
            needed = true;
        } else if (point >= 0x80 && point <= 0x9F) {
            // These points take two bytes in UTF-8, so n + 1 is in range: U+0085 shows as
            // \xc2\x85.
            text += hexByte(uint8_t(bytes[n])) + hexByte(uint8_t(bytes[n + 1]));
            needed = true;
        } else if (point == U'\\') {
            // Doubled, so a backslash in the data cannot be read as the start of an escape.
            text += QStringLiteral("\\\\");
            needed = true;
        } else if (point == U'"' && quote) {
            text += QStringLiteral("\\\"");
            needed = true;
        } else {
            text += QString::fromUtf8(bytes.sliced(n, length));
        }
        n += length;
    }
    return text;
}

} // namespace

QString ShownText_escaped(QByteArrayView bytes)
{
    bool needed = false;
    return escape(bytes, false, needed);
}

QString ShownText_field(const char* field, qsizetype width)
{
    qsizetype length = 0;
    while (length < width && field[length] != '\0')
        ++length;
    return ShownText_escaped(QByteArrayView(field, length));
}

QString ShownText_fileName(QByteArrayView bytes)
{
    bool needed = false;
    const QString text = escape(bytes, true, needed);
    // The quotes go on only when something was escaped, and a double quote in the name counts as
    // such.
    return needed ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString ShownText_bytesUnlessText(QByteArrayView bytes)
{
    const QByteArray held = bytes.toByteArray();
    // Decoding replaces invalid bytes with U+FFFD, which encodes back as EF BF BD, so the round
    // trip no longer matches.
    if (QString::fromUtf8(held).toUtf8() == held)
        return QString();
    return QString::fromLatin1(held.toHex());
}
