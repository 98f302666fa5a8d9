// Ein Fehler, wie er beim Lernen vorkommt: der Mittelwert der negativen Elemente, auch wenn
// es keine gibt.
#include "MeineFunktion.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    int summe = 0;
    int anzahl = 0;
    for (int i = 1; i <= Feld.ElementCount(); ++i) {
        if (Feld.Read(i) < 0) {
            summe += Feld.Read(i);
            anzahl++;
        }
    }
    const int mittel = summe / anzahl;
    Memo1->Lines().Add("Mittelwert der negativen: " + std::to_string(mittel));
}
