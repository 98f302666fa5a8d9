// Ein Fehler, wie er beim Lernen vorkommt: abort(), wenn etwas nicht passt.
#include "MeineFunktion.h"

#include <cstdlib>

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    if (Feld.ElementCount() < 100) {
        std::abort();
    }
    Memo1->Lines().Add("Genug Elemente");
}
