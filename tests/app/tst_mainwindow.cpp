// The main window's structure: menu bar, controls and their settings, pages and resizing.
#include "app/WindowFixture.h"

#include "app/EditorControls.h"
#include "app/Labels.h"
#include "app/PageCanvas.h"
#include "util/CustomTextBox.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace WindowFixture;

// Checks the main window as a user meets it: menu bar and exit, texts and editors of the products
// page, radio buttons, language list, file dialogs, stacked pages and resizing. Qt Test calls init
// before and cleanup after each test function, and for each data row, so every check starts with a
// fresh DefaultWindow and may change it freely. fixture_ owns that window and window_ only borrows
// it for the tests. Checks that depend on events being processed wait with qWaitFor or
// QTRY_COMPARE instead of comparing at once.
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

private:
    std::unique_ptr<DefaultWindow> fixture_;
    frmMain* window_ = nullptr;
};

void tst_MainWindow::init()
{
    fixture_ = std::make_unique<DefaultWindow>();
    window_ = fixture_->window.get();
    // A failure here makes Qt Test skip the test function, so the tests use window_ without
    // checking it again.
    QVERIFY(window_);
}

void tst_MainWindow::cleanup()
{
    // Cleared first, so it does not point to a window the fixture has destroyed.
    window_ = nullptr;
    fixture_.reset();
}

// Separators become "-", which lets one list comparison check the order of the entries and where
// the groups divide.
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
    // The texts are compared with their ampersands, so the access keys are checked too.
    QCOMPARE(actionTexts(w.msMain->actions()), (QStringList{ "&File", "&Help" }));
    QCOMPARE(actionTexts(w.msiFile->actions()), (QStringList{ "&New", "&Open", "&Save", "Save &As", "-", "&Exit" }));
    QCOMPARE(actionTexts(w.msiHelp->actions()), (QStringList{ "&About" }));
    // Entries are reached by access keys only; a shortcut added to one of them fails here.
    for (const QMenu* menu : { w.msiFile, w.msiHelp })
        for (const QAction* action : menu->actions())
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));

    // The version item stands at the right-hand end of the bar.
    QCOMPARE(w.version100000ToolStripMenuItem->text(), QStringLiteral("Version 10.00.010"));
    auto* version = qobject_cast<QToolButton*>(w.msMain->cornerWidget(Qt::TopRightCorner));
    QVERIFY(version);
    QCOMPARE(version->defaultAction(), w.version100000ToolStripMenuItem);
    // Allows up to about 10 pixels of style margin at the right edge; the next check makes sure
    // the item does not overlap Help.
    QVERIFY(version->geometry().right() >= w.msMain->width() - 10);
    QVERIFY(version->geometry().left() > w.msMain->actionGeometry(w.msiHelp->menuAction()).right());
    QVERIFY(!w.windowIcon().isNull());
}

void tst_MainWindow::exitThroughAccessKeys()
{
    frmMain& w = *window_;
    // The answer has to be queued before the keys are sent, because the prompt comes up while the
    // window is closing.
    fixture_->prompts.answers << PromptAnswer::No;
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    // The menu opens as a popup, and E is sent to the popup itself, so it has to be visible first.
    QVERIFY(QTest::qWaitFor([&] { return w.msiFile->isVisible(); }, 1000));
    QTest::keyClick(w.msiFile, Qt::Key_E);
    QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, 1000));
    // Compares the whole list: the question is asked exactly once and nothing else is asked.
    QCOMPARE(fixture_->prompts.texts(), QStringList{ QStringLiteral("Save menu file?") });
}

void tst_MainWindow::productsPageTexts_data()
{
    // Columns have to be declared before the first newRow, and their names must match the QFETCH
    // calls.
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
    // The control's name doubles as the row's tag, so a failure names the control.
    for (const auto& [control, text] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(text);
}

void tst_MainWindow::productsPageTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    // Finds the control by object name within the products page, so one that was renamed or moved
    // to another page fails at the next line.
    const QWidget* widget = window_->pnlMenuProducts->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Reading the property works alike for labels, links and buttons, without a cast to each
    // class.
    QCOMPARE(widget->property("text").toString(), text);
    QVERIFY(widget->isVisible());
}

void tst_MainWindow::inPlaceEditors()
{
    frmMain& w = *window_;
    // isHidden is about the widget's own state; !isVisible would also pass if merely a parent were
    // hidden.
    QVERIFY(w.txtNameInput->isHidden());
    QVERIFY(w.nudDecimalInput->isHidden());
    QVERIFY(w.dtpTimeInput->isHidden());
    QCOMPARE(w.txtNameInput->maxLength(), 19);
    QVERIFY(!w.txtNameInput->isSingleLine());
    QVERIFY(w.txtNameInput->font().bold());
    QCOMPARE(w.txtNameInput->size(), QSize(121, 34));
    QCOMPARE(w.nudDecimalInput->size(), QSize(121, 20));
    // The quoted spaces are literal text in a Qt display format and indent the time.
    QCOMPARE(w.dtpTimeInput->displayFormat(), QStringLiteral("'       'HH:mm:ss"));
    // The Tab key must not reach this editor; other ways to focus it are left open.
    QVERIFY(!(w.dtpTimeInput->focusPolicy() & Qt::TabFocus));
    // Only the product list has a context menu.
    for (const QWidget* editor : { static_cast<QWidget*>(w.txtNameInput), static_cast<QWidget*>(w.nudDecimalInput),
                                   static_cast<QWidget*>(w.dtpTimeInput) })
        QCOMPARE(editor->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(actionTexts(w.menuDeleteProduct->actions()), QStringList{ "Delete Product" });

    // An editor lies over the value it edits, also after the window grew.
    w.pnlMenuProducts->placeOver(w.dtpTimeInput, w.txtHoldTime, QPoint(0, 1));
    w.resize(w.width() + 80, w.height());
    // The products page moves its contents when the window widens, so the editor has to follow its
    // value and keep the offset of one pixel down. The retry gives the layout time to settle.
    QTRY_COMPARE(w.dtpTimeInput->pos(), w.txtHoldTime->pos() + QPoint(0, 1));
}

void tst_MainWindow::radioPairsAreIndependent()
{
    frmMain& w = *window_;
    w.rbProductEnabled->setChecked(true);
    w.rbAIFEnabled->setChecked(true);
    // A real click, not setChecked, switches one pair; the other pair has to keep its state.
    QTest::mouseClick(w.rbProductDisabled, Qt::LeftButton);
    QVERIFY(w.rbProductDisabled->isChecked());
    QVERIFY(!w.rbProductEnabled->isChecked());
    QVERIFY(w.rbAIFEnabled->isChecked());
    // Radio buttons exclude one another among siblings of the same parent, so the separate panels
    // are what keeps the two pairs apart.
    QCOMPARE(w.rbProductEnabled->parentWidget(), w.pnlProductEnable);
    QCOMPARE(w.rbAIFDisabled->parentWidget(), w.pnlAIFEnable);
}

void tst_MainWindow::languageListsAndDialogs()
{
    frmMain& w = *window_;
    QStringList entries;
    for (int i = 0; i < w.cbInputLanguage->count(); ++i)
        entries << w.cbInputLanguage->itemText(i);
    // The order matters as well as the texts, as the lists are compared entry by entry.
    QCOMPARE(entries, (QStringList{ "English", "French", "FrenchCanadian", "Spanish", "Portuguese", "German",
                                    "Swedish", "Russian", "Italian", "Katakana" }));
    QCOMPARE(w.cbInputLanguage->itemText(1), QStringLiteral("French"));
    QVERIFY(!w.cbInputLanguage->isEditable());
    QCOMPARE(w.dlgOpenFile.filter, QStringLiteral("Zorn CBR Files (*.cbr)"));
    QCOMPARE(w.dlgSaveFile.filter, QStringLiteral("Zorn CBR Files (*.cbr)"));
    QCOMPARE(w.dlgSaveFile.defaultSuffix, QStringLiteral("cbr"));
}

void tst_MainWindow::pagesStacked()
{
    frmMain& w = *window_;
    const QList<PageCanvas*> pages = w.pageStack->findChildren<PageCanvas*>(Qt::FindDirectChildrenOnly);
    // The list is compared in child order, which for widgets is also the stacking order, bottom
    // first.
    QCOMPARE(pages, (QList<PageCanvas*>{ w.pnllanes, w.pnlMenuProducts, w.pnlMenuGroups }));
    for (const PageCanvas* page : pages)
        QCOMPARE(page->geometry(), w.pageStack->rect());

    // Only the page on show takes input.
    QCOMPARE(w.pageStack->pageOnShow(), w.pnlMenuProducts);
    QVERIFY(w.pnlMenuProducts->isEnabled());
    QVERIFY(!w.pnllanes->isEnabled());
    w.pnlMenuProducts->hide();
    // Hiding the products page uncovers the lanes page below it, which was never hidden.
    QCOMPARE(w.pageStack->pageOnShow(), w.pnllanes);
    QVERIFY(w.pnllanes->isEnabled());
    w.pnlMenuGroups->show();
    // The groups page lies above the lanes page, so showing it is enough to take over; the lanes
    // page is disabled though nothing hid it.
    QCOMPARE(w.pageStack->pageOnShow(), w.pnlMenuGroups);
    QVERIFY(!w.pnllanes->isEnabled());
}

void tst_MainWindow::resizing()
{
    frmMain& w = *window_;
    // The minimum is the outer size, frame included.
    const QSize frame = w.frameGeometry().size() - w.size();
    // minimumSize leaves out the window frame, so the frame's size is added before comparing with
    // the outer size.
    QCOMPARE(w.minimumSize() + frame, QSize(604, 531));
    QCOMPARE(w.height(), 540);

    const QRect caption = w.lblCookTemp->geometry();
    const QRect list = w.dgvMenuItems->geometry();
    const QRect link = w.linkLabel2->geometry();
    w.resize(w.width() + 100, w.height() + 60);
    // The contents stay centred: of 100 extra pixels of width, half go to the left, which moves
    // the caption by 50.
    QTRY_COMPARE(w.lblCookTemp->geometry(), caption.translated(50, 0));
    // The product list moves by the same 50 pixels and also takes all 60 extra pixels of height.
    QCOMPARE(w.dgvMenuItems->geometry(), list.translated(50, 0).adjusted(0, 0, 0, 60));
    // This link keeps its place while the contents around it move.
    QCOMPARE(w.linkLabel2->geometry(), link);

    // The group-product list grows the same way: designed at 301, 78; 275 by 403.
    w.pnlMenuGroups->show();
    const QSize page = w.pnlMenuGroups->size();
    // The page was designed 580 wide and 540 - 24 = 516 high; the 24 also comes off the top
    // position. A page of 680 by 576 would put the list at 351, 54 with a height of 463.
    const QRect designed(301 + (page.width() - 580) / 2, 78 - 24, 275, 403 + page.height() - (540 - 24));
    QTRY_COMPARE(w.dgvMenuGroupProducts->geometry(), designed);

    // A request below the minimum is held at the minimum, which again counts the frame.
    w.resize(300, 200);
    QTRY_COMPARE(w.frameGeometry().size(), QSize(604, 531));
}

// Supplies main() with an application object; the moc file is included after it because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
