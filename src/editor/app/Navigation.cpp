// Moving between the pages, the window's Delete key, the menu bar's focus rule and File > Exit.
#include "app/frmMain.h"

#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/ListControls.h"

#include <QKeyEvent>

void frmMain::lblMenuGroups_LinkClicked()
{
    // An open editor of the products page commits before the page changes.
    session_.commitPendingEdit();
    pnlMenuProducts->hide();
    pnlMenuGroups->setGroupsView();
    pnlMenuGroups->show();
}

void frmMain::lblMenuProducts_LinkClicked()
{
    session_.commitPendingEdit();
    pnlMenuGroups->hide();
    // The groups and lanes pages change the language with lists of their own.
    pnlMenuProducts->cbInputLanguage->setCurrentIndex(session_.currentInputLanguage);
    pnlMenuProducts->loadProductNames();
    pnlMenuProducts->loadSelectedProduct();
    // Through the list's selection handler: product 1 becomes the current one.
    pnlMenuProducts->dgvMenuItems->selectRow(0);
    pnlMenuProducts->show();
}

void frmMain::linkLabel1_LinkClicked()
{
    // The group name being typed is stored before the page changes.
    if (!session_.commitForAction())
        return;
    // When this changes the list's choice, its handler switches the input
    // language to English.
    pnllanes->languageselection->setCurrentIndex(0);
    pnllanes->openLanesPage();
}

void frmMain::linkLabel2_LinkClicked()
{
    // An open editor of the products page commits before the page changes.
    session_.commitPendingEdit();
    pnllanes->openLanesPage();
}

void frmMain::frmMain_KeyDown(QKeyEvent* e, bool& handled)
{
    if (e->key() != Qt::Key_Delete)
        return;
    if (productsPageShown())
        handled = pnlMenuProducts->deleteKeyPressed();
    else if (groupsPageShown())
        handled = pnlMenuGroups->deleteKeyPressed();
}

void frmMain::msMain_MenuActivate()
{
    // Opening a menu leaves the keyboard focus where it was, so an open editor
    // or the group name box would keep its value past the command: it is
    // stored (or refused) first.
    session_.commitPendingEdit();
}

void frmMain::msiExit_Click()
{
    // Closing runs the same steps as the close box.
    close();
}
