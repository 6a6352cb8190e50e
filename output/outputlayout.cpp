// Stand-ins for the layout document's globals that the output writers read, used until the
// layout points gOutputLayout at its own.
#include "output/outputlayout.h"

static SheetLayout gStandInExportSheet;
static PicHandle gStandInPicture;
static Rect gStandInItemRect;
static int gStandInRotation;
static int gStandInDataSource;
static int gStandInSelectedKinds;
static int gStandInHeaderHeight;
static int gStandInPagesToPrint = 1;

static int NoItemBounds(int index, Rect *r) {
    return 0;
}

static int NoItemData(int index, char *text, int size) {
    if (text && size > 0) text[0] = 0;
    return -1;
}

static const OutputLayoutAccess kStandInAccess = {
    &gStandInExportSheet,
    &gStandInPicture,
    &gStandInItemRect,
    &gStandInRotation,
    &gStandInDataSource,
    &gStandInSelectedKinds,
    &gStandInHeaderHeight,
    &gStandInPagesToPrint,
    NoItemBounds,
    NoItemData,
    nullptr,
    nullptr,
    nullptr,
};

OutputLayoutAccess gOutputLayout = kStandInAccess;

void ResetOutputLayoutAccess() {
    gStandInExportSheet = SheetLayout{};
    if (gStandInPicture) gStandInPicture = KillPicture(gStandInPicture);
    gStandInItemRect = Rect{};
    gStandInRotation = 0;
    gStandInDataSource = 0;
    gStandInSelectedKinds = 0;
    gStandInHeaderHeight = 0;
    gStandInPagesToPrint = 1;
    gOutputLayout = kStandInAccess;
}
