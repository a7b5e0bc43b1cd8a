// The main window's structure: construction, menu bar, pages, window events and start-up.
#include "app/frmMain.h"

#include "app/AppIcon.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/Labels.h"
#include "widgets/Looks.h"
#include "widgets/PageCanvas.h"
#include "menufile/MenuFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>
#include <QTimer>
#include <QToolButton>


const QString frmMain::kBaseTitle = QStringLiteral("RX KV7100 Orbalin - ");
const QString frmMain::kProgramVersion = QStringLiteral("10.00.010");

namespace {
// The smallest outer size of the window, frame included.
constexpr QSize kMinimumOuterSize(604, 531);
const QString kMenuFileFilter = QStringLiteral("Zorn CBR Files (*.cbr)");
const QString kStartupFileName = QStringLiteral("DefaultMenu.cbr");
} // namespace

frmMain::frmMain(const QString& startupFolder, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), startupFolder_(startupFolder)
{
    document_.makeCurrent();
    setPrompts(prompts);
    // Whatever shows text without a font of its own (a dialog's buttons, a
    // tooltip) shows it in the window's face too.
    if (QApplication::font() != fontFor(FontRole::Window))
        QApplication::setFont(fontFor(FontRole::Window));
    InitializeComponent();
    initialize();
    // A menu file dropped anywhere opens; a picture on the product's picture is chosen.
    setAcceptDrops(true);
}

frmMain::~frmMain() = default;

void frmMain::setPrompts(Prompts* prompts)
{
    if (!prompts) {
        if (!ownPrompts_)
            ownPrompts_ = std::make_unique<WidgetPrompts>(this);
        prompts = ownPrompts_.get();
    }
    session_.setPrompts(prompts);
}

QString frmMain::startupFilePath() const
{
    const QString folder = startupFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : startupFolder_;
    return QDir(folder).filePath(kStartupFileName);
}

void frmMain::loadStartupMenu(const QString& folder)
{
    const QString startupFile = QDir(folder).filePath(kStartupFileName);
    if (QFileInfo(startupFile).isFile())
        readMenuFileTelling(startupFile);
    else
        document_.loadDefaultMenu();
}

void frmMain::InitializeComponent()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("RX KV7100 Orbalin"));
    setWindowIcon(makeWindowIcon());
    resize(PageCanvas::kDesignWidth, PageCanvas::kDesignHeight);
    applyOuterMinimumSize();

    dlgOpenFile.filter = kMenuFileFilter;
    dlgSaveFile.filter = kMenuFileFilter;
    dlgSaveFile.defaultSuffix = QStringLiteral("cbr");

    buildMenuBar();
    buildPages();
    connectWindow();
}

void frmMain::buildMenuBar()
{
    msMain = new QMenuBar(this);
    msMain->setObjectName(QStringLiteral("msMain"));
    msMain->setFont(fontFor(FontRole::Window));
    setMenuBar(msMain);

    msiFile = msMain->addMenu(QStringLiteral("&File"));
    msiFile->setObjectName(QStringLiteral("msiFile"));
    msiNew = msiFile->addAction(QStringLiteral("&New"));
    msiOpen = msiFile->addAction(QStringLiteral("&Open"));
    msiSave = msiFile->addAction(QStringLiteral("&Save"));
    msiSaveAs = msiFile->addAction(QStringLiteral("Save &As"));
    msiFile->addSeparator();
    msiExit = msiFile->addAction(QStringLiteral("&Exit"));

    msiHelp = msMain->addMenu(QStringLiteral("&Help"));
    msiHelp->setObjectName(QStringLiteral("msiHelp"));
    msiAbout = msiHelp->addAction(QStringLiteral("&About"));
    buildEditMenu();
    // Menus are windows of their own and take no font from the bar.
    msiFile->setFont(fontFor(FontRole::Window));
    msiEdit->setFont(fontFor(FontRole::Window));
    msiHelp->setFont(fontFor(FontRole::Window));

    // The version stands at the right-hand end of the bar and does nothing.
    version100000ToolStripMenuItem = new QAction(QStringLiteral("Version"), this);
    auto* versionButton = new QToolButton(msMain);
    versionButton->setObjectName(QStringLiteral("versionButton"));
    versionButton->setDefaultAction(version100000ToolStripMenuItem);
    versionButton->setAutoRaise(true);
    versionButton->setFocusPolicy(Qt::NoFocus);
    msMain->setCornerWidget(versionButton, Qt::TopRightCorner);
}

void frmMain::buildPages()
{
    pageStack = new PageStack(this);
    pageStack->setObjectName(QStringLiteral("pageStack"));
    setCentralWidget(pageStack);

    // The groups page is built before the lanes page, which shows its groups.
    pnlMenuProducts = new ProductsPage(session_);
    pnlMenuGroups = new GroupsPage(session_);
    pnllanes = new LanesPage(session_, *pnlMenuGroups);
    pageStack->addPage(pnllanes);
    pageStack->addPage(pnlMenuProducts);
    pageStack->addPage(pnlMenuGroups);
}

void frmMain::connectWindow()
{
    // Key preview: the window sees each key before the focused control.
    qApp->installEventFilter(this);

    connect(msiFile, &QMenu::aboutToShow, this, &frmMain::msMain_MenuActivate);
    connect(msiHelp, &QMenu::aboutToShow, this, &frmMain::msMain_MenuActivate);
    connect(msiNew, &QAction::triggered, this, &frmMain::msiNew_Click);
    connect(msiOpen, &QAction::triggered, this, &frmMain::msiOpen_Click);
    connect(msiSave, &QAction::triggered, this, &frmMain::msiSave_Click);
    connect(msiSaveAs, &QAction::triggered, this, &frmMain::msiSaveAs_Click);
    connect(msiExit, &QAction::triggered, this, &frmMain::msiExit_Click);
    connect(msiAbout, &QAction::triggered, this, &frmMain::msiAbout_Click);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMain::sessionEnding);

    connect(pnlMenuProducts->lblMenuGroups, &LinkLabel::linkClicked, this, &frmMain::lblMenuGroups_LinkClicked);
    connect(pnlMenuProducts->linkLabel2, &LinkLabel::linkClicked, this, &frmMain::linkLabel2_LinkClicked);
    connect(pnlMenuGroups->linkLabel1, &LinkLabel::linkClicked, this, &frmMain::linkLabel1_LinkClicked);
    connect(pnllanes->lblMenuProducts, &LinkLabel::linkClicked, this, &frmMain::lblMenuProducts_LinkClicked);
    connect(pnllanes, &LanesPage::showRequested, this, &frmMain::showLanesPageAlone);
}

bool frmMain::productsPageShown() const
{
    return !pnlMenuProducts->isHidden();
}

bool frmMain::groupsPageShown() const
{
    return !pnlMenuGroups->isHidden();
}

void frmMain::showLanesPageAlone()
{
    // The lanes page's flag is never cleared: it shows when the other two are hidden.
    pnlMenuProducts->hide();
    pnlMenuGroups->hide();
    pnllanes->show();
}

void frmMain::initialize()
{
    version100000ToolStripMenuItem->setText(QStringLiteral("Version ") + kProgramVersion);

    session_.currentProduct = 0;
    session_.currentInputLanguage = 0;
    pnlMenuProducts->initialize();

    loadStartupMenu(QFileInfo(startupFilePath()).path());

    menuFileName.clear();
    setWindowTitle(kBaseTitle);

    pnlMenuProducts->loadProductNames();
    pnlMenuProducts->loadSelectedProduct();

    loadDefaultLaneData();

    pnlMenuProducts->show();
    pnlMenuGroups->hide();

    pnlMenuGroups->initialize();
}

void frmMain::loadDefaultLaneData()
{
    document_.fillAllRecipesLanesWithFirstProduct();
}

void frmMain::applyOuterMinimumSize()
{
    // Qt bounds the client area, the layout bounds the whole window: take
    // off the frame once the platform tells how thick it is. A window manager
    // tells that only after it has framed the window, so this runs again on
    // the window's first events.
    const QSize frame = frameGeometry().size() - geometry().size();
    setMinimumSize(kMinimumOuterSize - frame.expandedTo(QSize(0, 0)));
}

void frmMain::watchForFrame()
{
    // The window manager may tell the frame only after every event that
    // follows the first showing; look again for a while, until it is known.
    // Without a window manager the frame stays empty and the looking stops.
    if (--frameChecksLeft_ < 0 || !isVisible())
        return;
    applyOuterMinimumSize();
    if (frameGeometry().size() != geometry().size())
        frameChecksLeft_ = 0;
    else
        QTimer::singleShot(50, this, &frmMain::watchForFrame);
}

bool frmMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!centred_) {
            centred_ = true;
            if (const QScreen* s = screen())
                move(s->availableGeometry().center() - frameGeometry().center() + pos());
            // Without a window manager nothing gives a new window the
            // keyboard; with one this is what it does anyway.
            activateWindow();
            frameChecksLeft_ = 40;
            QTimer::singleShot(50, this, &frmMain::watchForFrame);
        }
        applyOuterMinimumSize();
        break;
    case QEvent::Move:
    case QEvent::ActivationChange:
    case QEvent::Paint:
        applyOuterMinimumSize();
        break;
    case QEvent::Resize:
        applyOuterMinimumSize();
        // Without a window manager nothing holds another program (or the
        // user's X tools) to the minimum: put the window back to it.
        if (event->spontaneous() && isVisible()) {
            const QSize given = static_cast<QResizeEvent*>(event)->size();
            if (given.width() < minimumWidth() || given.height() < minimumHeight())
                QMetaObject::invokeMethod(this, [this] { resize(size().expandedTo(minimumSize())); },
                                          Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

// True when window is a dialog or message box shown over this window, or over
// one of its own dialogs.
static bool isDialogOf(const QWidget* window, const QWidget* main)
{
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget())
        if (w == main)
            return true;
    return false;
}

void frmMain::activateAfterModal()
{
    // The last popup's closing comes back here.
    if (QApplication::activePopupWidget())
        return;
    // The top modal box left, if any, or this window takes the keyboard
    // back, as it would on a desktop that hands it back to the owner.
    QWidget* next = QApplication::activeModalWidget();
    if (!next)
        next = this;
    if (!next->isVisible() || next->isActiveWindow())
        return;
    // The platform may have handed the keyboard back already while a popup
    // was open (a box shown as a menu or a list opened, and closed before
    // it showed): QApplication drops a focus change that comes in popup mode,
    // and none follows, as the platform's focus does not change again. The
    // window would then stay inactive in all but name: its controls would
    // get the keys, but never a focus-in or focus-out. Take the activation
    // that the platform has already given.
    if (QWindow* handle = next->windowHandle(); handle && QGuiApplication::focusWindow() == handle)
        QApplication::setActiveWindow(next);
    else
        next->activateWindow();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The window's modal boxes take the keyboard as they show, and hand it
    // back as they close, with or without a window manager to do it.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal() && isDialogOf(widget, this)) {
            if (event->type() == QEvent::Show)
                widget->activateWindow();
            else
                QMetaObject::invokeMethod(this, &frmMain::activateAfterModal, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && widget->isWindow() && widget->windowType() == Qt::Popup
                   && isDialogOf(widget, this)) {
            // A menu or an opened list closed: the window must be the active
            // one again, with the focus events that go with it.
            QMetaObject::invokeMethod(this, &frmMain::activateAfterModal, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Show && session_.actionRefused() && widget->isWindow()
                   && widget->windowType() == Qt::Popup && isDialogOf(widget, this)) {
            // A menu or a list that the click of a refused edit opened
            // closes again: that click acts no further.
            QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        // A key travels from the focused control up to the window; look at it
        // once, at its first stop, and only for this window (not its popups).
        const QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (target == first && target->window() == this) {
            bool handled = false;
            frmMain_KeyDown(static_cast<QKeyEvent*>(event), handled);
            if (handled)
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    frmMain_FormClosing(event);
}
