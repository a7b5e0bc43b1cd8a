// Moving between the pages, the window's Delete key, the menu bar's focus rule and File > Exit.
#include "app/frmMain.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "widgets/CustomTextBox.h"

#include <QKeyEvent>
#include <QMenuBar>

void frmMain::lblMenuGroups_LinkClicked()
{
    // An open editor of the products page commits before the page changes.
    commitPendingEdit();
    pnlMenuProducts->hide();
    setGroupsView();
    pnlMenuGroups->show();
}

void frmMain::lblMenuProducts_LinkClicked()
{
    commitPendingEdit();
    pnlMenuGroups->hide();
    // The groups and lanes pages change the language with lists of their own.
    cbInputLanguage->setCurrentIndex(currentInputLanguage);
    loadProductNames();
    loadSelectedProduct();
    // Through the list's selection handler: product 1 becomes the current one.
    dgvMenuItems->selectRow(0);
    pnlMenuProducts->show();
}

void frmMain::frmMain_KeyDown(QKeyEvent* e, bool& handled)
{
    if (e->key() != Qt::Key_Delete)
        return;
    if (productsPageShown()) {
        if (!txtNameInput->hasFocus() && !nudDecimalInput->hasFocus() && !dtpTimeInput->isVisible()) {
            commitPendingEdit();
            deleteSelectedProduct();
            handled = true;
        }
    } else if (groupsPageShown()) {
        if (!txtGroupName->hasFocus()) {
            if (commitForAction())
                deleteSelectedGroup();
            handled = true;
        }
    }
}

void frmMain::msMain_MenuActivate()
{
    // Opening a menu leaves the keyboard focus where it was, so an open editor
    // or the group name box would keep its value past the command: it is
    // stored (or refused) first.
    commitPendingEdit();
}

void frmMain::msiExit_Click()
{
    // Closing runs the same steps as the close box.
    close();
}
