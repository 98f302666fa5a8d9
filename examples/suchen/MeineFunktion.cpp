// Beispiel: Werte in einem aufsteigenden Feld suchen, linear und binär, mit den Schritten
// (angesehenen Elementen) jeder Suche.
#include "MeineFunktion.h"

#include "Suchen.h"

#include <limits>
#include <vector>

namespace {

std::string Fundstelle(int position)
{
    return position == 0 ? "nicht gefunden" : "Position " + std::to_string(position);
}

} // namespace

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    if (!IstAufsteigend(Feld)) {
        Memo1->Lines().Add(
            "Das Feld ist nicht aufsteigend: erst \u201EAufsteigend\u201C f\u00FCllen.");
        return;
    }
    // Das erste, das mittlere und das letzte Element, und ein Wert hinter dem letzten.
    const int n = Feld.ElementCount();
    std::vector<std::int32_t> gesuchte = {Feld.Read(1), Feld.Read((n + 1) / 2), Feld.Read(n)};
    if (gesuchte.back() < std::numeric_limits<std::int32_t>::max()) {
        gesuchte.push_back(gesuchte.back() + 1);
    }
    for (const std::int32_t gesucht : gesuchte) {
        Feld.StartCounting();
        const int linear = LinearSuchen(Feld, gesucht);
        const auto linearSchritte = Feld.Reads();
        Feld.StartCounting();
        const int binaer = BinaerSuchen(Feld, gesucht);
        const auto binaerSchritte = Feld.Reads();
        Memo1->Lines().Add("Gesucht " + std::to_string(gesucht) + ": linear " + Fundstelle(linear) +
                           " nach " + std::to_string(linearSchritte) + " Schritten, bin\u00E4r " +
                           Fundstelle(binaer) + " nach " + std::to_string(binaerSchritte) +
                           " Schritten");
    }
}
