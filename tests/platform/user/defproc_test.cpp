// The default window procedure: closing, the close box, hit testing of the frame, the default
// colours of controls, texts, WM_CLOSE through WM_SYSCOMMAND.
#include "tests/platform/user/user_fixture.h"

namespace {

// Exercises default handling in two ways: messages sent to a window pass through the fixture's log
// and any handler set with On, while direct calls to DefWindowProcA show the default answer alone.
// A handler that returns true has dealt with the message, and what it stored through r is the
// result. Points for hit tests are in screen coordinates.
class DefProcTest : public UserTest {};

} // namespace

TEST_F(DefProcTest, CloseRequestsDestroyTheWindowByDefault) {
    HWND w = MakeWindow();
    Log().clear();
    // The chain runs inside this one call: the system command sends WM_CLOSE, whose default
    // destroys the window. That is why nothing is pumped before the checks.
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(w));
    // The window is gone, but its handle still serves as the key to its logged messages.
    EXPECT_EQ(Messages(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    // A window that handles WM_CLOSE itself stays.
    HWND kept = MakeWindow();
    On(kept, WM_CLOSE, [](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        *r = 0;
        return true;
    });
    SendMessageA(kept, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(kept));
}

TEST_F(DefProcTest, TheCloseBoxClosesOnRelease) {
    HWND w = MakeWindow("Close", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    StandInPumpMessages();
    RECT r;
    GetWindowRect(w, &r);
    // With the window's right edge at 400 and its top at 100 this is (388, 113). The hit test
    // below confirms that it lies on the close box before the clicks depend on it.
    POINT box{r.right - 4 - 8, r.top + 4 + 9};
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(unsigned(box.x), unsigned(box.y))), HTCLOSE);
    // Pressed on it and released elsewhere: nothing.
    InjectMouseDown(box.x, box.y);
    InjectMouseUp(box.x - 100, box.y);
    StandInPumpMessages();
    EXPECT_TRUE(IsWindow(w));
    StandInAdvanceClock(1000); // not a double click
    InjectClick(box.x, box.y);
    StandInPumpMessages();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(DefProcTest, HitTestingTheFrame) {
    HWND w = MakeWindow("Hit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    auto hit = [w](int x, int y) { return SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(unsigned(x), unsigned(y))); };
    // The window spans 100 to 400 across and 100 to 300 down, so 101 is just inside the left edge,
    // 398 just inside the right and 298 just inside the bottom.
    EXPECT_EQ(hit(250, 200), HTCLIENT);
    EXPECT_EQ(hit(150, 110), HTCAPTION);
    EXPECT_EQ(hit(101, 200), HTLEFT);
    EXPECT_EQ(hit(398, 200), HTRIGHT);
    EXPECT_EQ(hit(250, 298), HTBOTTOM);
    EXPECT_EQ(hit(398, 298), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(50, 50), HTNOWHERE);
    // Without a sizing frame the edge cannot be dragged, so the left side reports HTBORDER and not
    // HTLEFT.
    HWND fixed = MakeWindow("Fixed", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 100, 100, 100);
    EXPECT_EQ(SendMessageA(fixed, WM_NCHITTEST, 0, MAKELPARAM(501, 150)), HTBORDER);
}

TEST_F(DefProcTest, DefaultControlColours) {
    HWND w = MakeWindow();
    HDC dc = GetDC(w);
    // The default does two things: it returns the brush for the background and sets the colours in
    // the DC, so both are checked.
    EXPECT_EQ(DefWindowProcA(w, WM_CTLCOLOREDIT, WPARAM(dc), 0), LRESULT(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(DefWindowProcA(w, WM_CTLCOLORSTATIC, WPARAM(dc), 0), LRESULT(GetSysColorBrush(COLOR_3DFACE)));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    ReleaseDC(w, dc);
}

TEST_F(DefProcTest, MouseActivationAsksTheParents) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, "Probe", "", 0, 0, 0, 10, 10, 1);
    On(w, WM_MOUSEACTIVATE, [](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        *r = MA_NOACTIVATE;
        return true;
    });
    // The child has no handler of its own, so the answer can only have come from its parent.
    EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, WPARAM(w), 0), MA_NOACTIVATE);
    // Calling the default directly passes by the handler set on w.
    EXPECT_EQ(DefWindowProcA(w, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
    // A handle that names no window gives 0.
    EXPECT_EQ(DefWindowProcA(reinterpret_cast<HWND>(0x1234), WM_CLOSE, 0, 0), 0);
}
