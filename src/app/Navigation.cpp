// Moving between the pages, the window's Delete key, the menu bar's focus rule and File > Exit.
#include "app/frmMain.h"

#include <QKeyEvent>

void frmMain::lblMenuGroups_LinkClicked()
{
    // Opens the groups page once its view can be rebuilt.
}

void frmMain::lblMenuProducts_LinkClicked()
{
    // Returns to the products page; arrives with the page navigation.
}

void frmMain::frmMain_KeyDown(QKeyEvent*, bool&)
{
    // The Delete key arrives with the page navigation; every key passes on.
}

void frmMain::msMain_MenuActivate()
{
    // Takes the focus from an open editor; arrives with the page navigation.
}

void frmMain::msiExit_Click()
{
    // Closing runs the same steps as the close box.
    close();
}
