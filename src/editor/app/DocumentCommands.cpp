// File > New, Open, Save, Save As, and the closing prompt (the close box, Exit, the desktop session's end).
#include "app/frmMain.h"

#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/ListControls.h"
#include "menufile/MenuFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>


namespace {

// Passes messages on and remembers whether any was shown.
class ShownMessageSink : public MessageSink {
public:
    explicit ShownMessageSink(MessageSink& next) : next_(next) {}
    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override
    {
        shown = true;
        next_.showMessage(text, caption, icon);
    }
    bool shown = false;

private:
    MessageSink& next_;
};

} // namespace

// Each command first commits what is being typed (opening the menu did so
// already; this holds for whatever else runs a command).
void frmMain::msiNew_Click()
{
    if (!session_.commitForAction())
        return;
    newMenuFile();
}

void frmMain::msiOpen_Click()
{
    if (!session_.commitForAction())
        return;
    openMenuFile();
}

void frmMain::msiSave_Click()
{
    if (!session_.commitForAction())
        return;
    saveMenuFile();
}

void frmMain::msiSaveAs_Click()
{
    if (!session_.commitForAction())
        return;
    saveAsNewMenuFile();
}

QString frmMain::titleFor(const QString& fileName)
{
    return fileName.isEmpty() ? kBaseTitle : kBaseTitle + QFileInfo(fileName).fileName();
}

PromptAnswer frmMain::askToSave()
{
    return prompts().ask(QStringLiteral("Save menu file?"), QStringLiteral("Save..."), PromptButtons::YesNoCancel);
}

bool frmMain::prepareForSaving()
{
    // Names filled in and lanes completed, one step; then the all-recipes lanes checked.
    const OperationResult corrected = document_.applySaveCorrections();
    // The page on show reflects the corrections, whether the save goes on or not.
    showSaveCorrections();
    if (corrected) {
        Refused shown = *corrected;
        // Beside the refusal: the all-recipes lanes that hold no product.
        QStringList empty;
        for (int lane = 1; lane <= kLaneCount; ++lane)
            if (document_.library().lanes.laneProducts[0][lane - 1] == 0)
                empty << QString::number(lane);
        if (!empty.isEmpty())
            shown.text += QStringLiteral("\nLanes without a product: %1.").arg(empty.join(QStringLiteral(", ")));
        session_.showRefusal(shown);
        return false;
    }
    return true;
}

void frmMain::showSaveCorrections()
{
    if (groupsPageShown())
        pnlMenuGroups->showSaveCorrections();
    else if (productsPageShown())
        pnlMenuProducts->showSaveCorrections();
    else
        pnllanes->showSaveCorrections();
}

bool frmMain::writeDocumentTo(const QString& fileName)
{
    // The writer refuses an empty image list without a word; a file that was
    // opened with no pictures would otherwise seem to save.
    if (document_.images().count() == 0) {
        prompts().warning(QStringLiteral("Can not save file. The menu has no images!"));
        return false;
    }
    ShownMessageSink messages(session_.messageSink());
    if (document_.write(fileName, session_.currentInputLanguage, messages))
        return true;
    // Some failures (a full disk, a record cut short) end without a message of
    // the writer's own; no save fails unseen.
    if (!messages.shown) {
        const QString why = MenuFile_writeFailure();
        prompts().warning(QStringLiteral("Can not save file. Writing ") + QDir::toNativeSeparators(fileName)
                          + (why.isEmpty() ? QStringLiteral(" failed") : QStringLiteral(" failed: ") + why)
                          + QStringLiteral("; the file was not saved."));
    }
    return false;
}

bool frmMain::saveMenuFile()
{
    if (!prepareForSaving())
        return false;
    if (!menuFileName.isEmpty())
        return writeDocumentTo(menuFileName);
    return saveAsNewMenuFile();
}

bool frmMain::saveAsNewMenuFile()
{
    if (!prepareForSaving())
        return false;
    if (isAnyGroupNameEmpty(document_.groups(), session_.currentInputLanguage, session_.messageSink()))
        return false;
    const QString fileName = prompts().saveFile(dlgSaveFile);
    if (fileName.isEmpty() || !writeDocumentTo(fileName))
        return false;
    menuFileName = fileName;
    setWindowTitle(titleFor(menuFileName));
    return true;
}

void frmMain::showLoadedMenu()
{
    session_.currentInputLanguage = 0;
    pnlMenuProducts->cbInputLanguage->setCurrentIndex(0);
    pnllanes->languageselection->setCurrentIndex(0);

    session_.currentProduct = 0;
    pnlMenuProducts->dgvMenuItems->scrollToTop();

    pnlMenuProducts->loadProductNames();
    pnlMenuProducts->loadSelectedProduct();

    pnlMenuProducts->show();
    pnlMenuGroups->hide();
}

void frmMain::newMenuFile()
{
    switch (askToSave()) {
    case PromptAnswer::Yes:
        if (isAnyGroupNameEmpty(document_.groups(), session_.currentInputLanguage, session_.messageSink()) || !saveMenuFile())
            return;
        break;
    case PromptAnswer::No:
        break;
    default:
        return;
    }

    // After New and a failed Open the startup menu is looked up in the working
    // folder, under its bare name.
    loadStartupMenu(QDir::currentPath());
    menuFileName.clear();
    showLoadedMenu();
    setWindowTitle(kBaseTitle);
}

// The save prompt before another menu takes the place of this one: false
// when the user cancels or the save does not succeed.
bool frmMain::offerToSave()
{
    switch (askToSave()) {
    case PromptAnswer::Yes: return saveMenuFile();
    case PromptAnswer::No: return true;
    default: return false;
    }
}

bool frmMain::openMenuFile()
{
    if (!offerToSave())
        return false;

    const QString fileName = prompts().openFile(dlgOpenFile);
    if (fileName.isEmpty())
        return false;
    return openMenuFileFrom(fileName);
}

bool frmMain::readMenuFileTelling(const QString& fileName, bool keepWhatWasRead)
{
    ShownMessageSink messages(session_.messageSink());
    if (document_.read(fileName, messages, keepWhatWasRead))
        return true;
    const QString note = MenuFile_readFailureNote(fileName, messages.shown);
    if (!note.isEmpty())
        session_.messageSink().showMessage(note, QString(), MessageIcon::None);
    return false;
}

bool frmMain::openMenuFileFrom(const QString& fileName, bool keepMenuOnFailure)
{
    // A failed read leaves the menu that was there when it is to be kept;
    // otherwise what the reader got stays, and the startup menu is read over it.
    const bool read = readMenuFileTelling(fileName, !keepMenuOnFailure);
    if (read) {
        menuFileName = fileName;
    } else {
        menuFileName.clear();
        if (!keepMenuOnFailure)
            loadStartupMenu(QDir::currentPath());
    }
    setWindowTitle(titleFor(menuFileName));
    showLoadedMenu();
    return read;
}

void frmMain::frmMain_FormClosing(QCloseEvent* e)
{
    // The open editor, and the group name box being typed in (the close box
    // and Alt+F4 store it as Exit does); a refused value keeps its editor open
    // and the window too.
    const bool cancelled = !session_.commitPendingEdit(RefusedEdit::KeepOpen);
    repaint();
    if (cancelled) {
        e->ignore();
        return;
    }

    switch (askToSave()) {
    case PromptAnswer::Yes:
        if (!saveMenuFile())
            e->ignore();
        break;
    case PromptAnswer::No:
        break;
    default:
        e->ignore();
        break;
    }
}

void frmMain::sessionEnding(QSessionManager& manager)
{
    // The session ends without the window being closed: what is typed is
    // committed, and when the session lets the user answer, the closing steps
    // run as for the close box; refusing or cancelling asks the session to go on.
    if (!manager.allowsInteraction()) {
        session_.commitPendingEdit();
        return;
    }
    QCloseEvent closing;
    frmMain_FormClosing(&closing);
    manager.release();
    if (!closing.isAccepted())
        manager.cancel();
}
