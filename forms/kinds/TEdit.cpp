#include "TEdit.h"

#include "TWinControl.h"

#include <QEvent>

TEdit::TEdit(TWinControl *parent) : QLineEdit(nullptr), TControl(*this, ClientOf(parent), true)
{
    // A box takes what is typed into it, not what is dropped on it: Qt would wait for a drop's
    // data from its source twice, up to five seconds each, with the window frozen.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { TextChanged(text); });
}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
    editsKept_ = 0;
}

// Setting the text, even to what it is, empties Qt's undo history; the cursor and the selection
// stay where the user left them.
void TEdit::Edited()
{
    if (++editsKept_ < UndoLimit) {
        return;
    }
    const int cursor = cursorPosition();
    const int selectionFrom = selectionStart();
    const int selectionLength = static_cast<int>(selectedText().size());
    setText(text());
    editsKept_ = 0;
    if (selectionFrom >= 0) {
        setSelection(selectionFrom == cursor ? selectionFrom + selectionLength : selectionFrom,
                     selectionFrom == cursor ? -selectionLength : selectionLength);
    } else {
        setCursorPosition(cursor);
    }
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        KeepReadOutTextColour();
    }
}

// Runs again on every change of the palette, so the read-out follows the desktop's text colour.
void TEdit::KeepReadOutTextColour()
{
    QPalette readOut = palette();
    const QColor text = readOut.color(QPalette::Active, QPalette::Text);
    if (readOut.color(QPalette::Disabled, QPalette::Text) != text) {
        readOut.setColor(QPalette::Disabled, QPalette::Text, text);
        setPalette(readOut); // changes nothing the second time round, so this ends here
    }
}
