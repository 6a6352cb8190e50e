// Colour settings of the output folder.
#include "output/globals/colours.h"

int gBackgroundCyan;
int gBackgroundMagenta;
int gBackgroundYellow;
int gBackgroundBlack;

void ResetColourGlobals() {
    gBackgroundCyan = 0;
    gBackgroundMagenta = 0;
    gBackgroundYellow = 0;
    gBackgroundBlack = 0;
}
