// The drop-down list and the list grid shared by all pages.
#include "widgets/ListControls.h"
#include "widgets/EditorControls.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Entries of the opened list at a fixed height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return { QStyledItemDelegate::sizeHint(option, index).width(), height_ };
    }

private:
    int height_;
};

// Draws a line under each cell: the grids have lines between rows only.
// Text cells are drawn here directly, as the style would draw a one-line
// item (selection, font, colour, alignment, ellipsis): the style's general
// item painting is most of what showing a list of 40 rows costs. Tick cells
// and the focused cell keep the style's own drawing.
class RowLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if ((option.state & QStyle::State_HasFocus) || index.data(Qt::CheckStateRole).isValid())
            QStyledItemDelegate::paint(painter, option, index);
        else
            paintText(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    static void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active)                                  ? QPalette::Active
                                                                                     : QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        else if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>())
            painter->fillRect(option.rect, background.value<QBrush>());

        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QVariant fontData = index.data(Qt::FontRole);
        const QFont font = fontData.isValid() ? qvariant_cast<QFont>(fontData).resolve(option.font) : option.font;
        QColor colour = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected)
            if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.canConvert<QBrush>())
                colour = foreground.value<QBrush>().color();
        const QVariant alignmentData = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment alignment = alignmentData.isValid()
            ? Qt::Alignment(alignmentData.toInt())
            : option.displayAlignment;

        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
        painter->save();
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(area, int(alignment) | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
        painter->restore();
    }
};

// Styles such as Fusion open a non-editable list as a menu over the current
// entry, as tall as the screen allows, ignoring maxVisibleItems; the drop-down
// lists open below the box with a fixed number of visible entries instead.
class DropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* dropDownStyle()
{
    static QPointer<DropDownStyle> style;
    if (!style) {
        style = new DropDownStyle;
        style->setParent(qApp); // lives as long as the application
    }
    return style;
}

} // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    WheelGuard::install();
    // A non-empty placeholder keeps the list at -1 when it is filled.
    setPlaceholderText(QStringLiteral(" "));
    connect(this, &QComboBox::currentIndexChanged, this, &DropDownList::selectedIndexChanged);
}

void DropDownList::fill(const QStringList& entries, const QStringList& toolTips)
{
    const QSignalBlocker blocker(this);
    clear();
    auto* entryModel = qobject_cast<QStandardItemModel*>(model());
    if (toolTips.isEmpty() || !entryModel) {
        addItems(entries);
        for (int i = 0; i < toolTips.size() && i < count(); ++i)
            setItemData(i, toolTips.at(i), Qt::ToolTipRole);
    } else {
        // All entries at once with their tooltips, as addItems adds them:
        // a tooltip set entry by entry costs as much again as the filling.
        QList<QStandardItem*> items;
        items.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            auto* item = new QStandardItem(entries.at(i));
            if (i < toolTips.size())
                item->setToolTip(toolTips.at(i));
            items.append(item);
        }
        entryModel->invisibleRootItem()->insertRows(0, items);
    }
    setCurrentIndex(-1);
}

void DropDownList::clearEntries()
{
    const QSignalBlocker blocker(this);
    clear();
}

void DropDownList::setItemHeight(int pixels)
{
    itemHeight_ = pixels;
    if (popupPrepared_)
        view()->setItemDelegate(new FixedHeightDelegate(pixels, this));
}

void DropDownList::preparePopup()
{
    // The opened list and its style are set up on first use: a window holds
    // dozens of these lists, and building every popup up front is most of what
    // they cost at start-up. The proxy style draws the closed box exactly as
    // the application style does.
    if (popupPrepared_)
        return;
    popupPrepared_ = true;
    setStyle(dropDownStyle());
    QAbstractItemView* list = view();
    list->setItemDelegate(new FixedHeightDelegate(itemHeight_, this));
    // A popup built under a menu-like style keeps its scroll bar off; the
    // opened list scrolls with a scroll bar.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DropDownList::showPopup()
{
    preparePopup();
    QComboBox::showPopup();
}

ListGrid::ListGrid(const QList<ListGridColumn>& columns, QWidget* parent)
    : QTableWidget(0, int(columns.size()), parent), columns_(columns)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setDragEnabled(false);
    // Qt focuses on a press of any button; only a left press takes the focus here.
    setFocusPolicy(Qt::TabFocus);
    setItemDelegate(new RowLineDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1); // the header's own minimum would widen a tick column
    for (int c = 0; c < columnCount(); ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem(columns_.at(c).name));
        const ListGridColumn& column = columns_.at(c);
        if (column.width > 0) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c, column.width);
        } else if (column.kind == ListGridColumn::Check) {
            // The content of a tick column is the tick box and its margins;
            // measuring the items would add room for a text they never have.
            const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c, style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin);
        } else {
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
}

int ListGrid::columnIndex(const QString& name) const
{
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).name == name)
            return c;
    return -1;
}

void ListGrid::setRows(int count)
{
    const int before = rowCount();
    setRowCount(count);
    for (int r = before; r < count; ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(columns_.at(c).alignment | Qt::AlignVCenter);
            if (columns_.at(c).kind == ListGridColumn::Check)
                item->setCheckState(Qt::Unchecked);
            setItem(r, c, item);
        }
    }
}

int ListGrid::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListGrid::removeRowQuietly(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QSignalBlocker blocker(this);
    // Without a current row Qt has no neighbour to move the selection to.
    selectionModel()->clear();
    removeRow(row);
}

void ListGrid::clearRows()
{
    const QSignalBlocker blocker(this);
    selectionModel()->clear();
    setRowCount(0);
}

QTableWidgetItem* ListGrid::cell(int row, int column) const
{
    return item(row, column);
}

void ListGrid::setCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* c = cell(row, column))
        c->setText(text);
}

void ListGrid::setCellToolTip(int row, int column, const QString& toolTip)
{
    if (QTableWidgetItem* c = cell(row, column))
        c->setToolTip(toolTip);
}

void ListGrid::setCellChecked(int row, int column, bool checked)
{
    if (QTableWidgetItem* c = cell(row, column))
        c->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool ListGrid::isCellChecked(int row, int column) const
{
    const QTableWidgetItem* c = cell(row, column);
    return c && c->checkState() == Qt::Checked;
}

void ListGrid::setRowBold(int row, bool bold)
{
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem* it = cell(row, c)) {
            QFont font = this->font();
            font.setBold(bold);
            it->setFont(font);
        }
    }
}

void ListGrid::setRowEnabled(int row, bool enabled)
{
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem* it = cell(row, c))
            it->setFlags(enabled ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
    }
}

bool ListGrid::isRowEnabled(int row) const
{
    const QTableWidgetItem* c = cell(row, 0);
    return c && (c->flags() & Qt::ItemIsEnabled);
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    const bool hasTicks = std::any_of(columns_.cbegin(), columns_.cend(),
                                      [](const ListGridColumn& column) { return column.kind == ListGridColumn::Check; });
    if (hasTicks && event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Instead of selecting the row, which a tick list never keeps.
        if (!event->isAutoRepeat() && currentIndex().isValid())
            emit tickKeyPressed(currentIndex().row());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ListGrid::mousePressEvent(QMouseEvent* event)
{
    pressedIndex_ = indexAt(event->position().toPoint());
    pressedButton_ = event->button();
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        QTableWidget::mousePressEvent(event);
    } else
        event->accept(); // selecting and focusing are the click handler's business
}

// The second press of a double click is a click of its own: two quick clicks
// on a tick toggle it twice, as two slow ones do.
void ListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void ListGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QTableWidget::mouseReleaseEvent(event);
    else
        event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == pressedButton_ && index.isValid() && index == pressedIndex_)
        emit cellMouseClick(index.row(), index.column(), event->button(), event->globalPosition().toPoint());
    pressedButton_ = Qt::NoButton;
    pressedIndex_ = {};
}
