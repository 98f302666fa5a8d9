#include "Platform.h"

#include "CommandLine.h"

#include <algorithm>
#include <array>

namespace {

// QGuiApplication takes these only on X11, the X names of -qwindowgeometry, -qwindowtitle and
// -qwindowicon; the rest are the X11 plugin's.
constexpr std::array x11Options{
    QtOption{"geometry", QtOptionValue::Next}, QtOption{"title", QtOptionValue::Next},
    QtOption{"icon", QtOptionValue::Next},     QtOption{"display", QtOptionValue::Next},
    QtOption{"name", QtOptionValue::Next},     QtOption{"visual", QtOptionValue::Next},
    QtOption{"nograb", QtOptionValue::None},   QtOption{"dograb", QtOptionValue::None},
};

std::string EnvironmentValue(const char *name)
{
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

std::span<const QtOption> PlatformQtOptions()
{
    return x11Options;
}

std::string PlatformOptionsHelp()
{
    return "  -platform NAME   die Fensterplattform: xcb (X11), wayland, offscreen\n"
           "  -display ANZEIGE die X-Anzeige statt DISPLAY\n"
           "  -style STIL      der Stil der Bedienelemente, etwa Fusion\n"
           "  -name NAME       der Name des Fensters beim Fenstermanager\n";
}

std::string FullHelpHint(const std::string &program)
{
    return "Ausf\u00FChrlich, mit allen Optionen: man " + program + "\n";
}

std::string NoPlatformReason(const std::string &platform, const QStringList &plugins,
                             const QStringList & /*available*/, const std::string &requestedDisplay)
{
    // Left to itself, Qt picks X11 or Wayland by the session.
    const bool x11 = plugins.isEmpty() || plugins.contains(QLatin1String("xcb"));
    const bool wayland =
        plugins.isEmpty() || std::any_of(plugins.begin(), plugins.end(), [](const QString &name) {
            return name.startsWith(QLatin1String("wayland"));
        });
    std::string display = requestedDisplay;
    if (display.empty() && x11) {
        display = EnvironmentValue("DISPLAY");
    }
    if (display.empty() && wayland) {
        display = EnvironmentValue("WAYLAND_DISPLAY");
    }
    if (!display.empty()) {
        return "die Anzeige " + InGermanQuotes(display) + " l\u00E4sst sich nicht \u00F6ffnen";
    }
    if (x11 && wayland) {
        return "keine grafische Sitzung: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt";
    }
    if (x11) {
        return "keine X-Sitzung: DISPLAY ist nicht gesetzt";
    }
    if (wayland) {
        return "keine Wayland-Sitzung: WAYLAND_DISPLAY ist nicht gesetzt";
    }
    return "Qt kann die Plattform " + InGermanQuotes(platform) + " nicht starten";
}

std::string GermanTextsSource()
{
    return "aus dem Paket qt6-translations-l10n";
}

void ReachStartingConsole()
{
    // Standard output and error are the terminal's or the caller's already.
}

void ChooseStyle(bool /*styleGiven*/)
{
    // The desktop's style, as Qt and its platform theme pick it.
}
