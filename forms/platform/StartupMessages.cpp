#include "StartupMessages.h"

#include "CommandLine.h"
#include "Platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What Qt was asked to start on, for a message that says why it could not.
struct StartRequest
{
    std::string platform; // -platform, else QT_QPA_PLATFORM; empty for Qt's choice
    std::string display;  // -display
};

// A message Qt gave while it started, held back until it is known whether Qt came up.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// The command name in messages on standard error.
std::string programName = "feldoperationen";
QtMessageHandler previousHandler = nullptr;
bool starting = false;
StartRequest startRequest;
std::vector<HeldMessage> heldMessages;

std::string EnvironmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The platforms Qt lists in its fatal message ("Available platform plugins are: a, b."); empty
// where the message has no such list.
QStringList AvailablePlatforms(const QString &message)
{
    const QString lead = QStringLiteral("Available platform plugins are: ");
    const qsizetype start = message.indexOf(lead);
    if (start < 0) {
        return {};
    }
    QString list = message.mid(start + lead.size()).trimmed();
    if (list.endsWith(QLatin1Char('.'))) {
        list.chop(1);
    }
    return list.split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// Why Qt could not start on any platform, in one line without the program's name.
std::string StartFailure(const QString &message)
{
    // Qt tries the platforms of a list such as "wayland;xcb" in turn; "xcb:option" is xcb.
    QStringList plugins;
    for (const QString &entry : QString::fromStdString(startRequest.platform)
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        plugins << entry.section(QLatin1Char(':'), 0, 0);
    }
    const QStringList available = AvailablePlatforms(message);
    const bool anyAvailable = std::any_of(plugins.begin(), plugins.end(), [&](const QString &name) {
        return available.contains(name);
    });
    if (!plugins.isEmpty() && !available.isEmpty() && !anyAvailable) {
        return "Qt hat keine Plattform " + InGermanQuotes(startRequest.platform) +
               " (vorhanden: " + available.join(QStringLiteral(", ")).toStdString() + ")";
    }
    return NoPlatformReason(startRequest.platform, plugins, available, startRequest.display);
}

void ReportFatalAndExit(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (starting) {
            heldMessages.push_back(
                {type, context.file, context.function, context.category, context.line, message});
        } else {
            previousHandler(type, context, message);
        }
        return;
    }
    const bool noPlatform = message.contains(QLatin1String("no Qt platform plugin"));
    const std::string reason =
        starting && noPlatform ? StartFailure(message) : message.toStdString();
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), reason.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void HoldStartupMessages(const std::string &program, const std::string &platform,
                         const std::string &display)
{
    programName = program;
    startRequest.platform = platform.empty() ? EnvironmentValue("QT_QPA_PLATFORM") : platform;
    startRequest.display = display;
    previousHandler = qInstallMessageHandler(ReportFatalAndExit);
    starting = true;
}

void PassOnStartupMessages()
{
    starting = false;
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogContext context(held.file.constData(), held.line,
                                         held.function.constData(), held.category.constData());
        previousHandler(held.type, context, held.text);
    }
    heldMessages.clear();
}

void RestoreMessageHandler()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}
