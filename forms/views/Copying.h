#pragma once

#include "../events/Events.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <string>

class QMimeData;

// Text a view puts on the clipboard: lines separated by '\n', cells of a line by a tab. Empty
// where there is nothing to copy. Where headed, the first line names the columns.
struct CopyText
{
    std::string text;
    bool headed = false;
};

// The texts a view copies.
class CopyTexts
{
public:
    virtual CopyText SelectionText() = 0;
    virtual CopyText AllText() = 0;

protected:
    ~CopyTexts() = default;
};

// The clipboard's content for copied text: the plain text, and the same cells as an RTF and an
// HTML table, so that spreadsheets paste them as cells without asking how to split the text.
// LibreOffice Calc takes the RTF (it asks for an import language with HTML), Gnumeric the HTML
// (it reads no RTF, and asks how to split plain text). Editors take the plain text.
QMimeData *CopiedData(const std::string &text);

// Puts text on the clipboard in all its forms. False where the clipboard does not hold it then
// (the X server refused Qt's time); empty text leaves the clipboard as it is and gives false.
bool CopyToClipboard(const std::string &text);

// What a screen reader tells of a copy: "1 Wert kopiert." for a single cell, else the lines
// below the heading ("3 Zeilen kopiert."). Empty for empty text.
std::string CopyMessage(const CopyText &copy);

// What a screen reader tells, and the view shows, where the clipboard could not be had.
std::string NotCopiedMessage();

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
