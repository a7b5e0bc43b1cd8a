// The editor's refusals, applied to an imported menu through the same rule
// functions the editor calls.
#include "exchange/ImportChecks.h"

#include "menu/FreshDocument.h"
#include "menu/GroupRules.h"
#include "menu/ProductRules.h"
#include "menu/ZornMenus.h"
#include "shown/ShownText.h"
#include "text/NameText.h"
#include "text/ZornCharSet.h"

#include <QSet>

namespace {

// The built-in default names of the user groups are the program's own; the
// editor keeps them as they are, so they pass as they are.
const QSet<QString>& defaultGroupNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        FreshDocument menu;
        ZornMenus_loadDefaultMenu(*menu.library, *menu.groups, menu.images);
        for (const auto& language : menu.groups->groupName)
            for (int group = 1; group < kGroupIndexCount; ++group)
                set.insert(Utility_convertUtf8ToUnicode(language[group]));
        return set;
    }();
    return names;
}

QString shown(const QString& name)
{
    return QLatin1Char('"') + ShownText_escaped(name.toUtf8()) + QLatin1Char('"');
}

QString oneLine(const QString& message)
{
    QString text = message;
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

QString languageText(int language)
{
    return QLatin1String(kMenuLanguageNames[language]);
}

// A name the editor can leave in a language: one typed there, or one typed in
// any language and copied (Save copies English into the empty names of an
// enabled product, and English from another language; naming a group copies
// the name into its empty languages). Copies stay when their source changes
// later, so the name need only be one that some language's box takes.
bool isProductNameAnyLanguageTakes(const QString& name)
{
    for (int language = 0; language < kLanguageCount; ++language)
        if (ProductRules_typedNameRefusals(name, language).isEmpty())
            return true;
    return false;
}

bool isGroupNameAnyLanguageTakes(const QString& name)
{
    for (int language = 0; language < kLanguageCount; ++language)
        if (ZornGroups_typedGroupNameRefusals(name, language).isEmpty()
            && name.toUpper() != ZornMenus_allRecipesName(language))
            return true;
    return false;
}

const QSet<QString>& defaultProductNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (int slot = 0; slot < kProductCount; ++slot)
            for (int language = 0; language < kLanguageCount; ++language)
                set.insert(ZornMenus_defaultProductName(slot, language));
        return set;
    }();
    return names;
}

void checkProductNames(const Product& p, const QString& where, QStringList& problems)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        const QString name = Utility_convertUtf8ToUnicode(p.name[language]);
        const QString field = QStringLiteral("name[%1] (%2)").arg(language).arg(languageText(language));
        if (name.isEmpty()) {
            if (p.enabled == 1)
                problems.append(QStringLiteral("%1: %2: \"\": empty, but the product is enabled, and the editor's "
                                               "save gives an enabled product a name in every language")
                                    .arg(where, field));
            continue;
        }
        if (defaultProductNames().contains(name) || isProductNameAnyLanguageTakes(name))
            continue;
        for (const QString& refusal : ProductRules_typedNameRefusals(name, language))
            problems.append(QStringLiteral("%1: %2: %3: %4").arg(where, field, shown(name), refusal));
    }
}

void checkGroupNames(const ProductGroups_Tag& groups, int group, int inputLanguage, QStringList& problems)
{
    bool named = false;
    for (int language = 0; language < kLanguageCount; ++language)
        named = named || !ZornGroups_groupName(groups, group, language).isEmpty();
    if (!named) {
        problems.append(QStringLiteral("group %1: names: empty in every language: %2")
                            .arg(group)
                            .arg(oneLine(ZornGroups_groupNameMessage(GroupNameCheck::Empty, QString()))));
        return;
    }
    for (int language = 0; language < kLanguageCount; ++language) {
        const QString name = ZornGroups_groupName(groups, group, language);
        const QString where = QStringLiteral("group %1: name (%2): %3").arg(group).arg(languageText(language), shown(name));
        if (name.isEmpty()) {
            problems.append(where + QStringLiteral(": ")
                            + (language == inputLanguage
                                   ? oneLine(ZornGroups_groupNameMessage(GroupNameCheck::Empty, name))
                                   : QStringLiteral("empty, but naming a group gives it that name in every language "
                                                    "without one, and the box refuses an empty name")));
            continue;
        }
        if (defaultGroupNames().contains(name) || isGroupNameAnyLanguageTakes(name))
            continue;
        QStringList refusals = ZornGroups_typedGroupNameRefusals(name, language);
        if (name.toUpper() == ZornMenus_allRecipesName(language))
            refusals.append(oneLine(ZornGroups_groupNameMessage(GroupNameCheck::Reserved, name)));
        for (const QString& refusal : refusals)
            problems.append(where + QStringLiteral(": ") + refusal);
    }
}

// What the writer gives the all-recipes group, and a group index past the
// user groups holds: edits there would be dropped or never shown.
void checkGroupIndices(const RawMenu& menu, int userGroups, QStringList& problems)
{
    ProductGroups_Tag written = menu.groups;
    ZornMenus_setAllRecipesName(written);
    for (int language = 0; language < kLanguageCount; ++language) {
        const QString name = ZornGroups_groupName(menu.groups, 0, language);
        const QString own = ZornGroups_groupName(written, 0, language);
        if (name != own)
            problems.append(QStringLiteral("group 0: name (%1): %2: the all-recipes group's names are the editor's "
                                           "own (%3), set at every save; they cannot be changed")
                                .arg(languageText(language), shown(name), shown(own)));
    }
    for (int group = userGroups + 1; group < kGroupIndexCount; ++group) {
        bool named = false;
        for (int language = 0; language < kLanguageCount; ++language)
            named = named || menu.groups.groupName[language][group][0] != '\0';
        if (named || menu.groups.groupEnabled[group] != 0)
            problems.append(QStringLiteral("group %1: %2, but groupCount %3 counts the all-recipes group and user "
                                           "groups 1 to %4 only: the editor neither shows nor keeps group %1 (raise "
                                           "groupCount, or clear the group)")
                                .arg(group)
                                .arg(named ? QStringLiteral("it has names") : QStringLiteral("it is ON"))
                                .arg(userGroups + 1)
                                .arg(userGroups));
    }
}

// An empty slot holds cook time 0 and no shakes, which no shake time is
// accepted against: that state is the editor's own, not a refused value.
bool isEmptySlotState(const Product& product, const ProductProblem& problem)
{
    return (problem.field == ProductField::ShakeTime1 || problem.field == ProductField::ShakeTime2)
        && product.cookTime == 0 && product.shakeTime1 == 0 && product.shakeTime2 == 0;
}

} // namespace

void ImportChecks_check(const RawMenu& menu, int inputLanguage, QStringList& problems)
{
    const int images = int(menu.icons.size());
    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& p = menu.products[slot];
        const QString where = QStringLiteral("product %1").arg(slot + 1);
        // Names by their own rules below; a name twice in one language is one
        // that Save's copies make, and is not refused.
        for (const ProductProblem& problem : ProductRules_checkProduct(p, menu.configuration.temperatureScale)) {
            if (isEmptySlotState(p, problem) || problem.field == ProductField::Name)
                continue;
            const QString value = problem.field == ProductField::Name
                                    ? shown(Utility_convertUtf8ToUnicode(p.name[problem.language]))
                                    : QString::number(ProductRules_valueOf(problem.field, p));
            QString text = QStringLiteral("%1: %2: %3: %4").arg(where, problem.fieldText(), value, oneLine(problem.message));
            problems.append(text);
        }
        checkProductNames(p, where, problems);
        const std::pair<const char*, uint8_t> flags[] = {{"enabled", p.enabled}, {"aifEnabled", p.aifEnabled}};
        for (const auto& [key, value] : flags)
            if (const Refusal refusal = ProductRules_checkFlag(value))
                problems.append(QStringLiteral("%1: %2: %3: %4").arg(where, QLatin1String(key)).arg(value).arg(*refusal));
        if (images > 0 && p.imageIndex >= images)
            problems.append(QStringLiteral("%1: imageIndex: %2, but the menu has images 0 to %3")
                                .arg(where).arg(p.imageIndex).arg(images - 1));
    }

    // Group names as the group name box takes them; the all-recipes group's
    // are set at every write. groupCount is as in the file, the all-recipes
    // group counted.
    ProductGroups_Tag groups = menu.groups;
    groups.groupCount = groups.groupCount > 0 ? uint8_t(groups.groupCount - 1) : 0;
    const int userGroups = ZornGroups_userGroupCount(groups);
    for (int group = 1; group <= userGroups; ++group)
        checkGroupNames(groups, group, inputLanguage, problems);
    checkGroupIndices(menu, userGroups, problems);

    for (const GroupFlagProblem& flag : ZornGroups_checkFlags(menu.groups))
        problems.append(QStringLiteral("group %1: enabled: %2: %3")
                            .arg(flag.groupIndex)
                            .arg(menu.groups.groupEnabled[flag.groupIndex])
                            .arg(flag.message));

    QStringList empty;
    for (int lane = 0; lane < kLaneCount; ++lane)
        if (menu.lanes.laneProducts[0][lane] == 0)
            empty.append(QString::number(lane + 1));
    if (!empty.isEmpty())
        problems.append(QStringLiteral("lanes: all-recipes %1 %2: 0, every lane of the all-recipes group needs a product: "
                                         "give each a product number (1 to 40) in row 0 of \"lanes\" in menu.json, "
                                         "or import with --raw to write the menu as it stands, unchecked")
                            .arg(empty.size() == 1 ? "lane" : "lanes", empty.join(QStringLiteral(", "))));
    // Save gives every empty lane of a user group a product.
    for (int group = 1; group <= userGroups; ++group) {
        QStringList unset;
        for (int lane = 0; lane < kLaneCount; ++lane)
            if (menu.lanes.laneProducts[group][lane] == 0)
                unset.append(QString::number(lane + 1));
        if (!unset.isEmpty())
            problems.append(QStringLiteral("lanes: group %1 %2 %3: 0, but the editor's save gives every lane of a "
                                           "user group a product")
                                .arg(group)
                                .arg(unset.size() == 1 ? QStringLiteral("lane") : QStringLiteral("lanes"),
                                     unset.join(QStringLiteral(", "))));
    }
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            if (menu.lanes.laneProducts[group][lane] > kProductCount)
                problems.append(QStringLiteral("lanes: group %1 lane %2: %3, there are products 1 to %4")
                                    .arg(group).arg(lane + 1).arg(menu.lanes.laneProducts[group][lane])
                                    .arg(kProductCount));
}

void ImportChecks_judge(const RawMenu& menu, int inputLanguage, QStringList& problems)
{
    // A product, group or lane whose JSON could not be read is not judged by
    // the editor's rules as well: its record holds no real value there.
    QSet<QString> unread;
    for (const QString& what : problems)
        unread.insert(what.section(QLatin1Char(':'), 0, 0));
    // Without its configuration the scale of every temperature is unknown.
    const bool scaleUnknown = unread.contains(QStringLiteral("configuration"));
    QStringList judged;
    ImportChecks_check(menu, inputLanguage, judged);
    // Without a groups record that can be read, no group or its lanes is.
    const bool groupsUnknown = unread.contains(QStringLiteral("groups"));
    for (const QString& what : judged)
        if (!unread.contains(what.section(QLatin1Char(':'), 0, 0))
            && !(scaleUnknown && what.section(QLatin1Char(':'), 1, 1) == QLatin1String(" cookTemp"))
            && !(groupsUnknown && (what.startsWith(QLatin1String("group ")) || what.startsWith(QLatin1String("lanes: group ")))))
            problems.append(what);
}
