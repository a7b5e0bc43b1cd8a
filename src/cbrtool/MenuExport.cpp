// Export of a menu file to JSON and pictures, and the import back.
#include "MenuExport.h"

#include "menufile/Crc16.h"
#include "menufile/MenuFile.h"
#include "text/NameText.h"
#include "images/Pixels.h"
#include "text/TimeValues.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The position of a language in this list is its index in each "names" array and its key in
// "nameBytes". The import does not read the list back; it goes by position alone.
QJsonArray languagesJson()
{
    QJsonArray names;
    for (const char* name : kMenuLanguageNames)
        names.append(QString::fromLatin1(name));
    return names;
}

template <typename Record>
uint16_t crcOf(const Record& record)
{
    return MenuFileLayout::recordCrc(&record, sizeof(Record));
}

// Puts a freshly computed CRC into the first two bytes of the record. memcpy is used because a
// packed record need not be aligned for a uint16_t.
template <typename Record>
void seal(Record& record)
{
    const uint16_t crc = crcOf(record);
    std::memcpy(&record, &crc, sizeof crc);
}

QString hex(const void* data, std::size_t size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char*>(data), qsizetype(size)).toHex());
}

// The bytes a name field holds when it is written from its text alone.
template <std::size_t N>
std::array<char, N> canonicalField(const QString& text, bool& fits)
{
    // The field starts as zeros and at most N - 1 bytes are copied, so a terminating zero is left
    // in any case. With N = 32, a text of 31 bytes fits; one of 32 sets fits to false and is cut
    // to 31. The cut counts bytes, so it can fall inside a character of several bytes.
    std::array<char, N> field{};
    const QByteArray utf8 = text.toUtf8();
    fits = utf8.size() < qsizetype(N);
    std::memcpy(field.data(), utf8.constData(), std::size_t(std::min<qsizetype>(utf8.size(), N - 1)));
    return field;
}

// Decodes the field, encodes the text again and compares all N bytes, padding included. False
// means that the text alone could not rebuild the field, and the export then keeps its bytes in
// "nameBytes" as well.
template <std::size_t N>
bool isCanonical(const char (&field)[N])
{
    bool fits = false;
    const auto canonical = canonicalField<N>(Utility_convertUtf8ToUnicode(field), fits);
    return fits && std::memcmp(canonical.data(), field, N) == 0;
}

// Runs in step with the times array in productJson: entry n here names value n there, so a change
// to one needs the same change in the other.
const char* const kTimeFields[] = {"holdTime", "cookTime", "shakeTime1", "shakeTime2", "instantOnTime"};

QJsonObject productJson(const Product& p, int slot, bool inFile)
{
    QJsonArray names;
    QJsonObject nameBytes;
    for (int language = 0; language < kLanguageCount; ++language) {
        names.append(Utility_convertUtf8ToUnicode(p.name[language]));
        // Keys are language indexes as text, "0" for the first, since JSON object keys are
        // strings. Languages whose text is enough get no entry.
        if (!isCanonical(p.name[language]))
            nameBytes.insert(QString::number(language), hex(p.name[language], kProductNameWidth));
    }
    QJsonObject json{
        {"number", slot + 1},
        {"productIndex", int(p.productIndex)},
        {"enabled", int(p.enabled)},
        {"aifEnabled", int(p.aifEnabled)},
        {"cookTemp", int(p.cookTemp)},
        {"cookFlex", int(p.cookFlex)},
        {"filterCount", int(p.filterCount)},
        {"groupMask", int(p.groupMask)},
        {"imageIndex", int(p.imageIndex)},
        {"reserved1", int(p.reserved1)},
        {"reserved2", int(p.reserved2)},
        {"reserved3", hex(p.reserved3, sizeof p.reserved3)},
        {"names", names},
    };
    const uint16_t times[] = {p.holdTime, p.cookTime, p.shakeTime1, p.shakeTime2, p.instantOnTime};
    for (int n = 0; n < 5; ++n) {
        json.insert(QLatin1String(kTimeFields[n]), times[n]);
        // Each time goes out twice, as seconds and as text under the same key with "Text" added,
        // such as cookTime and cookTimeText. FieldReader::time refuses the pair when the two no
        // longer agree, so an edit has to change both or drop one.
        json.insert(QLatin1String(kTimeFields[n]) + QLatin1String("Text"), Utility_getTimeString1(times[n]));
    }
    if (!nameBytes.isEmpty())
        json.insert("nameBytes", nameBytes);
    // Written only when false; isFalse takes a missing key as true, so the usual case needs no
    // entry.
    if (!inFile)
        json.insert("inFile", false);
    return json;
}

// These values have to stay equal to the ones MenuImport_read gives a new icon. A header that
// passes here is left out of the JSON, and the import then fills it in from its own defaults, so a
// difference between the two would change the record without a message.
bool isStandardIconHeader(const Icon& icon)
{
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
    // n counts pixels row by row from the top left: n / kIconSide is the row and n % kIconSide the
    // column, so n = kIconSide is the first pixel of the second row. The import takes the number
    // apart in the same way.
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
    // qint64 because an offset can be as large as 4294967295, which an int cannot hold.
    for (int n = 0; n < count; ++n)
        array.append(qint64(values[n]));
    return array;
}

// Where each record goes when the file keeps its own layout.
struct Placement {
    QString name;
    uint32_t offset;
    const void* record;
    uint32_t size;
};

// Lists the records marked as being in the file, with the offsets from the header. Reading uses
// the list to check CRCs and find uncovered bytes, and assembling uses it to write. The order
// matters when records overlap, since a later one is then written over an earlier one.
QList<Placement> placements(const RawMenu& menu)
{
    QList<Placement> list;
    const MenuFileHeader& h = menu.header;
    if (menu.configurationInFile)
        list.append({QStringLiteral("configuration"), h.configurationOffset, &menu.configuration,
                     sizeof(ConfigurationRecord)});
    // The names made here are also the keys of storedCrcs and must match those given to sealAs in
    // RawMenu_assemble, or a kept CRC would not be found. Products and images both count from 1 in
    // these keys, although the JSON "number" of an image counts from 0.
    for (int slot = 0; slot < kProductCount; ++slot)
        if (menu.productInFile[slot])
            list.append({QStringLiteral("product %1").arg(slot + 1), h.productOffsets[slot], &menu.products[slot],
                         sizeof(Product)});
    for (std::size_t j = 0; j < menu.icons.size() && j < std::size_t(kMaxImageCount); ++j)
        if (menu.iconInFile[j])
            list.append({QStringLiteral("image %1").arg(j + 1), h.imageOffsets[j], &menu.icons[j], sizeof(Icon)});
    // Both conditions are needed: the lane offset is used for the current revision alone, whatever
    // the flag says.
    if (menu.revision == MenuRevision::Current && menu.lanesInFile)
        list.append({QStringLiteral("lanes"), h.laneRecordOffset, &menu.lanes, sizeof(LaneRecord)});
    if (menu.groupsInFile)
        list.append({QStringLiteral("groups"), h.groupsOffset, &menu.groups, sizeof(ProductGroups_Tag)});
    return list;
}

} // namespace

QString MenuExport_pictureName(int image)
{
    // At least two digits, padded with a zero: image 5 gives images/05.png and image 12 gives
    // images/12.png. The import falls back on the same name when an image has no "file" entry.
    return QStringLiteral("images/%1.png").arg(image, 2, 10, QLatin1Char('0'));
}

// Gives one picture per icon in the same order, so the list index is the image number from 0. An
// icon whose record was not in the file still has its place and gets a picture from whatever its
// pixels hold.
QList<QImage> RawMenu::pictures() const
{
    QList<QImage> list;
    for (const Icon& icon : icons) {
        QImage picture(kIconSide, kIconSide, QImage::Format_RGB32);
        for (int y = 0; y < kIconSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < kIconSide; ++x)
                row[x] = Utility_convertZornPixelToColor(icon.pixels[y][x]);
        }
        list.append(picture);
    }
    return list;
}

// Fills menu so that RawMenu_assemble can give back the same bytes. It fails only when no revision
// is recognised; records that are missing or have a damaged CRC are noted in menu and do not stop
// the reading. On failure menu has already been reset.
bool RawMenu_fromFile(QByteArrayView file, RawMenu& menu, QString& problem)
{
    menu = RawMenu();
    const std::optional<MenuRevision> revision = MenuFileMap_revision(file);
    if (!revision) {
        problem = file.size() < qsizetype(sizeof(MenuFileHeader)) ? QStringLiteral("shorter than its header")
                                                                  : QStringLiteral("its header fails its CRC check");
        return false;
    }
    menu.revision = *revision;
    const uint32_t headerSize = MenuFileMap_headerSize(*revision);
    // Only the header length of this revision is copied; header fields beyond it keep the values
    // RawMenu() gave them.
    std::memcpy(&menu.header, file.data(), headerSize);
    menu.size = uint64_t(file.size());
    const MenuFileHeader& h = menu.header;
    const auto fetch = [&](uint32_t offset, void* record, uint32_t size) {
        // Offset 0 means that the record is absent. The sum is made in 64 bits, because in 32 bits
        // an offset of 0xFFFFFFF0 plus a size of 32 would wrap round to 16 and pass the check. A
        // record that is not fetched stays as RawMenu() made it.
        if (offset == 0 || uint64_t(offset) + size > uint64_t(file.size()))
            return false;
        std::memcpy(record, file.data() + offset, size);
        return true;
    };
    menu.configurationInFile = fetch(h.configurationOffset, &menu.configuration, sizeof(ConfigurationRecord));
    for (int slot = 0; slot < kProductCount; ++slot)
        menu.productInFile[slot] = fetch(h.productOffsets[slot], &menu.products[slot], sizeof(Product));
    // The image count comes from the configuration, so that record has to be fetched first.
    // Without it no image is read, and a count above kMaxImageCount is cut to the number of
    // offsets the header holds.
    const int images = menu.configurationInFile ? std::min<int>(menu.configuration.imageCount, kMaxImageCount) : 0;
    menu.icons.resize(std::size_t(images));
    menu.iconInFile.resize(std::size_t(images));
    for (int j = 0; j < images; ++j)
        menu.iconInFile[std::size_t(j)] = fetch(h.imageOffsets[j], &menu.icons[std::size_t(j)], sizeof(Icon));
    menu.lanesInFile = *revision == MenuRevision::Current
                    && fetch(h.laneRecordOffset, &menu.lanes, sizeof(LaneRecord));
    menu.groupsInFile = fetch(h.groupsOffset, &menu.groups, sizeof(ProductGroups_Tag));

    // Damaged CRCs are kept as they are; everything else the file holds outside
    // its records, too, unless the writer's layout gives the very same bytes.
    for (const Placement& place : placements(menu)) {
        const uint16_t stored = MenuFileLayout::storedCrc(place.record);
        if (stored != MenuFileLayout::recordCrc(place.record, uint16_t(place.size)))
            menu.storedCrcs[place.name] = stored;
    }
    // A trial run with hasLayout still false, so the file is built in the writer's own layout.
    // Equal bytes mean that the layout need not be kept. The damaged CRCs must be collected before
    // this, or one bad CRC would be enough to make the file look different.
    if (RawMenu_assemble(menu) == file)
        return true;
    menu.hasLayout = true;
    // One flag per byte of the file. What neither the header nor a placed record covers goes into
    // extraBytes, and records that overlap simply mark the same bytes twice.
    std::vector<bool> covered(std::size_t(file.size()), false);
    std::fill_n(covered.begin(), headerSize, true);
    // No bounds check is needed here, since placements lists only records that fetch found to lie
    // wholly within the file.
    for (const Placement& place : placements(menu))
        std::fill_n(covered.begin() + place.offset, place.size, true);
    // Collects each unbroken run of uncovered bytes as one entry. With 10 bytes of which 0 to 3
    // and 7 to 9 are covered, the result is a single entry at offset 4 with 3 bytes.
    for (qsizetype n = 0; n < file.size();) {
        if (covered[std::size_t(n)]) {
            ++n;
            continue;
        }
        qsizetype end = n;
        while (end < file.size() && !covered[std::size_t(end)])
            ++end;
        menu.extraBytes.emplace_back(uint32_t(n), QByteArray(file.data() + n, end - n));
        n = end;
    }
    return true;
}

// Works in two modes. Without a kept layout, offsets, size, revision and presence flags are all
// set afresh from the number of icons; with one, those in the menu are used as they are. The
// sealing and writing after that are the same for both, and source is left unchanged.
QByteArray RawMenu_assemble(const RawMenu& source)
{
    // Sealed copies: a CRC is computed unless the file kept a damaged one.
    auto menu = std::make_unique<RawMenu>(source);
    const auto sealAs = [&](const QString& name, auto& record) {
        seal(record);
        // The kept CRC replaces the computed one even if the record has been edited since, so an
        // entry in storedCrcs has to be removed for that record to get a matching CRC again.
        if (const auto kept = menu->storedCrcs.find(name); kept != menu->storedCrcs.end())
            std::memcpy(&record, &kept->second, sizeof(uint16_t));
    };
    // Here the presence flags are all turned on, so an "inFile": false from the JSON counts only
    // together with a layout.
    if (!menu->hasLayout) {
        MenuFileHeader& h = menu->header;
        const int images = int(menu->icons.size());
        // Clears the whole header first, so that offsets of images beyond the last icon are 0,
        // which RawMenu_fromFile reads as absent.
        h = {};
        h.fileRevision = 1;
        h.configurationOffset = MenuFileLayout::kConfigurationOffset;
        for (int slot = 0; slot < kProductCount; ++slot)
            h.productOffsets[slot] = MenuFileLayout::productOffset(slot);
        for (int j = 0; j < images && j < kMaxImageCount; ++j)
            h.imageOffsets[j] = MenuFileLayout::imageOffset(j);
        h.laneRecordOffset = MenuFileLayout::laneRecordOffset(images);
        h.groupsOffset = MenuFileLayout::groupsOffset(images);
        menu->revision = MenuRevision::Current;
        menu->size = MenuFileLayout::fileSize(images);
        menu->configurationInFile = menu->lanesInFile = menu->groupsInFile = true;
        menu->productInFile.fill(true);
        menu->iconInFile.assign(menu->icons.size(), true);
    }
    // Starts as zeros, so gaps that no record and no extra bytes fill come out as zero.
    QByteArray file(qsizetype(menu->size), '\0');
    sealAs(QStringLiteral("configuration"), menu->configuration);
    for (int slot = 0; slot < kProductCount; ++slot)
        sealAs(QStringLiteral("product %1").arg(slot + 1), menu->products[slot]);
    for (std::size_t j = 0; j < menu->icons.size(); ++j)
        sealAs(QStringLiteral("image %1").arg(j + 1), menu->icons[j]);
    sealAs(QStringLiteral("lanes"), menu->lanes);
    sealAs(QStringLiteral("groups"), menu->groups);
    // placements is called only after the sealing and the setting of the header, since it reads
    // offsets and flags from there. A record that would reach past the end of the file is left out
    // whole, not cut, so the buffer is not overrun.
    for (const Placement& place : placements(*menu))
        if (uint64_t(place.offset) + place.size <= uint64_t(file.size()))
            std::memcpy(file.data() + place.offset, place.record, place.size);
    for (const auto& [offset, bytes] : menu->extraBytes)
        if (uint64_t(offset) + uint64_t(bytes.size()) <= uint64_t(file.size()))
            std::memcpy(file.data() + offset, bytes.constData(), std::size_t(bytes.size()));
    // The header goes in last, so a record or extra bytes whose offset falls within it cannot
    // replace it. A file too short for the header is returned without one.
    const uint32_t headerSize = MenuFileMap_headerSize(menu->revision);
    if (file.size() >= qsizetype(headerSize)) {
        std::memcpy(file.data(), &menu->header, headerSize);
        // The CRC covers the header from byte 2 on, as the first two bytes hold the CRC itself. It
        // is taken from the bytes in the file, after the copy.
        uint16_t crc = Utility_getCRC16(file.constData() + 2, uint16_t(headerSize - 2));
        // Reading a menu file does not make a "header" entry, since a header that fails its check
        // is refused there; the entry can come from the storedCrcs of a raw import.
        if (const auto kept = menu->storedCrcs.find(QStringLiteral("header")); kept != menu->storedCrcs.end())
            crc = kept->second;
        std::memcpy(file.data(), &crc, sizeof crc);
    }
    return file;
}

// Turns the menu into the JSON that MenuImport_read takes back. Details that the writer would
// produce by itself, such as matching CRCs, its own layout and plain name padding, are left out,
// so their keys appear only for a menu that needs them.
QJsonObject MenuExport_json(const RawMenu& menu)
{
    const ConfigurationRecord& c = menu.configuration;
    // "format", "languages" and "temperatureUnit" are for the person reading the JSON. The import
    // looks only at temperatureScale, so changing the unit text has no effect.
    QJsonObject json{
        {"format", "fryer menu export 1"},
        {"languages", languagesJson()},
        {"configuration", QJsonObject{{"imageCount", int(c.imageCount)},
                                      {"controllerSettings", hex(c.controllerSettings, sizeof c.controllerSettings)},
                                      {"temperatureScale", int(c.temperatureScale)},
                                      {"temperatureUnit", c.temperatureScale == 0 ? "°C" : "°F"}}},
    };
    QJsonArray products;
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
            // Group names are stored by language first and group second, while the JSON gathers
            // all languages under one group. The import bridges this with the stride it passes to
            // FieldReader::names.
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

    // Holds only the records that are absent, and goes out only inside "layout": without a kept
    // layout RawMenu_assemble writes all three anyway.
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
        // The key is left out for the earlier revision, and readLayout asks for it under the same
        // condition. Asking for it regardless would report it as missing.
        if (menu.revision == MenuRevision::Current)
            layout.insert("laneRecordOffset", qint64(h.laneRecordOffset));
        QJsonArray extra;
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

namespace {

// Reads the fields of one JSON object into records, noting every value that
// cannot be stored at all.
class FieldReader {
public:
    // The list may already hold entries; they are kept.
    FieldReader(QStringList& problems) : problems_(problems) {}

    // Fields of packed records are reached through their address only, never
    // through a reference, which might not be aligned for their type.
    template <typename T>
    void number(const QJsonObject& object, const char* key, void* field, const QString& where)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) {
            problems_.append(QStringLiteral("%1: %2: missing").arg(where, QLatin1String(key)));
            return;
        }
        // The -1 stands in for a value that is not a number. For a uint8_t field 255 is stored,
        // while 256, -1, 2.5 and the text "12" are each reported and leave the field as it was.
        const double n = value.toDouble(-1);
        if (!value.isDouble() || n != double(qint64(n)) || n < 0 || n > double(std::numeric_limits<T>::max())) {
            problems_.append(QStringLiteral("%1: %2: %3 is not a whole number from 0 to %4")
                                 .arg(where, QLatin1String(key), text(value))
                                 .arg(qint64(std::numeric_limits<T>::max())));
            return;
        }
        // Converted to the exact field type before the copy, so that the number of bytes copied is
        // the width of the field.
        const T stored = T(n);
        std::memcpy(field, &stored, sizeof stored);
    }

    // A time as seconds, or as "mm:ss" text: either may be left out, and when
    // both are given they must agree, since which one a person changed is not
    // known.
    void time(const QJsonObject& object, const char* key, void* field, const QString& where)
    {
        const QString textKey = QLatin1String(key) + QLatin1String("Text");
        const QJsonValue shown = object.value(textKey);
        if (shown.isUndefined()) {
            // Without the text form the seconds are required; if both are absent, number reports
            // the missing key.
            number<uint16_t>(object, key, field, where);
            return;
        }
        static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4}):(\\d{1,2})\\s*$"));
        const QRegularExpressionMatch match = form.match(shown.toString());
        // "2:30" gives 2 * 60 + 30 = 150. The limit of four digits for the minutes keeps the sum
        // well within an int.
        const int seconds = match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
        // The upper limit is that of the 16-bit field: "1092:15" is 65535 and passes, "1092:16" is
        // 65536 and does not. Seconds above 59 are refused, so "2:75" is not taken as 3:15.
        if (!shown.isString() || !match.hasMatch() || match.captured(2).toInt() > 59 || seconds > 0xFFFF) {
            problems_.append(QStringLiteral("%1: %2: %3 is not a time mm:ss").arg(where, textKey, text(shown)));
            return;
        }
        if (object.contains(QLatin1String(key))) {
            uint16_t given = 0;
            // number returns nothing, so a longer problem list is how a failure shows. Without
            // this check, given would still be 0 and a second, misleading message about
            // disagreement would follow.
            const qsizetype before = problems_.size();
            number<uint16_t>(object, key, &given, where);
            if (problems_.size() > before)
                return;
            if (given != seconds) {
                problems_.append(QStringLiteral("%1: %2 %3 and %4 %5 disagree; change both or leave one out")
                                     .arg(where, QLatin1String(key))
                                     .arg(given)
                                     .arg(textKey, text(shown)));
                return;
            }
        }
        const uint16_t value = uint16_t(seconds);
        std::memcpy(field, &value, sizeof value);
    }

    void bytes(const QJsonObject& object, const char* key, void* field, std::size_t size, const QString& where)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        const QByteArray decoded = QByteArray::fromHex(value.toString().toLatin1());
        // fromHex skips characters that are not hexadecimal digits, so the result is encoded again
        // and compared with the input. "0a zz 1b" would otherwise pass as two bytes. Capital
        // letters are accepted, spaces are not. The exact length matters because size bytes are
        // copied below.
        if (!value.isString() || decoded.size() != qsizetype(size)
            || decoded.toHex() != value.toString().toLatin1().toLower()) {
            problems_.append(QStringLiteral("%1: %2: %3 is not %4 bytes in hexadecimal")
                                 .arg(where, QLatin1String(key), text(value))
                                 .arg(size));
            return;
        }
        std::memcpy(field, decoded.constData(), size);
    }

    // A name field from its text, or from the exported bytes when the text is
    // still what they show.
    template <std::size_t N>
    void names(const QJsonObject& object, char (*fields)[N], int stride, const QString& where)
    {
        const QJsonArray texts = object.value("names").toArray();
        const QJsonObject exact = object.value("nameBytes").toObject();
        if (texts.size() != kLanguageCount) {
            problems_.append(QStringLiteral("%1: names: %2 names, not one per language (%3)")
                                 .arg(where).arg(texts.size()).arg(kLanguageCount));
            return;
        }
        for (int language = 0; language < kLanguageCount; ++language) {
            char* field = fields[language * stride];
            const QString name = texts.at(language).toString();
            const QString key = QString::number(language);
            if (exact.contains(key)) {
                const QByteArray raw = QByteArray::fromHex(exact.value(key).toString().toLatin1());
                // The bytes count only while they still decode to the given text, so an edited
                // name wins over them without "nameBytes" having to be removed. Bytes of the wrong
                // length are passed over and the text is used.
                if (raw.size() == qsizetype(N) && Utility_convertUtf8ToUnicode(raw.constData(), N) == name) {
                    std::memcpy(field, raw.constData(), N);
                    continue;
                }
            }
            bool fits = false;
            const auto canonical = canonicalField<N>(name, fits);
            // A name that is too long is reported, yet its shortened form is still stored; the
            // problem list, not the field, tells that it was refused.
            if (!fits)
                problems_.append(QStringLiteral("%1: name (%2): \"%3\" takes %4 bytes, at most %5 fit")
                                     .arg(where, QLatin1String(kMenuLanguageNames[language]), name)
                                     .arg(name.toUtf8().size())
                                     .arg(N - 1));
            std::memcpy(field, canonical.data(), N);
        }
    }

    static QString text(const QJsonValue& value)
    {
        if (value.isString())
            return QLatin1Char('"') + value.toString() + QLatin1Char('"');
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', 12);
        // The value is wrapped in an array because a JSON document has an array or object at its
        // top; the brackets are then cut off, so true becomes "[true]" and then "true".
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

private:
    QStringList& problems_;
};

// A number into a record field of whatever width the field has, by its address.
#define READ_NUMBER(reader, object, key, field, where) \
    (reader).number<std::remove_cvref_t<decltype(field)>>(object, key, &(field), where)

// Only a real JSON false counts. A missing key, a 0 or the text "false" all leave the record
// marked as present.
bool isFalse(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toBool(true) == false;
}

// Takes over the positions of an exported file in place of the writer's own. Setting hasLayout
// makes RawMenu_assemble keep the header, size and presence flags read here.
void readLayout(const QJsonObject& layout, RawMenu& menu, FieldReader& fields, QStringList& problems)
{
    const QString where = QStringLiteral("layout");
    menu.hasLayout = true;
    // Anything other than "earlier", a missing entry included, means the current revision. This
    // must be known before the lane offset and the lanes flag are read.
    menu.revision = layout.value("revision").toString() == QLatin1String("earlier") ? MenuRevision::Earlier
                                                                                     : MenuRevision::Current;
    uint32_t size = 0;
    READ_NUMBER(fields, layout, "size", size, where);
    // RawMenu_assemble allocates this many bytes, so the size is capped at that of a menu with the
    // most images. A refused size becomes 0, for which no record and no header is written.
    if (size > MenuFileLayout::fileSize(kMaxImageCount)) {
        problems.append(QStringLiteral("layout: size: %1 is more than the largest menu file (%2 bytes)")
                            .arg(size)
                            .arg(MenuFileLayout::fileSize(kMaxImageCount)));
        size = 0;
    }
    menu.size = size;
    MenuFileHeader& h = menu.header;
    READ_NUMBER(fields, layout, "fileRevision", h.fileRevision, where);
    READ_NUMBER(fields, layout, "configurationOffset", h.configurationOffset, where);
    READ_NUMBER(fields, layout, "groupsOffset", h.groupsOffset, where);
    if (menu.revision == MenuRevision::Current)
        READ_NUMBER(fields, layout, "laneRecordOffset", h.laneRecordOffset, where);
    const QJsonArray products = layout.value("productOffsets").toArray();
    const QJsonArray images = layout.value("imageOffsets").toArray();
    if (products.size() != kProductCount || images.size() != kMaxImageCount) {
        problems.append(QStringLiteral("layout: productOffsets and imageOffsets need 40 positions each"));
        return;
    }
    for (int n = 0; n < kProductCount; ++n)
        h.productOffsets[n] = uint32_t(products.at(n).toInteger());
    for (int n = 0; n < kMaxImageCount; ++n)
        h.imageOffsets[n] = uint32_t(images.at(n).toInteger());
    for (const QJsonValue& run : layout.value("extraBytes").toArray()) {
        const QJsonObject object = run.toObject();
        menu.extraBytes.emplace_back(uint32_t(object.value("offset").toInteger()),
                                     QByteArray::fromHex(object.value("hex").toString().toLatin1()));
    }
    const QJsonObject present = layout.value("present").toObject();
    menu.configurationInFile = !isFalse(present, "configuration");
    menu.lanesInFile = menu.revision == MenuRevision::Current && !isFalse(present, "lanes");
    menu.groupsInFile = !isFalse(present, "groups");
}

} // namespace

// Returns null only when menu.json cannot be opened or is not a JSON object. Every other mistake
// is added to problems and a menu is still returned, so the caller has to look at problems before
// using it. raw decides whether the stored CRCs and the layout are taken over.
std::unique_ptr<RawMenu> MenuImport_read(const QString& folder, bool raw, QStringList& problems)
{
    const QString jsonName = QDir(folder).filePath(QStringLiteral("menu.json"));
    QFile file(jsonName);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(QStringLiteral("%1: cannot be opened: %2").arg(jsonName, file.errorString()));
        return nullptr;
    }
    QJsonParseError error;
    // Reads at most 4 << 20 = 4194304 bytes; a JSON object longer than that is cut off and so
    // fails to parse.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(4 << 20), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        problems.append(QStringLiteral("%1: not JSON: %2 at byte %3").arg(jsonName, error.errorString())
                            .arg(error.offset));
        return nullptr;
    }
    const QJsonObject json = document.object();
    auto menu = std::make_unique<RawMenu>();
    FieldReader fields(problems);

    const QJsonObject configuration = json.value("configuration").toObject();
    READ_NUMBER(fields, configuration, "imageCount", menu->configuration.imageCount, QStringLiteral("configuration"));
    fields.bytes(configuration, "controllerSettings", menu->configuration.controllerSettings,
                 sizeof menu->configuration.controllerSettings, QStringLiteral("configuration"));
    READ_NUMBER(fields, configuration, "temperatureScale", menu->configuration.temperatureScale,
                QStringLiteral("configuration"));

    const QJsonArray products = json.value("products").toArray();
    if (products.size() != kProductCount)
        problems.append(QStringLiteral("products: %1 products, a menu has %2").arg(products.size()).arg(kProductCount));
    // Both limits apply: missing products keep their initial values and surplus ones are ignored,
    // the wrong count having been reported above.
    for (int slot = 0; slot < kProductCount && slot < products.size(); ++slot) {
        const QJsonObject object = products.at(slot).toObject();
        const QString where = QStringLiteral("product %1").arg(slot + 1);
        Product& p = menu->products[slot];
        menu->productInFile[slot] = !isFalse(object, "inFile");
        READ_NUMBER(fields, object, "productIndex", p.productIndex, where);
        READ_NUMBER(fields, object, "enabled", p.enabled, where);
        READ_NUMBER(fields, object, "aifEnabled", p.aifEnabled, where);
        READ_NUMBER(fields, object, "cookTemp", p.cookTemp, where);
        READ_NUMBER(fields, object, "cookFlex", p.cookFlex, where);
        READ_NUMBER(fields, object, "filterCount", p.filterCount, where);
        READ_NUMBER(fields, object, "groupMask", p.groupMask, where);
        READ_NUMBER(fields, object, "imageIndex", p.imageIndex, where);
        READ_NUMBER(fields, object, "reserved1", p.reserved1, where);
        READ_NUMBER(fields, object, "reserved2", p.reserved2, where);
        fields.bytes(object, "reserved3", p.reserved3, sizeof p.reserved3, where);
        fields.time(object, "holdTime", &(p.holdTime), where);
        fields.time(object, "cookTime", &(p.cookTime), where);
        fields.time(object, "shakeTime1", &(p.shakeTime1), where);
        fields.time(object, "shakeTime2", &(p.shakeTime2), where);
        fields.time(object, "instantOnTime", &(p.instantOnTime), where);
        fields.names(object, p.name, 1, where);
    }

    const QJsonArray images = json.value("images").toArray();
    if (images.size() > kMaxImageCount)
        problems.append(QStringLiteral("images: %1 pictures, at most %2").arg(images.size()).arg(kMaxImageCount));
    if (images.isEmpty())
        problems.append(QStringLiteral("images: no picture, a menu needs at least one"));
    for (int j = 0; j < images.size() && j < kMaxImageCount; ++j) {
        const QJsonObject object = images.at(j).toObject();
        const QString where = QStringLiteral("image %1").arg(j);
        // Starts with the header that isStandardIconHeader accepts, since the export leaves such a
        // header out. The pixels start at zero and stay so if the picture cannot be used.
        Icon icon{};
        icon.signature = 0x4D42;
        icon.formatCode = 100;
        icon.width = icon.height = kIconSide;
        icon.stride = kIconSide * 2;
        icon.bitsPerPixel = 16;
        const QJsonObject header = object.value("recordHeader").toObject();
        // A "recordHeader" has to be complete: each of its eight fields that is missing is
        // reported as a problem.
        if (!header.isEmpty()) {
            READ_NUMBER(fields, header, "signature", icon.signature, where);
            READ_NUMBER(fields, header, "formatCode", icon.formatCode, where);
            READ_NUMBER(fields, header, "width", icon.width, where);
            READ_NUMBER(fields, header, "height", icon.height, where);
            READ_NUMBER(fields, header, "stride", icon.stride, where);
            READ_NUMBER(fields, header, "bitsPerPixel", icon.bitsPerPixel, where);
            READ_NUMBER(fields, header, "reserved1", icon.reserved1, where);
            READ_NUMBER(fields, header, "reserved2", icon.reserved2, where);
        }
        const QString pictureName = object.value("file").toString(MenuExport_pictureName(j));
        const QImage picture(QDir(folder).filePath(pictureName));
        if (picture.isNull()) {
            problems.append(QStringLiteral("%1: file: %2 is not a picture that can be read").arg(where, pictureName));
        } else if (picture.size() != QSize(kIconSide, kIconSide)) {
            problems.append(QStringLiteral("%1: file: %2 is %3x%4 pixels, not %5x%5")
                                .arg(where, pictureName)
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(kIconSide));
        } else {
            // The file may use another pixel format, such as a palette; the conversion makes each
            // row an array of QRgb, which the cast below relies on.
            const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < kIconSide; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < kIconSide; ++x)
                    icon.pixels[y][x] = Utility_convertToZornPixelFormat(row[x]);
            }
        }
        // Has to come after the pixels are set, since the assignment above replaces the whole
        // 16-bit value and would drop the bit. Entries that are not whole numbers turn into -1 and
        // are skipped, as are positions outside the picture.
        for (const QJsonValue& n : object.value("pixelsWithBit15").toArray())
            if (const int index = n.toInt(-1); index >= 0 && index < kIconSide * kIconSide)
                icon.pixels[index / kIconSide][index % kIconSide] |= 0x8000;
        // Added even when its picture was refused, so that later images keep their numbers and
        // iconInFile stays as long as icons.
        menu->icons.push_back(icon);
        menu->iconInFile.push_back(!isFalse(object, "inFile"));
    }

    const QJsonObject groups = json.value("groups").toObject();
    ProductGroups_Tag& g = menu->groups;
    READ_NUMBER(fields, groups, "groupCount", g.groupCount, QStringLiteral("groups"));
    fields.bytes(groups, "reserved", g.groupsReserved, sizeof g.groupsReserved, QStringLiteral("groups"));
    const QJsonArray list = groups.value("list").toArray();
    if (list.size() != kGroupIndexCount)
        problems.append(QStringLiteral("groups: list: %1 groups, a menu has %2 (the all-recipes group and 7)")
                            .arg(list.size()).arg(kGroupIndexCount));
    for (int group = 0; group < kGroupIndexCount && group < list.size(); ++group) {
        const QJsonObject object = list.at(group).toObject();
        const QString where = QStringLiteral("group %1").arg(group);
        READ_NUMBER(fields, object, "enabled", g.groupEnabled[group], where);
        // Starts at this group's name in language 0 and steps over kGroupIndexCount names to reach
        // the same group in the next language.
        fields.names(object, &g.groupName[0][group], kGroupIndexCount, where);
    }

    const QJsonArray lanes = json.value("lanes").toArray();
    for (int group = 0; group < kGroupIndexCount; ++group) {
        // A missing row reads as an empty array and is reported as having 0 lanes; the other
        // groups are still read.
        const QJsonArray row = lanes.at(group).toArray();
        if (row.size() != kLaneCount) {
            problems.append(QStringLiteral("lanes: group %1: %2 lanes, not %3").arg(group).arg(row.size()).arg(kLaneCount));
            continue;
        }
        for (int lane = 0; lane < kLaneCount; ++lane) {
            // number looks a value up by key, so the array element is put into a small object to
            // get the same range check and message.
            const QJsonObject cell{{"lane", row.at(lane)}};
            READ_NUMBER(fields, cell, "lane", menu->lanes.laneProducts[group][lane],
                          QStringLiteral("lanes: group %1 lane %2").arg(group).arg(lane + 1));
        }
    }

    const QJsonObject crcs = json.value("storedCrcs").toObject();
    // Without raw, both entries are ignored: the CRCs are computed and the writer's own layout is
    // used, which suits a menu that has been edited. With raw, the damaged CRCs and the old
    // positions are written back as they were exported.
    if (raw) {
        for (auto it = crcs.begin(); it != crcs.end(); ++it)
            menu->storedCrcs[it.key()] = uint16_t(it.value().toInt());
        if (json.contains("layout"))
            readLayout(json.value("layout").toObject(), *menu, fields, problems);
    }
    return menu;
}
