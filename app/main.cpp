#include "Startup.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    const TApplicationScope qt = StartProgram(
        argc, argv,
        {.name = "feldoperationen",
         .version = FELD_VERSION,
         .summary =
             "Feldoperationen: ein Feld ganzer Zahlen auf vier Arten f\u00FCllen und ansehen."},
        Form1);
    return Application->Run();
}
