#include "TForm.h"

#include "../events/Events.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
constexpr int designFrameBorder = 8;
constexpr int designCaptionBar = 30;

// The start and length on one axis of a span fitted into an area's span.
std::pair<int, int> FitIntoSpan(int start, int length, int areaStart, int areaLength)
{
    const int fitted = std::min(length, areaLength);
    return {std::clamp(start, areaStart, areaStart + areaLength - fitted), fitted};
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Qt::KeyboardModifiers ModifiersBesidesKeypad(const QKeyEvent &event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

// Enter or the keypad's Enter with no modifier: the key that clicks a button.
bool IsPlainEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           ModifiersBesidesKeypad(event) == Qt::NoModifier;
}

bool IsPlainEscape(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Escape && ModifiersBesidesKeypad(event) == Qt::NoModifier;
}

bool IsShiftF10(const QKeyEvent &event)
{
    return event.key() == Qt::Key_F10 && ModifiersBesidesKeypad(event) == Qt::ShiftModifier;
}
} // namespace

TForm::TForm()
    : QWidget(nullptr), TWinControl(*this, nullptr, false), layout_(new QVBoxLayout(this)),
      scrollArea_(new QScrollArea(this)), client_(new QWidget)
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidget(client_);
    layout_->addWidget(scrollArea_, 1);
    // The key desktop programs close with. A shortcut of the window, so that it works whichever
    // control has the focus, also one that keeps the keys it gets from the form.
    auto *closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(closeKey, &QShortcut::activated, this, &TForm::Close);
    // Qt's scroll area follows the focus only when Tab moves it, and then only as far as the
    // control's text cursor or current item: a list without lines stays cut off at the edge.
    followsFocus_ = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget *, QWidget *now) { ScrollIntoView(now); });
}

// The focus leaves the form's controls while QWidget takes them down, after the form has gone.
TForm::~TForm()
{
    disconnect(followsFocus_);
}

void TForm::ScrollIntoView(QWidget *focused)
{
    if (focused == nullptr || !client_->isAncestorOf(focused)) {
        return;
    }
    const QRect place(focused->mapTo(client_, QPoint()), focused->size());
    scrollArea_->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                               place.height() / 2 + 1);
}

QWidget &TForm::ClientWidget() const
{
    return *client_;
}

void TForm::DockAtBottom(QWidget &bar)
{
    layout_->addWidget(&bar, 0);
}

void TForm::SetCaption(const std::string &caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

QRect FitIntoArea(const QRect &bounds, const QRect &area)
{
    const auto [left, width] =
        FitIntoSpan(bounds.left(), bounds.width(), area.left(), area.width());
    const auto [top, height] =
        FitIntoSpan(bounds.top(), bounds.height(), area.top(), area.height());
    return {left, top, width, height};
}

void TForm::ApplyBounds()
{
    const QRect design = DesignBounds();
    const QSize client(Scaled(design.width() - 2 * designFrameBorder),
                       Scaled(design.height() - designCaptionBar - designFrameBorder));
    // The frame is the design's until the window manager has drawn its own.
    const QSize frame(2 * Scaled(designFrameBorder),
                      Scaled(designCaptionBar) + Scaled(designFrameBorder));
    QRect outer(QPoint(Scaled(design.left()), Scaled(design.top())), client + frame);
    const QScreen *screen = QGuiApplication::screenAt(outer.topLeft());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        outer = FitIntoArea(outer, screen->availableGeometry());
    }
    if (!OnWayland()) {
        move(outer.topLeft());
    }
    resize(outer.size() - frame);
}

void TForm::Loaded()
{
    const QRect extent = client_->childrenRect();
    client_->setFixedSize(extent.right() + 1, extent.bottom() + 1);

    const auto stops = TabStops();
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(&stops[i - 1]->Widget(), &stops[i]->Widget());
    }
    // Screen readers name the button that carries Qt's default flag as the one Enter clicks.
    TControl *enterButton = FirstDefaultButton();
    for (TControl *control : AllControls()) {
        if (control->IsButton()) {
            control->SetClickedByEnter(control == enterButton);
        }
        control->Widget().installEventFilter(this);
    }
    FireEvent(OnCreate, this);
}

void TForm::Show()
{
    show();
}

void TForm::Close()
{
    close();
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shownBefore_) {
        return;
    }
    shownBefore_ = true;
    for (TControl *stop : TabStops()) {
        if (stop->Widget().isEnabled()) {
            stop->Widget().setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

// A key pressed on a control comes here first.
bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    return TakeFormKey(*static_cast<QWidget *>(watched), *static_cast<QKeyEvent *>(event));
}

bool TForm::TakeFormKey(QWidget &receiver, QKeyEvent &event)
{
    if (IsPlainEnter(event)) {
        auto *button = dynamic_cast<TControl *>(&receiver);
        if (button == nullptr || !button->IsButton()) {
            button = FirstDefaultButton();
        }
        if (button != nullptr) {
            button->Click();
        }
        event.accept();
        return true;
    }
    if (IsPlainEscape(event)) {
        if (TControl *button = CancelButton()) {
            button->Click();
            event.accept();
            return true;
        }
        return false;
    }
    if (IsShiftF10(event)) {
        // Where and how Qt places the menu the Menu key opens.
        const QPoint at = receiver.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, receiver.mapToGlobal(at),
                               event.modifiers());
        QCoreApplication::sendEvent(&receiver, &menu);
        event.accept();
        return true;
    }
    return false;
}

// Keys reach the form when the focused control has no use for them, or when the form itself
// has the focus.
void TForm::keyPressEvent(QKeyEvent *event)
{
    if (TakeFormKey(*this, *event)) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = ModifiersBesidesKeypad(*event);
    TControl *button = nullptr;
    if (event->text().size() == 1 && event->text().at(0).isLetterOrNumber() &&
        (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        button = ButtonWithMnemonic(event->text().at(0));
    }
    if (button == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    button->Click();
}

TControl *TForm::FirstDefaultButton() const
{
    for (TControl *control : AllControls()) {
        const QWidget &widget = control->Widget();
        // A button that is also the cancel button is clicked by Enter only where it has the
        // focus: Enter on another control must not cancel.
        if (control->IsDefaultButton() && !control->IsCancelButton() && widget.isEnabled() &&
            widget.isVisibleTo(this)) {
            return control;
        }
    }
    return nullptr;
}

TControl *TForm::CancelButton() const
{
    for (TControl *control : AllControls()) {
        if (control->IsCancelButton() && control->Widget().isEnabled() &&
            control->Widget().isVisibleTo(this)) {
            return control;
        }
    }
    return nullptr;
}

TControl *TForm::ButtonWithMnemonic(QChar letter) const
{
    const QKeySequence wanted(
        QKeyCombination(Qt::AltModifier, Qt::Key(letter.toUpper().unicode())));
    for (TControl *control : AllControls()) {
        const QWidget &widget = control->Widget();
        if (control->IsButton() && widget.isEnabled() && widget.isVisible() &&
            QKeySequence::mnemonic(widget.property("text").toString()) == wanted) {
            return control;
        }
    }
    return nullptr;
}
