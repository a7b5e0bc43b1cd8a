// File > New, Open, Save, Save As and the closing prompt.
#include "app/frmMain.h"

#include <QCloseEvent>

// The document commands arrive with menu file handling; until then the
// commands do nothing and the window closes without a prompt.
void frmMain::msiNew_Click() {}
void frmMain::msiOpen_Click() {}
void frmMain::msiSave_Click() {}
void frmMain::msiSaveAs_Click() {}
void frmMain::frmMain_FormClosing(QCloseEvent*) {}
void frmMain::newMenuFile() {}
bool frmMain::openMenuFile() { return false; }
bool frmMain::saveMenuFile() { return false; }
bool frmMain::saveAsNewMenuFile() { return false; }
bool frmMain::openMenuFileFrom(const QString&) { return false; }
