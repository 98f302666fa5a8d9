#pragma once

#include "TControl.h"

#include <QPushButton>

#include <string>

enum TBitBtnKind {
    bkCustom, // a plain button
    bkOK,     // check-mark glyph; a default button; sets the form's modal result to OK
    bkClose,  // door glyph, caption "S&chließen"; closes its form
};

// A push button with a glyph. Enter on a focused button clicks it; a click does what the kind
// says, then runs OnClick.
class TBitBtn : public QPushButton, public TControl
{
public:
    explicit TBitBtn(TWinControl *parent);

    // Sets the glyph, the default-button state and the kind's own caption; set a caption of
    // the button's own afterwards.
    void SetKind(TBitBtnKind kind);
    void SetCaption(const std::string &caption);
    std::string Caption() const { return text().toStdString(); }

    TNotifyEvent OnClick;

private:
    void Clicked();

    TBitBtnKind kind_ = bkCustom;
};
