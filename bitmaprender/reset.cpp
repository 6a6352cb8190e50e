// The renderer folder's reset routine.
#include "bitmaprender/reset.h"

#include "bitmaprender/avdcwin.h"
#include "bitmaprender/renderparams.h"
#include "bitmaprender/utstringall.h"

// Resets the draw context first, then the string globals, and zeroes the scale directly.
void ResetBitmapRenderGlobals() {
    Tavlo::ResetDrawContextGlobals();
    ResetUtStringGlobals();
    gRenderPixelsPerPoint = 0;
}
