// The window of the real-window test of controls made at run time: when the fish button is
// clicked, code of this window's own process places one control of every kind on the
// Ausgabeseite, after the form is shown. It runs no function of one's own.
#include "MeineFunktion.h"
#include "OneOfEachKind.h"
#include "Startup.h"
#include "Unit1.h"

// The window links the fish button's function; this program serves as no runner, so the
// window never calls it.
void MeineFunktion(CountedArray &, TGroupBox &) {}

int main(int argc, char **argv)
{
    const TApplicationScope qt =
        StartProgram(argc, argv, {.name = "feldoperationen", .version = {}, .summary = {}}, Form1);
    QObject::connect(Form1->BitBtn6, &QPushButton::clicked, Form1,
                     [] { PlaceOneOfEachKind(*Form1->GroupBox2, *Form1); });
    return Application->Run();
}
