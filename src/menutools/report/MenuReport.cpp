// What a menu document holds after a read, as JSON and as readable text.
#include "report/MenuReport.h"

#include "images/ProductImageList.h"
#include "menu/ProductFields.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTextStream>

namespace {

QJsonValue revisionJson(const std::optional<MenuRevision>& revision)
{
    if (!revision)
        return QJsonValue::Null;
    return *revision == MenuRevision::Current ? QStringLiteral("current") : QStringLiteral("earlier");
}

QString settingsHex(const ConfigurationRecord& configuration)
{
    const QByteArray bytes(reinterpret_cast<const char*>(configuration.controllerSettings),
                           sizeof configuration.controllerSettings);
    return QString::fromLatin1(bytes.toHex());
}

QJsonObject productJson(const Product& product, int slot)
{
    QJsonArray names;
    for (const auto& name : product.name)
        names.append(Utility_convertUtf8ToUnicode(name));
    QJsonObject json{{"number", slot + 1}, {"names", names}};
    for (const ProductFieldRow& row : ProductFields_all())
        if (row.isValue())
            json.insert(row.key, qint64(row.read(product)));
    return json;
}

QJsonObject groupsJson(const ProductGroups_Tag& groups)
{
    QJsonArray enabled;
    for (uint8_t flag : groups.groupEnabled)
        enabled.append(flag);
    QJsonArray names;
    for (const auto& language : groups.groupName) {
        QJsonArray row;
        for (const auto& name : language)
            row.append(Utility_convertUtf8ToUnicode(name));
        names.append(row);
    }
    return {{"groupCount", groups.groupCount}, {"groupEnabled", enabled}, {"names", names}};
}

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

// A name in quotes with its line break shown as \n, so that one name is one line.
QString quoted(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Only the languages that have a name, one per line; "no names" when none has.
template <typename NameOf>
void writeNames(QTextStream& out, NameOf nameOf, const char* indent)
{
    bool any = false;
    for (int language = 0; language < kLanguageCount; ++language) {
        const QString name = nameOf(language);
        if (name.isEmpty())
            continue;
        any = true;
        out << indent << QString::fromLatin1(kMenuLanguageNames[language]).leftJustified(16) << quoted(name) << '\n';
    }
    if (!any)
        out << indent << "no names\n";
}

} // namespace

QString MenuReport_readerMessageText(const QString& message)
{
    static const QRegularExpression image(QStringLiteral("^File read failed\\. Image# (\\d+) "));
    const QRegularExpressionMatch match = image.match(message);
    if (!match.hasMatch())
        return message;
    return message + QStringLiteral(" (image %1)").arg(match.captured(1).toInt() - 1);
}

QJsonObject MenuReport_json(const ReadOutcome& outcome, MenuDocument document)
{
    const ProductLibrary& library = document.library;
    const ConfigurationRecord& configuration = library.configuration;
    QJsonArray products;
    for (int slot = 0; slot < kProductCount; ++slot)
        products.append(productJson(library.products[slot], slot));

    return {
        {"file", outcome.fileName},
        {"read", outcome.read},
        {"message", outcome.messages.isEmpty() ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(outcome.messages.join(QLatin1Char('\n')))},
        // Why it was not read, also where the reader itself said nothing.
        {"reason", outcome.read ? QJsonValue(QJsonValue::Null)
                                : QJsonValue(outcome.messages.isEmpty() ? outcome.silentReason
                                                                        : MenuReport_readerMessageText(outcome.messages.first()))},
        {"revision", revisionJson(outcome.revision)},
        {"configuration", QJsonObject{{"imageCount", configuration.imageCount},
                                      {"controllerSettings", settingsHex(configuration)},
                                      {"temperatureScale", configuration.temperatureScale}}},
        {"products", products},
        {"images", document.images.count()},
        {"groups", groupsJson(document.groups)},
        {"lanes", lanesJson(library.lanes)},
    };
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
            out << (shown % 4 == 0 ? "\n    " : ", ") << row.key << ' '
                << ProductFields_valueText(row, row.read(p));
            if (row.kind == ProductValueKind::Temperature)
                out << ' ' << scale;
            ++shown;
        }
        out << '\n';
        writeNames(out, [&](int language) { return Utility_convertUtf8ToUnicode(p.name[language]); }, "    ");
    }

    out << "\ngroups: groupCount " << groups.groupCount << " (user groups; the all-recipes group is group 0)\n";
    for (int group = 0; group < kGroupIndexCount; ++group) {
        out << "group " << group << (group == 0 ? " (all recipes)" : "") << ": "
            << (groups.groupEnabled[group] ? "ON" : "OFF") << '\n';
        writeNames(
            out, [&](int language) { return Utility_convertUtf8ToUnicode(groups.groupName[language][group]); },
            "    ");
    }

    out << "\nlanes (product number of lanes 1..24, 0 for none):\n";
    for (int group = 0; group < kGroupIndexCount; ++group) {
        out << "group " << group << ':';
        for (uint8_t product : library.lanes.laneProducts[group])
            out << ' ' << product;
        out << '\n';
    }
    return text;
}
