#include "Platform.h"

#include "CommandLine.h"
#include "XClipboard.h"
#include "XEventGuard.h"
#include "XSelectionRead.h"
#include "XSettings.h"

#include <QApplication>
#include <QMetaObject>
#include <QStyleFactory>

#include <cstdio>

#include <qt_windows.h>

// What the X door, the X clipboard owner and the X selection reader, which only Linux has, are
// on Windows. There is no X server: no other client can send the window events, the clipboard
// is the program's once Qt has put the text there, and Qt reads another program's clipboard
// at once.

void InstallXEventGuard() {}

bool OwnsXClipboard()
{
    return true;
}

void AfterCatchingUpWithXServerTime(QObject &context, std::function<void(bool)> done)
{
    QMetaObject::invokeMethod(
        &context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
}

bool ReadXSelectionText(QObject & /*context*/, const char * /*selection*/,
                        std::function<void(SelectionRead, const QString &)> /*done*/)
{
    return false;
}

std::optional<bool> XSelectionHasOwner(const char * /*selection*/)
{
    return std::nullopt;
}

// Windows tells its high contrast through the palette Qt's Windows platform gives.
QString XSettingsString(const QString & /*name*/)
{
    return {};
}

std::span<const QtOption> PlatformQtOptions()
{
    return {};
}

std::string PlatformOptionsHelp()
{
    return "  -platform NAME   die Fensterplattform: windows, offscreen\n"
           "  -style STIL      der Stil der Bedienelemente: Fusion (so startet es),\n"
           "                   windowsvista, Windows\n";
}

std::string FullHelpHint(const std::string & /*program*/)
{
    return "Mehr dazu in LIESMICH.txt neben dem Programm.\n";
}

std::string NoPlatformReason(const std::string &platform, const QStringList &plugins,
                             const QStringList &available, const std::string & /*display*/)
{
    // Left to itself, Qt starts its Windows plugin, which the program brings in its folder
    // platforms beside the Qt DLLs.
    if ((plugins.isEmpty() || plugins.contains(QLatin1String("windows"))) &&
        !available.contains(QLatin1String("windows"))) {
        return "Qts Windows-Plattform fehlt: plugins\\platforms\\qwindows.dll neben dem Programm";
    }
    return "Qt kann die Plattform " +
           InGermanQuotes(platform.empty() ? std::string("windows") : platform) + " nicht starten";
}

std::string GermanTextsSource()
{
    return "aus dem Ordner translations neben dem Programm";
}

void ReachStartingConsole()
{
    // A program without a console window of its own starts without standard output and error,
    // unless its caller redirected them. Started from a console, it writes its help, its version
    // and its messages there.
    const bool outputLeadsNowhere = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    const bool errorLeadsNowhere = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if ((!outputLeadsNowhere && !errorLeadsNowhere) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (outputLeadsNowhere) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (errorLeadsNowhere) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

void ChooseStyle(bool styleGiven)
{
    // Qt's Windows styles draw buttons, scroll bars and headers with the system's light faces
    // whatever the palette, so under a dark palette the palette's light texts stand on light
    // faces. Fusion draws every face from the palette, light or dark.
    if (!styleGiven && qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
}
