// The rules of user groups and lanes over the records.
#include "menu/GroupRules.h"

#include "menu/ZornMenus.h"
#include "text/NameText.h"
#include "text/ZornCharSet.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Index 0 is the all-recipes group, which is neither renamed nor deleted, so user groups run from
// 1 to the count inclusive.
bool isUserGroup(const ProductGroups_Tag& groups, int groupIndex)
{
    return groupIndex >= 1 && groupIndex <= ZornGroups_userGroupCount(groups);
}

bool isLanguage(int language)
{
    return language >= 0 && language < kLanguageCount;
}

// A name field's string: its bytes up to the first NUL, never past the field.
std::string_view fieldString(const char (&field)[kGroupNameWidth])
{
    const void* nul = std::memchr(field, '\0', kGroupNameWidth);
    const std::size_t length = nul ? std::size_t(static_cast<const char*>(nul) - field) : std::size_t(kGroupNameWidth);
    return { field, length };
}

// Copies a name as a string: its bytes and the NUL; the rest of the field
// keeps what it held. A source without a NUL fills the whole field.
void copyNameString(char (&target)[kGroupNameWidth], const char (&source)[kGroupNameWidth])
{
    const std::string_view name = fieldString(source);
    std::memmove(target, name.data(), name.size());
    if (name.size() < std::size_t(kGroupNameWidth))
        target[name.size()] = '\0';
}

void clearName(char (&field)[kGroupNameWidth])
{
    std::memset(field, 0, kGroupNameWidth);
}

// Bit n of a product's groupMask says that the product belongs to group n.
bool hasBit(uint8_t mask, int bit)
{
    return (mask >> bit) & 1u;
}

} // namespace

int ZornGroups_userGroupCount(const ProductGroups_Tag& groups)
{
    // The count is a byte of the records and may hold more than the arrays do; clamped here, it
    // can bound every loop over the groups.
    return std::min<int>(groups.groupCount, kMaxUserGroups);
}

int ZornGroups_groupNameBoxLength(int language)
{
    constexpr int kSpanish = 3;
    return language == kSpanish ? 9 : 10;
}

// Gathers the reasons against a name as typed, at most one of each kind; an empty list means none
// was found. Byte length, reserved names and duplicates are left to ZornGroups_checkGroupName.
QStringList ZornGroups_typedGroupNameRefusals(const QString& name, int language)
{
    QStringList refusals;
    if (name.contains(QLatin1Char('\n')))
        refusals.append(QStringLiteral("Group name has more than one line"));
    // By characters: a character beyond U+FFFF is one, not two halves.
    for (const char32_t c : name.toUcs4()) {
        // A line break was already reported above. The range is tested before the cast, which
        // would otherwise cut U+1F600 down to U+F600 and look up the wrong character.
        if (c != U'\n' && (c > 0xFFFF || !ZornCharSet_isCharMapped(char16_t(c), language))) {
            refusals.append(QStringLiteral("Character U+%1 is not accepted in a name")
                                .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper()));
            break;
        }
    }
    const int limit = ZornGroups_groupNameBoxLength(language);
    // size() counts UTF-16 units, so a character beyond U+FFFF counts twice here. Line breaks are
    // left out: five letters, a break and five letters count as 10.
    if (name.size() - name.count(QLatin1Char('\n')) > limit)
        refusals.append(QStringLiteral("Group name has more than %1 characters").arg(limit));
    return refusals;
}

// Returns the first rule the name fails, so the order of the tests decides which message the user
// gets. Nothing is changed; ZornGroups_setGroupName runs the same check before it writes.
GroupNameCheck ZornGroups_checkGroupName(const ProductGroups_Tag& groups, int groupIndex, int language,
                                         const QString& name)
{
    if (!isUserGroup(groups, groupIndex) || !isLanguage(language))
        return GroupNameCheck::NoGroup;
    // A name of spaces only shows as a blank row: no name either.
    if (name.trimmed().isEmpty())
        return GroupNameCheck::Empty;
    // Refused rather than cut: a shortened name would be stored unseen, and
    // the fryer would show something the user never typed.
    const QByteArray utf8 = name.toUtf8();
    // The limit is in UTF-8 bytes, not characters: four kana already take 12.
    if (utf8.size() > kGroupNameMaxBytes)
        return GroupNameCheck::TooLong;
    // The typed name is raised to upper case first, so a lower-case spelling is caught as well.
    // The duplicate test below compares exact bytes instead, so "Fries" and "FRIES" may stand side
    // by side.
    if (name.toUpper() == ZornMenus_allRecipesName(language))
        return GroupNameCheck::Reserved;
    // The group itself is left out of the search, so storing its present name again is accepted.
    if (ZornGroups_groupWithName(groups, language, name, groupIndex) > 0)
        return GroupNameCheck::Duplicate;
    return GroupNameCheck::Accepted;
}

// Gives the first user group whose stored bytes equal the name in this one language, or 0, which
// is never a user group. An empty name would match a group without a name, so
// ZornGroups_checkGroupName turns empty names away before calling this.
int ZornGroups_groupWithName(const ProductGroups_Tag& groups, int language, const QString& name, int except)
{
    if (!isLanguage(language))
        return 0;
    const QByteArray utf8 = name.toUtf8();
    const std::string_view bytes(utf8.constData(), std::size_t(utf8.size()));
    for (int other = 1; other <= ZornGroups_userGroupCount(groups); ++other) {
        if (other != except && fieldString(groups.groupName[language][other]) == bytes)
            return other;
    }
    return 0;
}

GroupNameCheck ZornGroups_setGroupName(ProductGroups_Tag& groups, int groupIndex, int language, const QString& name)
{
    const GroupNameCheck check = ZornGroups_checkGroupName(groups, groupIndex, language, name);
    if (check != GroupNameCheck::Accepted)
        return check;
    // A zeroed buffer holding the name, copied as a string: the check above
    // proved that it fits with its NUL.
    char buffer[kGroupNameWidth] = {};
    const QByteArray utf8 = name.toUtf8();
    std::memcpy(buffer, utf8.constData(), std::size_t(utf8.size()));
    copyNameString(groups.groupName[language][groupIndex], buffer);
    // Languages that have no name yet for this group take the new one too. The first name given
    // after ZornGroups_addGroup therefore appears in every language, while a later rename changes
    // only its own.
    for (int other = 0; other < kLanguageCount; ++other) {
        if (other != language && groups.groupName[other][groupIndex][0] == '\0')
            copyNameString(groups.groupName[other][groupIndex], buffer);
    }
    return GroupNameCheck::Accepted;
}

QString ZornGroups_groupNameMessage(GroupNameCheck check, const QString& name)
{
    switch (check) {
    case GroupNameCheck::Empty:
        return QStringLiteral("Group name could not be empty!");
    case GroupNameCheck::TooLong:
        return QStringLiteral("Group name is too long! A group name holds at most %1 bytes, "
                              "and each kana or ideograph takes 3 of them.")
            .arg(kGroupNameMaxBytes);
    case GroupNameCheck::Reserved:
        // Joined with + rather than through arg(), so a name containing "%1" appears as typed.
        return QLatin1Char('"') + name + QLatin1Char('"') + QStringLiteral(" group name is reserved!");
    case GroupNameCheck::Duplicate:
        return QStringLiteral("Group name is duplicated!");
    case GroupNameCheck::Accepted:
    case GroupNameCheck::NoGroup:
        break;
    }
    return {};
}

QString ZornGroups_groupName(const ProductGroups_Tag& groups, int groupIndex, int language)
{
    if (groupIndex < 0 || groupIndex >= kGroupIndexCount || !isLanguage(language))
        return {};
    return Utility_convertUtf8ToUnicode(groups.groupName[language][groupIndex]);
}

// Returns the index of the new group, or 0 when there is no room. The group starts OFF and without
// a name in any language; its lanes are not touched here.
int ZornGroups_addGroup(ProductGroups_Tag& groups)
{
    if (groups.groupCount >= kMaxUserGroups)
        return 0;
    // User groups count from 1, so the raised count is also the new index: with two groups the new
    // one is 3.
    const int groupIndex = ++groups.groupCount;
    groups.groupEnabled[groupIndex] = 0;
    for (int language = 0; language < kLanguageCount; ++language)
        clearName(groups.groupName[language][groupIndex]);
    return groupIndex;
}

// Takes the group's bit out and moves the higher bits down one, matching the renumbering in
// ZornGroups_deleteGroup. Without group 2, mask 0b10110 (groups 1, 2 and 4) splits into 0b10 below
// and 0b10 above and gives 0b1010: groups 1 and 3.
uint8_t ZornGroups_maskWithoutGroup(uint8_t groupMask, int groupIndex)
{
    if (groupIndex < 1 || groupIndex > kMaxUserGroups)
        return groupMask;
    const unsigned below = groupMask & ((1u << groupIndex) - 1u);
    const unsigned above = unsigned(groupMask) >> (groupIndex + 1);
    return uint8_t(below | (above << groupIndex));
}

// Closes the gap by moving each later group down one index: deleting 2 of 4 moves 3 to 2 and 4 to
// 3, then clears 4. Flags, names, lane rows and product masks share this index, so they have to
// move together, or products would end up in the wrong group.
void ZornGroups_deleteGroup(ProductLibrary& library, ProductGroups_Tag& groups, int groupIndex)
{
    if (!isUserGroup(groups, groupIndex))
        return;
    // Read before the count is lowered: the loop needs the old last index, so that k + 1 reaches
    // the last group and no further.
    const int last = ZornGroups_userGroupCount(groups);
    groups.groupCount = uint8_t(last - 1);
    for (int k = groupIndex; k < last; ++k) {
        groups.groupEnabled[k] = groups.groupEnabled[k + 1];
        for (int language = 0; language < kLanguageCount; ++language)
            copyNameString(groups.groupName[language][k], groups.groupName[language][k + 1]);
        std::memcpy(library.lanes.laneProducts[k], library.lanes.laneProducts[k + 1], kLaneCount);
    }
    // The loop left the old last group in place twice; its former index is emptied so that a group
    // added later does not inherit its lanes.
    groups.groupEnabled[last] = 0;
    for (int language = 0; language < kLanguageCount; ++language)
        clearName(groups.groupName[language][last]);
    std::memset(library.lanes.laneProducts[last], 0, kLaneCount);

    for (Product& product : library.products) {
        if (product.enabled != 0)
            product.groupMask = ZornGroups_maskWithoutGroup(product.groupMask, groupIndex);
    }
}

// At most one group is ON after a group is turned ON, because all flags are cleared first. Turning
// one OFF leaves the others as they are, so it is possible that none is ON.
void ZornGroups_setGroupEnabled(ProductGroups_Tag& groups, int groupIndex, bool on)
{
    if (groupIndex < 0 || groupIndex >= kGroupIndexCount)
        return;
    if (on) {
        std::fill(std::begin(groups.groupEnabled), std::end(groups.groupEnabled), uint8_t(0));
        groups.groupEnabled[groupIndex] = 1;
    } else {
        groups.groupEnabled[groupIndex] = 0;
    }
}

// The one test of what a lane row may offer; the list, position and holding functions below all
// build on it. Row 0 takes every enabled product whatever its mask, the other rows also need their
// bit.
bool ZornGroups_isEligible(const ProductLibrary& library, int row, int slot)
{
    if (row < 0 || row >= kGroupIndexCount || slot < 0 || slot >= kProductCount)
        return false;
    const Product& product = library.products[slot];
    return product.enabled != 0 && (row == 0 || hasBit(product.groupMask, row));
}

QList<int> ZornGroups_eligibleProducts(const ProductLibrary& library, int row)
{
    QList<int> eligible;
    for (int slot = 0; slot < kProductCount; ++slot)
        if (ZornGroups_isEligible(library, row, slot))
            eligible.append(slot);
    return eligible;
}

// Turns a position in the list of ZornGroups_eligibleProducts into a lane value, which is the slot
// plus 1 because 0 means an empty lane. With slots 2, 5 and 9 eligible, position 1 gives 6. A
// position outside the list gives 0.
uint8_t ZornGroups_laneValueAt(const ProductLibrary& library, int row, int position)
{
    if (position < 0)
        return 0;
    int count = 0;
    for (int slot = 0; slot < kProductCount; ++slot) {
        if (!ZornGroups_isEligible(library, row, slot))
            continue;
        if (count == position)
            return uint8_t(slot + 1);
        ++count;
    }
    return 0;
}

// The reverse of ZornGroups_laneValueAt: it counts the eligible slots before the value's own, so
// with slots 2, 5 and 9 eligible, value 6 gives position 1. A value that the row does not offer
// gives -1.
int ZornGroups_lanePositionOf(const ProductLibrary& library, int row, uint8_t value)
{
    if (value == 0 || value > kProductCount || !ZornGroups_isEligible(library, row, value - 1))
        return -1;
    int position = 0;
    for (int slot = 0; slot < value - 1; ++slot)
        if (ZornGroups_isEligible(library, row, slot))
            ++position;
    return position;
}

LaneHolding ZornGroups_laneHolding(const ProductLibrary& library, int row, uint8_t value)
{
    if (value == 0)
        return LaneHolding::Nothing;
    if (value > kProductCount)
        return LaneHolding::NoProduct;
    // Asked after the range test, which keeps the index inside the products, and before
    // eligibility, which is also false for a disabled product and would report it as NotInGroup.
    if (library.products[value - 1].enabled == 0)
        return LaneHolding::Disabled;
    return ZornGroups_isEligible(library, row, value - 1) ? LaneHolding::Eligible : LaneHolding::NotInGroup;
}

QList<DisabledLane> ZornGroups_lanesHoldingDisabled(const ProductLibrary& library, const ProductGroups_Tag& groups)
{
    QList<DisabledLane> held;
    for (int row = 0; row <= ZornGroups_userGroupCount(groups); ++row)
        for (int lane = 0; lane < kLaneCount; ++lane) {
            const uint8_t value = library.lanes.laneProducts[row][lane];
            // Row 0 is searched as well as the user groups. The lane is reported counting from 1,
            // the row by its index.
            if (ZornGroups_laneHolding(library, row, value) == LaneHolding::Disabled)
                held.append({ row, lane + 1, value });
        }
    return held;
}

// Fills the empty lanes of every user group with one value per row: the first valid product
// already on a lane, else the first product whose mask has the group, else the first enabled
// product. Lanes 0, 7, 0, 3 become 7, 7, 7, 3. Row 0 is left alone.
void ZornGroups_completeLanes(ProductLibrary& library, const ProductGroups_Tag& groups)
{
    for (int row = 1; row <= ZornGroups_userGroupCount(groups); ++row) {
        uint8_t* lanes = library.lanes.laneProducts[row];
        uint8_t assigned = 0;
        for (int lane = 0; lane < kLaneCount && assigned == 0; ++lane)
            if (lanes[lane] >= 1 && lanes[lane] <= kProductCount)
                assigned = lanes[lane];
        uint8_t member = 0;
        for (int slot = 0; slot < kProductCount && member == 0; ++slot)
            if (hasBit(library.products[slot].groupMask, row))
                member = uint8_t(slot + 1);
        uint8_t first = 0;
        if (assigned == 0 && member == 0) {
            for (int slot = 0; slot < kProductCount && first == 0; ++slot) {
                Product& product = library.products[slot];
                if (product.enabled == 1) {
                    // The product joins the group as it is chosen, otherwise the row would hold a
                    // product that is not eligible there.
                    product.groupMask = uint8_t(product.groupMask | (1u << row));
                    first = uint8_t(slot + 1);
                }
            }
        }
        // With no candidate at all the value is 0, and the empty lanes stay empty.
        const uint8_t value = assigned != 0 ? assigned : member != 0 ? member : first;
        for (int lane = 0; lane < kLaneCount; ++lane)
            if (lanes[lane] == 0)
                lanes[lane] = value;
    }
}

// Lists what is wrong with the flags without changing them, at most one problem per group. Flags
// 0, 0, 1, 0, 1 give one problem, for group 4, naming group 2 as the one already ON.
QList<GroupFlagProblem> ZornGroups_checkFlags(const ProductGroups_Tag& groups)
{
    QList<GroupFlagProblem> problems;
    int firstOn = -1;
    for (int k = 0; k < kGroupIndexCount; ++k) {
        const uint8_t flag = groups.groupEnabled[k];
        // A value above 1 is reported but does not count as ON, so it never becomes the group that
        // later ones are compared with.
        if (flag > 1)
            problems.append({k, QStringLiteral("a group is either OFF (0) or ON (1)")});
        else if (flag == 1 && k == 0)
            problems.append({k, QStringLiteral("the all-recipes group is never turned ON")});
        else if (flag == 1 && firstOn >= 0)
            problems.append({k, QStringLiteral("group %1 is ON already; turning a group ON turns every other OFF")
                                    .arg(firstOn)});
        else if (flag == 1)
            firstOn = k;
    }
    return problems;
}
