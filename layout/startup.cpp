// The start-up document and the header strip of the layout window.
#include "layout/startup.h"

#include <algorithm>
#include <cstring>

#include "frame/globals/globals.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/homewindow.h"
#include "layout/layoutfile.h"
#include "symbology/settings.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

// Brings the document named at start-up onto the screen and paints the strip that heads the layout
// window. Opening reads the file first and then goes through hooks, which have to be set
// beforehand and are skipped while null. The strip depends on shared state: the sheet's label
// width and the code type name decide whether it shows the layout hint or the current code.
static const char kModeText[] = "Layout and Labelling Mode - Choose an item from the right hand pallette and click on "
                                "the label to place it";

void (*gOpenToolBoxHook)();
void (*gOpenToolbarHook)();

void ResetStartupGlobals() {
    gOpenToolBoxHook = nullptr;
    gOpenToolbarHook = nullptr;
    ResetLayoutModeGlobals();
}

int OpenStartupDocument() {
    if (IsUntitledDocument()) return 0;
    if (OpenLayoutFile(0) == 1) {
        if (!gToolBoxWindow && gOpenToolBoxHook) gOpenToolBoxHook();
        if (!gToolbarWindow && gOpenToolbarHook) gOpenToolbarHook();
        // The old window is disposed of and its handle cleared before the hook runs, so the test
        // further down finds either a new window or null.
        if (gLayoutWindow) {
            DisposeWindow(gLayoutWindow);
            gLayoutWindow = nullptr;
        }
        if (gOpenLayoutWindowHook) gOpenLayoutWindowHook();
        SelectAllItems(0);
        if (gLayoutWindow) BringToFront(gLayoutWindow);
        if (gMainWindow) {
            Rect all;
            GetPortRect(gMainWindow, &all);
            InvalWindowRect(gMainWindow, &all);
        }
    }
    return 1;
}

void DrawLayoutHeaderStrip(WindowPtr window) {
    if (!window) return;
    WindowPtr port = nullptr;
    GetPort(&port);
    SetPort(window);
    Rect all;
    GetPortRect(window, &all);
    all.bottom += gLayoutHeaderHeight;
    // The strip paints the area itself, so it is taken off the window's pending updates.
    ValidWindowRect(window, &all);
    RGBColor grey{59904, 59904, 59904};
    RGBBackColor(&grey);
    EraseRect(&all);
    Rect strip{all.left, all.top, all.right, all.top + 20};
    SetShadowBackColor();
    EraseRect(&strip);
    PenNormal();
    FrameRect(&strip);
    Str255 font = {6, 'G', 'e', 'n', 'e', 'v', 'a'};
    int16_t number = 0;
    GetFNum(font, &number);
    TextFont(number);
    TextSize(9);
    TextFace(1);
    ForeColor(30);
    MoveTo(5, 14);
    if (gCodeTypeName[0] == 0 || gSheet.labelWidth != 0) {
        DrawText(kModeText, 0, int16_t(sizeof kModeText - 1));
    } else {
        DrawText(gCodeTypeName, 0, int16_t(strnlen(gCodeTypeName, sizeof gCodeTypeName)));
        DrawText(" ", 0, 1);
        // The stored length is capped at the first NUL and at kCodeDataSize: a length of 20 with a
        // NUL after 12 characters draws 12.
        DrawText(gHumanText, 0, int16_t(std::min<int>(gHumanTextLength, int(strnlen(gHumanText, kCodeDataSize)))));
    }
    TextFace(0);
    UseBlack();
    RestorePort(port);
}
