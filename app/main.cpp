#include "Runner.h"
#include "TApplication.h"
#include "Unit1.h"
#include "accessibility/Accessibility.h"

int main(int argc, char **argv)
{
    // A process the window started to run its function in does that and nothing else.
    if (const std::optional<int> status = ServeAsRunner()) {
        return *status;
    }
    const TApplicationScope qt = Application->Initialize(
        argc, argv,
        {.name = "feldoperationen",
         .version = FELD_VERSION,
         .summary =
             "Feldoperationen: ein Feld ganzer Zahlen auf vier Arten f\u00FCllen und ansehen."});
    // What screen readers get of the window, and the guard in front of Qt's bridge to them;
    // after Qt's own accessibility, which would otherwise answer first.
    InstallAccessibleRoles();
    Application->CreateForm(Form1);
    return Application->Run();
}
