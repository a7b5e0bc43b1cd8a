// The differences between two menus: every field listed with both values.
#include "compare/MenuDiff.h"

#include "images/ProductImageList.h"
#include "menu/ProductFields.h"
#include "shown/ShownText.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QByteArray>

#include <map>

namespace {

// One field of one menu. The pair of what and field says where it is; only value is compared, and
// json is carried along for the result.
struct Entry {
    QString what, field, value;
    QJsonValue json; // the value for JSON: a number where the field holds one
};

// Two hex digits for each byte, so 0x0A 0xFF reads "0aff" and raw bytes can be compared as text
// like any other field.
QString hexOf(const void* data, std::size_t size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char*>(data), qsizetype(size)).toHex());
}

// Takes the array by reference so that its size is still known to ShownText_field; a plain pointer
// would lose it.
template <qsizetype N>
QString quoted(const char (&field)[N])
{
    return QLatin1Char('"') + ShownText_field(field) + QLatin1Char('"');
}

// Every field of a menu, in a fixed order, as text.
QList<Entry> entriesOf(MenuDocument menu)
{
    // The entries and their order come from fixed counts and the field table, not from the menu's
    // contents. MenuDiff_compare depends on this: entry n must be the same field in both menus.
    QList<Entry> entries;
    // Without a json argument the text itself serves as the JSON value.
    const auto add = [&](const QString& what, const QString& field, const QString& value,
                         const QJsonValue& json = QJsonValue::Undefined) {
        entries.append({what, field, value, json.isUndefined() ? QJsonValue(value) : json});
    };
    const auto number = [&](const QString& what, const QString& field, qint64 value) {
        add(what, field, QString::number(value), value);
    };
    const ConfigurationRecord& c = menu.library.configuration;
    const QString configuration = QStringLiteral("configuration");
    add(configuration, QStringLiteral("controllerSettings"), hexOf(c.controllerSettings, sizeof c.controllerSettings));
    number(configuration, QStringLiteral("temperatureScale"), c.temperatureScale);

    // For each product the names must come before "name bytes", because MenuDiff_compare looks
    // back at the name differences already found to decide whether the bytes are worth listing.
    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& p = menu.library.products[slot];
        const QString what = QStringLiteral("product %1").arg(slot + 1);
        for (int language = 0; language < kLanguageCount; ++language)
            add(what, QStringLiteral("name (%1)").arg(QLatin1String(kMenuLanguageNames[language])),
                quoted(p.name[language]), Utility_convertUtf8ToUnicode(p.name[language]));
        // The text is formatted for reading, while JSON gets the plain number from the record.
        for (const ProductFieldRow& row : ProductFields_all())
            if (row.isValue())
                add(what, row.name(), ProductFields_valueText(row, row.read(p)), qint64(row.read(p)));
        add(what, QStringLiteral("reserved3"), hexOf(p.reserved3, sizeof p.reserved3));
        // Bytes after a name's NUL carry no meaning, but they are in the file.
        add(what, QStringLiteral("name bytes"), hexOf(p.name, sizeof p.name));
    }

    const ProductGroups_Tag& g = menu.groups;
    // Memory leaves out the all-recipes group, so three user groups are listed as 4.
    number(QStringLiteral("groups"), QStringLiteral("groupCount"), g.groupCount + 1); // as the file counts
    add(QStringLiteral("groups"), QStringLiteral("reserved"), hexOf(g.groupsReserved, sizeof g.groupsReserved));
    // Goes through every group index, from the all-recipes group at 0 to groups past groupCount,
    // so leftovers in unused groups show up too.
    for (int group = 0; group < kGroupIndexCount; ++group) {
        const QString what = QStringLiteral("group %1").arg(group);
        // A flag should be 0 or 1, but a file can hold other values; a 7 is listed as "7" and so
        // differs from ON.
        add(what, QStringLiteral("flag"), g.groupEnabled[group] == 0 ? QStringLiteral("OFF")
                                          : g.groupEnabled[group] == 1 ? QStringLiteral("ON")
                                                                       : QString::number(g.groupEnabled[group]),
            g.groupEnabled[group]);
        for (int language = 0; language < kLanguageCount; ++language)
            add(what, QStringLiteral("name (%1)").arg(QLatin1String(kMenuLanguageNames[language])),
                quoted(g.groupName[language][group]), Utility_convertUtf8ToUnicode(g.groupName[language][group]));
    }

    // Groups keep their index from 0, lanes are shown from 1: laneProducts[0][4] is "lane 5" of
    // "lanes of group 0".
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            number(QStringLiteral("lanes of group %1").arg(group), QStringLiteral("lane %1").arg(lane + 1),
                   menu.library.lanes.laneProducts[group][lane]);

    // Only the count is listed here; the pictures themselves are compared one by one in
    // MenuDiff_compare.
    add(QStringLiteral("images"), QStringLiteral("count"), QString::number(menu.images.count()));
    return entries;
}

} // namespace

// Compares the two listings entry by entry, then the pictures. Differences come out in listing
// order, with the images last.
QList<MenuDifference> MenuDiff_compare(MenuDocument a, MenuDocument b)
{
    QList<MenuDifference> differences;
    const QList<Entry> left = entriesOf(a);
    const QList<Entry> right = entriesOf(b);
    // One index serves both lists, as entriesOf gives them the same length and order.
    for (qsizetype n = 0; n < left.size(); ++n) {
        // Name bytes are listed only when the names as text agree.
        if (left[n].field == QLatin1String("name bytes")) {
            // If product 3 already has a "name (French)" difference, its bytes are bound to differ
            // as well and would only repeat it. When all its names read the same, differing bytes
            // are the only sign of the change and are listed.
            bool textsDiffer = false;
            for (const MenuDifference& d : differences)
                textsDiffer |= d.what == left[n].what && d.field.startsWith(QLatin1String("name ("));
            if (textsDiffer)
                continue;
        }
        if (left[n].value != right[n].value)
            differences.append({left[n].what, left[n].field, left[n].value, right[n].value, left[n].json, right[n].json});
    }
    // Pictures both menus have are compared by content; the rest are handled below.
    const int shared = std::min(a.images.count(), b.images.count());
    for (int image = 0; image < shared; ++image)
        if (a.images.at(image) != b.images.at(image))
            differences.append({QStringLiteral("image %1").arg(image), QStringLiteral("pixels"),
                                QStringLiteral("picture"), QStringLiteral("another picture"), QStringLiteral("picture"),
                                QStringLiteral("another picture")});
    // With 5 and 7 pictures, images 5 and 6 are listed as "none" against "picture". In this range
    // exactly one menu has the picture, so each pass adds a difference.
    for (int image = shared; image < std::max(a.images.count(), b.images.count()); ++image)
    {
        const QString inA = image < a.images.count() ? QStringLiteral("picture") : QStringLiteral("none");
        const QString inB = image < b.images.count() ? QStringLiteral("picture") : QStringLiteral("none");
        differences.append({QStringLiteral("image %1").arg(image), QStringLiteral("pixels"), inA, inB, inA, inB});
    }
    return differences;
}
