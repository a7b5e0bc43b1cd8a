// Test prompts: record every message and dialog, answer from queues.
#pragma once

#include "app/Prompts.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <utility>

struct ShownMessage {
    ShownMessage(QString text, QString caption, PromptButtons buttons, MessageIcon icon, QString detail = QString())
        : text(std::move(text)), caption(std::move(caption)), buttons(buttons), icon(icon), detail(std::move(detail))
    {
    }

    QString text;
    QString caption;
    PromptButtons buttons;
    MessageIcon icon;
    QString detail; // the plain text under the question, naming what it is about
    bool operator==(const ShownMessage&) const = default;
};

class ScriptedPrompts : public Prompts {
public:
    // Answers to boxes with more than an OK button, in order.
    QQueue<PromptAnswer> answers;
    // Answers to file dialogs, open and save alike; an empty list cancels.
    QQueue<QStringList> files;

    QList<ShownMessage> shown;
    QList<FileDialogOptions> dialogs;
    // Questions that found no scripted answer; they were answered Cancel.
    QStringList unanswered;
    int waitCursorDepth = 0;
    int waitCursorUses = 0;

    QStringList texts() const
    {
        QStringList result;
        for (const ShownMessage& m : shown)
            result << m.text;
        return result;
    }

    PromptAnswer message(const QString& text, const QString& caption, PromptButtons buttons,
                         MessageIcon icon, const QString& detail) override
    {
        shown.append({ text, caption, buttons, icon, detail });
        if (buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        if (answers.isEmpty()) {
            unanswered << text;
            return PromptAnswer::Cancel;
        }
        return answers.dequeue();
    }

    QStringList openFiles(const FileDialogOptions& options) override
    {
        dialogs.append(options);
        return files.isEmpty() ? QStringList() : files.dequeue();
    }

    QString saveFile(const FileDialogOptions& options) override
    {
        dialogs.append(options);
        const QStringList chosen = files.isEmpty() ? QStringList() : files.dequeue();
        return chosen.isEmpty() ? QString() : chosen.first();
    }

    void beginWaitCursor() override
    {
        ++waitCursorDepth;
        ++waitCursorUses;
    }
    void endWaitCursor() override { --waitCursorDepth; }
};
