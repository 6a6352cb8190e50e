// Globals the application frame owns that the lower layers read: automation options, the
// symbol font's name, the palette page, and the bar-width-reduction level rule.
#pragma once

#include "toolbox/types.h"

extern int gNoLengthCheck;      // 1: CheckDataLength accepts short data and keeps any add-on
extern double gBearerOffset;    // bearer width reserved in the geometry
extern Str255 gSymbolFontName;  // counted name of the symbol font; the source of font resets
extern int gPalettePage;        // page of the main window: 0 code ... 5 print-time entry
extern int gOptionField4Value;  // value behind options-page field 4

// Sets gBwrLevel from gBwrMicrons and gMagnification: microns divided by the integer part of
// magnification x 50 / 100, limited to 0..5 (0..3 for the EAN/UPC and Code 128 families).
// A divisor below 1 (magnification under 2 %) gives level 0.
void UpdateBwrLevel();

// Start-up values of the frame's globals.
void ResetFrameGlobals();
