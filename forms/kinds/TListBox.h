#pragma once

#include "../views/AnnouncedView.h"
#include "../views/CopyableView.h"
#include "../views/ViewNotice.h"
#include "TControl.h"
#include "TStrings.h"

#include <QAbstractListModel>
#include <QListView>

#include <string>
#include <vector>

class TWinControl;

// The lines of a list box, kept as plain strings in one vector. The view is told of all changes
// made since the last pass of the event loop at once, or earlier where Publish asks for it, and
// only the lines it paints are turned into Qt strings.
class TListBoxStrings : public QAbstractListModel, public TStrings
{
public:
    TListBoxStrings() : TStrings("Listenindex") {}

    // Tells the view now of changes not yet told.
    void Publish();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void Changing(bool clearing) override;
    void Replaced(int index) override;
    bool ToldAll() const
    {
        return !clearedSinceTold_ && Count() == rowsTold_ && replacedFirst_ > replacedLast_;
    }
    void TellView();

    int rowsTold_ = 0;
    bool clearedSinceTold_ = false;
    // The lines replaced among those told, not yet told again; none where first > last.
    int replacedFirst_ = 1;
    int replacedLast_ = 0;
    ViewNotice publish_{[this] { TellView(); }};
};

// A single-selection list of text lines. OnClick fires when the user selects a line with the
// mouse or the keyboard, not when the program empties the list. Input reaches the view only
// once it knows every line: a click or key that was queued behind a fill meets the new lines.
// Copying takes the selected line, else the current line, or every line, one a line.
class TListBox : public CopyableView<AnnouncedView<QListView>>, public TControl
{
public:
    explicit TListBox(TWinControl *parent);

    TListBoxStrings &Items() { return items_; }
    // The selected line, counting from 0, or -1 when none is selected.
    int ItemIndex();
    void SetItemHeight(int height);
    int ItemHeight() const { return itemHeight_; }

    TNotifyEvent OnClick;

    CopyText SelectionText() override;
    CopyText AllText() override;

protected:
    TObject &CopySender() override { return *this; }
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    TListBoxStrings items_;
    int itemHeight_ = 13;
};
