// Puts the dialog layer's globals back to their start-up values.
#include "portableviews/reset.h"

#include "portableviews/demos.h"
#include "portableviews/layoutall.h"
#include "portableviews/portdialog.h"
#include "portableviews/xmldialogs.h"

void ResetPortableViewsGlobals() {
    using namespace PortableViews;
    gPortWindowMap.clear();
    gPortDialogBeingCreated = nullptr;
    gLastDialogChar = 0;
    gEditClassProc = nullptr;
    gPortDialogRunning = 0;
    gPortDialogOwner = nullptr;
    gPortInstance = nullptr;
    gNextGroupBoxId = 20000;
    // With the three functions null, start function 100, the unit radios and the OK of the layout
    // find nothing to call. The layout has to set them again before it runs its dialog.
    gLayoutDialogFunctions = LayoutDialogFunctions{nullptr, nullptr, nullptr};
    gBuildCouponDialogHook = nullptr;
}
