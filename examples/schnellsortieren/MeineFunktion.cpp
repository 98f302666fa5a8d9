// Beispiel: das Feld aufsteigend sortieren, mit Quicksort.
#include "MeineFunktion.h"

#include "Schnellsortieren.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    Quicksort(Feld);

    Memo1->Lines().Add("Quicksort von " + std::to_string(Feld.ElementCount()) + " Elementen");
    Memo1->Lines().Add(Feld.Report());
}
