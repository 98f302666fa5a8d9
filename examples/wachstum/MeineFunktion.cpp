// Beispiel: wie die Kosten von Austauschsortieren und Quicksort mit n wachsen. Beide laufen auf
// n = 10, 20, 50, ..., 10000 Zufallszahlen; die Ausgabeseite zeigt die Zählungen als Tabelle,
// als doppelt logarithmisches Diagramm und in Worten: "quadratisch oder n log n?"
#include "MeineFunktion.h"

#include "../schnellsortieren/Schnellsortieren.h"
#include "../sortieren/Sortieren.h"

void MeineFunktion([[maybe_unused]] CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    WachstumZeigen(Ausgabeseite,
                   {{"Austauschsortieren", Austauschsortieren}, {"Quicksort", Quicksort}});
}
