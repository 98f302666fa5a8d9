#include "TApplication.h"

#include "../events/Events.h"
#include "../look/Fonts.h"
#include "../look/HighContrast.h"
#include "../platform/CommandLine.h"
#include "../platform/Platform.h"
#include "../platform/StartupMessages.h"
#include "../platform/Translations.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

TApplication theApplication;

// The command name in messages on standard error.
std::string programName = "feldoperationen";

// Handles the program's own options and refuses arguments nobody knows; returns the command
// line only when the program is to start.
TCommandLine FollowCommandLine(int argc, char **argv, const TProgram &program)
{
    const TCommandLine line = ReadCommandLine(argc, argv);
    switch (line.request) {
    case TCommandLine::ShowHelp:
        std::fputs(UsageText(program.name, program.summary).c_str(), stdout);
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
    return line;
}

} // namespace

TApplication *Application = &theApplication;

TApplicationScope::TApplicationScope(std::unique_ptr<QApplication> qt) : qt_(std::move(qt)) {}

TApplicationScope::TApplicationScope(TApplicationScope &&other) noexcept = default;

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
    bool styleGiven = false;
    if (QApplication::instance() == nullptr) {
        ReachStartingConsole();
        const TCommandLine line = FollowCommandLine(argc, argv, program);
        seed_ = line.seed;
        styleGiven = line.styleGiven;
        HoldStartupMessages(programName, line.platform, line.display);
        // On GNOME and its kin Qt's GTK platform theme starts GTK, whose own accessibility
        // bridge would put a second, empty application of this process on the accessibility
        // bus beside Qt's, for screen readers to list and to search. GTK shows nothing here.
        qputenv("NO_AT_BRIDGE", "1");
        qt = std::make_unique<QApplication>(argc, argv);
        PassOnStartupMessages();
        // The program's icon, where the executable carries it as a resource, is the icon of
        // every window. The desktop file name lets Wayland shells find the desktop entry and
        // its icon.
        const QString iconPath = QStringLiteral(":/feldoperationen.png");
        if (QFile::exists(iconPath)) {
            QApplication::setWindowIcon(QIcon(iconPath));
        }
        QGuiApplication::setDesktopFileName(QStringLiteral("de.feldoperationen.Feldoperationen"));
    }
    ChooseStyle(styleGiven);
    InstallFontSubstitutes();
    FollowGtkHighContrast();
    InstallQtGermanTexts(programName);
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
    RestoreMessageHandler();
}

// The box is opened, not executed: no event loop of its own runs inside the handler that
// failed, and the window it belongs to waits for it without blocking anything else.
void TApplication::ShowException(const std::string &message, const std::string &detail)
{
    ++exceptionCount_;
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                                QString::fromStdString(message), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(QString::fromStdString(detail));
    box->open();
}
