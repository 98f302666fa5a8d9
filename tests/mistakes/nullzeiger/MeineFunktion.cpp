// Ein Fehler, wie er beim Lernen vorkommt: ein Zeiger, der noch auf nichts zeigt.
#include "MeineFunktion.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");

    std::int32_t *groesstes = nullptr;
    for (int i = 1; i <= Feld.ElementCount(); ++i) {
        if (groesstes == nullptr || Feld.Read(i) > *groesstes) {
            *groesstes = Feld.Read(i);
        }
    }
    Memo1->Lines().Add("Gr\u00F6\u00DFtes: " + std::to_string(*groesstes));
}
