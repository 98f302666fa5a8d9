#include "TStringGrid.h"

#include "AccessibleItemView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <stdexcept>

TStringGridCells::TStringGridCells() : publish_(*this, [this] { TellView(); }) {}

void TStringGridCells::Resize(int colCount, int rowCount)
{
    beginResetModel();
    colCount_ = colCount;
    rowCount_ = rowCount;
    cells_.assign(static_cast<std::size_t>(colCount) * static_cast<std::size_t>(rowCount), {});
    changed_ = QRect();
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
    changed_ |= QRect(col, row, 1, 1);
    publish_.Request();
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

QVariant TStringGridCells::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole) {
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

TStringGrid::TStringGrid(TWinControl *parent) : QTableView(nullptr), TControl(*this, parent, true)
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
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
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
    QTableView::keyPressEvent(event);
}

// QTableView's own versions of the next two tell a screen reader of cells by an index of its own
// scheme; our accessible interface names the cell itself.
void TStringGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    AnnounceSelectionChange(*this, selected.indexes().value(0), deselected.indexes().value(0));
}

void TStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    AnnounceCurrentCell(*this);
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    AnnounceCurrentCellAfterFocus(*this);
}
