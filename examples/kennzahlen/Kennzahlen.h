#pragma once

#include "CountedArray.h"

#include <cstdint>

struct Kennzahlen
{
    std::int32_t minimum;
    std::int32_t maximum;
    // 64 Bit: 10.000 Elemente eines langen aufsteigenden Laufs ergeben mehr als 2^31 − 1.
    std::int64_t summe;
    double mittelwert;
};

// Minimum, Maximum, Summe und Mittelwert der Elemente 1 bis n, in einem Durchlauf.
inline Kennzahlen Berechne(CountedArray &Feld)
{
    const std::int32_t erstes = Feld.Read(1);
    Kennzahlen k{erstes, erstes, erstes, 0.0};
    for (int i = 2; i <= Feld.ElementCount(); ++i) {
        const std::int32_t wert = Feld.Read(i);
        if (Feld.Less(wert, k.minimum)) {
            k.minimum = wert;
        }
        if (Feld.Less(k.maximum, wert)) {
            k.maximum = wert;
        }
        k.summe += wert;
    }
    k.mittelwert = static_cast<double>(k.summe) / Feld.ElementCount();
    return k;
}
