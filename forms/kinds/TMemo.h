#pragma once

#include "../views/ViewNotice.h"
#include "TControl.h"
#include "TStrings.h"

#include <QPlainTextEdit>

#include <string>

class TWinControl;

// The lines of a memo, kept as plain strings. The text box is given the lines added since the
// last pass of the event loop in one piece, so a function that writes thousands of lines
// costs one update of the box, not one per line.
class TMemoLines : public TStrings
{
public:
    explicit TMemoLines(QPlainTextEdit &box);

    // Gives the box now what it has not been given yet.
    void Publish();

private:
    void Changing(bool clearing) override;
    void Replaced(int index) override;
    void TellBox();

    QPlainTextEdit &box_;
    std::size_t linesGiven_ = 0;
    bool clearedSinceGiven_ = false;
    ViewNotice publish_{[this] { TellBox(); }};
};

// A box of several lines of text that the program writes and the user reads, scrolls, selects
// and copies (Ctrl+C, Ctrl+A, the context menu), but does not edit. Lines() adds and clears.
class TMemo : public QPlainTextEdit, public TControl
{
public:
    explicit TMemo(TWinControl *parent);

    TMemoLines &Lines() { return lines_; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TMemoLines lines_{*this};
};
