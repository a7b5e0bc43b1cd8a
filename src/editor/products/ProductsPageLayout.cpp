// The products page: its controls at their designed places, and their wiring.
#include "products/ProductsPage.h"
#include "menu/ProductRules.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/Looks.h"
#include "widgets/PageCanvas.h"
#include "widgets/CustomTextBox.h"

#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The page is a fixed grid: captions run from 294 to 449, values from 455 to 576. The right edge
// at 576 is shared with the top banner (12 + 564) and the radio panels (294 + 282), so a change to
// one of these numbers has to be carried through the rectangles written out in build().
constexpr int kCaptionX = 294;
constexpr int kValueX = 455;
constexpr int kCaptionWidth = 155;
constexpr int kValueWidth = 121;
constexpr int kRowHeight = 23;

// Returns the widget in its own type, so a control can be created, named and assigned to its
// member in one expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

ElidedLabel* caption(PageCanvas* page, const char* name, const QString& text, const QRect& rect)
{
    auto* label = named(new ElidedLabel(text), name);
    Looks::styleCaption(label);
    page->place(label, rect);
    return label;
}

ElidedLabel* banner(PageCanvas* page, const char* name, const QString& text, const QRect& rect)
{
    auto* label = named(new ElidedLabel(text), name);
    Looks::styleBanner(label);
    page->place(label, rect);
    return label;
}

// The label starts empty; loadSelectedProduct() fills it. Only the product name passes a height of
// its own, since a name may take two lines.
ElidedLabel* valueLabel(PageCanvas* page, const char* name, int y, int height = kRowHeight)
{
    auto* label = named(new ElidedLabel, name);
    Looks::styleValueLabel(label);
    page->place(label, QRect(kValueX, y, kValueWidth, height));
    return label;
}

// A bordered panel holding a pair of radio buttons; they exclude each other
// because they share the panel.
QFrame* radioPanel(PageCanvas* page, const char* name, int y, QRadioButton* first, QRadioButton* second,
                   int secondX)
{
    auto* panel = named(new QFrame, name);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Plain);
    page->place(panel, QRect(kCaptionX, y, 282, kRowHeight));
    for (QRadioButton* button : { first, second }) {
        button->setParent(panel);
        button->setFont(fontFor(FontRole::Control));
        // The width comes from the size hint, which depends on the font, so the font has to be set
        // first. A height of 21 at y 1 leaves one pixel of the 23-pixel panel free above and below
        // for its border.
        button->resize(button->sizeHint().width(), 21);
    }
    first->move(3, 1);
    second->move(secondX, 1);
    // Nothing is connected yet when this runs, so the starting choice writes no flag into a
    // product.
    first->setChecked(true);
    return panel;
}

// Which value label shows which product field, and its click handler, which
// opens the field's editor over it: the page's part of the fields table.
struct ValueLabel {
    // A pointer to member, because the table is one constant shared by the class while the labels
    // belong to a page; it is resolved with this->* at each use.
    ElidedLabel* ProductsPage::*label;
    ProductField field;
    void (ProductsPage::*click)();
};
// A label missing from this table is neither filled by loadSelectedProduct(), found by
// fieldShownBy(), nor connected to a click handler. A new value label therefore needs its row here
// besides its placing in build().
const ValueLabel kValueLabels[] = {
    { &ProductsPage::txtProductName, ProductField::Name, &ProductsPage::txtProductName_Click },
    { &ProductsPage::txtCookTemp, ProductField::CookTemp, &ProductsPage::txtCookTemp_Click },
    { &ProductsPage::txtCookTime, ProductField::CookTime, &ProductsPage::txtCookTime_Click },
    { &ProductsPage::txtCookFlex, ProductField::CookFlex, &ProductsPage::txtCookFlex_Click },
    { &ProductsPage::txtInstantOn, ProductField::InstantOnTime, &ProductsPage::txtInstantOn_Click },
    { &ProductsPage::txtFilterCount, ProductField::FilterCount, &ProductsPage::txtFilterCount_Click },
    { &ProductsPage::txtHoldTime, ProductField::HoldTime, &ProductsPage::txtHoldTime_Click },
    { &ProductsPage::txtShakeTime1, ProductField::ShakeTime1, &ProductsPage::txtShakeTime1_Click },
    { &ProductsPage::txtShakeTime2, ProductField::ShakeTime2, &ProductsPage::txtShakeTime2_Click },
};

} // namespace

// The member pointers are read at the time of the call, so before build() has run the list would
// hold null labels.
QList<std::pair<ElidedLabel*, ProductField>> ProductsPage::valueLabels() const
{
    QList<std::pair<ElidedLabel*, ProductField>> labels;
    for (const ValueLabel& row : kValueLabels)
        labels.append({ this->*row.label, row.field });
    return labels;
}

// The order matters: connectControls() needs the controls that build() creates, and the page joins
// the session's pending edits last, when its editors exist and can be asked to commit. Pages
// commit in the order in which they were added.
ProductsPage::ProductsPage(EditorSession& session, QWidget* parent)
    : PageCanvas(parent), session_(session), document_(session.document())
{
    setObjectName(QStringLiteral("pnlMenuProducts"));
    build();
    connectControls();
    session_.addPendingEdit(this);
}

// Sets only the row numbers and the two selections; names and values come from loadProductNames()
// and loadSelectedProduct(). Slots count from 0 and the shown numbers from 1, so slot 0 reads "1"
// and slot 39 reads "40".
void ProductsPage::initialize()
{
    dgvMenuItems->setRows(kProductCount);
    const int indexColumn = dgvMenuItems->columnIndex(QStringLiteral("indexColumn"));
    for (int slot = 0; slot < kProductCount; ++slot)
        dgvMenuItems->setCellText(slot, indexColumn, QString::number(slot + 1));
    // Both already hold these values, so their handlers load nothing before
    // the menu is there.
    dgvMenuItems->selectRow(session_.currentProduct);
    cbInputLanguage->setCurrentIndex(session_.currentInputLanguage);
}

void ProductsPage::build()
{
    PageCanvas* page = this;

    lblSettings = banner(page, "lblSettings", QStringLiteral("PRODUCT SET UP"), QRect(12, 24, 564, 23));
    lblProductList = banner(page, "lblProductList", QStringLiteral("MENU PRODUCTS"), QRect(12, 51, 275, 23));

    // The name column has to stay second: ProductView.cpp writes names to column 1 by its fixed
    // index, whereas initialize() looks the number column up by its name.
    dgvMenuItems = named(new ListGrid({
                             { QStringLiteral("indexColumn"), 30, Qt::AlignLeft },
                             { QStringLiteral("productNameColumn"), 225, Qt::AlignHCenter },
                         }),
                         "dgvMenuItems");
    dgvMenuItems->setFont(fontFor(FontRole::Grid));
    page->place(dgvMenuItems, QRect(12, 78, 275, 403), PageCanvas::Anchor::CentredStretchDown);

    lblLanguage = caption(page, "lblLanguage", QStringLiteral("Input Language"), QRect(kCaptionX, 51, kCaptionWidth, kRowHeight));
    cbInputLanguage = named(new DropDownList, "cbInputLanguage");
    cbInputLanguage->setFont(fontFor(FontRole::DropDown));
    // An entry's position in this list is the language index itself, used directly to pick a
    // product's name, so the entries must keep the order of languageNames().
    cbInputLanguage->fill(EditorSession::languageNames());
    // One pixel higher and taller than its caption, so both end at 74 (50 + 24 and 51 + 23).
    page->place(cbInputLanguage, QRect(kValueX, 50, kValueWidth, 24));

    rbProductEnabled = named(new QRadioButton(QStringLiteral("Product Enabled")), "rbProductEnabled");
    rbProductDisabled = named(new QRadioButton(QStringLiteral("Product Disabled")), "rbProductDisabled");
    pnlProductEnable = radioPanel(page, "pnlProductEnable", 80, rbProductEnabled, rbProductDisabled, 160);

    pbProductImage = named(new PictureBox, "pbProductImage");
    page->place(pbProductImage, QRect(475, 109, 75, 75));

    // Captions differ only in their y, and a value label normally takes the same y as its caption.
    // The product name is the exception: its label runs from 189 to 223 and its caption from 200
    // to 223, so they meet at the bottom.
    const auto captionAt = [](int y) { return QRect(kCaptionX, y, kCaptionWidth, kRowHeight); };
    lblProductImage = caption(page, "lblProductImage", QStringLiteral("Product Image"), captionAt(161));
    lblProductName = caption(page, "lblProductName", QStringLiteral("Product Name"), captionAt(200));
    txtProductName = valueLabel(page, "txtProductName", 189, 34);
    lblCookTemp = caption(page, "lblCookTemp", QStringLiteral("Cook Temp"), captionAt(227));
    txtCookTemp = valueLabel(page, "txtCookTemp", 227);
    lblCookTime = caption(page, "lblCookTime", QStringLiteral("Cook Time"), captionAt(254));
    txtCookTime = valueLabel(page, "txtCookTime", 254);
    // The user sees this field as "Sensitivity"; the code calls it CookFlex throughout.
    lblCookFlex = caption(page, "lblCookFlex", QStringLiteral("Sensitivity"), captionAt(281));
    txtCookFlex = valueLabel(page, "txtCookFlex", 281);
    lblShakeTime1 = caption(page, "lblShakeTime1", QStringLiteral("Shake 1"), captionAt(308));
    txtShakeTime1 = valueLabel(page, "txtShakeTime1", 308);
    lblShakeTime2 = caption(page, "lblShakeTime2", QStringLiteral("Shake 2"), captionAt(335));
    txtShakeTime2 = valueLabel(page, "txtShakeTime2", 335);

    rbAIFEnabled = named(new QRadioButton(QStringLiteral("AIF Enabled")), "rbAIFEnabled");
    rbAIFDisabled = named(new QRadioButton(QStringLiteral("AIF Disabled")), "rbAIFDisabled");
    pnlAIFEnable = radioPanel(page, "pnlAIFEnable", 362, rbAIFEnabled, rbAIFDisabled, 160);

    lblHoldTime = caption(page, "lblHoldTime", QStringLiteral("HoldTime"), captionAt(389));
    txtHoldTime = valueLabel(page, "txtHoldTime", 389);
    lblInstantOn = caption(page, "lblInstantOn", QStringLiteral("Instant On"), captionAt(415));
    txtInstantOn = valueLabel(page, "txtInstantOn", 415);
    lblFilterCount = caption(page, "lblFilterCount", QStringLiteral("Filter Count"), captionAt(442));
    txtFilterCount = valueLabel(page, "txtFilterCount", 442);

    lblMenuGroups = named(new LinkLabel(QStringLiteral("Menu Groups")), "lblMenuGroups");
    page->place(lblMenuGroups, QRect(kCaptionX, 470, 282, kRowHeight));
    // Placed last of the two, so it lies over the right end of "Menu Groups".
    linkLabel2 = named(new LinkLabel(QStringLiteral("Lane Products")), "linkLabel2");
    page->place(linkLabel2, QPoint(480, 470));

    btnImageList = named(new QPushButton(QStringLiteral("Image List")), "btnImageList");
    btnImageList->setFont(fontFor(FontRole::Control));
    page->place(btnImageList, QRect(475, 496, 101, 28));

    // The in-place editors: hidden until a value label opens one over itself.
    txtNameInput = named(new CustomTextBox, "txtNameInput");
    txtNameInput->setFont(fontFor(FontRole::NameEditor));
    txtNameInput->setMaxLength(kProductNameBoxLength);
    txtNameInput->setAlignment(Qt::AlignHCenter);
    txtNameInput->setFrameShape(QFrame::Box);
    txtNameInput->setFrameShadow(QFrame::Plain);
    txtNameInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtNameInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtNameInput->setContextMenuPolicy(Qt::NoContextMenu); // pasting goes through the name checks
    // The same size as the product name label, so the open editor covers the name beneath it. The
    // editors are created after the labels and therefore stack above them.
    txtNameInput->resize(kValueWidth, 34);
    page->placeOver(txtNameInput, txtProductName, QPoint(0, 1));
    // An explicit hide is needed: a child that was not hidden by itself would appear together with
    // the page.
    txtNameInput->hide();

    // One editor of each kind serves the nine value labels, so the place given here is only a
    // starting one. Which label, product and language an open editor belongs to is kept in its
    // EditTarget.
    nudDecimalInput = named(new NumberEditor, "nudDecimalInput");
    nudDecimalInput->setFont(fontFor(FontRole::Control));
    nudDecimalInput->resize(kValueWidth, 20);
    page->placeOver(nudDecimalInput, txtCookTemp, QPoint(0, 1));
    nudDecimalInput->hide();

    dtpTimeInput = named(new TimeEditor, "dtpTimeInput");
    dtpTimeInput->setFont(fontFor(FontRole::Control));
    dtpTimeInput->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    dtpTimeInput->resize(kValueWidth, 20);
    page->placeOver(dtpTimeInput, txtCookTime, QPoint(0, 1));
    // deleteKeyPressed() takes a visible time editor for an open one and leaves the key alone, so
    // the Delete key reaches the product list only while this editor is hidden.
    dtpTimeInput->hide();

    // Owned by the page but not placed on it: dgvMenuItems_CellMouseClick() pops it up at the
    // mouse, after selecting the clicked row, which is the row the deletion then reads.
    menuDeleteProduct = named(new QMenu(this), "menuDeleteProduct");
    menuDeleteProduct->setFont(fontFor(FontRole::Window));
    deleteProductToolStripMenuItem = menuDeleteProduct->addAction(QStringLiteral("Delete Product"));
    deleteProductToolStripMenuItem->setObjectName(QStringLiteral("deleteProductToolStripMenuItem"));
}

// Runs after build(), so filling the language list and checking the first radio buttons there
// reach no handler.
void ProductsPage::connectControls()
{
    connect(dgvMenuItems, &QTableWidget::itemSelectionChanged, this, &ProductsPage::dgvMenuItems_SelectionChanged);
    connect(dgvMenuItems, &ListGrid::cellMouseClick, this, &ProductsPage::dgvMenuItems_CellMouseClick);
    connect(cbInputLanguage, &DropDownList::selectedIndexChanged, this, &ProductsPage::cbInputLanguage_SelectedIndexChanged);
    connect(deleteProductToolStripMenuItem, &QAction::triggered, this, &ProductsPage::deleteProductToolStripMenuItem_Click);

    // Each label is copied into its lambda, so the shared mouse-down handler is told which label
    // was pressed, while the click goes to the handler named in the label's own row.
    for (const ValueLabel& row : kValueLabels) {
        ElidedLabel* label = this->*row.label;
        connect(label, &ElidedLabel::clicked, this, row.click);
        connect(label, &ElidedLabel::pressed, this,
                [this, label](Qt::MouseButton button) { valueDisplayControls_MouseDown(label, button); });
    }

    // Connecting one button of each pair is enough, because checking either one toggles both.
    // Loading a disabled product while "Product Enabled" is checked unchecks that button and runs
    // the handler once; connecting both would run it twice.
    connect(rbProductEnabled, &QRadioButton::toggled, this, &ProductsPage::rbProductEnabled_CheckedChanged);
    connect(rbAIFEnabled, &QRadioButton::toggled, this, &ProductsPage::rbAIFEnabled_CheckedChanged);

    // This signal also comes when code sets the text, not only when the user types, so the handler
    // runs on both.
    connect(txtNameInput, &QPlainTextEdit::textChanged, this, &ProductsPage::txtEditName_TextChanged);
    connect(txtNameInput, &CustomTextBox::keyDown, this, &ProductsPage::txtEditName_KeyDown);
    connect(txtNameInput, &CustomTextBox::keyPress, this, &ProductsPage::txtEditName_KeyPress);
    // Losing the focus is one way an edit ends. The other is the session's commitPendingEdit(),
    // which actions call themselves so that they need not wait for these signals.
    connect(txtNameInput, &CustomTextBox::leave, this, &ProductsPage::txtNameInput_Leave);
    connect(nudDecimalInput, &NumberEditor::leave, this, &ProductsPage::nudDecimalInput_Leave);
    connect(dtpTimeInput, &TimeEditor::leave, this, &ProductsPage::dtpTimeInput_Leave);

    connect(pbProductImage, &PictureBox::clicked, this, &ProductsPage::pbProductImage_Click);
    connect(btnImageList, &QPushButton::clicked, this, &ProductsPage::btnImageList_Click);
}
