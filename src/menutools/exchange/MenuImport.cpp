// Import of a menu back from the JSON and pictures that export wrote.
#include "exchange/MenuImport.h"

#include "exchange/JsonKeys.h"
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
#include <map>
#include <vector>
#include <type_traits>

namespace {

// Reads the fields of one JSON object into records, noting every value that
// cannot be stored at all.
class FieldReader {
public:
    // Keeps a reference to the caller's list, which must outlive the reader. The list is also how
    // a failed read shows: the methods return nothing, so productValue and time compare its size
    // before and after a call.
    FieldReader(QStringList& problems) : problems_(problems) {}

    // Fields of packed records are reached through their address only, never
    // through a reference, which might not be aligned for their type.
    template <typename T>
    void number(const QJsonObject& object, const char* key, void* field, const QString& where)
    {
        // T sets the accepted range: uint8_t takes 0 to 255, uint16_t 0 to 65535. When a problem
        // is noted the field keeps what it held before, so a caller that needs to know must look
        // at the problem list.
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) {
            problems_.append(QStringLiteral("%1: %2: missing").arg(where, QLatin1String(key)));
            return;
        }
        const double n = value.toDouble(-1);
        // A fraction fails the round trip through qint64, as 2.5 comes back as 2. A number in
        // quotes is a text to JSON and is refused as well, through isDouble.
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
        // Starts at zero because the readers below fill just the first one or two of its four
        // bytes. On a little-endian machine these are the low ones, and the others must already be
        // zero for the value to be right.
        uint32_t value = 0;
        // Remembered so that a failed read leaves the product's field alone: row.write runs only
        // if no problem was added.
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
        // Export writes a time under both keys, so a person who changes one has to change the
        // other too or delete it.
        const QString textKey = QLatin1String(key) + QLatin1String("Text");
        const QJsonValue shown = object.value(textKey);
        // Without the text the seconds are required, and number reports them as missing if they
        // are not there either.
        if (shown.isUndefined()) {
            number<uint16_t>(object, key, field, where);
            return;
        }
        // Takes one to four digits of minutes and one or two of seconds, with blanks around them.
        // It is static so that the expression is set up once and not for each time read.
        static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4}):(\\d{1,2})\\s*$"));
        const QRegularExpressionMatch match = form.match(shown.toString());
        const int seconds = match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
        // The seconds part stops at 59, so 1:75 is refused rather than read as 135. The total must
        // fit sixteen bits: 1092:15 is 65535 and still passes, 1092:16 does not.
        if (!shown.isString() || !match.hasMatch() || match.captured(2).toInt() > 59 || seconds > 0xFFFF) {
            problems_.append(QStringLiteral("%1: %2: %3 is not a time mm:ss").arg(where, textKey, text(shown)));
            return;
        }
        if (object.contains(QLatin1String(key))) {
            uint16_t given = 0;
            const qsizetype before = problems_.size();
            number<uint16_t>(object, key, &given, where);
            // The plain value was bad and number has already said so; comparing it with the text
            // would only add a second message for the same cause.
            if (problems_.size() > before)
                return;
            // For example, 90 beside 1:30 is accepted, while 90 beside 2:00 is refused, as the
            // text stands for 120 seconds.
            if (given != seconds) {
                problems_.append(QStringLiteral("%1: %2 %3 and %4 %5 disagree; change both or leave one out")
                                     .arg(where, QLatin1String(key))
                                     .arg(given)
                                     .arg(textKey, text(shown)));
                return;
            }
        }
        const uint16_t value = uint16_t(seconds);
        // Writes two bytes whatever the field is, so the field needs room for a uint16_t.
        std::memcpy(field, &value, sizeof value);
    }

    void bytes(const QJsonObject& object, const char* key, void* field, std::size_t size, const QString& where)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        const QByteArray decoded = QByteArray::fromHex(value.toString().toLatin1());
        // QByteArray::fromHex skips characters that are not hexadecimal digits, so the size alone
        // proves little. Writing the bytes out again and comparing catches this: "12 34" decodes
        // to two bytes but comes back as "1234" and is refused. Capital digits are accepted, since
        // the given text is lowered first.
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
        // The argument fields points at the name in language 0, and stride is the distance to the
        // same name in the next language: 1 for a product, whose languages lie side by side, and
        // kGroupIndexCount for a group.
        const QJsonArray texts = object.value("names").toArray();
        const QJsonObject exact = object.value("nameBytes").toObject();
        // A list of another length leaves it open which language each text belongs to, so none of
        // the names is stored.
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
                // Goes on with the next language, so that one run reports the bad names of all
                // languages. The field of this one stays as it was.
                continue;
            }
            const QString name = texts.at(language).toString();
            const QString key = QString::number(language);
            if (name.contains(QChar(0))) {
                // A NUL ends a stored name: what follows it would be lost.
                problems_.append(QStringLiteral("%1: name (%2): %3 holds a NUL character (\\u0000), which ends a "
                                                "stored name; what follows it would be lost")
                                     .arg(where, QLatin1String(kMenuLanguageNames[language]), text(texts.at(language))));
                continue;
            }
            if (exact.contains(key)) {
                const QByteArray raw = QByteArray::fromHex(exact.value(key).toString().toLatin1());
                // The exported bytes are used only while they still read as the given text. Once a
                // person edits the name the comparison fails and the name is written from its
                // text, so an outdated nameBytes entry does no harm. MenuExport_textAsRead is
                // needed because the text from the JSON has lost a leading byte order mark, while
                // the bytes still have it.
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
            // Also runs when the name did not fit: the field then holds its first N - 1 bytes and
            // a closing NUL, beside the problem just noted.
            std::memcpy(field, canonical.data(), N);
        }
    }

    // A value as JSON writes it: a text in quotes with its control
    // characters escaped, so that a message is one line of plain text.
    static QString text(const QJsonValue& value)
    {
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', 12);
        // The value is wrapped in a list because a JSON document has a list or an object at its
        // top; mid and chopped then cut the two brackets off again.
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
    // A missing key, or a value that is not a boolean, counts as true. Export relies on this when
    // it writes a flag only for what is absent; a 0 or a quoted "false" does not switch the flag
    // off.
    return object.value(QLatin1String(key)).toBool(true) == false;
}

// A key that the object's kind does not have: misspelt, or meant for another
// place. Left unread, it would be dropped without a word.
void checkKeys(const QJsonObject& object, const QStringList& known, const QString& where, QStringList& problems)
{
    // An unknown key is reported and reading goes on. The kind in the message is the first word of
    // where, so "product 3" gives "is not a key of product".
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
    // Goes through the same table as export and the reading of products, so a new row in it
    // becomes a known key here without a change to this list.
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
    // Callers skip the whole section when this returns false, which is what keeps the fields
    // inside it from being reported as well.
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
    // Both this and the picture's own path are resolved through symbolic links, so that a link
    // inside the folder leading out of it shows up when the two are compared.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QDir::cleanPath(QDir(folder).filePath(name));
    const QFileInfo info(path);
    // Comes back empty when nothing exists at the path. The test below lets an empty one pass, so
    // that the reason given is that the file does not exist and not that it lies outside.
    const QString real = info.canonicalFilePath();
    // The slash added to root matters: without it a neighbouring folder export2 would count as
    // inside export. An absolute name or a ".." part is refused from the name alone, even if it
    // would lead back into the folder.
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
    // Tested before opening, so that an oversized file is turned away with its reason and without
    // being read.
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
    // Set before any value is read, so the flag says only that a layout was given; whether it
    // could be read in full is told by the problems.
    menu.hasLayout = true;
    // Any text other than "earlier", and a missing one, counts as the current revision. The choice
    // decides below whether laneRecordOffset is required and whether the lanes can be in the file.
    menu.revision = layout.value("revision").toString() == QLatin1String("earlier") ? MenuRevision::Earlier
                                                                                     : MenuRevision::Current;
    uint32_t size = 0;
    READ_NUMBER(fields, layout, "size", size, where);
    // The limit is the size of a file with kMaxImageCount pictures. A larger value is reported and
    // replaced by 0, so that it does not reach menu.size.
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
    // The loops below go by the fixed counts, so both lists must have exactly that length. On a
    // mismatch the function returns early, and extraBytes and the present flags are not read
    // either.
    if (products.size() != kProductCount || images.size() != kMaxImageCount) {
        problems.append(QStringLiteral("layout: productOffsets and imageOffsets need 40 positions each"));
        return;
    }
    for (int n = 0; n < kProductCount; ++n)
        h.productOffsets[n] = uint32_t(products.at(n).toInteger());
    for (int n = 0; n < kMaxImageCount; ++n)
        h.imageOffsets[n] = uint32_t(images.at(n).toInteger());
    // Runs keep the order of the list. A missing extraBytes gives an empty list here and therefore
    // no runs, which is what export means by leaving the key out.
    for (const QJsonValue& run : layout.value("extraBytes").toArray()) {
        const QJsonObject object = run.toObject();
        menu.extraBytes.emplace_back(uint32_t(object.value("offset").toInteger()),
                                     QByteArray::fromHex(object.value("hex").toString().toLatin1()));
    }
    const QJsonObject present = layout.value("present").toObject();
    menu.configurationInFile = !isFalse(present, "configuration");
    // For the earlier revision the lanes count as absent from the file whatever the present object
    // says.
    menu.lanesInFile = menu.revision == MenuRevision::Current && !isFalse(present, "lanes");
    menu.groupsInFile = !isFalse(present, "groups");
}


// One picture record: its header as recorded (or the standard one), its
// pixels from the picture file that the entry names.
void readIcon(const QJsonObject& object, int j, const QString& where, const MenuImport_PictureSource& pictureSource,
              FieldReader& fields, Icon& icon, QStringList& problems)
{
    icon = Icon{};
    // The same values that isStandardIconHeader in export accepts, so an entry without
    // recordHeader gets back the header that export left out.
    icon.signature = 0x4D42;
    icon.formatCode = 100;
    icon.width = icon.height = kIconSide;
    icon.stride = kIconSide * 2;
    icon.bitsPerPixel = 16;
    const QJsonObject header = object.value("recordHeader").toObject();
    // Once a header is given, all eight fields are required, and number names the one that is
    // missing. An empty object is treated like no header.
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
    // Without a file key, or with one that is not a text, the name that export gives picture j is
    // used.
    const QString pictureName = object.value("file").toString(MenuExport_pictureName(j));
    QByteArray bytes;
    // The source returns an empty text on success and otherwise the reason, worded to follow the
    // picture's name in the message, as in "images/07.png does not exist".
    const QString why = pictureSource(pictureName, bytes);
    // The size is read from the header: a picture of another size is not decoded.
    const SizedPicture picture =
        why.isEmpty() ? Utility_readPictureOfSize(bytes, QSize(kIconSide, kIconSide)) : SizedPicture();
    // The branches go from the earliest cause to the latest, so that one picture gives one
    // message: no bytes to read, then a wrong declared size, then bytes that do not decode. A
    // picture of the wrong size has no decoded image either and must be caught before the last
    // test.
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
        // Brings the picture to one QRgb per pixel, whatever format it was stored in; without this
        // a scan line could not be read as an array of QRgb.
        const QImage rgb = picture.image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < kIconSide; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < kIconSide; ++x)
                icon.pixels[y][x] = Utility_convertToZornPixelFormat(row[x]);
        }
    }
    // Has to follow the loop above, which assigns whole pixels and would wipe the bit again. An
    // index is row * kIconSide + column, so with a side of 70 the last one, 4899, is row 69,
    // column 69. Entries that are not an index inside the picture are passed over.
    for (const QJsonValue& n : object.value("pixelsWithBit15").toArray())
        if (const int index = n.toInt(-1); index >= 0 && index < kIconSide * kIconSide)
            icon.pixels[index / kIconSide][index % kIconSide] |= 0x8000;
}

// Where each entry of list goes by its number key, from first to last: a
// list of places (-1 for an entry not placed). A number missing, not a whole
// number, outside first..last or given twice is a problem naming it; so is a
// number of the range that no entry has.
std::vector<int> placeByNumber(const QJsonArray& list, const char* key, int first, int last, const QString& listName,
                               const QString& entryName, QStringList& problems)
{
    // Runs parallel to list, so callers can go through both with one index and skip the entries
    // left at -1, whose problem has been noted here.
    std::vector<int> places(std::size_t(list.size()), -1);
    // Maps a number to the list position of the first entry that has it, so that a later duplicate
    // can be reported with both positions.
    std::map<int, qsizetype> taken;
    for (qsizetype n = 0; n < list.size(); ++n) {
        // Messages count list entries from 1, while the places named by JsonKeys_repeated count
        // from 0.
        const QString position = QStringLiteral("%1: entry %2 of the list").arg(listName).arg(n + 1);
        if (!list.at(n).isObject()) {
            problems.append(QStringLiteral("%1: %2, not an object").arg(position, FieldReader::text(list.at(n))));
            continue;
        }
        const QJsonValue value = list.at(n).toObject().value(QLatin1String(key));
        const double number = value.toDouble(-1);
        if (value.isUndefined()) {
            problems.append(QStringLiteral("%1: %2: missing; it says which %3 the entry is")
                                .arg(position, QLatin1String(key), entryName));
            continue;
        }
        if (!value.isDouble() || number != double(qint64(number)) || number < first || number > last) {
            problems.append(QStringLiteral("%1: %2: %3 is not a whole number from %4 to %5")
                                .arg(position, QLatin1String(key), FieldReader::text(value))
                                .arg(first)
                                .arg(last));
            continue;
        }
        const int place = int(number);
        // The first entry with a number keeps its place and the later one stays at -1, so a
        // duplicate does not overwrite what was read before.
        if (const auto seen = taken.find(place); seen != taken.end()) {
            problems.append(QStringLiteral("%1: %2: %3 is given twice, by entries %4 and %5 of the list")
                                .arg(listName, QLatin1String(key))
                                .arg(place)
                                .arg(seen->second + 1)
                                .arg(n + 1));
            continue;
        }
        taken.emplace(place, n);
        // Stored relative to first: product number 3, in a list that starts at 1, goes to slot 2,
        // while for pictures and groups, which start at 0, number and place are the same.
        places[std::size_t(n)] = place - first;
    }
    // Gaps are named only when the list is no longer than the range. A longer list must hold at
    // least one entry reported above, as there are not enough numbers to go round.
    for (int number = first; number <= last; ++number)
        if (!taken.contains(number) && list.size() <= qsizetype(last - first + 1))
            problems.append(QStringLiteral("%1 %2: missing: no entry of %3 has %4 %2")
                                .arg(entryName)
                                .arg(number)
                                .arg(listName, QLatin1String(key)));
    return places;
}

} // namespace

QString MenuImport_folderPictures::operator()(const QString& name, QByteArray& bytes) const
{
    QString why;
    // The bytes are empty whenever a reason comes back, so the caller can go by the returned text
    // alone.
    bytes = pictureBytes(folder, name, why);
    return why;
}

MenuImportResult MenuImport_read(const QString& folder, bool raw)
{
    MenuImportResult result;
    const QString jsonName = QDir(folder).filePath(QStringLiteral("menu.json"));
    QFile file(jsonName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Sets a menu.json that cannot be opened apart from one whose contents have problems; in
        // the latter case trouble is left as it is.
        result.trouble = true;
        result.problems.append(QStringLiteral("%1: cannot be opened: %2").arg(jsonName, file.errorString()));
        return result;
    }
    // Takes at most 4194304 bytes; whatever a longer file holds beyond that is not read.
    const QByteArray json = file.read(4 << 20);
    return MenuImport_fromJson(json, MenuImport_folderPictures{folder}, raw, jsonName);
}

// Gathers as many problems as it can in one pass instead of stopping at the first. It returns
// without a menu only when the text is not JSON or its top level is not an object; otherwise the
// menu is set even if problems were found, so a caller has to look at the problems before using
// it. With raw the stored checksums and the layout are taken over as well, and the count checks
// that a menu for the editor must pass are left out.
MenuImportResult MenuImport_fromJson(QByteArrayView bytes, const MenuImport_PictureSource& pictureSource, bool raw,
                                     const QString& jsonName)
{
    MenuImportResult result;
    QStringList& problems = result.problems;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    // Returning here also keeps malformed text away from JsonKeys_repeated, which needs
    // well-formed JSON.
    if (error.error != QJsonParseError::NoError) {
        problems.append(QStringLiteral("%1: not JSON: %2 at byte %3").arg(jsonName, error.errorString())
                            .arg(error.offset));
        return result;
    }
    if (!document.isObject()) {
        problems.append(QStringLiteral("%1: not what export writes: the top level is %2, not an object")
                            .arg(jsonName, document.isArray() ? QStringLiteral("a list") : QStringLiteral("empty")));
        return result;
    }
    // The JSON reader keeps the last of two values of one key: a person's
    // edit of the first would be lost without a word.
    for (const QString& twice : JsonKeys_repeated(bytes))
        problems.append(twice);
    const QJsonObject json = document.object();
    auto menu = std::make_unique<RawMenu>();
    FieldReader fields(problems);
    // The languages key is known but not read: a name belongs to the language of its position in
    // the names list, so reordering languages changes nothing.
    checkKeys(json, {"format", "languages", "configuration", "products", "images", "groups", "lanes", "storedCrcs",
                     "layout"},
              QStringLiteral("menu.json"), problems);
    // A missing or different format is noted as a problem, but reading goes on, so the rest of the
    // contents is still judged.
    if (json.value("format") != QJsonValue(QLatin1String(kMenuExportFormat)))
        problems.append(QStringLiteral("menu.json: format: %1, not \"%2\": not a menu that this export wrote")
                            .arg(json.contains("format") ? FieldReader::text(json.value("format"))
                                                                   : QStringLiteral("missing"),
                                 QLatin1String(kMenuExportFormat)));

    if (hasSection(json, "configuration", false, problems)) {
        const QJsonObject configuration = json.value("configuration").toObject();
        const QString where = QStringLiteral("configuration");
        checkKeys(configuration, {"imageCount", "controllerSettings", "temperatureScale", "temperatureUnit"}, where,
                  problems);
        READ_NUMBER(fields, configuration, "imageCount", menu->configuration.imageCount, where);
        fields.bytes(configuration, "controllerSettings", menu->configuration.controllerSettings,
                     sizeof menu->configuration.controllerSettings, where);
        READ_NUMBER(fields, configuration, "temperatureScale", menu->configuration.temperatureScale, where);
        // The unit is shown beside the scale byte, which alone is stored: a
        // changed unit would be dropped.
        const QJsonValue scale = configuration.value("temperatureScale");
        const QJsonValue unit = configuration.value("temperatureUnit");
        const QString unitOfScale = MenuExport_temperatureUnit(menu->configuration.temperatureScale);
        if (scale.isDouble() && !unit.isUndefined() && unit != QJsonValue(unitOfScale))
            problems.append(QStringLiteral("%1: temperatureUnit: %2, but temperatureScale %3 is %4; the unit follows "
                                           "the scale (0 for \u00B0C, 1 for \u00B0F): change temperatureScale, or "
                                           "leave temperatureUnit out")
                                .arg(where, FieldReader::text(unit))
                                .arg(menu->configuration.temperatureScale)
                                .arg(unitOfScale));
        // The writer counts the pictures itself: a changed count would be lost.
        const QJsonValue images = json.value("images");
        // With raw the count is kept as given, even if it differs from the list. If images is not
        // a list, its own section reports that and there is nothing to compare with here.
        if (!raw && configuration.value("imageCount").isDouble() && images.isArray()
            && configuration.value("imageCount").toInt() != images.toArray().size())
            problems.append(QStringLiteral("configuration: imageCount: %1, but \"images\" lists %2 pictures; the count "
                                           "follows the list (add or remove pictures there)")
                                .arg(configuration.value("imageCount").toInt())
                                .arg(images.toArray().size()));
    }

    const QJsonArray products = json.value("products").toArray();
    if (hasSection(json, "products", true, problems)) {
        // Slots follow the number key and not the position in the list, so a person may reorder
        // the products; number 1 goes to slot 0.
        const std::vector<int> productSlots = placeByNumber(products, "number", 1, kProductCount, QStringLiteral("products"),
                                                     QStringLiteral("product"), problems);
        const QStringList keys = productKeys();
        for (qsizetype n = 0; n < products.size(); ++n) {
            const int slot = productSlots[std::size_t(n)];
            // An entry without a place was reported by placeByNumber. Its fields are not read, as
            // it is not known which product they belong to.
            if (slot < 0)
                continue;
            const QJsonObject object = products.at(n).toObject();
            const QString where = QStringLiteral("product %1").arg(slot + 1);
            Product& p = menu->products[std::size_t(slot)];
            checkKeys(object, keys, where, problems);
            menu->productInFile[std::size_t(slot)] = !isFalse(object, "inFile");
            // Goes through the whole table for each product, so a value missing from the JSON is
            // reported and not silently taken as zero.
            for (const ProductFieldRow& row : ProductFields_all())
                if (row.isValue())
                    fields.productValue(object, row, p, where);
            fields.bytes(object, "reserved3", p.reserved3, sizeof p.reserved3, where);
            fields.names(object, p.name, 1, where);
        }
    }

    const QJsonArray images = json.value("images").toArray();
    if (hasSection(json, "images", true, problems)) {
        if (images.size() > kMaxImageCount)
            problems.append(QStringLiteral("images: %1 pictures, at most %2").arg(images.size()).arg(kMaxImageCount));
        if (images.isEmpty() && !raw)
            problems.append(QStringLiteral("images: no picture, a menu needs at least one"));
        // Limits what is stored to kMaxImageCount. With 41 entries and a limit of 40 the accepted
        // numbers are 0 to 39, so an entry numbered 40 gets no place and is skipped below.
        const int count = int(std::min<qsizetype>(images.size(), kMaxImageCount));
        // The last number depends on the length of the list: removing a picture from the middle
        // means renumbering the later ones. For an empty list the range is 0 to -1, so nothing is
        // placed and nothing is missing.
        const std::vector<int> places = placeByNumber(images, "number", 0, count - 1, QStringLiteral("images"),
                                                      QStringLiteral("image"), problems);
        // Sized before the loop because entries may come in any order of number. A place that no
        // entry fills keeps an empty record, with its problem already noted.
        menu->icons.assign(std::size_t(count), Icon{});
        menu->iconInFile.assign(std::size_t(count), true);
        for (qsizetype n = 0; n < images.size(); ++n) {
            const int j = places[std::size_t(n)];
            if (j < 0)
                continue;
            const QJsonObject object = images.at(n).toObject();
            const QString where = QStringLiteral("image %1").arg(j);
            checkKeys(object, {"number", "file", "recordHeader", "pixelsWithBit15", "inFile"}, where, problems);
            readIcon(object, j, where, pictureSource, fields, menu->icons[std::size_t(j)], problems);
            menu->iconInFile[std::size_t(j)] = !isFalse(object, "inFile");
        }
    }

    ProductGroups_Tag& g = menu->groups;
    if (hasSection(json, "groups", false, problems)) {
        const QJsonObject groups = json.value("groups").toObject();
        checkKeys(groups, {"groupCount", "reserved", "list"}, QStringLiteral("groups"), problems);
        READ_NUMBER(fields, groups, "groupCount", g.groupCount, QStringLiteral("groups"));
        // The count includes the all-recipes group, so 1 means no user groups at all and 0 is not
        // allowed. With raw the stored value is taken as it is.
        if (!raw && groups.value("groupCount").isDouble() && (g.groupCount < 1 || g.groupCount > kGroupIndexCount))
            problems.append(QStringLiteral("groups: groupCount: %1, not from 1 to %2: it counts the all-recipes group "
                                           "and the user groups (0 to %3)")
                                .arg(g.groupCount)
                                .arg(kGroupIndexCount)
                                .arg(kMaxUserGroups));
        fields.bytes(groups, "reserved", g.groupsReserved, sizeof g.groupsReserved, QStringLiteral("groups"));
        if (!groups.value("list").isArray())
            problems.append(QStringLiteral("groups: list: %1, not a list")
                                .arg(groups.contains("list") ? FieldReader::text(groups.value("list"))
                                                             : QStringLiteral("missing")));
        const QJsonArray list = groups.value("list").toArray();
        // A list of the wrong length is reported but still read, so that the entries with a usable
        // index are checked as well.
        if (list.size() != kGroupIndexCount)
            problems.append(QStringLiteral("groups: list: %1 groups, a menu has %2 (the all-recipes group and 7)")
                                .arg(list.size()).arg(kGroupIndexCount));
        const std::vector<int> places = placeByNumber(list, "index", 0, kGroupIndexCount - 1, QStringLiteral("groups: list"),
                                                      QStringLiteral("group"), problems);
        for (qsizetype n = 0; n < list.size(); ++n) {
            const int group = places[std::size_t(n)];
            if (group < 0)
                continue;
            const QJsonObject object = list.at(n).toObject();
            const QString where = QStringLiteral("group %1").arg(group);
            checkKeys(object, {"index", "enabled", "names", "nameBytes"}, where, problems);
            READ_NUMBER(fields, object, "enabled", g.groupEnabled[group], where);
            // The address is that of the group's name in language 0. The array goes by language
            // first, so the next language lies kGroupIndexCount fields further on, which is the
            // stride passed here.
            fields.names(object, &g.groupName[0][group], kGroupIndexCount, where);
        }
    }

    const QJsonArray lanes = json.value("lanes").toArray();
    const bool hasLanes = hasSection(json, "lanes", true, problems);
    if (hasLanes && lanes.size() != kGroupIndexCount)
        problems.append(QStringLiteral("lanes: %1 rows, not %2 (one per group index)").arg(lanes.size()).arg(kGroupIndexCount));
    // A row has no index key: its position in the list is the group, so the order of the rows
    // carries meaning here. Rows beyond kGroupIndexCount are not read, and the size check above
    // has reported them.
    for (int group = 0; group < kGroupIndexCount && hasLanes && group < lanes.size(); ++group) {
        const QJsonArray row = lanes.at(group).toArray();
        // A row that is not a list becomes an empty one and is reported here as having 0 lanes.
        // The other rows are still read.
        if (row.size() != kLaneCount) {
            problems.append(QStringLiteral("lanes: group %1: %2 lanes, not %3").arg(group).arg(row.size()).arg(kLaneCount));
            continue;
        }
        for (int lane = 0; lane < kLaneCount; ++lane) {
            // The reader takes its values by key from an object, so the bare list element is
            // wrapped in one. The message numbers lanes from 1, while laneProducts counts them
            // from 0.
            const QJsonObject cell{{"lane", row.at(lane)}};
            READ_NUMBER(fields, cell, "lane", menu->lanes.laneProducts[group][lane],
                          QStringLiteral("lanes: group %1 lane %2").arg(group).arg(lane + 1));
        }
    }

    const QJsonObject crcs = json.value("storedCrcs").toObject();
    // Checksums and layout describe one particular file, so without raw they are passed over,
    // although checkKeys accepts both keys in either case.
    if (raw) {
        for (auto it = crcs.begin(); it != crcs.end(); ++it)
            menu->storedCrcs[it.key()] = uint16_t(it.value().toInt());
        // The layout is optional even with raw; without it readLayout does not run and hasLayout
        // is not set here.
        if (json.contains("layout"))
            readLayout(json.value("layout").toObject(), *menu, fields, problems);
    }
    result.menu = std::move(menu);
    return result;
}

// Hands over configuration, products, lanes, groups and pictures. Layout, stored checksums and the
// in-file flags stay behind. Nothing is checked here, so the menu's problems must have been dealt
// with before the call, and the document's library and groups must already exist.
void MenuImport_toDocument(const RawMenu& menu, FreshDocument& document)
{
    document.library->configuration = menu.configuration;
    std::copy(menu.products.begin(), menu.products.end(), document.library->products);
    document.library->lanes = menu.lanes;
    *document.groups = menu.groups;
    // A file count of 3 becomes 2 user groups in memory. The test leaves a count of 0 alone, which
    // would otherwise drop below zero.
    if (document.groups->groupCount > 0)
        --document.groups->groupCount; // the file counts the all-recipes group, memory does not
    // Follows the order of menu.pictures(), the order in which export writes the picture files
    // too.
    for (const QImage& picture : menu.pictures())
        document.images.add(picture);
}
