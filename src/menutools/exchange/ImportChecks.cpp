// The editor's refusals, applied to an imported menu through the same rule
// functions the editor calls.
#include "exchange/ImportChecks.h"

#include "menu/FreshDocument.h"
#include "menu/GroupRules.h"
#include "menu/ProductRules.h"
#include "menu/ZornMenus.h"
#include "text/NameText.h"
#include "text/ZornCharSet.h"

#include <QSet>

namespace {

// The built-in default group names are the program's own; the editor keeps
// them as they are, so they pass as they are.
const QSet<QString>& defaultGroupNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        FreshDocument menu;
        ZornMenus_loadDefaultMenu(*menu.library, *menu.groups, menu.images);
        for (const auto& language : menu.groups->groupName)
            for (const auto& name : language)
                set.insert(Utility_convertUtf8ToUnicode(name));
        return set;
    }();
    return names;
}

QString shown(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString oneLine(const QString& message)
{
    QString text = message;
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// Characters the group name editor does not let a user type.
void checkGroupRepertoire(int group, int language, const QString& name, QStringList& problems)
{
    if (defaultGroupNames().contains(name))
        return;
    QStringList outside;
    for (qsizetype n = 0; n < name.size(); ++n) {
        const QChar c = name[n];
        if (c == QLatin1Char('\n') || ZornCharSet_isCharMapped(c.unicode(), language))
            continue;
        char32_t point = c.unicode();
        if (c.isHighSurrogate() && n + 1 < name.size() && name[n + 1].isLowSurrogate())
            point = QChar::surrogateToUcs4(c, name[++n]); // one character, not two halves
        outside.append(QStringLiteral("U+") + QStringLiteral("%1").arg(uint(point), 4, 16, QLatin1Char('0')).toUpper());
    }
    if (!outside.isEmpty())
        problems.append(QStringLiteral("group %1: name (%2): %3 holds characters outside the repertoire: %4")
                            .arg(group)
                            .arg(QLatin1String(kMenuLanguageNames[language]), shown(name), outside.join(QStringLiteral(", "))));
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
    const std::span<const Product> products(menu.products.data(), menu.products.size());
    const int images = int(menu.icons.size());
    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& p = menu.products[slot];
        const QString where = QStringLiteral("product %1").arg(slot + 1);
        for (const ProductProblem& problem :
             ProductRules_checkProduct(p, menu.configuration.temperatureScale, products, slot)) {
            if (isEmptySlotState(p, problem))
                continue;
            const QString value = problem.field == ProductField::Name
                                    ? shown(Utility_convertUtf8ToUnicode(p.name[problem.language]))
                                    : QString::number(ProductRules_valueOf(problem.field, p));
            QString text = QStringLiteral("%1: %2: %3: %4").arg(where, problem.fieldText(), value, oneLine(problem.message));
            if (problem.otherSlot >= 0)
                text += QStringLiteral(" (product %1 has it too)").arg(problem.otherSlot + 1);
            problems.append(text);
        }
        const std::pair<const char*, uint8_t> flags[] = {{"enabled", p.enabled}, {"aifEnabled", p.aifEnabled}};
        for (const auto& [key, value] : flags)
            if (const Refusal refusal = ProductRules_checkFlag(value))
                problems.append(QStringLiteral("%1: %2: %3: %4").arg(where, QLatin1String(key)).arg(value).arg(*refusal));
        if (images > 0 && p.imageIndex >= images)
            problems.append(QStringLiteral("%1: imageIndex: %2, but the menu has images 0 to %3")
                                .arg(where).arg(p.imageIndex).arg(images - 1));
    }

    // Group names as the groups page checks them; the all-recipes group's are
    // set at every write. groupCount is as in the file, the all-recipes group counted.
    ProductGroups_Tag groups = menu.groups;
    groups.groupCount = groups.groupCount > 0 ? uint8_t(groups.groupCount - 1) : 0;
    const int userGroups = ZornGroups_userGroupCount(groups);
    for (int group = 1; group <= userGroups; ++group)
        for (int language = 0; language < kLanguageCount; ++language) {
            const QString name = ZornGroups_groupName(groups, group, language);
            checkGroupRepertoire(group, language, name, problems);
            const GroupNameCheck check = ZornGroups_checkGroupName(groups, group, language, name);
            // An empty name stops a save only in the input language.
            if (check == GroupNameCheck::Accepted || check == GroupNameCheck::NoGroup
                || (check == GroupNameCheck::Empty && language != inputLanguage))
                continue;
            problems.append(QStringLiteral("group %1: name (%2): %3: %4")
                                .arg(group)
                                .arg(QLatin1String(kMenuLanguageNames[language]), shown(name),
                                     oneLine(ZornGroups_groupNameMessage(check, name))));
        }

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
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            if (menu.lanes.laneProducts[group][lane] > kProductCount)
                problems.append(QStringLiteral("lanes: group %1 lane %2: %3, there are products 1 to %4")
                                    .arg(group).arg(lane + 1).arg(menu.lanes.laneProducts[group][lane])
                                    .arg(kProductCount));
}
