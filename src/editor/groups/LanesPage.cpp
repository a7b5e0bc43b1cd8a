// The lanes page's behaviour: the lane group, the language and the product of each lane.
#include "app/frmMain.h"

#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "groups/LaneList.h"
#include "widgets/PageCanvas.h"
#include "menu/GroupRules.h"
#include "menu/ZornMenus.h"
#include "text/NameText.h"

void frmMain::lanesclear()
{
    for (DropDownList* lane : laneLists)
        lane->clearEntries();
}

void frmMain::refillLaneLists(int row)
{
    lanesclear();
    const ProductLibrary& library = ZornMenus_getProductsMenu();
    QStringList names;
    for (const int slot : ZornGroups_eligibleProducts(library, row))
        names << oneLineName(Utility_convertUtf8ToUnicode(library.products[slot].name[currentInputLanguage]));
    // Filled silently and without a choice; nothing is stored.
    for (DropDownList* lane : laneLists)
        lane->fill(names);
}

void frmMain::SaveData(int lanegroupIndex, int laneProductIndex, int laneIndex)
{
    ProductLibrary& library = ZornMenus_getProductsMenu();
    const int userGroups = ZornGroups_userGroupCount(ZornMenus_getProductGroups());
    // A position outside the lane-group list names no row: nothing to store.
    if (lanegroupIndex < 0 || lanegroupIndex > userGroups || laneIndex < 1 || laneIndex > kLaneCount)
        return;
    const int row = lanegroupIndex == userGroups ? 0 : lanegroupIndex + 1;
    library.lanes.laneProducts[row][laneIndex - 1] = ZornGroups_laneValueAt(library, row, laneProductIndex);
}

void frmMain::loadSelectionFeilds()
{
    const ProductLibrary& library = ZornMenus_getProductsMenu();
    const int userGroups = ZornGroups_userGroupCount(ZornMenus_getProductGroups());

    // Groups deleted, or a menu with fewer groups loaded, since the page was last shown.
    if (SelectLaneGroup > userGroups)
        SelectLaneGroup = userGroups + 1;

    pnlMenuProducts->hide();
    pnlMenuGroups->hide();
    pnllanes->show();

    if (lanegroup->currentIndex() < 0)
        lanesclear();
    languageselection->setCurrentIndex(currentInputLanguage);
    // A change runs the lane-group handler, which refills the lists.
    lanegroup->setCurrentIndex(SelectLaneGroup - 1);

    if (SelectLaneGroup <= 0)
        return;
    const int row = SelectLaneGroup == userGroups + 1 ? 0 : SelectLaneGroup;
    for (int lane = 1; lane <= kLaneCount; ++lane) {
        DropDownList* list = laneLists[lane - 1];
        const int position = ZornGroups_lanePositionOf(library, row, library.lanes.laneProducts[row][lane - 1]);
        // A value that names no eligible product shows as no choice and stays
        // stored. Each choice made here runs its lane's handler, which stores
        // the same value again.
        if (position >= 0 && position < list->count())
            list->setCurrentIndex(position);
    }
}

void frmMain::loadAllLanes()
{
    ZornGroups_completeLanes(ZornMenus_getProductsMenu(), ZornMenus_getProductGroups());
}

void frmMain::lanegroup_SelectedIndexChanged(int index)
{
    if (index < 0) {
        lanesclear();
        return;
    }
    SelectLaneGroup = index + 1;
    if (currentGroup != index) {
        currentGroup = index;
        loadSelectedGroup();
        loadSelectionFeilds();
    }
    // The first user group is also the position a rebuilt groups view starts
    // from, so choosing it changes nothing above: show it all the same.
    if (currentGroup == 0) {
        loadSelectedGroup();
        loadSelectionFeilds();
    }
}

void frmMain::languageselection_SelectedIndexChanged(int index)
{
    if (index < 0 || index == currentInputLanguage)
        return;
    currentInputLanguage = index;
    loadGroupAndProductNames();
    setGroupsView();
    loadSelectionFeilds();
}

void frmMain::lane_SelectedIndexChanged(int laneNumber)
{
    if (laneNumber < 1 || laneNumber > kLaneCount)
        return;
    SaveData(lanegroup->currentIndex(), laneLists[laneNumber - 1]->currentIndex(), laneNumber);
}

void frmMain::openLanesPage()
{
    setGroupsView();
    loadSelectionFeilds();
    // The page always opens on the all-recipes entry.
    lanegroup->setCurrentIndex(ZornMenus_getProductGroups().groupCount);
}

void frmMain::linkLabel1_LinkClicked()
{
    // The group name being typed is stored before the page changes.
    commitPendingEdit();
    // When this changes the list's choice, its handler switches the input
    // language to English.
    languageselection->setCurrentIndex(0);
    openLanesPage();
}

void frmMain::linkLabel2_LinkClicked()
{
    // An open editor of the products page commits before the page changes.
    commitPendingEdit();
    openLanesPage();
}
