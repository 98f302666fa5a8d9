// Ein Fehler, wie er beim Lernen vorkommt, in einer Funktion, deren Wachstum gemessen wird: der
// Vergleich mit dem Nachbarn läuft eine Position zu weit.
#include "MeineFunktion.h"

namespace {

int Anstiege(CountedArray &Feld)
{
    int anstiege = 0;
    for (int i = 1; i <= Feld.ElementCount(); ++i) {
        if (Feld.Read(i) < Feld.Read(i + 1)) {
            anstiege++;
        }
    }
    return anstiege;
}

void AnstiegeZaehlen(CountedArray &Feld)
{
    Anstiege(Feld);
}

} // namespace

void MeineFunktion([[maybe_unused]] CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    WachstumZeigen(Ausgabeseite, AnstiegeZaehlen);
}
