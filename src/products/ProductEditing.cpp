// In-place editing of the shown product's values and its checks.
#include "app/frmMain.h"

#include "app/Labels.h"

#include <QKeyEvent>

// The editors and their checks arrive with value editing. Until then no
// editor opens, so there is never a value to store and reading one succeeds.
void frmMain::editUserInput(QObject*) {}
bool frmMain::readUserInput(QObject*) { return true; }

void frmMain::txtProductName_Click() {}
void frmMain::txtCookTemp_Click() {}
void frmMain::txtCookTime_Click() {}
void frmMain::txtCookFlex_Click() {}
void frmMain::txtShakeTime1_Click() {}
void frmMain::txtShakeTime2_Click() {}
void frmMain::txtHoldTime_Click() {}
void frmMain::txtInstantOn_Click() {}
void frmMain::txtFilterCount_Click() {}
void frmMain::valueDisplayControls_MouseDown(ElidedLabel*, Qt::MouseButton) {}
void frmMain::rbProductEnabled_CheckedChanged() {}
void frmMain::rbAIFEnabled_CheckedChanged() {}
void frmMain::txtEditName_TextChanged() {}
void frmMain::txtEditName_KeyDown(QKeyEvent*, bool&) {}
void frmMain::txtEditName_KeyPress(QChar, bool&) {}
void frmMain::txtNameInput_Leave() {}
void frmMain::nudDecimalInput_Leave() {}
void frmMain::dtpTimeInput_Leave() {}
