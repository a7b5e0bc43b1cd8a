// The one door to the user for message boxes, questions, file dialogs and the wait cursor.
#pragma once

#include "menufile/MessageSink.h"

#include <QString>
#include <QStringList>

class QProgressDialog;
class QWidget;

enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

// What a file dialog is set up with. filter is in Qt's form, e.g.
// "Pictures (*.bmp *.png);;All Files (*)".
struct FileDialogOptions {
    QString filter;
    QString defaultSuffix;      // added to a typed name without one (save only)
    bool multiSelection = false; // open only
    // Shows each filter by its description alone, without Qt's pattern list.
    bool hidePatterns = false;
};

// Everything the window asks or tells the user goes through here, so that a
// test can script the answers and read back what was shown.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal message box; closing it without a button counts as Cancel (or
    // Ok when Ok is the only button). detail, when not empty, stands under
    // text as plain text (never markup): what a question is about.
    virtual PromptAnswer message(const QString& text, const QString& caption,
                                 PromptButtons buttons, MessageIcon icon, const QString& detail) = 0;
    // The chosen existing files; empty when cancelled. Without multiSelection
    // at most one.
    virtual QStringList openFiles(const FileDialogOptions& options) = 0;
    // The chosen file name; empty when cancelled.
    virtual QString saveFile(const FileDialogOptions& options) = 0;
    // Nested: the cursor is back to normal after as many ends as begins.
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;
    // A long task's progress, with a way to stop it: begun with what is being
    // done, told how far it has come (0 to maximum) as often as it likes, and
    // ended. advanceProgress returns false once the user asked to stop. The
    // real one shows itself only when the task takes more than a moment;
    // by default nothing shows and nothing stops.
    virtual void beginProgress(const QString& /*text*/, int /*maximum*/) {}
    virtual bool advanceProgress(int /*value*/) { return true; }
    virtual void endProgress() {}

    // The house forms of a message.
    void notice(const QString& text) { message(text, QString(), PromptButtons::Ok, MessageIcon::None, QString()); }
    void warning(const QString& text)
    {
        message(text, QStringLiteral("Warning"), PromptButtons::Ok, MessageIcon::Warning, QString());
    }
    PromptAnswer ask(const QString& text, const QString& caption, PromptButtons buttons = PromptButtons::YesNo,
                     const QString& detail = QString())
    {
        return message(text, caption, buttons, MessageIcon::None, detail);
    }
    QString openFile(const FileDialogOptions& options)
    {
        const QStringList files = openFiles(options);
        return files.isEmpty() ? QString() : files.first();
    }
};

// The real dialogs, modal to parent.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent) : parent_(parent) {}

    PromptAnswer message(const QString& text, const QString& caption,
                         PromptButtons buttons, MessageIcon icon, const QString& detail) override;
    QStringList openFiles(const FileDialogOptions& options) override;
    QString saveFile(const FileDialogOptions& options) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void beginProgress(const QString& text, int maximum) override;
    bool advanceProgress(int value) override;
    void endProgress() override;

private:
    QWidget* parent_;
    QProgressDialog* progress_ = nullptr;
};

// Shows progress for the lifetime of the object.
class ProgressShown {
public:
    ProgressShown(Prompts& prompts, const QString& text, int maximum) : prompts_(prompts)
    {
        prompts_.beginProgress(text, maximum);
    }
    ~ProgressShown() { prompts_.endProgress(); }
    bool advance(int value) { return prompts_.advanceProgress(value); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    Prompts& prompts_;
};

// Lets the core reader and writer report through the window's prompts.
class PromptMessageSink : public MessageSink {
public:
    explicit PromptMessageSink(Prompts*& prompts) : prompts_(prompts) {}
    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override
    {
        prompts_->message(text, caption, PromptButtons::Ok, icon, QString());
    }

private:
    Prompts*& prompts_; // follows the window when a test swaps its prompts
};

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(Prompts& prompts) : prompts_(prompts) { prompts_.beginWaitCursor(); }
    ~WaitCursor() { prompts_.endWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Prompts& prompts_;
};
