#pragma once

#include "CountedArray.h"

#include <cstdint>

// Ob kein Element kleiner ist als sein Vorgänger, wie nach "Aufsteigend".
inline bool IstAufsteigend(CountedArray &Feld)
{
    for (int i = 2; i <= Feld.ElementCount(); ++i) {
        if (Feld.Less(Feld.Read(i), Feld.Read(i - 1))) {
            return false;
        }
    }
    return true;
}

// Lineare Suche: die erste Position mit dem gesuchten Wert, von vorn gesucht; 0, wenn es
// keine gibt. Sieht bis zu n Elemente an.
inline int LinearSuchen(CountedArray &Feld, std::int32_t gesucht)
{
    for (int i = 1; i <= Feld.ElementCount(); ++i) {
        if (Feld.Equal(Feld.Read(i), gesucht)) {
            return i;
        }
    }
    return 0;
}

// Binäre Suche in einem aufsteigenden Feld: halbiert den Bereich, in dem die erste Position
// mit einem Wert nicht kleiner als der gesuchte liegen muss, bis eine Position bleibt; 0, wenn
// dort nicht der gesuchte Wert steht. Sieht höchstens log2(n) + 1 Elemente an.
inline int BinaerSuchen(CountedArray &Feld, std::int32_t gesucht)
{
    int links = 1;
    int rechts = Feld.ElementCount();
    while (links < rechts) {
        const int mitte = links + (rechts - links) / 2;
        if (Feld.Less(Feld.Read(mitte), gesucht)) {
            links = mitte + 1;
        } else {
            rechts = mitte;
        }
    }
    return Feld.Equal(Feld.Read(links), gesucht) ? links : 0;
}
