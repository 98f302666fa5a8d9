#pragma once

#include <QString>

// A string the desktop's settings manager publishes to every X client (XSETTINGS), as GNOME's
// does its theme ("Net/ThemeName") when the user turns high contrast on; empty where no manager
// runs or it publishes no such string.
QString XSettingsString(const QString &name);
