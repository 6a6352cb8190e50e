// Mouse, keyboard and timing: the button polls on pending mouse messages, the option-key latch,
// ticks and Delay on the stand-in's manual clock, FlushEvents, and the small utilities.
#include "toolbox/input.h"

#include <cstdlib>
#include <cstring>

#include "tests/toolbox/window_fixture.h"
#include "toolbox/ports.h"
#include "toolbox/windows.h"

namespace {

// Drives the button polls, key state, clock and small utilities through injected input and checks
// what each returns and what it leaves in the message queue. The queue, the cursor, the manual
// clock and globals such as gOptionKeyDown are shared state, so the order of injecting, pumping
// and polling matters. Tests that need a window get it from MakeWindow(), which pumps before
// returning so that creation messages are not mistaken for test input.
class InputTest : public WindowTest {
  protected:
    WindowPtr MakeWindow() {
        Rect bounds{100, 100, 300, 250};
        Str255 title = {1, 'W'};
        WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
        Pump();
        return w;
    }
    // PM_NOREMOVE makes this a pure look: the message it finds is still there for the call under
    // test.
    static bool QueueEmpty() {
        MSG msg{};
        return !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
};

TEST_F(InputTest, StillDownWithAnEmptyQueueReportsTheButtonDown) {
    ASSERT_TRUE(QueueEmpty());
    EXPECT_EQ(StillDown(), 1);
    EXPECT_EQ(StillDown(), 1) << "a loop on it only ends when a release arrives";
}

TEST_F(InputTest, StillDownEndsAtTheReleaseOfAnyButton) {
    WindowPtr w = MakeWindow();
    POINT p{50, 50};
    ClientToScreen(w, &p);
    for (StandInMouseButton button : {kMouseLeft, kMouseRight, kMouseMiddle}) {
        SCOPED_TRACE(int(button));
        InjectMouseDown(p.x, p.y, button);
        InjectMouseMove(p.x + 5, p.y + 5);
        InjectMouseUp(p.x + 5, p.y + 5, button);
        InjectMouseMove(p.x + 9, p.y + 9);
        // The press and the moves (the stand-in moves the cursor to each press first) keep it true.
        int calls = 1;
        // An empty queue also reports the button as down, so a missed release would loop forever;
        // the cap of 10 turns that into a failure. If each call takes one message, cursor move,
        // press and move give true and the release false, leaving calls at 4.
        while (StillDown() && calls < 10)
            calls++;
        EXPECT_GE(calls, 3);
        EXPECT_LT(calls, 10) << "the release ends the loop";
        EXPECT_FALSE(QueueEmpty()) << "the move after the release still waits";
        // Clears the trailing move so the next button starts without leftovers.
        Pump();
    }
    // The messages taken were dispatched to their window as usual.
    EXPECT_EQ(gLastMessageWindow, w);
}

TEST_F(InputTest, ButtonReportsOnlyALeftPressAndConsumesWhatItTakes) {
    WindowPtr w = MakeWindow();
    POINT p{50, 50};
    ClientToScreen(w, &p);
    EXPECT_EQ(Button(), 0) << "nothing pending";
    InjectMouseMove(p.x, p.y);
    EXPECT_EQ(Button(), 0);
    EXPECT_TRUE(QueueEmpty()) << "the move was consumed";
    InjectMouseDown(p.x, p.y, kMouseRight);
    EXPECT_EQ(Button(), 0);
    InjectMouseUp(p.x, p.y, kMouseRight);
    EXPECT_EQ(Button(), 0);
    InjectMouseDown(p.x, p.y);
    EXPECT_EQ(Button(), 1);
    // Shows that the press was dispatched to the window, not merely removed from the queue.
    EXPECT_EQ(gLastMessage, int16_t(WM_LBUTTONDOWN));
    InjectMouseUp(p.x, p.y);
    EXPECT_EQ(Button(), 0);
    // Other messages are left in the queue.
    PostMessageA(w, WM_USER, 0, 0);
    EXPECT_EQ(Button(), 0);
    EXPECT_FALSE(QueueEmpty());
}

TEST_F(InputTest, GetMouseGivesClientPixelsOfThePortWithoutZoom) {
    gZoomFactor = 1.5;
    WindowPtr w = MakeWindow();
    // GetMouse takes no window, so the port set here decides whose client origin is used.
    SetPort(w);
    POINT p{40, 30};
    ClientToScreen(w, &p);
    InjectMouseMove(p.x, p.y);
    Pump();
    // Dividing by the zoom of 1.5 would give about (27, 20) instead of (40, 30).
    Point where{};
    GetMouse(&where);
    EXPECT_EQ(where.h, 40);
    EXPECT_EQ(where.v, 30);
}

// The modifier word of GetKeys: the option latch before shift before control.
TEST_F(InputTest, GetKeysPutsTheOptionLatchBeforeShiftAndControl) {
    MakeWindow();
    struct Case {
        int latch;
        bool shift, control;
        int32_t word;
    };
    // The word holds one code, not a sum: shift with control gives 1, not 3, and all three give 4,
    // not 7.
    static const Case kCases[] = {
        {0, false, false, 0}, {0, true, false, 1}, {0, false, true, 2}, {0, true, true, 1},
        {1, false, false, 4}, {1, true, false, 4}, {1, false, true, 4}, {1, true, true, 4},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.latch << c.shift << c.control);
        if (c.shift) InjectKeyDown(VK_SHIFT);
        if (c.control) InjectKeyDown(VK_CONTROL);
        Pump();
        // Set after Pump(), so that no message handled there can change the latch before GetKeys
        // reads it.
        gOptionKeyDown = c.latch;
        // Non-zero filler proves that GetKeys writes all four words, including the three that must
        // be 0.
        KeyMap keys = {7, 7, 7, 7};
        GetKeys(keys);
        EXPECT_EQ(keys[0], 0);
        EXPECT_EQ(keys[1], c.word);
        EXPECT_EQ(keys[2], 0);
        EXPECT_EQ(keys[3], 0);
        EXPECT_EQ(gOptionKeyDown, 0) << "every GetKeys clears the latch";
        if (c.shift) InjectKeyUp(VK_SHIFT);
        if (c.control) InjectKeyUp(VK_CONTROL);
        Pump();
    }
}

TEST_F(InputTest, IsOptionKeyDownClearsTheLatch) {
    gOptionKeyDown = 1;
    EXPECT_EQ(IsOptionKeyDown(), 1);
    EXPECT_EQ(IsOptionKeyDown(), 0);
    gOptionKeyDown = 1; // another Alt-key message arrived
    EXPECT_EQ(IsOptionKeyDown(), 1);
}

// Both advances are whole multiples of 10 ms, so the differences hold wherever within a tick the
// clock started.
TEST_F(InputTest, TicksAreHundredthsOfASecond) {
    const uint32_t start = TickCount();
    StandInAdvanceClock(1000);
    EXPECT_EQ(TickCount() - start, 100u);
    StandInAdvanceClock(10);
    EXPECT_EQ(TickCount() - start, 101u);
}

TEST_F(InputTest, DelayCountsSixteenMillisecondUnitsWithoutHandlingMessages) {
    WindowPtr w = MakeWindow();
    for (int32_t ticks : {0, 1, 3, 60}) {
        SCOPED_TRACE(ticks);
        PostMessageA(w, WM_USER, 0, 0);
        const DWORD start = GetTickCount();
        Delay(ticks, nullptr);
        const DWORD elapsed = GetTickCount() - start;
        // The two bounds leave a single value: 3 ticks must take 49 ms, and 0 ticks still take 1
        // ms. These units are longer than the 10 ms ticks of TickCount.
        EXPECT_GT(elapsed, DWORD(ticks) * 16) << "more than ticks x 16 ms";
        EXPECT_LE(elapsed, DWORD(ticks) * 16 + 1) << "and no longer than it has to";
        MSG msg{};
        // PM_REMOVE takes the message, so the next round can only find its own.
        EXPECT_TRUE(PeekMessageA(&msg, w, WM_USER, WM_USER, PM_REMOVE)) << "the message still waits";
    }
}

TEST_F(InputTest, LacksFlagsIsTrueWhenAMaskBitIsMissing) {
    struct Case {
        int32_t value, mask;
        Boolean lacks;
    };
    // All mask bits must be present: 4 has only one of the two bits in 6, so it lacks flags, while
    // an empty mask lacks nothing. The last two cases cover bit 31, the sign bit.
    static const Case kCases[] = {
        {6, 2, 0}, {4, 6, 1}, {0, 0, 0}, {0, 1, 1}, {7, 7, 0}, {-1, int32_t(0x80000000), 0}, {0x7FFFFFFF, -1, 1},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.mask);
        EXPECT_EQ(LacksFlags(c.value, c.mask), c.lacks);
    }
}

TEST_F(InputTest, RandomScalesTheGeneratorsNumber) {
    for (int32_t n : {1, 4, 7, 1000, 32767, 40000}) {
        SCOPED_TRACE(n);
        for (int i = 0; i < 50; i++) {
            // Seeding twice with the same value lets the test draw the very number that Random
            // will use.
            srand(unsigned(i + 1));
            const int32_t r = rand() & 0x7FFF;
            srand(unsigned(i + 1));
            // For n = 7 the divisor is 4681, so r = 10000 gives 2 + 1 = 3. For n = 40000 the
            // quotient is 0, and r + 1 is used without dividing.
            const int32_t expected = 32767 / n ? r / (32767 / n) + 1 : r + 1;
            EXPECT_EQ(Random(n), expected);
        }
    }
    // The division lets the topmost values of 4 reach 5: 32764 / 8191 + 1.
    EXPECT_EQ(32764 / (32767 / 4) + 1, 5);
    EXPECT_EQ(Random(0), 0) << "no division by zero";
    EXPECT_EQ(Random(-3), 0);
}

TEST_F(InputTest, FlushEventsEmptiesTheQueueAndValidatesPaintRequests) {
    WindowPtr a = MakeWindow();
    WindowPtr b = MakeWindow();
    // Windows keeps reporting WM_PAINT while a window has an invalid area, so the flush can only
    // run out of messages if it validates both windows.
    InvalidateRect(a, nullptr, TRUE);
    InvalidateRect(b, nullptr, TRUE);
    PostMessageA(a, WM_USER, 1, 2);
    POINT p{10, 10};
    ClientToScreen(b, &p);
    InjectClick(p.x, p.y);
    EXPECT_EQ(FlushEvents(0xFFFF, 0), 0) << "it ends when no message is left";
    EXPECT_TRUE(QueueEmpty());
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(a, &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(b, &update, FALSE));
    EXPECT_EQ(FlushEvents(0, 0), 0);
}

TEST_F(InputTest, CursorsAndPlatform) {
    InitCursor();
    EXPECT_EQ(::GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    // The cast picks the toolbox overload; the Win32 SetCursor would remove the cursor when given
    // null.
    SetCursor(static_cast<const Cursor *>(nullptr));
    EXPECT_EQ(::GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "SetCursor does nothing";
    EXPECT_EQ(GetCursor(int16_t(4)), static_cast<void *>(LoadCursorA(nullptr, IDC_WAIT)));
    EXPECT_EQ(GetCursor(int16_t(128)), nullptr) << "no CURS resources";
    EXPECT_EQ(GetPlatformId(), 2);
    YieldToSystem(0, 0);
}

} // namespace
