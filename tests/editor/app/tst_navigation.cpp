// Moving between the pages by their links, the Delete key on each page, and the menu bar taking the focus from the group name box.
#include "editor/groups/GroupsFixture.h"

#include "widgets/EditorControls.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace GroupsFixture;

// Drives the window by clicks and keys and checks after each step both what is shown and what the
// menu data holds. Each test starts with a new, active window on the products page. Typed text is
// at first in its editor alone; leaving the editor, by a link or the menu bar, is what stores it.
class tst_Navigation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lanesAndBackLandOnProductOne();
    void menuGroupsLinkCommitsTheEditor();
    void deleteKeyOnGroupsPage();
    void menuBarStoresTheGroupName();

private:
    std::unique_ptr<DefaultWindow> fixture_;
    frmMain* w_ = nullptr;
};

void tst_Navigation::init()
{
    fixture_ = std::make_unique<DefaultWindow>();
    w_ = fixture_->window.get();
    QVERIFY(w_);
    // Keyboard focus needs an active window; the tests that type or check hasFocus depend on it.
    QVERIFY(activate(*w_));
}

void tst_Navigation::cleanup()
{
    // Answers a test left unused are dropped first, so that No is the one given if a question
    // comes up while the window is taken down. This must happen before the reset, as the prompts
    // belong to the fixture.
    fixture_->prompts.answers.clear();
    fixture_->prompts.answers << PromptAnswer::No;
    w_ = nullptr;
    fixture_.reset();
}

void tst_Navigation::lanesAndBackLandOnProductOne()
{
    // A row other than the first, so that the return to product one at the end is a real change.
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 6);
    QCOMPARE(w_->session().currentProduct, 6);

    clickLink(w_->pnlMenuProducts->lblMenuGroups);
    QVERIFY(w_->groupsPageShown());
    QVERIFY(!w_->productsPageShown());
    QCOMPARE(w_->pnlMenuGroups->dgvMenuGroups->rowCount(), 3);

    clickLink(w_->pnlMenuGroups->linkLabel1);
    QVERIFY(!w_->groupsPageShown());
    QVERIFY(!w_->productsPageShown());
    QVERIFY(w_->pnllanes->isVisible());
    QCOMPARE(w_->pnllanes->lanegroup->currentText(), QStringLiteral("ALL RECIPE"));

    // The lanes page's language is the one the products page comes back in.
    QVERIFY(chooseEntry(w_->pnllanes->languageselection, 5));
    QCOMPARE(w_->session().currentInputLanguage, 5);
    clickLink(w_->pnllanes->lblMenuProducts);

    QVERIFY(w_->productsPageShown());
    QVERIFY(w_->pnlMenuProducts->isVisible());
    QCOMPARE(w_->session().currentProduct, 0);
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->selectedRow(), 0);
    QCOMPARE(w_->pnlMenuProducts->cbInputLanguage->currentIndex(), 5);
    QCOMPARE(w_->pnlMenuProducts->cbInputLanguage->currentText(), QStringLiteral("German"));
    QCOMPARE(w_->pnlMenuProducts->txtProductName->text(), ZornMenus_defaultProductName(0, 5));
    // The list row counts from 0 but productName's product from 1, so row 1 is compared with
    // product 2.
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->item(1, 1)->text(), productName(2, 5));
}

void tst_Navigation::menuGroupsLinkCommitsTheEditor()
{
    QTest::mouseClick(w_->pnlMenuProducts->txtCookFlex, Qt::LeftButton);
    QVERIFY(w_->pnlMenuProducts->nudDecimalInput->hasFocus());
    // Selecting the old value first makes the typed 3 replace it instead of being added to its
    // digits.
    QTest::keyClick(w_->pnlMenuProducts->nudDecimalInput, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w_->pnlMenuProducts->nudDecimalInput, QStringLiteral("3"));
    clickLink(w_->pnlMenuProducts->lblMenuGroups);
    // No Enter was pressed: the click on the link has to store the value and close the editor
    // before the page changes.
    QCOMPARE(ZornMenus_getProductsMenu().products[0].cookFlex, uint8_t(3));
    QVERIFY(!w_->pnlMenuProducts->nudDecimalInput->isVisible());
    QVERIFY(w_->groupsPageShown());
}

void tst_Navigation::deleteKeyOnGroupsPage()
{
    ScriptedPrompts& prompts = fixture_->prompts;
    clickLink(w_->pnlMenuProducts->lblMenuGroups);
    clickRow(w_->pnlMenuGroups->dgvMenuGroups, 1, Qt::LeftButton);
    QCOMPARE(w_->session().currentGroup, 1);

    // In the name box the key edits the name.
    QVERIFY(typeGroupName(*w_, QStringLiteral("LUNCHX")));
    // After typing, the cursor stands behind the X. Left puts it before the X, and Delete then
    // removes that letter, leaving LUNCH and asking nothing.
    QTest::keyClick(w_->pnlMenuGroups->txtGroupName, Qt::Key_Left);
    QTest::keyClick(w_->pnlMenuGroups->txtGroupName, Qt::Key_Delete);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(w_->pnlMenuGroups->txtGroupName->toPlainText(), QStringLiteral("LUNCH"));

    // Elsewhere it deletes the selected group, after the question.
    clickRow(w_->pnlMenuGroups->dgvMenuGroups, 1, Qt::LeftButton);
    QCOMPARE(groupName(2, 0), QStringLiteral("LUNCH"));
    prompts.answers << PromptAnswer::Yes;
    QTest::keyClick(w_->pnlMenuGroups->dgvMenuGroups, Qt::Key_Delete);
    QCOMPARE(prompts.texts(), QStringList{ QStringLiteral("Delete selected group?") });
    QCOMPARE(ZornMenus_getProductGroups().groupCount, uint8_t(2));
    // Groups behind the deleted one move up, so the third group is now the second and the count
    // falls from 3 to 2.
    QCOMPARE(groupName(2, 0), QStringLiteral("CHANGEOVER"));
    QCOMPARE(w_->pnlMenuGroups->dgvMenuGroups->rowCount(), 2);
}

void tst_Navigation::menuBarStoresTheGroupName()
{
    clickLink(w_->pnlMenuProducts->lblMenuGroups);
    clickRow(w_->pnlMenuGroups->dgvMenuGroups, 0, Qt::LeftButton);
    QVERIFY(typeGroupName(*w_, QStringLiteral("MORNING")));
    // While the focus is still in the name box the data keeps the old name, which proves that the
    // click on the menu bar does the storing.
    QCOMPARE(groupName(1, 0), QStringLiteral("BREAKFAST"));

    QTest::mouseClick(w_->msMain, Qt::LeftButton, {}, w_->msMain->actionGeometry(w_->msiHelp->menuAction()).center());
    QVERIFY(QTest::qWaitFor([&] { return w_->msiHelp->isVisible(); }, 1000));
    QCOMPARE(groupName(1, 0), QStringLiteral("MORNING"));
    QCOMPARE(w_->pnlMenuGroups->dgvMenuGroups->item(0, 1)->text(), QStringLiteral("MORNING"));
    // Closes the open menu so that it is gone before cleanup takes the window down.
    w_->msiHelp->close();
}

QTEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
