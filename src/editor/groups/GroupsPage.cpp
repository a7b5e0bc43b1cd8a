// The groups page's behaviour: group list, name, on/off and membership.
#include "groups/GroupsPage.h"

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

#include <algorithm>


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

} // namespace

void GroupsPage::setGroupsView()
{
    const ProductGroups_Tag& groups = document_.groups();

    // Already the input language, so its handler finds nothing changed.
    cbGroupLanguage->setCurrentIndex(session_.currentInputLanguage);

    // The rows' background is never changed from the grid's own.
    for (int slot = 0; slot < kProductCount; ++slot) {
        dgvMenuGroupProducts->setCellText(slot, kSlotColumn, QString::number(slot + 1));
        dgvMenuGroupProducts->setCellChecked(slot, kMemberColumn, false);
        dgvMenuGroupProducts->setCellText(slot, kProductNameColumn, productName(document_, slot, session_.currentInputLanguage));
        showProductEnabledState(slot);
    }

    // A count no list can show, read from a file, is taken as no user group.
    if (!session_.followingHistory)
        document_.correctGroupCount();

    dgvMenuGroups->clearRows();
    dgvMenuGroups->setRows(groups.groupCount);
    QStringList laneGroups;
    for (int g = 1; g <= groups.groupCount; ++g) {
        const QString name = oneLineName(ZornGroups_groupName(groups, g, session_.currentInputLanguage));
        dgvMenuGroups->setCellText(g - 1, kGroupNumberColumn, QString::number(g));
        dgvMenuGroups->setCellText(g - 1, kGroupNameColumn, name);
        dgvMenuGroups->setRowBold(g - 1, false);
        laneGroups << name;
    }
    // Always last, always in English; nothing chosen yet.
    laneGroups << kAllRecipesEntry;
    emit groupNamesShown(laneGroups);

    session_.currentGroup = 0;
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

void GroupsPage::showProductEnabledState(int slot)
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

void GroupsPage::loadGroupAndProductNames()
{
    const ProductGroups_Tag& groups = document_.groups();
    const int count = ZornGroups_userGroupCount(groups);
    // The lanes page is only shown after the groups view was built again,
    // which adds the all-recipes entry.
    QStringList laneGroups;
    for (int g = 1; g <= count; ++g)
        laneGroups << oneLineName(ZornGroups_groupName(groups, g, session_.currentInputLanguage));
    emit groupNamesShown(laneGroups);
    for (int g = 1; g <= count && g <= dgvMenuGroups->rowCount(); ++g)
        dgvMenuGroups->setCellText(g - 1, kGroupNameColumn, laneGroups.at(g - 1));
    for (int slot = 0; slot < kProductCount; ++slot)
        dgvMenuGroupProducts->setCellText(slot, kProductNameColumn, productName(document_, slot, session_.currentInputLanguage));
}

void GroupsPage::loadSelectedGroup()
{
    const ProductLibrary& library = document_.library();
    const ProductGroups_Tag& groups = document_.groups();
    const int g = session_.currentGroup + 1;
    if (g < 1 || g > ZornGroups_userGroupCount(groups)) {
        emit selectedGroupShown(-1);
        return;
    }

    const QString name = ZornGroups_groupName(groups, g, session_.currentInputLanguage);
    txtGroupName->setMaxLength(ZornGroups_groupNameBoxLength(session_.currentInputLanguage));
    txtGroupName->vSetText(name);

    // A change of the pair runs setGroupOnOff: showing a group that is ON
    // turns every other group OFF.
    (groups.groupEnabled[g] == 1 ? rbGroupEnabled : rbGroupDisabled)->setChecked(true);

    dgvMenuGroups->setCellText(session_.currentGroup, kGroupNameColumn, oneLineName(name));
    drawGroupRowsBold();

    for (int slot = 0; slot < kProductCount; ++slot)
        dgvMenuGroupProducts->setCellChecked(slot, kMemberColumn, isMember(library.products[slot], g));

    emit selectedGroupShown(g);
}

void GroupsPage::groupProductClicked(int index)
{
    if (index < 0 || index >= kProductCount)
        return;
    const ProductGroups_Tag& groups = document_.groups();
    const int g = session_.currentGroup + 1;
    if (document_.product(index).enabled == 0 || groups.groupCount < 1 || g < 1
        || g > ZornGroups_userGroupCount(groups))
        return;
    // The tick shown decides; the lane lists are refilled the next time a group is shown.
    const bool member = !dgvMenuGroupProducts->isCellChecked(index, kMemberColumn);
    dgvMenuGroupProducts->setCellChecked(index, kMemberColumn, member);
    document_.setMember(index, g, member);
}

void GroupsPage::addNewGroup()
{
    if (!session_.commitForAction())
        return;
    if (const OperationResult refused = document_.addGroup()) {
        session_.showRefusal(*refused);
    } else {
        const int g = document_.userGroupCount();
        session_.currentGroup = g - 1;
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

void GroupsPage::deleteSelectedGroup()
{
    if (dgvMenuGroups->selectedRow() < 0)
        return;
    session_.commitPendingEdit();
    // Under the question: which group, by its number and its name in the
    // input language.
    const int shown = session_.currentGroup + 1;
    const QString name = oneLineName(ZornGroups_groupName(document_.groups(), shown, session_.currentInputLanguage));
    const QString detail = name.isEmpty() ? QStringLiteral("Group %1").arg(shown)
                                          : QStringLiteral("Group %1: %2").arg(shown).arg(name);
    if (session_.prompts().ask(QStringLiteral("Delete selected group?"), QStringLiteral("Delete..."), PromptButtons::YesNo, detail)
        != PromptAnswer::Yes)
        return;

    const ProductGroups_Tag& groups = document_.groups();
    const int g = session_.currentGroup + 1;
    if (g < 1 || g > ZornGroups_userGroupCount(groups))
        return;
    // Names, flags, lane rows and membership bits move down, as one step.
    document_.deleteGroup(g);
    dgvMenuGroups->removeRowQuietly(session_.currentGroup);

    if (session_.currentGroup >= groups.groupCount) {
        if (groups.groupCount == 0) {
            setGroupsView();
            return;
        }
        session_.currentGroup = groups.groupCount - 1;
    }
    for (int row = 0; row < dgvMenuGroups->rowCount(); ++row)
        dgvMenuGroups->setCellText(row, kGroupNumberColumn, QString::number(row + 1));
    dgvMenuGroups->selectRow(session_.currentGroup);
    loadSelectedGroup();
}

void GroupsPage::setGroupOnOff(bool isEnabled)
{
    const int g = session_.currentGroup + 1;
    if (g < 1 || g > document_.userGroupCount())
        return;
    if (!session_.followingHistory && !session_.commitForAction()) {
        // The pair shows the stored flag again.
        const QSignalBlocker blockEnabled(rbGroupEnabled);
        const QSignalBlocker blockDisabled(rbGroupDisabled);
        (document_.groups().groupEnabled[g] == 1 ? rbGroupEnabled : rbGroupDisabled)->setChecked(true);
        return;
    }
    // Showing an undo or a redo writes no flag back.
    if (!session_.followingHistory)
        document_.setGroupEnabled(g, isEnabled);
    drawGroupRowsBold();
}

void GroupsPage::drawGroupRowsBold()
{
    const ProductGroups_Tag& groups = document_.groups();
    for (int row = 0; row < dgvMenuGroups->rowCount() && row < kMaxUserGroups; ++row)
        dgvMenuGroups->setRowBold(row, groups.groupEnabled[row + 1] == 1);
}

void GroupsPage::setGroupEditingEnabled(bool enabled)
{
    lblGroupName->setEnabled(enabled);
    txtGroupName->setEnabled(enabled);
    pnlGroupEnable->setEnabled(enabled);
}

bool GroupsPage::saveGroupName()
{
    const int g = session_.currentGroup + 1;
    if (g < 1 || g > document_.userGroupCount())
        return false;
    const QString text = txtGroupName->szGetText();
    const OperationResult refused = document_.setGroupName(g, session_.currentInputLanguage, text);
    if (!refused) {
        dgvMenuGroups->setCellText(session_.currentGroup, kGroupNameColumn, text);
        return true;
    }
    if (!refused->text.isEmpty()) {
        Refused shown = *refused;
        // Beside the refusal: which group has the name already.
        if (ZornGroups_checkGroupName(document_.groups(), g, session_.currentInputLanguage, text) == GroupNameCheck::Duplicate)
            shown.text += QStringLiteral("\nGroup %1 has this name.")
                              .arg(ZornGroups_groupWithName(document_.groups(), session_.currentInputLanguage, text, g));
        session_.showRefusal(shown);
    }
    txtGroupName->vSetText(ZornGroups_groupName(document_.groups(), g, session_.currentInputLanguage));
    // The click or key that ended the name acts no further: the rest of its
    // events (a release, a choice in a list that opened) find the refusal,
    // and the user clicks again with the old name in sight.
    session_.refuseAction();
    return false;
}

void GroupsPage::cbGroupLanguage_SelectedIndexChanged(int index)
{
    if (index < 0 || index == session_.currentInputLanguage)
        return;
    // The name being typed is stored in the language it was typed for.
    if (!session_.commitForAction()) {
        cbGroupLanguage->setCurrentIndex(session_.currentInputLanguage);
        return;
    }
    session_.currentInputLanguage = index;
    loadGroupAndProductNames();
    if (dgvMenuGroups->rowCount() > 0)
        loadSelectedGroup();
}

void GroupsPage::dgvMenuGroups_SelectionChanged()
{
    const int row = dgvMenuGroups->selectedRow();
    if (row < 0) {
        // A click below the rows keeps the selected group, as the grid never
        // shows a group without its row selected.
        if (session_.currentGroup >= 0 && session_.currentGroup < dgvMenuGroups->rowCount())
            dgvMenuGroups->selectRow(session_.currentGroup);
        return;
    }
    if (row != session_.currentGroup) {
        // The name being typed is stored for the group it was typed for.
        if (!session_.commitForAction()) {
            dgvMenuGroups->selectRow(session_.currentGroup);
            return;
        }
        session_.currentGroup = row;
        loadSelectedGroup();
    }
}

void GroupsPage::btnAddGroup_Click()
{
    addNewGroup();
}

void GroupsPage::btnDeleteGroup_Click()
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

void GroupsPage::txtGroupName_KeyDown(QKeyEvent* event, bool& handled)
{
    // The other paste key, Shift+Insert, passes the same check as Ctrl+V.
    if (event->matches(QKeySequence::Paste) && !(event->modifiers() & Qt::ControlModifier)) {
        txtGroupName->pasteWhole(takenInName(session_.currentInputLanguage));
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
        txtGroupName->pasteWhole(takenInName(session_.currentInputLanguage)); // within the box's maximum length
        break;
    default:
        return;
    }
    handled = true;
}

void GroupsPage::txtGroupName_KeyPress(QChar character, bool& handled)
{
    if (character == QChar(8))
        return;
    if (character == QChar(13)) {
        // Enter stores the name and leaves the box.
        groupNameEntered_ = true;
        session_.commitPendingEdit();
        dgvMenuGroups->setFocus(Qt::OtherFocusReason);
        handled = true;
        return;
    }
    if (!ZornCharSet_isCharMapped(character.unicode(), session_.currentInputLanguage))
        handled = true;
}

void GroupsPage::txtGroupName_Leave()
{
    if (!session_.committing())
        session_.commitPendingEdit();
}

void GroupsPage::rbGroupEnabled_CheckedChanged()
{
    setGroupOnOff(rbGroupEnabled->isChecked());
}

void GroupsPage::dgvMenuGroupProducts_CellMouseClick(int row, int, Qt::MouseButton button, const QPoint&)
{
    if (!session_.commitForAction())
        return;
    if (button == Qt::LeftButton)
        groupProductClicked(row);
}

void GroupsPage::dgvMenuGroupProducts_TickKeyPressed(int row)
{
    groupProductClicked(row);
}

void GroupsPage::dgvMenuGroupProducts_SelectionChanged()
{
    // A row never stays selected: a click changes only its tick.
    if (dgvMenuGroupProducts->selectedRow() >= 0)
        dgvMenuGroupProducts->clearSelection();
}

bool GroupsPage::groupNamePending() const
{
    return groupNameEntered_ && !txtGroupName->isHidden() && txtGroupName->isEnabled() && !isHidden();
}

bool GroupsPage::commitPending(RefusedEdit)
{
    if (!groupNamePending())
        return true;
    groupNameEntered_ = false;
    return saveGroupName();
}

bool GroupsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the name box, or typing in it, starts an edit of the name;
    // coming back to it from a message box, a menu or the menu bar goes on
    // with the same one. A key counts even when no focus-in told the box of
    // the focus; a modifier alone (the Alt of a menu's access key) is no typing.
    if (watched == txtGroupName) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Alt && key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Meta
                && key != Qt::Key_AltGr)
                groupNameEntered_ = true;
        } else if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && reason != Qt::MenuBarFocusReason)
                groupNameEntered_ = true;
        }
    }
    return PageCanvas::eventFilter(watched, event);
}

void GroupsPage::showSaveCorrections()
{
    // Lane completion may have filled lanes and made products members; a
    // product without a name was disabled, and names were filled in.
    loadGroupAndProductNames();
    for (int slot = 0; slot < kProductCount; ++slot)
        showProductEnabledState(slot);
    if (dgvMenuGroups->selectedRow() >= 0)
        loadSelectedGroup();
}

void GroupsPage::showGroup(int group)
{
    setGroupsView();
    const int rows = dgvMenuGroups->rowCount();
    if (rows > 0) {
        const int row = std::clamp(group - 1, 0, rows - 1);
        if (row != session_.currentGroup)
            dgvMenuGroups->selectRow(row); // its handler shows the group
    }
}

bool GroupsPage::deleteKeyPressed()
{
    if (txtGroupName->hasFocus())
        return false;
    if (session_.commitForAction())
        deleteSelectedGroup();
    return true;
}
