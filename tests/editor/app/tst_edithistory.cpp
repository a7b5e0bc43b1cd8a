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
    QVERIFY(activate(*w_));
}

void tst_EditHistory::cleanup()
{
    fixture_->prompts.answers.clear();
    fixture_->prompts.answers << PromptAnswer::No;
    w_ = nullptr;
    fixture_.reset();
}

void tst_EditHistory::typeSensitivity(int value)
{
    QTest::mouseClick(w_->txtCookFlex, Qt::LeftButton);
    QVERIFY(w_->nudDecimalInput->hasFocus());
    QTest::keyClick(w_->nudDecimalInput, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w_->nudDecimalInput, QString::number(value));
    QTest::keyClick(w_->nudDecimalInput, Qt::Key_Tab);
    QVERIFY(!w_->nudDecimalInput->isVisible());
}

void tst_EditHistory::editMenu()
{
    QCOMPARE(w_->msMain->actions().at(1), w_->msiEdit->menuAction());
    QCOMPARE(w_->msiEdit->actions(), (QList<QAction*>{ w_->msiUndo, w_->msiRedo }));
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo"));
    QCOMPARE(w_->msiRedo->text(), QStringLiteral("&Redo"));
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
    clickRow(w_->dgvMenuItems, 2);
    typeSensitivity(2);
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Sensitivity of product 3"));
    const QByteArray changed = documentBytes();

    // From another product, the undo brings product 3 back on show.
    clickRow(w_->dgvMenuItems, 0);
    w_->dgvMenuItems->setFocus();
    QTest::keyClick(w_->dgvMenuItems, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ZornMenus_getProductsMenu().products[2].cookFlex, uint8_t(5));
    QCOMPARE(w_->currentProduct, 2);
    QCOMPARE(w_->dgvMenuItems->selectedRow(), 2);
    QCOMPARE(w_->txtCookFlex->text(), QStringLiteral("5"));
    QCOMPARE(w_->msiRedo->text(), QStringLiteral("&Redo Sensitivity of product 3"));
    QVERIFY(!w_->msiUndo->isEnabled());

    QTest::keySequence(w_->dgvMenuItems, redoKey);
    QCOMPARE(documentBytes(), changed);
    QCOMPARE(w_->txtCookFlex->text(), QStringLiteral("2"));
    QVERIFY(!w_->msiRedo->isEnabled());
    QVERIFY(fixture_->prompts.shown.isEmpty());
}

void tst_EditHistory::undoShowsTheChangedGroup()
{
    const QByteArray before = documentBytes();
    clickLink(w_->lblMenuGroups);
    clickRow(w_->dgvMenuGroups, 1);
    fixture_->prompts.answers << PromptAnswer::Yes;
    click(w_->btnDeleteGroup);
    QCOMPARE(w_->dgvMenuGroups->rowCount(), 2);
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Delete Group 2: LUNCH"));

    // Undone from the products page: the groups page shows group 2 again.
    clickLink(w_->linkLabel1);
    clickLink(w_->lblMenuProducts);
    QVERIFY(w_->productsPageShown());
    w_->msiUndo->trigger();
    QCOMPARE(documentBytes(), before);
    QVERIFY(w_->groupsPageShown());
    QCOMPARE(w_->dgvMenuGroups->rowCount(), 3);
    QCOMPARE(w_->dgvMenuGroups->selectedRow(), 1);
    QCOMPARE(w_->txtGroupName->text(), QStringLiteral("LUNCH"));
}

void tst_EditHistory::undoShowsTheChangedLaneRow()
{
    // Product 4 into LUNCH, then lane 5 of LUNCH given it.
    clickLink(w_->lblMenuGroups);
    clickRow(w_->dgvMenuGroups, 1);
    QTest::mouseClick(w_->dgvMenuGroupProducts->viewport(), Qt::LeftButton, {},
                      cellCentre(w_->dgvMenuGroupProducts, 3, 1));
    QCOMPARE(ZornMenus_getProductsMenu().products[3].groupMask, uint8_t(0b100));
    clickLink(w_->linkLabel1);
    QVERIFY(chooseEntry(w_->lanegroup, 1));
    QVERIFY(chooseEntry(w_->lane5, 0));
    QCOMPARE(laneRow(2).at(4), char(4));
    QCOMPARE(w_->msiUndo->text(), QStringLiteral("&Undo Lane 5 of Group 2"));

    clickLink(w_->lblMenuProducts);
    w_->msiUndo->trigger();
    QCOMPARE(laneRow(2).at(4), char(0));
    QVERIFY(w_->pnllanes->isVisible());
    QCOMPARE(w_->lanegroup->currentIndex(), 1);
    QCOMPARE(w_->lane5->currentIndex(), -1);
    w_->msiRedo->trigger();
    QCOMPARE(w_->lane5->currentIndex(), 0);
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
        QTest::mouseClick(w_->txtProductName, Qt::LeftButton);
        typing = w_->txtNameInput;
    } else if (box == "group") {
        clickLink(w_->lblMenuGroups);
        typing = w_->txtGroupName;
        QTest::mouseClick(w_->txtGroupName->viewport(), Qt::LeftButton);
    } else if (box == "number") {
        QTest::mouseClick(w_->txtFilterCount, Qt::LeftButton);
        typing = w_->nudDecimalInput;
    } else {
        QTest::mouseClick(w_->txtHoldTime, Qt::LeftButton);
        typing = w_->dtpTimeInput;
    }
    QVERIFY(QTest::qWaitFor([typing] { return typing->hasFocus(); }, 1000));
    QWidget* keys = QApplication::focusWidget();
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
    clickRow(w.dgvMenuItems, 19);
    QCOMPARE(ZornMenus_getProductsMenu().products[19].groupMask, uint8_t(1));
    QCOMPARE(w.msiUndo->text(), QStringLiteral("&Undo Disable product 20"));
    clickRow(w.dgvMenuItems, 0);

    // Undone from product 1, product 20 is shown again with its bits, and
    // showing it changes nothing: the step can be redone.
    w.msiUndo->trigger();
    QCOMPARE(w.currentProduct, 19);
    QVERIFY(w.rbProductDisabled->isChecked());
    QCOMPARE(ZornMenus_getProductsMenu().products[19].groupMask, uint8_t(0b101));
    QCOMPARE(w.msiRedo->text(), QStringLiteral("&Redo Disable product 20"));
    QVERIFY(!w.msiUndo->isEnabled());
    started->prompts.answers << PromptAnswer::No;
}

QTEST_MAIN(tst_EditHistory)
#include "tst_edithistory.moc"
