// The background colour of the symbol (CMYK percentages), a code setting stored with each
// layout item; the symbol colour's own globals belong to the current code settings.
#pragma once

extern int gBackgroundCyan;
extern int gBackgroundMagenta;
extern int gBackgroundYellow;
extern int gBackgroundBlack;

// Start-up values of the colour settings: a white background.
void ResetColourGlobals();
