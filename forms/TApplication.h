#pragma once

#include "TForm.h"
#include "TObject.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QApplication;

// The application object: brings up Qt, creates the forms, runs the event loop and reports
// exceptions that escape an event handler.
class TApplication
{
public:
    TApplication();
    ~TApplication();

    // Starts Qt for this process, unless it already runs (as in the tests). The program takes
    // no command line, so Qt sees none.
    void Initialize();

    // Creates a form into the caller's reference, finishes loading it (tab order, OnCreate)
    // and makes the first form created the main form.
    template <class F> void CreateForm(F *&form)
    {
        form = new F();
        Adopt(*form);
    }

    // Shows the main form and runs the event loop until the main form has closed; then
    // destroys the forms and Qt. Returns the loop's exit status.
    int Run();

    // Destroys the forms and Qt, where this object started Qt.
    void Shutdown();

    // Shows an error box with the message; the program goes on with the next event.
    void ShowException(const std::string &message);
    int ExceptionCount() const { return exceptionCount_; }

private:
    void Adopt(TForm &form);

    std::unique_ptr<QApplication> ownQtApplication_;
    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
    int exceptionCount_ = 0;
};

extern TApplication *Application;

// Runs an event handler if one is attached. An exception that escapes it is shown in an error
// box instead of ending the program.
void FireEvent(const TNotifyEvent &event, TObject *sender);
