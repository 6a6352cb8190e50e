// Event translation: one message is fetched, translated and dispatched; the window procedures
// record every message that reaches them as the last message, and the event is built from that
// record and from the fetched message.
#include "frame/events.h"

#include <strings.h>

#include "layout/globals/sheet.h"
#include "layout/stock.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"

static const WPARAM kFirstMenuCommand = 12800; // command ids above this are menu choices
static bool gEventSourceEnded;
WindowPtr gEventPaintWindow = nullptr;

WindowPtr EventWindow(int32_t message) {
    return reinterpret_cast<WindowPtr>(uintptr_t(uint32_t(message)));
}

int32_t WindowEventMessage(WindowPtr window) {
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(window)));
}

static bool ClassIs(HWND window, const char *name) {
    char className[32] = {};
    return window && GetClassNameA(window, className, sizeof className) && strcasecmp(className, name) == 0;
}

static Point PointOfLParam(intptr_t lParam) {
    return Point{int32_t(LOWORD(uintptr_t(lParam))), int32_t(HIWORD(uintptr_t(lParam)))};
}

static void SetEvent(EventRecord *event, int32_t what, int32_t message, Point where, int32_t modifiers) {
    event->what = what;
    event->message = message;
    event->where = where;
    event->modifiers = modifiers;
}

// A press on a control is moved to its parent: the point in the parent's client pixels, written
// back into the last message, whose window becomes the parent.
static Point MoveClickToParent() {
    Point p = PointOfLParam(gLastLParam);
    Rect r;
    GetControlRect(gLastMessageWindow, &r);
    p.h += r.left;
    p.v += r.top;
    gLastLParam = intptr_t(MAKELPARAM(unsigned(p.h), unsigned(p.v)));
    gLastMessageWindow = GetParent(gLastMessageWindow);
    return p;
}

// The first letter key from A to Z that the keyboard shows down; 0 when none is.
static int32_t FirstLetterDown() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    for (int vk = 'A'; vk <= 'Z'; ++vk)
        if (keys[vk] & 0x80) return vk;
    return 0;
}

static bool ControlDown() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    return (keys[VK_CONTROL] & 0x80) != 0;
}

// A system key (pressed with Alt): digits and the letters A to Y stand for themselves, the arrows
// for their key codes; 0 for any other key.
static int32_t SystemKeyCode(WPARAM vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Y')) return int32_t(vk);
    switch (vk) {
    case VK_LEFT:
        return kLeftArrow;
    case VK_UP:
        return kUpArrow;
    case VK_RIGHT:
        return kRightArrow;
    case VK_DOWN:
        return kDownArrow;
    default:
        return 0;
    }
}

// Whether Alt with the letter opens a menu of the frame's menu bar (its underlined letter): the
// platform opens the menu, and the key is no key of the program's.
static bool MenuBarLetter(WPARAM vk) {
    if (vk < 'A' || vk > 'Z') return false;
    HMENU bar = gFrameWindow ? GetMenu(gFrameWindow) : nullptr;
    const int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        char title[64] = {};
        GetMenuStringA(bar, UINT(i), title, sizeof title, MF_BYPOSITION);
        for (const char *p = title; p[0] && p[1]; ++p) {
            if (p[0] != '&') continue;
            if (p[1] != '&' && (p[1] & ~0x20) == char(vk)) return true;
            ++p;
        }
    }
    return false;
}

// A command notification from a control (not a menu choice).
static bool ControlCommandEvent(const MSG &msg, EventRecord *event) {
    HWND control = reinterpret_cast<HWND>(gLastLParam);
    if (ClassIs(control, "ListBox")) {
        switch (HIWORD(gLastWParam)) {
        case 2: // double click
            StockListDoubleClick();
            break;
        case 1: // selection changed
            StockListSelectionChanged();
            break;
        default:
            break;
        }
        return false;
    }
    if (ClassIs(control, "Edit")) {
        // The field's own notifications make no event.
        gLastMessage = 0;
        DefWindowProcA(msg.hwnd, WM_COMMAND, msg.wParam, msg.lParam);
        return false;
    }
    // A push button reports its click when it is released: a mouse-down in the parent at the
    // cursor.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(gLastMessageWindow, &cursor);
    SetEvent(event, kMouseDown, int32_t(msg.lParam), Point{cursor.x, cursor.y}, 0);
    return true;
}

// The event of the last message; false when it makes none.
static bool BuildEvent(const MSG &msg, EventRecord *event) {
    switch (uint16_t(gLastMessage)) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (ClassIs(gLastMessageWindow, "Static") || ClassIs(gLastMessageWindow, "Button") ||
            ClassIs(gLastMessageWindow, "Edit")) {
            SetEvent(event, kMouseDown, 0, MoveClickToParent(), 0);
            return true;
        }
        if (gLastMessageWindow != GetActiveWindow()) {
            // A click on a window that is not active only activates it.
            SetActiveWindow(gLastMessageWindow);
            return false;
        }
        SetEvent(event, kMouseDown, 0, PointOfLParam(gLastLParam), 0);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        SetEvent(event, kMouseUp, 0, PointOfLParam(gLastLParam), 0);
        return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        return false;
    case WM_SYSKEYDOWN: {
        if ((msg.lParam & (1 << 29)) && MenuBarLetter(msg.wParam)) return false;
        // The Alt key on its own sets nothing: the key pressed with it does (the Alt that opened a
        // menu from the keys left the latch set, and the next Save wrote the layout's text form).
        if (msg.wParam == VK_MENU) return false;
        gOptionKeyDown = 1;
        const int32_t code = SystemKeyCode(msg.wParam);
        if (!code) return false;
        SetEvent(event, kKeyDown, code, Point{0, 0}, 0);
        return true;
    }
    case WM_KEYDOWN: {
        if (msg.wParam == VK_DELETE) {
            SetEvent(event, kKeyDown, kDeleteKey, Point{0, 0}, 0);
            return true;
        }
        // The arrows nudge the selected items when the keys go to the layout window or a tool
        // window of it, or the program takes them for the layout (elsewhere in a field they move
        // the caret, and the field takes them itself).
        const bool layoutKeys =
            (msg.hwnd && (msg.hwnd == gLayoutWindow || msg.hwnd == gToolBoxWindow || msg.hwnd == gToolbarWindow)) ||
            (gCurrentWindow && gCurrentWindow == gLayoutWindow);
        const int32_t arrow = msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN ? SystemKeyCode(msg.wParam) : 0;
        if (!layoutKeys || !arrow) return false; // characters come with WM_CHAR
        SetEvent(event, kKeyDown, arrow, Point{0, 0}, 0);
        return true;
    }
    case WM_CHAR:
        if (ControlDown()) {
            // The letter held with Control (always a capital), not the control character; 0 when
            // Control was held with a key that is no letter.
            SetEvent(event, kKeyDown, FirstLetterDown(), Point{0, 0}, 3);
        } else {
            SetEvent(event, kKeyDown, int32_t(msg.wParam & 0xFF), Point{0, 0}, 0);
        }
        return true;
    case WM_PAINT:
        SetEvent(event, kUpdateEvt, WindowEventMessage(msg.hwnd), Point{0, 0}, 0);
        return true;
    case WM_ACTIVATE: {
        WindowPtr window = gCurrentWindow ? gCurrentWindow : msg.hwnd;
        PostMessageA(window, WM_PAINT, 0, 0);
        SetEvent(event, kActivateEvt, WindowEventMessage(window), Point{0, 0}, msg.wParam ? 1 : 0);
        return true;
    }
    case WM_COMMAND:
        if (msg.wParam > kFirstMenuCommand) {
            // A menu choice: a mouse-down in the menu bar, the item as h and the menu as v.
            SetEvent(event, kMouseDown, WindowEventMessage(msg.hwnd),
                     Point{int32_t(msg.wParam % 100), int32_t(msg.wParam / 100)}, 0);
            return true;
        }
        return ControlCommandEvent(msg, event);
    default:
        return false; // the one-second timer among them
    }
}

int GetNextEvent(int32_t eventMask, EventRecord *event) {
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) return 0; // the quit message: swallowed
    if (got < 0) {
        // Nothing can ever arrive (no window, timer or input is left): the run is over.
        gEventSourceEnded = true;
        gLoopResult = -1;
        return 0;
    }
    TranslateMessage(&msg);
    gEventPaintWindow = msg.message == WM_PAINT ? msg.hwnd : nullptr;
    DispatchMessageA(&msg);
    gEventPaintWindow = nullptr;
    EventRecord built = *event;
    built.when = int32_t(msg.time);
    if (!BuildEvent(msg, &built)) return 0;
    *event = built;
    return 1;
}

bool EventSourceEnded() {
    return gEventSourceEnded;
}

void ResetEventSource() {
    gEventSourceEnded = false;
    gEventPaintWindow = nullptr;
}

int WaitNextEvent(int32_t eventMask, EventRecord *event, int32_t sleepTime, void *mouseRegion) {
    return GetNextEvent(eventMask, event);
}
