#pragma once

#include "TControl.h"

#include <QLineEdit>

#include <string>

// A one-line edit box. A disabled one is a read-out: it shows its text in the desktop's text
// colour rather than greyed out, so that it stays readable; its face still shows that it takes
// no input.
class TEdit : public QLineEdit, public TControl
{
public:
    explicit TEdit(TWinControl *parent);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void KeepReadOutTextColour();
};
