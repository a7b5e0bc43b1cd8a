// The groups page's behaviour: group list, name, on/off and membership.
#include "app/frmMain.h"

#include <QKeyEvent>

// The handlers are wired by the layout; each gets its steps with the group
// operations, and until then leaves the menu as it is.

void frmMain::cbGroupLanguage_SelectedIndexChanged(int) {}

void frmMain::dgvMenuGroups_SelectionChanged() {}

void frmMain::btnAddGroup_Click() {}

void frmMain::btnDeleteGroup_Click() {}

void frmMain::txtGroupName_KeyDown(QKeyEvent*, bool&) {}

void frmMain::txtGroupName_KeyPress(QChar, bool&) {}

void frmMain::txtGroupName_Leave() {}

void frmMain::rbGroupEnabled_CheckedChanged() {}

void frmMain::dgvMenuGroupProducts_CellMouseClick(int, int, Qt::MouseButton, const QPoint&) {}

void frmMain::dgvMenuGroupProducts_SelectionChanged() {}
