#include "TApplication.h"

#include "Accessibility.h"
#include "TForm.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

TApplication theApplication;

// Qt ends a program it cannot start (no display, say) through a fatal message, which by default
// aborts with a core dump. Print the message and end with a plain failure status instead.
QtMessageHandler qtOwnHandler = nullptr;

void ReportFatalAndExit(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        qtOwnHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "feldoperationen: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

TApplication *Application = &theApplication;

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    if (QApplication::instance() != nullptr) {
        InstallAccessibleRoles();
        return;
    }
    qtOwnHandler = qInstallMessageHandler(ReportFatalAndExit);
    static int argc = 1;
    static char programName[] = "feldoperationen";
    static char *argv[] = {programName, nullptr};
    ownQtApplication_ = std::make_unique<QApplication>(argc, argv);
    InstallAccessibleRoles(); // after Qt's own, which would otherwise answer first
    // Qt must be gone before its own static data is destroyed; this runs before that, also
    // when the process ends without Run.
    std::atexit([] { Application->Shutdown(); });
    // The program's icon, where the executable carries it as a resource, is the icon of every
    // window. The desktop file name lets Wayland shells find the desktop entry and its icon.
    const QString iconPath = QStringLiteral(":/feldoperationen.png");
    if (QFile::exists(iconPath)) {
        QApplication::setWindowIcon(QIcon(iconPath));
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("de.feldoperationen.Feldoperationen"));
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
    const int status = QApplication::exec();
    Shutdown();
    return status;
}

void TApplication::Shutdown()
{
    if (ownQtApplication_ == nullptr) {
        return;
    }
    for (auto &form : forms_) {
        delete form.data();
    }
    forms_.clear();
    ownQtApplication_.reset();
}

void TApplication::ShowException(const std::string &message)
{
    ++exceptionCount_;
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(message));
}

void FireEvent(const TNotifyEvent &event, TObject *sender)
{
    if (!event) {
        return;
    }
    try {
        event(sender);
    } catch (const std::exception &error) {
        Application->ShowException(error.what());
    } catch (...) {
        Application->ShowException("Unbekannter Fehler");
    }
}
