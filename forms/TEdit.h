#pragma once

#include "TControl.h"

#include <QLineEdit>

#include <string>

// A one-line edit box.
class TEdit : public QLineEdit, public TControl
{
public:
    explicit TEdit(TWinControl *parent);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string &text);

    // Where the caret is drawn, in the box's own coordinates.
    QRect CaretRect() const { return cursorRect(); }
};
