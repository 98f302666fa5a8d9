#pragma once

#include "TForm.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;

// Keeps Qt running for as long as it lives, where TApplication::Initialize started Qt; at its
// end the forms are destroyed, then Qt. Hold it in main's scope: Qt must be gone before main
// returns, and must not be taken down by an exit() that Qt itself calls from its event loop.
class [[nodiscard]] TApplicationScope
{
public:
    TApplicationScope(const TApplicationScope &) = delete;
    TApplicationScope &operator=(const TApplicationScope &) = delete;
    ~TApplicationScope();

private:
    friend class TApplication;
    explicit TApplicationScope(std::unique_ptr<QApplication> qt);

    std::unique_ptr<QApplication> qt_;
};

// What the program tells about itself on the command line.
struct TProgram
{
    std::string name;    // the command, which is also the manual page's name
    std::string version; // as "name version" for --version
    std::string summary; // what the program is, for --help
};

// The application object: brings up Qt, creates the forms, runs the event loop and reports
// exceptions that escape an event handler.
class TApplication
{
public:
    // Reads the process's command line first: --help, -h and --version print to standard
    // output and end the process with status 0, an argument neither the program nor Qt knows
    // ends it with a one-line message and status 2, all before Qt starts, so without a display
    // too. Otherwise starts Qt with the command line, so that Qt's own options work, unless Qt
    // already runs (as in the tests); when Qt cannot reach a display the process ends with a
    // one-line message and status 1. Either way it prepares the running Qt for the forms.
    // argc must outlive the returned scope.
    TApplicationScope Initialize(int &argc, char **argv, const TProgram &program);
    // The same with a command line of the program's name alone.
    TApplicationScope Initialize();

    // Creates a form into the caller's reference, finishes loading it (tab order, OnCreate)
    // and makes the first form created the main form.
    template <class F> void CreateForm(F *&form)
    {
        form = new F();
        Adopt(*form);
    }

    // Shows the main form and runs the event loop until the main form has closed. Returns the
    // loop's exit status.
    int Run();

    // The seed --seed gave the program, where it was given.
    std::optional<std::uint32_t> Seed() const { return seed_; }

    // Shows an error box with the message, and a detail under it where one is given; the
    // program goes on with the next event at once, the box stays until it is answered.
    void ShowException(const std::string &message, const std::string &detail = {});
    int ExceptionCount() const { return exceptionCount_; }

private:
    friend class TApplicationScope;
    void Adopt(TForm &form);
    // Destroys the forms and gives Qt back the message handler it had before Initialize.
    void Shutdown();

    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
    int exceptionCount_ = 0;
    std::optional<std::uint32_t> seed_;
};

extern TApplication *Application;
