// Beispiel: Minimum, Maximum, Summe und Mittelwert des Feldes.
#include "MeineFunktion.h"

#include "Kennzahlen.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Mit zwei Nachkommastellen und Dezimalkomma: "12,35".
std::string MitKomma(double wert)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", wert);
    std::string ergebnis = text;
    std::replace(ergebnis.begin(), ergebnis.end(), '.', ',');
    return ergebnis;
}

} // namespace

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    const Kennzahlen k = Berechne(Feld);

    Memo1->Lines().Add("Minimum: " + std::to_string(k.minimum));
    Memo1->Lines().Add("Maximum: " + std::to_string(k.maximum));
    Memo1->Lines().Add("Summe: " + std::to_string(k.summe));
    Memo1->Lines().Add("Mittelwert: " + MitKomma(k.mittelwert));
    Memo1->Lines().Add(Feld.Report());
}
