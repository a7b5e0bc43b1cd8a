// The groups page: its controls at their designed places, and their wiring.
#include "groups/GroupsPage.h"

#include "groups/LayoutParts.h"
#include "widgets/CustomTextBox.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

using namespace GroupsLayout;

// Builds the page once and leaves it ready for use. The constructor hands all creation to build(),
// which makes, names and places the controls and connects their signals only at its end, so the
// starting values set on the way reach no handler. The control pointers are null until build() has
// run, so whatever touches a control has to follow it. initialize() is a separate, later step that
// gives the membership list its rows.
GroupsPage::GroupsPage(EditorSession& session, QWidget* parent)
    : PageCanvas(parent), session_(session), document_(session.document())
{
    setObjectName(QStringLiteral("pnlMenuGroups"));
    build();
    // Sees the name box's keys and focus before the box does.
    txtGroupName->installEventFilter(this);
    // Registered as a PendingEdit, the page can be asked through commitPending to store or refuse
    // a name still standing in the box.
    session_.addPendingEdit(this);
}

void GroupsPage::initialize()
{
    // Going through zero rows keeps nothing of an earlier filling, even when the list already has
    // kProductCount rows.
    dgvMenuGroupProducts->setRows(0);
    dgvMenuGroupProducts->setRows(kProductCount);
}

void GroupsPage::build()
{
    PageCanvas* page = this;

    lblGroupSetup = banner(page, "lblGroupSetup", QStringLiteral("GROUP SET UP"), QRect(12, 24, 564, 23));

    lblInputLanguage = caption(page, "lblInputLanguage", QStringLiteral("Input Language"), QRect(12, 52, 155, 23));
    cbGroupLanguage = dropDown(page, new DropDownList, "cbGroupLanguage", QRect(173, 51, 115, 24));
    // An entry's position serves as the language index, so the order of languageNames() matters:
    // the lanes page fills its list from the same names and stores the chosen position as
    // currentInputLanguage.
    cbGroupLanguage->fill(EditorSession::languageNames());

    lblGroups = banner(page, "lblGroups", QStringLiteral("MENU GROUPS"), QRect(12, 78, 276, 23));
    // The columns take 40 + 233 = 273 of the grid's 275 pixels; widening one means narrowing the
    // other.
    dgvMenuGroups = named(new ListGrid({
                              { QStringLiteral("dataGridViewTextBoxColumn3"), 40, Qt::AlignLeft },
                              { QStringLiteral("dataGridViewTextBoxColumn4"), 233, Qt::AlignHCenter },
                          }),
                          "dgvMenuGroups");
    dgvMenuGroups->setFont(fontFor(FontRole::Grid));
    page->place(dgvMenuGroups, QRect(12, 104, 275, 143));

    btnAddGroup = named(new QPushButton(QStringLiteral("Add Group")), "btnAddGroup");
    btnDeleteGroup = named(new QPushButton(QStringLiteral("Delete Group")), "btnDeleteGroup");
    btnAddGroup->setFont(fontFor(FontRole::Control));
    btnDeleteGroup->setFont(fontFor(FontRole::Control));
    // The pair stands centred under the group list, which spans x 12 to 287: 33 pixels are free on
    // the left, and 287 - (152 + 101) = 34 on the right.
    page->place(btnAddGroup, QRect(45, 253, 101, 28));
    page->place(btnDeleteGroup, QRect(152, 253, 101, 28));

    lblGroupName = caption(page, "lblGroupName", QStringLiteral("Group Name"), QRect(12, 284, 106, 23));
    txtGroupName = named(new CustomTextBox, "txtGroupName");
    txtGroupName->setSingleLine(true);
    // Showing a group sets the limit again for its language; 9 until then.
    txtGroupName->setMaxLength(9);
    txtGroupName->setFont(fontFor(FontRole::GroupNameEditor));
    txtGroupName->setAlignment(Qt::AlignHCenter);
    txtGroupName->setFrameShape(QFrame::Box);
    txtGroupName->setFrameShadow(QFrame::Plain);
    // The box is only 22 pixels high, so a scroll bar would take the room the name needs.
    txtGroupName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGroupName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGroupName->setContextMenuPolicy(Qt::NoContextMenu); // pasting goes through the name checks
    page->place(txtGroupName, QRect(124, 284, 163, 22));

    // The pair excludes itself because it shares the panel.
    pnlGroupEnable = named(new QFrame, "pnlGroupEnable");
    pnlGroupEnable->setFrameShape(QFrame::Box);
    pnlGroupEnable->setFrameShadow(QFrame::Plain);
    page->place(pnlGroupEnable, QRect(12, 311, 275, 23));
    rbGroupEnabled = named(new QRadioButton(QStringLiteral("Group ON"), pnlGroupEnable), "rbGroupEnabled");
    rbGroupDisabled = named(new QRadioButton(QStringLiteral("Group OFF"), pnlGroupEnable), "rbGroupDisabled");
    for (QRadioButton* button : { rbGroupEnabled, rbGroupDisabled }) {
        button->setFont(fontFor(FontRole::Control));
        // The size hint depends on the font, so the font is set first. A height of 21 leaves one
        // pixel above and below in the 23-pixel panel.
        button->resize(button->sizeHint().width(), 21);
    }
    // These positions count from the panel's corner, not the page's: (3, 1) lies at (15, 312) in
    // the page's design.
    rbGroupEnabled->move(3, 1);
    rbGroupDisabled->move(151, 1);
    rbGroupDisabled->setChecked(true);

    linkLabel1 = named(new LinkLabel(QStringLiteral("Lane Products")), "linkLabel1");
    page->place(linkLabel1, QPoint(100, 400));

    lblGroupProducts = banner(page, "lblGroupProducts", QStringLiteral("GROUP PRODUCTS"), QRect(302, 51, 275, 23));
    dgvMenuGroupProducts = named(new ListGrid({
                                     { QStringLiteral("dataGridViewTextBoxColumn1"), 30, Qt::AlignLeft },
                                     { QStringLiteral("Column3"), 0, Qt::AlignHCenter, ListGridColumn::Check },
                                     { QStringLiteral("dataGridViewTextBoxColumn2"), 205, Qt::AlignHCenter },
                                 }),
                                 "dgvMenuGroupProducts");
    dgvMenuGroupProducts->setFont(fontFor(FontRole::Grid));
    page->place(dgvMenuGroupProducts, QRect(301, 78, 275, 403), PageCanvas::Anchor::CentredStretchDown);

    connect(cbGroupLanguage, &DropDownList::selectedIndexChanged, this, &GroupsPage::cbGroupLanguage_SelectedIndexChanged);
    // Qt emits this signal for selections made by code as well as by the user, so refilling or
    // selecting rows can run the handler too.
    connect(dgvMenuGroups, &QTableWidget::itemSelectionChanged, this, &GroupsPage::dgvMenuGroups_SelectionChanged);
    connect(btnAddGroup, &QPushButton::clicked, this, &GroupsPage::btnAddGroup_Click);
    connect(btnDeleteGroup, &QPushButton::clicked, this, &GroupsPage::btnDeleteGroup_Click);
    // The handler answers through its bool reference, which works only while the connection is a
    // direct call; a queued one could not bring the answer back to the box.
    connect(txtGroupName, &CustomTextBox::keyDown, this, &GroupsPage::txtGroupName_KeyDown);
    connect(txtGroupName, &CustomTextBox::keyPress, this, &GroupsPage::txtGroupName_KeyPress);
    connect(txtGroupName, &CustomTextBox::leave, this, &GroupsPage::txtGroupName_Leave);
    // One button of the pair is enough: switching either way toggles rbGroupEnabled, and
    // connecting both would run the handler twice for each change.
    connect(rbGroupEnabled, &QRadioButton::toggled, this, &GroupsPage::rbGroupEnabled_CheckedChanged);
    connect(dgvMenuGroupProducts, &ListGrid::cellMouseClick, this, &GroupsPage::dgvMenuGroupProducts_CellMouseClick);
    connect(dgvMenuGroupProducts, &ListGrid::tickKeyPressed, this, &GroupsPage::dgvMenuGroupProducts_TickKeyPressed);
    connect(dgvMenuGroupProducts, &QTableWidget::itemSelectionChanged, this,
            &GroupsPage::dgvMenuGroupProducts_SelectionChanged);
}
