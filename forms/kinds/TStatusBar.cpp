#include "TStatusBar.h"

#include "TForm.h"

#include <QApplication>
#include <QLabel>
#include <QSizeGrip>

#include <algorithm>

std::string TStatusPanel::Text() const
{
    return label_.text().toStdString();
}

void TStatusPanel::SetText(const std::string &text)
{
    label_.setText(QString::fromStdString(text));
    bar_.PlacePanels();
}

int TStatusPanel::PlacedWidth() const
{
    return std::max(Scaled(width_), label_.sizeHint().width());
}

void TStatusPanel::Place(const QRect &rect)
{
    label_.setGeometry(rect);
}

TStatusBar::TStatusBar(TForm *parent)
    : QWidget(nullptr), TControl(*this, ClientOf(parent), false), grip_(new QSizeGrip(this)),
      message_(new TStatusMessage(this))
{
    message_->hide();
    // The system's status-bar font, not the form's; the panels' text colour is below.
    setFont(QApplication::font("QStatusBar"));
    parent->DockAtBottom(*this);
}

TStatusPanel &TStatusBar::AddPanel(int width, const std::string &text)
{
    auto *label = new QLabel(QString::fromStdString(text), this);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The system's button-text colour, by role, so that it follows the desktop's palette.
    label->setForegroundRole(QPalette::ButtonText);
    label->setIndent(Scaled(2));
    label->setMinimumWidth(0);
    label->show();
    panels_.push_back(std::make_unique<TStatusPanel>(*this, *label, width));
    PlacePanels();
    return *panels_.back();
}

// A screen reader speaks a notification as it appears.
void TStatusBar::Announce(const std::string &message)
{
    message_->hide();
    message_->setAccessibleName(QString::fromStdString(message));
    message_->show();
}

// The bar always spans its form's width at the bottom; only its height comes from the design.
void TStatusBar::ApplyBounds()
{
    setFixedHeight(Scaled(DesignBounds().height()));
}

void TStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlacePanels();
}

void TStatusBar::PlacePanels()
{
    const int gap = Scaled(2);
    const int top = Scaled(2);
    const int panelHeight = height() - top;
    int left = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const bool last = i + 1 == panels_.size();
        const int width = last ? std::max(0, this->width() - left) : panels_[i]->PlacedWidth();
        panels_[i]->Place(QRect(left, top, width, panelHeight));
        left += width + gap;
    }
    const QSize gripSize = grip_->sizeHint();
    grip_->setGeometry(this->width() - gripSize.width(), height() - gripSize.height(),
                       gripSize.width(), gripSize.height());
    grip_->raise();
}
