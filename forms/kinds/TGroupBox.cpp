#include "TGroupBox.h"

TGroupBox::TGroupBox(TWinControl *parent)
    : QGroupBox(nullptr), TWinControl(*this, ClientOf(parent), false)
{}

void TGroupBox::SetCaption(const std::string &caption)
{
    setTitle(QString::fromStdString(caption));
    // Qt (6.4) names a group box without a name of its own after the group box it is placed
    // in, as it does any control there; a group box in the Ausgabeseite was "Ausgabeseite"
    // (tst_run_time_controls, inTheAccessibleTree).
    setAccessibleName(QString(title()).remove(QLatin1Char('&')));
}
