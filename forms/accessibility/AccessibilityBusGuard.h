#pragma once

// Stands at the path of Qt's bridge to the accessibility bus, which trusts the calls it gets: a
// call with missing arguments, a method of an interface the object does not have, or an index
// or offset outside the object makes it read past what it has (a crash) or work for minutes (a
// hang). The guard hands a call to the bridge only when a row of its table
// (AccessibilityBusRules) fits it, and answers every other call with a D-Bus error. It takes the
// bridge's path as accessibility comes on, before the bridge can register there, so that no call
// ever reaches the bridge unguarded; it finds the bridge afterwards, and refuses calls until then.
void GuardAccessibilityBus();
