#pragma once

#include <QAbstractItemView>

// A list or grid view whose current cell and selection reach a screen reader through the
// accessibility code (forms/accessibility), not through the view. Qt's own list and table views
// tell of them by an index of their own scheme, which names no cell of the interface the
// accessibility code gives the views, so a view of this kind tells nothing itself: without the
// accessibility code installed it is silent; with it, the cells are announced by themselves.
// What QAbstractItemView does for a selection or a new current cell stays.
template <class View> class AnnouncedView : public View
{
public:
    using View::View;

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        QAbstractItemView::selectionChanged(selected, deselected);
    }
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
    }
};
