// What every page of the main window is bound to: the menu document, the
// prompt seam, the state the pages share, and the one path by which a
// pending edit is committed.
#pragma once

#include "session/Prompts.h"
#include "menu/ZornDocument.h"

#include <QList>
#include <QObject>
#include <QStringList>

// What a refused value does to its editor: it closes as leaving it does, or
// stays open (the closing steps, which are then cancelled).
enum class RefusedEdit { Close, KeepOpen };

// A page that may hold an edit not yet stored: an open value editor, a name
// being typed.
class PendingEdit {
public:
    // Stores what is being typed, if anything; false when it was refused
    // (after its message).
    virtual bool commitPending(RefusedEdit refused) = 0;

protected:
    ~PendingEdit() = default;
};

class EditorSession : public QObject {
public:
    // prompts is not owned; setPrompts replaces it.
    EditorSession(ZornDocument& document, Prompts* prompts);

    // The ten language names in language-index order, for every language list.
    static const QStringList& languageNames();

    ZornDocument& document() { return document_; }
    const ZornDocument& document() const { return document_; }

    // Every message box, question, file dialog and wait cursor goes through here.
    Prompts& prompts() const { return *prompts_; }
    void setPrompts(Prompts* prompts) { prompts_ = prompts; }
    // The prompts as the core reader and writer take them.
    MessageSink& messageSink() { return messageSink_; }
    // Shows an operation's refusal as the operation asks.
    void showRefusal(const Refused& refused);

    // ==== State the pages share ====
    // The product shown on the products page (slot 0 to 39).
    int currentProduct = 0;
    // The language every name is shown and edited in, on all three pages.
    int currentInputLanguage = 0;
    // The group selected on the groups and lanes pages.
    int currentGroup = 0;
    // An undo or a redo is being shown: showing it writes nothing back (a
    // radio pair set to the record's flag, a correction of a shown value
    // would each be a new change and end the redo).
    bool followingHistory = false;

    // ==== The pending edit ====
    // The pages that may hold one, in the order their edits commit.
    void addPendingEdit(PendingEdit* page) { pendingEdits_ << page; }
    // Commits the pending edit, if any. Every action that changes what is
    // shown or acts on the document calls it first, so that no typed value
    // depends on a focus-out event to be stored. False when a value was
    // refused (after its message).
    bool commitPendingEdit(RefusedEdit refused = RefusedEdit::Close);
    // A commit is showing its message: an editor's leave handler has nothing
    // to commit then.
    bool committing() const { return committing_; }
    // For the controls that a click or a key acts through: commits the
    // pending edit, and false when this same click or key had an edit
    // refused (now or as the focus left the edit), so that the action stops there.
    bool commitForAction();
    // The click or key that ended a refused edit acts no further: the rest of
    // its events (a release, a choice in a list that opened) find the
    // refusal, and the user acts again with the old value in sight.
    void refuseAction();
    bool actionRefused() const { return actionRefused_; }

private:
    ZornDocument& document_;
    Prompts* prompts_ = nullptr;
    PromptMessageSink messageSink_{ prompts_ };
    QList<PendingEdit*> pendingEdits_;
    bool committing_ = false;
    bool actionRefused_ = false; // until the events of the refusing action are done
};
