#pragma once

#include <string>

// The window is German throughout, so Qt's own texts (the context menus of edit boxes and
// scroll bars, the buttons of message boxes) are German too, whatever the locale. Without Qt's
// German translation they stay English, which is said once on standard error, after
// programName, naming the package that brings it: a user sees English menus in a German window
// and should learn why. Installs the translation into the running Qt once.
void InstallQtGermanTexts(const std::string &programName);
