#include "TBitBtn.h"

#include "TApplication.h"
#include "TForm.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int glyphSize = 16;

QPixmap BlankGlyph()
{
    QPixmap pixmap(glyphSize, glyphSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon CheckMarkGlyph()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    painter.drawPath(tick);
    return QIcon(pixmap);
}

QIcon OpenDoorGlyph()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawRect(QRectF(3.5, 1.5, 9, 13)); // the dark doorway
    painter.setBrush(QColor(0xC8, 0x8A, 0x3C));
    QPainterPath leaf; // the door leaf, swung open towards the viewer
    leaf.moveTo(3.5, 1.5);
    leaf.lineTo(9.0, 3.5);
    leaf.lineTo(9.0, 15.5);
    leaf.lineTo(3.5, 14.5);
    leaf.closeSubpath();
    painter.drawPath(leaf);
    painter.setBrush(QColor(0xFF, 0xD7, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(7.6, 9.0), 0.9, 0.9);
    return QIcon(pixmap);
}

} // namespace

bool IsPlainEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

TBitBtn::TBitBtn(TWinControl *parent) : QPushButton(nullptr), TControl(*this, parent, true)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    switch (kind) {
    case bkOK:
        setIcon(CheckMarkGlyph());
        setText(QStringLiteral("OK"));
        break;
    case bkClose:
        setIcon(OpenDoorGlyph());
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

void TBitBtn::keyPressEvent(QKeyEvent *event)
{
    if (IsPlainEnter(*event)) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::Clicked()
{
    TForm *form = Form();
    if (kind_ == bkOK && form != nullptr) {
        form->SetModalResult(mrOk);
    }
    if (kind_ == bkClose && form != nullptr) {
        form->Close();
    }
    FireEvent(OnClick, this);
}
