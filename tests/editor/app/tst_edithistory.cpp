// Edit > Undo and Redo in the window: the texts name the step, the keys step back and forward, the page follows, a box being typed in keeps its own undo.
#include "editor/groups/GroupsFixture.h"

#include "widgets/CustomTextBox.h"
#include "widgets/EditorControls.h"
#include "widgets/Labels.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

using namespace GroupsFixture;

// Each test works on a fresh window with the default menu. Most make one change through the page,
// undo it with a key or the menu item, and compare the whole document by its bytes, which also
// catches a change in a place the test does not name. Undo is often run from another page or
// product, since it has to bring the changed place back on show.
class tst_EditHistory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editMenu();
    void keysStepBackAndForward_data();
    void keysStepBackAndForward();
    void undoShowsTheChangedGroup();
    void undoShowsTheChangedLaneRow();
    void typingBoxKeepsItsOwnUndo_data();
    void typingBoxKeepsItsOwnUndo();
    void newClearsTheHistory();
    void shownUndoWritesNothingBack();

private:
    // Opens the sensitivity editor of the shown product, types value and leaves with Tab.
    void typeSensitivity(int value);

    std::unique_ptr<DefaultWindow> fixture_;
    frmMain* w_ = nullptr;
};

void tst_EditHistory::init()
{
    fixture_ = std::make_unique<DefaultWindow>();
    w_ = fixture_->window.get();
    QVERIFY(w_);
    // Keyboard shortcuts reach a window that is active, so without this the Ctrl+Z tests would
    // depend on what else has the focus.
    QVERIFY(activate(*w_));
}

void tst_EditHistory::cleanup()
{
    fixture_->prompts.answers.clear();
    // A single No is left, so a save prompt that comes up while the window goes away is declined,
    // whatever the test had queued.
    fixture_->prompts.answers << PromptAnswer::No;
    w_ = nullptr;
    fixture_.reset();
}

void tst_EditHistory::typeSensitivity(int value)
{
    // The click on the shown value opens the number editor over it. Ctrl+A makes the typed digits
    // replace the old ones, and Tab commits them, which makes one step in the history; the editor
    // hidden at the end shows that the value was accepted.
    QTest::mouseClick(w_->pnlMenuProducts->txtCookFlex, Qt::LeftButton);
    QVERIFY(w_->pnlMenuProducts->nudDecimalInput->hasFocus());
    QTest::keyClick(w_->pnlMenuProducts->nudDecimalInput, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w_->pnlMenuProducts->nudDecimalInput, QString::number(value));
    QTest::keyClick(w_->pnlMenuProducts->nudDecimalInput, Qt::Key_Tab);
    QVERIFY(!w_->pnlMenuProducts->nudDecimalInput->isVisible());
}

void tst_EditHistory::editMenu()
{
    QCOMPARE(w_->msMain->actions().at(1), w_->msiEdit->menuAction());
    // The extra brackets keep the commas of the list from being read as further arguments of the
    // macro.
    QCOMPARE(w_->msiEdit->actions(), (QList<QAction*>{ w_->msiUndo, w_->msiRedo }));
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo"));
    QCOMPARE(w_->msiRedo->text(), QStringLiteral("&Redo"));
    // Starting the window fills the pages, and that must not leave a step behind.
    QVERIFY(!w_->msiUndo->isEnabled());
    QVERIFY(!w_->msiRedo->isEnabled());
    QCOMPARE(w_->msiUndo->shortcuts(), (QList<QKeySequence>{ QKeySequence(QStringLiteral("Ctrl+Z")) }));
    QCOMPARE(w_->msiRedo->shortcuts(),
             (QList<QKeySequence>{ QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y")) }));
}

void tst_EditHistory::keysStepBackAndForward_data()
{
    QTest::addColumn<QKeySequence>("redoKey");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(QStringLiteral("Ctrl+Shift+Z"));
    QTest::newRow("Ctrl+Y") << QKeySequence(QStringLiteral("Ctrl+Y"));
}

void tst_EditHistory::keysStepBackAndForward()
{
    QFETCH(QKeySequence, redoKey);
    // Product 1 has sensitivity 7 in the default menu; product 3 has 5.
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 2);
    typeSensitivity(2);
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Sensitivity of product 3"));
    // The state after the edit, which the redo has to restore to the byte.
    const QByteArray changed = documentBytes();

    // From another product, the undo brings product 3 back on show.
    clickRow(w_->pnlMenuProducts->dgvMenuItems, 0);
    // The focus is put into the list, as a box being typed in would keep Ctrl+Z for itself.
    w_->pnlMenuProducts->dgvMenuItems->setFocus();
    QTest::keyClick(w_->pnlMenuProducts->dgvMenuItems, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ZornMenus_getProductsMenu().products[2].cookFlex, uint8_t(5));
    QCOMPARE(w_->session().currentProduct, 2);
    QCOMPARE(w_->pnlMenuProducts->dgvMenuItems->selectedRow(), 2);
    QCOMPARE(w_->pnlMenuProducts->txtCookFlex->text(), QStringLiteral("5"));
    QCOMPARE(w_->msiRedo->text(), QStringLiteral("&Redo Sensitivity of product 3"));
    // There was one step and it is undone. Had showing product 3 again written anything, a new
    // step would be here and the redo would be lost.
    QVERIFY(!w_->msiUndo->isEnabled());

    QTest::keySequence(w_->pnlMenuProducts->dgvMenuItems, redoKey);
    QCOMPARE(documentBytes(), changed);
    QCOMPARE(w_->pnlMenuProducts->txtCookFlex->text(), QStringLiteral("2"));
    QVERIFY(!w_->msiRedo->isEnabled());
    QVERIFY(fixture_->prompts.shown.isEmpty());
}

void tst_EditHistory::undoShowsTheChangedGroup()
{
    const QByteArray before = documentBytes();
    clickLink(w_->pnlMenuProducts->lblMenuGroups);
    clickRow(w_->pnlMenuGroups->dgvMenuGroups, 1);
    fixture_->prompts.answers << PromptAnswer::Yes;
    click(w_->pnlMenuGroups->btnDeleteGroup);
    QCOMPARE(w_->pnlMenuGroups->dgvMenuGroups->rowCount(), 2);
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Delete Group 2: LUNCH"));

    // Undone from the products page: the groups page shows group 2 again.
    clickLink(w_->pnlMenuGroups->linkLabel1);
    // The way back leads over the lanes page: groups, lanes, products. The undo then has to change
    // the page and not merely refresh the one on show.
    clickLink(w_->pnllanes->lblMenuProducts);
    QVERIFY(w_->productsPageShown());
    w_->msiUndo->trigger();
    QCOMPARE(documentBytes(), before);
    QVERIFY(w_->groupsPageShown());
    QCOMPARE(w_->pnlMenuGroups->dgvMenuGroups->rowCount(), 3);
    // Row 1 is group 2. After the deletion another row may be selected, so the undo has to choose
    // the restored group itself.
    QCOMPARE(w_->pnlMenuGroups->dgvMenuGroups->selectedRow(), 1);
    QCOMPARE(w_->pnlMenuGroups->txtGroupName->text(), QStringLiteral("LUNCH"));
}

void tst_EditHistory::undoShowsTheChangedLaneRow()
{
    // Product 4 into LUNCH, then lane 5 of LUNCH given it.
    clickLink(w_->pnlMenuProducts->lblMenuGroups);
    clickRow(w_->pnlMenuGroups->dgvMenuGroups, 1);
    QTest::mouseClick(w_->pnlMenuGroups->dgvMenuGroupProducts->viewport(), Qt::LeftButton, {},
                      cellCentre(w_->pnlMenuGroups->dgvMenuGroupProducts, 3, 1));
    // Bit 2 stands for group 2, so the bit number is the group number and not the row in the list,
    // which is 1. The lane table is counted the same way: laneRow(2) is LUNCH.
    QCOMPARE(ZornMenus_getProductsMenu().products[3].groupMask, uint8_t(0b100));
    clickLink(w_->pnlMenuGroups->linkLabel1);
    QVERIFY(chooseEntry(w_->pnllanes->lanegroup, 1));
    // laneLists[4] is lane 5, and entry 0 is product 4, as the lane's value of 4 shows: lanes
    // store the product number counted from 1, not the position in the list.
    QVERIFY(chooseEntry(w_->pnllanes->laneLists[4], 0));
    QCOMPARE(laneRow(2).at(4), char(4));
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Lane 5 of Group 2"));

    clickLink(w_->pnllanes->lblMenuProducts);
    w_->msiUndo->trigger();
    // 0 means no product in the lane, which the list shows as no selection, index -1.
    QCOMPARE(laneRow(2).at(4), char(0));
    QVERIFY(w_->pnllanes->isVisible());
    QCOMPARE(w_->pnllanes->lanegroup->currentIndex(), 1);
    QCOMPARE(w_->pnllanes->laneLists[4]->currentIndex(), -1);
    w_->msiRedo->trigger();
    QCOMPARE(w_->pnllanes->laneLists[4]->currentIndex(), 0);
}

void tst_EditHistory::typingBoxKeepsItsOwnUndo_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("product name editor") << "name";
    QTest::newRow("group name box") << "group";
    QTest::newRow("number editor") << "number";
    QTest::newRow("time editor") << "time";
}

void tst_EditHistory::typingBoxKeepsItsOwnUndo()
{
    QFETCH(QString, box);
    typeSensitivity(3); // one step to undo, which the box's keys must leave alone
    const QByteArray changed = documentBytes();
    QWidget* typing = nullptr;
    if (box == "name") {
        QTest::mouseClick(w_->pnlMenuProducts->txtProductName, Qt::LeftButton);
        typing = w_->pnlMenuProducts->txtNameInput;
    } else if (box == "group") {
        clickLink(w_->pnlMenuProducts->lblMenuGroups);
        // The group name is typed straight into its box, while the other three rows open an editor
        // by a click on the shown value.
        typing = w_->pnlMenuGroups->txtGroupName;
        QTest::mouseClick(w_->pnlMenuGroups->txtGroupName->viewport(), Qt::LeftButton);
    } else if (box == "number") {
        QTest::mouseClick(w_->pnlMenuProducts->txtFilterCount, Qt::LeftButton);
        typing = w_->pnlMenuProducts->nudDecimalInput;
    } else {
        QTest::mouseClick(w_->pnlMenuProducts->txtHoldTime, Qt::LeftButton);
        typing = w_->pnlMenuProducts->dtpTimeInput;
    }
    QVERIFY(QTest::qWaitFor([typing] { return typing->hasFocus(); }, 1000));
    // hasFocus also holds for a widget whose focus proxy has the focus, so the keys are sent to
    // the widget that really has it.
    QWidget* keys = QApplication::focusWidget();
    // The two name boxes are text boxes with an undo of their own: Backspace takes off the last
    // letter and Ctrl+Z brings it back. The number and time editors just get the key, with nothing
    // typed before.
    if (auto* text = qobject_cast<CustomTextBox*>(typing)) {
        const QString shown = text->toPlainText();
        QTest::keyClick(keys, Qt::Key_End);
        QTest::keyClick(keys, Qt::Key_Backspace);
        QCOMPARE(text->toPlainText(), shown.chopped(1));
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->toPlainText(), shown);
    } else {
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    }
    // In a text box Ctrl+Y takes the letter off again, Ctrl+Shift+Z finds nothing more to redo and
    // Ctrl+Z puts the letter back, so the text ends as it began. If one of these keys got through
    // to the Edit menu, the sensitivity step would be undone and the bytes or the menu text would
    // differ.
    QTest::keyClick(keys, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(typing->isVisible());
    QCOMPARE(documentBytes(), changed);
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Sensitivity of product 1"));
}

void tst_EditHistory::newClearsTheHistory()
{
    typeSensitivity(4);
    QVERIFY(w_->msiUndo->isEnabled());
    // Declines the save, so New goes ahead and replaces the document. The old steps belong to the
    // menu that is gone and would be wrong on the new one.
    fixture_->prompts.answers << PromptAnswer::No;
    w_->msiNew->trigger();
    QVERIFY(!w_->msiUndo->isEnabled());
    QVERIFY(!w_->msiRedo->isEnabled());
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo"));
}

void tst_EditHistory::shownUndoWritesNothingBack()
{
    // A file whose disabled product 20 keeps group bits: showing it writes
    // the disabled flag back, which takes it out of the groups (a step).
    auto started = startWith([](TestMenu& menu) { menu.library->products[19].groupMask = 0b101; });
    QVERIFY(started);
    frmMain& w = *started->window;
    QVERIFY(activate(w));
    clickRow(w.pnlMenuProducts->dgvMenuItems, 19);
    // From binary 101 the bit of group 2 is taken out and bit 0 stays, which leaves 1.
    QCOMPARE(ZornMenus_getProductsMenu().products[19].groupMask, uint8_t(1));
    QCOMPARE(w.msiUndo->text(), QStringLiteral("&Undo Disable product 20"));
    clickRow(w.pnlMenuProducts->dgvMenuItems, 0);

    // Undone from product 1, product 20 is shown again with its bits, and
    // showing it changes nothing: the step can be redone.
    w.msiUndo->trigger();
    QCOMPARE(w.session().currentProduct, 19);
    QVERIFY(w.pnlMenuProducts->rbProductDisabled->isChecked());
    QCOMPARE(ZornMenus_getProductsMenu().products[19].groupMask, uint8_t(0b101));
    QCOMPARE(w.msiRedo->text(), QStringLiteral("&Redo Disable product 20"));
    QVERIFY(!w.msiUndo->isEnabled());
    // For the save prompt when this second window closes at the end of the test; cleanup queues
    // its No for the fixture's window, not for this one.
    started->prompts.answers << PromptAnswer::No;
}

QTEST_MAIN(tst_EditHistory)
#include "tst_edithistory.moc"
