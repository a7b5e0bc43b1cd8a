// The groups and lanes pages as built: their controls, texts, arrangement and lists.
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "widgets/PageCanvas.h"
#include "groups/LaneList.h"
#include "widgets/CustomTextBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace WindowFixture;

namespace {

// The page a control belongs to is shown by the page flags alone.
void showPage(frmMain& window, PageCanvas* page)
{
    // The lanes page has no call of its own here: passing pnllanes hides both other pages, and the
    // tests then expect its controls to be visible.
    window.pnlMenuGroups->setVisible(page == window.pnlMenuGroups);
    window.pnlMenuProducts->setVisible(page == window.pnlMenuProducts);
    // This only asks for activation. A test that needs keyboard focus still has to wait for it, as
    // groupNameBoxTakesNineCharacters does.
    window.activateWindow();
}

// Labels and buttons share no text() in their common base, so the type is tried at run time. Any
// other widget yields a marker that matches none of the expected texts, so the comparison fails
// with a readable value.
QString textOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QStringLiteral("<no text>");
}

// Reads the entries from index 0 upward, so comparing the result checks their order as well as
// their wording.
QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each of its data rows, so a
// test can type, resize or refill lists without undoing it. A slot ending in _data supplies the
// rows for the slot of the same name without that ending, and the two must agree on column names
// and types.
class tst_GroupsLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void groupControlsAtStart();
    void groupNameBoxTakesNineCharacters();
    void grids();
    void lanePositions_data();
    void lanePositions();
    void lanesPageArrangement();
    void laneNumbersBesideTheirLists();
    void resizing();
    void languageLists_data();
    void languageLists();
    void openedLaneList_data();
    void openedLaneList();

private:
    std::unique_ptr<DefaultWindow> fixture_;
    // Borrowed from fixture_, and valid only between init and cleanup.
    frmMain* window_ = nullptr;
};

void tst_GroupsLayout::init()
{
    // A new window for each run, so no test depends on what an earlier one left behind. If the
    // check below fails, Qt Test skips the test body, which may therefore use window_ unchecked.
    fixture_ = std::make_unique<DefaultWindow>();
    window_ = fixture_->window.get();
    QVERIFY(window_);
}

void tst_GroupsLayout::cleanup()
{
    // Cleared before the owner goes, so the pointer never refers to a destroyed window.
    window_ = nullptr;
    fixture_.reset();
}

// Each row gives a page, a control and its text, both widgets by object name. The control name is
// also the row's tag, so a failure names the control at once.
void tst_GroupsLayout::texts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    const QString groups = QStringLiteral("pnlMenuGroups");
    const QString lanes = QStringLiteral("pnllanes");
    const std::pair<const char*, const char*> groupTexts[] = {
        { "lblGroupSetup", "GROUP SET UP" },     { "lblInputLanguage", "Input Language" },
        { "lblGroups", "MENU GROUPS" },          { "btnAddGroup", "Add Group" },
        { "btnDeleteGroup", "Delete Group" },    { "lblGroupName", "Group Name" },
        { "rbGroupEnabled", "Group ON" },        { "rbGroupDisabled", "Group OFF" },
        { "linkLabel1", "Lane Products" },       { "lblGroupProducts", "GROUP PRODUCTS" },
    };
    for (const auto& [control, text] : groupTexts)
        QTest::newRow(control) << groups << control << text;
    // Texts are compared exactly: the language label here ends in a space, while its counterpart
    // on the groups page does not.
    const std::pair<const char*, const char*> laneTexts[] = {
        { "lanegrouplabel", "MENU GROUPS" },
        { "languageselectionlabel", "Input Language " },
        { "lblMenuProducts", "Menu Products" },
    };
    for (const auto& [control, text] : laneTexts)
        QTest::newRow(control) << lanes << control << text;
}

void tst_GroupsLayout::texts()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QString, text);

    // The control is looked up inside its page, so one of the same name elsewhere cannot satisfy
    // the row. The search goes through nested panels too, which is how the radio buttons are
    // found.
    auto* pageWidget = window_->findChild<PageCanvas*>(page);
    QVERIFY(pageWidget);
    auto* widget = pageWidget->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(textOf(widget), text);

    // isVisible is true only when the parents are shown as well, so the page has to come up first.
    showPage(*window_, pageWidget);
    QVERIFY(widget->isVisible());
    // The whole text shows in its box: no ellipsis, nothing cut off.
    const QFontMetrics metrics(widget->font());
    // Bordered labels keep a margin of two pixels each side; radio buttons
    // give room to their indicator.
    int room = widget->contentsRect().width();
    // With contents 100 px wide, an elided label must fit its text in 96 px, a radio button in 82
    // px, and any other control in the full 100 px.
    if (qobject_cast<ElidedLabel*>(widget))
        room -= 4;
    else if (qobject_cast<QRadioButton*>(widget))
        room -= 18;
    QVERIFY2(metrics.horizontalAdvance(text) <= room,
             qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(control).arg(metrics.horizontalAdvance(text)).arg(room)));
    QVERIFY(metrics.height() <= widget->contentsRect().height());
}

void tst_GroupsLayout::groupControlsAtStart()
{
    QVERIFY(window_->pnlMenuGroups->rbGroupDisabled->isChecked());
    // Checked separately because two radio buttons can both be off, which the line above would not
    // rule out on its own.
    QVERIFY(!window_->pnlMenuGroups->rbGroupEnabled->isChecked());
    // The pair shares one panel, so checking one clears the other.
    QCOMPARE(window_->pnlMenuGroups->rbGroupEnabled->parentWidget(), window_->pnlMenuGroups->pnlGroupEnable);
    QCOMPARE(window_->pnlMenuGroups->rbGroupDisabled->parentWidget(), window_->pnlMenuGroups->pnlGroupEnable);
    QCOMPARE(window_->pnlMenuGroups->rbGroupDisabled->x() - window_->pnlMenuGroups->rbGroupEnabled->x(), 148);

    QCOMPARE(window_->pnlMenuGroups->txtGroupName->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(window_->pnlMenuGroups->txtGroupName->isSingleLine());
    // alignment() also carries the vertical flags, so they are masked off before comparing.
    QCOMPARE(window_->pnlMenuGroups->txtGroupName->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void tst_GroupsLayout::groupNameBoxTakesNineCharacters()
{
    showPage(*window_, window_->pnlMenuGroups);
    CustomTextBox* box = window_->pnlMenuGroups->txtGroupName;
    QVERIFY(box->isEnabled());
    // The box is a scrolling widget whose viewport receives the mouse, so the click goes there and
    // not to the box itself.
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    // Focus arrives once the window is active, which may take a few event rounds. Keys sent
    // earlier could be lost.
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("ABCDEFGHIJKL"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("ABCDEFGHI"));
}

void tst_GroupsLayout::grids()
{
    const ListGrid* groups = window_->pnlMenuGroups->dgvMenuGroups;
    QCOMPARE(groups->columnCount(), 2);
    // Columns are looked up by name here, so the widths are tied to the names and not to the
    // positions.
    QCOMPARE(groups->columnWidth(groups->columnIndex(QStringLiteral("dataGridViewTextBoxColumn3"))), 40);
    QCOMPARE(groups->columnWidth(groups->columnIndex(QStringLiteral("dataGridViewTextBoxColumn4"))), 233);

    // The viewport's width is measured further down, so the page is shown first to let the grid
    // take its real size and scroll bar.
    showPage(*window_, window_->pnlMenuGroups);
    const ListGrid* products = window_->pnlMenuGroups->dgvMenuGroupProducts;
    QCOMPARE(products->columnCount(), 3);
    QCOMPARE(products->columnIndex(QStringLiteral("dataGridViewTextBoxColumn1")), 0);
    QCOMPARE(products->columnIndex(QStringLiteral("Column3")), 1);
    QCOMPARE(products->columnIndex(QStringLiteral("dataGridViewTextBoxColumn2")), 2);
    QCOMPARE(products->columnWidth(0), 30);
    QCOMPARE(products->columnWidth(2), 205);
    QCOMPARE(products->columnAt(1).kind, ListGridColumn::Check);
    // Start-up gives the membership list its 40 rows, each with a tick box.
    QCOMPARE(products->rowCount(), kProductCount);
    // An item without a tick box returns an invalid value for this role. A valid one proves the
    // box exists, whether ticked or not.
    QVERIFY(products->item(0, 1)->data(Qt::CheckStateRole).isValid());
    // The tick column is sized to the tick, so the names are not cut off
    // beside the scroll bar.
    QVERIFY(products->columnWidth(1) > 0);
    // The number and name columns take 235 px together, so in a viewport of 260 px the tick column
    // may be at most 25 px wide.
    QVERIFY2(30 + products->columnWidth(1) + 205 <= products->viewport()->width(),
             qPrintable(QStringLiteral("tick column %1 px, room %2 px")
                            .arg(products->columnWidth(1))
                            .arg(products->viewport()->width() - 235)));
}

// Lanes run in pairs down blocks of three rows: 1 to 6 upper left, 7 to 12 upper right, 13 to 18
// lower left and 19 to 24 lower right.
void tst_GroupsLayout::lanePositions_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<QPoint>("designed");
    // x: 30 175 320 460, y: 125 to 375 in steps of 50.
    const int grid[6][4] = {
        { 1, 2, 7, 8 },     { 3, 4, 9, 10 },    { 5, 6, 11, 12 },
        { 13, 14, 19, 20 }, { 15, 16, 21, 22 }, { 17, 18, 23, 24 },
    };
    const int xs[] = { 30, 175, 320, 460 };
    // Row 3, column 2 holds lane 19, for example, which is expected at x 320 and y 125 + 150 =
    // 275.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 4; ++column)
            QTest::newRow(qPrintable(QStringLiteral("lane%1").arg(grid[row][column])))
                << grid[row][column] << QPoint(xs[column], 125 + 50 * row);
}

void tst_GroupsLayout::lanePositions()
{
    QFETCH(int, lane);
    QFETCH(QPoint, designed);

    auto* list = window_->pnllanes->findChild<DropDownList*>(QStringLiteral("lane%1").arg(lane));
    QVERIFY(list);
    // Lane numbers start at 1 and laneLists at 0. The object name and the array slot must lead to
    // the same list.
    QCOMPARE(list, window_->pnllanes->laneLists[lane - 1]);
    QCOMPARE(list->size(), QSize(100, 24));
    // Relative to lane 1 and to the group list above the lanes.
    QCOMPARE(list->pos() - window_->pnllanes->laneLists[0]->pos(), designed - QPoint(30, 125));
    // The group list's designed place is (150, 50), so lane 1 at (30, 125) lies 120 px left of it
    // and 75 px below. Offsets are compared because the controls shift sideways when the window is
    // resized.
    QCOMPARE(list->pos() - window_->pnllanes->lanegroup->pos(), designed - QPoint(150, 50));
}

void tst_GroupsLayout::lanesPageArrangement()
{
    showPage(*window_, window_->pnllanes);
    const QRect group = window_->pnllanes->lanegroup->geometry();
    const QRect groupLabel = window_->pnllanes->lanegrouplabel->geometry();
    const QRect language = window_->pnllanes->languageselection->geometry();
    const QRect languageLabel = window_->pnllanes->languageselectionlabel->geometry();
    // One row: label, list, label, list, left to right.
    QVERIFY(groupLabel.right() < group.left());
    // QRect's right() is the last pixel inside the box, so a strict comparison lets neighbours
    // touch but not overlap.
    QVERIFY(group.right() < languageLabel.left());
    QVERIFY(languageLabel.right() < language.left());
    QCOMPARE(groupLabel.top(), group.top());
    QCOMPARE(languageLabel.top(), language.top());
    // The lanes lie between that row and the link, without overlapping.
    for (const DropDownList* lane : window_->pnllanes->laneLists) {
        QVERIFY(lane->isVisible());
        QVERIFY(lane->geometry().top() > group.bottom());
        QVERIFY(lane->geometry().bottom() < window_->pnllanes->lblMenuProducts->geometry().top());
        for (const DropDownList* other : window_->pnllanes->laneLists)
            QVERIFY(lane == other || !lane->geometry().intersects(other->geometry()));
    }
    QCOMPARE(window_->pnllanes->lblMenuProducts->size(), QSize(275, 23));
    // The lists that fill with product names are lane lists with the fixed opened height.
    for (DropDownList* lane : window_->pnllanes->laneLists)
        QVERIFY(qobject_cast<LaneList*>(lane));
}

void tst_GroupsLayout::laneNumbersBesideTheirLists()
{
    showPage(*window_, window_->pnllanes);
    // Direct children only: their geometry is in the page's own coordinates, as the number's is,
    // so the rectangles can be compared.
    const QList<QWidget*> controls = window_->pnllanes->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int lane = 1; lane <= kLaneCount; ++lane) {
        auto* number = window_->pnllanes->findChild<QLabel*>(QStringLiteral("laneNumber%1").arg(lane));
        QVERIFY(number);
        QVERIFY(number->isVisible());
        QCOMPARE(number->text(), QString::number(lane));
        // On its list's row, just left of it, the whole number in sight.
        const QRect box = number->geometry();
        const QRect list = window_->pnllanes->laneLists[lane - 1]->geometry();
        QCOMPARE(box.top(), list.top());
        QVERIFY(box.right() < list.left());
        // A number ending at pixel 20 passes beside a list starting at pixel 30, which leaves nine
        // clear pixels between them.
        QVERIFY(list.left() - box.right() <= 10);
        QVERIFY(number->fontMetrics().horizontalAdvance(number->text()) <= number->contentsRect().width());
        // Where nothing else is.
        for (const QWidget* other : controls)
            QVERIFY2(other == number || !other->isVisible() || !box.intersects(other->geometry()),
                     qPrintable(other->objectName()));
    }
}

void tst_GroupsLayout::resizing()
{
    showPage(*window_, window_->pnlMenuGroups);
    // Positions and sizes are taken before the resize, since the checks below compare how far each
    // one moved or grew.
    const QPoint add = window_->pnlMenuGroups->btnAddGroup->pos();
    const QPoint link = window_->pnlMenuGroups->linkLabel1->pos();
    const QSize groups = window_->pnlMenuGroups->dgvMenuGroups->size();
    const QSize members = window_->pnlMenuGroups->dgvMenuGroupProducts->size();
    const QPoint lane = window_->pnllanes->laneLists[23]->pos();
    const QSize page = window_->pnlMenuGroups->size();

    window_->resize(window_->size() + QSize(100, 60));
    // The new size reaches the page through events, so it is awaited. The page must take up the
    // whole 100 by 60 px before the controls are compared.
    QTRY_COMPARE(window_->pnlMenuGroups->size(), page + QSize(100, 60));

    // Half of the added 100 px goes to each side, so controls move 50 px right and the added
    // height does not move them.
    QCOMPARE(window_->pnlMenuGroups->btnAddGroup->pos(), add + QPoint(50, 0));
    // Lane 24 belongs to the lanes page, which must be rearranged too although the groups page is
    // the one brought up.
    QCOMPARE(window_->pnllanes->laneLists[23]->pos(), lane + QPoint(50, 0));
    QCOMPARE(window_->pnlMenuGroups->linkLabel1->pos(), link + QPoint(50, 0)); // moves with its page
    QCOMPARE(window_->pnlMenuGroups->dgvMenuGroups->size(), groups);
    // The membership list takes the 60 px of extra height and keeps its width, while the group
    // list above keeps both.
    QCOMPARE(window_->pnlMenuGroups->dgvMenuGroupProducts->size(), members + QSize(0, 60));
}

void tst_GroupsLayout::languageLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("cbInputLanguage") << QStringLiteral("cbInputLanguage");
    QTest::newRow("cbGroupLanguage") << QStringLiteral("cbGroupLanguage");
    QTest::newRow("languageselection") << QStringLiteral("languageselection");
}

void tst_GroupsLayout::languageLists()
{
    QFETCH(QString, list);
    auto* languages = window_->findChild<DropDownList*>(list);
    QVERIFY(languages);
    // The order counts as much as the names, because a choice is reported by its index.
    const QStringList expected{ "English", "French", "FrenchCanadian", "Spanish", "Portuguese",
                                "German", "Swedish", "Russian", "Italian", "Katakana" };
    QCOMPARE(entriesOf(languages), expected);

    // Needs the list to be a direct child of its page. Otherwise the cast gives null, and both
    // pages that showPage controls are hidden.
    showPage(*window_, qobject_cast<PageCanvas*>(languages->parentWidget()));
    // Attached after start-up, so the count covers just the choice made below: one signal,
    // carrying the new index 1.
    QSignalSpy changes(languages, &DropDownList::selectedIndexChanged);
    QVERIFY(chooseEntry(languages, 1));
    QCOMPARE(languages->currentIndex(), 1);
    QCOMPARE(languages->currentText(), QStringLiteral("French"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toInt(), 1);
}

// At 16 px an entry, nine take 144 px and must show without a scroll bar, while forty take 640 px
// and need one.
void tst_GroupsLayout::openedLaneList_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("one product") << 1 << false;
    QTest::newRow("nine products fill it") << 9 << false;
    QTest::newRow("forty products scroll") << 40 << true;
}

void tst_GroupsLayout::openedLaneList()
{
    QFETCH(int, entries);
    QFETCH(bool, scrolls);

    showPage(*window_, window_->pnllanes);
    QStringList names;
    for (int i = 0; i < entries; ++i)
        names << QStringLiteral("Product %1").arg(i + 1);
    // Lane 17 stands in the bottom row, where the list opens nearest the window's edge.
    for (DropDownList* lane : { window_->pnllanes->laneLists[0], window_->pnllanes->laneLists[16] }) {
        // Refilled directly, so the number of entries comes from the data row and not from the
        // menu.
        lane->fill(names);
        QTest::mouseClick(lane, Qt::LeftButton);
        QAbstractItemView* view = lane->view();
        QTRY_VERIFY(view->isVisible());
        // view->window() is the popup around the entries. Its height must be the same for one
        // entry as for forty.
        QCOMPARE(view->window()->height(), LaneList::kPopupHeight);
        QCOMPARE(view->verticalScrollBar()->isVisible(), scrolls);
        // Entries keep their height of 16 whatever the count.
        QCOMPARE(view->visualRect(lane->model()->index(0, 0)).height(), LaneList::kItemHeight);
        // Opens just below the box, not over it.
        QVERIFY(view->window()->geometry().top() >= lane->mapToGlobal(QPoint(0, lane->height())).y() - 1);
        // Closed and waited for before the next round, so that the click on the next list does not
        // land while this popup is still open.
        lane->hidePopup();
        QTRY_VERIFY(!view->isVisible());
    }
}

// Creates the application object that widgets need and runs the slots. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(tst_GroupsLayout)
#include "tst_groupslayout.moc"
