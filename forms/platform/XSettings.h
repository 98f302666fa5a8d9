#pragma once

#include <QString>

// A string the desktop's settings manager publishes to every X client (XSETTINGS), as GNOME's
// does its theme ("Net/ThemeName") when the user turns high contrast on; empty where no manager
// runs or it publishes no such string.
QString XSettingsString(const QString &name);

// The string of that name in settings as XSETTINGS' wire format has them, any byte order;
// empty where there is none, or where the data ends or breaks off before it.
QString FindXSetting(const QByteArray &settings, const QString &name);
