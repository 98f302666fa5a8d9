#include "AccessibleItemView.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// One line of a list, one cell of a grid or one column header, by its place; what it says is
// read from the model when asked. A cell outside the grid (row and column -1) stands for the
// answer to a question about a cell that does not exist.
class AccessibleItem : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    AccessibleItem(QAbstractItemView *view, int row, int column, bool header)
        : view_(view), row_(row), column_(column), header_(header)
    {}

    bool isValid() const override { return !view_.isNull() && Table() != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return Parent() ? Parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return Parent(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!InGrid()) {
            return {};
        }
        if (header_) {
            return t == QAccessible::Name ? Table()->columnDescription(column_) : QString();
        }
        if (t == QAccessible::Name) {
            return Index().data(Qt::DisplayRole).toString();
        }
        // The selected line is described as its view is, e.g. by its position.
        if (t == QAccessible::Description && IsSelected()) {
            return view_->accessibleDescription();
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!InGrid() || header_) {
            return {};
        }
        const QRect local = view_->visualRect(Index());
        return {view_->viewport()->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override
    {
        if (header_) {
            return QAccessible::ColumnHeader;
        }
        return Parent() && Parent()->role() == QAccessible::List ? QAccessible::ListItem
                                                                 : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!InGrid() || header_) {
            state.invisible = !InGrid();
            state.offscreen = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = IsSelected();
        state.focused = view_->hasFocus() && view_->currentIndex() == Index();
        state.offscreen = !view_->viewport()->rect().intersects(view_->visualRect(Index()));
        state.invisible = !view_->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface *>(this);
        }
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return InGrid() && !header_ && IsSelected(); }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        if (!InGrid() || header_) {
            return {};
        }
        QAccessibleInterface *header = Table()->ColumnHeader(column_);
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return InGrid() ? column_ : -1; }
    int rowIndex() const override { return InGrid() && !header_ ? row_ : -1; }
    int columnExtent() const override { return InGrid() ? 1 : 0; }
    int rowExtent() const override { return InGrid() ? 1 : 0; }
    QAccessibleInterface *table() const override { return Parent(); }

private:
    QAccessibleInterface *Parent() const
    {
        return view_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(view_.data());
    }
    AccessibleItemView *Table() const { return dynamic_cast<AccessibleItemView *>(Parent()); }
    bool InGrid() const
    {
        const AccessibleItemView *table = isValid() ? Table() : nullptr;
        if (table == nullptr) {
            return false;
        }
        return header_ ? 0 <= column_ && column_ < table->columnCount()
                       : table->IsCell(row_, column_);
    }
    QModelIndex Index() const { return view_->model()->index(row_, column_); }
    bool IsSelected() const
    {
        return view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(Index());
    }

    QPointer<QAbstractItemView> view_;
    int row_;
    int column_;
    bool header_;
};

} // namespace

namespace {

AccessibleItemView *AccessibleOf(QAbstractItemView &view)
{
    return QAccessible::isActive()
               ? dynamic_cast<AccessibleItemView *>(QAccessible::queryAccessibleInterface(&view))
               : nullptr;
}

void Announce(QAccessibleInterface *cell, QAccessible::Event type)
{
    if (cell != nullptr) {
        QAccessibleEvent event(cell, type);
        QAccessible::updateAccessibility(&event);
    }
}

void AnnounceCurrentCell(QAbstractItemView &view)
{
    AccessibleItemView *accessible = AccessibleOf(view);
    if (accessible != nullptr && view.hasFocus()) {
        Announce(accessible->focusChild(), QAccessible::Focus);
    }
}

void AnnounceSelectionChange(QAbstractItemView &view, const QModelIndex &selected,
                             const QModelIndex &deselected)
{
    AccessibleItemView *accessible = AccessibleOf(view);
    if (accessible == nullptr) {
        return;
    }
    if (selected.isValid()) {
        Announce(accessible->Cell(selected.row(), selected.column()), QAccessible::SelectionAdd);
    }
    if (deselected.isValid()) {
        Announce(accessible->Cell(deselected.row(), deselected.column()),
                 QAccessible::SelectionRemove);
    }
}

} // namespace

// Hears what happens in the view: its selection model's signals come after the view's own
// handling of them, and the focus after the view's focus has been told (Qt tells of that once
// the focus event is through, so the cell follows on the next pass of the event loop).
class AccessibleItemView::Announcer : public QObject
{
public:
    explicit Announcer(QAbstractItemView &view) : view_(view)
    {
        if (const QItemSelectionModel *selection = view.selectionModel()) {
            connect(selection, &QItemSelectionModel::currentChanged, this,
                    [&view] { AnnounceCurrentCell(view); });
            connect(selection, &QItemSelectionModel::selectionChanged, this,
                    [&view](const QItemSelection &selected, const QItemSelection &deselected) {
                        AnnounceSelectionChange(view, selected.indexes().value(0),
                                                deselected.indexes().value(0));
                    });
        }
        view.installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QAbstractItemView *view = &view_;
            QTimer::singleShot(0, view, [view] { AnnounceCurrentCell(*view); });
        }
        return false;
    }

private:
    QAbstractItemView &view_;
};

AccessibleItemView::AccessibleItemView(QAbstractItemView *view, QAccessible::Role role)
    : QAccessibleWidget(view, role), announcer_(std::make_unique<Announcer>(*view))
{}

AccessibleItemView::~AccessibleItemView()
{
    Forget(cells_);
    Forget(headers_);
    if (absent_ != 0) {
        QAccessible::deleteAccessibleInterface(absent_);
    }
}

void AccessibleItemView::Forget(QHash<QPair<int, int>, QAccessible::Id> &ids)
{
    for (const QAccessible::Id id : std::as_const(ids)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    ids.clear();
}

QAbstractItemView *AccessibleItemView::View() const
{
    return static_cast<QAbstractItemView *>(widget());
}

bool AccessibleItemView::IsCell(int row, int column) const
{
    return 0 <= row && row < rowCount() && 0 <= column && column < columnCount();
}

int AccessibleItemView::rowCount() const
{
    return View()->model() ? View()->model()->rowCount() : 0;
}

int AccessibleItemView::columnCount() const
{
    return View()->model() ? View()->model()->columnCount() : 0;
}

QAccessibleInterface *AccessibleItemView::Registered(QHash<QPair<int, int>, QAccessible::Id> &ids,
                                                     int row, int column, bool header) const
{
    const QPair<int, int> key(row, column);
    if (const auto found = ids.constFind(key); found != ids.constEnd()) {
        return QAccessible::accessibleInterface(found.value());
    }
    auto *item = new AccessibleItem(View(), row, column, header);
    ids.insert(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface *AccessibleItemView::Cell(int row, int column) const
{
    return IsCell(row, column) ? Registered(cells_, row, column, false) : nullptr;
}

QAccessibleInterface *AccessibleItemView::ColumnHeader(int column) const
{
    if (columnDescription(column).isEmpty()) {
        return nullptr;
    }
    return Registered(headers_, -1, column, true);
}

QAccessibleInterface *AccessibleItemView::cellAt(int row, int column) const
{
    if (QAccessibleInterface *cell = Cell(row, column)) {
        return cell;
    }
    if (absent_ == 0) {
        absent_ =
            QAccessible::registerAccessibleInterface(new AccessibleItem(View(), -1, -1, false));
    }
    return QAccessible::accessibleInterface(absent_);
}

QString AccessibleItemView::columnDescription(int column) const
{
    if (View()->model() == nullptr || column < 0 || column >= columnCount()) {
        return {};
    }
    return View()->model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
}

AccessibleItemView::Window AccessibleItemView::Shown() const
{
    Window shown;
    const QRect area = View()->viewport()->rect();
    if (rowCount() == 0 || columnCount() == 0 || area.isEmpty()) {
        return shown;
    }
    const QModelIndex first = View()->indexAt(area.topLeft());
    if (!first.isValid()) {
        return shown;
    }
    const QModelIndex lastRow = View()->indexAt(QPoint(area.left(), area.bottom()));
    const QModelIndex lastColumn = View()->indexAt(QPoint(area.right(), area.top()));
    shown.firstRow = first.row();
    shown.rows = (lastRow.isValid() ? lastRow.row() : rowCount() - 1) - first.row() + 1;
    shown.firstColumn = first.column();
    shown.columns =
        (lastColumn.isValid() ? lastColumn.column() : columnCount() - 1) - first.column() + 1;
    return shown;
}

int AccessibleItemView::childCount() const
{
    const Window shown = Shown();
    return shown.rows * shown.columns;
}

QAccessibleInterface *AccessibleItemView::child(int index) const
{
    const Window shown = Shown();
    if (index < 0 || index >= shown.rows * shown.columns) {
        return nullptr;
    }
    return Cell(shown.firstRow + index / shown.columns, shown.firstColumn + index % shown.columns);
}

int AccessibleItemView::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (cell == nullptr || child->role() == QAccessible::ColumnHeader || child->parent() != this) {
        return -1;
    }
    const Window shown = Shown();
    const int row = cell->rowIndex() - shown.firstRow;
    const int column = cell->columnIndex() - shown.firstColumn;
    if (row < 0 || row >= shown.rows || column < 0 || column >= shown.columns) {
        return -1;
    }
    return row * shown.columns + column;
}

QAccessibleInterface *AccessibleItemView::childAt(int x, int y) const
{
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface *AccessibleItemView::focusChild() const
{
    const QModelIndex current = View()->currentIndex();
    if (!View()->hasFocus() || !current.isValid()) {
        return nullptr;
    }
    return Cell(current.row(), current.column());
}

void *AccessibleItemView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QList<QAccessibleInterface *> AccessibleItemView::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (View()->selectionModel() == nullptr) {
        return cells;
    }
    const QModelIndexList selected = View()->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (QAccessibleInterface *cell = Cell(index.row(), index.column())) {
            cells.append(cell);
        }
    }
    return cells;
}

int AccessibleItemView::selectedCellCount() const
{
    return static_cast<int>(selectedCells().size());
}

QList<int> AccessibleItemView::selectedRows() const
{
    QList<int> rows;
    if (View()->selectionModel() == nullptr) {
        return rows;
    }
    const QModelIndexList selected = View()->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected) {
        if (index.row() < rowCount()) {
            rows.append(index.row());
        }
    }
    return rows;
}

int AccessibleItemView::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

bool AccessibleItemView::isRowSelected(int row) const
{
    return 0 <= row && row < rowCount() && View()->selectionModel() != nullptr &&
           View()->selectionModel()->isRowSelected(row, QModelIndex());
}

// Cells keep their place; those a change has moved out of the grid go, and after a reset all
// of them, as a reader must not hold on to a line of the old contents.
void AccessibleItemView::modelChange(QAccessibleTableModelChangeEvent *event)
{
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
        Forget(cells_);
        Forget(headers_);
        return;
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (!IsCell(it.key().first, it.key().second)) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
}
