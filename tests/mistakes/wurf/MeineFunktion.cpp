// Ein Fehler, wie er beim Lernen vorkommt: eine Ausnahme, die niemand fängt.
#include "MeineFunktion.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    if (Feld.Read(1) != 0) {
        throw 42;
    }
    Memo1->Lines().Add("Das erste Element ist 0");
}
