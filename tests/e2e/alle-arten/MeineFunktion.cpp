// The fish button's function of the real-window test of controls placed at run time: one
// control of every kind on the Ausgabeseite.
#include "MeineFunktion.h"

#include "OneOfEachKind.h"
#include "Unit1.h"

void MeineFunktion(CountedArray &, TGroupBox &Ausgabeseite)
{
    PlaceOneOfEachKind(Ausgabeseite, *Form1);
}
