// The output format and the postal bar state (reset by ResetOutputGlobals).
#include "output/globals.h"

int gOutputFormat = 95;
int gPostalBarState;
