// Beispiel: das Feld aufsteigend sortieren, durch Austauschen benachbarter Elemente.
#include "MeineFunktion.h"

#include "Sortieren.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    Austauschsortieren(Feld);

    Memo1->Lines().Add("Austauschsortieren von " + std::to_string(Feld.ElementCount()) +
                       " Elementen");
    Memo1->Lines().Add(Feld.Report());
}
