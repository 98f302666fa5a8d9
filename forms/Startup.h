#pragma once

#include "kinds/TApplication.h"

// The one start of a program of this layer, for the program itself, its tests, benchmarks and
// tools. StartApplication brings up everything but the forms: the command line and Qt with it,
// unless Qt runs already, as in the tests (see TApplication::Initialize), the fonts and Qt's
// German texts, the guard at the X connection, what screen readers get of the controls and
// the guard in front of the accessibility bus. Running it again while the same Qt runs adds
// nothing: no second filter, translator or guard. Hold the scope in main's scope.
[[nodiscard]] TApplicationScope StartApplication(int &argc, char **argv, const TProgram &program);
// The same with a command line of the program's name alone.
[[nodiscard]] TApplicationScope StartApplication();

// StartApplication, then the main form created into mainForm (see TApplication::CreateForm).
template <class F>
[[nodiscard]] TApplicationScope StartProgram(int &argc, char **argv, const TProgram &program,
                                             F *&mainForm)
{
    TApplicationScope qt = StartApplication(argc, argv, program);
    Application->CreateForm(mainForm);
    return qt;
}

template <class F> [[nodiscard]] TApplicationScope StartProgram(F *&mainForm)
{
    TApplicationScope qt = StartApplication();
    Application->CreateForm(mainForm);
    return qt;
}
