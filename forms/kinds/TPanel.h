#pragma once

#include "TWinControl.h"

#include <QFrame>

// A container with a raised bevel.
class TPanel : public QFrame, public TWinControl
{
public:
    explicit TPanel(TWinControl *parent);
};
