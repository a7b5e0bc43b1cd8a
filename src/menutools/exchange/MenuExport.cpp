// Export of a menu file to JSON and pictures.
#include "exchange/MenuExport.h"

#include "menu/ProductFields.h"
#include "menufile/MenuFile.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QBuffer>
#include <QJsonArray>

#include <cstring>

namespace {

// Turns a RawMenu into one JSON object and a list of PNG files. Small helpers build the entry of
// one product or picture, and MenuExport_json puts them together in slot, picture and group order.
// What the readable form would lose goes beside it under extra keys: nameBytes, recordHeader and
// pixelsWithBit15 are written only where text, standard header or colours would not give the
// record back. Import relies on the same defaults, so a key left out here must mean the same
// there.
QJsonArray languagesJson()
{
    QJsonArray names;
    for (const char* name : kMenuLanguageNames)
        names.append(QString::fromLatin1(name));
    return names;
}

// Gives two lower-case digits per byte; import refuses a text whose length does not match the
// field.
QString hex(const void* data, std::size_t size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char*>(data), qsizetype(size)).toHex());
}

template <std::size_t N>
bool isCanonical(const char (&field)[N])
{
    // The rebuilt field is zero from the end of the text on, so a field with other bytes after its
    // closing NUL, or with no NUL at all, is not canonical and gets its bytes exported.
    bool fits = false;
    // The text as import will have it: a name that starts with a byte order
    // mark comes back without it, so its bytes are kept beside it.
    const auto canonical = MenuExport_canonicalField<N>(MenuExport_textAsRead(Utility_convertUtf8ToUnicode(field)), fits);
    return fits && std::memcmp(canonical.data(), field, N) == 0;
}

QJsonObject productJson(const Product& p, int slot, bool inFile)
{
    QJsonArray names;
    QJsonObject nameBytes;
    for (int language = 0; language < kLanguageCount; ++language) {
        names.append(Utility_convertUtf8ToUnicode(p.name[language]));
        if (!isCanonical(p.name[language]))
            nameBytes.insert(QString::number(language), hex(p.name[language], kProductNameWidth));
    }
    QJsonObject json{
        {"number", slot + 1},
        {"reserved3", hex(p.reserved3, sizeof p.reserved3)},
        {"names", names},
    };
    for (const ProductFieldRow& row : ProductFields_all()) {
        if (!row.isValue())
            continue;
        const uint32_t value = row.read(p);
        // The wide signed type keeps a large uint32_t value from turning negative in the JSON.
        json.insert(row.key, qint64(value));
        // Times also as minutes and seconds, the form import reads them in.
        if (row.isTime())
            json.insert(row.name() + QLatin1String("Text"), Utility_getTimeString1(uint16_t(value)));
    }
    if (!nameBytes.isEmpty())
        json.insert("nameBytes", nameBytes);
    // Import takes a product without this key as present in the file, so only an absent one needs
    // it.
    if (!inFile)
        json.insert("inFile", false);
    return json;
}

bool isStandardIconHeader(const Icon& icon)
{
    // These are the values that readIcon in import starts from. The two must change together, or a
    // header left out here would come back different.
    return icon.signature == 0x4D42 && icon.formatCode == 100 && icon.width == kIconSide
        && icon.height == kIconSide && icon.stride == kIconSide * 2 && icon.bitsPerPixel == 16
        && icon.reserved1 == 0 && icon.reserved2 == 0;
}

QJsonObject iconJson(const Icon& icon, int image, bool inFile)
{
    QJsonObject json{{"number", image}, {"file", MenuExport_pictureName(image)}};
    if (!isStandardIconHeader(icon))
        json.insert("recordHeader", QJsonObject{{"signature", int(icon.signature)}, {"formatCode", int(icon.formatCode)},
                                                {"width", int(icon.width)}, {"height", int(icon.height)},
                                                {"stride", int(icon.stride)}, {"bitsPerPixel", int(icon.bitsPerPixel)},
                                                {"reserved1", int(icon.reserved1)}, {"reserved2", int(icon.reserved2)}});
    // The pictures carry five bits per colour; a set top bit is kept here.
    QJsonArray topBits;
    // Pixels are numbered row by row: with a side of 70, pixel 145 is row 2, column 5.
    for (int n = 0; n < kIconSide * kIconSide; ++n)
        if (icon.pixels[n / kIconSide][n % kIconSide] & 0x8000)
            topBits.append(n);
    if (!topBits.isEmpty())
        json.insert("pixelsWithBit15", topBits);
    if (!inFile)
        json.insert("inFile", false);
    return json;
}

QJsonArray u32Array(const uint32_t* values, int count)
{
    QJsonArray array;
    for (int n = 0; n < count; ++n)
        array.append(qint64(values[n]));
    return array;
}

} // namespace

QString MenuExport_pictureName(int image)
{
    // Pads to two digits, so picture 7 is images/07.png. Import falls back on this name when an
    // entry gives no file.
    return QStringLiteral("images/%1.png").arg(image, 2, 10, QLatin1Char('0'));
}

QString MenuExport_temperatureUnit(uint8_t temperatureScale)
{
    return temperatureScale == 0 ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F");
}

QList<QByteArray> MenuExport_pictureFiles(const RawMenu& menu)
{
    QList<QByteArray> files;
    for (const QImage& picture : menu.pictures()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // PNG is lossless, so what the picture holds comes back unchanged; iconJson records the
        // top bit that it cannot hold.
        picture.save(&buffer, "PNG");
        files.append(png);
    }
    return files;
}

QJsonObject MenuExport_json(const RawMenu& menu)
{
    const ConfigurationRecord& c = menu.configuration;
    QJsonObject json{
        {"format", QLatin1String(kMenuExportFormat)},
        {"languages", languagesJson()},
        {"configuration", QJsonObject{{"imageCount", int(c.imageCount)},
                                      {"controllerSettings", hex(c.controllerSettings, sizeof c.controllerSettings)},
                                      {"temperatureScale", int(c.temperatureScale)},
                                      {"temperatureUnit", MenuExport_temperatureUnit(c.temperatureScale)}}},
    };
    QJsonArray products;
    // Slots absent from the file are written too, since import expects one entry for each number
    // from 1 to kProductCount.
    for (int slot = 0; slot < kProductCount; ++slot)
        products.append(productJson(menu.products[slot], slot, menu.productInFile[slot]));
    json.insert("products", products);

    QJsonArray images;
    for (std::size_t j = 0; j < menu.icons.size(); ++j)
        images.append(iconJson(menu.icons[j], int(j), menu.iconInFile[j]));
    json.insert("images", images);

    const ProductGroups_Tag& g = menu.groups;
    QJsonArray groups;
    for (int group = 0; group < kGroupIndexCount; ++group) {
        QJsonArray names;
        QJsonObject nameBytes;
        for (int language = 0; language < kLanguageCount; ++language) {
            // The array goes by language first and group second, so the names of one group lie
            // kGroupIndexCount fields apart; import steps through them with that stride.
            names.append(Utility_convertUtf8ToUnicode(g.groupName[language][group]));
            if (!isCanonical(g.groupName[language][group]))
                nameBytes.insert(QString::number(language), hex(g.groupName[language][group], kGroupNameWidth));
        }
        QJsonObject entry{{"index", group}, {"enabled", int(g.groupEnabled[group])}, {"names", names}};
        if (!nameBytes.isEmpty())
            entry.insert("nameBytes", nameBytes);
        groups.append(entry);
    }
    json.insert("groups", QJsonObject{{"groupCount", int(g.groupCount)},
                                      {"reserved", hex(g.groupsReserved, sizeof g.groupsReserved)},
                                      {"list", groups}});

    QJsonArray lanes;
    // The position of a row is its group index; unlike products and groups, rows carry no number
    // of their own.
    for (const auto& block : menu.lanes.laneProducts) {
        QJsonArray row;
        for (uint8_t product : block)
            row.append(int(product));
        lanes.append(row);
    }
    json.insert("lanes", lanes);

    QJsonObject crcs;
    for (const auto& [name, crc] : menu.storedCrcs)
        crcs.insert(name, int(crc));
    if (!crcs.isEmpty())
        json.insert("storedCrcs", crcs);

    // Collects only the records that the file lacks, because import reads a missing flag as true.
    // The result goes into layout and is therefore written only when there is one.
    QJsonObject presence;
    if (!menu.configurationInFile)
        presence.insert("configuration", false);
    if (!menu.lanesInFile)
        presence.insert("lanes", false);
    if (!menu.groupsInFile)
        presence.insert("groups", false);
    if (menu.hasLayout) {
        const MenuFileHeader& h = menu.header;
        QJsonObject layout{
            {"revision", menu.revision == MenuRevision::Current ? "current" : "earlier"},
            {"size", qint64(menu.size)},
            {"fileRevision", int(h.fileRevision)},
            {"configurationOffset", qint64(h.configurationOffset)},
            {"productOffsets", u32Array(h.productOffsets, kProductCount)},
            {"imageOffsets", u32Array(h.imageOffsets, kMaxImageCount)},
            {"groupsOffset", qint64(h.groupsOffset)},
        };
        // Import asks for this key under the same condition and reports it as missing otherwise,
        // so the two tests must stay alike.
        if (menu.revision == MenuRevision::Current)
            layout.insert("laneRecordOffset", qint64(h.laneRecordOffset));
        QJsonArray extra;
        // Each run keeps its offset beside its bytes, so that import can tell where in the file it
        // belongs.
        for (const auto& [offset, bytes] : menu.extraBytes)
            extra.append(QJsonObject{{"offset", qint64(offset)}, {"hex", QString::fromLatin1(bytes.toHex())}});
        if (!extra.isEmpty())
            layout.insert("extraBytes", extra);
        if (!presence.isEmpty())
            layout.insert("present", presence);
        json.insert("layout", layout);
    }
    return json;
}
