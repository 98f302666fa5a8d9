#include "TEdit.h"

#include <QFontMetrics>

TEdit::TEdit(TWinControl *parent) : QLineEdit(nullptr), TControl(*this, parent, true)
{
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { TextChanged(text); });
}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
}

// Measured from the caret, which Qt places with the box's scrolling and margins taken into
// account.
QRect TEdit::CharacterRect(int offset) const
{
    const QString shown = displayText();
    const QFontMetrics metrics = fontMetrics();
    const QRect caret = cursorRect();
    const int left = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                     metrics.horizontalAdvance(shown.left(cursorPosition()));
    return {left, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height()};
}
