// File names carried as bytes in text, without loss.
#include "menufile/FilePath.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Decoding walks the bytes one UTF-8 sequence at a time and turns a byte that starts no valid
// sequence into a lone low surrogate. Encoding cuts the text at those units, converts the
// stretches between them with toUtf8 and puts the single bytes back. The two agree only while
// sequenceAt refuses whatever toUtf8 would not write back byte for byte.
constexpr char16_t kRawBase = 0xDC00;

// The length of the UTF-8 sequence at bytes[at] and its code point, or 0 when
// the bytes there are not one (overlong forms and encoded surrogates are not).
int sequenceAt(QByteArrayView bytes, qsizetype at, char32_t& point)
{
    const auto byte = [&](qsizetype k) { return uchar(bytes[at + k]); };
    const uchar lead = byte(0);
    int length;
    char32_t least;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop reads on: a sequence cut off by the end, such as a final E2 82, is
    // none.
    if (at + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(k) & 0x3F);
    }
    // ED B3 A9 would give U+DCE9, which FilePath_bytes writes as the one byte E9; C0 AF would come
    // back as 2F.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

bool isRaw(char16_t unit)
{
    // Starts at 0x80 because a lower byte is always a sequence of its own.
    return unit >= kRawBase + 0x80 && unit <= kRawBase + 0xFF;
}

} // namespace

QString FilePath_fromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t point = 0;
        if (const int length = sequenceAt(bytes, at, point); length > 0) {
            name.append(QStringView(QChar::fromUcs4(point)));
            at += length;
        } else {
            // Takes one byte only, so E9 2E becomes U+DCE9 and then a plain dot.
            name.append(QChar(char16_t(kRawBase + uchar(bytes[at]))));
            ++at;
        }
    }
    return name;
}

QByteArray FilePath_bytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    const QChar* units = name.constData();
    qsizetype start = 0; // of the text not yet encoded
    for (qsizetype k = 0; k < name.size(); ++k) {
        // A raw byte is a low surrogate with no high one before it.
        if (!isRaw(units[k].unicode()) || (k > 0 && units[k - 1].isHighSurrogate()))
            continue;
        // For a, U+DCE9, b this adds "a", then E9; "b" follows after the loop.
        bytes += QStringView(units + start, k - start).toUtf8();
        bytes += char(units[k].unicode() - kRawBase);
        start = k + 1;
    }
    bytes += QStringView(units + start, name.size() - start).toUtf8();
    return bytes;
}

bool FilePath_hasRawBytes(const QString& name)
{
    // Must stay the same test as in FilePath_bytes.
    for (qsizetype k = 0; k < name.size(); ++k)
        if (isRaw(name[k].unicode()) && !(k > 0 && name[k - 1].isHighSurrogate()))
            return true;
    return false;
}

QStringList FilePath_arguments(int argc, const char* const* argv)
{
    QStringList words;
    for (int n = 0; n < argc; ++n)
        words.append(FilePath_fromBytes(argv[n]));
    return words;
}

int FilePath_openForReading(const QString& name)
{
    const int fd = ::open(FilePath_bytes(name).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Skipped after a failed open, which leaves errno as open set it.
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
