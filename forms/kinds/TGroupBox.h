#pragma once

#include "TWinControl.h"

#include <QGroupBox>

#include <string>

// A framed container with a caption.
class TGroupBox : public QGroupBox, public TWinControl
{
public:
    explicit TGroupBox(TWinControl *parent);

    void SetCaption(const std::string &caption);
};
