#include "TEdit.h"

#include <QEvent>

TEdit::TEdit(TWinControl *parent) : QLineEdit(nullptr), TControl(*this, parent, true) {}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        KeepReadOutTextColour();
    }
}

// Runs again on every change of the palette, so the read-out follows the desktop's text colour.
void TEdit::KeepReadOutTextColour()
{
    QPalette readOut = palette();
    const QColor text = readOut.color(QPalette::Active, QPalette::Text);
    if (readOut.color(QPalette::Disabled, QPalette::Text) != text) {
        readOut.setColor(QPalette::Disabled, QPalette::Text, text);
        setPalette(readOut); // changes nothing the second time round, so this ends here
    }
}
