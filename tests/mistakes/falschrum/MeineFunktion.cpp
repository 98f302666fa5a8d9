// Ein Fehler, wie er beim Lernen vorkommt: der Zähler der äußeren Schleife läuft falsch herum
// (runde++ statt runde--), das Sortieren hört nie auf.
#include "MeineFunktion.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    for (int runde = Feld.ElementCount() - 1; runde >= 1; runde++) {
        for (int i = 1; i < Feld.ElementCount(); ++i) {
            if (Feld.Less(Feld.Read(i + 1), Feld.Read(i))) {
                Feld.Swap(i, i + 1);
            }
        }
    }
    Memo1->Lines().Add(Feld.Report());
}
