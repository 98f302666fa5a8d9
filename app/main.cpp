#include "Runner.h"
#include "Startup.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    // A process the window started to run its function in does that and nothing else.
    if (const std::optional<int> status = ServeAsRunner()) {
        return *status;
    }
    const TApplicationScope qt = StartProgram(
        argc, argv,
        {.name = "feldoperationen",
         .version = FELD_VERSION,
         .summary =
             "Feldoperationen: ein Feld ganzer Zahlen auf vier Arten f\u00FCllen und ansehen."},
        Form1);
    return Application->Run();
}
