#pragma once

#include "TControl.h"

#include <QPushButton>

#include <string>

class TWinControl;

enum TBitBtnKind {
    bkCustom, // a plain button
    bkOK,     // check-mark glyph; a default button; sets the form's modal result to OK
    bkClose,  // door glyph, caption "S&chließen"; closes its form
};

// A push button with a glyph. A click does what the kind says, then runs OnClick; what Enter
// does is the form's (see TForm).
//
// Whether the button is a default button comes from its kind alone. Qt's own default flag,
// which screen readers report, is left to the form (only the button Enter clicks carries it),
// and Qt's auto-default handling is off: outside a dialog it clears the flag whenever the focus
// leaves a button.
class TBitBtn : public QPushButton, public TControl
{
public:
    explicit TBitBtn(TWinControl *parent);

    // Sets the glyph, the default-button state and the kind's own caption; set a caption of
    // the button's own afterwards.
    void SetKind(TBitBtnKind kind);
    void SetCaption(const std::string &caption);
    std::string Caption() const { return text().toStdString(); }
    bool IsButton() const override { return true; }
    bool IsDefaultButton() const override { return kind_ == bkOK; }
    bool IsCancelButton() const override { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    void Click() override { click(); }
    void SetClickedByEnter(bool clicked) override { setDefault(clicked); }

    TNotifyEvent OnClick;

private:
    void Clicked();

    TBitBtnKind kind_ = bkCustom;
    bool cancel_ = false;
};
