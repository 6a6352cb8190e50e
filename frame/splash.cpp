// The splash and About window.
#include "frame/splash.h"

#include <algorithm>

#include "frame/globals/globals.h"
#include "frame/trace.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"
#include "toolbox/windows.h"

WindowPtr gSplashWindow;
int gSplashType;

static const int kTitleList = 139;
static const int kAboutTitle = 7;         // "About"
static const int kSplashBitmapList = 128; // bitmap 12801: list 128, item 1
static const int32_t kSplashTicks = 75;   // 1.2 seconds

void DrawSplashWindow() {
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gSplashWindow);
    // The palette's 20-unit strip margin is not this window's: without it the picture would be
    // cut at the right and a strip left unpainted.
    const int margin = gLeftMarginFlag;
    gLeftMarginFlag = 0;
    SetWhiteBackColor();
    const Rect whole{0, 0, 480, 320};
    EraseRect(&whole);
    DrawResourceBitmap(kSplashBitmapList, 1, 10, 15);
    gLeftMarginFlag = margin;
    RestorePort(previous);
}

// The window's place is for a screen at least 730 units high: on a smaller (or zoomed) screen it
// moves up and left as far as it must to show whole, never past the screen's top-left corner.
static void KeepOnScreen(WindowPtr window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int x = std::max(0, std::min(int(r.left), width - int(r.right - r.left)));
    const int y = std::max(0, std::min(int(r.top), height - int(r.bottom - r.top)));
    if (x != r.left || y != r.top)
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowSplashWindow(int type) {
    WindowPtr previous = nullptr;
    GetPort(&previous);
    const Rect bounds{200, 400, 660, 730};
    gSplashWindow = NewWindowFromIndString(&bounds, kTitleList, kAboutTitle, 1, 1, nullptr, 0, 0);
    gSplashType = type;
    TraceStep("ShowSplashWindow", type == kSplashAbout ? "about" : "start-up");
    if (gSplashWindow) {
        KeepOnScreen(gSplashWindow);
        DrawSplashWindow();
        if (type == kSplashAbout) {
            // The About window stays until the left button is pressed anywhere. It waits only
            // while no mouse message is pending: the wait ends on input that arrives later, and a
            // press already queued behind a move is taken at once. Keys stay queued.
            MSG pending;
            while (!Button())
                if (!PeekMessageA(&pending, nullptr, WM_MOUSEFIRST, WM_MOUSEHWHEEL, PM_NOREMOVE)) WaitMessage();
            Point where;
            GetMouse(&where);
        }
        uint32_t finalTicks = 0;
        Delay(kSplashTicks, &finalTicks);
        DisposeWindow(gSplashWindow);
    }
    gSplashWindow = nullptr;
    RestorePort(previous);
}

void ResetSplashGlobals() {
    gSplashWindow = nullptr;
    gSplashType = 0;
}
