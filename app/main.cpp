#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    const TApplicationScope qt = Application->Initialize(
        argc, argv,
        {.name = "feldoperationen",
         .version = FELD_VERSION,
         .summary =
             "Feldoperationen: ein Feld ganzer Zahlen auf vier Arten f\u00FCllen und ansehen."});
    Application->CreateForm(Form1);
    return Application->Run();
}
