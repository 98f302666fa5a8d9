#pragma once

#include "CountedArray.h"

// Quicksort nach Hoare: das Element in der Mitte des Bereichs links..rechts ist der Trenner;
// von links und von rechts her werden Elemente, die auf der falschen Seite stehen, vertauscht,
// bis sich die Suchen treffen. Dann werden beide Teile ebenso sortiert: der kleinere durch
// Aufruf, der größere in der Schleife, so bleibt die Aufruftiefe unter log2(n). Im Mittel
// n·log2(n) Vergleiche, auch für eine auf- oder absteigende Folge.
inline void Quicksort(CountedArray &Feld, int links, int rechts)
{
    while (links < rechts) {
        const std::int32_t trenner = Feld.Read(links + (rechts - links) / 2);
        int i = links;
        int j = rechts;
        while (i <= j) {
            while (Feld.Less(Feld.Read(i), trenner)) {
                ++i;
            }
            while (Feld.Less(trenner, Feld.Read(j))) {
                --j;
            }
            if (i <= j) {
                if (i < j) {
                    Feld.Swap(i, j);
                }
                ++i;
                --j;
            }
        }
        if (j - links < rechts - i) {
            Quicksort(Feld, links, j);
            links = i;
        } else {
            Quicksort(Feld, i, rechts);
            rechts = j;
        }
    }
}

inline void Quicksort(CountedArray &Feld)
{
    Quicksort(Feld, 1, Feld.ElementCount());
}
