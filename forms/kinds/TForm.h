#pragma once

#include "TWinControl.h"

#include <QWidget>

#include <string>

class QScrollArea;
class QVBoxLayout;

// A window's outer bounds moved just enough to lie within a screen's available area; a window
// wider or taller than the area is put at the area's edge and made no larger than the area.
QRect FitIntoArea(const QRect &bounds, const QRect &area);

// A top-level window. Its controls sit on a client area that scrolls where the window is
// smaller than they need; bars docked at the bottom stay along the bottom edge. A control that
// gets the focus, by any way, is scrolled into view, whole where it fits.
//
// Keyboard: the first tab stop has the focus when the window first shows; Tab and Shift+Tab go
// through the tab stops in tab order and wrap; Enter clicks the focused button, and on anything
// but a button the first default button; Shift+F10 opens the focused control's context menu, as
// the Menu key does; a button's mnemonic letter works with Alt anywhere and alone wherever the
// focused control takes no typed characters; Ctrl+Q closes the form from any control; Escape
// clicks the cancel button where there is one. Enter, Escape (with a cancel button) and
// Shift+F10 are the form's before any control sees them, so that no control and no desktop
// theme gives them another meaning (the GTK theme has Enter tick check boxes and press group
// boxes).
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
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // What the controls ask of the window.
    void SetWindowModalResult(TModalResult result) override { SetModalResult(result); }
    void CloseWindow() override { Close(); }

private:
    // Does what Enter or Shift+F10 pressed on the receiver means; false for any other key.
    bool TakeFormKey(QWidget &receiver, QKeyEvent &event);
    TControl *FirstDefaultButton() const;
    TControl *CancelButton() const;
    TControl *ButtonWithMnemonic(QChar letter) const;
    void ScrollIntoView(QWidget *focused);

    QVBoxLayout *layout_;
    QScrollArea *scrollArea_;
    QWidget *client_;
    TModalResult modalResult_ = mrNone;
    bool shownBefore_ = false;
    QMetaObject::Connection followsFocus_;
};
