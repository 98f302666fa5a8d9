#pragma once

#include "../events/Events.h"
#include "../events/TObject.h"
#include "CopyText.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

// A view from which the user copies: its texts and the event fired after each copy.
class CopySource : public CopyTexts
{
public:
    TCopyEvent OnCopy;

    // Puts the copy on the clipboard and fires OnCopy with its message, or, where the clipboard
    // could not be had, shows NotCopiedMessage at the view and fires OnCopy with that; an empty
    // copy does neither. Where the X server refused Qt's time, the copy is made again once Qt
    // has the server's, from the event loop: OnCopy fires then.
    void Copy(const CopyText &copy);
    // What "Alle kopieren" does.
    void CopyAll() { Copy(AllText()); }

protected:
    ~CopySource() = default;

    // The view, where a copy that failed is shown.
    virtual QWidget &CopyView() = 0;
    // The control the view is, which OnCopy names as its sender.
    virtual TObject &CopySender() = 0;

private:
    void TellNotCopied();
};

// True for Ctrl+C and for the Menu key, after doing what they ask of the view. (Shift+F10 asks
// the form, which sends the view a context menu event.)
bool HandleCopyKey(QAbstractItemView &view, CopySource &source, const QKeyEvent &event);

// Opens the menu with "Kopieren" and "Alle kopieren" at a point on the screen; opened by the
// keyboard, it has its first item that can be chosen active, as menus opened from the keyboard
// have.
void OpenCopyMenu(QAbstractItemView &view, CopySource &source, QPoint globalPos, bool byKeyboard);

// Where a menu asked for from the keyboard opens: below the view's current cell where that is
// on screen, else at the top left of the view.
QPoint KeyboardMenuPosition(const QAbstractItemView &view);

// A list or grid view from which the user copies text: Ctrl+C copies the selection, the context
// menu (right click, the Menu key, Shift+F10) offers the selection and the whole content.
// Copying leaves the view as it was: the right button neither selects nor moves the current
// cell, so no selection handler runs.
template <class View> class CopyableView : public View, public CopySource
{
public:
    using View::View;

protected:
    QWidget &CopyView() override { return *this; }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (HandleCopyKey(*this, *this, *event)) {
            event->accept();
            return;
        }
        View::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (!TakenByMenu(*event)) {
            View::mousePressEvent(event);
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!TakenByMenu(*event)) {
            View::mouseReleaseEvent(event);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (!TakenByMenu(*event)) {
            View::mouseDoubleClickEvent(event);
        }
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
        OpenCopyMenu(*this, *this, byMouse ? event->globalPos() : KeyboardMenuPosition(*this),
                     !byMouse);
        event->accept();
    }

private:
    // The right button only opens the menu, which Qt asks for on its own: the view never sees
    // its presses and releases.
    static bool TakenByMenu(QMouseEvent &event)
    {
        if (event.button() != Qt::RightButton) {
            return false;
        }
        event.accept();
        return true;
    }
};
