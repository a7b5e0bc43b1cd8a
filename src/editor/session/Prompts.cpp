// The real message boxes, file dialogs and wait cursor behind the prompt seam.
#include "session/Prompts.h"

#include "widgets/Looks.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// A message box in the window's font, centred over the window, also while
// the window is still being built (a message from reading the startup menu).
class WindowMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // gives the box its final size
        centreOverOwner(this);
    }
    // Ctrl+C copies what the box says, its detail on a line of its own, so
    // that a message can be passed on word for word.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        QApplication::clipboard()->setText(informativeText().isEmpty() ? text() : text() + u'\n' + informativeText());
        event->accept();
    }
};

} // namespace

PromptAnswer WidgetPrompts::message(const QString& text, const QString& caption,
                                    PromptButtons buttons, MessageIcon icon, const QString& detail)
{
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case PromptButtons::Ok:
        break;
    case PromptButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case PromptButtons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: break;
    case MessageIcon::Information: boxIcon = QMessageBox::Information; break;
    case MessageIcon::Warning: boxIcon = QMessageBox::Warning; break;
    case MessageIcon::Error: boxIcon = QMessageBox::Critical; break;
    }
    WindowMessageBox box(boxIcon, caption, text, standard, parent_);
    box.setFont(fontFor(FontRole::Window));
    box.setEscapeButton(escape);
    // An empty caption must stay empty, not become the application's name.
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
        // The detail is a name the user typed: a "<" in it is a character,
        // not markup, whatever Qt would guess from the text.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default: return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
}

QStringList WidgetPrompts::openFiles(const FileDialogOptions& options)
{
    QFileDialog dialog(parent_, QString(), QString(), options.filter);
    dialog.setFont(fontFor(FontRole::Window));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.multiSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, options.hidePatterns);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString WidgetPrompts::saveFile(const FileDialogOptions& options)
{
    QFileDialog dialog(parent_, QString(), QString(), options.filter);
    dialog.setFont(fontFor(FontRole::Window));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void WidgetPrompts::beginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WidgetPrompts::endWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void WidgetPrompts::beginProgress(const QString& text, int maximum)
{
    delete progress_;
    progress_ = new QProgressDialog(text, QStringLiteral("Cancel"), 0, maximum, parent_);
    progress_->setWindowModality(Qt::WindowModal);
    // Shown only when the task is still running after a short while.
    progress_->setMinimumDuration(400);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setValue(0);
}

bool WidgetPrompts::advanceProgress(int value)
{
    if (!progress_)
        return true;
    // A window-modal dialog takes its events here, the Cancel click included.
    progress_->setValue(value);
    return !progress_->wasCanceled();
}

void WidgetPrompts::endProgress()
{
    delete progress_;
    progress_ = nullptr;
}
