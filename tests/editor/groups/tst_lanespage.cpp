// The lanes page as a user drives it: both links, the lane group, the language, each lane's product and the completion before a save.
#include "editor/groups/GroupsFixture.h"

#include "groups/LaneList.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>

#include <cstring>

using namespace GroupsFixture;

namespace {

// Drives the lanes page through link clicks and list choices, then compares what the widgets show
// with the bytes of the lane table. That table has a row for each group, with row 0 for ALL
// RECIPE, and one byte per lane holding a product number, where 0 means none. A lane's list offers
// eligible products only, so a list position is not a product number, and position -1 means that
// the list has no entry for what the lane holds. Group g, counted from 1, owns row g of the table
// and bit g of a product's groupMask. The tests prepare a menu, or patch the running one, before
// they open the page, so its first showing already meets the case.
constexpr int kEnglish = 0;
// A language number serves both as the argument of the name lookups and as the position in
// languageselection, so these must follow the order of that list.
constexpr int kFrench = 1;
constexpr int kGerman = 5;

// Takes product numbers, which count from 1, while the products array counts from 0: number 5 is
// products[4]. The order given is the order expected in a lane's list.
QStringList namesOf(std::initializer_list<int> productNumbers, int language)
{
    QStringList names;
    for (const int number : productNumbers)
        names << productName(number, language);
    return names;
}

// Covers user groups 1 to 3 only. Callers append ALL RECIPE themselves, because that entry is no
// stored group and reads the same in each language tested.
QStringList defaultGroupNames(int language)
{
    QStringList names;
    for (int g = 1; g <= 3; ++g)
        names << ZornMenus_defaultGroupName(g, language);
    return names;
}

// Gives list positions, not product numbers; a lane whose list has no entry for its product yields
// -1.
QList<int> chosenPositions(const frmMain& window)
{
    QList<int> positions;
    for (const DropDownList* lane : window.pnllanes->laneLists)
        positions << lane->currentIndex();
    return positions;
}

// The same position for all 24 lanes. Tests with a few deviating lanes start from this and
// overwrite single elements.
QList<int> allLanes(int position)
{
    return QList<int>(kLaneCount, position);
}

// Asks about the other two pages as well, so a lanes page that is current while another page still
// counts as shown does not pass.
bool lanesPageOnShow(const frmMain& window)
{
    return window.pageStack->pageOnShow() == window.pnllanes && !window.productsPageShown()
        && !window.groupsPageShown();
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first for its rows. Each test starts a window of its own, so none relies on changes made by
// another.
class tst_LanesPage : public QObject {
    Q_OBJECT

private slots:
    void bothLinksOpenOnAllRecipe_data();
    void bothLinksOpenOnAllRecipe();
    void positionStandsForEligibleProduct();
    void openedLaneShowsWholeNames();
    void staleLaneShownEmptyButKept();
    void toolTipsShowWholeNames();
    void toolTipsTellWhatALaneHolds();
    void groupListToolTipsGiveWholeNames();
    void userGroupLanes();
    void languageChangeKeepsEntry();
    void groupsLinkLanguage_data();
    void groupsLinkLanguage();
    void noUserGroups();
    void deletedGroupTakesItsLanesAlong();
    void completionBeforeSave();
};

// The column name and type must match the QFETCH in the test, which looks the value up by name at
// run time.
void tst_LanesPage::bothLinksOpenOnAllRecipe_data()
{
    QTest::addColumn<bool>("fromGroupsPage");
    QTest::newRow("Lane Products on the products page") << false;
    QTest::newRow("Lane Products on the groups page") << true;
}

// Runs the same checks for both ways in, so the two links must leave the page in the same state:
// ALL RECIPE chosen, English, and the document unchanged.
void tst_LanesPage::bothLinksOpenOnAllRecipe()
{
    QFETCH(bool, fromGroupsPage);
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    // Taken before any page is opened, so the comparison at the end also covers writes made while
    // navigating.
    const QByteArray before = documentBytes();
    if (fromGroupsPage) {
        QVERIFY(openGroupsPage(window));
        clickLink(window.pnlMenuGroups->linkLabel1);
    } else {
        QVERIFY(activate(window));
        clickLink(window.pnlMenuProducts->linkLabel2);
    }

    QVERIFY(lanesPageOnShow(window));
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), defaultGroupNames(kEnglish) << QStringLiteral("ALL RECIPE"));
    // ALL RECIPE comes after the user groups, so with three of them it stands at position 3.
    // SelectLaneGroup is one higher than the position, hence 4.
    QCOMPARE(window.pnllanes->lanegroup->currentIndex(), 3);
    QCOMPARE(window.pnllanes->SelectLaneGroup, 4);
    QCOMPARE(window.pnllanes->languageselection->currentIndex(), kEnglish);
    // The default menu's 16 enabled products, and product 1 in every lane from start-up.
    QCOMPARE(entriesOf(window.pnllanes->laneLists[16]), namesOf({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }, kEnglish));
    QCOMPARE(chosenPositions(window), allLanes(0));
    // Lane 24, the last one, shows that the filling reaches the end of the row.
    QCOMPARE(window.pnllanes->laneLists[23]->currentText(), productName(1, kEnglish));
    // The default product 1 has a two-line name; a lane shows it on one line.
    QCOMPARE(window.pnllanes->laneLists[23]->currentText(), QStringLiteral("FRENCH FRIES"));
    QCOMPARE(documentBytes(), before);
    QVERIFY(fixture.prompts.shown.isEmpty());
}

// Leaves gaps in the enabled products so that position and product number drift apart. With 1, 2
// and 5 enabled, position 2 means product 5; code that merely added one would store 3.
void tst_LanesPage::positionStandsForEligibleProduct()
{
    auto started = startWith([](TestMenu& menu) {
        // Everything is switched off first, since the default menu has 16 enabled products that
        // would close the gaps.
        for (Product& product : menu.library->products)
            product.enabled = 0;
        for (const int number : { 1, 2, 5 })
            menu.library->products[number - 1].enabled = 1;
    });
    // Stops here if the start failed, because the next line dereferences the result.
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);

    for (const DropDownList* lane : window.pnllanes->laneLists)
        QCOMPARE(entriesOf(lane), namesOf({ 1, 2, 5 }, kEnglish));
    QVERIFY(chooseEntry(window.pnllanes->laneLists[2], 2));
    // The whole row is compared, so a write to a neighbouring lane fails too: two lanes with 1,
    // lane 3 with 5, then 21 lanes with 1, 24 in all.
    QCOMPARE(laneRow(0), QByteArray(2, 1) + QByteArray(1, 5) + QByteArray(21, 1));
    // A second choice in the same lane must replace the first: position 1 is product 2.
    QVERIFY(chooseEntry(window.pnllanes->laneLists[2], 1));
    QCOMPARE(int(laneRow(0).at(2)), 2);
    QCOMPARE(window.pnllanes->laneLists[2]->currentText(), productName(2, kEnglish));
}

// Checks that the opened list is wide enough for the longest name even where the lane's box is
// not, and that it lines up with the box.
void tst_LanesPage::openedLaneShowsWholeNames()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);
    // Lane 8 stands at the right-hand edge of the page.
    for (DropDownList* lane : { window.pnllanes->laneLists[0], window.pnllanes->laneLists[7] }) {
        QTest::mouseClick(lane, Qt::LeftButton);
        QAbstractItemView* view = lane->view();
        // The popup need not be visible as soon as the click returns, so this waits; the geometry
        // below means nothing until it is.
        QTRY_VERIFY(view->isVisible());
        QVERIFY(view->window()->width() >= lane->width());
        QCOMPARE(view->window()->height(), LaneList::kPopupHeight);
        // Compared in screen coordinates, because the popup is a window of its own. For the lane
        // at the right-hand edge this also rules out a popup moved left to make room.
        QCOMPARE(view->window()->geometry().left(), lane->mapToGlobal(QPoint(0, 0)).x());
        const QFontMetrics metrics(view->font());
        for (int entry = 0; entry < lane->count(); ++entry) {
            const QString name = lane->itemText(entry);
            // Measured against the viewport, which leaves out the frame and any scroll bar, so a
            // name hidden behind those counts as cut.
            QVERIFY2(metrics.horizontalAdvance(name) < view->viewport()->width(),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(name).arg(metrics.horizontalAdvance(name)).arg(view->viewport()->width())));
        }
        // Closed before the next turn, since an open popup would receive the click meant for the
        // next lane.
        lane->hidePopup();
        QTRY_VERIFY(!view->isVisible());
    }
}

// A lane may hold a number that its list cannot offer. The page must show no choice for it rather
// than pick another product, and must keep the number when a different lane is changed.
void tst_LanesPage::staleLaneShownEmptyButKept()
{
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[2].enabled = 0;
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    // Product 3 was chosen for lane 4 before it was disabled; lane 5 holds a
    // number that names no product at all.
    ZornMenus_getProductsMenu().lanes.laneProducts[0][3] = 3;
    ZornMenus_getProductsMenu().lanes.laneProducts[0][4] = 50;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);

    QList<int> expected = allLanes(0);
    expected[3] = -1;
    expected[4] = -1;
    QCOMPARE(chosenPositions(window), expected);
    QVERIFY(!entriesOf(window.pnllanes->laneLists[3]).contains(productName(3, kEnglish)));
    // Stores a product for lane 1. The checks below then show that this write leaves the unshown 3
    // and 50 as they were.
    QVERIFY(chooseEntry(window.pnllanes->laneLists[0], 1));
    QCOMPARE(int(laneRow(0).at(3)), 3);
    QCOMPARE(int(laneRow(0).at(4)), 50);
    QCOMPARE(int(laneRow(0).at(0)), 2);
}

// Covers the tooltips of the closed boxes and of the entries in an opened list, and that showing
// them or changing the language stores nothing.
void tst_LanesPage::toolTipsShowWholeNames()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);

    // The box cuts product 1's name; its tooltip has all of it.
    QCOMPARE(window.pnllanes->laneLists[0]->currentText(), QStringLiteral("FRENCH FRIES"));
    // Confirms the premise that the name is too long for the box; if it fitted, the tooltip would
    // have nothing to add.
    QVERIFY(window.pnllanes->laneLists[0]->fontMetrics().horizontalAdvance(QStringLiteral("FRENCH FRIES")) > window.pnllanes->laneLists[0]->width() - 30);
    QCOMPARE(toolTipAt(window.pnllanes->laneLists[0], window.pnllanes->laneLists[0]->rect().center()), QStringLiteral("Lane 1: FRENCH FRIES"));
    QVERIFY(chooseEntry(window.pnllanes->laneLists[6], 2));
    QCOMPARE(toolTipAt(window.pnllanes->laneLists[6], window.pnllanes->laneLists[6]->rect().center()), QStringLiteral("Lane 7: CHICKEN NUGGETS"));
    QCOMPARE(int(laneRow(0).at(6)), 3);
    // Taken after the choice for lane 7, which is meant to change the document. From here on
    // nothing may.
    const QByteArray before = documentBytes();

    // Each entry of the opened list, a two-line name on one line.
    QTest::mouseClick(window.pnllanes->laneLists[7], Qt::LeftButton);
    QAbstractItemView* view = window.pnllanes->laneLists[7]->view();
    QTRY_VERIFY(view->isVisible());
    for (const int entry : { 0, 3, 5, 15 }) {
        // With products 1 to 16 enabled there are no gaps, so here entry n is product n + 1.
        const QModelIndex index = view->model()->index(entry, 0);
        // The entry has to be scrolled into view first: visualRect is in viewport coordinates, and
        // the centre of an entry out of view would lie outside the viewport.
        view->scrollTo(index);
        QCOMPARE(toolTipAt(view->viewport(), view->visualRect(index).center()), productName(entry + 1, kEnglish));
    }
    // Product 6 again, now against a literal, so that the one-line form is pinned without relying
    // on productName.
    QCOMPARE(toolTipAt(view->viewport(), view->visualRect(view->model()->index(5, 0)).center()),
             QStringLiteral("CHICKEN STRIPS"));
    window.pnllanes->laneLists[7]->hidePopup();
    QTRY_VERIFY(!view->isVisible());

    // In another language, the names of that language.
    QVERIFY(chooseEntry(window.pnllanes->languageselection, kFrench));
    QCOMPARE(toolTipAt(window.pnllanes->laneLists[0], window.pnllanes->laneLists[0]->rect().center()), QStringLiteral("Lane 1: POMMES FRITES"));
    // Showing names stores nothing.
    QCOMPARE(documentBytes(), before);
}

// Goes through each reason why a lane can look empty: a disabled product, a product outside the
// group, a number that names no product, and nothing held at all. Each has its own tooltip, and
// all but the last put the held number in the placeholder.
void tst_LanesPage::toolTipsTellWhatALaneHolds()
{
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[2].enabled = 0;        // product 3
        menu.library->products[1].groupMask = 0b100; // products 2 and 4 in LUNCH
        menu.library->products[3].groupMask = 0b100;
        // Row 2 belongs to group 2, LUNCH, whose members carry bit 2, 0b100. Lane 3, lunch[2], is
        // left alone as the case that holds nothing.
        uint8_t* lunch = menu.library->lanes.laneProducts[2];
        lunch[0] = 4;  // a member
        lunch[1] = 6;  // enabled, not in the group
        lunch[3] = 3;  // disabled
        lunch[4] = 41; // no product
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    // Chosen before product 3 was disabled; no product at all.
    ZornMenus_getProductsMenu().lanes.laneProducts[0][3] = 3;
    ZornMenus_getProductsMenu().lanes.laneProducts[0][4] = 50;
    const QByteArray before = documentBytes();
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);

    const auto tipOf = [](DropDownList* lane) { return toolTipAt(lane, lane->rect().center()); };
    // Shared ending of the three explanations. It is a promise to the user, so the test also
    // checks that the bytes stay the same while the tooltips are read.
    const QString kept = QStringLiteral("\nThe lane keeps it, and it is saved so, until another product is chosen.");
    const QString disabled = QStringLiteral("Holds product 3 (CHICKEN NUGGETS), which is disabled: "
                                            "the list offers enabled products only.") + kept;
    // Looks empty, yet shows its number and, on a pause, why.
    QCOMPARE(window.pnllanes->laneLists[3]->currentIndex(), -1);
    QCOMPARE(window.pnllanes->laneLists[3]->placeholderText(), QStringLiteral("(3)"));
    QCOMPARE(tipOf(window.pnllanes->laneLists[3]), QStringLiteral("Lane 4: ") + disabled);
    QCOMPARE(window.pnllanes->laneLists[4]->placeholderText(), QStringLiteral("(50)"));
    QCOMPARE(tipOf(window.pnllanes->laneLists[4]), QStringLiteral("Lane 5: Holds 50, which names no product.") + kept);
    // A neighbour with an eligible product gets the plain tooltip, without an explanation.
    QCOMPARE(tipOf(window.pnllanes->laneLists[5]), QStringLiteral("Lane 6: ") + productName(1, kEnglish));

    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 1));
    QCOMPARE(tipOf(window.pnllanes->laneLists[0]), QStringLiteral("Lane 1: ") + productName(4, kEnglish));
    QCOMPARE(tipOf(window.pnllanes->laneLists[1]), QStringLiteral("Lane 2: Holds product 6 (CHICKEN STRIPS), which is not in this group: "
                                                 "the list offers the group's products only.") + kept);
    QCOMPARE(window.pnllanes->laneLists[1]->placeholderText(), QStringLiteral("(6)"));
    // Holding 0 is not a stale entry: the tooltip gives just the lane's number, and the
    // placeholder is a single space instead of a number in brackets.
    QCOMPARE(tipOf(window.pnllanes->laneLists[2]), QStringLiteral("Lane 3"));
    QCOMPARE(window.pnllanes->laneLists[2]->placeholderText(), QStringLiteral(" "));
    // Product 3 is disabled and not in LUNCH either. The disabled reason wins, so the text is the
    // same as on the ALL RECIPE row.
    QCOMPARE(tipOf(window.pnllanes->laneLists[3]), QStringLiteral("Lane 4: ") + disabled);
    QCOMPARE(tipOf(window.pnllanes->laneLists[4]), QStringLiteral("Lane 5: Holds 41, which names no product.") + kept);
    QCOMPARE(documentBytes(), before);

    // Choosing a product for the lane shows it, and stores it.
    QVERIFY(chooseEntry(window.pnllanes->laneLists[1], 0));
    QCOMPARE(int(laneRow(2).at(1)), 2);
    QCOMPARE(tipOf(window.pnllanes->laneLists[1]), QStringLiteral("Lane 2: ") + productName(2, kEnglish));
    QCOMPARE(window.pnllanes->laneLists[1]->placeholderText(), QStringLiteral(" "));

    // A group without members: empty lists, and nothing to tell but the
    // lane's number about lanes that hold nothing either.
    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 0));
    QCOMPARE(window.pnllanes->laneLists[0]->count(), 0);
    for (const int lane : { 1, 2, 4 }) {
        QCOMPARE(tipOf(window.pnllanes->laneLists[lane - 1]), QStringLiteral("Lane %1").arg(lane));
        QCOMPARE(window.pnllanes->laneLists[lane - 1]->placeholderText(), QStringLiteral(" "));
    }
    QVERIFY(started->prompts.shown.isEmpty());
}

// Covers the group list in German, with one name of two lines and one left blank, both closed and
// opened.
void tst_LanesPage::groupListToolTipsGiveWholeNames()
{
    auto started = startWith([](TestMenu& menu) {
        // The second index is the group number, so [3] is the third group, at list position 2.
        // Clearing [1] leaves the first group nameless, and the list then falls back to "Group 1".
        Utility_setNameField(menu.groups->groupName[kGerman][3], QStringLiteral("SPAET\nABEND"));
        std::memset(menu.groups->groupName[kGerman][1], 0, kGroupNameWidth);
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);
    DropDownList* groups = window.pnllanes->lanegroup;
    const auto tipOf = [](QWidget* widget, const QPoint& at) { return toolTipAt(widget, at); };
    QCOMPARE(tipOf(groups, groups->rect().center()), QStringLiteral("ALL RECIPE"));

    // A German group name of two lines, on one line as the list shows it.
    QVERIFY(chooseEntry(window.pnllanes->languageselection, kGerman));
    QVERIFY(chooseEntry(groups, 2));
    const QString whole = QStringLiteral("SPAET ABEND");
    QCOMPARE(groups->currentText(), whole);
    QCOMPARE(tipOf(groups, groups->rect().center()), whole);

    // Every entry of the opened list says its whole name too.
    QTest::mouseClick(groups, Qt::LeftButton);
    QAbstractItemView* view = groups->view();
    QTRY_VERIFY(view->isVisible());
    for (int entry = 0; entry < groups->count(); ++entry) {
        const QModelIndex index = view->model()->index(entry, 0);
        // Expected text by position: the last entry is ALL RECIPE, entry 0 is the nameless group,
        // and any other is group entry + 1 with its line break turned into a space. Entry 2 thus
        // gives "SPAET ABEND".
        const QString expected = entry == groups->count() - 1 ? QStringLiteral("ALL RECIPE")
            : entry == 0                                         ? QStringLiteral("Group 1")
                                         : groupName(entry + 1, kGerman).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QCOMPARE(tipOf(view->viewport(), view->visualRect(index).center()), expected);
    }
    groups->hidePopup();
    QTRY_VERIFY(!view->isVisible());
    QVERIFY(started->prompts.shown.isEmpty());
}

// Moves between groups and checks that each one offers its own members and that a choice lands in
// its own row.
void tst_LanesPage::userGroupLanes()
{
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[1].groupMask = 0b100; // products 2 and 4 in LUNCH
        menu.library->products[3].groupMask = 0b100;
        // Product 31 carries the group's bit but is disabled, so it must be missing from the list:
        // membership alone does not make a product eligible.
        menu.library->products[30].groupMask = 0b100; // disabled
        menu.library->lanes.laneProducts[2][0] = 4;
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);

    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 1));
    // Two counts of the same choice: currentGroup starts at 0 and SelectLaneGroup at 1, so LUNCH
    // is 1 in the one and 2 in the other.
    QCOMPARE(window.session().currentGroup, 1);
    QCOMPARE(window.pnllanes->SelectLaneGroup, 2);
    QCOMPARE(entriesOf(window.pnllanes->laneLists[0]), namesOf({ 2, 4 }, kEnglish));
    QList<int> expected(kLaneCount, -1);
    // Lane 1 holds product 4, the second entry of the list 2, 4, hence position 1. The other lanes
    // of the row hold 0 and show nothing.
    expected[0] = 1;
    QCOMPARE(chosenPositions(window), expected);

    QVERIFY(chooseEntry(window.pnllanes->laneLists[1], 0));
    // Lane 1 keeps 4, lane 2 gets product 2 from position 0, and 22 lanes stay at 0. The next
    // check shows that the ALL RECIPE row was not written.
    QCOMPARE(laneRow(2), QByteArray(1, 4) + QByteArray(1, 2) + QByteArray(22, 0));
    QCOMPARE(laneRow(0), QByteArray(kLaneCount, 1));

    // The first group: no member, nothing to choose.
    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 0));
    QCOMPARE(window.session().currentGroup, 0);
    QCOMPARE(window.pnllanes->SelectLaneGroup, 1);
    QCOMPARE(window.pnllanes->laneLists[0]->count(), 0);

    // Back on ALL RECIPE the lists must grow again from no entry to 16, and each lane must find
    // its product 1 once more.
    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 3));
    QCOMPARE(window.pnllanes->laneLists[0]->count(), 16);
    QCOMPARE(chosenPositions(window), allLanes(0));
    QVERIFY(lanesPageOnShow(window));
    QVERIFY(started->prompts.shown.isEmpty());
}

// A change of language renames the entries of the lists. The chosen group, the chosen products and
// the stored bytes must come through it unchanged.
void tst_LanesPage::languageChangeKeepsEntry()
{
    auto started = startWith([](TestMenu& menu) {
        menu.library->products[3].groupMask = 0b100;
        menu.library->products[6].groupMask = 0b100;
        // Product 7 is the second member after 4, so the kept position is 1. A list reset to its
        // first entry would show product 4 and fail.
        menu.library->lanes.laneProducts[2][0] = 7;
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);
    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 1));
    QCOMPARE(window.pnllanes->laneLists[0]->currentText(), productName(7, kEnglish));

    // Ties kFrench to the list's own text, so that choosing this position really means French.
    QCOMPARE(window.pnllanes->languageselection->itemText(kFrench), QStringLiteral("French"));
    QVERIFY(chooseEntry(window.pnllanes->languageselection, kFrench));
    QCOMPARE(window.session().currentInputLanguage, kFrench);
    QVERIFY(lanesPageOnShow(window));
    QCOMPARE(window.pnllanes->lanegroup->currentIndex(), 1);
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), defaultGroupNames(kFrench) << QStringLiteral("ALL RECIPE"));
    QCOMPARE(entriesOf(window.pnllanes->laneLists[0]), namesOf({ 4, 7 }, kFrench));
    QCOMPARE(window.pnllanes->laneLists[0]->currentIndex(), 1);
    // Lane 2 holds 0 and must still show nothing; refilling its list may not select the first
    // entry.
    QCOMPARE(window.pnllanes->laneLists[1]->currentIndex(), -1);
    QCOMPARE(int(laneRow(2).at(0)), 7);
    QVERIFY(started->prompts.shown.isEmpty());
}

// The language shown depends on whether the lanes page has been open before: a first visit
// switches to English, a later one keeps the current language.
void tst_LanesPage::groupsLinkLanguage_data()
{
    QTest::addColumn<bool>("visitedInEnglish"); // the lanes page was shown in English before
    QTest::addColumn<int>("expectedLanguage");
    QTest::newRow("lanes page not yet shown: English") << false << kEnglish;
    QTest::newRow("lanes page showed English: the language stays") << true << kGerman;
}

void tst_LanesPage::groupsLinkLanguage()
{
    QFETCH(bool, visitedInEnglish);
    QFETCH(int, expectedLanguage);
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    QVERIFY(activate(window));
    // The earlier visit has to come before German is chosen, so that the page was last shown in
    // English when the language changes elsewhere.
    if (visitedInEnglish)
        clickLink(window.pnlMenuProducts->linkLabel2);
    QVERIFY(openGroupsPage(window));
    QVERIFY(chooseEntry(window.pnlMenuGroups->cbGroupLanguage, kGerman));
    QCOMPARE(window.session().currentInputLanguage, kGerman);

    clickLink(window.pnlMenuGroups->linkLabel1);
    QVERIFY(lanesPageOnShow(window));
    // On a first visit the session's language itself goes back from German to English, not just
    // the selection on the page.
    QCOMPARE(window.session().currentInputLanguage, expectedLanguage);
    QCOMPARE(window.pnllanes->languageselection->currentIndex(), expectedLanguage);
    QCOMPARE(window.pnllanes->lanegroup->currentIndex(), 3);
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), defaultGroupNames(expectedLanguage) << QStringLiteral("ALL RECIPE"));
    QCOMPARE(window.pnllanes->laneLists[0]->currentText(), productName(1, expectedLanguage));
}

// Without user groups ALL RECIPE is the only entry and moves to position 0, where otherwise the
// first group stands.
void tst_LanesPage::noUserGroups()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    ZornMenus_getProductGroups().groupCount = 0;
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), QStringList({ "ALL RECIPE" }));
    QCOMPARE(window.pnllanes->lanegroup->currentIndex(), 0);
    // The same value means the first group when there are user groups, so it cannot be read
    // without the group count. The choice below must still go to row 0 and not to row 1.
    QCOMPARE(window.pnllanes->SelectLaneGroup, 1);
    QCOMPARE(chosenPositions(window), allLanes(0));
    QVERIFY(chooseEntry(window.pnllanes->laneLists[8], 4));
    QCOMPARE(int(laneRow(0).at(8)), 5);
}

// Deleting a group moves the later ones up by one number, and their lane rows and membership bits
// must move along. The freed last row is cleared, so that a group added later starts empty.
void tst_LanesPage::deletedGroupTakesItsLanesAlong()
{
    auto started = startWith([](TestMenu& menu) {
        menu.groups->groupCount = 2;
        menu.library->products[5].groupMask = 0b100; // product 6 in group 2
        // A different product in each row makes the shift visible: 3 for the group to be deleted,
        // 6 for the one that follows. memset fits because each lane is a single byte.
        std::memset(menu.library->lanes.laneProducts[1], 3, kLaneCount);
        std::memset(menu.library->lanes.laneProducts[2], 6, kLaneCount);
    });
    QVERIFY(started);
    frmMain& window = *started->window;
    QVERIFY(openGroupsPage(window));
    // Queued before the click, since the question is asked while the click is being handled.
    started->prompts.answers.enqueue(PromptAnswer::Yes);
    click(window.pnlMenuGroups->btnDeleteGroup);
    // Row 1 now has the 6 of the former group 2, and the 3 of the deleted group is gone.
    QCOMPARE(laneRow(1), QByteArray(kLaneCount, 6));
    QCOMPARE(laneRow(2), QByteArray(kLaneCount, 0));

    click(window.pnlMenuGroups->btnAddGroup);
    QVERIFY(typeGroupName(window, QStringLiteral("SUPPER")));
    clickLink(window.pnlMenuGroups->linkLabel1);
    QVERIFY(lanesPageOnShow(window));
    QCOMPARE(entriesOf(window.pnllanes->lanegroup), QStringList({ "LUNCH", "SUPPER", "ALL RECIPE" }));

    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 0));
    // Product 6 was a member through bit 2. It appears under group 1 only if its bit moved down
    // together with the lanes.
    QCOMPARE(entriesOf(window.pnllanes->laneLists[0]), namesOf({ 6 }, kEnglish));
    QCOMPARE(chosenPositions(window), allLanes(0));
    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 1));
    // SUPPER takes over number 2. An empty list shows that product 6 did not keep its old bit and
    // so become a member.
    QCOMPARE(window.pnllanes->laneLists[0]->count(), 0);
    QCOMPARE(laneRow(2), QByteArray(kLaneCount, 0));
    QCOMPARE(started->prompts.texts(), QStringList({ "Delete selected group?" }));
}

// loadAllLanes fills the empty lanes of the groups with product 1 and makes it a member of them,
// since a lane can show only a product its group offers.
void tst_LanesPage::completionBeforeSave()
{
    DefaultWindow fixture;
    frmMain& window = *fixture.window;
    // A reference to the live menu and not a copy, so the later check of groupMask sees what
    // loadAllLanes changed.
    const ProductLibrary& library = ZornMenus_getProductsMenu();
    // At start-up every all-recipes lane holds product 1 and the three
    // default groups have no lane and no member.
    QCOMPARE(laneRow(0), QByteArray(kLaneCount, 1));
    QCOMPARE(laneRow(1), QByteArray(kLaneCount, 0));
    QCOMPARE(library.products[0].groupMask, uint8_t(0));

    window.pnllanes->loadAllLanes();
    // Bits 1 to 3 are set, one for each default group. Bit 0 stays clear, as row 0 is ALL RECIPE
    // and needs no membership.
    QCOMPARE(library.products[0].groupMask, uint8_t(0b1110));
    for (int row = 0; row <= 3; ++row)
        QCOMPARE(laneRow(row), QByteArray(kLaneCount, 1));
    // Row 4 would belong to a fourth group, which does not exist here, so the completion has to
    // stop at the group count.
    QCOMPARE(laneRow(4), QByteArray(kLaneCount, 0));

    // The lanes page then shows product 1 in every lane of each group.
    QVERIFY(activate(window));
    clickLink(window.pnlMenuProducts->linkLabel2);
    QVERIFY(chooseEntry(window.pnllanes->lanegroup, 2));
    QCOMPARE(entriesOf(window.pnllanes->laneLists[0]), namesOf({ 1 }, kEnglish));
    QCOMPARE(chosenPositions(window), allLanes(0));
}

QTEST_MAIN(tst_LanesPage)
#include "tst_lanespage.moc"
