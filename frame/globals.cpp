// Globals of the application frame read by the symbology and Toolbox layers.
#include "frame/globals.h"

#include "symbology/settings.h"

#include <cstring>

int gNoLengthCheck;
double gBearerOffset;
Str255 gSymbolFontName;
int gPalettePage;
int gOptionField4Value;

void UpdateBwrLevel() {
    const int divisor = int(gMagnification * 50 / 100);
    int level = divisor > 0 ? gBwrMicrons / divisor : 0;
    int limit = 5;
    switch (gCodeFamily) {
    case 0: case 1: case 2: case 3: case 5: case 7: case 8: case 10: case 11: case 13: case 15:
        limit = 3;
        break;
    default:
        break;
    }
    if (level < 0) level = 0;
    if (level > limit) level = limit;
    gBwrLevel = level;
}

void ResetFrameGlobals() {
    gNoLengthCheck = 0;
    gBearerOffset = 0.0;
    // The placeholder form the program starts with: 'p' where the length byte belongs.
    std::memset(gSymbolFontName, 0, sizeof gSymbolFontName);
    std::memcpy(gSymbolFontName, "pVintrelAB", 10);
    gPalettePage = 0;
    gOptionField4Value = 0;
}
