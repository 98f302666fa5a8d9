#pragma once

#include <QString>

#include <optional>

class QPalette;

// GTK's high-contrast themes. Qt 6.4's GTK platform theme hands a program nothing of a GTK
// theme but whether its name says it is dark: under HighContrast a Qt window looks as under
// Adwaita, under HighContrastInverse as under Adwaita's light variant. Where Qt uses its GTK
// theme (GNOME and its kin, as Qt decides it) and GTK's theme is one of these, the program takes
// a high-contrast palette of its own: one colour for every face and the other for every text,
// the selection in the text's colour.

enum class DesktopContrast { Normal, HighLight, HighDark };

// What a GTK theme name, as GTK_THEME or GTK's settings give it ("HighContrast",
// "HighContrastInverse", "HighContrast:dark"), asks for.
DesktopContrast ContrastOfGtkTheme(const QString &themeName);

// The palette of a high-contrast theme: black on white, or white on black.
QPalette HighContrastPalette(DesktopContrast contrast);

// Gives the application the high-contrast palette where the desktop's GTK theme asks for it.
void FollowGtkHighContrast();
