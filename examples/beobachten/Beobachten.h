#pragma once

// Beispiel: dem Austauschsortieren zusehen. Die Rechnung ist die des Beispiels "sortieren"; was
// dieses Beispiel dazutut, steht allein in MeineFunktion.cpp: die Balken, die jeden Zugriff auf
// das Feld nach dem Lauf Schritt für Schritt zeigen.
#include "../sortieren/Sortieren.h"
