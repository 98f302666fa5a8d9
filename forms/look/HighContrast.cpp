#include "HighContrast.h"

#include "../platform/XSettings.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>

#include <array>

namespace {

// The desktops on which Qt picks its GTK platform theme by itself, as Qt names them in
// XDG_CURRENT_DESKTOP.
constexpr std::array gtkDesktops{"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};

bool QtFollowsGtk()
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (!chosen.isEmpty()) {
        return chosen == QLatin1String("gtk3");
    }
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    return std::any_of(gtkDesktops.begin(), gtkDesktops.end(), [&](const char *desktop) {
        return desktops.contains(QLatin1String(desktop), Qt::CaseInsensitive);
    });
}

// The theme GTK uses: GTK_THEME first, then what the desktop's settings manager publishes, then
// gtk-theme-name of the first settings.ini that names one, the user's before the system's.
QString GtkThemeName()
{
    const QString forced = qEnvironmentVariable("GTK_THEME");
    if (!forced.isEmpty()) {
        return forced;
    }
    const QString published = XSettingsString(QStringLiteral("Net/ThemeName"));
    if (!published.isEmpty()) {
        return published;
    }
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QSettings settings(folder + QStringLiteral("/gtk-3.0/settings.ini"),
                                 QSettings::IniFormat);
        const QString name = settings.value(QStringLiteral("Settings/gtk-theme-name")).toString();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return {};
}

} // namespace

DesktopContrast ContrastOfGtkTheme(const QString &themeName)
{
    const QString name = themeName.section(u':', 0, 0);
    const QString variant = themeName.section(u':', 1);
    if (name == QLatin1String("HighContrastInverse")) {
        return DesktopContrast::HighDark;
    }
    if (name == QLatin1String("HighContrast")) {
        return variant == QLatin1String("dark") ? DesktopContrast::HighDark
                                                : DesktopContrast::HighLight;
    }
    return DesktopContrast::Normal;
}

QPalette HighContrastPalette(DesktopContrast contrast)
{
    const bool dark = contrast == DesktopContrast::HighDark;
    const QColor face = dark ? Qt::black : Qt::white;
    const QColor text = dark ? Qt::white : Qt::black;
    // Disabled texts stay readable, at 7:1, only less bright than the others.
    const QColor disabled = dark ? QColor(0xA6, 0xA6, 0xA6) : QColor(0x59, 0x59, 0x59);
    // Frames, shadows and edges in the text's colour, so that every control's edge shows.
    QPalette palette(text, face, face, text, text, text, face);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Shadow, text);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::Highlight, text);
    palette.setColor(QPalette::HighlightedText, face);
    palette.setColor(QPalette::ToolTipBase, face);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Link, dark ? QColor(0x8C, 0xC8, 0xFF) : QColor(0x00, 0x00, 0xC8));
    palette.setColor(QPalette::LinkVisited,
                     dark ? QColor(0xD8, 0xA8, 0xFF) : QColor(0x60, 0x00, 0xA0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, disabled);
    return palette;
}

void FollowGtkHighContrast()
{
    if (!QtFollowsGtk()) {
        return;
    }
    const DesktopContrast contrast = ContrastOfGtkTheme(GtkThemeName());
    if (contrast != DesktopContrast::Normal) {
        QApplication::setPalette(HighContrastPalette(contrast));
    }
}
