// The output format, the postal bar state and the preference bits (reset by ResetOutputGlobals).
#include "output/globals/globals.h"

int gOutputFormat = 95;
int gPostalBarState;
uint16_t gPrefFlags = 2; // the hi-res EPS preview until "Pref.def" says otherwise
