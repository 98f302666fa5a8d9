// Lange, aber richtig: Austauschsortieren, immer wieder, mit einer Zeile auf std::cout alle
// tausend Runden.
#include "MeineFunktion.h"

#include <iostream>

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    const int n = Feld.ElementCount();
    for (int runde = 1; runde <= 1000000; ++runde) {
        for (int i = 1; i <= n / 2; ++i) {
            Feld.Swap(i, n + 1 - i);
        }
        for (int i = 1; i < n; ++i) {
            for (int j = i + 1; j <= n; ++j) {
                if (Feld.Less(Feld.Read(j), Feld.Read(i))) {
                    Feld.Swap(i, j);
                }
            }
        }
        if (runde % 1000 == 0) {
            std::cout << "Runde " << runde << " sortiert" << std::endl;
        }
    }
    Memo1->Lines().Add(Feld.Report());
}
