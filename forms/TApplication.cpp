#include "TApplication.h"

#include "CommandLine.h"
#include "Events.h"
#include "Graphics.h"
#include "XEventGuard.h"
#include "accessibility/Accessibility.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

TApplication theApplication;

// The command name in messages on standard error.
std::string programName = "feldoperationen";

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

// Qt ends a program it cannot start (no display, say) through a fatal message, which by default
// aborts with a core dump after advice to reinstall the program. Instead the handler prints one
// line that says what is missing and ends with a plain failure status. While Qt starts, its
// other messages (the platform plugin's complaints on the way to that fatal one) are held back
// and passed on only when Qt came up. The handler Qt had before gets the other messages while
// this Qt runs.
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
    // Left to itself, Qt picks X11 or Wayland by the session.
    const bool x11 = plugins.isEmpty() || plugins.contains(QLatin1String("xcb"));
    const bool wayland =
        plugins.isEmpty() || std::any_of(plugins.begin(), plugins.end(), [](const QString &name) {
            return name.startsWith(QLatin1String("wayland"));
        });
    std::string display = startRequest.display;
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
    return "Qt kann die Plattform " + InGermanQuotes(startRequest.platform) + " nicht starten";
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

// Hands the messages held back while Qt started to the handler before ours.
void PassOnHeldMessages()
{
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogContext context(held.file.constData(), held.line,
                                         held.function.constData(), held.category.constData());
        previousHandler(held.type, context, held.text);
    }
    heldMessages.clear();
}

// Handles the program's own options and refuses arguments nobody knows; returns only when the
// program is to start.
void FollowCommandLine(int argc, char **argv, const TProgram &program)
{
    const TCommandLine line = ReadCommandLine(argc, argv);
    switch (line.request) {
    case TCommandLine::ShowHelp:
        std::printf("Aufruf: %s [Qt-Optionen]\n"
                    "%s\n"
                    "\n"
                    "  -h, --help   zeigt diese Hilfe\n"
                    "  --version    zeigt Name und Version\n"
                    "\n"
                    "Dazu nimmt das Programm die Standardoptionen von Qt, darunter:\n"
                    "  -platform NAME   die Fensterplattform: xcb (X11), wayland, offscreen\n"
                    "  -display ANZEIGE die X-Anzeige statt DISPLAY\n"
                    "  -style STIL      der Stil der Bedienelemente, etwa Fusion\n"
                    "  -name NAME       der Name des Fensters beim Fenstermanager\n"
                    "\n"
                    "Ausf\u00FChrlich, mit allen Optionen: man %s\n",
                    program.name.c_str(), program.summary.c_str(), program.name.c_str());
        std::exit(EXIT_SUCCESS);
    case TCommandLine::ShowVersion:
        std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
        std::exit(EXIT_SUCCESS);
    case TCommandLine::Refuse:
        std::fprintf(stderr, "%s: %s (%s --help zeigt die Optionen)\n", program.name.c_str(),
                     line.problem.c_str(), program.name.c_str());
        std::exit(2);
    case TCommandLine::Run:
        break;
    }
    startRequest.platform =
        line.platform.empty() ? EnvironmentValue("QT_QPA_PLATFORM") : line.platform;
    startRequest.display = line.display;
}

// The window is German throughout, so Qt's own texts (the context menus of edit boxes and
// scroll bars, the buttons of message boxes) are German too, whatever the locale. Without Qt's
// German translation they stay English, which the program says once, naming the package that
// brings it: a user sees English menus in a German window and should learn why.
void InstallQtGermanTexts()
{
    QCoreApplication *qt = QCoreApplication::instance();
    const QString translatorName = QStringLiteral("feldoperationen-qt-german");
    if (qt->findChild<QTranslator *>(translatorName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A child of the application object: it goes when that goes.
    auto translator = std::make_unique<QTranslator>(qt);
    translator->setObjectName(translatorName);
    if (translator->load(QStringLiteral("qtbase_de"), folder)) {
        QCoreApplication::installTranslator(translator.release());
        return;
    }
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr,
                     "%s: Qts deutsche Texte fehlen (%s/qtbase_de.qm aus dem Paket "
                     "qt6-translations-l10n); Qts eigene Men\u00FCs bleiben englisch\n",
                     programName.c_str(), qPrintable(folder));
    }
}

} // namespace

TApplication *Application = &theApplication;

TApplicationScope::TApplicationScope(std::unique_ptr<QApplication> qt) : qt_(std::move(qt)) {}

TApplicationScope::~TApplicationScope()
{
    if (qt_ != nullptr) {
        Application->Shutdown();
        qt_.reset();
    }
}

TApplicationScope TApplication::Initialize(int &argc, char **argv, const TProgram &program)
{
    programName = program.name;
    std::unique_ptr<QApplication> qt;
    if (QApplication::instance() == nullptr) {
        FollowCommandLine(argc, argv, program);
        previousHandler = qInstallMessageHandler(ReportFatalAndExit);
        starting = true;
        qt = std::make_unique<QApplication>(argc, argv);
        starting = false;
        PassOnHeldMessages();
        // The program's icon, where the executable carries it as a resource, is the icon of
        // every window. The desktop file name lets Wayland shells find the desktop entry and
        // its icon.
        const QString iconPath = QStringLiteral(":/feldoperationen.png");
        if (QFile::exists(iconPath)) {
            QApplication::setWindowIcon(QIcon(iconPath));
        }
        QGuiApplication::setDesktopFileName(QStringLiteral("de.feldoperationen.Feldoperationen"));
    }
    // Qt drops the accessibility factory with each application object it destroys, so every
    // new one needs it again. It goes after Qt's own, which would otherwise answer first.
    InstallAccessibleRoles();
    InstallFontSubstitutes();
    InstallQtGermanTexts();
    GuardXEvents();
    SetExceptionReporter([this](const std::string &message) { ShowException(message); });
    return TApplicationScope(std::move(qt));
}

TApplicationScope TApplication::Initialize()
{
    static int argc = 1;
    static char name[] = "feldoperationen";
    static char *argv[] = {name, nullptr};
    return Initialize(argc, argv, {.name = name, .version = {}, .summary = {}});
}

void TApplication::Adopt(TForm &form)
{
    forms_.emplace_back(&form);
    if (mainForm_ == nullptr) {
        mainForm_ = &form;
    }
    form.Loaded();
}

int TApplication::Run()
{
    if (mainForm_ != nullptr) {
        mainForm_->Show();
    }
    return QApplication::exec();
}

void TApplication::Shutdown()
{
    for (auto &form : forms_) {
        delete form.data();
    }
    forms_.clear();
    SetExceptionReporter(nullptr);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

void TApplication::ShowException(const std::string &message)
{
    ++exceptionCount_;
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(message));
}
