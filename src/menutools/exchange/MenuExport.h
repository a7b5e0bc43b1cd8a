// A menu file as JSON and PNG pictures that a person can edit, and back, losing
// nothing: every field of every record, reserved bytes included.
#pragma once

#include "menufile/RawMenu.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

// What menu.json says it is, in its "format" key.
inline constexpr char kMenuExportFormat[] = "fryer menu export 1";

// menu.json, beside images/NN.png for picture NN.
QJsonObject MenuExport_json(const RawMenu& menu);
QString MenuExport_pictureName(int image);
// The pictures as PNG files, picture j's colours exactly, in picture order.
QList<QByteArray> MenuExport_pictureFiles(const RawMenu& menu);

// The unit menu.json shows beside a temperature scale byte: 0 is Celsius.
QString MenuExport_temperatureUnit(uint8_t temperatureScale);

// A name's text as it comes back from menu.json: the JSON reader, like
// QString::fromUtf8, drops a byte order mark at the start of a text.
inline QString MenuExport_textAsRead(const QString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// The bytes a name field holds when it is written from its text alone; fits is
// false when the text needs more bytes than the field has.
template <std::size_t N>
std::array<char, N> MenuExport_canonicalField(const QString& text, bool& fits)
{
    std::array<char, N> field{};
    const QByteArray utf8 = text.toUtf8();
    fits = utf8.size() < qsizetype(N);
    std::memcpy(field.data(), utf8.constData(), std::size_t(std::min<qsizetype>(utf8.size(), N - 1)));
    return field;
}
