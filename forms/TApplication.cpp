#include "TApplication.h"

#include "Accessibility.h"
#include "Events.h"
#include "Graphics.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

TApplication theApplication;

// Qt ends a program it cannot start (no display, say) through a fatal message, which by default
// aborts with a core dump. Print the message and end with a plain failure status instead. The
// handler Qt had before is kept for the other messages while this Qt runs.
QtMessageHandler previousHandler = nullptr;

void ReportFatalAndExit(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "feldoperationen: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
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

TApplicationScope TApplication::Initialize(int &argc, char **argv)
{
    std::unique_ptr<QApplication> qt;
    if (QApplication::instance() == nullptr) {
        previousHandler = qInstallMessageHandler(ReportFatalAndExit);
        qt = std::make_unique<QApplication>(argc, argv);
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
    SetExceptionReporter([this](const std::string &message) { ShowException(message); });
    return TApplicationScope(std::move(qt));
}

TApplicationScope TApplication::Initialize()
{
    static int argc = 1;
    static char programName[] = "feldoperationen";
    static char *argv[] = {programName, nullptr};
    return Initialize(argc, argv);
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
