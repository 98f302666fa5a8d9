#pragma once

// Tells screen readers what our own kinds are: the form is a window, a panel a pane and the
// status bar a status bar (Qt would call all three a plain client area); and gives the edit
// box, the scroll bar, the list, the grid and the bars accessible interfaces of their own
// (AccessibleEdit, AccessibleScrollBar, AccessibleItemView, AccessibleArrayBars); and keeps popups
// from passing for window activations.
void InstallAccessibleRoles();
