// Windows on the platform's top-level windows: making them with the geometry of each kind,
// moving, sizing, invalidating, and the window-part test of the event loop.
//
// Map: 1 helpers - 2 making and disposing - 3 showing, titles, dragging, sizing, moving -
// 4 window parts - 5 invalidation - 6 debug window and reset.
#include "toolbox/windows.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/strings.h"

// Makes the program's top-level tool windows, owned by gFrameWindow, and serves the event loop's
// calls to move, size, grow and redraw them. NewWindow turns a content rectangle into an outer
// frame, creates the window, keeps a kind code in its user data and makes it the port window;
// FindWindow reads the code back to recognise the grow corner. Some calls apply gZoomFactor in any
// scale mode, others only in kScaleScreen. FindWindow, GrowWindow and DefWindowProcLast depend on
// the last message recorded in globals, so they belong to the handling of that message.
static const char kWindowClassName[] = "Vintrel";
static const int32_t kMenuCommandFloor = 12800; // command ids above this are menu commands
static const int kGrowBoxSize = 16;

// Cleared wherever this window is destroyed here, so that CloseDebugWindow does not destroy the
// same handle twice.
static WindowPtr gDebugWindow;

// ---------------------------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------------------------

static int32_t TruncateZoom(double value) {
    // A NaN is the one value unequal to itself. The limits are tested before the cast because
    // converting an out-of-range double is undefined; within them 100.9 gives 100 and -100.9 gives
    // -100.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(std::trunc(value));
}

// Writes the NUL that turns the Str255's text into a C string (always inside its 257 bytes).
static const char *TerminateTitle(StringPtr title) {
    // The NUL is written into the caller's own buffer, so the title must be writable and of full
    // Str255 size: a length of 255 puts it at index 256, the last byte. The result lives only as
    // long as that buffer.
    if (!title) return "";
    title[title[0] + 1] = 0;
    return reinterpret_cast<const char *>(title + 1);
}

// True for the children that stand for controls and fields: the platform's standard classes.
static bool IsControlClass(WindowPtr w) {
    char name[32] = {};
    if (!GetClassNameA(w, name, sizeof name)) return false;
    return strcasecmp(name, "Static") == 0 || strcasecmp(name, "Button") == 0 || strcasecmp(name, "Edit") == 0 ||
           strcasecmp(name, "ScrollBar") == 0;
}

// The rectangle as device pixels: a copy, zoomed by the forward rule in kScaleScreen.
static RECT DeviceRect(const Rect *r) {
    Rect copy = *r;
    ZoomRect(&copy);
    return RECT{LONG(copy.left), LONG(copy.top), LONG(copy.right), LONG(copy.bottom)};
}

// ---------------------------------------------------------------------------------------------
// 2. Making and disposing
// ---------------------------------------------------------------------------------------------

// Platform style and kind code of a kind passed to NewWindow; *plain when the caption, system
// menu, sizing frame and boxes are taken off after the window is made.
static DWORD KindStyle(int16_t kind, int32_t *code, bool *plain) {
    *plain = false;
    switch (kind) {
    case 0:
        *code = kWindowCodePlain;
        *plain = true;
        // The platform adds a caption to a window that is neither a popup nor a child, so leaving
        // WS_CAPTION out is not enough; *plain has NewWindow remove it afterwards.
        return WS_VISIBLE;
    case 16:
        *code = kWindowCodeTool;
        return WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION;
    case 777:
        *code = kWindowCodeFrameless;
        return WS_VISIBLE | WS_CLIPCHILDREN;
    case 2050:
    case 2058:
        *code = kWindowCodeSizable;
        return WS_VISIBLE | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME;
    default:
        *code = kWindowCodeOther;
        *plain = true;
        return WS_VISIBLE;
    }
}

// WS_VISIBLE is part of every kind's style, so the window shows as soon as it is made, whatever
// `visible` says. `storage`, `behind`, `goAway` and `refCon` are not used either. Null for null
// bounds or a failed creation, and gPortWindow then stays as it was.
WindowPtr NewWindow(void *storage, const Rect *bounds, StringPtr title, Boolean visible, int16_t kind, WindowPtr behind,
                    Boolean goAway, int32_t refCon) {
    const char *text = TerminateTitle(title);
    if (!bounds) return nullptr;
    const double zoom = gZoomFactor;
    // The platform's frame sizes, and the visual theme's (with no theme data open the theme
    // reports the system's sizes).
    const int sizingFrame = GetSystemMetrics(SM_CYSIZEFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int border = GetThemeSysSize(nullptr, SM_CXBORDER);
    const int captionButtonsAndFrame = GetThemeSysSize(nullptr, SM_CYSIZE) + GetThemeSysSize(nullptr, SM_CYSIZEFRAME);
    const int insetLeft = gWindowFrameInsets[0];
    const int insetBottom = gWindowFrameInsets[3];

    int32_t x = TruncateZoom(bounds->left * zoom);
    // The sizing frame is added before zooming and so is scaled too: top 100 with a frame of 4 at
    // zoom 1.5 gives 156.
    int32_t y = TruncateZoom((double(bounds->top) + sizingFrame) * zoom);
    // The difference is zoomed once, so the size does not depend on the position: 100 to 301 at
    // 1.5 is 301.5 and gives 301. Subtracting as doubles avoids integer overflow.
    int32_t w = TruncateZoom((double(bounds->right) - bounds->left) * zoom);
    int32_t h = TruncateZoom((double(bounds->bottom) - bounds->top) * zoom);
    // Taken off after zooming, because the caption height is already in device pixels.
    if (kind == 2 || kind == 2050 || kind == 2058) h -= caption;

    int32_t left, top = y, width, height;
    switch (kind) {
    case 16: {
        // The 4-pixel pad only at zoom 1 or below.
        const int32_t pad = zoom > 1.0 ? 0 : TruncateZoom(4 * zoom);
        left = x - border;
        // w is zoomed already, so only the 20 is scaled here: w 200 at zoom 1 gives 20 + 200 + 4 =
        // 224, and w 300 at zoom 1.5 gives 30 + 300 = 330.
        width = TruncateZoom(20 * zoom + w) + pad;
        height = h + captionButtonsAndFrame;
        break;
    }
    case 777:
    case 2050:
    case 2058:
        // The left inset also stands for the right one: with x 100, w 300 and an inset of 8 the
        // window runs from 92 to 408, 8 beyond the content on both sides. Only the bottom inset
        // adds to the height.
        left = x - insetLeft;
        width = w + 2 * insetLeft;
        height = h + insetBottom;
        break;
    default:
        // Moving left by one border and widening by one keeps the right edge at x + w.
        left = x - border;
        width = w + border;
        height = h + 2 * border;
        break;
    }

    int32_t code = 0;
    bool plain = false;
    const DWORD style = KindStyle(kind, &code, &plain);
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClassName, text, style, left, top, width, height,
                                  gFrameWindow, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    if (plain) {
        const DWORD removed = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        // Reads the style back and clears only these bits, so that the others, WS_VISIBLE among
        // them, survive.
        SetWindowLongA(window, GWL_STYLE, LONG(DWORD(GetWindowLongA(window, GWL_STYLE)) & ~removed));
        // The changed frame takes effect with the next frame recalculation.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // The frame change sends messages to the window procedure, which may destroy the window;
        // the handle is tested again before use.
        if (!IsWindow(window)) return nullptr;
    }
    // Stored after creation and the style change, so messages sent by those steps arrive before
    // the kind code is in place.
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(code));
    PenNormal();
    // The new window becomes the port, so a caller drawing elsewhere must set its own port again.
    gPortWindow = window;
    ResetMapMode();
    return window;
}

WindowPtr NewWindowFromIndString(const Rect *bounds, int list, int index, Boolean visible, int16_t kind,
                                 WindowPtr behind, Boolean goAway, int32_t refCon) {
    // The catalogue gives a C string: make it a Str255 (at most 255 characters).
    unsigned char text[257] = {};
    GetIndString(text, list, index);
    Str255 title = {};
    const size_t length = strnlen(reinterpret_cast<const char *>(text), 255);
    // The count stops at 255 and so fits the length byte; the zero-filled title already holds the
    // closing NUL.
    title[0] = uint8_t(length);
    memcpy(title + 1, text, length);
    return NewWindow(nullptr, bounds, title, visible, kind, behind, goAway, refCon);
}

int DisposeWindow(WindowPtr w) {
    if (!w) return 0;
    DestroyWindow(w);
    if (gDebugWindow == w) gDebugWindow = nullptr;
    return 0;
}

// Fields made by MakeField keep their field kind in the same user data, so a caller that may hold
// a control must rule that out, as FindWindow does.
int32_t GetWindowKindCode(WindowPtr w) {
    return w ? int32_t(GetWindowLongPtrA(w, GWLP_USERDATA)) : 0;
}

// ---------------------------------------------------------------------------------------------
// 3. Showing, titles, dragging, sizing and moving
// ---------------------------------------------------------------------------------------------

void ShowWindow(WindowPtr w) {
    // The two-argument call is the platform's function; only the one-argument form is this one.
    if (w) ShowWindow(w, SW_SHOW);
}

void HideWindow(WindowPtr w) {
    if (w) ShowWindow(w, SW_HIDE);
}

void SetWTitle(WindowPtr w, StringPtr title) {
    const char *text = TerminateTitle(title);
    if (w) SetWindowTextA(w, text);
}

void GetWTitle(WindowPtr w, StringPtr title) {
    if (!title) return;
    char text[256] = {};
    // The platform copies at most 255 characters into the 256 bytes. A null window gives an empty
    // title.
    int length = w ? GetWindowTextA(w, text, sizeof text) : 0;
    if (length < 0) length = 0;
    if (length > 255) length = 255;
    title[0] = uint8_t(length);
    memcpy(title + 1, text, size_t(length));
    title[length + 1] = 0;
}

WindowPtr FrontWindow() {
    // The platform answers for the calling thread only: null while the active window belongs to
    // another program.
    return GetActiveWindow();
}

void SelectWindow(WindowPtr w) {}

void BringToFront(WindowPtr w) {}

void DragWindow(WindowPtr w, Point start, const Rect *limit) {
    if (!w || IsControlClass(w)) return;
    // The platform's move loop takes the mouse capture itself, so any present capture is given up
    // first. The simulated press on the caption starts that loop, and SendMessageA returns when
    // the drag is over; `start` and `limit` have no effect.
    ReleaseCapture();
    SendMessageA(w, WM_NCLBUTTONDOWN, WPARAM(HTCAPTION), 0);
}

int IgnoreWindowDrag(WindowPtr w, int32_t h, int32_t v, const Rect *limit) {
    return 0;
}

int32_t GrowWindow(WindowPtr w, Point start, const Rect *sizeLimits) {
    if (!w || IsControlClass(w)) return 0;
    // The platform locks one window at a time, so the unlock at the end has to be reached on every
    // way out of the loop.
    LockWindowUpdate(w);
    // Keeps mouse messages coming to this window while the cursor is outside it.
    SetCapture(w);
    RECT outer{};
    // Read once: the loop changes only the size, so the top left corner stays the fixed point.
    GetWindowRect(w, &outer);
    const int frameWidth = GetSystemMetrics(SM_CXSIZEFRAME);
    const int frameHeight = GetSystemMetrics(SM_CYSIZEFRAME);
    while (StillDown()) {
        // Messages dispatched by StillDown may have destroyed the window.
        if (!IsWindow(w)) break;
        POINT cursor{};
        GetCursorPos(&cursor);
        const DWORD style = DWORD(GetWindowLongA(w, GWL_STYLE));
        // WS_CAPTION is made of two style bits, one of them the plain border, so the whole mask is
        // compared; a bordered window without a caption would pass a non-zero test.
        const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
        // The size runs from the fixed corner to the cursor plus two frame widths: cursor 500,
        // left 100 and a frame of 4 give 408.
        SetWindowPos(w, nullptr, 0, 0, cursor.x + 2 * frameWidth - outer.left,
                     caption + cursor.y + 2 * frameHeight - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // The lParam of the release, which the window procedure recorded when StillDown dispatched
    // it; taken before releasing the capture, whose own message would be recorded over it.
    const int32_t released = int32_t(gLastLParam);
    ReleaseCapture();
    LockWindowUpdate(nullptr);
    return released;
}

void SizeWindow(WindowPtr w, int32_t width, int32_t height, Boolean update) {
    if (!w) return;
    // Zoomed in any scale mode, unlike MoveWindow. This is the outer size, with no frame allowance
    // added: 300 by 200 at 1.5 gives 450 by 300.
    SetWindowPos(w, nullptr, 0, 0, TruncateZoom(width * gZoomFactor), TruncateZoom(height * gZoomFactor),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Only the value 1 asks for a repaint; other non-zero values do not.
    if (update == 1) InvalidateRect(w, nullptr, TRUE);
}

void MoveWindow(WindowPtr w, int32_t h, int32_t v, Boolean front) {
    if (!w) return;
    int32_t x = h, y = v;
    // In the other modes h and v are taken as device pixels. In this one 100, 41 at zoom 1.5 moves
    // to 150, 61.
    if (gScaleMode == kScaleScreen) {
        x = TruncateZoom(h * gZoomFactor);
        y = TruncateZoom(v * gZoomFactor);
    }
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetWindowPixelSize(WindowPtr w, int32_t width, int32_t height) {
    if (!w) return;
    SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// 4. Window parts
// ---------------------------------------------------------------------------------------------

int16_t FindWindow(int32_t h, int32_t v, WindowPtr *w) {
    // The window comes from the last message, not from the point, and *w is set, possibly to null,
    // whatever part is returned.
    WindowPtr window = gLastMessageWindow;
    if (w) *w = window;
    // Comes before the null test, so a menu command is recognised even without a window. The floor
    // itself does not count: 12801 is the first that does.
    if (gLastMessage == int16_t(WM_COMMAND) && gLastWParam > WPARAM(kMenuCommandFloor)) return kInMenuBar;
    if (!window) return kInContent;
    RECT client{};
    GetClientRect(window, &client);
    // The point is compared with the client area, so h and v must be client pixels: in one of 300
    // by 200 the corner begins at 285, 185.
    if (h > client.right - kGrowBoxSize && v > client.bottom - kGrowBoxSize &&
        GetWindowKindCode(window) == kWindowCodePlain && !IsControlClass(window))
        return kInGrow;
    return kInContent;
}

int TrackGoAway(WindowPtr w, int32_t h, int32_t v) {
    return 0;
}

int32_t MenuSelect(int32_t h, int32_t v) {
    // Packs the point with v in the high word: h 5 and v 2 give 0x00020005. The mask keeps a
    // negative h from spilling into v's half.
    return int32_t((uint32_t(v) << 16) | (uint32_t(h) & 0xFFFFu));
}

void SystemClick(const void *event, WindowPtr w) {}

intptr_t DefWindowProcLast(WindowPtr w) {
    // Going through uint16_t keeps message numbers above 0x7FFF from being sign-extended when
    // widened to UINT.
    return DefWindowProcA(w, UINT(uint16_t(gLastMessage)), gLastWParam, gLastLParam);
}

// ---------------------------------------------------------------------------------------------
// 5. Invalidation
// ---------------------------------------------------------------------------------------------

void InvalWindowRect(WindowPtr w, const Rect *r) {
    if (!w || !r) return;
    RECT device = DeviceRect(r);
    InvalidateRect(w, &device, TRUE);
}

void ValidWindowRect(WindowPtr w, const Rect *r) {
    if (!w || !r) return;
    RECT device = DeviceRect(r);
    // Takes the area out of the pending repaint, so it must already be drawn when this is called.
    ValidateRect(w, &device);
}

void InvalPortRect(const Rect *r) {
    if (!gPortWindow || !r) return;
    RECT device = DeviceRect(r);
    // FALSE leaves the background unerased, unlike InvalWindowRect, so new drawing goes over what
    // is there.
    InvalidateRect(gPortWindow, &device, FALSE);
}

void ValidPortRect(const Rect *r) {
    if (!gPortWindow || !r) return;
    RECT device = DeviceRect(r);
    ValidateRect(gPortWindow, &device);
}

void InvalidateMainWindows() {
    const WindowPtr windows[] = {gLayoutWindow, gMainWindow, gToolBoxWindow, gToolbarWindow};
    // Null entries must be skipped: given a null window, the platform's InvalidateRect repaints
    // every window on the screen.
    for (WindowPtr w : windows)
        if (w) InvalidateRect(w, nullptr, TRUE);
}

// ---------------------------------------------------------------------------------------------
// 6. Debug window and reset
// ---------------------------------------------------------------------------------------------

WindowPtr OpenDebugWindow() {
    // The order is left, top, right, bottom, so this is 70 wide and 200 high before zooming.
    Rect bounds = {480, 300, 550, 500};
    Str255 title = {5, 'D', 'e', 'b', 'u', 'g'};
    gDebugWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    return gDebugWindow;
}

void CloseDebugWindow() {
    if (gDebugWindow) DestroyWindow(gDebugWindow);
    gDebugWindow = nullptr;
}

// Only forgets the handle; a window still open has to be closed with CloseDebugWindow beforehand.
void ResetWindowGlobals() {
    gDebugWindow = nullptr;
}
