#pragma once

#include "TFormButton.h"
#include "TWinControl.h"

#include <QWidget>

#include <string>

class QScrollArea;
class QVBoxLayout;

// What a form ends with; a button of the OK kind sets it.
enum TModalResult { mrNone = 0, mrOk = 1 };

// A window's outer bounds moved just enough to lie within a screen's available area; a window
// wider or taller than the area is put at the area's edge and made no larger than the area.
QRect FitIntoArea(const QRect &bounds, const QRect &area);

// A top-level window. Its controls sit on a client area that scrolls where the window is
// smaller than they need; bars docked at the bottom stay along the bottom edge. A control that
// gets the focus, by any way, is scrolled into view, whole where it fits.
//
// Keyboard: the first tab stop has the focus when the window first shows; Tab and Shift+Tab go
// through the tab stops in tab order and wrap; Enter clicks the focused button, does nothing in
// a box of several lines, and on anything else clicks the first default button; Shift+F10 opens
// the focused control's context menu, as the Menu key does; a button's mnemonic letter works with
// Alt anywhere and alone wherever the focused control takes no typed characters; Ctrl+Q closes
// the form from any control; Escape clicks the cancel button where there is one. Enter, Escape
// (with a cancel button) and Shift+F10 are the form's before any control sees them, so that no
// control and no desktop theme gives them another meaning (Qt 6.4's GTK 3 theme has Enter tick
// check boxes and press group boxes; e2e_window_gtk_light).
//
// All of this holds for every control on the form, also for one that any code places on it, or
// in one of its containers, after the form is loaded: at the next pass of the event loop such a
// control is shown (unless hidden on purpose), gets the form's keys and joins the tab order after
// the form's own controls, in the order the later controls were made.
class TForm : public QWidget, public TWinControl
{
public:
    TForm();
    ~TForm() override;

    void SetCaption(const std::string &caption);
    QWidget &ClientWidget() const override;
    void DockAtBottom(QWidget &bar);

    void Show();
    void Close();

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    TNotifyEvent OnCreate;

    // Called once the form and its controls are built: sets the focus chain and the client
    // area's extent, then runs OnCreate.
    void Loaded();

protected:
    // The bounds are the window's outer bounds, designed for a frame of 8-pixel borders and a
    // 30-pixel caption bar; the client area gets what is inside that frame. A window that
    // would not fit its screen is moved and, if need be, made smaller, so that every control
    // can be reached; on Wayland the compositor places the window.
    void ApplyBounds() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Gives every control on the form what the form's own got when it was loaded: the form's
    // keys, the default flag where Enter clicks it and, where it was placed on a container
    // already shown, its showing. Running it again changes nothing for a control that has all
    // that.
    void JoinControls();
    // A widget was placed on the form or one of its containers: its control, once made, joins
    // at the next pass of the event loop.
    void ChildPlaced(const QObject &child);
    // Does what Enter, Escape or Shift+F10 pressed on the receiver means; false for any other
    // key.
    bool TakeFormKey(QWidget &receiver, QKeyEvent &event);
    TFormButton *FirstDefaultButton() const;
    TFormButton *CancelButton() const;
    TFormButton *ButtonWithMnemonic(QChar letter) const;
    void ScrollIntoView(QWidget *focused);

    // Before the layout and the client area, whose making tells childEvent of them.
    bool loaded_ = false;
    bool joinScheduled_ = false;
    QVBoxLayout *layout_;
    QScrollArea *scrollArea_;
    QWidget *client_;
    TModalResult modalResult_ = mrNone;
    bool shownBefore_ = false;
    QMetaObject::Connection followsFocus_;
};

// The form a control is on; none for a control on no form.
TForm *FormOf(const TControl &control);
