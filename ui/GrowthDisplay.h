#pragma once

#include "CountedArray.h"
#include "TGroupBox.h"

#include <string>
#include <vector>

// How the costs of a function grow with n, in one call for a function of one's own:
// WachstumZeigen runs the function on n = 10, 20, 50, ..., 10000 elements, each array filled the
// same way from the same seed, and places on the Ausgabeseite a table of the counts and times
// over n (copied like the window's table), a log-log chart of the counts, and a memo that says
// how each count grows ("Vergleiche wachsen etwa wie n^2,00"). The function works on its array
// alone, as Austauschsortieren(CountedArray &Feld) does; it runs in the runner like the rest of
// MeineFunktion, so the window stays responsive. Its counts do not go into the Feld's: while it
// runs, the status bar shows the counts of the run under way and the time since the fish button.

// What the arrays are filled with, as the window's buttons do: random numbers 0 to 10000 (none
// negative), ascending, descending, all equal.
enum class Fuellung { Zufallszahlen, Aufsteigend, Absteigend, AlleGleich };

// A function for a comparison, with its name for the table, the chart and the sentences.
struct GemesseneFunktion
{
    std::string Name;
    void (*Funktion)(CountedArray &Feld);
};

// WachstumZeigen(Ausgabeseite, Austauschsortieren);
void WachstumZeigen(TGroupBox &Ausgabeseite, void (*Funktion)(CountedArray &Feld),
                    Fuellung Art = Fuellung::Zufallszahlen);
// WachstumZeigen(Ausgabeseite, {{"Austauschsortieren", Austauschsortieren},
//                               {"Quicksort", Quicksort}});
void WachstumZeigen(TGroupBox &Ausgabeseite, const std::vector<GemesseneFunktion> &Funktionen,
                    Fuellung Art = Fuellung::Zufallszahlen);
