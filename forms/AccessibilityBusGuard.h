#pragma once

// Stands between the accessibility bus and Qt's bridge to it, which trusts the calls it gets:
// a call with arguments other than the method declares, a value set by calling
// SetCurrentValue rather than writing the property, or any call of Properties.GetAll makes it
// read past them (a crash); a text range of billions of characters makes it measure each one
// (a hang); GetBoundedRanges is never answered. The guard answers each of these with a D-Bus
// error and hands everything else to Qt's bridge unchanged. It takes its place whenever the
// bridge comes up.
void GuardAccessibilityBus();
