#pragma once

// A popup menu takes the keyboard focus from its window while the window stays the active one.
// Qt (6.4) tells screen readers of every focus change of a top-level window as that window's
// activation, so Orca named the window again as each context menu opened and again as it
// closed (e2e_orca, test_copy_menu_items_spoken). This keeps the focus passing to one of our
// popups and back to its window from reaching screen readers as activations; what the focus
// lands on is still told.
void QuietPopupFocusChanges();
