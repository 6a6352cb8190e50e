// Symbol drawing state shared with the symbology core.
#include "output/drawsymbol.h"

#include "output/colours.h"

int gPostalBarState;

void ResetOutputGlobals() {
    gPostalBarState = 0;
    ResetColourGlobals();
}
