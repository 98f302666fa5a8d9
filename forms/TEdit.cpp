#include "TEdit.h"

TEdit::TEdit(TWinControl *parent) : QLineEdit(nullptr), TControl(*this, parent, true) {}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
}
