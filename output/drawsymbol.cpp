// Symbol drawing state shared with the symbology core.
#include "output/drawsymbol.h"

int gPostalBarState;

void ResetOutputGlobals() {
    gPostalBarState = 0;
}
