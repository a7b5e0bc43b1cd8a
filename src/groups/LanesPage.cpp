// The lanes page's behaviour: the lane group, the language and the product of each lane.
#include "app/frmMain.h"

// The handlers are wired by the layout; each gets its steps with the lane
// operations, and until then leaves the menu as it is.

void frmMain::lanegroup_SelectedIndexChanged(int) {}

void frmMain::languageselection_SelectedIndexChanged(int) {}

void frmMain::lane_SelectedIndexChanged(int) {}

void frmMain::linkLabel1_LinkClicked() {}

void frmMain::linkLabel2_LinkClicked() {}
