// The window's list controls: a drop-down list and a list grid with the behaviour the pages rely on.
#pragma once

#include <QComboBox>
#include <QList>
#include <QTableWidget>

// A drop-down list without typing. Its one change signal, selectedIndexChanged,
// is raised for every change of the selected position, whether the program or
// the user made it, and never by emptying or refilling the list. After fill()
// nothing is selected (-1) until a position is chosen.
class DropDownList : public QComboBox {
    Q_OBJECT

public:
    explicit DropDownList(QWidget* parent = nullptr);

    // Replaces the entries silently; the list is left with no selection.
    // toolTips, when given, holds one tooltip per entry for the opened list.
    void fill(const QStringList& entries, const QStringList& toolTips = {});
    // Empties the list silently.
    void clearEntries();
    // Height of an entry in the opened list, in pixels.
    void setItemHeight(int pixels);

    void showPopup() override;

signals:
    void selectedIndexChanged(int index);

private:
    void preparePopup();

    int itemHeight_ = 16;
    bool popupPrepared_ = false;
};

// One column of a list grid. width 0 sizes the column to its content.
struct ListGridColumn {
    enum Kind { Text, Check };
    QString name;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    Kind kind = Text;
};

// A read-only list of whole rows: no headers, no in-place editing, one row
// selected at a time, fixed columns and row heights, Tab leaving the grid,
// lines between rows only. itemSelectionChanged is raised for selections the
// program makes as well. A right or middle press neither selects nor takes the
// focus; cellMouseClick reports every click on a cell with its button.
class ListGrid : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 20;

    explicit ListGrid(const QList<ListGridColumn>& columns, QWidget* parent = nullptr);

    int columnIndex(const QString& name) const;   // -1 when there is none
    const ListGridColumn& columnAt(int column) const { return columns_.at(column); }

    // Sets the row count; new cells are empty read-only items in their
    // column's alignment, so every cell exists.
    void setRows(int count);
    // The selected row, -1 when none.
    int selectedRow() const;
    // Removes one row and leaves the grid without a selection, raising
    // nothing. Qt's own removal of the selected row selects a neighbour while
    // the row is still there, so a handler would see a row number that the
    // removal is about to make stale.
    void removeRowQuietly(int row);
    // Removes every row, raising nothing: emptying a list is no selection change.
    void clearRows();

    void setCellText(int row, int column, const QString& text);
    void setCellToolTip(int row, int column, const QString& toolTip);
    // A check-box cell shows the tick; toggling is left to cellMouseClick.
    void setCellChecked(int row, int column, bool checked);
    bool isCellChecked(int row, int column) const;
    void setRowBold(int row, bool bold);
    // A row that is not enabled is drawn in the style's disabled look, and
    // neither the keys nor a click make it the current or the selected row.
    void setRowEnabled(int row, bool enabled);
    bool isRowEnabled(int row) const;

signals:
    void cellMouseClick(int row, int column, Qt::MouseButton button, const QPoint& globalPos);
    // Space on the current row of a grid with a tick column: a request to
    // toggle that row's tick, as a click on it does. Held down, it asks once.
    void tickKeyPressed(int row);

public:
    // Typed letters and digits never move the selection: a grid moves with
    // the arrow and page keys and the mouse only.
    void keyboardSearch(const QString&) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTableWidgetItem* cell(int row, int column) const;

    QList<ListGridColumn> columns_;
    QModelIndex pressedIndex_;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
};
