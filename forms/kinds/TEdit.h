#pragma once

#include "TControl.h"

#include <QLineEdit>

#include <string>

class TWinControl;

// A one-line edit box; it takes no drops. A disabled one is a read-out: it shows its text in the
// desktop's text colour rather than greyed out, so that it stays readable; its face still shows
// that it takes no input.
class TEdit : public QLineEdit, public TControl
{
public:
    explicit TEdit(TWinControl *parent);

    std::string Text() const { return text().toStdString(); }
    // Sets the text; the user's edits before it can no longer be undone.
    void SetText(const std::string &text);
    // The most characters the box holds; typed or pasted text beyond that is cut off.
    void SetMaxLength(int length) { setMaxLength(length); }

    // Where the caret is drawn, in the box's own coordinates.
    QRect CaretRect() const { return cursorRect(); }

    // Qt keeps every edit for undo until the text is set; the box keeps no more than this many,
    // so that with a bounded length it holds a bounded amount of memory, however long it is
    // edited.
    static constexpr int UndoLimit = 100;

    // What the box shows where the clipboard's owner does not answer a paste.
    static std::string NotPastedMessage();

protected:
    void changeEvent(QEvent *event) override;
    // Ctrl+V (and Shift+Insert) and the middle button paste without waiting for the owner of
    // the text: the box takes it when it comes.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Qt's menu of the box asks the clipboard's owner whether it holds text before it opens,
    // with the window frozen until it answers; this one, with the same items, does not.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void KeepReadOutTextColour();
    void PasteFrom(const char *selection);
    void Edited();

    int editsKept_ = 0;
};
