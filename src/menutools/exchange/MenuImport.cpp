// Import of a menu back from the JSON and pictures that export wrote.
#include "exchange/MenuExport.h"

#include "menu/ProductFields.h"
#include "menufile/MenuFile.h"
#include "text/NameText.h"
#include "images/PictureImport.h"
#include "images/Pixels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Reads the fields of one JSON object into records, noting every value that
// cannot be stored at all.
class FieldReader {
public:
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
        const double n = value.toDouble(-1);
        if (!value.isDouble() || n != double(qint64(n)) || n < 0 || n > double(std::numeric_limits<T>::max())) {
            problems_.append(QStringLiteral("%1: %2: %3 is not a whole number from 0 to %4")
                                 .arg(where, QLatin1String(key), text(value))
                                 .arg(qint64(std::numeric_limits<T>::max())));
            return;
        }
        const T stored = T(n);
        std::memcpy(field, &stored, sizeof stored);
    }

    // A value of the product field of row, into product.
    void productValue(const QJsonObject& object, const ProductFieldRow& row, Product& product, const QString& where)
    {
        const QByteArray key = row.key.toString().toLatin1();
        uint32_t value = 0;
        const qsizetype before = problems_.size();
        if (row.isTime())
            time(object, key.constData(), &value, where);
        else if (row.storedMax <= 0xFF)
            number<uint8_t>(object, key.constData(), &value, where);
        else
            number<uint16_t>(object, key.constData(), &value, where);
        if (problems_.size() == before)
            row.write(product, value);
    }

    // A time as seconds, or as "mm:ss" text: either may be left out, and when
    // both are given they must agree, since which one a person changed is not
    // known.
    void time(const QJsonObject& object, const char* key, void* field, const QString& where)
    {
        const QString textKey = QLatin1String(key) + QLatin1String("Text");
        const QJsonValue shown = object.value(textKey);
        if (shown.isUndefined()) {
            number<uint16_t>(object, key, field, where);
            return;
        }
        static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4}):(\\d{1,2})\\s*$"));
        const QRegularExpressionMatch match = form.match(shown.toString());
        const int seconds = match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
        if (!shown.isString() || !match.hasMatch() || match.captured(2).toInt() > 59 || seconds > 0xFFFF) {
            problems_.append(QStringLiteral("%1: %2: %3 is not a time mm:ss").arg(where, textKey, text(shown)));
            return;
        }
        if (object.contains(QLatin1String(key))) {
            uint16_t given = 0;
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
            if (!texts.at(language).isString()) {
                problems_.append(QStringLiteral("%1: name[%2] (%3): %4 is not a text (write \"\" for no name)")
                                     .arg(where)
                                     .arg(language)
                                     .arg(QLatin1String(kMenuLanguageNames[language]), text(texts.at(language))));
                continue;
            }
            const QString name = texts.at(language).toString();
            const QString key = QString::number(language);
            if (exact.contains(key)) {
                const QByteArray raw = QByteArray::fromHex(exact.value(key).toString().toLatin1());
                if (raw.size() == qsizetype(N) && MenuExport_textAsRead(Utility_convertUtf8ToUnicode(raw.constData(), N)) == name) {
                    std::memcpy(field, raw.constData(), N);
                    continue;
                }
            }
            bool fits = false;
            const auto canonical = MenuExport_canonicalField<N>(name, fits);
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
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

private:
    QStringList& problems_;
};

// A number into a record field of whatever width the field has, by its address.
#define READ_NUMBER(reader, object, key, field, where) \
    (reader).number<std::remove_cvref_t<decltype(field)>>(object, key, &(field), where)

bool isFalse(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toBool(true) == false;
}

// A key that the object's kind does not have: misspelt, or meant for another
// place. Left unread, it would be dropped without a word.
void checkKeys(const QJsonObject& object, const QStringList& known, const QString& where, QStringList& problems)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key()))
            problems.append(QStringLiteral("%1: \"%2\" is not a key of %3; misspelt?")
                                .arg(where, it.key(), where.section(QLatin1Char(' '), 0, 0)));
    }
}

// The keys of a product in menu.json: its number, names and reserved bytes,
// and every value of the table of product fields, times also as text.
QStringList productKeys()
{
    QStringList keys{QStringLiteral("number"), QStringLiteral("names"), QStringLiteral("nameBytes"),
                     QStringLiteral("inFile"), QStringLiteral("reserved3")};
    for (const ProductFieldRow& row : ProductFields_all()) {
        if (!row.isValue())
            continue;
        keys.append(row.name());
        if (row.isTime())
            keys.append(row.name() + QLatin1String("Text"));
    }
    return keys;
}

// A part of menu.json that is not there, or not of its kind, is reported once
// rather than through every field it lacks.
bool hasSection(const QJsonObject& json, const char* key, bool isArray, QStringList& problems)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (isArray ? value.isArray() : value.isObject())
        return true;
    problems.append(QStringLiteral("%1: %2, not %3")
                        .arg(QLatin1String(key), value.isUndefined() ? QStringLiteral("missing")
                                                                     : FieldReader::text(value),
                             isArray ? QStringLiteral("a list") : QStringLiteral("an object")));
    return false;
}

// Where a picture named in menu.json may be read from: a regular file inside
// the export folder, of a size a picture of 70x70 can have. Empty, with why
// set, when it may not.
constexpr qint64 kLargestPicture = 4 << 20;

QByteArray pictureBytes(const QString& folder, const QString& name, QString& why)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QDir::cleanPath(QDir(folder).filePath(name));
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (QDir::isAbsolutePath(name) || name.split(QLatin1Char('/')).contains(QLatin1String(".."))
        || (!real.isEmpty() && !real.startsWith(root + QLatin1Char('/')))) {
        why = QStringLiteral("lies outside the folder; pictures are read from inside it only");
        return {};
    }
    if (!info.exists()) {
        why = QStringLiteral("does not exist");
        return {};
    }
    if (!info.isFile()) {
        why = QStringLiteral("is not a regular file");
        return {};
    }
    if (info.size() > kLargestPicture) {
        why = QStringLiteral("is larger than %1 bytes").arg(kLargestPicture);
        return {};
    }
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot be opened: %1").arg(file.errorString());
        return {};
    }
    // Opened by the resolved name, as a regular file was found there; read
    // no more than a picture may take, whatever happened since.
    return file.read(kLargestPicture + 1).left(kLargestPicture);
}

void readLayout(const QJsonObject& layout, RawMenu& menu, FieldReader& fields, QStringList& problems)
{
    const QString where = QStringLiteral("layout");
    menu.hasLayout = true;
    menu.revision = layout.value("revision").toString() == QLatin1String("earlier") ? MenuRevision::Earlier
                                                                                     : MenuRevision::Current;
    uint32_t size = 0;
    READ_NUMBER(fields, layout, "size", size, where);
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

std::unique_ptr<RawMenu> MenuImport_read(const QString& folder, bool raw, QStringList& problems)
{
    const QString jsonName = QDir(folder).filePath(QStringLiteral("menu.json"));
    QFile file(jsonName);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(QStringLiteral("%1: cannot be opened: %2").arg(jsonName, file.errorString()));
        return nullptr;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(4 << 20), &error);
    if (error.error != QJsonParseError::NoError) {
        problems.append(QStringLiteral("%1: not JSON: %2 at byte %3").arg(jsonName, error.errorString())
                            .arg(error.offset));
        return nullptr;
    }
    if (!document.isObject()) {
        problems.append(QStringLiteral("%1: not what export writes: the top level is %2, not an object")
                            .arg(jsonName, document.isArray() ? QStringLiteral("a list") : QStringLiteral("empty")));
        return nullptr;
    }
    const QJsonObject json = document.object();
    auto menu = std::make_unique<RawMenu>();
    FieldReader fields(problems);
    checkKeys(json, {"format", "languages", "configuration", "products", "images", "groups", "lanes", "storedCrcs",
                     "layout"},
              QStringLiteral("menu.json"), problems);

    if (hasSection(json, "configuration", false, problems)) {
        const QJsonObject configuration = json.value("configuration").toObject();
        checkKeys(configuration, {"imageCount", "controllerSettings", "temperatureScale", "temperatureUnit"},
                  QStringLiteral("configuration"), problems);
        READ_NUMBER(fields, configuration, "imageCount", menu->configuration.imageCount,
                    QStringLiteral("configuration"));
        fields.bytes(configuration, "controllerSettings", menu->configuration.controllerSettings,
                     sizeof menu->configuration.controllerSettings, QStringLiteral("configuration"));
        READ_NUMBER(fields, configuration, "temperatureScale", menu->configuration.temperatureScale,
                    QStringLiteral("configuration"));
        // The writer counts the pictures itself: a changed count would be lost.
        const QJsonValue images = json.value("images");
        if (!raw && configuration.value("imageCount").isDouble() && images.isArray()
            && configuration.value("imageCount").toInt() != images.toArray().size())
            problems.append(QStringLiteral("configuration: imageCount: %1, but \"images\" lists %2 pictures; the count "
                                           "follows the list (add or remove pictures there)")
                                .arg(configuration.value("imageCount").toInt())
                                .arg(images.toArray().size()));
    }

    const QJsonArray products = json.value("products").toArray();
    if (products.size() != kProductCount)
        problems.append(QStringLiteral("products: %1 products, a menu has %2").arg(products.size()).arg(kProductCount));
    for (int slot = 0; slot < kProductCount && slot < products.size(); ++slot) {
        const QJsonObject object = products.at(slot).toObject();
        const QString where = QStringLiteral("product %1").arg(slot + 1);
        Product& p = menu->products[slot];
        checkKeys(object, productKeys(), where, problems);
        menu->productInFile[slot] = !isFalse(object, "inFile");
        for (const ProductFieldRow& row : ProductFields_all())
            if (row.isValue())
                fields.productValue(object, row, p, where);
        fields.bytes(object, "reserved3", p.reserved3, sizeof p.reserved3, where);
        fields.names(object, p.name, 1, where);
    }

    const QJsonArray images = json.value("images").toArray();
    if (images.size() > kMaxImageCount)
        problems.append(QStringLiteral("images: %1 pictures, at most %2").arg(images.size()).arg(kMaxImageCount));
    if (images.isEmpty() && !raw)
        problems.append(QStringLiteral("images: no picture, a menu needs at least one"));
    for (int j = 0; j < images.size() && j < kMaxImageCount; ++j) {
        const QJsonObject object = images.at(j).toObject();
        const QString where = QStringLiteral("image %1").arg(j);
        checkKeys(object, {"number", "file", "recordHeader", "pixelsWithBit15", "inFile"}, where, problems);
        Icon icon{};
        icon.signature = 0x4D42;
        icon.formatCode = 100;
        icon.width = icon.height = kIconSide;
        icon.stride = kIconSide * 2;
        icon.bitsPerPixel = 16;
        const QJsonObject header = object.value("recordHeader").toObject();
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
        QString why;
        const QByteArray bytes = pictureBytes(folder, pictureName, why);
        // The size is read from the header: a picture of another size is not decoded.
        const SizedPicture picture =
            why.isEmpty() ? Utility_readPictureOfSize(bytes, QSize(kIconSide, kIconSide)) : SizedPicture();
        if (!why.isEmpty()) {
            problems.append(QStringLiteral("%1: file: %2 %3").arg(where, pictureName, why));
        } else if (picture.declared.isValid() && picture.declared != QSize(kIconSide, kIconSide)) {
            problems.append(QStringLiteral("%1: file: %2 is %3x%4 pixels, not %5x%5")
                                .arg(where, pictureName)
                                .arg(picture.declared.width())
                                .arg(picture.declared.height())
                                .arg(kIconSide));
        } else if (picture.image.isNull()) {
            problems.append(QStringLiteral("%1: file: %2 is not a picture that can be read").arg(where, pictureName));
        } else {
            const QImage rgb = picture.image.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < kIconSide; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < kIconSide; ++x)
                    icon.pixels[y][x] = Utility_convertToZornPixelFormat(row[x]);
            }
        }
        for (const QJsonValue& n : object.value("pixelsWithBit15").toArray())
            if (const int index = n.toInt(-1); index >= 0 && index < kIconSide * kIconSide)
                icon.pixels[index / kIconSide][index % kIconSide] |= 0x8000;
        menu->icons.push_back(icon);
        menu->iconInFile.push_back(!isFalse(object, "inFile"));
    }

    const QJsonObject groups = json.value("groups").toObject();
    ProductGroups_Tag& g = menu->groups;
    if (hasSection(json, "groups", false, problems)) {
    checkKeys(groups, {"groupCount", "reserved", "list"}, QStringLiteral("groups"), problems);
    READ_NUMBER(fields, groups, "groupCount", g.groupCount, QStringLiteral("groups"));
    fields.bytes(groups, "reserved", g.groupsReserved, sizeof g.groupsReserved, QStringLiteral("groups"));
    const QJsonArray list = groups.value("list").toArray();
    if (list.size() != kGroupIndexCount)
        problems.append(QStringLiteral("groups: list: %1 groups, a menu has %2 (the all-recipes group and 7)")
                            .arg(list.size()).arg(kGroupIndexCount));
    for (int group = 0; group < kGroupIndexCount && group < list.size(); ++group) {
        const QJsonObject object = list.at(group).toObject();
        const QString where = QStringLiteral("group %1").arg(group);
        checkKeys(object, {"index", "enabled", "names", "nameBytes"}, where, problems);
        READ_NUMBER(fields, object, "enabled", g.groupEnabled[group], where);
        fields.names(object, &g.groupName[0][group], kGroupIndexCount, where);
    }
    }

    const QJsonArray lanes = json.value("lanes").toArray();
    const bool hasLanes = hasSection(json, "lanes", true, problems);
    for (int group = 0; group < kGroupIndexCount && hasLanes; ++group) {
        const QJsonArray row = lanes.at(group).toArray();
        if (row.size() != kLaneCount) {
            problems.append(QStringLiteral("lanes: group %1: %2 lanes, not %3").arg(group).arg(row.size()).arg(kLaneCount));
            continue;
        }
        for (int lane = 0; lane < kLaneCount; ++lane) {
            const QJsonObject cell{{"lane", row.at(lane)}};
            READ_NUMBER(fields, cell, "lane", menu->lanes.laneProducts[group][lane],
                          QStringLiteral("lanes: group %1 lane %2").arg(group).arg(lane + 1));
        }
    }

    const QJsonObject crcs = json.value("storedCrcs").toObject();
    if (raw) {
        for (auto it = crcs.begin(); it != crcs.end(); ++it)
            menu->storedCrcs[it.key()] = uint16_t(it.value().toInt());
        if (json.contains("layout"))
            readLayout(json.value("layout").toObject(), *menu, fields, problems);
    }
    return menu;
}
