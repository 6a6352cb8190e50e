// The sheet header of the current layout document.
#include "layout/sheet.h"

// Defines the sheet header that the layout code shares, the three window handles, and the routines
// that reset them.
SheetLayout gSheet;
HWND__* gLayoutWindow;
HWND__* gToolBoxWindow;
HWND__* gToolbarWindow;

void ResetSheetLayout() {
    gSheet.leftMargin = 162;
    gSheet.topMargin = 389;
    gSheet.across = 2;
    gSheet.down = 8;
    gSheet.labelWidth = 0;
    gSheet.labelHeight = 960;
    gSheet.flags = 0;
    gSheet.bgRed = 65535;
    gSheet.bgGreen = 65535;
    gSheet.bgBlue = 65535;
    gSheet.lastItemIndex = -1;
}

void ResetLayoutGlobals() {
    // Cleared first because ResetSheetLayout leaves the gaps and the page size untouched.
    gSheet = SheetLayout{};
    gLayoutWindow = nullptr;
    gToolBoxWindow = nullptr;
    gToolbarWindow = nullptr;
    ResetSheetLayout();
}
