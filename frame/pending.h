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
#include "frame/palette.h"  // the palette window and its clicks, for the callers that still find them here
#include "frame/settingsfile.h"
#include "layout/sheet.h"
#include "toolbox/menus.h"
#include "toolbox/types.h"

// Start-up values of the globals above.
void ResetPendingGlobals();
