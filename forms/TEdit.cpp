#include "TEdit.h"

TEdit::TEdit(TWinControl *parent) : QLineEdit(nullptr), TControl(*this, parent, true)
{
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { TextChanged(text); });
}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
}
