// The editor's refusals, applied to an imported menu through the same rule
// functions the editor calls.
#include "cli/ImportChecks.h"

#include "cli/FreshDocument.h"
#include "menu/ZornMenus.h"
#include "util/NameText.h"
#include "util/ZornCharSet.h"

#include <QSet>

namespace {

// Goes through an imported menu and appends a line of text for each rule it breaks, without
// changing the menu or stopping at the first problem. Names are checked against the characters
// allowed in their language, image indexes against the number of icons, and lane entries against
// the product count. The language names here are used only in messages and are indexed by language
// number, so their order must match the name arrays.
const char* const kLanguageNames[kLanguageCount] = {
    "English", "French", "FrenchCanadian", "Spanish", "Portuguese",
    "German",  "Swedish", "Russian",       "Italian", "Katakana",
};

// Builds the set once, on first use, from a freshly loaded default menu. Names of all languages
// share one set, so a default name passes checkRepertoire under any language.
const QSet<QString>& defaultNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        FreshDocument menu;
        ZornMenus_loadDefaultMenu(*menu.library, *menu.groups, menu.images);
        ZornMenus_setAllRecipesName(*menu.groups);
        for (const Product& product : menu.library->products)
            for (const auto& name : product.name)
                set.insert(Utility_convertUtf8ToUnicode(name));
        for (const auto& language : menu.groups->groupName)
            for (const auto& name : language)
                set.insert(Utility_convertUtf8ToUnicode(name));
        return set;
    }();
    return names;
}

// Writes a line break as the two characters \n, so that a name of two lines keeps its problem on
// one line.
QString shown(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Characters the name editors do not let a user type. The built-in default
// names are the program's own and pass as they are, as the editor keeps them.
void checkRepertoire(const QString& where, int language, const QString& name, QStringList& problems)
{
    if (defaultNames().contains(name))
        return;
    QStringList outside;
    // Goes by UTF-16 unit, and line breaks are allowed. An unmapped é, for example, is listed as
    // U+00E9, and again for each time it occurs.
    for (const QChar c : name)
        if (c != QLatin1Char('\n') && !ZornCharSet_isCharMapped(c.unicode(), language))
            outside.append(QStringLiteral("U+") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    if (!outside.isEmpty())
        problems.append(QStringLiteral("%1: name (%2): %3 holds characters outside the repertoire: %4")
                            .arg(where, QLatin1String(kLanguageNames[language]), shown(name),
                                 outside.join(QStringLiteral(", "))));
}

} // namespace

void ImportChecks_check(const RawMenu& menu, QStringList& problems)
{
    const int images = int(menu.icons.size());
    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& p = menu.products[slot];
        const QString where = QStringLiteral("product %1").arg(slot + 1);
        for (int language = 0; language < kLanguageCount; ++language)
            checkRepertoire(where, language, Utility_convertUtf8ToUnicode(p.name[language]), problems);
        // With 17 icons, index 16 passes and 17 is reported. Without icons there is no range to
        // name, so the check is skipped.
        if (images > 0 && p.imageIndex >= images)
            problems.append(QStringLiteral("%1: imageIndex: %2, but the menu has images 0 to %3")
                                .arg(where).arg(p.imageIndex).arg(images - 1));
    }
    // Starts at 1 because index 0 is the all-recipes group, whose name is not checked.
    for (int group = 1; group < kGroupIndexCount; ++group)
        for (int language = 0; language < kLanguageCount; ++language)
            checkRepertoire(QStringLiteral("group %1").arg(group), language,
                            Utility_convertUtf8ToUnicode(menu.groups.groupName[language][group]), problems);

    // Collected first so that one line names them all: empty lanes 2 and 5 give "lanes 2, 5".
    QStringList empty;
    for (int lane = 0; lane < kLaneCount; ++lane)
        if (menu.lanes.laneProducts[0][lane] == 0)
            empty.append(QString::number(lane + 1));
    if (!empty.isEmpty())
        problems.append(QStringLiteral("lanes: all-recipes %1 %2: 0, every lane of the all-recipes group needs a product")
                            .arg(empty.size() == 1 ? "lane" : "lanes", empty.join(QStringLiteral(", "))));
    // Lane entries count products from 1, so kProductCount itself is valid. A 0 in another group
    // is not reported.
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            if (menu.lanes.laneProducts[group][lane] > kProductCount)
                problems.append(QStringLiteral("lanes: group %1 lane %2: %3, there are products 1 to %4")
                                    .arg(group).arg(lane + 1).arg(menu.lanes.laneProducts[group][lane])
                                    .arg(kProductCount));
}
