// Ein Fehler, wie er beim Lernen vorkommt: die Schleife endet nie.
#include "MeineFunktion.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    Feld.Write(1, 0);
    while (true) {
    }
}
