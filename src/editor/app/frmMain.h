// The main window: the editor's shared state, its controls, and its operations
// grouped by page. Each operation is defined in the folder of its page.
#pragma once

#include "app/Prompts.h"
#include "images/ProductImageList.h"
#include "menu/ZornDocument.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

// ==== Forward declarations (add what the sections below need) ====
class QLabel;
class QComboBox;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSessionManager;
class CustomTextBox;
class DropDownList;
class ElidedLabel;
class LinkLabel;
class ListGrid;
class NumberEditor;
class PageCanvas;
class PageStack;
class PictureBox;
class TimeEditor;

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

    // ==== Window state ====
    int currentProduct = 0;
    int currentInputLanguage = 0;
    int currentGroup = 0;
    int SelectLaneGroup = 0;
    QString nameOldValue;
    QString menuFileName;
    // The menu being edited; every change goes through its operations.
    ZornDocument& document() { return document_; }
    const ZornDocument& document() const { return document_; }
    const ProductImageList& lstProductImages() const { return document_.images(); }

    // ==== Window structure, menu bar, start-up (src/app) ====
    static const QString kBaseTitle;      // the title while the menu has no file
    static const QString kProgramVersion;
    // The ten language names in language-index order, for every language list.
    static const QStringList& languageNames();

    // Every message box, question, file dialog and wait cursor goes through here.
    Prompts& prompts() const { return *prompts_; }
    // nullptr puts the real dialogs back. Not owned.
    void setPrompts(Prompts* prompts);
    // The prompts as the core reader and writer take them.
    MessageSink& messageSink() { return messageSink_; }
    QString startupFilePath() const;
    // Shows an operation's refusal as the operation asks.
    void showRefusal(const Refused& refused);
    // Reads DefaultMenu.cbr from folder when it is there (whatever the reader
    // got stays, its failures report themselves), else the built-in menu.
    void loadStartupMenu(const QString& folder);

    void InitializeComponent();
    void initialize();
    void loadDefaultLaneData();

    // The page flags: the page on show is the topmost visible one.
    bool productsPageShown() const;
    bool groupsPageShown() const;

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

    // Stacked bottom to top: lanes, products, groups.
    PageStack* pageStack = nullptr;
    PageCanvas* pnllanes = nullptr;
    PageCanvas* pnlMenuProducts = nullptr;
    PageCanvas* pnlMenuGroups = nullptr;

    FileDialogOptions dlgOpenFile;
    FileDialogOptions dlgSaveFile;

    // Window commands and document commands.
    void frmMain_FormClosing(QCloseEvent* e);
    void frmMain_KeyDown(QKeyEvent* e, bool& handled);
    void msMain_MenuActivate();
    void msiNew_Click();
    void msiOpen_Click();
    void msiSave_Click();
    void msiSaveAs_Click();
    void msiExit_Click();
    void msiAbout_Click();   // app/frmAbout.cpp
    // Edit > Undo and Redo (app/EditHistory.cpp): commit what is being typed,
    // then step back or forward; the page shows what changed.
    void msiUndo_Click();
    void msiRedo_Click();
    void lblMenuGroups_LinkClicked();
    void lblMenuProducts_LinkClicked();

    // Document commands (app/DocumentCommands.cpp).
    void newMenuFile();
    bool openMenuFile();
    bool saveMenuFile();
    bool saveAsNewMenuFile();
    // ==== The pending edit ====
    // What a refused value does to its editor: it closes as leaving it does,
    // or stays open (the closing steps, which are then cancelled).
    enum class RefusedEdit { Close, KeepOpen };
    // Commits the pending edit, if any: the open value editor of the products
    // page, into the product, language and field it was opened for, or the
    // group name box being typed in. Every action that changes what is shown
    // or acts on the document calls it first, so that no typed value depends
    // on a focus-out event to be stored. False when a value was refused
    // (after its message).
    bool commitPendingEdit(RefusedEdit refused = RefusedEdit::Close);
    // For the controls that a click or a key acts through: commits the pending
    // edit, and false when a group name was refused by this same click or key
    // (now or as the focus left the name box), so that the action stops there.
    bool commitForAction();
    // The group name box holds a name the user entered or typed and that was
    // not yet committed.
    bool groupNamePending() const;

    // Open's steps after its dialog: reads fileName into the document, or puts
    // the startup menu back when that fails. A file named on the command line
    // is opened through here too, with keepMenuOnFailure: a file that cannot be
    // read then leaves the menu that start-up loaded as it was.
    bool openMenuFileFrom(const QString& fileName, bool keepMenuOnFailure = false);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // A file dropped on the window (app/FileDrops.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    // What a dropped menu file and a picture file dropped on the product's
    // picture do: the menu opens as File > Open opens it (the pending edit
    // stored, the save question), the picture is added to the image list and
    // becomes the shown product's picture. False when nothing changed.
    bool openDroppedMenuFile(const QString& fileName);
    bool chooseDroppedPicture(const QString& fileName);

private:
    void buildMenuBar();
    void buildEditMenu();
    void showHistory();
    void followChange(const DocumentChange& change);
    void buildPages();
    void connectWindow();
    void applyOuterMinimumSize();
    void activateAfterModal();
    void sessionEnding(QSessionManager& manager);
    bool commitEditor(QWidget* editor, RefusedEdit refused);
    void watchForFrame();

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
    QString startupFolder_;
    bool centred_ = false;
    int frameChecksLeft_ = 0; // see applyOuterMinimumSize
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_ = nullptr;
    PromptMessageSink messageSink_{ prompts_ };
    bool committing_ = false;       // a commit is showing its message
    bool followingHistory_ = false; // an undo or a redo is being shown
    bool groupNameEntered_ = false; // see groupNamePending
    bool groupNameRefused_ = false; // until the events of the refusing action are done; see commitForAction

public:

    // ==== Products page (src/products) ====
    void buildProductsPage();
    void connectProductsPage();

    ElidedLabel* lblSettings = nullptr;
    ElidedLabel* lblProductList = nullptr;
    ListGrid* dgvMenuItems = nullptr;
    ElidedLabel* lblLanguage = nullptr;
    DropDownList* cbInputLanguage = nullptr;
    QFrame* pnlProductEnable = nullptr;
    QRadioButton* rbProductEnabled = nullptr;
    QRadioButton* rbProductDisabled = nullptr;
    PictureBox* pbProductImage = nullptr;
    ElidedLabel* lblProductImage = nullptr;
    ElidedLabel* lblProductName = nullptr;
    ElidedLabel* txtProductName = nullptr;
    ElidedLabel* lblCookTemp = nullptr;
    ElidedLabel* txtCookTemp = nullptr;
    ElidedLabel* lblCookTime = nullptr;
    ElidedLabel* txtCookTime = nullptr;
    ElidedLabel* lblCookFlex = nullptr;
    ElidedLabel* txtCookFlex = nullptr;
    ElidedLabel* lblShakeTime1 = nullptr;
    ElidedLabel* txtShakeTime1 = nullptr;
    ElidedLabel* lblShakeTime2 = nullptr;
    ElidedLabel* txtShakeTime2 = nullptr;
    QFrame* pnlAIFEnable = nullptr;
    QRadioButton* rbAIFEnabled = nullptr;
    QRadioButton* rbAIFDisabled = nullptr;
    ElidedLabel* lblHoldTime = nullptr;
    ElidedLabel* txtHoldTime = nullptr;
    ElidedLabel* lblInstantOn = nullptr;
    ElidedLabel* txtInstantOn = nullptr;
    ElidedLabel* lblFilterCount = nullptr;
    ElidedLabel* txtFilterCount = nullptr;
    LinkLabel* lblMenuGroups = nullptr;
    LinkLabel* linkLabel2 = nullptr;
    QPushButton* btnImageList = nullptr;
    // The in-place editors, hidden while idle.
    CustomTextBox* txtNameInput = nullptr;
    NumberEditor* nudDecimalInput = nullptr;
    TimeEditor* dtpTimeInput = nullptr;
    // What an editor was last opened for: the value label (its owner, which
    // names the field), the product slot and the input language. Its value is
    // stored there, whatever is shown by the time it commits.
    struct EditTarget {
        ElidedLabel* owner = nullptr;
        int product = 0;
        int language = 0;
    };
    EditTarget txtNameInputTarget;
    EditTarget nudDecimalInputTarget;
    EditTarget dtpTimeInputTarget;
    // Opened by the product list on a right click.
    QMenu* menuDeleteProduct = nullptr;
    QAction* deleteProductToolStripMenuItem = nullptr;

    // Which value label shows which product field: the page's part of the
    // fields table (products/ProductView.cpp).
    QList<std::pair<ElidedLabel*, ProductField>> valueLabels() const;
    std::optional<ProductField> fieldShownBy(const QObject* label) const;

    // Product list and view (products/ProductView.cpp).
    void loadProductNames();
    void loadSelectedProduct();
    void deleteSelectedProduct();
    void dgvMenuItems_SelectionChanged();
    void dgvMenuItems_CellMouseClick(int row, int column, Qt::MouseButton button, const QPoint& globalPos);
    void deleteProductToolStripMenuItem_Click();
    void cbInputLanguage_SelectedIndexChanged(int index);

    // Value editing (products/ProductEditing.cpp).
    void editUserInput(QObject* paraObject);
    bool readUserInput(QObject* paraObject);
    void txtProductName_Click();
    void txtCookTemp_Click();
    void txtCookTime_Click();
    void txtCookFlex_Click();
    void txtShakeTime1_Click();
    void txtShakeTime2_Click();
    void txtHoldTime_Click();
    void txtInstantOn_Click();
    void txtFilterCount_Click();
    void valueDisplayControls_MouseDown(ElidedLabel* sender, Qt::MouseButton button);
    void rbProductEnabled_CheckedChanged();
    void rbAIFEnabled_CheckedChanged();
    void txtEditName_TextChanged();
    void txtEditName_KeyDown(QKeyEvent* event, bool& handled);
    void txtEditName_KeyPress(QChar character, bool& handled);
    void txtNameInput_Leave();
    void nudDecimalInput_Leave();
    void dtpTimeInput_Leave();

    // Product image choice (products/ProductImageChoice.cpp).
    void pbProductImage_Click();
    void btnImageList_Click();
    // Open the image library dialog: to choose the current product's image,
    // or to add and delete images.
    void selectProductImage();
    void editImageList();

    // ==== Groups page (groups/GroupsPage*.cpp) ====
    void buildGroupsPage();   // GroupsPageLayout.cpp

    ElidedLabel* lblGroupSetup = nullptr;
    ElidedLabel* lblInputLanguage = nullptr;
    DropDownList* cbGroupLanguage = nullptr;
    ElidedLabel* lblGroups = nullptr;
    ListGrid* dgvMenuGroups = nullptr;
    QPushButton* btnAddGroup = nullptr;
    QPushButton* btnDeleteGroup = nullptr;
    ElidedLabel* lblGroupName = nullptr;
    CustomTextBox* txtGroupName = nullptr;
    QFrame* pnlGroupEnable = nullptr;
    QRadioButton* rbGroupEnabled = nullptr;
    QRadioButton* rbGroupDisabled = nullptr;
    LinkLabel* linkLabel1 = nullptr;
    ElidedLabel* lblGroupProducts = nullptr;
    ListGrid* dgvMenuGroupProducts = nullptr;

    // Handlers (GroupsPage.cpp).
    void cbGroupLanguage_SelectedIndexChanged(int index);
    void dgvMenuGroups_SelectionChanged();
    void btnAddGroup_Click();
    void btnDeleteGroup_Click();
    void txtGroupName_KeyDown(QKeyEvent* event, bool& handled);
    void txtGroupName_KeyPress(QChar character, bool& handled);
    void txtGroupName_Leave();
    void rbGroupEnabled_CheckedChanged();
    void dgvMenuGroupProducts_CellMouseClick(int row, int column, Qt::MouseButton button, const QPoint& globalPos);
    // Space on the focused row of the membership list: toggles it as a click does.
    void dgvMenuGroupProducts_TickKeyPressed(int row);
    void dgvMenuGroupProducts_SelectionChanged();

    // Group operations (GroupsPage.cpp).
    void setGroupsView();
    void loadGroupAndProductNames();
    void loadSelectedGroup();
    void groupProductClicked(int index);
    void addNewGroup();
    void deleteSelectedGroup();
    void setGroupOnOff(bool isEnabled);
    // Checks the name box's text and stores it as the selected group's name
    // in the input language; true when stored. Whatever takes the focus from
    // the box runs it (its leave handler); a menu command runs it first.
    bool saveGroupName();
    void drawGroupRowsBold();
    void setGroupEditingEnabled(bool enabled);
    // Draws the product's row of the membership list disabled, with the
    // reason as its tooltip, while the product is disabled.
    void showProductEnabledState(int slot);


    // ==== Lanes page (groups/LanesPage*.cpp) ====
    void buildLanesPage();   // LanesPageLayout.cpp

    ElidedLabel* lanegrouplabel = nullptr;
    DropDownList* lanegroup = nullptr;
    ElidedLabel* languageselectionlabel = nullptr;
    DropDownList* languageselection = nullptr;
    LinkLabel* lblMenuProducts = nullptr;
    // The lane lists in lane order, laneLists[0] being lane 1; lane1 to lane24
    // name the same pointers.
    DropDownList* laneLists[24] = {};
    // Each lane's number, left of its list; laneNumbers[0] is lane 1's.
    QLabel* laneNumbers[24] = {};
    DropDownList*& lane1 = laneLists[0];
    DropDownList*& lane2 = laneLists[1];
    DropDownList*& lane3 = laneLists[2];
    DropDownList*& lane4 = laneLists[3];
    DropDownList*& lane5 = laneLists[4];
    DropDownList*& lane6 = laneLists[5];
    DropDownList*& lane7 = laneLists[6];
    DropDownList*& lane8 = laneLists[7];
    DropDownList*& lane9 = laneLists[8];
    DropDownList*& lane10 = laneLists[9];
    DropDownList*& lane11 = laneLists[10];
    DropDownList*& lane12 = laneLists[11];
    DropDownList*& lane13 = laneLists[12];
    DropDownList*& lane14 = laneLists[13];
    DropDownList*& lane15 = laneLists[14];
    DropDownList*& lane16 = laneLists[15];
    DropDownList*& lane17 = laneLists[16];
    DropDownList*& lane18 = laneLists[17];
    DropDownList*& lane19 = laneLists[18];
    DropDownList*& lane20 = laneLists[19];
    DropDownList*& lane21 = laneLists[20];
    DropDownList*& lane22 = laneLists[21];
    DropDownList*& lane23 = laneLists[22];
    DropDownList*& lane24 = laneLists[23];

    // Handlers (LanesPage.cpp).
    void lanegroup_SelectedIndexChanged(int index);
    void languageselection_SelectedIndexChanged(int index);
    void linkLabel1_LinkClicked();
    void linkLabel2_LinkClicked();
    // Every lane list's change goes to the one handler with its lane number.
    void lane_SelectedIndexChanged(int laneNumber);
    void lane1_SelectedIndexChanged() { lane_SelectedIndexChanged(1); }
    void lane2_SelectedIndexChanged() { lane_SelectedIndexChanged(2); }
    void lane3_SelectedIndexChanged() { lane_SelectedIndexChanged(3); }
    void lane4_SelectedIndexChanged() { lane_SelectedIndexChanged(4); }
    void lane5_SelectedIndexChanged() { lane_SelectedIndexChanged(5); }
    void lane6_SelectedIndexChanged() { lane_SelectedIndexChanged(6); }
    void lane7_SelectedIndexChanged() { lane_SelectedIndexChanged(7); }
    void lane8_SelectedIndexChanged() { lane_SelectedIndexChanged(8); }
    void lane9_SelectedIndexChanged() { lane_SelectedIndexChanged(9); }
    void lane10_SelectedIndexChanged() { lane_SelectedIndexChanged(10); }
    void lane11_SelectedIndexChanged() { lane_SelectedIndexChanged(11); }
    void lane12_SelectedIndexChanged() { lane_SelectedIndexChanged(12); }
    void lane13_SelectedIndexChanged() { lane_SelectedIndexChanged(13); }
    void lane14_SelectedIndexChanged() { lane_SelectedIndexChanged(14); }
    void lane15_SelectedIndexChanged() { lane_SelectedIndexChanged(15); }
    void lane16_SelectedIndexChanged() { lane_SelectedIndexChanged(16); }
    void lane17_SelectedIndexChanged() { lane_SelectedIndexChanged(17); }
    void lane18_SelectedIndexChanged() { lane_SelectedIndexChanged(18); }
    void lane19_SelectedIndexChanged() { lane_SelectedIndexChanged(19); }
    void lane20_SelectedIndexChanged() { lane_SelectedIndexChanged(20); }
    void lane21_SelectedIndexChanged() { lane_SelectedIndexChanged(21); }
    void lane22_SelectedIndexChanged() { lane_SelectedIndexChanged(22); }
    void lane23_SelectedIndexChanged() { lane_SelectedIndexChanged(23); }
    void lane24_SelectedIndexChanged() { lane_SelectedIndexChanged(24); }

    // Lane operations (LanesPage.cpp).
    void lanesclear();
    // Fills the 24 lane lists with the eligible products of lane-table row.
    void refillLaneLists(int row);
    // The tooltip of a lane's closed list: the chosen product's whole name,
    // or, with no choice shown, what the lane holds that the list cannot show.
    void showLaneHolding(int row, int laneNumber);
    void SaveData(int lanegroupIndex, int laneProductIndex, int laneIndex);
    void loadSelectionFeilds();
    // The steps both "Lane Products" links share after their own.
    void openLanesPage();
    // Completes the user groups' lanes (Save and Save As complete them with
    // the other corrections, as one step).
    void loadAllLanes();
};
