// Mouse, keyboard and timing on the platform's queue, key states and clock.
#include "toolbox/input.h"

#include <cstdlib>

#include "frame/globals/globals.h"
#include "platform/shell/shell.h"
#include "platform/user/display.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "toolbox/ports.h"

static const DWORD kDelayUnitMillis = 16; // one Delay tick

// Takes, translates and dispatches the next pending mouse message; false when none was pending.
static bool TakeMouseMessage(MSG *msg) {
    if (!PeekMessageA(msg, nullptr, WM_MOUSEFIRST, WM_MOUSEHWHEEL, PM_REMOVE)) return false;
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return true;
}

Boolean Button() {
    MSG msg{};
    if (!TakeMouseMessage(&msg)) return 0;
    return msg.message == WM_LBUTTONDOWN ? 1 : 0;
}

Boolean StillDown() {
    MSG msg{};
    // A person holding the button: wait for the next input rather than asking again at once.
    if (!TakeMouseMessage(&msg) && (!StandInDisplayUsed() || !StandInWaitForInput(50) || !TakeMouseMessage(&msg)))
        return 1;
    switch (msg.message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return 0;
    default:
        return 1;
    }
}

void GetMouse(Point *p) {
    if (!p) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(gPortWindow, &cursor);
    p->h = cursor.x;
    p->v = cursor.y;
}

void GetKeys(KeyMap keys) {
    if (keys) keys[0] = keys[1] = keys[2] = keys[3] = 0;
    BYTE state[256] = {};
    GetKeyboardState(state);
    int32_t word = 0;
    if (gOptionKeyDown == 1)
        word = kKeyMapOption;
    else if (state[VK_SHIFT] & 0x80)
        word = kKeyMapShift;
    else if (state[VK_CONTROL] & 0x80)
        word = kKeyMapControl;
    if (keys) keys[1] = word;
    gOptionKeyDown = 0;
}

Boolean IsOptionKeyDown() {
    KeyMap keys;
    GetKeys(keys);
    return keys[1] == kKeyMapOption ? 1 : 0;
}

Boolean FlushEvents(int32_t eventMask, int32_t stopMask) {
    for (;;) {
        MSG msg{};
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (gLastMessage != int16_t(WM_PAINT)) continue;
        if (!msg.hwnd) return 1;
        // Validate the update area without drawing, so that no paint request waits behind a
        // modal dialog. gPortDC is left naming the ended paint context: callers set the port
        // again before drawing.
        SetPortDC(nullptr);
        PAINTSTRUCT *paint = UpdatePaintRecord();
        gPortDC = BeginPaint(msg.hwnd, paint);
        EndPaint(msg.hwnd, paint);
    }
}

uint32_t TickCount() {
    return GetTickCount() / 10;
}

void Delay(int32_t ticks, uint32_t *finalTicks) {
    const DWORD start = GetTickCount();
    const int64_t wait = int64_t(ticks) * kDelayUnitMillis;
    while (int64_t(GetTickCount() - start) <= wait)
        gUserHooks.sleep(1);
}

void YieldToSystem(int32_t a, int32_t b) {}

void InitCursor() {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void SetCursor(const Cursor *cursor) {}

void *GetCursor(int16_t number) {
    if (number == 4) return LoadCursorA(nullptr, IDC_WAIT);
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(number), "CURS");
    return resource ? LoadResource(nullptr, resource) : nullptr;
}

int32_t Random(int32_t n) {
    const int32_t r = rand() & 0x7FFF;
    if (n < 1) return 0;
    const int32_t divisor = 32767 / n;
    if (divisor == 0) return r + 1;
    return r / divisor + 1;
}

Boolean LacksFlags(int32_t value, int32_t mask) {
    return (value & mask) != mask ? 1 : 0;
}

int32_t GetPlatformId() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return 0;
    return int32_t(version.dwPlatformId);
}
