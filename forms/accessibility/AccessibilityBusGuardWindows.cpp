#include "AccessibilityBusGuard.h"

// Windows has no accessibility bus: screen readers reach the window through Qt's UI Automation
// bridge, which asks the accessible interfaces in the program's own process, so there is no door
// for the guard to stand at.
void GuardAccessibilityBus() {}
