// Focus, activation and capture with their messages in the platform's order; the caret; the
// cursor shape.
#include "platform/user/internal.h"

namespace user_impl {

extern unsigned gInputGeneration;

static HWND gActive = nullptr;
static HWND gFocus = nullptr;
static HWND gCapture = nullptr;
static HCURSOR gCursor = nullptr;
// Where the focus was in each top-level window when it was last deactivated.
static std::map<HWND, HWND> gFocusWhenDeactivated;
// The window that was active when each top-level window was activated: where the activation
// returns when that window goes (a dialog opened from the palette gives the keys back to it).
static std::map<HWND, HWND> gActiveBefore;

struct Caret {
    HWND owner = nullptr;
    int width = 1, height = 1;
    POINT pos{0, 0};
    int hideCount = 1;
};
static Caret gCaret;

static bool InTree(HWND root, HWND hwnd) {
    return hwnd && (hwnd == root || IsChild(root, hwnd));
}

static void KillFocus(HWND next) {
    HWND prev = gFocus;
    if (!prev) return;
    gInputGeneration++;
    if (W(prev)) SendMessageA(prev, WM_KILLFOCUS, WPARAM(next), 0);
    if (gFocus == prev) gFocus = nullptr;
}

void ActivateWindow(HWND hwnd, WORD how) {
    HWND top = hwnd ? RootOf(hwnd) : nullptr;
    if (top == gActive) return;
    HWND old = gActive;
    gInputGeneration++;
    if (old && W(old)) {
        if (InTree(old, gFocus)) gFocusWhenDeactivated[old] = gFocus;
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(top));
    }
    if (!top || !W(top)) {
        // Nothing of the program is active any more: the program is deactivated.
        KillFocus(nullptr);
        gActive = nullptr;
        if (old) {
            for (HWND t : std::vector<HWND>(TopLevelWindows()))
                if (W(t)) SendMessageA(t, WM_ACTIVATEAPP, FALSE, 0);
        }
        return;
    }
    gActive = top;
    if (old && W(old)) gActiveBefore[top] = old;
    if (!old) {
        for (HWND t : std::vector<HWND>(TopLevelWindows()))
            if (W(t)) SendMessageA(t, WM_ACTIVATEAPP, TRUE, 0);
        if (gActive != top || !W(top)) return;
    }
    RaiseTopLevel(top);
    HWND rootOwner = GetAncestor(top, GA_ROOTOWNER);
    if (Window *ow = W(rootOwner)) ow->lastActivePopup = top;
    SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
    if (gActive != top || !W(top)) return;
    SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(how, 0), LPARAM(old && W(old) ? old : nullptr));
    // The focus belongs to the active window; when its procedure did not take it, it returns to
    // where it was when the window was last deactivated, else no window has it.
    if (gActive == top && gFocus && !InTree(top, gFocus)) KillFocus(nullptr);
    auto was = gFocusWhenDeactivated.find(top);
    if (gActive == top && (!gFocus || gFocus == top) && was != gFocusWhenDeactivated.end() && was->second != top &&
        InTree(top, was->second) && IsWindowVisible(was->second) && IsWindowEnabled(was->second))
        SetFocus(was->second);
}

void WindowLosingInput(HWND hwnd, bool destroying) {
    if (InTree(hwnd, gCapture)) ReleaseCapture();
    if (gCaret.owner && InTree(hwnd, gCaret.owner)) gCaret = Caret{};
    Window *w = W(hwnd);
    if (!w) return;
    if (!IsTopLevel(w)) {
        if (InTree(hwnd, gFocus)) {
            HWND parent = w->parent;
            if (W(parent) && !W(parent)->destroying)
                SetFocus(parent);
            else
                KillFocus(nullptr);
        }
        return;
    }
    if (gActive != hwnd) {
        if (InTree(hwnd, gFocus)) KillFocus(nullptr);
        if (destroying) gActiveBefore.erase(hwnd);
        return;
    }
    // The active window goes: its owner, or the topmost other window, becomes active.
    HWND next = nullptr;
    auto usable = [hwnd](HWND t) {
        Window *tw = W(t);
        return tw && t != hwnd && !tw->destroying && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED) &&
               tw->owner != hwnd;
    };
    auto before = gActiveBefore.find(hwnd);
    if (before != gActiveBefore.end() && usable(before->second)) next = before->second;
    if (!next && usable(w->owner)) next = w->owner;
    for (HWND t : TopLevelWindows()) {
        if (next) break;
        if (usable(t)) next = t;
    }
    ActivateWindow(next, WA_ACTIVE);
    if (InTree(hwnd, gFocus)) KillFocus(nullptr);
    gFocusWhenDeactivated.erase(hwnd);
    gActiveBefore.erase(hwnd);
    // Back from a window that went (a dialog closed): unless the window placed the focus itself, it
    // returns to where it was, else to the window, so that keys arrive as keys, not system keys.
    if (!next || gActive != next || (InTree(next, gFocus) && gFocus != next)) return;
    auto was = gFocusWhenDeactivated.find(next);
    if (was != gFocusWhenDeactivated.end() && InTree(next, was->second) && IsWindowVisible(was->second) &&
        IsWindowEnabled(was->second))
        SetFocus(was->second);
    else
        SetFocus(next);
}

void ResetFocus() {
    gFocusWhenDeactivated.clear();
    gActiveBefore.clear();
    gActive = gFocus = gCapture = nullptr;
    gCursor = nullptr;
    gCaret = Caret{};
}

bool CaretVisible(HWND *owner, RECT *rect) {
    Window *w = W(gCaret.owner);
    if (!w || gCaret.hideCount > 0 || !Visible(w)) return false;
    *owner = gCaret.owner;
    *rect = RECT{gCaret.pos.x, gCaret.pos.y, gCaret.pos.x + gCaret.width, gCaret.pos.y + gCaret.height};
    return true;
}

} // namespace user_impl

using namespace user_impl;

HWND SetFocus(HWND hwnd) {
    if (hwnd && !W(hwnd)) return nullptr;
    HWND old = gFocus;
    if (hwnd == old) return old;
    if (hwnd) {
        HWND top = RootOf(hwnd);
        if (top != gActive) {
            ActivateWindow(top, WA_ACTIVE);
            if (gFocus == hwnd || !W(hwnd)) return old;
        }
    }
    HWND prev = gFocus;
    KillFocus(hwnd);
    if (hwnd && !W(hwnd)) return old;
    gInputGeneration++;
    gFocus = hwnd;
    if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, WPARAM(prev && W(prev) ? prev : nullptr), 0);
    return old;
}

HWND GetFocus() {
    return gFocus;
}

HWND SetActiveWindow(HWND hwnd) {
    if (hwnd && !W(hwnd)) return nullptr;
    HWND old = gActive;
    ActivateWindow(hwnd, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return gActive;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!W(hwnd)) return FALSE;
    ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() {
    return gActive;
}

HWND SetCapture(HWND hwnd) {
    if (hwnd && !W(hwnd)) return nullptr;
    HWND old = gCapture;
    if (hwnd == old) return old;
    gCapture = hwnd;
    gInputGeneration++;
    if (old && W(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = gCapture;
    gCapture = nullptr;
    if (old) {
        gInputGeneration++;
        if (W(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return gCapture;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = gCursor;
    gCursor = cursor;
    return old;
}

HCURSOR GetCursor() {
    return gCursor;
}

// ----- caret ------------------------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    if (!W(hwnd)) return FALSE;
    gCaret = Caret{};
    gCaret.owner = hwnd;
    gCaret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    gCaret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    return TRUE;
}

BOOL DestroyCaret() {
    if (!gCaret.owner) return FALSE;
    gCaret = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    if (!gCaret.owner || (hwnd && hwnd != gCaret.owner)) return FALSE;
    if (gCaret.hideCount > 0) gCaret.hideCount--;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    if (!gCaret.owner || (hwnd && hwnd != gCaret.owner)) return FALSE;
    gCaret.hideCount++;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!gCaret.owner) return FALSE;
    gCaret.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = gCaret.pos;
    return TRUE;
}
