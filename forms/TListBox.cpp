#include "TListBox.h"

#include "AccessibleItemView.h"
#include "TApplication.h"

#include <QStyledItemDelegate>

#include <stdexcept>

namespace {

// Gives every line the list's item height.
class ItemHeightDelegate : public QStyledItemDelegate
{
public:
    ItemHeightDelegate(QObject *parent, const int &height)
        : QStyledItemDelegate(parent), height_(height)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), Scaled(height_)};
    }

private:
    const int &height_;
};

} // namespace

TListBoxStrings::TListBoxStrings() : publish_(*this, [this] { TellView(); }) {}

void TListBoxStrings::Add(std::string line)
{
    lines_.push_back(std::move(line));
    publish_.Request();
}

void TListBoxStrings::Clear()
{
    lines_.clear();
    clearedSinceTold_ = true;
    publish_.Request();
}

const std::string &TListBoxStrings::Strings(int index) const
{
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("Listenindex außerhalb des gültigen Bereichs (" +
                                std::to_string(index) + ")");
    }
    return lines_[static_cast<std::size_t>(index)];
}

void TListBoxStrings::TellView()
{
    if (clearedSinceTold_) {
        beginResetModel();
        rowsTold_ = Count();
        clearedSinceTold_ = false;
        endResetModel();
    } else if (Count() > rowsTold_) {
        beginInsertRows(QModelIndex(), rowsTold_, Count() - 1);
        rowsTold_ = Count();
        endInsertRows();
    }
}

int TListBoxStrings::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowsTold_;
}

QVariant TListBoxStrings::data(const QModelIndex &index, int role) const
{
    // Until the view has been told, it may ask for lines that a Clear has removed.
    if (role != Qt::DisplayRole || index.row() >= Count()) {
        return {};
    }
    return QString::fromStdString(lines_[static_cast<std::size_t>(index.row())]);
}

TListBox::TListBox(TWinControl *parent) : QListView(nullptr), TControl(*this, parent, true)
{
    setModel(&items_);
    setItemDelegate(new ItemHeightDelegate(this, itemHeight_));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    scheduleDelayedItemsLayout();
}

int TListBox::ItemIndex()
{
    items_.Publish();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// QListView's own versions of the next two tell a screen reader of lines by an index of its own
// scheme; our accessible interface names the cell itself.
void TListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    FireEvent(OnClick, this);
    AnnounceSelectionChange(*this, selected.indexes().value(0), deselected.indexes().value(0));
}

void TListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    AnnounceCurrentCell(*this);
}

void TListBox::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    AnnounceCurrentCellAfterFocus(*this);
}
