/*
 * Builds the main window as a plain QMainWindow under its parent.
 */
#include "app/frmMain.h"
frmMain::frmMain(const QString&, QWidget* parent) : QMainWindow(parent) {}
frmMain::~frmMain() = default;
