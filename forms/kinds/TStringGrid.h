#pragma once

#include "../views/AnnouncedView.h"
#include "../views/CopyableView.h"
#include "../views/ViewNotice.h"
#include "TControl.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <string>
#include <vector>

class TWinControl;

// The cells of a string grid, kept as plain strings in one vector, row by row. The view is told
// of the cells changed since the last pass of the event loop as one range.
class TStringGridCells : public QAbstractTableModel
{
public:
    // Empties every cell. Throws std::out_of_range for a negative count, and leaves the grid as
    // it was.
    void Resize(int colCount, int rowCount);
    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Both throw std::out_of_range for a cell outside the grid.
    const std::string &Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);

    // How many rows, from the top, hold the grid's current content; the rows below may still
    // show what an earlier, longer content left there. Throws std::out_of_range for a count
    // outside 0 to RowCount. Resize empties every cell and leaves no row used.
    void SetUsedRowCount(int count);
    int UsedRowCount() const { return usedRowCount_; }

    // A column's name for assistive technology; the grid shows no header.
    void SetColumnName(int col, std::string name);
    // The name, or an empty one where the column has none.
    std::string ColumnName(int col) const;
    // The names also as the header's text, where the grid shows its header.
    void SetColumnNamesShown(bool shown);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The column names as Qt::AccessibleTextRole, and as Qt::DisplayRole where they are shown;
    // everything else as Qt's default.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::size_t Offset(int col, int row) const;
    void TellView();

    std::vector<std::string> cells_;
    std::vector<std::string> columnNames_;
    int colCount_ = 0;
    int rowCount_ = 0;
    int usedRowCount_ = 0;
    bool namesShown_ = false;
    QRect changed_; // columns by rows, not yet told to the view
    ViewNotice publish_{[this] { TellView(); }};
};

enum TScrollStyle { ssNone, ssVertical };

// A grid of text cells with grid lines, no headers and no editing. Typed characters are left to
// the form (for mnemonics), since the grid has no use for them. A click selects a cell, Shift
// with a click or an arrow key a block of cells, Ctrl+A every cell. Copying takes the selected
// cells, else the current cell, or every used row under a line of the column names, and never a
// row below the used ones.
class TStringGrid : public CopyableView<AnnouncedView<QTableView>>, public TControl
{
public:
    explicit TStringGrid(TWinControl *parent);

    void SetColCount(int count) { cells_.Resize(count, cells_.RowCount()); }
    void SetRowCount(int count) { cells_.Resize(cells_.ColCount(), count); }
    int ColCount() const { return cells_.ColCount(); }
    int RowCount() const { return cells_.RowCount(); }
    void SetDefaultRowHeight(int height);
    void SetDefaultColWidth(int width);
    // In design pixels: as set, or Qt's default as the screen shows it, unscaled.
    int DefaultRowHeight() const;
    // One column's width in design pixels, after the column count is set (setting the count
    // gives every column the default width). Both throw std::out_of_range for a column outside
    // the grid.
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetScrollBars(TScrollStyle style);

    const std::string &Cells(int col, int row) const { return cells_.Cell(col, row); }
    void SetCells(int col, int row, std::string text) { cells_.SetCell(col, row, std::move(text)); }
    void SetUsedRowCount(int count) { cells_.SetUsedRowCount(count); }
    int UsedRowCount() const { return cells_.UsedRowCount(); }
    // What a screen reader calls a column, and its heading when every row is copied.
    void SetAccessibleColumnName(int col, const std::string &name)
    {
        cells_.SetColumnName(col, name);
    }
    std::string AccessibleColumnName(int col) const { return cells_.ColumnName(col); }
    // Shows the column names in a header above the cells; by default the grid has none.
    void SetColumnNamesShown(bool shown);

    CopyText SelectionText() override;
    CopyText AllText() override;

protected:
    TObject &CopySender() override { return *this; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    TStringGridCells cells_;
};
