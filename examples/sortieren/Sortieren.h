#pragma once

#include "CountedArray.h"

// Austauschsortieren: jeder Durchlauf vergleicht alle Nachbarn des noch ungeordneten Anfangs
// und vertauscht sie, wo der hintere kleiner ist; danach steht das größte Element dieses
// Anfangs an seinem Platz am Ende. n Elemente brauchen immer n·(n−1)/2 Vergleiche und so viele
// Vertauschungen, wie Paare falsch herum stehen.
inline void Austauschsortieren(CountedArray &Feld)
{
    for (int ende = Feld.ElementCount(); ende > 1; --ende) {
        for (int i = 1; i < ende; ++i) {
            if (Feld.Less(Feld.Read(i + 1), Feld.Read(i))) {
                Feld.Swap(i, i + 1);
            }
        }
    }
}
