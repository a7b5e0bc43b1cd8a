// The editing session's shared parts: refusals shown, pending edits committed.
#include "session/EditorSession.h"

#include "menu/MenuRecords.h"

#include <QTimer>

EditorSession::EditorSession(ZornDocument& document, Prompts* prompts) : document_(document), prompts_(prompts) {}

const QStringList& EditorSession::languageNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char* name : kMenuLanguageNames)
            list << QString::fromLatin1(name);
        return list;
    }();
    return names;
}

void EditorSession::showRefusal(const Refused& refused)
{
    switch (refused.kind) {
    case RefusalKind::Warning:
        prompts().warning(refused.text);
        break;
    case RefusalKind::Notice:
        prompts().notice(refused.text);
        break;
    case RefusalKind::Message:
        prompts().message(refused.text, refused.caption, PromptButtons::Ok, MessageIcon::None, QString());
        break;
    }
}

bool EditorSession::commitPendingEdit(RefusedEdit refused)
{
    // A commit's message box runs a loop of its own: whatever asks again
    // meanwhile finds the edit being committed.
    if (committing_)
        return true;
    committing_ = true;
    bool accepted = true;
    for (PendingEdit* page : pendingEdits_)
        accepted = page->commitPending(refused) && accepted;
    committing_ = false;
    return accepted;
}

bool EditorSession::commitForAction()
{
    commitPendingEdit();
    return !actionRefused_;
}

void EditorSession::refuseAction()
{
    actionRefused_ = true;
    QTimer::singleShot(0, this, [this] { actionRefused_ = false; });
}
