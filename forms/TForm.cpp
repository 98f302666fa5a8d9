#include "TForm.h"

#include "TApplication.h"
#include "TBitBtn.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int designFrameBorder = 8;
constexpr int designCaptionBar = 30;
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
}

QWidget &TForm::ClientWidget()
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

void TForm::ApplyBounds()
{
    const QRect outer = DesignBounds();
    move(Scaled(outer.left()), Scaled(outer.top()));
    resize(Scaled(outer.width() - 2 * designFrameBorder),
           Scaled(outer.height() - designCaptionBar - designFrameBorder));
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
    TBitBtn *enterButton = FirstDefaultButton();
    for (TControl *control : AllControls()) {
        if (auto *button = dynamic_cast<TBitBtn *>(control)) {
            button->setDefault(button == enterButton);
        }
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

// Keys reach the form when the focused control has no use for them.
void TForm::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    TBitBtn *button = nullptr;
    if (IsPlainEnter(*event)) {
        button = FirstDefaultButton();
    } else if (event->text().size() == 1 && event->text().at(0).isLetterOrNumber() &&
               (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        button = ButtonWithMnemonic(event->text().at(0));
    }
    if (button == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    button->click();
}

TBitBtn *TForm::FirstDefaultButton() const
{
    for (TControl *control : AllControls()) {
        auto *button = dynamic_cast<TBitBtn *>(control);
        if (button != nullptr && button->IsDefaultButton() && button->isEnabled() &&
            button->isVisibleTo(this)) {
            return button;
        }
    }
    return nullptr;
}

TBitBtn *TForm::ButtonWithMnemonic(QChar letter) const
{
    const QKeySequence wanted(
        QKeyCombination(Qt::AltModifier, Qt::Key(letter.toUpper().unicode())));
    for (TControl *control : AllControls()) {
        auto *button = dynamic_cast<TBitBtn *>(control);
        if (button != nullptr && button->isEnabled() && button->isVisible() &&
            QKeySequence::mnemonic(button->text()) == wanted) {
            return button;
        }
    }
    return nullptr;
}
