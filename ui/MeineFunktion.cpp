// Meine Funktion: was "... und ab der Fisch!!!" tut. Anleitung: docs/meine-funktion.md
#include "MeineFunktion.h"

void MeineFunktion([[maybe_unused]] CountedArray &Feld, [[maybe_unused]] TGroupBox &Ausgabeseite) {}
