// Drawing a symbol from the element buffer.
#pragma once

// Height class (0..3) of the postal bar about to be drawn; read by GetGuardBarDrop and
// GetBarTopOffset for the RM4SCC/KIX and POSTNET families.
extern int gPostalBarState;

// Start-up values of the output folder's globals.
void ResetOutputGlobals();
