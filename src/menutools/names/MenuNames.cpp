// The names of a menu as a table, and back, by the editor's name rules.
#include "names/MenuNames.h"

#include "menu/GroupRules.h"
#include "menu/ProductRules.h"
#include "text/NameText.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// These texts are both written by MenuNames_table and matched by MenuNames_take and targetOf, so a
// change here also changes which saved tables can be read back.
const QString kSlotHead = QStringLiteral("Slot");
const QString kEnabledHead = QStringLiteral("Enabled");
const QString kAllRecipesSlot = QStringLiteral("ALL RECIPE");
const QString kGroupSlot = QStringLiteral("Group ");

QString languageName(int language)
{
    // The index is not checked: callers pass 0 to kLanguageCount - 1.
    return QString::fromLatin1(kMenuLanguageNames[language]);
}

// A line break as the name holds it: a spreadsheet may hand it back as CR LF or CR.
QString storedForm(QString cell)
{
    // CR LF must go first: "A\r\nB" becomes "A\nB", whereas replacing the lone CR first would
    // leave two line feeds.
    return cell.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// What a row's Slot cell names: a product slot (0 to 39) or a group index.
struct Target {
    bool isGroup = false;
    int index = -1;
    bool operator==(const Target&) const = default;
    // Product indexes start at 0 and are shown one higher, as in the Slot column; group indexes
    // are shown as they are, because index 0 is the all-recipes group.
    QString shown() const
    {
        if (!isGroup)
            return QStringLiteral("product %1").arg(index + 1);
        return index == 0 ? QStringLiteral("the all-recipes group") : QStringLiteral("group %1").arg(index);
    }
};

// The reverse of the Slot cells that MenuNames_table writes, ignoring case and outer spaces. "7"
// gives product index 6 and "group 2" gives group index 2, the latter only when the menu has at
// least two user groups. Anything else, such as "0" or "41", gives nullopt.
std::optional<Target> targetOf(const QString& slotCell, const ProductGroups_Tag& groups)
{
    const QString slot = slotCell.trimmed();
    bool isNumber = false;
    const int number = slot.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= kProductCount)
        return Target{false, number - 1};
    if (slot.compare(kAllRecipesSlot, Qt::CaseInsensitive) == 0)
        return Target{true, 0};
    if (slot.startsWith(kGroupSlot, Qt::CaseInsensitive)) {
        const int group = slot.mid(kGroupSlot.size()).trimmed().toInt(&isNumber);
        if (isNumber && group >= 1 && group <= ZornGroups_userGroupCount(groups))
            return Target{true, group};
    }
    return std::nullopt;
}

// One name that a cell changes.
struct Change {
    // Counted from 1 with the heads as row 1, so the first row below them is 2.
    int row;
    int language;
    Target target;
    QString name; // stored form; empty to clear
};

QString productName(const Product& product, int language)
{
    return Utility_convertUtf8ToUnicode(product.name[language]);
}

} // namespace

// Every row has the same width, two leading cells and then the languages in index order. A menu
// with two user groups gives 44 rows: the heads, 40 products, the all-recipes group and the two
// groups.
CsvRows MenuNames_table(const MenuNames& menu)
{
    CsvRows rows;
    QStringList heads{kSlotHead, kEnabledHead};
    for (int language = 0; language < kLanguageCount; ++language)
        heads.append(languageName(language));
    rows.append(heads);
    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& product = (*menu.products)[std::size_t(slot)];
        QStringList row{QString::number(slot + 1), product.enabled != 0 ? QStringLiteral("yes") : QStringLiteral("no")};
        for (int language = 0; language < kLanguageCount; ++language)
            row.append(productName(product, language));
        rows.append(row);
    }
    const ProductGroups_Tag& groups = *menu.groups;
    // The bound is inclusive because the count leaves out group 0; a menu without user groups
    // still gets its ALL RECIPE row.
    for (int group = 0; group <= ZornGroups_userGroupCount(groups); ++group) {
        QStringList row{group == 0 ? kAllRecipesSlot : kGroupSlot + QString::number(group),
                        groups.groupEnabled[group] == 1 ? QStringLiteral("ON") : QStringLiteral("OFF")};
        for (int language = 0; language < kLanguageCount; ++language)
            row.append(ZornGroups_groupName(groups, group, language));
        rows.append(row);
    }
    return rows;
}

// Works in stages: find the columns, collect the cells that differ from the menu, apply them to a
// working copy, judge each one there, and write to the menu only when nothing was refused.
// Problems in the heads end the work at once; those in the rows and names are gathered and
// returned together.
QStringList MenuNames_take(const CsvRows& rows, MenuNames& menu, int& changed)
{
    QStringList problems;
    // Set before the first return, so a refused table reports no changes.
    changed = 0;
    // The free text goes in last, so a "%1" typed into a cell is not taken for a placeholder.
    const auto at = [](int row, const QString& what) { return QStringLiteral("row %1: %2").arg(row).arg(what); };
    if (rows.isEmpty())
        return {QStringLiteral("no rows: the first row must hold the column heads, Slot and the languages")};

    // The columns, by their heads.
    int slotColumn = -1;
    QHash<int, int> languageOfColumn;
    const QStringList& heads = rows.front();
    for (int column = 0; column < heads.size(); ++column) {
        const QString head = heads[column].trimmed();
        if (head.compare(kSlotHead, Qt::CaseInsensitive) == 0) {
            slotColumn = column;
            continue;
        }
        // An empty head is passed over as well, so a stray blank column at the edge of the sheet
        // is no error.
        if (head.compare(kEnabledHead, Qt::CaseInsensitive) == 0 || head.isEmpty())
            continue; // shown for the translator, never taken
        int language = -1;
        for (int l = 0; l < kLanguageCount; ++l)
            if (head.compare(languageName(l), Qt::CaseInsensitive) == 0)
                language = l;
        if (language < 0)
            problems.append(at(1, QStringLiteral("column %1 is headed \"%2\", which is neither Slot, Enabled nor "
                                                 "a language of the menu")
                                      .arg(column + 1)
                                      .arg(head)));
        else if (languageOfColumn.values().contains(language))
            problems.append(at(1, QStringLiteral("%1 heads two columns").arg(languageName(language))));
        else
            languageOfColumn.insert(column, language);
    }
    if (slotColumn < 0)
        problems.append(at(1, QStringLiteral("no column is headed Slot")));
    // Without a sound set of columns the cells below cannot be assigned, so no row is looked at.
    if (!problems.isEmpty())
        return problems;

    // What the cells change.
    const ProductGroups_Tag& groups = *menu.groups;
    QList<Change> changes;
    // Products take keys 0 to 39 and groups start at 100, so product index 3 and group 3 (key 103)
    // stay apart.
    QHash<int, int> rowOfTarget; // product slot, or 100 + group index
    for (int r = 1; r < rows.size(); ++r) {
        const int row = r + 1;
        const QStringList& cells = rows[r];
        // A blank row is skipped but still counted, which keeps later messages in step with the
        // sheet.
        if (std::all_of(cells.begin(), cells.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); }))
            continue;
        // value() gives an empty string past the end of a short row, so names missing there are
        // left unchanged, as empty cells are.
        const QString slotCell = cells.value(slotColumn);
        const std::optional<Target> target = targetOf(slotCell, groups);
        if (!target) {
            problems.append(at(row, QStringLiteral("Slot \"%1\" names no product (1 to 40) and no group of the menu "
                                                   "(%2)")
                                        .arg(slotCell.trimmed(), ZornGroups_userGroupCount(groups) == 0
                                                                     ? QStringLiteral("it has none but ALL RECIPE")
                                                                     : QStringLiteral("ALL RECIPE, Group 1 to %1")
                                                                           .arg(ZornGroups_userGroupCount(groups)))));
            continue;
        }
        const int key = target->isGroup ? 100 + target->index : target->index;
        if (rowOfTarget.contains(key)) {
            problems.append(at(row, QStringLiteral("%1 is in row %2 already").arg(target->shown()).arg(rowOfTarget[key])));
            continue;
        }
        rowOfTarget.insert(key, row);
        for (auto column = languageOfColumn.cbegin(); column != languageOfColumn.cend(); ++column) {
            const QString cell = cells.value(column.key());
            if (cell.isEmpty())
                continue;
            const int language = column.value();
            // Spaces are trimmed only to recognise the marker; any other cell keeps its outer
            // spaces, and the name rules judge them as part of the name.
            const QString name = cell.trimmed() == QLatin1String(kClearNameMarker) ? QString() : storedForm(cell);
            const QString current = target->isGroup ? ZornGroups_groupName(groups, target->index, language)
                                                    : productName((*menu.products)[std::size_t(target->index)], language);
            // Both sides are brought to the same line breaks, so a two-line name returned with CR
            // LF is no change. Clearing a name that is already empty is none either.
            if (name == storedForm(current))
                continue;
            changes.append({row, language, *target, name});
        }
    }
    // QHash iterates in no fixed order; sorting by row and then language makes the order of the
    // messages repeatable.
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.row != b.row ? a.row < b.row : a.language < b.language; });

    // Every change in a working copy first, so that each name is judged
    // against the names the menu ends with: two names may change places.
    auto products = std::make_unique<std::array<Product, kProductCount>>(*menu.products);
    auto workingGroups = std::make_unique<ProductGroups_Tag>(groups);
    for (const Change& change : changes) {
        if (change.target.isGroup) {
            // Group names are indexed by language first and then group, the other way round from
            // products. Group 0 is left out here because any change to it is refused below.
            if (change.target.index > 0)
                Utility_setNameField(workingGroups->groupName[change.language][change.target.index], change.name);
        } else {
            // A name too long for its field is refused below; held cut meanwhile.
            Utility_setNameField((*products)[std::size_t(change.target.index)].name[change.language], change.name);
        }
    }
    for (const Change& change : changes) {
        const QString where = QStringLiteral("row %1, %2: ").arg(change.row).arg(languageName(change.language));
        QStringList refusals;
        if (change.target.isGroup && change.target.index == 0) {
            refusals.append(QStringLiteral("the names of ALL RECIPE are not taken: the editor sets them each time "
                                           "it saves"));
        } else if (change.target.isGroup) {
            // Clearing skips the rules for typed text, but the group check below still sees the
            // empty name and may refuse it.
            if (!change.name.isEmpty())
                refusals += ZornGroups_typedGroupNameRefusals(change.name, change.language);
            // Checked against the other groups' final names: this group's own
            // name is out of the comparison.
            const GroupNameCheck check =
                ZornGroups_checkGroupName(*workingGroups, change.target.index, change.language, change.name);
            if (check != GroupNameCheck::Accepted)
                refusals.append(ZornGroups_groupNameMessage(check, change.name));
        } else if (!menu.inFile[std::size_t(change.target.index)]) {
            // Tested before the name rules, and for clearing too, so no change to a slot without a
            // record reaches the menu.
            refusals.append(QStringLiteral("the menu file holds no record of product %1").arg(change.target.index + 1));
        } else if (!change.name.isEmpty()) {
            refusals += ProductRules_typedNameRefusals(change.name, change.language);
            char field[kProductNameWidth];
            // The name is searched for in its stored field form, and only when makeNameField
            // returns zero. The product's own index is passed along because its slot in the
            // working copy already holds this name.
            if (!ProductRules_makeNameField(change.name, field)
                && ProductRules_findDuplicateName(field, change.language, std::span<const Product>(*products),
                                                  change.target.index)
                       >= 0)
                refusals.append(ProductRules_duplicateNameMessage());
        }
        for (const QString& refusal : refusals)
            problems.append(where + refusal);
    }
    // All or nothing: up to here only the working copies were written, so one refusal leaves the
    // whole menu as it was.
    if (!problems.isEmpty())
        return problems;

    // Only the fields that change are written: a product name as the editor
    // stores one (its field cleared first), a group name likewise, in that
    // one language only.
    for (const Change& change : changes) {
        // Group 0 cannot occur here, since each change to it added a problem above.
        if (change.target.isGroup) {
            Utility_setNameField(menu.groups->groupName[change.language][change.target.index], change.name);
        } else {
            // A reference to the array, so the name is built directly in the menu's record and the
            // other languages of the product stay untouched.
            char(&field)[kProductNameWidth] = (*menu.products)[std::size_t(change.target.index)].name[change.language];
            ProductRules_makeNameField(change.name, field);
        }
    }
    changed = int(changes.size());
    return {};
}

