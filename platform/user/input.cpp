// Physical input, headless: the injection calls of input.h, the key and mouse states, and the
// turning of queued input into messages when the program takes them (hit testing, activation on
// a click, WM_SETCURSOR, WM_PARENTNOTIFY, double clicks, keys to the focus or the active window).
#include "platform/user/internal.h"

#include <cstdlib>
#include <cstring>
#include <deque>

namespace user_impl {

namespace {

// One injected action waiting in the queue. Which fields count depends on kind: button for presses
// and releases, vk and ch for keys, menuWindow and menuId for a menu choice. The later fields
// cache the message made from it.
struct InputEvent {
    enum Kind { kMove, kDown, kUp, kKeyDown, kKeyUp, kMenu, kSwitchAway, kSwitchBack } kind = kMove;
    POINT pt{0, 0};
    int button = 0;
    UINT vk = 0;
    unsigned char ch = 0; // VK_PACKET's character
    HWND menuWindow = nullptr;
    UINT menuId = 0;
    DWORD time = 0;
    // The message it became, resolved when first looked at (and again when the focus, the
    // capture or the active window changed since).
    bool resolved = false;
    // The value of gInputGeneration when the message was resolved; a different current value makes
    // TakeInput resolve it again.
    unsigned generation = 0;
    // No message comes of the event. It still waits for the head of the queue, so that its state
    // changes are applied in order.
    bool drop = false;
    bool clickDecided = false, isDouble = false;
    MSG msg{};
    // Kept also for a dropped event: HTERROR marks a press on a disabled top-level window.
    LRESULT hit = HTCLIENT;
};

// The press that a following one may complete to a double click. Completing one clears valid, so a
// third quick press counts as a first one again.
struct LastClick {
    bool valid = false;
    DWORD time = 0;
    POINT pt{0, 0};
    HWND hwnd = nullptr;
    int button = 0;
    bool client = true;
};

} // namespace

static std::deque<InputEvent> gInput;
// Two views of the keyboard, bit 0x80 for down and 0x01 for toggled. The async table changes at
// injection, the sync table when the event is taken, so between the two GetAsyncKeyState already
// reports a press that GetKeyState does not.
static BYTE gSyncKeys[256];
static BYTE gAsyncKeys[256];
static POINT gSyncCursor{0, 0};
static POINT gAsyncCursor{0, 0};
static LastClick gLastClick;
static HWND gSwitchedAwayFrom = nullptr;
unsigned gInputGeneration = 1; // bumped by focus, capture and activation changes (focus.cpp)

// This table and the six below share one index, InputEvent::button: 0 left, 1 right, 2 middle.
// Their order must stay the same.
static const UINT kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
static const UINT kClientDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
static const UINT kClientUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
static const UINT kClientDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
static const UINT kNcDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};
static const UINT kNcUp[3] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCMBUTTONUP};
static const UINT kNcDbl[3] = {WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDBLCLK};

bool KeyDown(UINT vk) {
    return (gSyncKeys[vk & 0xFF] & 0x80) != 0;
}
bool AsyncKeyDown(UINT vk) {
    return (gAsyncKeys[vk & 0xFF] & 0x80) != 0;
}
void SetSyncCursor(POINT pt) {
    gSyncCursor = pt;
}
POINT SyncCursor() {
    return gSyncCursor;
}
POINT AsyncCursor() {
    return gAsyncCursor;
}

// The toggle bit flips only when the key was up, so a repeated down leaves it alone. From 0x00, a
// press gives 0x81, a repeat 0x81, the release 0x01 and the next press 0x80.
static void SetKey(BYTE *keys, UINT vk, bool down) {
    vk &= 0xFF;
    if (down) {
        if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01; // toggled on each press
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= BYTE(~0x80);
    }
}

// Brings the sync table in line with a key message. A down that ApplyState has already recorded
// changes nothing here, as SetKey ignores repeats. VK_PACKET carries a character and is no key
// that can be held.
void UpdateKeyStateForMessage(const MSG &msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam != VK_PACKET) SetKey(gSyncKeys, UINT(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.wParam != VK_PACKET) SetKey(gSyncKeys, UINT(msg.wParam), false);
        break;
    default:
        break;
    }
}

// Every window under the point, in the order a transparent one passes the point on: the deepest
// child of the topmost window first, then the windows beneath it.
static void AddCandidates(Window *w, POINT pt, std::vector<HWND> *out) {
    RECT client = ClientScreenRect(w);
    // Children are considered only inside the client area; over the frame or title the window
    // itself is the sole candidate.
    if (PointIn(client, pt.x, pt.y)) {
        for (HWND c : w->children) {
            Window *cw = W(c);
            if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
            if (PointIn(ScreenRect(cw), pt.x, pt.y)) AddCandidates(cw, pt, out);
        }
    }
    // Pushed after its children: for a window A holding B, which holds C, all under the point, the
    // order is C, B, A.
    out->push_back(w->handle);
}

// Collects the candidates first and then asks each with WM_NCHITTEST, since a procedure may
// destroy windows while it answers. The first one that is still alive and does not answer
// HTTRANSPARENT wins.
HWND HitTestPoint(POINT screen, LRESULT *hit) {
    std::vector<HWND> candidates;
    for (HWND t : TopLevelWindows()) {
        Window *w = W(t);
        if (!w || !(w->style & WS_VISIBLE) || !PointIn(ScreenRect(w), screen.x, screen.y)) continue;
        if (w->style & WS_DISABLED) {
            // A disabled window on top takes the point itself, without being asked. One further
            // down ends the search, so nothing beneath it can be reached through transparent
            // windows above.
            if (candidates.empty()) {
                *hit = HTERROR;
                return t;
            }
            break;
        }
        AddCandidates(w, screen, &candidates);
    }
    for (HWND c : candidates) {
        if (!W(c)) continue;
        // Each coordinate is packed as its low 16 bits, so a negative one keeps its sign when read
        // back as a short: -5 becomes 0xFFFB.
        LRESULT h = SendMessageA(c, WM_NCHITTEST, 0, MAKELPARAM(unsigned(screen.x), unsigned(screen.y)));
        if (h == HTTRANSPARENT || !W(c)) continue;
        *hit = h;
        return c;
    }
    *hit = HTNOWHERE;
    return nullptr;
}

// The sync table does not hold the event being resolved yet, so the changed button is overridden:
// a left press reports MK_LBUTTON although KeyDown(VK_LBUTTON) is still false. A move passes -1
// and overrides nothing.
static WPARAM MouseKeys(int changedButton, bool down) {
    WPARAM mk = 0;
    bool l = KeyDown(VK_LBUTTON), r = KeyDown(VK_RBUTTON), m = KeyDown(VK_MBUTTON);
    if (changedButton == 0) l = down;
    if (changedButton == 1) r = down;
    if (changedButton == 2) m = down;
    if (l) mk |= MK_LBUTTON;
    if (r) mk |= MK_RBUTTON;
    if (m) mk |= MK_MBUTTON;
    if (KeyDown(VK_SHIFT)) mk |= MK_SHIFT;
    if (KeyDown(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

static void ResolveKey(InputEvent &e) {
    bool down = e.kind == InputEvent::kKeyDown;
    HWND target = GetFocus();
    bool noFocus = false;
    if (!target) {
        // Without a focus window the active window gets the key, as a system key.
        target = GetActiveWindow();
        noFocus = true;
    }
    if (!target) {
        e.drop = true;
        return;
    }
    bool alt = e.vk == VK_MENU || KeyDown(VK_MENU);
    bool control = KeyDown(VK_CONTROL);
    // With a focus window, Alt makes a system key only without Control, so Ctrl+Alt combinations
    // stay WM_KEYDOWN. F10 is a system key in every case.
    bool sys = noFocus || (alt && !control) || e.vk == VK_F10;
    UINT scan = e.vk == VK_PACKET ? e.ch : 0;
    // Read before ApplyState records this event, so it tells the state before the key changed.
    bool wasDown = e.vk != VK_PACKET && KeyDown(e.vk);
    DWORD lp = 1u | (scan << 16);
    if (alt && !noFocus && e.vk != VK_F10) lp |= 1u << 29;
    // Bit 30 is the previous state and bit 31 the release. A first plain press gives 0x00000001, a
    // repeat 0x40000001, a release 0xC0000001.
    if (!down || wasDown) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    e.msg = MSG{target, message, WPARAM(e.vk), LPARAM(lp), e.time, e.pt};
}

static void ResolveMouse(InputEvent &e) {
    HWND capture = GetCapture();
    HWND target = nullptr;
    LRESULT hit = HTCLIENT;
    // The capturing window gets the mouse wherever it is, with no hit test and always as client
    // input, so its client coordinates may be negative or beyond its size.
    if (capture) {
        target = capture;
    } else {
        target = HitTestPoint(e.pt, &hit);
        if (!target || hit == HTNOWHERE || hit == HTERROR) {
            // Nothing under the point, or a window disabled (by a modal dialog): no message.
            e.drop = true;
            e.hit = hit;
            // The window stays noted although no message results: TakeInput sends a dropped press
            // on a disabled window to it as WM_SETCURSOR.
            e.msg.hwnd = target;
            return;
        }
    }
    e.hit = hit;
    Window *w = W(target);
    bool client = hit == HTCLIENT;
    UINT message = WM_MOUSEMOVE;
    if (e.kind == InputEvent::kMove) {
        message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else if (e.kind == InputEvent::kUp) {
        message = client ? kClientUp[e.button] : kNcUp[e.button];
    } else {
        message = client ? kClientDown[e.button] : kNcDown[e.button];
        // Whether a press is the second of a double click is decided once, when it is first
        // looked at (a later look, after the focus or capture changed, keeps the decision).
        if (!e.clickDecided) {
            e.clickDecided = true;
            // CS_DBLCLKS is required in the client area only; presses on the frame or title double
            // without it.
            bool dblStyle = !client || (w->cls->style & CS_DBLCLKS);
            // The metrics give the whole width and height around the first press, so half counts
            // on each side: a metric of 4 allows 2 pixels either way.
            int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            // The time difference is taken as an unsigned DWORD, so it stays right when the tick
            // count wraps to zero between the presses.
            bool dbl = gLastClick.valid && gLastClick.hwnd == target && gLastClick.button == e.button &&
                       gLastClick.client == client && DWORD(e.time - gLastClick.time) <= GetDoubleClickTime() &&
                       std::abs(e.pt.x - gLastClick.pt.x) <= dx && std::abs(e.pt.y - gLastClick.pt.y) <= dy;
            e.isDouble = dbl && dblStyle;
            if (e.isDouble)
                gLastClick.valid = false;
            else
                gLastClick = LastClick{true, e.time, e.pt, target, e.button, client};
        }
        if (e.isDouble) message = client ? kClientDbl[e.button] : kNcDbl[e.button];
    }
    LPARAM lp;
    WPARAM wp;
    // Client messages carry client coordinates and the held keys, the others screen coordinates
    // and the hit code. With the client origin at (100, 50), the screen point (130, 80) becomes
    // (30, 30).
    if (client) {
        POINT o = ClientOrigin(w);
        lp = MAKELPARAM(unsigned(e.pt.x - o.x), unsigned(e.pt.y - o.y));
        wp = MouseKeys(e.kind == InputEvent::kMove ? -1 : e.button, e.kind == InputEvent::kDown);
    } else {
        lp = MAKELPARAM(unsigned(e.pt.x), unsigned(e.pt.y));
        wp = WPARAM(hit);
    }
    e.msg = MSG{target, message, wp, lp, e.time, e.pt};
}

static void Resolve(InputEvent &e) {
    e.drop = false;
    e.resolved = true;
    // Noted before resolving, because the hit test runs window procedures: if one of them moves
    // the focus or capture, the number is already old and a later look resolves the event anew.
    e.generation = gInputGeneration;
    switch (e.kind) {
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
        ResolveKey(e);
        break;
    case InputEvent::kMove:
    case InputEvent::kDown:
    case InputEvent::kUp:
        ResolveMouse(e);
        break;
    case InputEvent::kMenu: {
        Window *w = W(e.menuWindow);
        // A choice the user could not make yields no message: the window is gone or disabled, has
        // no menu, or the menu has no enabled command of this id.
        if (!w || (w->style & WS_DISABLED) || !w->menu || !MenuHasEnabledCommand(w->menu, e.menuId, nullptr, nullptr)) {
            e.drop = true;
            break;
        }
        e.msg = MSG{e.menuWindow, WM_COMMAND, WPARAM(e.menuId), 0, e.time, e.pt}; // the whole id (notification 0)
        break;
    }
    default:
        e.drop = true;
        break;
    }
}

// The state changes of an event that is taken (or dropped at the head of the queue).
static void ApplyState(const InputEvent &e) {
    switch (e.kind) {
    case InputEvent::kMove:
        gSyncCursor = e.pt;
        break;
    case InputEvent::kDown:
    case InputEvent::kUp:
        gSyncCursor = e.pt;
        // Mouse buttons live in the key table too, which is where MouseKeys and GetKeyState find
        // them.
        SetKey(gSyncKeys, kButtonVk[e.button], e.kind == InputEvent::kDown);
        break;
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
        if (e.vk != VK_PACKET) SetKey(gSyncKeys, e.vk, e.kind == InputEvent::kKeyDown);
        break;
    default:
        break;
    }
}

static void SwitchAway() {
    HWND active = GetActiveWindow();
    // With no active window the one remembered earlier is kept, so a second switch away does not
    // lose it.
    if (!active) return;
    gSwitchedAwayFrom = active;
    ActivateWindow(nullptr, WA_INACTIVE);
}

static void SwitchBack() {
    HWND back = gSwitchedAwayFrom;
    gSwitchedAwayFrom = nullptr;
    // A window closed, hidden or disabled in the meantime is not activated, and no other is chosen
    // in its place.
    if (W(back) && IsWindowVisible(back) && IsWindowEnabled(back)) ActivateWindow(back, WA_ACTIVE);
}

// What a taken mouse press does before its message is handed out: activation of an inactive
// window, the cursor request, and the parents' notification. False when the press is eaten.
static bool PressEffects(InputEvent &e) {
    HWND target = e.msg.hwnd;
    LRESULT hit = e.hit;
    UINT message = e.msg.message;
    // False for moves and releases, which also pass through here but only need the cursor request.
    bool press = message == kClientDown[e.button] || message == kNcDown[e.button] || message == kClientDbl[e.button] ||
                 message == kNcDbl[e.button];
    HWND capture = GetCapture();
    if (press && !capture) {
        HWND top = RootOf(target);
        if (top && top != GetActiveWindow()) {
            // The window under the point decides. MA_NOACTIVATE lets the press through without
            // activation; the two EAT answers discard it, though the button state has already been
            // recorded.
            LRESULT r = SendMessageA(target, WM_MOUSEACTIVATE, WPARAM(top), MAKELPARAM(unsigned(hit), message));
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
        }
    }
    // Checked again after each message sent, as a procedure may have destroyed the target.
    if (!W(target)) return false;
    if (!capture) SendMessageA(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(unsigned(hit), message));
    if (!W(target)) return false;
    if (press && !capture) {
        Window *w = W(target);
        HWND child = target;
        // Climbs from the target and tells each parent in that parent's own client coordinates:
        // for a button in a panel in a frame, first the panel, then the frame. A
        // WS_EX_NOPARENTNOTIFY window on the way ends the climb.
        while (w && !IsTopLevel(w) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
            HWND parent = w->parent;
            Window *pw = W(parent);
            if (!pw) break;
            POINT o = ClientOrigin(pw);
            // The plain down message is named even when the press was a double click.
            SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(kClientDown[e.button], 0),
                         MAKELPARAM(unsigned(e.pt.x - o.x), unsigned(e.pt.y - o.y)));
            child = parent;
            w = W(child);
        }
    }
    return W(target) != nullptr;
}

// Looks for the first queued event whose message passes the filter. Events that do not pass stay
// queued for a later call. With remove false the message is only shown: no key state, activation
// or cursor request follows until it is taken.
bool TakeInput(MSG *msg, HWND filter, UINT lo, UINT hi, bool remove) {
    for (size_t i = 0; i < gInput.size();) {
        InputEvent &e = gInput[i];
        if (e.kind == InputEvent::kSwitchAway || e.kind == InputEvent::kSwitchBack) {
            // A switch waits until it heads the queue, so the program is not deactivated before
            // earlier input has been taken.
            if (i != 0) {
                i++;
                continue;
            }
            // Copied first, since e refers into the queue and popping ends that element. The same
            // holds for the copies below.
            InputEvent taken = e;
            gInput.pop_front();
            if (taken.kind == InputEvent::kSwitchAway)
                SwitchAway();
            else
                SwitchBack();
            continue;
        }
        if (!e.resolved || e.generation != gInputGeneration) Resolve(gInput[i]);
        // Resolving may run window procedures that take input themselves, so the index is checked
        // and the element fetched anew.
        if (i >= gInput.size()) break;
        InputEvent &r = gInput[i];
        if (r.drop) {
            if (i == 0) {
                InputEvent taken = r;
                gInput.pop_front();
                ApplyState(taken);
                if (taken.kind == InputEvent::kDown && taken.hit == HTERROR && W(taken.msg.hwnd)) {
                    // A press on a window disabled by a modal dialog: its default procedure beeps
                    // and brings the dialog forward.
                    SendMessageA(taken.msg.hwnd, WM_SETCURSOR, WPARAM(taken.msg.hwnd),
                                 MAKELPARAM(unsigned(HTERROR), kClientDown[taken.button]));
                }
                continue;
            }
            i++;
            continue;
        }
        // A filter of -1 matches no input event.
        bool hwndOk = !filter || (filter != reinterpret_cast<HWND>(-1) && r.msg.hwnd == filter);
        if (!hwndOk || !InRange(r.msg.message, lo, hi)) {
            i++;
            continue;
        }
        if (!remove) {
            *msg = r.msg;
            return true;
        }
        InputEvent taken = r;
        gInput.erase(gInput.begin() + long(i));
        // Comes after resolving, which needs the old key state, and before PressEffects, so that
        // the procedures called there see the new one.
        ApplyState(taken);
        if (taken.kind == InputEvent::kMenu) {
            // The choice is run through the menu first; when that returns 0 or the window is gone,
            // the event is used up without a message and the search goes on.
            UINT id = RunMenuBarChoice(taken.menuWindow, -1, taken.menuId, false);
            if (!id || !W(taken.menuWindow)) continue;
            *msg = taken.msg;
            return true;
        }
        if (taken.kind == InputEvent::kDown || taken.kind == InputEvent::kUp || taken.kind == InputEvent::kMove) {
            if (!PressEffects(taken)) continue;
        }
        if (!W(taken.msg.hwnd)) continue;
        *msg = taken.msg;
        return true;
    }
    return false;
}

void ResetInput() {
    gInput.clear();
    memset(gSyncKeys, 0, sizeof gSyncKeys);
    memset(gAsyncKeys, 0, sizeof gAsyncKeys);
    gSyncCursor = gAsyncCursor = POINT{0, 0};
    gLastClick = LastClick{};
    gSwitchedAwayFrom = nullptr;
    // May start over only because the queue was emptied above: no event is left holding an old
    // number that could match again.
    gInputGeneration = 1;
}

static void Queue(InputEvent e) {
    e.time = Now();
    gInput.push_back(e);
    NoteArrival();
}

} // namespace user_impl

using namespace user_impl;

// ----- injection --------------------------------------------------------------------------------

void InjectMouseMove(int x, int y) {
    gAsyncCursor = POINT{x, y};
    InputEvent e;
    e.kind = InputEvent::kMove;
    e.pt = POINT{x, y};
    Queue(e);
}

static void MouseButton(int x, int y, StandInMouseButton button, bool down) {
    // The pointer first travels to the place, so a press elsewhere is preceded by a move event. A
    // press at the current position queues no move.
    if (gAsyncCursor.x != x || gAsyncCursor.y != y) InjectMouseMove(x, y);
    // A button outside 0 to 2 counts as the left one, which keeps the table index in range.
    int b = button < 0 || button > 2 ? 0 : int(button);
    SetKey(gAsyncKeys, kButtonVk[b], down);
    InputEvent e;
    e.kind = down ? InputEvent::kDown : InputEvent::kUp;
    e.pt = POINT{x, y};
    e.button = b;
    Queue(e);
}

void InjectMouseDown(int x, int y, StandInMouseButton button) {
    MouseButton(x, y, button, true);
}
void InjectMouseUp(int x, int y, StandInMouseButton button) {
    MouseButton(x, y, button, false);
}

void InjectClick(int x, int y, StandInMouseButton button) {
    MouseButton(x, y, button, true);
    MouseButton(x, y, button, false);
}

// Queues two ordinary clicks; ResolveMouse makes the second press a double click if time, distance
// and window class allow.
void InjectDoubleClick(int x, int y, StandInMouseButton button) {
    InjectClick(x, y, button);
    InjectClick(x, y, button);
}

void InjectClientClick(HWND hwnd, int x, int y, StandInMouseButton button) {
    POINT p{x, y};
    // When the conversion fails, nothing is queued.
    if (!ClientToScreen(hwnd, &p)) return;
    InjectClick(p.x, p.y, button);
}

void InjectKeyDown(UINT virtualKey) {
    // Calling this again without a release acts as key repeat: the later down messages carry bit
    // 30.
    SetKey(gAsyncKeys, virtualKey, true);
    InputEvent e;
    e.kind = InputEvent::kKeyDown;
    e.vk = virtualKey & 0xFF;
    e.pt = gAsyncCursor;
    Queue(e);
}

void InjectKeyUp(UINT virtualKey) {
    SetKey(gAsyncKeys, virtualKey, false);
    InputEvent e;
    e.kind = InputEvent::kKeyUp;
    e.vk = virtualKey & 0xFF;
    e.pt = gAsyncCursor;
    Queue(e);
}

void InjectKey(UINT virtualKey) {
    InjectKeyDown(virtualKey);
    InjectKeyUp(virtualKey);
}

// The modifier is held around the key: VK_CONTROL with 'C' queues Control down, C down, C up,
// Control up.
void InjectChord(UINT modifierKey, UINT virtualKey) {
    InjectKeyDown(modifierKey);
    InjectKey(virtualKey);
    InjectKeyUp(modifierKey);
}

void InjectText(const char *text) {
    for (const char *p = text; p && *p; p++) {
        unsigned char c = (unsigned char)*p;
        UINT vk;
        bool shift;
        if (KeyForChar(c, &vk, &shift)) {
            // Shift is pressed and released for each character that needs it, unless the caller
            // already holds it; then it is left down.
            bool holdShift = shift && !AsyncKeyDown(VK_SHIFT);
            if (holdShift) InjectKeyDown(VK_SHIFT);
            InjectKey(vk);
            if (holdShift) InjectKeyUp(VK_SHIFT);
            continue;
        }
        // A character with no key of its own is sent as VK_PACKET. A null text queues nothing.
        InjectCharacter(c);
    }
}

// Queues a down and an up without touching the key tables. ResolveKey puts the character in bits
// 16 to 23 of lParam: 0x41 gives 0x00410001 for a plain down.
void InjectCharacter(unsigned char c) {
    for (int up = 0; up < 2; up++) {
        InputEvent e;
        e.kind = up ? InputEvent::kKeyUp : InputEvent::kKeyDown;
        e.vk = VK_PACKET;
        e.ch = c;
        e.pt = gAsyncCursor;
        Queue(e);
    }
}

// Nothing is checked here; whether the command exists and is enabled is judged when the queue is
// read.
void InjectMenuChoice(HWND window, UINT commandId) {
    InputEvent e;
    e.kind = InputEvent::kMenu;
    e.menuWindow = window;
    e.menuId = commandId;
    e.pt = gAsyncCursor;
    Queue(e);
}

void InjectSwitchAway() {
    InputEvent e;
    e.kind = InputEvent::kSwitchAway;
    Queue(e);
}

void InjectSwitchBack() {
    InputEvent e;
    e.kind = InputEvent::kSwitchBack;
    Queue(e);
}

// Counts events, not messages: switches and events that will be dropped are included.
size_t StandInPendingInput() {
    return gInput.size();
}

// ----- key and cursor states --------------------------------------------------------------------

SHORT GetKeyState(int virtualKey) {
    BYTE k = gSyncKeys[virtualKey & 0xFF];
    // A key that is down and toggled gives 0x8001, which is negative as a SHORT, so callers may
    // test for less than zero.
    return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    return (gAsyncKeys[virtualKey & 0xFF] & 0x80) ? SHORT(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE *keyState) {
    if (!keyState) return FALSE;
    // Copies 256 bytes, which the caller's buffer must hold.
    memcpy(keyState, gSyncKeys, sizeof gSyncKeys);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = gAsyncCursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Queues a move like the mouse would: GetCursorPos reports the new place at once, the mouse
    // message follows when the queue is read.
    InjectMouseMove(x, y);
    return TRUE;
}
