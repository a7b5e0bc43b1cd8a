// File > New, Open, Save, Save As, and the closing prompt (the close box, Exit, the desktop session's end).
#include "app/frmMain.h"

#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/ListControls.h"
#include "menu/GroupRules.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>

#include <algorithm>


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

// After a save: the lanes that hold a product which is not enabled, which the
// file keeps as they are (the save itself may just have disabled a product
// without a name). One entry per group and product, its lanes as runs:
// "BREAKFAST lanes 1-3, 7 (product 18)".
void noticeLanesHoldingDisabled(Prompts& prompts, const ZornDocument& document, int language)
{
    const QList<DisabledLane> held = ZornGroups_lanesHoldingDisabled(document.library(), document.groups());
    if (held.isEmpty())
        return;
    QStringList entries;
    for (qsizetype first = 0; first < held.size(); ++first) {
        const DisabledLane& start = held[first];
        const auto sameEntry = [&](const DisabledLane& lane) { return lane.row == start.row && lane.product == start.product; };
        if (std::any_of(held.cbegin(), held.cbegin() + first, sameEntry))
            continue; // told with the first lane of its group and product
        QList<int> lanes;
        for (qsizetype at = first; at < held.size() && held[at].row == start.row; ++at)
            if (held[at].product == start.product)
                lanes << held[at].lane;
        QStringList runs;
        for (qsizetype from = 0; from < lanes.size();) {
            qsizetype to = from;
            while (to + 1 < lanes.size() && lanes[to + 1] == lanes[to] + 1)
                ++to;
            runs << (to == from ? QString::number(lanes[from]) : QStringLiteral("%1-%2").arg(lanes[from]).arg(lanes[to]));
            from = to + 1;
        }
        const QString group = start.row == 0 ? ZornMenus_allRecipesName(language)
                                             : ZornGroups_groupName(document.groups(), start.row, language);
        entries << QStringLiteral("%1 %2 %3 (product %4)")
                       .arg(QString(group).replace(u'\n', u' '), lanes.size() == 1 ? QStringLiteral("lane") : QStringLiteral("lanes"),
                            runs.join(QStringLiteral(", ")))
                       .arg(start.product);
    }
    prompts.notice(QStringLiteral("Saved. These lanes hold a disabled product: ") + entries.join(QStringLiteral(", ")));
}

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
    if (document_.write(fileName, session_.currentInputLanguage, messages)) {
        noticeLanesHoldingDisabled(prompts(), document_, session_.currentInputLanguage);
        return true;
    }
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
