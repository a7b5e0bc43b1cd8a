// The main window's structure: menu bar, controls and their settings, pages and resizing.
#include "editor/app/WindowFixture.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/PageCanvas.h"
#include "widgets/CustomTextBox.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace WindowFixture;

// Checks the main window as a user finds it after the start: texts, settings, stacking of pages
// and geometry. QtTest calls init and cleanup around each test function and each data row, so a
// test may resize the window, switch pages or close it without affecting the next. Sizes and
// positions are checked against the designed layout, in which a page is 580 wide and begins 24
// below the window's top.
class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuBar();
    void exitThroughAccessKeys();
    void productsPageTexts_data();
    void productsPageTexts();
    void inPlaceEditors();
    void radioPairsAreIndependent();
    void languageListsAndDialogs();
    void pagesStacked();
    void resizing();
    void widenedPagesKeepTheirLayout_data();
    void widenedPagesKeepTheirLayout();
    void widenedLinksLeaveTheListItsClicks();

private:
    std::unique_ptr<DefaultWindow> fixture_;
    // Borrowed from fixture_, which owns the window; valid between init and cleanup.
    frmMain* window_ = nullptr;
};

void tst_MainWindow::init()
{
    fixture_ = std::make_unique<DefaultWindow>();
    window_ = fixture_->window.get();
    // When this fails QtTest skips the test function, which is why the tests use window_ without
    // checking it again.
    QVERIFY(window_);
}

void tst_MainWindow::cleanup()
{
    // Cleared before the fixture destroys the window, so the pointer never refers to a deleted
    // one.
    window_ = nullptr;
    fixture_.reset();
}

// Lists the texts in menu order with the ampersands that mark access keys, and writes a separator
// as "-", so one comparison covers wording, order, access keys and grouping.
static QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

void tst_MainWindow::menuBar()
{
    frmMain& w = *window_;
    QCOMPARE(w.menuBar(), w.msMain);
    QCOMPARE(actionTexts(w.msMain->actions()), (QStringList{ "&File", "&Edit", "&Help" }));
    QCOMPARE(actionTexts(w.msiFile->actions()), (QStringList{ "&New", "&Open", "&Save", "Save &As", "-", "&Exit" }));
    QCOMPARE(actionTexts(w.msiHelp->actions()), (QStringList{ "&About" }));
    for (const QMenu* menu : { w.msiFile, w.msiHelp })
        for (const QAction* action : menu->actions())
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));

    // The version item stands at the right-hand end of the bar.
    QCOMPARE(w.version100000ToolStripMenuItem->text(), QStringLiteral("Version 10.00.010"));
    // The version action is not among the bar's own actions compared above; it is shown by a tool
    // button set as the bar's corner widget.
    auto* version = qobject_cast<QToolButton*>(w.msMain->cornerWidget(Qt::TopRightCorner));
    QVERIFY(version);
    QCOMPARE(version->defaultAction(), w.version100000ToolStripMenuItem);
    // The button must end within 10 pixels of the bar's right edge and begin to the right of the
    // Help title.
    QVERIFY(version->geometry().right() >= w.msMain->width() - 10);
    QVERIFY(version->geometry().left() > w.msMain->actionGeometry(w.msiHelp->menuAction()).right());
    QVERIFY(!w.windowIcon().isNull());
}

void tst_MainWindow::exitThroughAccessKeys()
{
    frmMain& w = *window_;
    // Queued before the keys are sent, because leaving asks whether to save and the answer has to
    // be ready by then.
    fixture_->prompts.answers << PromptAnswer::No;
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    // The E key goes to the open menu, so the test waits up to a second for the menu to appear
    // before pressing it.
    QVERIFY(QTest::qWaitFor([&] { return w.msiFile->isVisible(); }, 1000));
    QTest::keyClick(w.msiFile, Qt::Key_E);
    QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, 1000));
    QCOMPARE(fixture_->prompts.texts(), QStringList{ QStringLiteral("Save menu file?") });
}

void tst_MainWindow::productsPageTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    const std::pair<const char*, const char*> rows[] = {
        { "lblSettings", "PRODUCT SET UP" }, { "lblProductList", "MENU PRODUCTS" },
        { "lblLanguage", "Input Language" }, { "lblProductImage", "Product Image" },
        { "lblProductName", "Product Name" }, { "lblCookTemp", "Cook Temp" },
        { "lblCookTime", "Cook Time" }, { "lblCookFlex", "Sensitivity" },
        { "lblShakeTime1", "Shake 1" }, { "lblShakeTime2", "Shake 2" },
        { "lblHoldTime", "HoldTime" }, { "lblInstantOn", "Instant On" },
        { "lblFilterCount", "Filter Count" }, { "lblMenuGroups", "Menu Groups" },
        { "linkLabel2", "Lane Products" }, { "btnImageList", "Image List" },
        { "rbProductEnabled", "Product Enabled" }, { "rbProductDisabled", "Product Disabled" },
        { "rbAIFEnabled", "AIF Enabled" }, { "rbAIFDisabled", "AIF Disabled" },
    };
    // The control's object name serves as the row name too, so a failure names the control at
    // once.
    for (const auto& [control, text] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(text);
}

void tst_MainWindow::productsPageTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    const QWidget* widget = window_->pnlMenuProducts->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Labels, links, buttons and radio buttons have no common class with a text() method, but each
    // offers a "text" property, so one lookup works for them all.
    QCOMPARE(widget->property("text").toString(), text);
    QVERIFY(widget->isVisible());
}

void tst_MainWindow::inPlaceEditors()
{
    frmMain& w = *window_;
    // isHidden asks about the editor itself, whereas isVisible would also be false if merely its
    // page were hidden.
    QVERIFY(w.pnlMenuProducts->txtNameInput->isHidden());
    QVERIFY(w.pnlMenuProducts->nudDecimalInput->isHidden());
    QVERIFY(w.pnlMenuProducts->dtpTimeInput->isHidden());
    QCOMPARE(w.pnlMenuProducts->txtNameInput->maxLength(), 19);
    QVERIFY(!w.pnlMenuProducts->txtNameInput->isSingleLine());
    QVERIFY(w.pnlMenuProducts->txtNameInput->font().bold());
    QCOMPARE(w.pnlMenuProducts->txtNameInput->size(), QSize(121, 34));
    QCOMPARE(w.pnlMenuProducts->nudDecimalInput->size(), QSize(121, 20));
    // The quoted blanks are literal text in front of the hours, so they shift the time to the
    // right and are not part of it.
    QCOMPARE(w.pnlMenuProducts->dtpTimeInput->displayFormat(), QStringLiteral("'       'HH:mm:ss"));
    QVERIFY(!(w.pnlMenuProducts->dtpTimeInput->focusPolicy() & Qt::TabFocus));
    // Only the product list has a context menu.
    for (const QWidget* editor : { static_cast<QWidget*>(w.pnlMenuProducts->txtNameInput), static_cast<QWidget*>(w.pnlMenuProducts->nudDecimalInput),
                                   static_cast<QWidget*>(w.pnlMenuProducts->dtpTimeInput) })
        QCOMPARE(editor->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(actionTexts(w.pnlMenuProducts->menuDeleteProduct->actions()), QStringList{ "Delete Product" });

    // An editor lies over the value it edits, also after the window grew.
    w.pnlMenuProducts->placeOver(w.pnlMenuProducts->dtpTimeInput, w.pnlMenuProducts->txtHoldTime, QPoint(0, 1));
    // Widening by 80 moves the centred page content by 40. The editor has to move along with its
    // text box and keep the offset of one pixel down that placeOver was given.
    w.resize(w.width() + 80, w.height());
    QTRY_COMPARE(w.pnlMenuProducts->dtpTimeInput->pos(), w.pnlMenuProducts->txtHoldTime->pos() + QPoint(0, 1));
}

void tst_MainWindow::radioPairsAreIndependent()
{
    frmMain& w = *window_;
    // Both pairs start on "Enabled", so the click below can show that switching one pair leaves
    // the other alone.
    w.pnlMenuProducts->rbProductEnabled->setChecked(true);
    w.pnlMenuProducts->rbAIFEnabled->setChecked(true);
    QTest::mouseClick(w.pnlMenuProducts->rbProductDisabled, Qt::LeftButton);
    QVERIFY(w.pnlMenuProducts->rbProductDisabled->isChecked());
    QVERIFY(!w.pnlMenuProducts->rbProductEnabled->isChecked());
    QVERIFY(w.pnlMenuProducts->rbAIFEnabled->isChecked());
    // Radio buttons exclude each other among the children of one parent. Each pair therefore needs
    // a panel of its own; in a shared parent, checking an AIF button would uncheck the product
    // one.
    QCOMPARE(w.pnlMenuProducts->rbProductEnabled->parentWidget(), w.pnlMenuProducts->pnlProductEnable);
    QCOMPARE(w.pnlMenuProducts->rbAIFDisabled->parentWidget(), w.pnlMenuProducts->pnlAIFEnable);
}

void tst_MainWindow::languageListsAndDialogs()
{
    frmMain& w = *window_;
    QStringList entries;
    for (int i = 0; i < w.pnlMenuProducts->cbInputLanguage->count(); ++i)
        entries << w.pnlMenuProducts->cbInputLanguage->itemText(i);
    // The order counts as much as the names, since the entry's index is the number of the input
    // language: German is entry 5 and language 5.
    QCOMPARE(entries, (QStringList{ "English", "French", "FrenchCanadian", "Spanish", "Portuguese", "German",
                                    "Swedish", "Russian", "Italian", "Katakana" }));
    QCOMPARE(w.pnlMenuProducts->cbInputLanguage->itemText(1), QStringLiteral("French"));
    QVERIFY(!w.pnlMenuProducts->cbInputLanguage->isEditable());
    QCOMPARE(w.dlgOpenFile.filter, QStringLiteral("Zorn CBR Files (*.cbr)"));
    QCOMPARE(w.dlgSaveFile.filter, QStringLiteral("Zorn CBR Files (*.cbr)"));
    QCOMPARE(w.dlgSaveFile.defaultSuffix, QStringLiteral("cbr"));
}

void tst_MainWindow::pagesStacked()
{
    frmMain& w = *window_;
    // The children come in the order they were added to the stack, which the comparison below
    // fixes as lanes, products, groups.
    const QList<PageCanvas*> pages = w.pageStack->findChildren<PageCanvas*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(pages, (QList<PageCanvas*>{ w.pnllanes, w.pnlMenuProducts, w.pnlMenuGroups }));
    for (const PageCanvas* page : pages)
        QCOMPARE(page->geometry(), w.pageStack->rect());

    // Only the page on show takes input.
    QCOMPARE(w.pageStack->pageOnShow(), w.pnlMenuProducts);
    QVERIFY(w.pnlMenuProducts->isEnabled());
    QVERIFY(!w.pnllanes->isEnabled());
    // Hiding the products page is enough to bring up the lanes page beneath it; nothing shows the
    // lanes page explicitly.
    w.pnlMenuProducts->hide();
    QCOMPARE(w.pageStack->pageOnShow(), w.pnllanes);
    QVERIFY(w.pnllanes->isEnabled());
    w.pnlMenuGroups->show();
    QCOMPARE(w.pageStack->pageOnShow(), w.pnlMenuGroups);
    QVERIFY(!w.pnllanes->isEnabled());
}

void tst_MainWindow::resizing()
{
    frmMain& w = *window_;
    // The minimum is the outer size, frame included, once a window manager
    // (if any) has framed the window.
    QTRY_COMPARE(w.minimumSize() + (w.frameGeometry().size() - w.size()), QSize(604, 531));
    QCOMPARE(w.height(), 540);

    const QRect caption = w.pnlMenuProducts->lblCookTemp->geometry();
    const QRect list = w.pnlMenuProducts->dgvMenuItems->geometry();
    const QRect link = w.pnlMenuProducts->linkLabel2->geometry();
    w.resize(w.width() + 100, w.height() + 60);
    // Half of the added width goes to the left of the content: 100 more pixels move a control by
    // 50. The added height goes to the product list, which grows by 60 while the link keeps its
    // distance from the top.
    QTRY_COMPARE(w.pnlMenuProducts->lblCookTemp->geometry(), caption.translated(50, 0));
    QCOMPARE(w.pnlMenuProducts->dgvMenuItems->geometry(), list.translated(50, 0).adjusted(0, 0, 0, 60));
    QCOMPARE(w.pnlMenuProducts->linkLabel2->geometry(), link.translated(50, 0));

    // The group-product list grows the same way: designed at 301, 78; 275 by 403.
    w.pnlMenuGroups->show();
    const QSize page = w.pnlMenuGroups->size();
    // The position is worked out from the page's present size. A page 680 wide and 576 high gives
    // x = 301 + 50 = 351, y = 54 and a height of 403 + 576 - 516 = 463; the width stays 275.
    const QRect designed(301 + (page.width() - 580) / 2, 78 - 24, 275, 403 + page.height() - (540 - 24));
    QTRY_COMPARE(w.pnlMenuGroups->dgvMenuGroupProducts->geometry(), designed);

    // Smaller than the minimum in both directions, so the window must stop at its minimum outer
    // size.
    w.resize(300, 200);
    QTRY_COMPARE(w.frameGeometry().size(), QSize(604, 531));
}

// Where a control covers its page: a link only where its text is, as only
// that part takes clicks.
static QRect footprint(const QWidget* control)
{
    // textRect is in the link's own coordinates; adding the link's position brings it into the
    // page's, where geometry() of the other controls already is.
    if (const auto* link = qobject_cast<const LinkLabel*>(control))
        return link->textRect().translated(link->pos());
    return control->geometry();
}

// Compares each pair of direct children once and returns the overlapping ones as "first/second",
// or an empty text when there are none. Controls that are hidden on the page, such as closed
// in-place editors, do not count. Rectangles that merely touch along an edge do not intersect.
static QString overlaps(const PageCanvas* page)
{
    QStringList found;
    const QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i]->isVisibleTo(page) && controls[j]->isVisibleTo(page)
                && footprint(controls[i]).intersects(footprint(controls[j])))
                found << controls[i]->objectName() + QLatin1Char('/') + controls[j]->objectName();
    return found.join(QStringLiteral(", "));
}

// Shows the lanes page by hiding the other two: neither comparison is true for it, and it lies
// beneath them.
static void showPage(frmMain& w, const PageCanvas* page)
{
    w.pnlMenuProducts->setVisible(page == w.pnlMenuProducts);
    w.pnlMenuGroups->setVisible(page == w.pnlMenuGroups);
}

void tst_MainWindow::widenedPagesKeepTheirLayout_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<QPoint>("neighbourAt");    // designed, in window coordinates
    QTest::addColumn<QPoint>("designedOffset"); // link's top left from its neighbour's, as designed
    // Offsets are written as link minus neighbour to keep both designed positions readable: here
    // the link at x = 480 stands 186 to the right of its neighbour at 294, on the same line.
    QTest::newRow("products: Lane Products beside Menu Groups")
        << "pnlMenuProducts" << "linkLabel2" << "lblMenuGroups" << QPoint(294, 470) << QPoint(480 - 294, 0);
    QTest::newRow("products: Menu Groups under Filter Count")
        << "pnlMenuProducts" << "lblMenuGroups" << "lblFilterCount" << QPoint(294, 442) << QPoint(0, 470 - 442);
    QTest::newRow("groups: Lane Products under the on/off pair")
        << "pnlMenuGroups" << "linkLabel1" << "pnlGroupEnable" << QPoint(12, 311) << QPoint(100 - 12, 400 - 311);
    QTest::newRow("lanes: Menu Products under lane 17")
        << "pnllanes" << "lblMenuProducts" << "lane17" << QPoint(30, 375) << QPoint(270 - 30, 434 - 375);
}

void tst_MainWindow::widenedPagesKeepTheirLayout()
{
    QFETCH(QString, page);
    QFETCH(QString, link);
    QFETCH(QString, neighbour);
    QFETCH(QPoint, neighbourAt);
    QFETCH(QPoint, designedOffset);
    frmMain& w = *window_;
    auto* canvas = w.pageStack->findChild<PageCanvas*>(page);
    QVERIFY(canvas);
    showPage(w, canvas);
    const QWidget* linkControl = canvas->findChild<QWidget*>(link);
    const QWidget* neighbourControl = canvas->findChild<QWidget*>(neighbour);
    QVERIFY(linkControl && neighbourControl);

    // From the smallest window, whatever the frame leaves of it, to a wide one.
    for (const QSize size : { w.minimumSize(), QSize(1000, 700), QSize(1200, 900) }) {
        w.resize(size);
        // The window and then the page must have taken the new size before anything is measured,
        // as the layout may follow the resize later.
        QTRY_COMPARE(w.size(), size);
        QTRY_COMPARE(canvas->width(), size.width());
        const QString where = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
        QVERIFY2(overlaps(canvas).isEmpty(), qPrintable(overlaps(canvas) + where));
        // The link keeps its designed distance at each size, so extra width must not pull the two
        // controls apart.
        QCOMPARE(linkControl->pos() - neighbourControl->pos(), designedOffset);
        // The page's content stays centred, its distance from the top kept.
        QCOMPARE(neighbourControl->pos(), neighbourAt + QPoint((size.width() - 580) / 2, -24));
    }
}

void tst_MainWindow::widenedLinksLeaveTheListItsClicks()
{
    // Where "Lane Products" was designed, the widened window has the product
    // list: a click there selects a product and stays on the page.
    frmMain& w = *window_;
    w.resize(1200, 900);
    QTRY_COMPARE(w.pnlMenuProducts->width(), 1200);
    // Five pixels right of and eight below the link's designed corner at 480, 470, less the 24
    // above the page. At a width of 1200 the content moves by 310, so the link itself now begins
    // at x = 790.
    const QPoint onPage(485, 470 - 24 + 8);
    QWidget* hit = w.pnlMenuProducts->childAt(onPage);
    QVERIFY(hit);
    // childAt returns the innermost widget, which is the list's viewport, so the list is its
    // parent.
    QCOMPARE(hit->parentWidget(), w.pnlMenuProducts->dgvMenuItems);
    const QPoint inList = w.pnlMenuProducts->dgvMenuItems->viewport()->mapFrom(w.pnlMenuProducts, onPage);
    const int row = w.pnlMenuProducts->dgvMenuItems->rowAt(inList.y());
    // rowAt gives -1 where there is no row. Row 0 is ruled out as well, so the click has to select
    // a row other than the first.
    QVERIFY(row > 0);
    // The click goes to the native window and not to the list, so the toolkit itself decides which
    // widget lies under the point, as with a real mouse.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.pnlMenuProducts->mapTo(&w, onPage));
    QTRY_COMPARE(w.pnlMenuProducts->dgvMenuItems->selectedRow(), row);
    QVERIFY(w.productsPageShown());
    QVERIFY(!w.groupsPageShown());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
