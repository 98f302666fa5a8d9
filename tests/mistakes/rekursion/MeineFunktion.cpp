// Ein Fehler, wie er beim Lernen vorkommt: die Rekursion hat keinen Abbruch.
#include "MeineFunktion.h"

long long Fakultaet(int n)
{
    return n * Fakultaet(n - 1);
}

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    Memo1->Lines().Add("Fakult\u00E4t: " + std::to_string(Fakultaet(Feld.ElementCount())));
}
