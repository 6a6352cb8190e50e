// Messages and the queue: sending (a direct, possibly nested call), posting, retrieval in the
// platform's order (posted, input, quit, paint, timers), translation of keys into characters,
// dispatch, timers, the clock and the wait, the wait sources and messages sent by other programs.
#include "platform/user/internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace user_impl {

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    DWORD due;
};

struct WaitSource {
    int fd;
    void (*ready)(int, void *);
    void *context;
    bool writable; // also ready when the descriptor can be written
};

struct ExternalSend {
    void (*onReply)(LRESULT, void *);
    void *context;
    bool replied;
};

} // namespace

static std::deque<MSG> gPosted;
static std::vector<Timer> gTimers;
static UINT_PTR gNextThreadTimer = 1;
static bool gQuitPending = false;
static int gQuitCode = 0;
static DWORD gLastMessageTime = 0;
static POINT gLastMessagePos{0, 0};
static std::vector<WaitSource> gWaitSources;
static std::vector<ExternalSend> gExternalSends;
static bool gManualClock = false;
static DWORD gManualTicks = 1000000;
static bool gStarvedWarned = false;
static int gModalLoops = 0;          // modal loops of the stand-in running now
static std::vector<HWND> gPaintLeft; // windows that left a paint request for the program's own loop
// What arrived in the queue so far (a count), how much of it the last look (PeekMessage, GetMessage)
// had seen, and when that look was: WaitMessage waits for what came after it.
static uint64_t gArrivals = 0;
static uint64_t gArrivalsSeen = 0;
static DWORD gLookTime = 0;

static DWORD RealTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return DWORD(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

static void RealSleep(DWORD millis) {
    if (millis > 1000) millis = 1000; // wake now and then: the caller checks again
    usleep(useconds_t(millis) * 1000u);
}

static DWORD ManualTickCount() {
    return gManualTicks;
}
static void ManualSleep(DWORD millis) {
    gManualTicks += millis;
}

DWORD Now() {
    return gUserHooks.tickCount();
}

void NoteArrival() {
    gArrivals++;
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(hwnd, message, wParam, lParam);
}

static bool Due(const Timer &t, DWORD now) {
    return int32_t(now - t.due) >= 0;
}

static bool MatchesWindow(HWND msgWindow, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgWindow == nullptr;
    return msgWindow == filter;
}

bool NeedsPaint(const Window *w) {
    return w && !w->update.Empty() && Visible(w);
}

static bool PaintLeft(HWND hwnd) {
    return std::find(gPaintLeft.begin(), gPaintLeft.end(), hwnd) != gPaintLeft.end();
}

static HWND FindPaint(Window *w, HWND filter) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (NeedsPaint(w) && MatchesWindow(w->handle, filter) && !PaintLeft(w->handle)) return w->handle;
    for (HWND c : w->children)
        if (Window *cw = W(c))
            if (HWND found = FindPaint(cw, filter)) return found;
    return nullptr;
}

HWND WindowNeedingPaint(HWND filter) {
    if (filter == reinterpret_cast<HWND>(-1)) return nullptr;
    for (HWND t : TopLevelWindows())
        if (Window *w = W(t))
            if (HWND found = FindPaint(w, filter)) return found;
    return nullptr;
}

void ForgetWindowMessages(HWND hwnd) {
    gPosted.erase(std::remove_if(gPosted.begin(), gPosted.end(), [hwnd](const MSG &m) { return m.hwnd == hwnd; }),
                  gPosted.end());
    gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [hwnd](const Timer &t) { return t.hwnd == hwnd; }),
                  gTimers.end());
    gPaintLeft.erase(std::remove(gPaintLeft.begin(), gPaintLeft.end(), hwnd), gPaintLeft.end());
}

ModalLoopScope::ModalLoopScope() {
    gModalLoops++;
}

ModalLoopScope::~ModalLoopScope() {
    // Back in the program's own loop, the windows it paints itself are asked again.
    if (--gModalLoops == 0) gPaintLeft.clear();
}

static void ServeWaitSources(int timeoutMillis) {
    if (gWaitSources.empty()) return;
    std::vector<pollfd> fds;
    for (const WaitSource &s : gWaitSources)
        fds.push_back(pollfd{s.fd, short(s.writable ? POLLIN | POLLOUT : POLLIN), 0});
    int n = poll(fds.data(), fds.size(), timeoutMillis);
    if (n <= 0) return;
    // A callback may add or remove sources: look each ready one up again.
    for (const pollfd &p : fds) {
        if (!(p.revents & (POLLIN | POLLOUT | POLLHUP | POLLERR))) continue;
        for (const WaitSource &s : gWaitSources) {
            if (s.fd == p.fd) {
                WaitSource copy = s;
                copy.ready(copy.fd, copy.context);
                break;
            }
        }
    }
}

// The core of PeekMessage: the first message passing the filters, in the platform's order.
static bool Fetch(MSG *msg, HWND filter, UINT lo, UINT hi, bool remove) {
    if (gDisplayBackEnd) gDisplayBackEnd->serve(false);
    ServeWaitSources(0);
    for (auto it = gPosted.begin(); it != gPosted.end(); ++it) {
        if (!MatchesWindow(it->hwnd, filter) || !InRange(it->message, lo, hi)) continue;
        *msg = *it;
        if (remove) gPosted.erase(it);
        return true;
    }
    if (TakeInput(msg, filter, lo, hi, remove)) return true;
    // Input handling may have posted messages (a menu choice's WM_COMMAND): they come first.
    for (auto it = gPosted.begin(); it != gPosted.end(); ++it) {
        if (!MatchesWindow(it->hwnd, filter) || !InRange(it->message, lo, hi)) continue;
        *msg = *it;
        if (remove) gPosted.erase(it);
        return true;
    }
    if (gQuitPending && InRange(WM_QUIT, lo, hi) && (!filter || filter == reinterpret_cast<HWND>(-1))) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(gQuitCode), 0, Now(), AsyncCursor()};
        if (remove) gQuitPending = false;
        return true;
    }
    if (InRange(WM_PAINT, lo, hi)) {
        if (HWND p = WindowNeedingPaint(filter)) {
            *msg = MSG{p, WM_PAINT, 0, 0, Now(), AsyncCursor()};
            return true;
        }
    }
    if (InRange(WM_TIMER, lo, hi)) {
        DWORD now = Now();
        for (Timer &t : gTimers) {
            if (!Due(t, now) || !MatchesWindow(t.hwnd, filter)) continue;
            *msg = MSG{t.hwnd, WM_TIMER, t.id, LPARAM(t.proc), now, AsyncCursor()};
            if (remove) t.due = now + t.elapse;
            return true;
        }
    }
    return false;
}

bool QueueIdle() {
    MSG msg;
    return !Fetch(&msg, nullptr, 0, 0, false);
}

void ResetQueue() {
    gPosted.clear();
    gTimers.clear();
    gNextThreadTimer = 1;
    gQuitPending = false;
    gQuitCode = 0;
    gLastMessageTime = 0;
    gLastMessagePos = POINT{0, 0};
    gWaitSources.clear();
    gExternalSends.clear();
    gManualClock = false;
    gManualTicks = 1000000;
    gStarvedWarned = false;
    gModalLoops = 0;
    gPaintLeft.clear();
    gArrivals = gArrivalsSeen = 0;
    gLookTime = 0;
    gUserHooks = UserHooks{RealTickCount, RealSleep};
}

// ----- keyboard layout (US) ---------------------------------------------------------------------

// The digit row and the punctuation keys: unshifted and shifted characters.
static const struct {
    UINT vk;
    char plain;
    char shifted;
} kKeyChars[] = {
    {'0', '0', ')'},          {'1', '1', '!'},          {'2', '2', '@'},           {'3', '3', '#'},
    {'4', '4', '$'},          {'5', '5', '%'},          {'6', '6', '^'},           {'7', '7', '&'}, // 5
    {'8', '8', '*'},          {'9', '9', '('},          {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, // 10
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
};

int CharFromKey(UINT vk, bool shift, bool control, bool capsLock) {
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return int(vk - 'A' + 1);
        bool upper = shift != capsLock;
        return upper ? int(vk) : int(vk - 'A' + 'a');
    }
    switch (vk) {
    case VK_RETURN:
        return control ? 10 : 13;
    case VK_BACK:
        return control ? 127 : 8;
    case VK_TAB:
        return control ? -1 : 9;
    case VK_ESCAPE:
        return 27;
    case VK_OEM_4:
        if (control) return 27;
        break;
    case VK_OEM_5:
        if (control) return 28;
        break;
    case VK_OEM_6:
        if (control) return 29;
        break;
    default:
        break;
    }
    if (vk >= 0x60 && vk <= 0x69) // the numeric pad's digits
        return control ? -1 : int('0' + vk - 0x60);
    static const char kPad[] = "*+,-./"; // VK_MULTIPLY 0x6A ... VK_DIVIDE 0x6F
    if (vk >= 0x6A && vk <= 0x6F) return control || kPad[vk - 0x6A] == ',' ? -1 : kPad[vk - 0x6A];
    for (const auto &k : kKeyChars) {
        if (k.vk == vk) {
            if (control) return vk == VK_SPACE ? ' ' : -1;
            return (unsigned char)(shift ? k.shifted : k.plain);
        }
    }
    return -1;
}

bool KeyForChar(unsigned char c, UINT *vk, bool *shift) {
    *shift = false;
    if (c >= 'a' && c <= 'z') {
        *vk = UINT(c - 'a' + 'A');
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *vk = c;
        *shift = true;
        return true;
    }
    switch (c) {
    case '\r':
    case '\n':
        *vk = VK_RETURN;
        return true;
    case '\t':
        *vk = VK_TAB;
        return true;
    case '\b':
        *vk = VK_BACK;
        return true;
    case 27:
        *vk = VK_ESCAPE;
        return true;
    default:
        break;
    }
    for (const auto &k : kKeyChars) {
        if (k.plain == char(c)) {
            *vk = k.vk;
            return true;
        }
        if (k.shifted == char(c)) {
            *vk = k.vk;
            *shift = true;
            return true;
        }
    }
    return false;
}

} // namespace user_impl

using namespace user_impl;

UserHooks gUserHooks{RealTickCount, RealSleep};

// ----- sending and posting ----------------------------------------------------------------------

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    if (!w) return 0;
    return CallWindowProcA(w->proc, hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !W(hwnd)) return FALSE;
    gPosted.push_back(MSG{hwnd, message, wParam, lParam, Now(), AsyncCursor()});
    NoteArrival();
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    gQuitPending = true;
    gQuitCode = exitCode;
    NoteArrival();
}

// ----- retrieval --------------------------------------------------------------------------------

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    MSG local;
    const bool found = Fetch(&local, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0);
    // Whatever is queued now has been seen, whether or not it passed the filters.
    gArrivalsSeen = gArrivals;
    gLookTime = Now();
    if (!found) return FALSE;
    if (remove & PM_REMOVE) {
        gLastMessageTime = local.time;
        gLastMessagePos = local.pt;
    }
    if (msg) *msg = local;
    return TRUE;
}

// How long until a timer passing the filter is due; false when there is none.
static bool NextTimerWait(HWND filter, DWORD *wait) {
    bool any = false;
    DWORD now = Now();
    for (const Timer &t : gTimers) {
        if (!MatchesWindow(t.hwnd, filter)) continue;
        DWORD left = Due(t, now) ? 0 : t.due - now;
        if (!any || left < *wait) *wait = left;
        any = true;
    }
    return any;
}

// Waits for something to arrive; false when nothing ever can.
static bool WaitForMessages(HWND filter) {
    if (gDisplayBackEnd) {
        // The display shows what was drawn, and events it had already read count as arrived.
        gDisplayBackEnd->serve(true);
        if (StandInPendingInput() > 0 || !gPosted.empty()) return true;
    }
    // A step of the input script plays as soon as the program waits with nothing to do.
    if (PlayInputScriptStep()) return true;
    DWORD wait = 0;
    bool timer = NextTimerWait(filter, &wait);
    if (!timer && gWaitSources.empty()) {
        if (!gStarvedWarned) {
            fprintf(stderr, "vintrel: GetMessage has nothing to wait for (no input, timer or wait source)\n");
            gStarvedWarned = true;
        }
        return false;
    }
    if (!gWaitSources.empty()) {
        if (gManualClock && timer) {
            ServeWaitSources(0);
            gUserHooks.sleep(wait);
        } else {
            ServeWaitSources(timer ? int(std::min<DWORD>(wait, 1000)) : -1);
        }
        return true;
    }
    gUserHooks.sleep(wait);
    return true;
}

bool StandInWaitForInput(unsigned millis) {
    if (gDisplayBackEnd) gDisplayBackEnd->serve(true);
    if (StandInPendingInput() > 0 || !gPosted.empty()) return true;
    if (!gWaitSources.empty()) {
        ServeWaitSources(int(std::min(millis, 1000u)));
        if (gDisplayBackEnd) gDisplayBackEnd->serve(false);
    }
    return StandInPendingInput() > 0 || !gPosted.empty();
}

bool user_impl::WaitForAnything() {
    return WaitForMessages(nullptr);
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        MSG local;
        if (PeekMessageA(&local, hwnd, filterMin, filterMax, PM_REMOVE)) {
            if (msg) *msg = local;
            return local.message == WM_QUIT ? FALSE : TRUE;
        }
        if (!WaitForMessages(hwnd)) return -1;
    }
}

BOOL WaitMessage() {
    // Only what arrived after the last look counts (input, a posted message, a window newly in
    // need of paint, a timer coming due): what was there then and was left waiting (a loop polling
    // for the mouse leaves the keys, the timers and the paint requests) does not end the wait.
    for (;;) {
        if (gArrivals != gArrivalsSeen) return TRUE;
        if (gDisplayBackEnd) {
            gDisplayBackEnd->serve(true);
            if (gArrivals != gArrivalsSeen) return TRUE;
        }
        if (PlayInputScriptStep()) return TRUE;
        const DWORD now = Now();
        DWORD wait = 0;
        bool timer = false;
        for (const Timer &t : gTimers) {
            if (Due(t, now)) {
                if (!Due(t, gLookTime)) return TRUE; // came due since the look
                continue;
            }
            const DWORD left = t.due - now;
            if (!timer || left < wait) wait = left;
            timer = true;
        }
        if (!timer && gWaitSources.empty()) {
            if (!gStarvedWarned) {
                fprintf(stderr, "vintrel: WaitMessage has nothing to wait for (no input, timer or wait source)\n");
                gStarvedWarned = true;
            }
            return FALSE;
        }
        if (gWaitSources.empty() || (gManualClock && timer)) {
            ServeWaitSources(0);
            gUserHooks.sleep(wait);
        } else {
            ServeWaitSources(timer ? int(std::min<DWORD>(wait, 1000)) : -1);
        }
    }
}

BOOL TranslateMessage(const MSG *msg) {
    if (!msg) return FALSE;
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    UINT vk = UINT(msg->wParam);
    int c;
    if (vk == VK_PACKET) {
        c = int((msg->lParam >> 16) & 0xFF);
    } else {
        bool shift = KeyDown(VK_SHIFT);
        bool control = KeyDown(VK_CONTROL) && !KeyDown(VK_MENU);
        bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
        c = CharFromKey(vk, shift, control, caps);
    }
    if (c < 0) return TRUE;
    UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    gPosted.push_back(MSG{msg->hwnd, charMessage, WPARAM(c), msg->lParam, msg->time, msg->pt});
    NoteArrival();
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg) {
    if (!msg) return 0;
    if ((msg->message == WM_TIMER) && msg->lParam) {
        // Only a procedure given to SetTimer is called.
        for (const Timer &t : gTimers) {
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && LPARAM(t.proc) == msg->lParam) {
                TIMERPROC proc = t.proc;
                proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
                return 0;
            }
        }
        return 0;
    }
    Window *w = W(msg->hwnd);
    if (!w) return 0;
    LRESULT result = CallWindowProcA(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // Inside a modal loop, a window that keeps its update region after WM_PAINT is painted by the
    // program's own loop later: asking it again would keep the loop busy for ever and hold back
    // the timers queued behind the paint request.
    if (msg->message == WM_PAINT && gModalLoops > 0 && NeedsPaint(W(msg->hwnd)) && !PaintLeft(msg->hwnd))
        gPaintLeft.push_back(msg->hwnd);
    return result;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
    return 0;
}

DWORD GetMessageTime() {
    return gLastMessageTime;
}

DWORD GetMessagePos() {
    return DWORD(MAKELONG(unsigned(gLastMessagePos.x), unsigned(gLastMessagePos.y)));
}

BOOL InSendMessage() {
    for (const ExternalSend &s : gExternalSends)
        if (!s.replied) return TRUE;
    return FALSE;
}

BOOL ReplyMessage(LRESULT result) {
    for (auto it = gExternalSends.rbegin(); it != gExternalSends.rend(); ++it) {
        if (it->replied) continue;
        it->replied = true;
        if (it->onReply) it->onReply(result, it->context);
        return TRUE;
    }
    return FALSE;
}

void StandInEnterExternalSend(void (*onReply)(LRESULT result, void *context), void *context) {
    gExternalSends.push_back(ExternalSend{onReply, context, false});
}

BOOL StandInLeaveExternalSend() {
    if (gExternalSends.empty()) return FALSE;
    bool replied = gExternalSends.back().replied;
    gExternalSends.pop_back();
    return replied ? TRUE : FALSE;
}

// ----- timers and clock -------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !W(hwnd)) return 0;
    if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
    if (elapse > USER_TIMER_MAXIMUM) elapse = USER_TIMER_MAXIMUM;
    if (!hwnd) {
        // A thread timer with an id that is not one of ours gets a new id.
        bool known = false;
        for (const Timer &t : gTimers)
            known = known || (!t.hwnd && t.id == id);
        if (!known) id = gNextThreadTimer++;
    }
    for (Timer &t : gTimers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = Now() + elapse;
            return hwnd ? 1 : id;
        }
    }
    gTimers.push_back(Timer{hwnd, id, elapse, proc, Now() + elapse});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    for (auto it = gTimers.begin(); it != gTimers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            gTimers.erase(it);
            // A WM_TIMER already queued for it is not delivered any more.
            return TRUE;
        }
    }
    return FALSE;
}

DWORD GetTickCount() {
    return Now();
}

UINT GetDoubleClickTime() {
    return 500;
}

void StandInSetManualClock(bool manual) {
    gManualClock = manual;
    if (manual) {
        gUserHooks.tickCount = ManualTickCount;
        gUserHooks.sleep = ManualSleep;
    } else {
        gUserHooks.tickCount = RealTickCount;
        gUserHooks.sleep = RealSleep;
    }
}

void StandInAdvanceClock(DWORD millis) {
    if (gManualClock)
        gManualTicks += millis;
    else
        gUserHooks.sleep(millis);
}

// ----- wait sources -----------------------------------------------------------------------------

void StandInAddWaitSource(int fd, void (*ready)(int fd, void *context), void *context) {
    if (fd < 0 || !ready) return;
    StandInRemoveWaitSource(fd);
    gWaitSources.push_back(WaitSource{fd, ready, context, false});
}

void StandInWaitForWritable(int fd, bool wanted) {
    for (WaitSource &s : gWaitSources)
        if (s.fd == fd) s.writable = wanted;
}

void StandInRemoveWaitSource(int fd) {
    gWaitSources.erase(
        std::remove_if(gWaitSources.begin(), gWaitSources.end(), [fd](const WaitSource &s) { return s.fd == fd; }),
        gWaitSources.end());
}

// ----- pumping ----------------------------------------------------------------------------------

int StandInPumpMessages() {
    int dispatched = 0;
    std::set<std::pair<HWND, UINT_PTR>> timersFired;
    for (;;) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
        if (msg.message == WM_QUIT) break;
        if (msg.message == WM_TIMER && !timersFired.insert({msg.hwnd, msg.wParam}).second) break;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) break;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        dispatched++;
        if (msg.message == WM_PAINT && NeedsPaint(W(msg.hwnd))) break;
    }
    return dispatched;
}
