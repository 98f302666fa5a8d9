#include "TListBox.h"

#include "../events/Events.h"
#include "../look/Colors.h"
#include "TWinControl.h"

#include <QEvent>
#include <QStyledItemDelegate>

#include <algorithm>

#include <utility>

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

// The notice is scheduled with the first change the view has not been told of, so it comes once
// per pass of the event loop however many lines a handler writes.
void TListBoxStrings::Changing(bool clearing)
{
    if (ToldAll()) {
        publish_.Schedule();
    }
    clearedSinceTold_ = clearedSinceTold_ || clearing;
}

// Lines the view has not been told of yet it will read as they are when it is told.
void TListBoxStrings::Replaced(int index)
{
    if (clearedSinceTold_ || index >= rowsTold_) {
        return;
    }
    if (ToldAll()) {
        publish_.Schedule();
    }
    replacedFirst_ = replacedFirst_ > replacedLast_ ? index : std::min(replacedFirst_, index);
    replacedLast_ = std::max(replacedLast_, index);
}

void TListBoxStrings::Publish()
{
    publish_.TellNow();
}

void TListBoxStrings::TellView()
{
    if (replacedFirst_ <= replacedLast_) {
        const int first = std::exchange(replacedFirst_, 1);
        const int last = std::exchange(replacedLast_, 0);
        if (!clearedSinceTold_) {
            emit dataChanged(index(first), index(last), {Qt::DisplayRole});
        }
    }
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
    // Until the view has been told, it may ask for lines that a Clear has removed; Qt's own
    // Ctrl+C asks for the current line when there is none.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) {
        return {};
    }
    return QString::fromStdString(Strings(index.row()));
}

TListBox::TListBox(TWinControl *parent)
    : CopyableView<AnnouncedView<QListView>>(nullptr), TControl(*this, ClientOf(parent), true)
{
    setModel(&items_);
    setItemDelegate(new ItemHeightDelegate(this, itemHeight_));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KeepReadableSelection(*this);
}

void TListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    scheduleDelayedItemsLayout();
}

bool TListBox::event(QEvent *event)
{
    if (event->isInputEvent()) {
        items_.Publish();
    }
    return QListView::event(event);
}

bool TListBox::viewportEvent(QEvent *event)
{
    if (event->isInputEvent()) {
        items_.Publish();
    }
    return QListView::viewportEvent(event);
}

int TListBox::ItemIndex()
{
    items_.Publish();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

CopyText TListBox::SelectionText()
{
    const int selected = ItemIndex();
    const int line = selected >= 0 ? selected : currentIndex().row();
    return {line < 0 ? std::string() : items_.Strings(line)};
}

CopyText TListBox::AllText()
{
    return {items_.Text()};
}

void TListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    CopyableView::selectionChanged(selected, deselected);
    FireEvent(OnClick, this);
}
