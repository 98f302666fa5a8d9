#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPair>

#include <memory>

class QAbstractItemView;

// What a screen reader sees of a list or a grid. Its children are the cells on screen, so a
// walk of the window stays short however many lines there are; every cell stays reachable
// through the table calls (row and column), and the focus and selection reach the reader as
// the cell they are on. A column named by the model for assistive technology
// (Qt::AccessibleTextRole of the horizontal header) gets a header cell of that name, shown or
// not. Every call takes any argument: a cell outside the grid is an empty cell, never a
// crash, because Qt's bus bridge uses what it gets for some calls without looking.
//
// The view's current cell and the cells a selection adds and removes reach the reader as those
// cells: the interface listens to the view's selection model and focus from its creation on.
// The view leaves these to it (AnnouncedView): Qt's own name cells by an index of another scheme.
class AccessibleItemView : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    AccessibleItemView(QAbstractItemView *view, QAccessible::Role role);
    ~AccessibleItemView() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // Selecting from outside is refused: only the user's keys and clicks select.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    QAbstractItemView *View() const;
    // The cell at (row, column), or nullptr outside the grid.
    QAccessibleInterface *Cell(int row, int column) const;
    // The header cell of a column with a name, or nullptr.
    QAccessibleInterface *ColumnHeader(int column) const;
    bool IsCell(int row, int column) const;

private:
    struct Window
    {
        int firstRow = 0;
        int rows = 0;
        int firstColumn = 0;
        int columns = 0;
    };
    // The cells on screen, as rows by columns.
    Window Shown() const;
    QAccessibleInterface *Registered(QHash<QPair<int, int>, QAccessible::Id> &ids, int row,
                                     int column, bool header) const;
    void Forget(QHash<QPair<int, int>, QAccessible::Id> &ids);

    mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
    mutable QHash<QPair<int, int>, QAccessible::Id> headers_;
    mutable QAccessible::Id absent_ = 0;

    class Announcer;
    std::unique_ptr<Announcer> announcer_;
};
