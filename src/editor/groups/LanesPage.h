// The lanes page: the lane group and language choice, and the product of
// each of the 24 lanes.
#pragma once

#include "session/EditorSession.h"
#include "widgets/PageCanvas.h"
#include "menu/MenuRecords.h"

#include <QStringList>

class QLabel;
class DropDownList;
class ElidedLabel;
class GroupsPage;
class LinkLabel;

class LanesPage : public PageCanvas {
    Q_OBJECT

public:
    // Builds the page's controls at their designed places (LanesPageLayout.cpp).
    // groups is the groups page, whose group list and selected group this
    // page shares.
    LanesPage(EditorSession& session, GroupsPage& groups, QWidget* parent = nullptr);

    // ==== Controls ====
    ElidedLabel* lanegrouplabel = nullptr;
    DropDownList* lanegroup = nullptr;
    ElidedLabel* languageselectionlabel = nullptr;
    DropDownList* languageselection = nullptr;
    LinkLabel* lblMenuProducts = nullptr; // the window switches the page
    // The lane lists in lane order, laneLists[0] being lane 1, and each
    // lane's number, left of its list.
    DropDownList* laneLists[kLaneCount] = {};
    QLabel* laneNumbers[kLaneCount] = {};

    // ==== State ====
    // The group chosen here, counted from 1; 0 until one is chosen.
    int SelectLaneGroup = 0;

    // ==== Handlers ====
    void lanegroup_SelectedIndexChanged(int index);
    void languageselection_SelectedIndexChanged(int index);
    // Every lane list's change goes to the one handler with its lane number.
    void lane_SelectedIndexChanged(int laneNumber);

    // ==== Lane operations ====
    void lanesclear();
    // Fills the 24 lane lists with the eligible products of lane-table row.
    void refillLaneLists(int row);
    // The tooltip of a lane's closed list: the chosen product's whole name,
    // or, with no choice shown, what the lane holds that the list cannot show.
    void showLaneHolding(int row, int laneNumber);
    void SaveData(int lanegroupIndex, int laneProductIndex, int laneIndex);
    void loadSelectionFeilds();
    // The steps both "Lane Products" links share after their own.
    void openLanesPage();
    // Completes the user groups' lanes (Save and Save As complete them with
    // the other corrections, as one step).
    void loadAllLanes();
    // The lanes that Save's corrections may have filled, for the group shown.
    void showSaveCorrections();
    // The page as a change of lanes shows it (an undo, a redo): on lane-table
    // row laneRow (0 is the all-recipes row), as far as there is one.
    void showLaneRow(int laneRow);

signals:
    // The page is to be the one on show (the window hides the others).
    void showRequested();

private:
    void build();
    // The group names of the groups page, offered by the lane-group list.
    void showGroupNames(const QStringList& names);
    // The lanes of the group chosen in the lane-group list: the all-recipes
    // row, or a user group shown on the groups page too.
    void showChosenGroup();
    bool allRecipesChosen() const;

    EditorSession& session_;
    ZornDocument& document_;
    GroupsPage& groups_;
};
