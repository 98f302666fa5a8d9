#include "TBitBtn.h"

#include "../events/Events.h"
#include "TWinControl.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr double glyphDesignSize = 16.0;

// A glyph drawn from its outline at whatever size and pixel ratio it is asked for, so that it
// is sharp on every screen. It reads the button's palette at each paint and picks its colours
// against the face: what shows on a light face disappears on a dark one.
class GlyphEngine : public QIconEngine
{
public:
    using Draw = void (*)(QPainter &painter, const QPalette &palette);

    GlyphEngine(const QWidget &button, Draw draw) : button_(&button), draw_(draw) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / glyphDesignSize, rect.height() / glyphDesignSize);
        if (mode == QIcon::Disabled) {
            painter->setOpacity(0.4);
        }
        draw_(*painter, button_ != nullptr ? button_->palette() : QGuiApplication::palette());
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }

    QIconEngine *clone() const override { return new GlyphEngine(*this); }

private:
    QPointer<const QWidget> button_;
    Draw draw_;
};

bool LightFace(const QPalette &palette)
{
    return palette.color(QPalette::Button).lightnessF() >= 0.5;
}

// A green tick, dark green on a light face and light green on a dark one.
void DrawCheckMark(QPainter &painter, const QPalette &palette)
{
    const QColor green = LightFace(palette) ? QColor(0x00, 0x80, 0x00) : QColor(0x5F, 0xD3, 0x5F);
    painter.setPen(QPen(green, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    painter.drawPath(tick);
}

// An open door: the doorway and the outlines in the button's text colour, which the desktop
// makes stand out from the face, and a wooden leaf swung open towards the viewer, darker on a
// light face and lighter on a dark one.
void DrawOpenDoor(QPainter &painter, const QPalette &palette)
{
    const QColor ink = palette.color(QPalette::ButtonText);
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(ink);
    painter.drawRect(QRectF(3.5, 1.5, 9, 13));
    painter.setBrush(LightFace(palette) ? QColor(0xA0, 0x64, 0x2A) : QColor(0xD8, 0xA0, 0x60));
    QPainterPath leaf;
    leaf.moveTo(3.5, 1.5);
    leaf.lineTo(9.0, 3.5);
    leaf.lineTo(9.0, 15.5);
    leaf.lineTo(3.5, 14.5);
    leaf.closeSubpath();
    painter.drawPath(leaf);
    painter.setBrush(QColor(0xFF, 0xD7, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(7.6, 9.0), 0.9, 0.9);
}

} // namespace

TBitBtn::TBitBtn(TWinControl *parent)
    : QPushButton(nullptr), TControl(*this, ClientOf(parent), true)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    switch (kind) {
    case bkOK:
        setIcon(QIcon(new GlyphEngine(*this, DrawCheckMark)));
        setText(QStringLiteral("OK"));
        break;
    case bkClose:
        setIcon(QIcon(new GlyphEngine(*this, DrawOpenDoor)));
        setText(QStringLiteral("S&chließen"));
        break;
    case bkCustom:
        setIcon(QIcon());
        break;
    }
}

void TBitBtn::SetCaption(const std::string &caption)
{
    setText(QString::fromStdString(caption));
}

void TBitBtn::Clicked()
{
    if (kind_ == bkOK) {
        SetWindowModalResult(mrOk);
    }
    if (kind_ == bkClose) {
        CloseWindow();
    }
    FireEvent(OnClick, this);
}
