// Beispiel: dem Austauschsortieren zusehen. Die Balken zeigen nach dem Lauf jeden Zugriff auf
// das Feld, Schritt für Schritt, vor und zurück (Pos1, Pfeil links, Leertaste, Pfeil rechts,
// Ende); Liste und Tabelle zeigen das Feld beim gezeigten Schritt.
#include "MeineFunktion.h"

#include "Beobachten.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TArrayBars *Balken1 = new TArrayBars(&Ausgabeseite);
    Balken1->SetBounds(8, 16, 321, 209);
    Balken1->SetAccessibleName("Austauschsortieren");

    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 232, 321, 73);
    Memo1->SetAccessibleName("Ausgabe");

    Austauschsortieren(Feld);

    Memo1->Lines().Add("Austauschsortieren von " + std::to_string(Feld.ElementCount()) +
                       " Elementen");
    Memo1->Lines().Add(Feld.Report());
}
