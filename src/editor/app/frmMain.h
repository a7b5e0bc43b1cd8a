// The main window: the menu bar and its commands, start-up, and switching
// between the three pages, which are classes of their own in their folders.
#pragma once

#include "session/EditorSession.h"
#include "images/ProductImageList.h"
#include "menu/ZornDocument.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QSessionManager;
class GroupsPage;
class LanesPage;
class PageStack;
class ProductsPage;

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    // startupFolder is where DefaultMenu.cbr is looked up; empty means the
    // executable's folder. prompts receives every message and dialog; nullptr
    // means the real dialogs. Only tests pass either; prompts is not owned and
    // must outlive the window.
    explicit frmMain(const QString& startupFolder = QString(), Prompts* prompts = nullptr,
                     QWidget* parent = nullptr);
    ~frmMain() override;

    static const QString kBaseTitle; // the title while the menu has no file
    static const QString kProgramVersion;

    // ==== The menu, and what the pages share (session/EditorSession.h) ====
    ZornDocument& document() { return document_; }
    const ZornDocument& document() const { return document_; }
    EditorSession& session() { return session_; }
    const ProductImageList& lstProductImages() const { return document_.images(); }
    // The file the menu was opened from or saved to last; empty for none.
    QString menuFileName;
    // Every message box, question, file dialog and wait cursor goes through here.
    Prompts& prompts() const { return session_.prompts(); }
    // nullptr puts the real dialogs back. Not owned.
    void setPrompts(Prompts* prompts);

    // ==== Start-up (app/frmMain.cpp) ====
    void InitializeComponent();
    void initialize();
    void loadDefaultLaneData();
    QString startupFilePath() const;
    // Reads DefaultMenu.cbr from folder when it is there (whatever the reader
    // got stays, its failures report themselves), else the built-in menu.
    void loadStartupMenu(const QString& folder);

    // ==== The menu bar ====
    QMenuBar* msMain = nullptr;
    QMenu* msiFile = nullptr;
    QAction* msiNew = nullptr;
    QAction* msiOpen = nullptr;
    QAction* msiSave = nullptr;
    QAction* msiSaveAs = nullptr;
    QAction* msiExit = nullptr;
    QMenu* msiEdit = nullptr;
    QAction* msiUndo = nullptr; // "&Undo <what>", Ctrl+Z
    QAction* msiRedo = nullptr; // "&Redo <what>", Ctrl+Shift+Z and Ctrl+Y
    QMenu* msiHelp = nullptr;
    QAction* msiAbout = nullptr;
    QAction* version100000ToolStripMenuItem = nullptr;
    FileDialogOptions dlgOpenFile;
    FileDialogOptions dlgSaveFile;

    // ==== The pages, stacked bottom to top: lanes, products, groups ====
    PageStack* pageStack = nullptr;
    LanesPage* pnllanes = nullptr;          // groups/LanesPage.h
    ProductsPage* pnlMenuProducts = nullptr; // products/ProductsPage.h
    GroupsPage* pnlMenuGroups = nullptr;    // groups/GroupsPage.h
    // The page flags: the page on show is the topmost visible one.
    bool productsPageShown() const;
    bool groupsPageShown() const;

    // ==== Window commands and page switching (app/Navigation.cpp) ====
    void frmMain_FormClosing(QCloseEvent* e); // app/DocumentCommands.cpp
    void frmMain_KeyDown(QKeyEvent* e, bool& handled);
    void msMain_MenuActivate();
    void msiExit_Click();
    void msiAbout_Click(); // app/frmAbout.cpp
    void lblMenuGroups_LinkClicked();  // products page to groups page
    void lblMenuProducts_LinkClicked(); // lanes page to products page
    void linkLabel1_LinkClicked();     // groups page to lanes page
    void linkLabel2_LinkClicked();     // products page to lanes page

    // ==== Edit > Undo and Redo (app/EditHistory.cpp) ====
    // Commit what is being typed, then step back or forward; the page shows what changed.
    void msiUndo_Click();
    void msiRedo_Click();

    // ==== Document commands (app/DocumentCommands.cpp) ====
    void msiNew_Click();
    void msiOpen_Click();
    void msiSave_Click();
    void msiSaveAs_Click();
    void newMenuFile();
    bool openMenuFile();
    bool saveMenuFile();
    bool saveAsNewMenuFile();
    // Open's steps after its dialog: reads fileName into the document, or puts
    // the startup menu back when that fails. A file named on the command line
    // is opened through here too, with keepMenuOnFailure: a file that cannot be
    // read then leaves the menu that start-up loaded as it was.
    bool openMenuFileFrom(const QString& fileName, bool keepMenuOnFailure = false);

    // ==== Files dropped on the window (app/FileDrops.cpp) ====
    // A menu file opens as File > Open opens it (the pending edit stored, the
    // save question); false when nothing changed. A picture dropped on the
    // product's picture goes to the products page, which makes it the picture.
    bool openDroppedMenuFile(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building the window (app/frmMain.cpp, app/EditHistory.cpp).
    void buildMenuBar();
    void buildEditMenu();
    void buildPages();
    void connectWindow();
    void showLanesPageAlone();
    // The window's size and activation (app/frmMain.cpp).
    void applyOuterMinimumSize();
    void watchForFrame();
    void activateAfterModal();
    void sessionEnding(QSessionManager& manager); // app/PendingEdit.cpp
    // The history shown in the Edit menu, and the page that follows an undo or a redo.
    void showHistory();
    void followChange(const DocumentChange& change);

    // Steps shared by the document commands (app/DocumentCommands.cpp).
    static QString titleFor(const QString& fileName);
    PromptAnswer askToSave();
    bool offerToSave();
    bool prepareForSaving();
    void showSaveCorrections();
    bool writeDocumentTo(const QString& fileName);
    // readMenuFile, and when it fails, the file and the reason where the reader
    // gave none, and the copy an unfinished save left (MenuFile_readFailureNote).
    // What the reader got before a failure stays unless keepWhatWasRead is false.
    bool readMenuFileTelling(const QString& fileName, bool keepWhatWasRead = true);
    void showLoadedMenu();

    ZornDocument document_;
    std::unique_ptr<Prompts> ownPrompts_;
    EditorSession session_{ document_, nullptr };
    QString startupFolder_;
    bool centred_ = false;
    int frameChecksLeft_ = 0; // see applyOuterMinimumSize
};
