#include "TStringGrid.h"

#include "../look/Colors.h"
#include "TWinControl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

void TStringGridCells::Resize(int colCount, int rowCount)
{
    if (colCount < 0 || rowCount < 0) {
        throw std::out_of_range("Gittergröße außerhalb des gültigen Bereichs (" +
                                std::to_string(colCount) + ", " + std::to_string(rowCount) + ")");
    }
    // Everything that can fail comes before the view is told that the model changes.
    std::vector<std::string> cells(static_cast<std::size_t>(colCount) *
                                   static_cast<std::size_t>(rowCount));
    beginResetModel();
    cells_.swap(cells);
    colCount_ = colCount;
    rowCount_ = rowCount;
    usedRowCount_ = 0;
    changed_ = QRect();
    publish_.Cancel();
    endResetModel();
}

std::size_t TStringGridCells::Offset(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) {
        throw std::out_of_range("Gitterindex außerhalb des gültigen Bereichs (" +
                                std::to_string(col) + ", " + std::to_string(row) + ")");
    }
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) +
           static_cast<std::size_t>(col);
}

const std::string &TStringGridCells::Cell(int col, int row) const
{
    return cells_[Offset(col, row)];
}

void TStringGridCells::SetCell(int col, int row, std::string text)
{
    cells_[Offset(col, row)] = std::move(text);
    // The first cell not yet told schedules the notice: one per pass of the event loop.
    if (changed_.isEmpty()) {
        publish_.Schedule();
    }
    changed_ |= QRect(col, row, 1, 1);
}

void TStringGridCells::TellView()
{
    if (changed_.isEmpty()) {
        return;
    }
    const QRect changed = changed_;
    changed_ = QRect();
    emit dataChanged(index(changed.top(), changed.left()), index(changed.bottom(), changed.right()),
                     {Qt::DisplayRole});
}

void TStringGridCells::SetUsedRowCount(int count)
{
    if (count < 0 || count > rowCount_) {
        throw std::out_of_range("Zeilenzahl außerhalb des gültigen Bereichs (" +
                                std::to_string(count) + ")");
    }
    usedRowCount_ = count;
}

void TStringGridCells::SetColumnName(int col, std::string name)
{
    if (col < 0) {
        throw std::out_of_range("Spaltenindex außerhalb des gültigen Bereichs (" +
                                std::to_string(col) + ")");
    }
    if (static_cast<std::size_t>(col) >= columnNames_.size()) {
        columnNames_.resize(static_cast<std::size_t>(col) + 1);
    }
    columnNames_[static_cast<std::size_t>(col)] = std::move(name);
    emit headerDataChanged(Qt::Horizontal, col, col);
}

std::string TStringGridCells::ColumnName(int col) const
{
    if (col < 0 || static_cast<std::size_t>(col) >= columnNames_.size()) {
        return {};
    }
    return columnNames_[static_cast<std::size_t>(col)];
}

void TStringGridCells::SetColumnNamesShown(bool shown)
{
    namesShown_ = shown;
    if (colCount_ > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, colCount_ - 1);
    }
}

QVariant TStringGridCells::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool named = role == Qt::AccessibleTextRole || (namesShown_ && role == Qt::DisplayRole);
    if (orientation == Qt::Horizontal && named) {
        if (section < 0 || static_cast<std::size_t>(section) >= columnNames_.size()) {
            return {};
        }
        return QString::fromStdString(columnNames_[static_cast<std::size_t>(section)]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

int TStringGridCells::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowCount_;
}

int TStringGridCells::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : colCount_;
}

QVariant TStringGridCells::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return QString::fromStdString(cells_[Offset(index.column(), index.row())]);
}

TStringGrid::TStringGrid(TWinControl *parent)
    : CopyableView<AnnouncedView<QTableView>>(nullptr), TControl(*this, ClientOf(parent), true)
{
    setModel(&cells_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    KeepReadableSelection(*this);
}

void TStringGrid::SetColumnNamesShown(bool shown)
{
    cells_.SetColumnNamesShown(shown);
    horizontalHeader()->setVisible(shown);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    // The header announces a new default size once for every row, and the view then queues
    // every row for an update; with 10000 rows that is 10000 signals. Hold them back and bring
    // the view up to date once.
    {
        const QSignalBlocker quiet(verticalHeader());
        verticalHeader()->setDefaultSectionSize(Scaled(height));
    }
    updateGeometries();
    viewport()->update();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(Scaled(width));
}

int TStringGrid::DefaultRowHeight() const
{
    return static_cast<int>(std::lround(verticalHeader()->defaultSectionSize() / DesignScale()));
}

namespace {

void CheckColumn(int col, int count)
{
    if (col < 0 || col >= count) {
        throw std::out_of_range("Spaltenindex außerhalb des gültigen Bereichs (" +
                                std::to_string(col) + ")");
    }
}

} // namespace

void TStringGrid::SetColWidth(int col, int width)
{
    CheckColumn(col, ColCount());
    horizontalHeader()->resizeSection(col, Scaled(width));
}

int TStringGrid::ColWidth(int col) const
{
    CheckColumn(col, ColCount());
    return static_cast<int>(std::lround(horizontalHeader()->sectionSize(col) / DesignScale()));
}

void TStringGrid::SetScrollBars(TScrollStyle style)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(style == ssVertical ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    const bool typedCharacter =
        !event->text().isEmpty() && event->text().at(0).isPrint() &&
        (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (typedCharacter) {
        event->ignore();
        return;
    }
    CopyableView::keyPressEvent(event);
}

CopyText TStringGrid::SelectionText()
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        const QModelIndex current = currentIndex();
        const bool used = current.isValid() && current.row() < UsedRowCount();
        return {used ? Cells(current.column(), current.row()) : std::string()};
    }
    int top = INT_MAX;
    int bottom = -1;
    int left = INT_MAX;
    int right = -1;
    for (const QItemSelectionRange &range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    bottom = std::min(bottom, UsedRowCount() - 1);
    std::string text;
    bool firstLine = true;
    for (int row = top; row <= bottom; ++row) {
        bool firstCell = true;
        for (int col = left; col <= right; ++col) {
            if (!selectionModel()->isSelected(cells_.index(row, col))) {
                continue;
            }
            if (firstCell && !firstLine) {
                text += '\n';
            }
            if (!firstCell) {
                text += '\t';
            }
            text += Cells(col, row);
            firstCell = firstLine = false;
        }
    }
    return {std::move(text)};
}

// A line of the column names, then one line for every used row.
CopyText TStringGrid::AllText()
{
    const int rows = UsedRowCount();
    if (rows == 0) {
        return {};
    }
    std::size_t length = 0;
    for (int col = 0; col < ColCount(); ++col) {
        length += cells_.ColumnName(col).size() + 1;
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            length += Cells(col, row).size() + 1;
        }
    }
    std::string text;
    text.reserve(length);
    for (int col = 0; col < ColCount(); ++col) {
        if (col > 0) {
            text += '\t';
        }
        text += cells_.ColumnName(col);
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            text += col == 0 ? '\n' : '\t';
            text += Cells(col, row);
        }
    }
    return {std::move(text), true};
}
