// The start-up document and the header strip of the layout window.
#pragma once

#include "toolbox/types.h"

// Opens the layout named in gDocName at start-up (nothing while it is empty or "Untitled") and
// shows it: the tool box and the toolbar opened, the layout window opened afresh, every item
// deselected. 0 when there is no document name, else 1 (also when it could not be read).
int OpenStartupDocument();

// The header strip along the top of the layout window (and of the home window).
void DrawLayoutHeaderStrip(WindowPtr window);

// Windows of the layout window's own files that the start-up document opens; set at start-up,
// null does nothing.
extern void (*gOpenToolBoxHook)();
extern void (*gOpenToolbarHook)();

// Start-up values of the start-up hooks and of the home window (layout/homewindow.h).
void ResetStartupGlobals();
