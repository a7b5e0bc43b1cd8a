// Test prompts: record every message and dialog, answer from queues.
#pragma once

#include "session/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QQueue>
#include <QStringList>
#include <QTest>
#include <QTimer>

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

// A refused value's box: caption "Warning", OK and the warning icon.
inline ShownMessage warning(const QString& text)
{
    return { text, QStringLiteral("Warning"), PromptButtons::Ok, MessageIcon::Warning };
}

// A plain notice: no caption, OK, no icon.
inline ShownMessage notice(const QString& text)
{
    return { text, QString(), PromptButtons::Ok, MessageIcon::None };
}

// A modal stand-in for a message box or a file dialog: a small window over the
// active one that takes the keyboard while the answer is given, and closes,
// as a real box does. So a test sees what a real box does to the window: the
// focus leaves the window's controls and comes back, the window is inactive
// meanwhile, and a box opened from a menu or a list closes before it shows.
// False when the stand-in never got the keyboard.
inline bool showStandInBox(const QString& title)
{
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
                owner = w;
                break;
            }
    QDialog box(owner);
    box.setObjectName(QStringLiteral("scriptedPromptBox"));
    box.setWindowTitle(title.left(40));
    box.setModal(true);
    box.resize(180, 60);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    ok->move(50, 15);
    bool gotKeyboard = false;
    // Answered once it holds the keyboard, as a user answers a box on show.
    QTimer::singleShot(0, &box, [&] {
        gotKeyboard = QTest::qWaitFor([&] { return box.isActiveWindow() && ok->hasFocus(); }, 5000);
        box.accept();
    });
    box.exec();
    return gotKeyboard;
}

class ScriptedPrompts : public Prompts {
public:
    // Boxes whose stand-in never got the keyboard.
    int boxesWithoutKeyboard = 0;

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

    // A progress shown: its text, its maximum, every value it was told, and
    // whether it was ended.
    struct Progress {
        QString text;
        int maximum = 0;
        QList<int> values;
        bool ended = false;
    };
    QList<Progress> progresses;
    // The user stops a progress when it is told this many values (0: never).
    int stopProgressAfter = 0;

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
        PromptAnswer answer = PromptAnswer::Ok;
        if (buttons != PromptButtons::Ok) {
            if (answers.isEmpty()) {
                unanswered << text;
                answer = PromptAnswer::Cancel;
            } else {
                answer = answers.dequeue();
            }
        }
        standIn(text);
        return answer;
    }

    QStringList openFiles(const FileDialogOptions& options) override
    {
        dialogs.append(options);
        const QStringList chosen = files.isEmpty() ? QStringList() : files.dequeue();
        standIn(QStringLiteral("Open"));
        return chosen;
    }

    QString saveFile(const FileDialogOptions& options) override
    {
        dialogs.append(options);
        const QStringList chosen = files.isEmpty() ? QStringList() : files.dequeue();
        standIn(QStringLiteral("Save As"));
        return chosen.isEmpty() ? QString() : chosen.first();
    }

    void beginWaitCursor() override
    {
        ++waitCursorDepth;
        ++waitCursorUses;
    }
    void endWaitCursor() override { --waitCursorDepth; }

    void beginProgress(const QString& text, int maximum) override { progresses.append({ text, maximum, {}, false }); }
    bool advanceProgress(int value) override
    {
        if (progresses.isEmpty() || progresses.last().ended)
            return true;
        progresses.last().values << value;
        return stopProgressAfter == 0 || progresses.last().values.size() < stopProgressAfter;
    }
    void endProgress() override
    {
        if (!progresses.isEmpty())
            progresses.last().ended = true;
    }

private:
    void standIn(const QString& title)
    {
        if (!showStandInBox(title))
            ++boxesWithoutKeyboard;
    }
};
