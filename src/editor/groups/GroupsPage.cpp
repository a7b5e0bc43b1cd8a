// The groups page's behaviour: group list, name, on/off and membership.
#include "app/frmMain.h"

#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "groups/LaneList.h"
#include "menu/GroupRules.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"
#include "text/ZornCharSet.h"

#include <QFrame>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>


namespace {

// dgvMenuGroups
constexpr int kGroupNumberColumn = 0;
constexpr int kGroupNameColumn = 1;
// dgvMenuGroupProducts
constexpr int kSlotColumn = 0;
constexpr int kMemberColumn = 1;
constexpr int kProductNameColumn = 2;

const QString kAllRecipesEntry = QStringLiteral("ALL RECIPE");

QString productName(const ZornDocument& document, int slot, int language)
{
    return oneLineName(Utility_convertUtf8ToUnicode(document.product(slot).name[language]));
}

bool isMember(const Product& product, int groupIndex)
{
    return (product.groupMask >> groupIndex) & 1u;
}

// The whole names, which the lanes page's group list cuts; a group without a
// name in the language by its number.
QStringList wholeGroupNames(const QStringList& names)
{
    QStringList whole;
    for (qsizetype i = 0; i < names.size(); ++i)
        whole << (names.at(i).isEmpty() ? QStringLiteral("Group %1").arg(i + 1) : names.at(i));
    return whole;
}

} // namespace

void frmMain::setGroupsView()
{
    const ProductGroups_Tag& groups = document_.groups();

    // Already the input language, so its handler finds nothing changed.
    cbGroupLanguage->setCurrentIndex(currentInputLanguage);

    // The rows' background is never changed from the grid's own.
    for (int slot = 0; slot < kProductCount; ++slot) {
        dgvMenuGroupProducts->setCellText(slot, kSlotColumn, QString::number(slot + 1));
        dgvMenuGroupProducts->setCellChecked(slot, kMemberColumn, false);
        dgvMenuGroupProducts->setCellText(slot, kProductNameColumn, productName(document_, slot, currentInputLanguage));
        showProductEnabledState(slot);
    }

    // A count no list can show, read from a file, is taken as no user group.
    if (!followingHistory_)
        document_.correctGroupCount();

    dgvMenuGroups->clearRows();
    dgvMenuGroups->setRows(groups.groupCount);
    QStringList laneGroups;
    for (int g = 1; g <= groups.groupCount; ++g) {
        const QString name = oneLineName(ZornGroups_groupName(groups, g, currentInputLanguage));
        dgvMenuGroups->setCellText(g - 1, kGroupNumberColumn, QString::number(g));
        dgvMenuGroups->setCellText(g - 1, kGroupNameColumn, name);
        dgvMenuGroups->setRowBold(g - 1, false);
        laneGroups << name;
    }
    // Always last, always in English; nothing chosen yet.
    laneGroups << kAllRecipesEntry;
    lanegroup->fill(laneGroups, wholeGroupNames(laneGroups));
    lanegroup->setToolTip(QString());

    currentGroup = 0;
    if (groups.groupCount >= 1) {
        dgvMenuGroups->selectRow(0);
        loadSelectedGroup();
        setGroupEditingEnabled(true);
    } else {
        setGroupEditingEnabled(false);
        rbGroupDisabled->setChecked(true);
        txtGroupName->vSetText(QString());
    }
}

void frmMain::showProductEnabledState(int slot)
{
    // A disabled product's tick cannot be changed here: its row looks
    // disabled and says why.
    const bool enabled = document_.product(slot).enabled != 0;
    dgvMenuGroupProducts->setRowEnabled(slot, enabled);
    const QString why = enabled ? QString()
                                : QStringLiteral("Product %1 is disabled: only an enabled product can be put into "
                                                 "a group or taken out of one.")
                                      .arg(slot + 1);
    for (const int column : { kSlotColumn, kMemberColumn, kProductNameColumn })
        dgvMenuGroupProducts->setCellToolTip(slot, column, why);
}

void frmMain::loadGroupAndProductNames()
{
    const ProductGroups_Tag& groups = document_.groups();
    const int count = ZornGroups_userGroupCount(groups);
    // The lanes page is only shown after the groups view was built again,
    // which adds the all-recipes entry.
    QStringList laneGroups;
    for (int g = 1; g <= count; ++g)
        laneGroups << oneLineName(ZornGroups_groupName(groups, g, currentInputLanguage));
    lanegroup->fill(laneGroups, wholeGroupNames(laneGroups));
    lanegroup->setToolTip(QString());
    for (int g = 1; g <= count && g <= dgvMenuGroups->rowCount(); ++g)
        dgvMenuGroups->setCellText(g - 1, kGroupNameColumn, laneGroups.at(g - 1));
    for (int slot = 0; slot < kProductCount; ++slot)
        dgvMenuGroupProducts->setCellText(slot, kProductNameColumn, productName(document_, slot, currentInputLanguage));
}

void frmMain::loadSelectedGroup()
{
    // The lanes page's all-recipes entry names no user group.
    if (lanegroup->count() > 0 && lanegroup->currentIndex() == lanegroup->count() - 1) {
        refillLaneLists(0);
        return;
    }

    const ProductLibrary& library = document_.library();
    const ProductGroups_Tag& groups = document_.groups();
    const int g = currentGroup + 1;
    if (g < 1 || g > ZornGroups_userGroupCount(groups)) {
        lanesclear();
        return;
    }

    const QString name = ZornGroups_groupName(groups, g, currentInputLanguage);
    txtGroupName->setMaxLength(ZornGroups_groupNameBoxLength(currentInputLanguage));
    txtGroupName->vSetText(name);

    // A change of the pair runs setGroupOnOff: showing a group that is ON
    // turns every other group OFF.
    (groups.groupEnabled[g] == 1 ? rbGroupEnabled : rbGroupDisabled)->setChecked(true);

    dgvMenuGroups->setCellText(currentGroup, kGroupNameColumn, oneLineName(name));
    drawGroupRowsBold();

    for (int slot = 0; slot < kProductCount; ++slot)
        dgvMenuGroupProducts->setCellChecked(slot, kMemberColumn, isMember(library.products[slot], g));

    refillLaneLists(g);
}

void frmMain::groupProductClicked(int index)
{
    if (index < 0 || index >= kProductCount)
        return;
    const ProductGroups_Tag& groups = document_.groups();
    const int g = currentGroup + 1;
    if (document_.product(index).enabled == 0 || groups.groupCount < 1 || g < 1
        || g > ZornGroups_userGroupCount(groups))
        return;
    // The tick shown decides; the lane lists are refilled the next time a group is shown.
    const bool member = !dgvMenuGroupProducts->isCellChecked(index, kMemberColumn);
    dgvMenuGroupProducts->setCellChecked(index, kMemberColumn, member);
    document_.setMember(index, g, member);
}

void frmMain::addNewGroup()
{
    if (!commitForAction())
        return;
    if (const OperationResult refused = document_.addGroup()) {
        showRefusal(*refused);
    } else {
        const int g = document_.userGroupCount();
        currentGroup = g - 1;
        dgvMenuGroups->setRows(g);
        dgvMenuGroups->setCellText(g - 1, kGroupNumberColumn, QString::number(g));
        dgvMenuGroups->setCellText(g - 1, kGroupNameColumn, QString());
        dgvMenuGroups->setRowBold(g - 1, false);
        dgvMenuGroups->selectRow(g - 1);
        loadSelectedGroup();
    }
    setGroupEditingEnabled(true);
    txtGroupName->setFocus(Qt::OtherFocusReason);
    groupNameEntered_ = true;
}

void frmMain::deleteSelectedGroup()
{
    if (dgvMenuGroups->selectedRow() < 0)
        return;
    commitPendingEdit();
    // Under the question: which group, by its number and its name in the
    // input language.
    const int shown = currentGroup + 1;
    const QString name = oneLineName(ZornGroups_groupName(document_.groups(), shown, currentInputLanguage));
    const QString detail = name.isEmpty() ? QStringLiteral("Group %1").arg(shown)
                                          : QStringLiteral("Group %1: %2").arg(shown).arg(name);
    if (prompts().ask(QStringLiteral("Delete selected group?"), QStringLiteral("Delete..."), PromptButtons::YesNo, detail)
        != PromptAnswer::Yes)
        return;

    const ProductGroups_Tag& groups = document_.groups();
    const int g = currentGroup + 1;
    if (g < 1 || g > ZornGroups_userGroupCount(groups))
        return;
    // Names, flags, lane rows and membership bits move down, as one step.
    document_.deleteGroup(g);
    dgvMenuGroups->removeRowQuietly(currentGroup);

    if (currentGroup >= groups.groupCount) {
        if (groups.groupCount == 0) {
            setGroupsView();
            return;
        }
        currentGroup = groups.groupCount - 1;
    }
    for (int row = 0; row < dgvMenuGroups->rowCount(); ++row)
        dgvMenuGroups->setCellText(row, kGroupNumberColumn, QString::number(row + 1));
    dgvMenuGroups->selectRow(currentGroup);
    loadSelectedGroup();
}

void frmMain::setGroupOnOff(bool isEnabled)
{
    const int g = currentGroup + 1;
    if (g < 1 || g > document_.userGroupCount())
        return;
    if (!followingHistory_ && !commitForAction()) {
        // The pair shows the stored flag again.
        const QSignalBlocker blockEnabled(rbGroupEnabled);
        const QSignalBlocker blockDisabled(rbGroupDisabled);
        (document_.groups().groupEnabled[g] == 1 ? rbGroupEnabled : rbGroupDisabled)->setChecked(true);
        return;
    }
    // Showing an undo or a redo writes no flag back.
    if (!followingHistory_)
        document_.setGroupEnabled(g, isEnabled);
    drawGroupRowsBold();
}

void frmMain::drawGroupRowsBold()
{
    const ProductGroups_Tag& groups = document_.groups();
    for (int row = 0; row < dgvMenuGroups->rowCount() && row < kMaxUserGroups; ++row)
        dgvMenuGroups->setRowBold(row, groups.groupEnabled[row + 1] == 1);
}

void frmMain::setGroupEditingEnabled(bool enabled)
{
    lblGroupName->setEnabled(enabled);
    txtGroupName->setEnabled(enabled);
    pnlGroupEnable->setEnabled(enabled);
}

bool frmMain::saveGroupName()
{
    const int g = currentGroup + 1;
    if (g < 1 || g > document_.userGroupCount())
        return false;
    const QString text = txtGroupName->szGetText();
    const OperationResult refused = document_.setGroupName(g, currentInputLanguage, text);
    if (!refused) {
        dgvMenuGroups->setCellText(currentGroup, kGroupNameColumn, text);
        return true;
    }
    if (!refused->text.isEmpty()) {
        Refused shown = *refused;
        // Beside the refusal: which group has the name already.
        if (ZornGroups_checkGroupName(document_.groups(), g, currentInputLanguage, text) == GroupNameCheck::Duplicate)
            shown.text += QStringLiteral("\nGroup %1 has this name.")
                              .arg(ZornGroups_groupWithName(document_.groups(), currentInputLanguage, text, g));
        showRefusal(shown);
    }
    txtGroupName->vSetText(ZornGroups_groupName(document_.groups(), g, currentInputLanguage));
    // The click or key that ended the name acts no further: the rest of its
    // events (a release, a choice in a list that opened) find the refusal,
    // and the user clicks again with the old name in sight.
    groupNameRefused_ = true;
    QTimer::singleShot(0, this, [this] { groupNameRefused_ = false; });
    return false;
}

void frmMain::cbGroupLanguage_SelectedIndexChanged(int index)
{
    if (index < 0 || index == currentInputLanguage)
        return;
    // The name being typed is stored in the language it was typed for.
    if (!commitForAction()) {
        cbGroupLanguage->setCurrentIndex(currentInputLanguage);
        return;
    }
    currentInputLanguage = index;
    loadGroupAndProductNames();
    if (dgvMenuGroups->rowCount() > 0)
        loadSelectedGroup();
}

void frmMain::dgvMenuGroups_SelectionChanged()
{
    const int row = dgvMenuGroups->selectedRow();
    if (row < 0) {
        // A click below the rows keeps the selected group, as the grid never
        // shows a group without its row selected.
        if (currentGroup >= 0 && currentGroup < dgvMenuGroups->rowCount())
            dgvMenuGroups->selectRow(currentGroup);
        return;
    }
    if (row != currentGroup) {
        // The name being typed is stored for the group it was typed for.
        if (!commitForAction()) {
            dgvMenuGroups->selectRow(currentGroup);
            return;
        }
        currentGroup = row;
        loadSelectedGroup();
    }
}

void frmMain::btnAddGroup_Click()
{
    addNewGroup();
}

void frmMain::btnDeleteGroup_Click()
{
    deleteSelectedGroup();
}

namespace {

// All or nothing: a text with a character the names do not take (a line
// break among them) is not pasted at all.
std::function<bool(QChar)> takenInName(int language)
{
    return [language](QChar c) { return ZornCharSet_isCharMapped(c.unicode(), language); };
}

} // namespace

void frmMain::txtGroupName_KeyDown(QKeyEvent* event, bool& handled)
{
    // The other paste key, Shift+Insert, passes the same check as Ctrl+V.
    if (event->matches(QKeySequence::Paste) && !(event->modifiers() & Qt::ControlModifier)) {
        txtGroupName->pasteWhole(takenInName(currentInputLanguage));
        handled = true;
        return;
    }
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    switch (event->key()) {
    case Qt::Key_A:
        txtGroupName->selectAll();
        break;
    case Qt::Key_C:
        txtGroupName->copy();
        break;
    case Qt::Key_X:
        txtGroupName->cut();
        break;
    case Qt::Key_Z:
        txtGroupName->undo();
        break;
    case Qt::Key_V:
        txtGroupName->pasteWhole(takenInName(currentInputLanguage)); // within the box's maximum length
        break;
    default:
        return;
    }
    handled = true;
}

void frmMain::txtGroupName_KeyPress(QChar character, bool& handled)
{
    if (character == QChar(8))
        return;
    if (character == QChar(13)) {
        // Enter stores the name and leaves the box.
        groupNameEntered_ = true;
        commitPendingEdit();
        dgvMenuGroups->setFocus(Qt::OtherFocusReason);
        handled = true;
        return;
    }
    if (!ZornCharSet_isCharMapped(character.unicode(), currentInputLanguage))
        handled = true;
}

void frmMain::txtGroupName_Leave()
{
    if (!committing_)
        commitPendingEdit();
}

void frmMain::rbGroupEnabled_CheckedChanged()
{
    setGroupOnOff(rbGroupEnabled->isChecked());
}

void frmMain::dgvMenuGroupProducts_CellMouseClick(int row, int, Qt::MouseButton button, const QPoint&)
{
    if (!commitForAction())
        return;
    if (button == Qt::LeftButton)
        groupProductClicked(row);
}

void frmMain::dgvMenuGroupProducts_TickKeyPressed(int row)
{
    groupProductClicked(row);
}

void frmMain::dgvMenuGroupProducts_SelectionChanged()
{
    // A row never stays selected: a click changes only its tick.
    if (dgvMenuGroupProducts->selectedRow() >= 0)
        dgvMenuGroupProducts->clearSelection();
}
