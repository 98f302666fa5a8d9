#pragma once

// What the form asks of a button for its keys (see TForm): a button is clicked by Enter while it
// has the focus and by its mnemonic letter, a default button also by Enter on a control that is
// no button. Only the button Enter clicks carries Qt's default flag, which screen readers
// report. A control kind that is a button implements it besides TControl.
class TFormButton
{
public:
    virtual bool IsDefaultButton() const = 0;
    // A cancel button is clicked by Escape, wherever the focus is on its window.
    virtual bool IsCancelButton() const = 0;
    virtual void Click() = 0;
    virtual void SetClickedByEnter(bool clicked) = 0;

protected:
    ~TFormButton() = default;
};
