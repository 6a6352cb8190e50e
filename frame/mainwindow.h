// The frame's routines that the lower layers reach through the hooks of frame/globals/globals.h, and the
// bar-width-reduction level rule.
#pragma once

#include "toolbox/types.h"

// Redraws the main window with the page of gPalettePage. Does nothing until the palette exists.
void DrawMainWindow();

// Makes the main window the port, invalidates `r` in it and restores the previous port.
// Does nothing until the window layer exists.
void InvalidateMainWindowRect(const Rect &r);

// Points the hooks of frame/globals/globals.h at the routines above; start-up calls it.
void InstallFrameHooks();

// Sets gBwrLevel from gBwrMicrons and gMagnification: microns divided by the integer part of
// magnification x 50 / 100, limited to 0..5 (0..3 for the EAN/UPC and Code 128 families).
// A divisor below 1 (magnification under 2 %) gives level 0.
void UpdateBwrLevel();

// Whether the output kind keeps a bar width reduction level: not for a metafile picture, and not
// for the vector files unless the human-readable text is in a text font.
bool OutputKeepsBwrLevel();
