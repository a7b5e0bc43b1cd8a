// What a menu document holds after a read, as JSON and as readable text.
#include "report/MenuReport.h"

#include "images/ProductImageList.h"
#include "menu/ProductFields.h"
#include "shown/ShownText.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QTextStream>

namespace {

// Turns the outcome of a read and the document it left into a JSON object or a readable text.
// MenuReport_json and MenuReport_text each go through the file's facts, the products, the groups
// and the lanes, and take the product values from the table ProductFields_all, so a value row
// added there shows up in both. They share the small helpers for the revision, the controller
// settings and the name fields, and differ in how they write names: JSON keeps a place for each
// language, the text leaves out empty ones. Nothing is kept between calls.
QJsonValue revisionJson(const std::optional<MenuRevision>& revision)
{
    if (!revision)
        return QJsonValue::Null;
    // Any revision other than Current is reported as "earlier".
    return *revision == MenuRevision::Current ? QStringLiteral("current") : QStringLiteral("earlier");
}

QString settingsHex(const ConfigurationRecord& configuration)
{
    // The explicit size keeps zero bytes inside the settings; without it the copy would stop at
    // the first one. Each byte becomes two lowercase digits, so 01 AF gives "01af".
    const QByteArray bytes(reinterpret_cast<const char*>(configuration.controllerSettings),
                           sizeof configuration.controllerSettings);
    return QString::fromLatin1(bytes.toHex());
}

// The bytes of a name field before its NUL (all of them without one).
template <qsizetype N>
QByteArrayView fieldBytes(const char (&field)[N])
{
    qsizetype length = 0;
    // The length is tested before the byte is read, so a field filled to its last byte is not read
    // past its end.
    while (length < N && field[length] != '\0')
        ++length;
    // The view points into the field and copies nothing, so it is valid only as long as the record
    // that holds the name.
    return QByteArrayView(field, length);
}

// Names as text, and in "nameBytes" by language the hexadecimal bytes of each
// name that is not UTF-8 text (its text then shows U+FFFD for them).
template <typename FieldOf>
void namesJson(QJsonObject& json, FieldOf fieldOf)
{
    // Every language gets an entry, empty names included, so the position in the array is the
    // language index. The bytes object is keyed by the same index written as text, such as "3".
    QJsonArray names;
    QJsonObject bytes;
    for (int language = 0; language < kLanguageCount; ++language) {
        const QByteArrayView field = fieldOf(language);
        names.append(QString::fromUtf8(field));
        if (const QString hex = ShownText_bytesUnlessText(field); !hex.isEmpty())
            bytes.insert(QString::number(language), hex);
    }
    json.insert("names", names);
    if (!bytes.isEmpty())
        json.insert("nameBytes", bytes);
}

QJsonObject productJson(const Product& product, int slot)
{
    QJsonObject json{{"number", slot + 1}};
    namesJson(json, [&product](int language) { return fieldBytes(product.name[language]); });
    // Stores the raw numbers, without temperature unit or time format. QJsonObject sorts its keys,
    // so the table's order is not kept here.
    for (const ProductFieldRow& row : ProductFields_all())
        if (row.isValue())
            json.insert(row.key, qint64(row.read(product)));
    return json;
}

// Lists each group index, also those above the count, so a consumer has to use userGroupCount to
// tell which are in use. A stored groupCount of 3 is written as groupCount 4 and userGroupCount 3.
QJsonObject groupsJson(const ProductGroups_Tag& groups)
{
    QJsonArray list;
    for (int group = 0; group < kGroupIndexCount; ++group) {
        QJsonObject entry{{"index", group}, {"enabled", groups.groupEnabled[group]}};
        namesJson(entry, [&groups, group](int language) { return fieldBytes(groups.groupName[language][group]); });
        list.append(entry);
    }
    // As the file and export count: the all-recipes group too.
    return {{"groupCount", groups.groupCount + 1}, {"userGroupCount", groups.groupCount}, {"list", list}};
}

// The outer position is the group index and the inner one the lane counted from 0, so lane 1 of
// group 2 is at [2][0].
QJsonArray lanesJson(const LaneRecord& lanes)
{
    QJsonArray blocks;
    for (const auto& block : lanes.laneProducts) {
        QJsonArray row;
        for (uint8_t product : block)
            row.append(product);
        blocks.append(row);
    }
    return blocks;
}

// Only the languages that have a name, one per line, each in quotes and
// escaped so that a name is one line of plain text; "no names" when none has.
template <typename FieldOf>
void writeNames(QTextStream& out, FieldOf fieldOf, const char* indent)
{
    bool any = false;
    for (int language = 0; language < kLanguageCount; ++language) {
        const QByteArrayView name = fieldOf(language);
        if (name.isEmpty())
            continue;
        any = true;
        // leftJustified pads the language name to 16 characters, which lines up the quoted names;
        // a longer one would be kept whole.
        out << indent << QString::fromLatin1(kMenuLanguageNames[language]).leftJustified(16) << '"'
            << ShownText_escaped(name) << "\"\n";
    }
    if (!any)
        out << indent << "no names\n";
}

} // namespace

QString MenuReport_readerMessageText(const QString& message, int image)
{
    // Image 0 is a real image, so only negative numbers mean none. arg() works on the suffix
    // alone, which leaves a percent sign in the message as it is.
    return image < 0 ? message : message + QStringLiteral(" (image %1)").arg(image);
}

// Writes the document's contents whether or not the read succeeded; "ok" tells the two apart.
// "message" holds the reader's messages unchanged, while "reason" is null after a success and
// otherwise the first message with its image number, or silentReason when there is no message.
QJsonObject MenuReport_json(const ReadOutcome& outcome, MenuDocument document)
{
    const ProductLibrary& library = document.library;
    const ConfigurationRecord& configuration = library.configuration;
    QJsonArray products;
    for (int slot = 0; slot < kProductCount; ++slot)
        products.append(productJson(library.products[slot], slot));

    QJsonObject json{
        {"file", outcome.fileName},
        {"ok", outcome.read},
        {"message", outcome.messages.isEmpty() ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(outcome.messages.join(QLatin1Char('\n')))},
        // Why it was not read, also where the reader itself said nothing.
        {"reason", outcome.read ? QJsonValue(QJsonValue::Null)
                                : QJsonValue(outcome.messages.isEmpty() ? outcome.silentReason
                                                                        : MenuReport_readerMessageText(outcome.messages.first(), outcome.messageImage))},
        {"revision", revisionJson(outcome.revision)},
        {"configuration", QJsonObject{{"imageCount", configuration.imageCount},
                                      {"controllerSettings", settingsHex(configuration)},
                                      {"temperatureScale", configuration.temperatureScale}}},
        {"products", products},
        {"images", document.images.count()},
        {"groups", groupsJson(document.groups)},
        {"lanes", lanesJson(library.lanes)},
    };
    // The key is absent, not empty, when the file name is plain text.
    if (!outcome.fileBytes.isEmpty())
        json.insert("fileBytes", outcome.fileBytes);
    return json;
}

QString MenuReport_text(const ReadOutcome& outcome, MenuDocument document)
{
    const ProductLibrary& library = document.library;
    const ConfigurationRecord& configuration = library.configuration;
    const ProductGroups_Tag& groups = document.groups;
    const QString scale = configuration.temperatureScale == 0 ? QStringLiteral("°C") : QStringLiteral("°F");

    QString text;
    QTextStream out(&text);
    out << "file: " << outcome.fileName << '\n';
    out << "read: " << (outcome.read ? "yes" : "no");
    for (const QString& message : outcome.messages)
        out << " (" << message << ')';
    if (!outcome.silentReason.isEmpty())
        out << " (no message from the reader; " << outcome.silentReason << ')';
    out << '\n';
    // revisionJson gives null for an unknown revision, and toString falls back to its argument for
    // a value that is not a string.
    out << "revision: " << revisionJson(outcome.revision).toString(QStringLiteral("unknown")) << '\n';
    out << "configuration: imageCount " << configuration.imageCount << ", controllerSettings "
        << settingsHex(configuration) << ", temperatureScale " << configuration.temperatureScale << " (" << scale
        << ")\n";
    out << "images in the list: " << document.images.count() << "\n\n";

    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& p = library.products[slot];
        out << "product " << slot + 1 << ':';
        // The values in the products page's order, four to a line.
        int shown = 0;
        for (const ProductFieldRow& row : ProductFields_all()) {
            if (!row.isValue())
                continue;
            // Counts 0, 4, 8 and so on open a new line and the others follow a comma, so six
            // values make a line of four and a line of two.
            out << (shown % 4 == 0 ? "\n    " : ", ") << row.key << ' '
                << ProductFields_valueText(row, row.read(p));
            // ProductFields_valueText is not given the scale, so the unit is added here.
            if (row.kind == ProductValueKind::Temperature)
                out << ' ' << scale;
            // Counts printed rows only; rows skipped above must not shift the line breaks.
            ++shown;
        }
        out << '\n';
        writeNames(out, [&p](int language) { return fieldBytes(p.name[language]); }, "    ");
    }

    out << "\ngroups: groupCount " << groups.groupCount + 1 << " (the all-recipes group, group 0, and "
        << groups.groupCount << " user groups)\n";
    // Prints the stored flag of every group index, also above the group count.
    for (int group = 0; group < kGroupIndexCount; ++group) {
        out << "group " << group << (group == 0 ? " (all recipes)" : "") << ": "
            << (groups.groupEnabled[group] ? "ON" : "OFF") << '\n';
        writeNames(out, [&groups, group](int language) { return fieldBytes(groups.groupName[language][group]); },
                   "    ");
    }

    out << "\nlanes (product number of lanes 1..24, 0 for none):\n";
    for (int group = 0; group < kGroupIndexCount; ++group) {
        out << "group " << group << ':';
        // QTextStream prints a uint8_t as a number, because it is promoted to int; a plain char
        // would come out as a character.
        for (uint8_t product : library.lanes.laneProducts[group])
            out << ' ' << product;
        out << '\n';
    }
    return text;
}
