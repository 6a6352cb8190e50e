// The frame's routines behind the hooks the lower layers call, and the bar-width-reduction level.
#include "frame/mainwindow.h"

#include <cstdint>

#include "frame/commandstring.h"
#include "frame/coupon.h"
#include "frame/globals/globals.h"
#include "layout/layouttext.h"
#include "output/saveoutput.h"
#include "portableviews/demos.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

// DrawMainWindow and InvalidateMainWindowRect are the palette's (frame/paletteframe.cpp).

void InstallFrameHooks() {
    gDrawMainWindowHook = DrawMainWindow;
    gInvalidateMainWindowRectHook = InvalidateMainWindowRect;
    gParseCommandStringHook = ParseCommandString;
    PortableViews::gBuildCouponDialogHook = BuildCouponDialog;
}

void UpdateBwrLevel() {
    // Steps of half the magnification; one too large for an int (or not a number) gives level 0,
    // as any such step would.
    const double step = gMagnification * 50 / 100;
    const int divisor = step >= 1 && step < double(INT32_MAX) ? int(step) : 0;
    int level = divisor > 0 ? gBwrMicrons / divisor : 0;
    int limit = 5;
    switch (gCodeFamily) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyEan8:
    case kFamilyCode128:
    case kFamilyGs1128:
    case kFamilyCodabar:
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilyMsBel:
    case kFamilyMsShoe:
        limit = 3;
        break;
    default:
        break;
    }
    if (level < 0) level = 0;
    if (level > limit) level = limit;
    gBwrLevel = level;
}

bool OutputKeepsBwrLevel() {
    if (gOutputKind == kOutputPicture) return false;
    const bool vector = gOutputKind == kOutputVector || gOutputKind == kOutputVectorPreview;
    return !vector || gHumanTextNotBarcodeFont == 1;
}
