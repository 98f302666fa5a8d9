#include "TListBox.h"

#include "../events/Events.h"
#include "../look/Colors.h"
#include "TWinControl.h"

#include <QEvent>
#include <QStyledItemDelegate>

#include <stdexcept>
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
void TListBoxStrings::Add(std::string line)
{
    const bool toldAll = ToldAll();
    lines_.push_back(std::move(line));
    if (toldAll) {
        publish_.Schedule();
    }
}

void TListBoxStrings::Clear()
{
    const bool toldAll = ToldAll();
    lines_.clear();
    clearedSinceTold_ = true;
    if (toldAll) {
        publish_.Schedule();
    }
}

void TListBoxStrings::Publish()
{
    publish_.TellNow();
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
    // Until the view has been told, it may ask for lines that a Clear has removed; Qt's own
    // Ctrl+C asks for the current line when there is none.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) {
        return {};
    }
    return QString::fromStdString(lines_[static_cast<std::size_t>(index.row())]);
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
    std::size_t length = 0;
    for (int line = 0; line < items_.Count(); ++line) {
        length += items_.Strings(line).size() + 1;
    }
    std::string text;
    text.reserve(length);
    for (int line = 0; line < items_.Count(); ++line) {
        if (line > 0) {
            text += '\n';
        }
        text += items_.Strings(line);
    }
    return {std::move(text)};
}

void TListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    CopyableView::selectionChanged(selected, deselected);
    FireEvent(OnClick, this);
}
