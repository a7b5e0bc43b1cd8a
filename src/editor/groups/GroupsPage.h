// The groups page: the group list, the selected group's name and ON/OFF,
// and which products are in it.
#pragma once

#include "session/EditorSession.h"
#include "widgets/PageCanvas.h"

#include <QStringList>

class QFrame;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class CustomTextBox;
class DropDownList;
class ElidedLabel;
class LinkLabel;
class ListGrid;

class GroupsPage : public PageCanvas, public PendingEdit {
    Q_OBJECT

public:
    // Builds the page's controls at their designed places (GroupsPageLayout.cpp).
    explicit GroupsPage(EditorSession& session, QWidget* parent = nullptr);

    // The start-up state: one row per product slot in the membership list.
    void initialize();

    // ==== Controls ====
    ElidedLabel* lblGroupSetup = nullptr;
    ElidedLabel* lblInputLanguage = nullptr;
    DropDownList* cbGroupLanguage = nullptr;
    ElidedLabel* lblGroups = nullptr;
    ListGrid* dgvMenuGroups = nullptr;
    QPushButton* btnAddGroup = nullptr;
    QPushButton* btnDeleteGroup = nullptr;
    ElidedLabel* lblGroupName = nullptr;
    CustomTextBox* txtGroupName = nullptr;
    QFrame* pnlGroupEnable = nullptr;
    QRadioButton* rbGroupEnabled = nullptr;
    QRadioButton* rbGroupDisabled = nullptr;
    LinkLabel* linkLabel1 = nullptr; // "Lane Products": the window switches the page
    ElidedLabel* lblGroupProducts = nullptr;
    ListGrid* dgvMenuGroupProducts = nullptr;

    // ==== Handlers ====
    void cbGroupLanguage_SelectedIndexChanged(int index);
    void dgvMenuGroups_SelectionChanged();
    void btnAddGroup_Click();
    void btnDeleteGroup_Click();
    void txtGroupName_KeyDown(QKeyEvent* event, bool& handled);
    void txtGroupName_KeyPress(QChar character, bool& handled);
    void txtGroupName_Leave();
    void rbGroupEnabled_CheckedChanged();
    void dgvMenuGroupProducts_CellMouseClick(int row, int column, Qt::MouseButton button, const QPoint& globalPos);
    // Space on the focused row of the membership list: toggles it as a click does.
    void dgvMenuGroupProducts_TickKeyPressed(int row);
    void dgvMenuGroupProducts_SelectionChanged();

    // ==== Group operations ====
    void setGroupsView();
    void loadGroupAndProductNames();
    void loadSelectedGroup();
    void groupProductClicked(int index);
    void addNewGroup();
    void deleteSelectedGroup();
    void setGroupOnOff(bool isEnabled);
    // Checks the name box's text and stores it as the selected group's name
    // in the input language; true when stored. Whatever takes the focus from
    // the box runs it (its leave handler); a menu command runs it first.
    bool saveGroupName();
    void drawGroupRowsBold();
    void setGroupEditingEnabled(bool enabled);
    // Draws the product's row of the membership list disabled, with the
    // reason as its tooltip, while the product is disabled.
    void showProductEnabledState(int slot);
    // The names, memberships and flags that Save's corrections may have changed.
    void showSaveCorrections();
    // The page as a change of a group shows it (an undo, a redo): the group
    // list built again, on group (counted from 1) as far as there is one.
    void showGroup(int group);
    // The Delete key, away from the name box: the selected group is deleted.
    bool deleteKeyPressed();

    // ==== The pending edit ====
    // The name box holds a name the user entered or typed and that was not
    // yet committed.
    bool groupNamePending() const;
    // Stores that name (or refuses it).
    bool commitPending(RefusedEdit refused) override;
    // The box shows the record's name again: nothing typed is pending.
    void forgetTypedName() { groupNameEntered_ = false; }

signals:
    // The group names the lanes page's group list offers (its all-recipes
    // entry last when the whole view was built).
    void groupNamesShown(const QStringList& names);
    // The group shown, as its row of the lane table (1 to 7); -1 when none is.
    void selectedGroupShown(int laneRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    EditorSession& session_;
    ZornDocument& document_;
    bool groupNameEntered_ = false; // see groupNamePending
};
