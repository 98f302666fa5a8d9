#pragma once

#include "TControl.h"

#include <QLabel>

#include <string>

class TWinControl;

enum TAlignment { taLeftJustify, taRightJustify };

// A text that sizes itself to its caption. A right-justified label keeps its right edge, so a
// longer text grows to the left.
class TLabel : public QLabel, public TControl
{
public:
    explicit TLabel(TWinControl *parent);

    void SetCaption(const std::string &caption);
    std::string Caption() const { return text().toStdString(); }
    void SetAlignment(TAlignment alignment);

protected:
    void ApplyBounds() override;

private:
    TAlignment alignment_ = taLeftJustify;
};
