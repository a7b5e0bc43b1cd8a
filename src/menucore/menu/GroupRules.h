// The rules of user groups and lanes, as plain functions over the records: name checks, membership, lane choices and lane completion.
#pragma once

#include "menu/MenuRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The longest group name in UTF-8 bytes: the field keeps one byte for the NUL.
inline constexpr int kGroupNameMaxBytes = kGroupNameWidth - 1;

// Characters the group name box holds: 9 while Spanish (language 3) is the
// input language, 10 for every other.
int ZornGroups_groupNameBoxLength(int language);

// What the group name box would not let a user type as name in language: a
// line break, a character outside the repertoire, more characters than the box
// holds. Each as the message of a report, in that order; empty when the name
// could have been typed. The checks of ZornGroups_checkGroupName come on top.
QStringList ZornGroups_typedGroupNameRefusals(const QString& name, int language);

// The verdict on a name given to a user group.
enum class GroupNameCheck {
    Accepted,
    Empty,
    TooLong,   // its UTF-8 form takes more than kGroupNameMaxBytes
    Reserved,  // upper-cased, it is the all-recipes group's name in that language
    Duplicate, // another user group has exactly these bytes in that language
    NoGroup,   // the group index or the language names nothing
};

// The number of user groups the records can hold, whatever groupCount says.
int ZornGroups_userGroupCount(const ProductGroups_Tag& groups);

// Checks name (stored form, a line break as LF) as the name of user group
// groupIndex (1 to groupCount) in language, without changing anything.
GroupNameCheck ZornGroups_checkGroupName(const ProductGroups_Tag& groups, int groupIndex, int language,
                                         const QString& name);

// The user group (1 to groupCount) other than except whose name in language
// is name, byte for byte; 0 when there is none.
int ZornGroups_groupWithName(const ProductGroups_Tag& groups, int language, const QString& name, int except);

// Checks name and, when it is accepted, stores it as the group's name in
// language and copies it into every other language in which the group has no
// name yet. Returns the verdict; nothing changes unless it is Accepted.
GroupNameCheck ZornGroups_setGroupName(ProductGroups_Tag& groups, int groupIndex, int language, const QString& name);

// The text shown for a refused name; empty for Accepted and NoGroup.
QString ZornGroups_groupNameMessage(GroupNameCheck check, const QString& name);

// The stored name of a group index in a language, never read past its field.
QString ZornGroups_groupName(const ProductGroups_Tag& groups, int groupIndex, int language);

// Appends a user group: OFF, no name in any language; members and its lane
// row are left as they are. Returns its group index, or 0 when seven exist.
int ZornGroups_addGroup(ProductGroups_Tag& groups);

// Deletes user group groupIndex (1 to groupCount). Every later group moves
// down one index with its flag, names and lane row; the index that falls free
// is cleared (OFF, no names, lanes 0). Enabled products lose the group's
// membership bit and their higher bits move down one place; disabled products
// keep their mask.
void ZornGroups_deleteGroup(ProductLibrary& library, ProductGroups_Tag& groups, int groupIndex);

// groupMask without the bit of groupIndex, the bits above it moved down one place.
uint8_t ZornGroups_maskWithoutGroup(uint8_t groupMask, int groupIndex);

// ON turns every group index, 0 included, OFF first: at most one group is ON.
void ZornGroups_setGroupEnabled(ProductGroups_Tag& groups, int groupIndex, bool on);

// The ON/OFF flags the groups page can leave behind: each 0 or 1, the
// all-recipes group (index 0) never ON, and at most one group ON. One problem
// per group index that breaks them, in index order.
struct GroupFlagProblem {
    int groupIndex;
    QString message;
};
QList<GroupFlagProblem> ZornGroups_checkFlags(const ProductGroups_Tag& groups);

// Whether product slot may stand in a lane of lane-table row (0 the
// all-recipes group, 1 to 7 a user group): enabled and, for a user group, a member.
bool ZornGroups_isEligible(const ProductLibrary& library, int row, int slot);
// The eligible products of row, in slot order.
QList<int> ZornGroups_eligibleProducts(const ProductLibrary& library, int row);
// The lane value that position (from 0) of a lane list of row stands for: the
// slot number of that eligible product, 0 when there is none.
uint8_t ZornGroups_laneValueAt(const ProductLibrary& library, int row, int position);
// Where the product that a lane value names stands among the eligible products
// of row; -1 when the value names no eligible product.
int ZornGroups_lanePositionOf(const ProductLibrary& library, int row, uint8_t value);

// What a stored lane value holds, seen from a lane list of its row.
enum class LaneHolding {
    Nothing,    // 0: no product chosen
    Eligible,   // a product the list offers
    NoProduct,  // a value above the last product slot
    Disabled,   // a product that is not enabled
    NotInGroup, // an enabled product that is not a member of the row's user group
};
// A value other than Nothing and Eligible stays stored, and is written, though
// the list cannot show it. A disabled product counts as Disabled whatever its
// membership.
LaneHolding ZornGroups_laneHolding(const ProductLibrary& library, int row, uint8_t value);

// A lane that holds a product which is not enabled: row 0 (all recipes) to
// groupCount, lane 1 to kLaneCount, product 1 to kProductCount.
struct DisabledLane {
    int row;
    int lane;
    int product;
    bool operator==(const DisabledLane&) const = default;
};
// The lanes of rows 0 to groupCount that hold a disabled product, row by row,
// lane by lane. Rows above groupCount are not looked at.
QList<DisabledLane> ZornGroups_lanesHoldingDisabled(const ProductLibrary& library, const ProductGroups_Tag& groups);

// Gives every empty lane of user groups 1 to groupCount a product: the
// group's first assigned lane, else its first member, else the first product
// that is enabled, which then becomes a member. Row 0 is never touched.
void ZornGroups_completeLanes(ProductLibrary& library, const ProductGroups_Tag& groups);
