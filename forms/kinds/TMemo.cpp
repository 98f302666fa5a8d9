#include "TMemo.h"

#include "TWinControl.h"

#include <QEvent>
#include <QKeyEvent>

TMemoLines::TMemoLines(QPlainTextEdit &box) : TStrings("Zeilenindex"), box_(box) {}

void TMemoLines::Changing(bool clearing)
{
    clearedSinceGiven_ = clearedSinceGiven_ || clearing;
    publish_.Schedule();
}

// The box is given its text again where a line it has was replaced.
void TMemoLines::Replaced(int index)
{
    if (static_cast<std::size_t>(index) < linesGiven_) {
        Changing(true);
    }
}

void TMemoLines::Publish()
{
    publish_.TellNow();
}

void TMemoLines::TellBox()
{
    if (clearedSinceGiven_) {
        box_.clear();
        linesGiven_ = 0;
        clearedSinceGiven_ = false;
    }
    const auto count = static_cast<std::size_t>(Count());
    if (linesGiven_ == count) {
        return;
    }
    const std::string added = TextFrom(linesGiven_);
    linesGiven_ = count;
    box_.appendPlainText(QString::fromStdString(added));
    // Qt leaves the caret after the text added; reading starts at the first line, unless the
    // user has the caret somewhere already.
    if (!box_.hasFocus()) {
        box_.moveCursor(QTextCursor::Start);
    }
}

TMemo::TMemo(TWinControl *parent) : QPlainTextEdit(nullptr), TControl(*this, ClientOf(parent), true)
{
    setReadOnly(true);
    // Read-only, Qt lets only the mouse select; the keyboard's caret lets a screen reader read
    // line by line and Shift with the arrows select.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines wrap at the box's width: a report line is read whole, without scrolling sideways.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Input meets the lines written before it.
bool TMemo::event(QEvent *event)
{
    if (event->isInputEvent() || event->type() == QEvent::Show) {
        lines_.Publish();
    }
    return QPlainTextEdit::event(event);
}

// Enter is the box's, as in any box of several lines (see TForm); read-only, it does nothing
// with it, and it goes on to no other control.
void TMemo::keyPressEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
    }
}
