// Routines and globals the frame calls that belong to work not yet in the tree: the palette's
// pages, the menus of code types and options, the settings files and the automation server. Each
// stands here as the least
// that lets the program run (pending_*.cpp), under the name and arguments its real version will
// have; each file says who replaces it. Calls that would do real work record themselves in the
// frame's trace (frame/trace.h), so that tests can see what the frame asked for.
#pragma once

#include <cstdint>

#include "frame/coupon.h"
#include "frame/ddeserver.h"
#include "frame/globals.h"
#include "frame/makecode.h" // MakeCodeFromPalette, for the callers that still find it here
#include "frame/settingsfile.h"
#include "layout/sheet.h"
#include "toolbox/menus.h"
#include "toolbox/types.h"

// ---- The palette's pages (pending_palette.cpp) ------------------------------------------------

// Makes the main window (the control palette) and its fields. Returns 0.
int CreateMainWindow();
// Shows the fields of the current page.
int PlacePaletteFields();
// Hides every field of the palette and clears the focus indices (nothing while gUiFrozen is 1).
int RefreshMainWindow();
// No visible effect: the hook every caller invokes before moving the keyboard focus.
void DeactivatePaletteFields();
// A click on the palette's tab rows (device point): true when it was on them and was handled.
Boolean PaletteTabClick(int32_t h, int32_t v);
// A click in the palette's page area (device point).
int MainWindowClick(int32_t h, int32_t v, int extend);

// Start-up values of the globals above.
void ResetPendingGlobals();
