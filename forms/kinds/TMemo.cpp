#include "TMemo.h"

#include "TWinControl.h"

#include <QEvent>

#include <stdexcept>

TMemoLines::TMemoLines(QPlainTextEdit &box) : box_(box) {}

void TMemoLines::Add(std::string line)
{
    lines_.push_back(std::move(line));
    publish_.Schedule();
}

void TMemoLines::Clear()
{
    lines_.clear();
    clearedSinceGiven_ = true;
    publish_.Schedule();
}

const std::string &TMemoLines::Strings(int index) const
{
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("Zeilenindex außerhalb des gültigen Bereichs (" +
                                std::to_string(index) + ")");
    }
    return lines_[static_cast<std::size_t>(index)];
}

std::string TMemoLines::Text() const
{
    std::string text;
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        if (line > 0) {
            text += '\n';
        }
        text += lines_[line];
    }
    return text;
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
    if (linesGiven_ == lines_.size()) {
        return;
    }
    std::string added;
    for (std::size_t line = linesGiven_; line < lines_.size(); ++line) {
        if (line > linesGiven_) {
            added += '\n';
        }
        added += lines_[line];
    }
    linesGiven_ = lines_.size();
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
    // A control placed on a window already on screen shows only when asked to.
    show();
}

// Input meets the lines written before it.
bool TMemo::event(QEvent *event)
{
    if (event->isInputEvent() || event->type() == QEvent::Show) {
        lines_.Publish();
    }
    return QPlainTextEdit::event(event);
}
