// Controls on the platform's button and scroll-bar child windows.
#include "toolbox/controls.h"

#include <cstring>
#include <strings.h>

#include "frame/globals/globals.h"
#include "platform/user/user.h"
#include "toolbox/interface.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"

// Creates child windows that act as buttons and scroll bars, then shows, hides, redraws, hit-tests
// and measures them. No list of controls is kept here: DrawControls, HideAllControls and
// FindControl walk the window's children afresh on each call, the first and last of them sorting
// out the controls by class name. The child's identifier carries the wanted visibility from
// NewControl, ShowControl and HideControl to DrawControls. Scroll values and ranges live in the
// scroll-bar window itself.
int gControlIdCounter;

static const int16_t kButtonProc = 0;
static const int16_t kScrollBarProc = 16;

// "Button" or "ScrollBar": the classes that stand for controls.
static bool IsControl(HWND child, bool *button) {
    char name[32] = {};
    if (!GetClassNameA(child, name, sizeof name)) return false;
    *button = strcasecmp(name, "Button") == 0;
    return *button || strcasecmp(name, "ScrollBar") == 0;
}

ControlHandle NewControl(WindowPtr owner, const Rect *bounds, ConstStringPtr title, Boolean visible, int16_t value,
                         int16_t minimum, int16_t maximum, int16_t procID, int32_t refCon) {
    if (!bounds) return nullptr;
    Rect r = *bounds;
    if (gScaleMode == kScaleScreen) {
        // The 20 is added before the zoom, so it scales with the rest; left 10 and right 90 become
        // 30 and 110, the width staying 80.
        if (owner && owner == gMainWindow) {
            r.left += 20;
            r.right += 20;
        }
        // The margin was added above whatever the margin flag says: zoom without it.
        const int savedFlag = gLeftMarginFlag;
        gLeftMarginFlag = 0;
        ZoomRect(&r);
        gLeftMarginFlag = savedFlag;
    }
    // Advanced before procID is checked, so a call that goes on to return null still uses up a
    // number; only null bounds do not.
    gControlIdCounter++;

    const char *className = nullptr;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (procID == kButtonProc) {
        className = "Button";
        style |= BS_OWNERDRAW;
        if (maximum == 0) style |= BS_VCENTER;
    } else if (procID == kScrollBarProc) {
        className = "ScrollBar";
        // The comparison is strict: a square rectangle gives a vertical bar.
        style |= (r.right - r.left > r.bottom - r.top) ? SBS_HORZ : SBS_VERT;
    } else {
        return nullptr;
    }
    char text[256] = {};
    // The length byte is at most 255, so the zeroed 256-byte buffer keeps a NUL at the end.
    if (title) memcpy(text, title + 1, title[0]);
    // For a child window the menu argument is its identifier, hence the cast of `visible`.
    // WS_VISIBLE is left out of the style, so the control stays hidden until ShowControl or
    // DrawControls.
    HWND child = CreateWindowExA(0, className, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                                 reinterpret_cast<HMENU>(uintptr_t(visible)), nullptr, nullptr);
    if (!child) return nullptr;
    if (procID == kScrollBarProc) SetScrollRange(child, SB_CTL, minimum, maximum, FALSE);
    if (gControlWndProc) SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gControlWndProc));
    // Sent after the procedure is replaced, so gControlWndProc, when set, receives this message.
    if (procID == kButtonProc) SendMessageA(child, WM_SETFONT, WPARAM(gControlFont), TRUE);
    return child;
}

ControlHandle NewButtonFromIndString(WindowPtr owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     int list, int index) {
    Rect r;
    SetRect(&r, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
    // The catalogue gives a C string: make it a Str255 (at most 255 characters).
    unsigned char text[257] = {};
    GetIndString(text, list, index);
    Str255 title = {};
    const size_t length = strnlen(reinterpret_cast<const char *>(text), 255);
    title[0] = uint8_t(length);
    memcpy(title + 1, text, length);
    // The maximum of 1 keeps NewControl from adding BS_VCENTER.
    return NewControl(owner, &r, title, 1, 0, 0, 1, kButtonProc, 0);
}

void ShowControl(ControlHandle c) {
    if (!c) return;
    // ShowWindow alone would not do: DrawControls goes by the identifier and would pass over this
    // control.
    SetWindowLongPtrA(c, GWLP_ID, 1);
    ShowWindow(c, SW_SHOW);
}

void HideControl(ControlHandle c) {
    if (!c) return;
    SetWindowLongPtrA(c, GWLP_ID, 0);
    ShowWindow(c, SW_HIDE);
}

void DrawControls(WindowPtr w) {
    if (!w) return;
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        bool button = false;
        // Exactly 1 is required; any other identifier, nonzero or not, leaves the child as it is.
        if (!IsControl(child, &button) || GetWindowLongPtrA(child, GWLP_ID) != 1) continue;
        ShowWindow(child, SW_SHOW);
        InvalidateRect(child, nullptr, TRUE);
        UpdateWindow(child);
    }
}

void HideAllControls(WindowPtr w) {
    if (!w) return;
    // Identifiers are left alone, so a later DrawControls brings back the controls that still hold
    // 1.
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) ShowWindow(child, SW_HIDE);
    UpdateWindow(w);
}

int16_t FindControl(int32_t h, int32_t v, WindowPtr w, ControlHandle *c) {
    if (!w) return 0;
    // The point is zoomed because GetControlRect answers in device pixels.
    const int32_t x = ZoomH(h);
    const int32_t y = ZoomV(v);
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        bool button = false;
        if (!IsControl(child, &button) || !IsWindowVisible(child)) continue;
        if (c) *c = child;
        Rect r;
        GetControlRect(child, &r);
        // The walk starts at the top of the Z order, so the uppermost of overlapping buttons wins.
        if (PtInRect(x, y, &r) && button) return kControlButtonPart;
    }
    return 0;
}

int16_t TrackControl(ControlHandle c, int32_t h, int32_t v, void *action) {
    return 1;
}

int32_t GetControlValue(ControlHandle c) {
    return c ? GetScrollPos(c, SB_CTL) : 0;
}

void SetControlValue(ControlHandle c, int32_t value) {
    if (c) SetScrollPos(c, SB_CTL, value, TRUE);
}

int32_t GetControlMaximum(ControlHandle c) {
    int minimum = 0, maximum = 0;
    // A 0 may also mean a null control or a failed query.
    if (!c || !GetScrollRange(c, SB_CTL, &minimum, &maximum)) return 0;
    return maximum;
}

void SetControlMaximum(ControlHandle c, int32_t maximum) {
    // The lower end becomes 0, whatever minimum NewControl set.
    if (c) SetScrollRange(c, SB_CTL, 0, maximum, TRUE);
}

void ScrollFieldToValue(WindowPtr field, int32_t value) {}

void GetControlRect(WindowPtr child, Rect *r) {
    if (!r) return;
    *r = Rect{0, 0, 0, 0};
    if (!child) return;
    // The child's outer rectangle in its parent's client pixels. (Taking the parent's outer
    // corner and its caption height instead is off by the border, and by the smaller caption of
    // tool windows, in every parent that has a caption.)
    RECT outer{};
    GetWindowRect(child, &outer);
    POINT corners[2] = {{outer.left, outer.top}, {outer.right, outer.bottom}};
    // A null source window means screen coordinates, which is what GetWindowRect delivers.
    MapWindowPoints(nullptr, GetParent(child), corners, 2);
    r->left = corners[0].x;
    r->top = corners[0].y;
    r->right = corners[1].x;
    r->bottom = corners[1].y;
}

void DrawGrowIcon(WindowPtr w) {
    if (!w) return;
    Rect port;
    GetPortRect(w, &port);
    // A port ending at 300, 200 gives the box 284, 184, 300, 200.
    Rect box{port.right - 16, port.bottom - 16, port.right, port.bottom};
    EraseRect(&box);
    DrawResourceBitmap(131, 1, box.left, box.top);
}

void ResetControlGlobals() {
    gControlIdCounter = 0;
}
