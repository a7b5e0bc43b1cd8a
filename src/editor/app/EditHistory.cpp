// Edit > Undo and Redo: the document's history, and the page that shows what an undo or a redo changed.
#include "app/frmMain.h"

#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/ListControls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>

void frmMain::buildEditMenu()
{
    // Between File and Help.
    msiEdit = new QMenu(QStringLiteral("&Edit"), msMain);
    msiEdit->setObjectName(QStringLiteral("msiEdit"));
    msMain->insertMenu(msiHelp->menuAction(), msiEdit);
    msiUndo = msiEdit->addAction(QStringLiteral("&Undo"));
    msiUndo->setObjectName(QStringLiteral("msiUndo"));
    msiUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    msiRedo = msiEdit->addAction(QStringLiteral("&Redo"));
    msiRedo->setObjectName(QStringLiteral("msiRedo"));
    msiRedo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    // In a box being typed in (the name boxes, the number and time editors)
    // these keys stay the box's own undo and redo of the typing: each takes
    // them before the window's shortcuts.
    showHistory();

    QUndoStack& history = document_.undoStack();
    connect(&history, &QUndoStack::indexChanged, this, &frmMain::showHistory);
    connect(&history, &QUndoStack::cleanChanged, this, &frmMain::showHistory);
    connect(msiEdit, &QMenu::aboutToShow, this, &frmMain::msMain_MenuActivate);
    connect(msiUndo, &QAction::triggered, this, &frmMain::msiUndo_Click);
    connect(msiRedo, &QAction::triggered, this, &frmMain::msiRedo_Click);
    connect(&document_, &ZornDocument::changed, this, &frmMain::followChange);
}

void frmMain::showHistory()
{
    const QUndoStack& history = document_.undoStack();
    msiUndo->setEnabled(history.canUndo());
    msiUndo->setText(history.canUndo() ? QStringLiteral("&Undo ") + history.undoText() : QStringLiteral("&Undo"));
    msiRedo->setEnabled(history.canRedo());
    msiRedo->setText(history.canRedo() ? QStringLiteral("&Redo ") + history.redoText() : QStringLiteral("&Redo"));
}

void frmMain::msiUndo_Click()
{
    // What is being typed is a change of its own, and the last one undone.
    if (!session_.commitPendingEdit())
        return;
    document_.undoStack().undo();
}

void frmMain::msiRedo_Click()
{
    if (!session_.commitPendingEdit())
        return;
    document_.undoStack().redo();
}

void frmMain::followChange(const DocumentChange& change)
{
    if (change.cause != DocumentChange::Cause::Undone && change.cause != DocumentChange::Cause::Redone)
        return;
    // Showing the change writes nothing back.
    const QScopedValueRollback quiet(session_.followingHistory, true);
    pnlMenuGroups->forgetTypedName();
    const ChangeFocus& focus = change.focus;
    switch (focus.area) {
    case ChangeFocus::Area::Product:
        pnlMenuGroups->hide();
        pnlMenuProducts->showProduct(focus.product);
        pnlMenuProducts->show();
        return;
    case ChangeFocus::Area::Group:
        pnlMenuProducts->hide();
        pnlMenuGroups->showGroup(focus.group);
        pnlMenuGroups->show();
        return;
    case ChangeFocus::Area::Lanes:
        pnllanes->showLaneRow(focus.laneRow);
        return;
    case ChangeFocus::Area::Pictures:
    case ChangeFocus::Area::Menu:
        break;
    }
    // The page on show is shown again as it stands.
    if (productsPageShown()) {
        pnlMenuProducts->loadProductNames();
        pnlMenuProducts->loadSelectedProduct();
    } else if (groupsPageShown()) {
        const int row = session_.currentGroup;
        pnlMenuGroups->setGroupsView();
        if (row > 0 && row < pnlMenuGroups->dgvMenuGroups->rowCount())
            pnlMenuGroups->dgvMenuGroups->selectRow(row);
    } else {
        const int position = pnllanes->lanegroup->currentIndex();
        pnllanes->openLanesPage();
        if (position >= 0 && position < pnllanes->lanegroup->count())
            pnllanes->lanegroup->setCurrentIndex(position);
    }
}
