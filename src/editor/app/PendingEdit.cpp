// The one path by which a pending edit (an open value editor, the group name box) is committed.
#include "app/frmMain.h"

#include "widgets/CustomTextBox.h"
#include "widgets/EditorControls.h"
#include "widgets/ListControls.h"

#include <QCloseEvent>
#include <QSessionManager>

bool frmMain::commitEditor(QWidget* editor, RefusedEdit refused)
{
    if (editor->isHidden())
        return true;
    const bool accepted = readUserInput(editor);
    // Leaving closes the editor whatever became of its value; the closing
    // steps keep a refused one open.
    if (accepted || refused == RefusedEdit::Close) {
        // A committed editor that still holds the focus hands it to the
        // product list, as a click there would, rather than to whatever
        // control follows it.
        const QWidget* focus = focusWidget();
        if (focus != nullptr && (focus == editor || editor->isAncestorOf(focus)))
            dgvMenuItems->setFocus(Qt::OtherFocusReason);
        editor->hide();
    }
    return accepted;
}

bool frmMain::groupNamePending() const
{
    return groupNameEntered_ && !txtGroupName->isHidden() && txtGroupName->isEnabled() && groupsPageShown();
}

bool frmMain::commitPendingEdit(RefusedEdit refused)
{
    // A commit's message box runs a loop of its own: whatever asks again
    // meanwhile finds the edit being committed.
    if (committing_)
        return true;
    committing_ = true;
    bool accepted = true;
    // Exactly one editor is open at a time; the order is the closing steps'.
    for (QWidget* editor : { static_cast<QWidget*>(dtpTimeInput), static_cast<QWidget*>(nudDecimalInput),
                             static_cast<QWidget*>(txtNameInput) })
        accepted = commitEditor(editor, refused) && accepted;
    if (groupNamePending()) {
        groupNameEntered_ = false;
        accepted = saveGroupName() && accepted;
    }
    committing_ = false;
    return accepted;
}

bool frmMain::commitForAction()
{
    commitPendingEdit();
    return !groupNameRefused_;
}

void frmMain::sessionEnding(QSessionManager& manager)
{
    // The session ends without the window being closed: what is typed is
    // committed, and when the session lets the user answer, the closing steps
    // run as for the close box; refusing or cancelling asks the session to go on.
    if (!manager.allowsInteraction()) {
        commitPendingEdit();
        return;
    }
    QCloseEvent closing;
    frmMain_FormClosing(&closing);
    manager.release();
    if (!closing.isAccepted())
        manager.cancel();
}
