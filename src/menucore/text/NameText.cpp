// Name text: stored NUL-terminated UTF-8 in fixed fields versus display text.
#include "text/NameText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cstring>

namespace {

// The one result buffer of Utility_convertUnicodeToUtf8, shared by every call.
char utf8String[kUtf8StringSize];

// The number of leading bytes of utf8 that hold only whole characters and
// stay within limit bytes.
qsizetype wholeCharactersWithin(const QByteArray& utf8, qsizetype limit)
{
    if (utf8.size() <= limit)
        return utf8.size();
    qsizetype length = limit;
    // Step back over continuation bytes (10xxxxxx) to the lead byte of the
    // character that would be cut.
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

const char* Utility_convertUnicodeToUtf8(const QString& unicodeString)
{
    const QByteArray utf8 = unicodeString.toUtf8();
    const qsizetype length = wholeCharactersWithin(utf8, kUtf8StringSize - 1);
    std::memcpy(utf8String, utf8.constData(), static_cast<std::size_t>(length));
    utf8String[length] = '\0';
    return utf8String;
}

QString Utility_convertUtf8ToUnicode(const char* field, std::size_t width)
{
    if (field == nullptr)
        return QString();
    // A field read from a file may lack its NUL: the field's end bounds the name.
    const void* nul = std::memchr(field, '\0', width);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field)
                                   : width;
    // QString::fromUtf8 drops a leading byte order mark, and a name stored back
    // would lose it; the mark is a character of the name like any other.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(field, static_cast<qsizetype>(length)));
}

void Utility_setNameField(char* field, std::size_t width, const QString& text)
{
    if (field == nullptr || width == 0)
        return;
    std::memset(field, 0, width);
    // Encoded here rather than through utf8String, so that storing a name never
    // disturbs a result a caller still holds.
    const QByteArray utf8 = text.toUtf8();
    const qsizetype length = wholeCharactersWithin(utf8, static_cast<qsizetype>(width - 1));
    std::memcpy(field, utf8.constData(), static_cast<std::size_t>(length));
}
