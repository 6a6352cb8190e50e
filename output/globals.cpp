// The output format, the postal bar state and the preference bits (reset by ResetOutputGlobals).
#include "output/globals.h"

int gOutputFormat = 95;
int gPostalBarState;
uint16_t gPrefFlags;
