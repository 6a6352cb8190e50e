// The start-up state of the layout's print and batch hooks.
#include "output/outputlayout.h"

static int gStandInPagesToPrint = 1;

static const OutputLayoutHooks kStartUpHooks = {
    &gStandInPagesToPrint, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

OutputLayoutHooks gOutputLayout = kStartUpHooks;

void ResetOutputLayoutHooks() {
    gStandInPagesToPrint = 1;
    gOutputLayout = kStartUpHooks;
}
