// PENDING-GROUPS: stand-ins until the groups and lanes pages land.
#include "app/frmMain.h"
void frmMain::setGroupsView() {}
void frmMain::deleteSelectedGroup() {}
void frmMain::loadAllLanes() {}
