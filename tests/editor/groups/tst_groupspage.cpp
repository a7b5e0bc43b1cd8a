// The groups page as a user drives it: groups added and deleted, ON/OFF, names with their checks, membership ticks.
#include "editor/groups/GroupsFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstring>

using namespace GroupsFixture;

namespace {

// Indices of the input languages. The same number picks the row of groupName[language][group], the
// entry of the language list and the session's currentInputLanguage, so a change in the order of
// that list would break these together.
constexpr int kEnglish = 0;
constexpr int kFrench = 1;
constexpr int kSpanish = 3;
constexpr int kGerman = 5;
constexpr int kKatakana = 9;

// Nine kana take three UTF-8 bytes each, 27 bytes in all, which is the longest group name the page
// accepts. One more character makes 30 bytes and is refused.
const QString kNineKana = QStringLiteral("アイウエオカキクケ");

// Leaves the group name box by way, as a user may: a click on another
// control (productRow of the members, language of the language list), File
// > Save, or the File menu's access key.
bool clickAway(frmMain& window, const QString& way, int productRow, int language)
{
    // This way always clicks row 0, so a caller must first select another group if the click is to
    // mean a move. Enter is not handled here, since it leaves the box by a key and not by another
    // control.
    if (way == "group row")
        clickRow(window.pnlMenuGroups->dgvMenuGroups, 0);
    else if (way == "product row")
        clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, productRow);
    else if (way == "Add Group")
        click(window.pnlMenuGroups->btnAddGroup);
    else if (way == "Group ON")
        click(window.pnlMenuGroups->rbGroupEnabled);
    else if (way == "language list")
        return chooseEntry(window.pnlMenuGroups->cbGroupLanguage, language);
    else if (way == "language list opened")
        QTest::mouseClick(window.pnlMenuGroups->cbGroupLanguage, Qt::LeftButton);
    else if (way == "Lane Products link")
        clickLink(window.pnlMenuGroups->linkLabel1);
    else if (way == "File Save")
        window.msiSave->trigger();
    else if (way == "File menu")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    else
        return false;
    // Only a recognised way gets here. An unknown one returns false, so that the caller's QVERIFY
    // fails and a misspelt data row cannot pass without having clicked anything.
    return true;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. Each test starts its own window, through DefaultWindow or through startWith
// with a changed menu, so none relies on what an earlier one did. Groups are numbered from 1 in
// the document (names, ON flags, lane rows, bits of groupMask) but from 0 in the list rows and in
// currentGroup: group 3 is row 2.
class tst_GroupsPage : public QObject {
    Q_OBJECT

private slots:
    void pageShowsGroupsAndMembers();
    void addUpToSevenThenRefused();
    void newGroupLeftEmpty();
    void deleteInTheMiddle();
    void deleteAnsweredNo();
    void clickBelowRowsKeepsGroup();
    void deleteLastGroups();
    void onOffExclusive();
    void fileWithTwoGroupsOn();
    // The table is built once and nameChecks then runs once for each of its rows, each time with a
    // new window.
    void nameChecks_data();
    void nameChecks();
    void nameStoredOnEveryWayOut_data();
    void nameStoredOnEveryWayOut();
    void refusedNameStopsTheClick_data();
    void refusedNameStopsTheClick();
    void newGroupNamedInGerman();
    void nameBoxLength_data();
    void nameBoxLength();
    void nameEntryRules();
    void twoLineNameShownWhole();
    void membershipTicks();
    void disabledProductsLookDisabled();
    void saveDisablingShownAtOnce();
    void spaceTicksTheFocusedRow();
    void deletePromptNamesTheGroup_data();
    void deletePromptNamesTheGroup();
    void deletePromptInTheRealBox();
    void groupCountPastSeven();
    void languageChangeKeepsGroup();
};

// Shows the page as it opens: group 1 selected, names on one line, ticks taken from the masks, and
// the lane page's group list filled with the same names plus the entry for all recipes.
void tst_GroupsPage::pageShowsGroupsAndMembers()
{
    // The lambda edits the menu before the window starts, so the page has to pick these values up
    // by itself. Bit g of groupMask stands for group g: 0b1010 has bits 1 and 3 set, so product 8
    // belongs to groups 1 and 3.
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[2].groupMask = 0b0011; // product 3 in group 1
        menu.library->products[7].groupMask = 0b1010; // product 8 in groups 1 and 3
        Utility_setNameField(menu.library->products[4].name[kEnglish], QStringLiteral("TWO\nLINES"));
        Utility_setNameField(menu.groups->groupName[kEnglish][2], QStringLiteral("LATE\nLUNCH"));
    });
    // startWith can fail, and QVERIFY leaves the test at once when it does. It must therefore
    // stand before started is dereferenced.
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(openGroupsPage(window));

    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 0), QStringList({ "1", "2", "3" }));
    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 1), QStringList({ "BREAKFAST", "LATE LUNCH", "CHANGEOVER" }));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 0);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("BREAKFAST"));
    QVERIFY(window.pnlMenuGroups->rbGroupDisabled->isChecked());
    // tickedProducts gives product numbers, not rows: products[2] and products[7] come out as 3
    // and 8. Product 3 has bit 0 set as well as bit 1, and only bit 1 counts for group 1.
    QCOMPARE(tickedProducts(window), QList<int>({ 3, 8 }));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroupProducts->item(39, 0)->text(), QStringLiteral("40"));
    // A two-line name on one line, as the lane lists show it too.
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroupProducts->item(4, 2)->text(), QStringLiteral("TWO LINES"));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroupProducts->item(0, 2)->text(), productName(1, kEnglish));
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), QStringList({ "BREAKFAST", "LATE LUNCH", "CHANGEOVER", "ALL RECIPE" }));
    // The lane page's list has its entries but none is chosen, which Qt reports as index -1.
    QCOMPARE(window.pnllanes->lanegroup->currentIndex(), -1);

    // Selecting the group with the two-line name puts that name into the box. The list cell must
    // still show it with a space and not take over the line break.
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->item(1, 1)->text(), QStringLiteral("LATE LUNCH"));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 2);
    QCOMPARE(window.session().currentGroup, 2);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("CHANGEOVER"));
    // With group 3 selected only bit 3 counts, so product 8 stays ticked and product 3, whose mask
    // is 0b0011, drops out.
    QCOMPARE(tickedProducts(window), QList<int>({ 8 }));
    QVERIFY(started->prompts.shown.isEmpty());
}

// Adds groups 4 to 7 to the default three, checks what a new group starts with, and then checks
// that the eighth is refused without losing the name just typed.
void tst_GroupsPage::addUpToSevenThenRefused()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    // Leftovers are planted where group 4 will come to lie: a lane entry, and bit 4 in the mask of
    // product 1. They go straight into the live document, before the page is opened.
    ZornMenus_getProductsMenu().lanes.laneProducts[4][0] = 9;
    ZornMenus_getProductsMenu().products[0].groupMask = 0b10001; // a stale member of group 4
    QVERIFY(openGroupsPage(window));

    for (int g = 4; g <= 7; ++g) {
        click(window.pnlMenuGroups->btnAddGroup);
        // g is the number of the new group and also the new count, so its row and currentGroup are
        // g - 1. For g = 4 the list has 4 rows and row 3 is selected.
        QCOMPARE(ZornMenus_getProductGroups().groupCount, uint8_t(g));
        QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), g);
        QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), g - 1);
        QCOMPARE(window.session().currentGroup, g - 1);
        QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->item(g - 1, 0)->text(), QString::number(g));
        QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->item(g - 1, 1)->text(), QString());
        QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QString());
        QVERIFY(window.pnlMenuGroups->rbGroupDisabled->isChecked());
        // The focus may reach the name box only after events have run, so this is polled and not
        // checked once.
        QTRY_VERIFY(window.pnlMenuGroups->txtGroupName->hasFocus());
        // A new group starts with no name in any language, not just in the one on show.
        for (int language = 0; language < kLanguageCount; ++language)
            QCOMPARE(groupName(g, language), QString());
        // The typed name is not confirmed with Enter. The next click on Add Group takes the focus
        // from the box, and that stores it.
        QVERIFY(typeGroupName(window, QStringLiteral("GROUP %1").arg(g)));
    }
    // Adding leaves the membership bits and the lane row of the new index alone.
    QCOMPARE(ZornMenus_getProductsMenu().lanes.laneProducts[4][0], uint8_t(9));
    // The mask is still 0b10001, so the leftover bit 4 makes product 1 a member of the new group 4
    // as soon as it exists.
    QCOMPARE(ZornMenus_getProductsMenu().products[0].groupMask, uint8_t(0b10001));
    QVERIFY(fixture.prompts.shown.isEmpty());

    // The eighth: the name typed for group 7 is stored as the box loses the focus.
    click(window.pnlMenuGroups->btnAddGroup);
    QCOMPARE(groupName(7, kEnglish), QStringLiteral("GROUP 7"));
    // Seven groups are the limit. The refusal is a single notice, and the count, the rows and the
    // selected group stay as they were.
    QCOMPARE(fixture.prompts.shown, QList<ShownMessage>({ notice("Can not add new group. Max groups count reached!") }));
    QCOMPARE(ZornMenus_getProductGroups().groupCount, uint8_t(7));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 7);
    QCOMPARE(window.session().currentGroup, 6);
    // After the refusal the focus goes back into the name box of group 7, which stays open for
    // editing.
    QTRY_VERIFY(window.pnlMenuGroups->txtGroupName->hasFocus());
    QVERIFY(window.pnlMenuGroups->txtGroupName->isEnabled());
}

// A new group whose name is left empty holds back the first click elsewhere with a message, but
// does not trap the user: the second click gets through.
void tst_GroupsPage::newGroupLeftEmpty()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    click(window.pnlMenuGroups->btnAddGroup);
    QTRY_VERIFY(window.pnlMenuGroups->txtGroupName->hasFocus());
    // No product in the default menu has bit 4 set, so the new group starts without members.
    QCOMPARE(tickedProducts(window), QList<int>());

    // The refusing click stays on the new group; the next one moves.
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 0);
    QCOMPARE(fixture.prompts.shown, QList<ShownMessage>({ notice("Group name could not be empty!") }));
    QCOMPARE(groupName(4, kEnglish), QString());
    QCOMPARE(window.session().currentGroup, 3);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 3);
    // The refusal leaves work queued in the event loop. It has to finish before the next click, or
    // that click would still count as part of the refused one.
    QVERIFY(queuedWorkDone());
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 0);
    // The count is still 1, so the second click moved to group 1 without asking about the name
    // again.
    QCOMPARE(fixture.prompts.shown.size(), 1);
    QCOMPARE(window.session().currentGroup, 0);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("BREAKFAST"));
}

// Deleting group 2 of 4 must close the gap in everything kept by group number: names in each
// language, ON flags, lane rows and membership bits all move down by one.
void tst_GroupsPage::deleteInTheMiddle()
{
    auto started = startWith([](TestMenu& menu) {
        // A fourth group is made by hand: the count goes up and DINNER is written at index 4 for
        // every language. Groups 3 and 4 then both have to move.
        menu.groups->groupCount = 4;
        for (int language = 0; language < kLanguageCount; ++language)
            Utility_setNameField(menu.groups->groupName[language][4], QStringLiteral("DINNER"));
        // Group 3 is ON and has a German name of its own, so the test can see that the flag and
        // the other languages travel with the group.
        menu.groups->groupEnabled[3] = 1;
        Utility_setNameField(menu.groups->groupName[kGerman][3], QStringLiteral("WECHSEL"));
        // Each lane row is filled with its own group number, so after the delete a row's content
        // tells which group it came from.
        std::memset(menu.library->lanes.laneProducts[1], 1, kLaneCount);
        std::memset(menu.library->lanes.laneProducts[2], 2, kLaneCount);
        std::memset(menu.library->lanes.laneProducts[3], 3, kLaneCount);
        std::memset(menu.library->lanes.laneProducts[4], 4, kLaneCount);
        menu.library->products[2].groupMask = 0b10000;
        // Decimal 10 is 0b1010, bits 1 and 3. When group 2 goes, bit 3 moves down to bit 2 while
        // bit 1 stays, which gives 0b0110, or 6.
        menu.library->products[0].groupMask = 10;  // groups 1 and 3
        menu.library->products[1].groupMask = 0b1000;
        menu.library->products[30].groupMask = 10; // disabled: keeps its mask
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    // The answer has to be queued before the click, because the prompt is answered while the click
    // is still being handled.
    started->prompts.answers.enqueue(PromptAnswer::Yes);

    click(window.pnlMenuGroups->btnDeleteGroup);

    QCOMPARE(started->prompts.shown, QList<ShownMessage>({ { "Delete selected group?", "Delete...", PromptButtons::YesNo,
                                                             MessageIcon::None, "Group 2: LUNCH" } }));
    const ProductGroups_Tag& groups = ZornMenus_getProductGroups();
    QCOMPARE(groups.groupCount, uint8_t(3));
    // Group 3 is now group 2 and group 4 is group 3. The slot at index 4 is cleared, so no second
    // DINNER is left behind the new count.
    QCOMPARE(groupName(2, kEnglish), QStringLiteral("CHANGEOVER"));
    QCOMPARE(groupName(2, kGerman), QStringLiteral("WECHSEL"));
    QCOMPARE(groupName(3, kEnglish), QStringLiteral("DINNER"));
    QCOMPARE(groupName(4, kEnglish), QString());
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    // Index 0 belongs to no group; the ON flag has moved from index 3 to index 2.
    QCOMPARE(groupFlags().left(5), QByteArray("\0\0\1\0\0", 5));
    QCOMPARE(laneRow(1), QByteArray(kLaneCount, 1));
    QCOMPARE(laneRow(2), QByteArray(kLaneCount, 3));
    QCOMPARE(laneRow(3), QByteArray(kLaneCount, 4));
    // The row freed at the end is zeroed, not left holding a copy of group 4's lanes.
    QCOMPARE(laneRow(4), QByteArray(kLaneCount, 0));
    // Product 1 goes from 10 to 6, product 2 from 0b1000 to 0b100 and product 3 from 0b10000 to
    // 0b1000. Product 31 is disabled, and its mask stays 10 without the shift.
    QCOMPARE(ZornMenus_getProductsMenu().products[0].groupMask, uint8_t(6));
    QCOMPARE(ZornMenus_getProductsMenu().products[1].groupMask, uint8_t(0b100));
    QCOMPARE(ZornMenus_getProductsMenu().products[2].groupMask, uint8_t(0b1000));
    QCOMPARE(ZornMenus_getProductsMenu().products[30].groupMask, uint8_t(10));

    // The group that followed is selected, under the deleted one's number.
    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 0), QStringList({ "1", "2", "3" }));
    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 1), QStringList({ "BREAKFAST", "CHANGEOVER", "DINNER" }));
    QCOMPARE(window.session().currentGroup, 1);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 1);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("CHANGEOVER"));
    QVERIFY(window.pnlMenuGroups->rbGroupEnabled->isChecked());
    // Bold marks the group that is ON. The flag now belongs to group 2, which is row 1.
    QCOMPARE(boldRows(window.pnlMenuGroups->dgvMenuGroups), QList<int>({ 1 }));
    // Masks 6 and 0b100 have bit 2 set, so products 1 and 2 are members of the new group 2.
    // Product 3 now has only bit 3, and product 31 has bits 1 and 3.
    QCOMPARE(tickedProducts(window), QList<int>({ 1, 2 }));
}

// Answering No leaves every byte of the document and the selection alone.
void tst_GroupsPage::deleteAnsweredNo()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    // Taken after the row was selected, so that only the effect of the delete button is compared.
    const QByteArray before = documentBytes();
    fixture.prompts.answers.enqueue(PromptAnswer::No);
    click(window.pnlMenuGroups->btnDeleteGroup);
    QCOMPARE(fixture.prompts.shown.size(), 1);
    QCOMPARE(documentBytes(), before);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 3);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 1);
}

// A click in the empty space under the rows must not clear the selection, since Delete acts on the
// selected group.
void tst_GroupsPage::clickBelowRowsKeepsGroup()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    const QRect lastRow = window.pnlMenuGroups->dgvMenuGroups->visualRect(window.pnlMenuGroups->dgvMenuGroups->model()->index(2, 1));
    // Makes sure there is empty space 10 pixels under the last row. Without it the click below
    // would fall outside the viewport and prove nothing.
    QVERIFY(lastRow.bottom() + 10 < window.pnlMenuGroups->dgvMenuGroups->viewport()->height());
    // clickRow needs a row, so the click is sent straight to the viewport: level with the middle
    // of the name column, 10 pixels below row 2.
    QTest::mouseClick(window.pnlMenuGroups->dgvMenuGroups->viewport(), Qt::LeftButton, {}, QPoint(lastRow.center().x(), lastRow.bottom() + 10));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 1);
    QCOMPARE(window.session().currentGroup, 1);
    // So the group can still be deleted.
    fixture.prompts.answers.enqueue(PromptAnswer::Yes);
    click(window.pnlMenuGroups->btnDeleteGroup);
    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 1), QStringList({ "BREAKFAST", "CHANGEOVER" }));
}

// Deletes the default three groups one after another, from the last to the first, and checks where
// the selection lands and what the empty page still allows.
void tst_GroupsPage::deleteLastGroups()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 2);
    // One Yes for each of the three deletes. The fourth click on the button finds no group and
    // must not ask, so nothing is queued for it.
    for (int i = 0; i < 3; ++i)
        fixture.prompts.answers.enqueue(PromptAnswer::Yes);

    // The last of three: the new last one is selected.
    click(window.pnlMenuGroups->btnDeleteGroup);
    // No group follows the deleted one here, so the selection falls back to the row before it. In
    // deleteInTheMiddle the group that followed took its place.
    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 1), QStringList({ "BREAKFAST", "LUNCH" }));
    QCOMPARE(window.session().currentGroup, 1);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 1);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("LUNCH"));

    click(window.pnlMenuGroups->btnDeleteGroup);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("BREAKFAST"));
    // The last one goes while it is ON: the page ends with the pair on OFF.
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 0);
    click(window.pnlMenuGroups->rbGroupEnabled);
    QVERIFY(window.pnlMenuGroups->rbGroupEnabled->isChecked());

    click(window.pnlMenuGroups->btnDeleteGroup);
    // With no group left the box is emptied and disabled together with its label and the ON/OFF
    // pair, and the lane page's list keeps only ALL RECIPE.
    QCOMPARE(ZornMenus_getProductGroups().groupCount, uint8_t(0));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 0);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QString());
    QVERIFY(!window.pnlMenuGroups->txtGroupName->isEnabled());
    QVERIFY(!window.pnlMenuGroups->lblGroupName->isEnabled());
    QVERIFY(!window.pnlMenuGroups->pnlGroupEnable->isEnabled());
    QVERIFY(window.pnlMenuGroups->rbGroupDisabled->isChecked());
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), QStringList({ "ALL RECIPE" }));
    QCOMPARE(fixture.prompts.shown.size(), 3);

    // Nothing left to delete: no question.
    click(window.pnlMenuGroups->btnDeleteGroup);
    QCOMPARE(fixture.prompts.shown.size(), 3);
    // A click on a product with no group changes nothing.
    const QByteArray before = documentBytes();
    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 0);
    QCOMPARE(documentBytes(), before);
    // With no group selected there is no bit to set, so the click must leave the tick column empty
    // too.
    QCOMPARE(tickedProducts(window), QList<int>());
}

// At most one group is ON after the user turns one on: setting group 3 ON clears group 1 by
// itself. The flags and the bold rows are checked together.
void tst_GroupsPage::onOffExclusive()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));

    click(window.pnlMenuGroups->rbGroupEnabled);
    // Eight flags with index 0 unused, so group 1 is the second byte. It shows as bold row 0, one
    // less than its number.
    QCOMPARE(groupFlags(), QByteArray("\0\1\0\0\0\0\0\0", 8));
    QCOMPARE(boldRows(window.pnlMenuGroups->dgvMenuGroups), QList<int>({ 0 }));

    clickRow(window.pnlMenuGroups->dgvMenuGroups, 2);
    QVERIFY(window.pnlMenuGroups->rbGroupDisabled->isChecked());
    click(window.pnlMenuGroups->rbGroupEnabled);
    // Group 1 went OFF although only group 3 was clicked.
    QCOMPARE(groupFlags(), QByteArray("\0\0\0\1\0\0\0\0", 8));
    QCOMPARE(boldRows(window.pnlMenuGroups->dgvMenuGroups), QList<int>({ 2 }));
    // Reads the font of the name cells directly, so the bold is seen to move from one row to the
    // other in that column.
    QVERIFY(!window.pnlMenuGroups->dgvMenuGroups->item(0, 1)->font().bold());
    QVERIFY(window.pnlMenuGroups->dgvMenuGroups->item(2, 1)->font().bold());

    // OFF can be chosen on its own, so a menu with no group ON is allowed.
    click(window.pnlMenuGroups->rbGroupDisabled);
    QCOMPARE(groupFlags(), QByteArray(8, '\0'));
    QCOMPARE(boldRows(window.pnlMenuGroups->dgvMenuGroups), QList<int>());
}

// A file may come with more than one group ON. Opening the page leaves it so, since group 1 on
// show is OFF; the flags change only when an ON group is shown.
void tst_GroupsPage::fileWithTwoGroupsOn()
{
    auto started = startWith([](TestMenu& menu) {
        menu.groups->groupEnabled[2] = 1;
        menu.groups->groupEnabled[3] = 1;
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(openGroupsPage(window));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 0);
    QVERIFY(window.pnlMenuGroups->rbGroupDisabled->isChecked());
    // Both flags survive the opening of the page: groups 2 and 3 are the bold rows 1 and 2.
    QCOMPARE(boldRows(window.pnlMenuGroups->dgvMenuGroups), QList<int>({ 1, 2 }));

    // Showing a group that is ON turns every other one OFF.
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    QVERIFY(window.pnlMenuGroups->rbGroupEnabled->isChecked());
    // Only the row was clicked, not the ON button, and still group 3 has lost its flag.
    QCOMPARE(groupFlags(), QByteArray("\0\0\1\0\0\0\0\0", 8));
    QCOMPARE(boldRows(window.pnlMenuGroups->dgvMenuGroups), QList<int>({ 1 }));
}

// Each row gives a language, the text typed for group 1, the notice expected and the name stored
// at the end. A refused text leaves the earlier name, which is why those rows end with BREAKFAST
// or another default name.
void tst_GroupsPage::nameChecks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::addColumn<QString>("stored");  // group 1's name in language afterwards

    const QString german = ZornMenus_defaultGroupName(1, kGerman);
    QTest::newRow("renamed") << kEnglish << QStringLiteral("MORNING") << QString() << QStringLiteral("MORNING");
    QTest::newRow("empty") << kEnglish << QString() << QStringLiteral("Group name could not be empty!")
                           << QStringLiteral("BREAKFAST");
    // The reserved name is matched without regard to letter case, and the notice repeats the text
    // as it was typed.
    QTest::newRow("reserved, typed in lower case")
        << kEnglish << QStringLiteral("all recipe") << QStringLiteral("\"all recipe\" group name is reserved!")
        << QStringLiteral("BREAKFAST");
    QTest::newRow("reserved in German") << kGerman << QStringLiteral("alle rezep")
                                        << QStringLiteral("\"alle rezep\" group name is reserved!") << german;
    // Each language reserves its own word. The English one is an ordinary name in French and gets
    // stored.
    QTest::newRow("English reserved name in French")
        << kFrench << QStringLiteral("ALL RECIPE") << QString() << QStringLiteral("ALL RECIPE");
    // Spaces alone count as empty, so the check does not go by the length of the text.
    QTest::newRow("spaces only") << kEnglish << QStringLiteral("   ") << QStringLiteral("Group name could not be empty!")
                                 << QStringLiteral("BREAKFAST");
    QTest::newRow("another group's name") << kEnglish << QStringLiteral("LUNCH")
                                          << QStringLiteral("Group name is duplicated!\nGroup 2 has this name.")
                                          << QStringLiteral("BREAKFAST");
    // Duplicates are looked for among the names of the language being edited, and the notice gives
    // the number of the group that has the name.
    QTest::newRow("a later group's name, in German")
        << kGerman << ZornMenus_defaultGroupName(3, kGerman)
        << QStringLiteral("Group name is duplicated!\nGroup 3 has this name.") << german;
    // Unlike the reserved name, a duplicate must match in letter case: Lunch is accepted beside
    // group 2's LUNCH.
    QTest::newRow("differs in letter case") << kEnglish << QStringLiteral("Lunch") << QString()
                                            << QStringLiteral("Lunch");
    // Names are measured in UTF-8 bytes: 9 characters of 3 bytes are 27 and just fit. The row
    // after this one has 10 characters, which the box still takes, but 30 bytes, so the check on
    // leaving refuses it.
    QTest::newRow("27 bytes of kana") << kKatakana << kNineKana << QString() << kNineKana;
    QTest::newRow("30 bytes of kana")
        << kKatakana << kNineKana + QStringLiteral("コ")
        << QStringLiteral("Group name is too long! A group name holds at most 27 bytes, "
                          "and each kana or ideograph takes 3 of them.")
        << ZornMenus_defaultGroupName(1, kKatakana);
}

// Types the name, leaves with Return, and compares the notice, the stored name, the box and the
// list cell.
void tst_GroupsPage::nameChecks()
{
    QFETCH(int, language);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    // The page opens in English, so the list is only touched for the other languages.
    if (language != kEnglish)
        QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, language));
    QCOMPARE(window.session().currentInputLanguage, language);

    QVERIFY(typeGroupName(window, typed));
    // Shows that the box itself let the whole text in. A refusal that follows then comes from the
    // check on leaving and not from a cut in the box.
    QCOMPARE(window.pnlMenuGroups->txtGroupName->szGetText(), typed);
    QTest::keyClick(window.pnlMenuGroups->txtGroupName, Qt::Key_Return);
    // Return moves the focus from the box to the group list, and losing the focus is what runs the
    // checks.
    QTRY_VERIFY(window.pnlMenuGroups->dgvMenuGroups->hasFocus());

    const QList<ShownMessage> expected = message.isEmpty() ? QList<ShownMessage>() : QList<ShownMessage>{ notice(message) };
    QCOMPARE(fixture.prompts.shown, expected);
    QCOMPARE(groupName(1, language), stored);
    // After a refusal the box is back to the stored name and does not keep the refused text.
    QCOMPARE(window.pnlMenuGroups->txtGroupName->szGetText(), stored);
    // The list shows a two-line name (the default Katakana one) on one line.
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->item(0, 1)->text(), QString(stored).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void tst_GroupsPage::nameStoredOnEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : { "Enter", "group row", "product row", "Add Group", "Group ON", "language list",
                             "Lane Products link" })
        QTest::newRow(way) << QString::fromLatin1(way);
}

// A valid name is stored whichever way the user leaves the box, here group 2 renamed from LUNCH to
// DINNER.
void tst_GroupsPage::nameStoredOnEveryWayOut()
{
    QFETCH(QString, way);
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    QVERIFY(typeGroupName(window, QStringLiteral("DINNER")));
    // Typing alone changes nothing in the document. The name is stored only on leaving the box.
    QCOMPARE(groupName(2, kEnglish), QStringLiteral("LUNCH"));

    // Enter is sent here because clickAway has no case for it. Row 30 is product 31, disabled in
    // the default menu, so the product click leaves the box without ticking anything.
    if (way == "Enter")
        QTest::keyClick(window.pnlMenuGroups->txtGroupName, Qt::Key_Return);
    else
        QVERIFY(clickAway(window, way, 30, kEnglish));

    QCOMPARE(groupName(2, kEnglish), QStringLiteral("DINNER"));
    // Add Group puts the focus back into the box, for the new group's name.
    QCOMPARE(window.pnlMenuGroups->txtGroupName->hasFocus(), way == "Add Group");
    QVERIFY(fixture.prompts.shown.isEmpty());
    // Only the name changed the menu: the other languages hold names already.
    QCOMPARE(groupName(2, kFrench), ZornMenus_defaultGroupName(2, kFrench));
}

void tst_GroupsPage::refusedNameStopsTheClick_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : { "group row", "product row", "Add Group", "Group ON", "language list",
                             "language list opened", "Lane Products link", "File Save", "File menu" })
        QTest::newRow(way) << QString::fromLatin1(way);
}

// When the name is refused, the click that caused the check must do nothing else. The same click
// made again must then work, which shows that the control is not left blocked.
void tst_GroupsPage::refusedNameStopsTheClick()
{
    QFETCH(QString, way);
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    // Both snapshots are taken before typing, so they hold the state to which everything must
    // return after the refusal.
    const QByteArray before = documentBytes();
    const QList<int> members = tickedProducts(window);
    QVERIFY(typeGroupName(window, QString()));
    // The file name for the save dialog. Only the second File Save may use it; if the refused one
    // opened the dialog, the check on prompts.dialogs below would fail.
    fixture.prompts.files << QStringList{ QDir(fixture.folder.path()).filePath(QStringLiteral("Saved.cbr")) };

    // The same action is run twice, first to be refused and then to succeed. Row 2 must be an
    // enabled product here, or the second click would not change the ticks either.
    const auto act = [&] { return clickAway(window, way, 2, kFrench); }; // product 3, enabled
    QVERIFY(act());
    // What the click opened closes again.
    QVERIFY(queuedWorkDone());
    // The popups may still be closing when the queued work is done, so both checks are polled.
    QTRY_VERIFY(!window.pnlMenuGroups->cbGroupLanguage->view()->isVisible());
    QTRY_VERIFY(!window.msiFile->isVisible());

    // The refusal, the old name back, and nothing else of the click.
    QCOMPARE(fixture.prompts.texts(), QStringList{ QStringLiteral("Group name could not be empty!") });
    QCOMPARE(window.pnlMenuGroups->txtGroupName->szGetText(), QStringLiteral("LUNCH"));
    // No way out may have changed the document, not even File Save or Group ON. The checks that
    // follow cover what the bytes do not show: page, selection, language and ticks.
    QCOMPARE(documentBytes(), before);
    QVERIFY(window.groupsPageShown());
    QCOMPARE(window.session().currentGroup, 1);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->selectedRow(), 1);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 3);
    QCOMPARE(window.session().currentInputLanguage, kEnglish);
    QCOMPARE(window.pnlMenuGroups->cbGroupLanguage->currentIndex(), kEnglish);
    QVERIFY(!window.pnlMenuGroups->rbGroupEnabled->isChecked());
    QCOMPARE(tickedProducts(window), members);
    QVERIFY(fixture.prompts.dialogs.isEmpty());
    QVERIFY(window.menuFileName.isEmpty());

    // Clicked again, once the refusing click is over, the control acts.
    QVERIFY(queuedWorkDone());
    // The box holds LUNCH again, a valid name, so this second attempt raises no new notice and
    // each control shows its own effect below.
    QVERIFY(act());
    QCOMPARE(fixture.prompts.texts(), QStringList{ QStringLiteral("Group name could not be empty!") });
    if (way == "product row")
        QVERIFY(tickedProducts(window) != members);
    else if (way == "Add Group")
        QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 4);
    else if (way == "Group ON")
        QVERIFY(window.pnlMenuGroups->rbGroupEnabled->isChecked());
    else if (way == "language list opened")
        QTRY_VERIFY(window.pnlMenuGroups->cbGroupLanguage->view()->isVisible());
    else if (way == "File menu")
        QTRY_VERIFY(window.msiFile->isVisible());
    else if (way == "group row")
        QCOMPARE(window.session().currentGroup, 0);
    else if (way == "language list")
        QCOMPARE(window.session().currentInputLanguage, kFrench);
    else if (way == "Lane Products link")
        QVERIFY(!window.groupsPageShown());
    else if (way == "File Save")
        QVERIFY(!window.menuFileName.isEmpty());
}

// The first name given to a new group goes into every language, because all of them are still
// empty. A later rename changes only the language on show.
void tst_GroupsPage::newGroupNamedInGerman()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, kGerman));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->item(0, 1)->text(), ZornMenus_defaultGroupName(1, kGerman));

    click(window.pnlMenuGroups->btnAddGroup);
    QVERIFY(typeGroupName(window, QStringLiteral("ABEND")));
    QTest::keyClick(window.pnlMenuGroups->txtGroupName, Qt::Key_Return);
    // ABEND was typed in German only, yet each language has it, so the group does not appear
    // without a name elsewhere.
    for (int language = 0; language < kLanguageCount; ++language)
        QCOMPARE(groupName(4, language), QStringLiteral("ABEND"));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->item(3, 1)->text(), QStringLiteral("ABEND"));

    QVERIFY(typeGroupName(window, QStringLiteral("NACHT")));
    QTest::keyClick(window.pnlMenuGroups->txtGroupName, Qt::Key_Return);
    // Now the other languages hold a name already, so NACHT replaces the German one and ABEND
    // stays in the rest.
    for (int language = 0; language < kLanguageCount; ++language)
        QCOMPARE(groupName(4, language), language == kGerman ? QStringLiteral("NACHT") : QStringLiteral("ABEND"));
    QVERIFY(fixture.prompts.shown.isEmpty());
}

void tst_GroupsPage::nameBoxLength_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("length");
    QTest::newRow("English") << kEnglish << 10;
    QTest::newRow("Spanish") << kSpanish << 9;
    QTest::newRow("German") << kGerman << 10;
}

// Types twelve letters and expects the box to stop at the limit of its language, for example
// ABCDEFGHI with the 9 for Spanish.
void tst_GroupsPage::nameBoxLength()
{
    QFETCH(int, language);
    QFETCH(int, length);
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, language));
    QVERIFY(typeGroupName(window, QStringLiteral("ABCDEFGHIJKL")));
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), QStringLiteral("ABCDEFGHIJKL").left(length));
}

// Follows one text through typing, refused and accepted pastes, cut and undo, and then stores it.
// Each step starts from what the step before left in the box.
void tst_GroupsPage::nameEntryRules()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    CustomTextBox* box = window.pnlMenuGroups->txtGroupName;
    QVERIFY(openGroupsPage(window));
    QVERIFY(typeGroupName(window, QStringLiteral("Ab\u00E9\u20ACc")));
    // Characters outside the names' repertoire are dropped as they are typed.
    QCOMPARE(box->text(), QStringLiteral("Abc"));

    // A paste with a line break is refused as a whole: not even the X gets in. Typing differs, as
    // there only the characters not allowed are dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("X\nY"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("Abc"));
    // The D would be accepted alone, but the letter beside it is not, so nothing is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("D\u00C8"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("Abc"));
    // Shift+Insert is the other paste key on common platforms and must follow the same rule as
    // Ctrl+V.
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(box->text(), QStringLiteral("Abc"));
    // A paste of accepted characters is cut at the box's limit.
    QGuiApplication::clipboard()->setText(QStringLiteral("DEFGHIJKLM"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // Abc leaves room for 7 of the 10 characters, so DEFGHIJ goes in and KLM is cut off.
    QCOMPARE(box->text(), QStringLiteral("AbcDEFGHIJ"));

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AbcDEFGHIJ"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("AbcDEFGHIJ"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(groupName(1, kEnglish), QStringLiteral("AbcDEFGHIJ"));
    QVERIFY(fixture.prompts.shown.isEmpty());
}

// A stored name may contain a line break. The box has one line, so it shows a mark in its place,
// while szGetText and the document keep the real break.
void tst_GroupsPage::twoLineNameShownWhole()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    CustomTextBox* box = window.pnlMenuGroups->txtGroupName;
    QVERIFY(openGroupsPage(window));
    QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, kKatakana));
    const QString stored = ZornMenus_defaultGroupName(1, kKatakana);
    QCOMPARE(stored, QStringLiteral("朝食\nチキン"));
    // Taken before the box is touched, to show that entering and leaving it does not turn the mark
    // into part of the name.
    const QByteArray before = documentBytes();

    // The whole name on the box's one line, the break as a mark.
    QCOMPARE(box->document()->blockCount(), 1);
    QCOMPARE(box->toPlainText(), QStringLiteral("朝食\u21B5チキン"));
    // One block may still wrap into several lines, so the layout is checked as well: one line, and
    // narrower than the viewport.
    QTextLayout* layout = box->document()->firstBlock().layout();
    QCOMPARE(layout->lineCount(), 1);
    QVERIFY(layout->lineAt(0).naturalTextWidth() < box->viewport()->width());
    // A font without this character would draw a substitute or an empty box in place of the mark.
    QVERIFY(QFontMetrics(box->font()).inFontUcs4(CustomTextBox::kLineBreakMark));

    // Left as it is, the name is stored as it was.
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(documentBytes(), before);

    // A click right of the text and what is typed lands at the end, where
    // it is seen; the break counts two characters of the ten.
    const QPoint rightOfText(box->viewport()->width() - 4, box->viewport()->height() / 2);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rightOfText);
    QTRY_VERIFY(box->hasFocus());
    typeText(box, QStringLiteral("アイウエ"));
    // Two ideographs, a break that counts as two and three kana make 7 of the 10 characters. Three
    // of the four typed kana fit and the last is dropped.
    QCOMPARE(box->szGetText(), QStringLiteral("朝食\nチキンアイウ"));
    // Neither typed nor pasted, a mark is no break.
    typeText(box, QStringLiteral("\u21B5"));
    QGuiApplication::clipboard()->setText(QStringLiteral("\u21B5"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->szGetText(), QStringLiteral("朝食\nチキンアイウ"));
    QTest::keyClick(box, Qt::Key_Return);

    const QByteArray utf8 = QStringLiteral("朝食\nチキンアイウ").toUtf8();
    // Compares the raw field including the terminating zero. The text has 8 characters of 3 bytes
    // and one break, 25 bytes, so it also stays under the limit of 27.
    QCOMPARE(QByteArray(ZornMenus_getProductGroups().groupName[kKatakana][1], utf8.size() + 1), utf8 + '\0');
    QCOMPARE(box->toPlainText(), QStringLiteral("朝食\u21B5チキンアイウ"));
    QVERIFY(fixture.prompts.shown.isEmpty());
}

// A left click on an enabled product flips the bit of the selected group in its mask. Group 2 is
// selected, so the bit is 0b100.
void tst_GroupsPage::membershipTicks()
{
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[20].groupMask = 0b100; // disabled, yet in group 2
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    const ProductLibrary& library = ZornMenus_getProductsMenu();
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    QCOMPARE(tickedProducts(window), QList<int>({ 21 }));

    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 4);
    QCOMPARE(library.products[4].groupMask, uint8_t(0b100));
    QCOMPARE(tickedProducts(window), QList<int>({ 5, 21 }));
    // The product list keeps no selected row after a click; the tick is the only thing that shows
    // it.
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroupProducts->selectedRow(), -1);

    const QByteArray before = documentBytes();
    // A disabled product, and any other button than the left one, change nothing.
    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 20);
    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 4, Qt::RightButton);
    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 6, Qt::MiddleButton);
    QCOMPARE(documentBytes(), before);
    QCOMPARE(tickedProducts(window), QList<int>({ 5, 21 }));

    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 4);
    QCOMPARE(library.products[4].groupMask, uint8_t(0));
    QCOMPARE(tickedProducts(window), QList<int>({ 21 }));

    // Another group shows its own members.
    clickRow(window.pnlMenuGroups->dgvMenuGroupProducts, 0);
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 0);
    QCOMPARE(tickedProducts(window), QList<int>());
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    QCOMPARE(tickedProducts(window), QList<int>({ 1, 21 }));
    QVERIFY(started->prompts.shown.isEmpty());
}

namespace {

// The darkest pixel of a cell as drawn: the colour of its text.
int darkestLightness(ListGrid* grid, int row, int column)
{
    // Grabs the widget as it is painted, so the test judges the drawn colour and not a property of
    // the item.
    const QImage image = grid->viewport()->grab().toImage();
    // On a scaled display the image has more pixels than the widget has units. Cell positions are
    // therefore multiplied by the ratio: at 2.0 the point (10, 5) is read at (20, 10).
    const qreal ratio = image.devicePixelRatio();
    // A few pixels are taken off each side, so that lines at the edge of the cell are not mistaken
    // for dark text.
    const QRect cell = grid->visualRect(grid->model()->index(row, column)).adjusted(2, 2, -2, -3);
    // Starts from the lightest value there is, so an empty white cell gives 255. The measure only
    // works for text darker than its background.
    int darkest = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            darkest = std::min(darkest, image.pixelColor(QPoint(x, y) * ratio).lightness());
    return darkest;
}

} // namespace

// A disabled product is drawn greyed, explains itself in a tooltip and ignores clicks, yet still
// shows the membership it has.
void tst_GroupsPage::disabledProductsLookDisabled()
{
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[2].enabled = 0; // product 3, still named
        menu.library->products[2].groupMask = 0b10; // and still in group 1
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    ListGrid* grid = window.pnlMenuGroups->dgvMenuGroupProducts;
    QVERIFY(openGroupsPage(window));
    const QByteArray before = documentBytes();
    QCOMPARE(tickedProducts(window), QList<int>({ 3 }));

    // Drawn as the style draws a disabled row: the text in the disabled colour.
    QVERIFY(!grid->isRowEnabled(2));
    QVERIFY(grid->isRowEnabled(1));
    const QPalette palette = grid->palette();
    // Column 0 is compared in two rows next to each other, product 2 enabled and product 3
    // disabled.
    const int enabledText = darkestLightness(grid, 1, 0);
    const int disabledText = darkestLightness(grid, 2, 0);
    // The edges of drawn text are blended with the background, so the darkest pixel may not reach
    // the palette's exact colour. The comparisons therefore allow a margin.
    QVERIFY2(enabledText <= palette.color(QPalette::Active, QPalette::Text).lightness() + 60,
             qPrintable(QString::number(enabledText)));
    QVERIFY2(disabledText >= palette.color(QPalette::Disabled, QPalette::Text).lightness() - 40
                 && disabledText > enabledText + 60,
             qPrintable(QStringLiteral("%1 vs %2").arg(disabledText).arg(enabledText)));
    // The name column must be greyed as well, not only the number.
    QVERIFY(darkestLightness(grid, 2, 2) > enabledText + 60);

    // Every cell of the row says why; an enabled row says nothing.
    const QString why = QStringLiteral("Product 3 is disabled: only an enabled product can be put into a group "
                                       "or taken out of one.");
    for (int column = 0; column < 3; ++column)
        QCOMPARE(toolTipAt(grid->viewport(), cellCentre(grid, 2, column)), why);
    QCOMPARE(toolTipAt(grid->viewport(), cellCentre(grid, 1, 2)), QString());

    // A click still changes nothing.
    clickRow(grid, 2);
    QCOMPARE(tickedProducts(window), QList<int>({ 3 }));
    QCOMPARE(documentBytes(), before);

    // Enabled on the products page, it looks and acts as any other next time.
    clickLink(window.pnlMenuGroups->linkLabel1);
    clickLink(window.pnllanes->lblMenuProducts);
    clickRow(window.pnlMenuProducts->dgvMenuItems, 2);
    click(window.pnlMenuProducts->rbProductEnabled);
    QCOMPARE(ZornMenus_getProductsMenu().products[2].enabled, uint8_t(1));
    clickLink(window.pnlMenuProducts->lblMenuGroups);
    QVERIFY(window.groupsPageShown());
    // The grid is the same widget as before, so opening the page again must have refreshed the
    // state of its rows.
    QVERIFY(grid->isRowEnabled(2));
    QVERIFY(darkestLightness(grid, 2, 0) <= enabledText + 20);
    QCOMPARE(toolTipAt(grid->viewport(), cellCentre(grid, 2, 2)), QString());
    clickRow(grid, 2);
    QVERIFY(tickedProducts(window).contains(3));
    QVERIFY(started->prompts.shown.isEmpty());
}

// Saving can itself disable a product, namely one without a name. The groups page is on show
// meanwhile and must follow without being opened again.
void tst_GroupsPage::saveDisablingShownAtOnce()
{
    auto started = startWith([](TestMenu& menu) {
        Product& product = menu.library->products[17]; // product 18, no name in any language
        // Clears the name in every language at once, since a name in one of them might be enough
        // to keep the product enabled.
        std::memset(product.name, 0, sizeof product.name);
        product.enabled = 0;
        product.groupMask = 0;
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    ListGrid* grid = window.pnlMenuGroups->dgvMenuGroupProducts;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Saved.cbr"));
    // Queued now, for the file dialog that the save opens because the menu has no file name yet.
    started->prompts.files << QStringList{ path };

    // Enabled on the products page, ticked into group 1 on the groups page.
    QVERIFY(activate(window));
    clickRow(window.pnlMenuProducts->dgvMenuItems, 17);
    click(window.pnlMenuProducts->rbProductEnabled);
    QCOMPARE(ZornMenus_getProductsMenu().products[17].enabled, uint8_t(1));
    clickLink(window.pnlMenuProducts->lblMenuGroups);
    QVERIFY(window.groupsPageShown());
    clickRow(grid, 17);
    QVERIFY(tickedProducts(window).contains(18));

    window.msiSave->trigger();
    QCOMPARE(window.menuFileName, path);
    // The lanes of group 1 were completed with its only member, which the
    // save then disabled: the save says so.
    QCOMPARE(started->prompts.texts(),
             QStringList({ QStringLiteral("Saved. These lanes hold a disabled product: %1 lanes 1-24 (product 18)")
                               .arg(ZornMenus_defaultGroupName(1, kEnglish)) }));
    // Emptied so that a later look at the prompts would not find the notice just checked.
    started->prompts.shown.clear();
    // The save disabled the product that has no name, and kept its tick.
    QCOMPARE(ZornMenus_getProductsMenu().products[17].enabled, uint8_t(0));
    // Only bit 1, the tick of group 1, is looked at, so other bits of the mask do not matter to
    // this check.
    QCOMPARE(ZornMenus_getProductsMenu().products[17].groupMask & 0b10u, 0b10u);

    // The page on show says so at once, as it would when opened again.
    QVERIFY(!grid->isRowEnabled(17));
    QVERIFY(tickedProducts(window).contains(18));
    QCOMPARE(toolTipAt(grid->viewport(), cellCentre(grid, 17, 2)),
             QStringLiteral("Product 18 is disabled: only an enabled product can be put into a group "
                            "or taken out of one."));
    // Taken after the save, since the save itself changed the document. The click on the row now
    // disabled must add nothing to that.
    const QByteArray saved = documentBytes();
    clickRow(grid, 17);
    QVERIFY(tickedProducts(window).contains(18));
    QCOMPARE(documentBytes(), saved);
}

// Space does for the current row what a click does. The list shows no selection, so the current
// row and not the selected one decides.
void tst_GroupsPage::spaceTicksTheFocusedRow()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    ListGrid* grid = window.pnlMenuGroups->dgvMenuGroupProducts;
    const ProductLibrary& library = ZornMenus_getProductsMenu();
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);

    clickRow(grid, 4);
    QCOMPARE(tickedProducts(window), QList<int>({ 5 }));
    // The keys go to the grid, so it must have the focus from the click before they are sent.
    QTRY_VERIFY(grid->hasFocus());
    // Row 4 was ticked by the click, so Space on the same row takes the tick off again.
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(tickedProducts(window), QList<int>());
    QCOMPARE(library.products[4].groupMask, uint8_t(0));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(tickedProducts(window), QList<int>({ 6 }));
    // Down moved from row 4 to row 5, which is product 6, and Space set bit 2 for group 2.
    QCOMPARE(library.products[5].groupMask, uint8_t(0b100));
    QCOMPARE(grid->selectedRow(), -1);

    // The keys do not stop on a disabled product (17 on): Down from the last
    // enabled one stays on it.
    clickRow(grid, 15);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 15);
    // Row 15 is still current, and the click above had ticked product 16. Space takes that tick
    // off, so only product 6 is left.
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(tickedProducts(window), QList<int>({ 6 }));
    QCOMPARE(library.products[16].groupMask, uint8_t(0));
    QVERIFY(fixture.prompts.shown.isEmpty());
}

void tst_GroupsPage::deletePromptNamesTheGroup_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("detail");
    QTest::newRow("English") << kEnglish << 1 << QStringLiteral("Group 2: LUNCH");
    QTest::newRow("German, two lines on one") << kGerman << 2 << QStringLiteral("Group 3: SPAET ABEND");
    QTest::newRow("no name in French") << kFrench << 0 << QStringLiteral("Group 1");
}

// The question names the group by its number and its name in the language on show, with a line
// break turned into a space. A group without a name gives just its number, with no colon.
void tst_GroupsPage::deletePromptNamesTheGroup()
{
    QFETCH(int, language);
    QFETCH(int, row);
    QFETCH(QString, detail);
    auto started = startWith([](TestMenu& menu) {
        Utility_setNameField(menu.groups->groupName[kGerman][3], QStringLiteral("SPAET\nABEND"));
        std::memset(menu.groups->groupName[kFrench][1], 0, kGroupNameWidth);
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(openGroupsPage(window));
    QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, language));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, row);
    const QByteArray before = documentBytes();
    started->prompts.answers.enqueue(PromptAnswer::No);
    // The Delete key asks the same question as the button.
    QTest::keyClick(window.pnlMenuGroups->dgvMenuGroups, Qt::Key_Delete);
    QCOMPARE(started->prompts.shown, QList<ShownMessage>({ { "Delete selected group?", "Delete...", PromptButtons::YesNo,
                                                             MessageIcon::None, detail } }));
    QCOMPARE(documentBytes(), before);
}

// Runs the delete with the program's own message box in place of the recorded prompts, to see that
// a name containing tags is shown letter for letter.
void tst_GroupsPage::deletePromptInTheRealBox()
{
    auto started = startWith([](TestMenu& menu) {
        Utility_setNameField(menu.groups->groupName[kEnglish][2], QStringLiteral("<b>X</b>"));
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 1);
    const QByteArray before = documentBytes();
    window.setPrompts(nullptr); // the real message boxes

    QString text, caption, detail, shownDetail;
    bool plain = false;
    // The box runs its own event loop and the click does not return until it closes. The timer is
    // therefore set first and fires inside that loop, where it can read the box and answer it.
    QTimer::singleShot(0, &window, [&] {
        // If no box is open the strings stay empty, and the comparisons after the click report it.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        caption = box->windowTitle();
        detail = box->informativeText();
        // The label under the question shows the name's characters, not markup.
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == detail) {
                // The text alone would be the same for a label that renders tags, so the format is
                // checked too.
                plain = label->textFormat() == Qt::PlainText;
                shownDetail = label->text();
            }
        }
        // Answers No, which closes the box and lets the click below return. Without it the test
        // would wait here.
        box->button(QMessageBox::No)->click();
    });
    click(window.pnlMenuGroups->btnDeleteGroup);
    QCOMPARE(text, QStringLiteral("Delete selected group?"));
    QCOMPARE(caption, QStringLiteral("Delete..."));
    QCOMPARE(detail, QStringLiteral("Group 2: <b>X</b>"));
    QCOMPARE(shownDetail, detail);
    QVERIFY(plain);
    QCOMPARE(documentBytes(), before);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 3);
}

// A count above seven cannot be right. Opening the page treats 9 as no groups at all and does not
// cut it to 7, and the page looks as it does after the last group is deleted.
void tst_GroupsPage::groupCountPastSeven()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    ZornMenus_getProductGroups().groupCount = 9;
    QVERIFY(openGroupsPage(window));
    QCOMPARE(ZornMenus_getProductGroups().groupCount, uint8_t(0));
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroups->rowCount(), 0);
    QVERIFY(!window.pnlMenuGroups->txtGroupName->isEnabled());
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), QStringList({ "ALL RECIPE" }));
}

// Changing the language swaps the names in the box, the group list and the product list, and keeps
// the same group selected.
void tst_GroupsPage::languageChangeKeepsGroup()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(openGroupsPage(window));
    clickRow(window.pnlMenuGroups->dgvMenuGroups, 2);
    QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, kFrench));
    QCOMPARE(window.session().currentInputLanguage, kFrench);
    QCOMPARE(window.session().currentGroup, 2);
    QCOMPARE(window.pnlMenuGroups->txtGroupName->text(), ZornMenus_defaultGroupName(3, kFrench));
    QStringList french;
    for (int g = 1; g <= 3; ++g)
        french << ZornMenus_defaultGroupName(g, kFrench);
    QCOMPARE(columnTexts(window.pnlMenuGroups->dgvMenuGroups, 1), french);
    QCOMPARE(window.pnlMenuGroups->dgvMenuGroupProducts->item(0, 2)->text(), productName(1, kFrench));
    QVERIFY(fixture.prompts.shown.isEmpty());
}

// Builds the application object and runs the slots. The moc file has to be included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_GroupsPage)
#include "tst_groupspage.moc"
