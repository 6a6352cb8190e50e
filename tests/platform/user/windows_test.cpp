// Classes and windows: the messages of creation and destruction in their order, the window tree,
// geometry of frames and captions, SetWindowPos and its messages, texts, window longs and
// subclassing, visibility and enabling, system metrics and the screen setting.
#include "tests/platform/user/user_fixture.h"

#include <algorithm>

namespace {

// The tests drive windows through the user API and compare return values, geometry and the order
// of the messages that the probe class's procedure writes to the fixture's log. Where a sequence
// matters, the log is often cleared just before the step under test and then filtered by window
// and message, which keeps the setup's traffic out. Windows of other classes do not write to that
// log, so the subclassing test keeps its own record in globals next to the procedure it installs.
class WindowsTest : public UserTest {};

// The position of each message's first occurrence in the sequence, or -1.
int IndexOf(const std::vector<UINT> &seq, UINT message) {
    auto it = std::find(seq.begin(), seq.end(), message);
    return it == seq.end() ? -1 : int(it - seq.begin());
}

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure that SubclassProc replaced. The test takes it from SetWindowLongPtrA, and every
// forwarded message depends on it.
WNDPROC gOriginal = nullptr;
// Being global, this outlives a test, so it is cleared before the subclass is installed.
std::vector<UINT> gSubclassSaw;

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    gSubclassSaw.push_back(message);
    // Answered here without forwarding, so a result of 99 proves that the subclass was reached
    // first.
    if (message == WM_USER + 9) return 99;
    // By the Win32 contract the replaced procedure may be a handle and not a plain address, so it
    // is called through CallWindowProcA.
    return CallWindowProcA(gOriginal, hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(WindowsTest, CreationSendsItsMessagesInOrder) {
    HWND w = MakeWindow("Order", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    std::vector<UINT> seq = Messages(w);
    // Stops the test here if the sequence is too short for the five indexed reads below.
    ASSERT_GE(seq.size(), 5u);
    EXPECT_EQ(seq[0], UINT(WM_NCCREATE));
    EXPECT_EQ(seq[1], UINT(WM_NCCALCSIZE));
    EXPECT_EQ(seq[2], UINT(WM_CREATE));
    EXPECT_EQ(seq[3], UINT(WM_SIZE));
    EXPECT_EQ(seq[4], UINT(WM_MOVE));
    // Shown because of WS_VISIBLE, activated (the program's first window), focused.
    int show = IndexOf(seq, WM_SHOWWINDOW), app = IndexOf(seq, WM_ACTIVATEAPP), act = IndexOf(seq, WM_ACTIVATE),
        focus = IndexOf(seq, WM_SETFOCUS), changed = IndexOf(seq, WM_WINDOWPOSCHANGED);
    // Starting the chain at 4 puts these after the five creation messages. It also catches an
    // absent message, since an index of -1 breaks one of the comparisons.
    EXPECT_LT(4, show);
    EXPECT_LT(show, app);
    EXPECT_LT(app, act);
    EXPECT_LT(act, focus);
    EXPECT_LT(focus, changed);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(Text(w), "Order");

    // Hidden creation: no showing, no activation.
    Log().clear();
    HWND hidden = MakeWindow("Hidden", WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(Messages(hidden), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(WindowsTest, CreationCanBeRefused) {
    static const UINT kRefusing[] = {WM_NCCREATE, WM_CREATE};
    for (UINT refusing : kRefusing) {
        SCOPED_TRACE(refusing);
        WNDCLASSA wc{};
        // Static, because a lambda with a capture could not be converted to a window procedure; it
        // is set anew in each round.
        static UINT sRefusing;
        sRefusing = refusing;
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // The two messages refuse in different ways: WM_NCCREATE with FALSE, WM_CREATE with
            // -1.
            if (m == sRefusing) return m == WM_NCCREATE ? FALSE : -1;
            return DefWindowProcA(h, m, w, l);
        };
        // A class name can be registered once, so each round has its own: WM_NCCREATE is 129 and
        // gives "Refusing129", WM_CREATE is 1 and gives "Refusing1".
        std::string name = "Refusing" + std::to_string(refusing);
        wc.lpszClassName = name.c_str();
        ASSERT_NE(RegisterClassA(&wc), 0);
        EXPECT_EQ(
            CreateWindowExA(0, name.c_str(), "x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
    }
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // A child window needs a parent, so this fails although the class exists.
    EXPECT_EQ(CreateWindowExA(0, "Probe", "x", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowsTest, ClassesAreRegisteredOnceAndNamedWithoutRegardToCase) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "probe";
    EXPECT_EQ(RegisterClassA(&wc), 0); // "Probe" exists
    HWND w = MakeWindow();
    char name[32];
    // The result is the length without the terminator.
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 5);
    EXPECT_STREQ(name, "Probe");
    HWND b = MakeChild(w, "BUTTON", "OK", BS_PUSHBUTTON, 0, 0, 50, 20, 1);
    GetClassNameA(b, name, sizeof name);
    EXPECT_STREQ(name, "Button");                     // the standard classes' own spelling
    EXPECT_FALSE(UnregisterClassA("Probe", nullptr)); // windows of it exist
    // This takes the last window of the class with it, which is what lets the next call succeed.
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("Probe", nullptr));
}

TEST_F(WindowsTest, DestructionOrder) {
    HWND owner = MakeWindow("Owner");
    // For a popup the handle in the parent's place makes it an owned window, not a child.
    HWND owned = MakeWindow("Owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner);
    HWND child = MakeChild(owner, "Probe", "", 0, 0, 0, 20, 20, 1);
    // A third level shows that WM_DESTROY travels down the whole tree and WM_NCDESTROY back up it.
    HWND grandchild = MakeChild(child, "Probe", "", 0, 0, 0, 5, 5, 2);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(owner));
    std::vector<std::pair<HWND, UINT>> seq;
    for (const LoggedMessage &m : Log())
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) seq.push_back({m.hwnd, m.message});
    std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},        {owned, WM_NCDESTROY},                           // owned windows go first
        {owner, WM_DESTROY},        {child, WM_DESTROY},   {grandchild, WM_DESTROY}, // the window, then its children
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {owner, WM_NCDESTROY},    // then freed, children first
    };
    EXPECT_EQ(seq, expected);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(grandchild));
    // The handle went with the window, so a second destruction fails.
    EXPECT_FALSE(DestroyWindow(owner));
}

TEST_F(WindowsTest, TreeAndZOrder) {
    HWND w = MakeWindow();
    HWND a = MakeChild(w, "Probe", "", 0, 0, 0, 10, 10, 1);
    HWND b = MakeChild(w, "Probe", "", 0, 20, 0, 10, 10, 2);
    HWND c = MakeChild(a, "Probe", "", 0, 0, 0, 5, 5, 3);
    EXPECT_EQ(GetParent(a), w);
    EXPECT_EQ(GetParent(w), nullptr);
    EXPECT_EQ(GetWindow(w, GW_CHILD), a); // children in creation order: the tab order
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_TRUE(IsChild(w, c));
    EXPECT_FALSE(IsChild(b, c));
    EXPECT_EQ(GetAncestor(c, GA_ROOT), w);
    std::vector<HWND> all;
    EnumChildWindows(
        w,
        [](HWND h, LPARAM p) {
            // The vector travels as the LPARAM, and returning TRUE keeps the enumeration going.
            reinterpret_cast<std::vector<HWND> *>(p)->push_back(h);
            return TRUE;
        },
        LPARAM(&all));
    // The walk goes depth first: c, the child of a, comes before b, the sibling of a.
    EXPECT_EQ(all, (std::vector<HWND>{a, c, b}));
    HWND popup = MakeWindow("Popup", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, c);
    EXPECT_EQ(GetParent(popup), w); // the owner is the top-level window
    EXPECT_EQ(GetWindow(popup, GW_OWNER), w);
    EXPECT_EQ(FindWindowA("Probe", "Popup"), popup);
    EXPECT_EQ(GetDlgCtrlID(b), 2);
}

TEST_F(WindowsTest, FramesCaptionsAndClientAreas) {
    static const struct {
        const char *what;
        DWORD style;
        DWORD exStyle;
        int insetLeft, insetTop;
    } kCases[] = {
        // Overlapped windows always get a caption: 3 + 19 at the top.
        {"overlapped", WS_OVERLAPPED, 0, 3, 3 + 19},
        {"sizing frame", WS_OVERLAPPEDWINDOW, 0, 4, 4 + 19},
        {"tool window caption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 3, 3 + 15},
        {"popup with border", WS_POPUP | WS_BORDER, 0, 1, 1},
        {"plain popup", WS_POPUP, 0, 0, 0},
        {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, 2, 2},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        HWND w = MakeWindow("F", c.style, 100, 50, 200, 150, nullptr, c.exStyle);
        RECT client, outer;
        GetClientRect(w, &client);
        GetWindowRect(w, &outer);
        EXPECT_EQ(outer.left, 100);
        EXPECT_EQ(outer.top, 50);
        EXPECT_EQ(outer.right - outer.left, 200);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        // The client origin in screen pixels, less the window's corner at (100, 50), is the
        // thickness of the frame on the left and at the top.
        EXPECT_EQ(origin.x - 100, c.insetLeft);
        EXPECT_EQ(origin.y - 50, c.insetTop);
        // The frame is equally thick on both sides: the sizing frame leaves 200 - 2 * 4 = 192.
        EXPECT_EQ(client.right, 200 - 2 * c.insetLeft);
        // The reverse calculation must give back the outer size. For the sizing frame the client
        // height is 150 - 23 - 4 = 123, and adjusting it returns 150.
        RECT adjusted{0, 0, client.right, client.bottom};
        DWORD style = c.style;
        // AdjustWindowRectEx sees just the style it is given, so the caption that creation adds to
        // overlapped windows has to be added by hand.
        if (!(style & WS_POPUP)) style |= WS_CAPTION;
        AdjustWindowRectEx(&adjusted, style, FALSE, c.exStyle);
        EXPECT_EQ(adjusted.right - adjusted.left, 200);
        EXPECT_EQ(adjusted.bottom - adjusted.top, 150);
        DestroyWindow(w);
    }
    // A menu bar takes SM_CYMENU off the client area.
    HWND w = MakeWindow("M", WS_OVERLAPPED, 0, 0, 200, 150);
    RECT before, after;
    GetClientRect(w, &before);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    SetMenu(w, bar);
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    POINT p{5, 5};
    ClientToScreen(w, &p);
    // Converting there and back must give the same point, with the menu bar counted in both
    // directions.
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
}

TEST_F(WindowsTest, SetWindowPosSendsItsMessages) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, "Probe", "", 0, 10, 10, 50, 40, 1);
    // Paints what creation left invalid, so the update rectangle read below comes from the move
    // alone.
    StandInPumpMessages();
    Log().clear();
    // Both the position (10, 10) and the width 50 change, so a size and a move message are due.
    // SWP_NOZORDER makes the null second argument meaningless.
    SetWindowPos(child, nullptr, 20, 30, 60, 40, SWP_NOZORDER);
    EXPECT_EQ(Messages(child, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
    for (const LoggedMessage &m : Log())
        if (m.hwnd == child && m.message == WM_SIZE) {
            // WM_SIZE carries the client size, which equals the window size here because the child
            // has no border.
            EXPECT_EQ(m.lParam, MAKELPARAM(60, 40));
        }
    // The parent shows again where the child was.
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 10);
    // Moving only: no WM_SIZE.
    StandInPumpMessages();
    Log().clear();
    MoveWindow(child, 0, 0, 60, 40, TRUE);
    EXPECT_EQ(Messages(child, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_MOVE}));
    // A handler of WM_WINDOWPOSCHANGING can change what happens.
    On(child, WM_WINDOWPOSCHANGING, [](HWND, UINT, WPARAM, LPARAM l, LRESULT *r) {
        // The structure is the caller's own, read again after the handler returns, so the change
        // takes effect.
        reinterpret_cast<WINDOWPOS *>(l)->cx = 33;
        *r = 0;
        // Returning true keeps the message from DefWindowProcA.
        return true;
    });
    // Asks for a width of 99, which the handler turns into 33.
    SetWindowPos(child, nullptr, 0, 0, 99, 40, SWP_NOZORDER | SWP_NOMOVE);
    RECT cr;
    GetClientRect(child, &cr);
    EXPECT_EQ(cr.right, 33);
}

TEST_F(WindowsTest, TextsGoThroughMessages) {
    HWND w = MakeWindow("First");
    EXPECT_EQ(GetWindowTextLengthA(w), 5);
    // The last byte lies outside ASCII and must come back unchanged.
    EXPECT_TRUE(SetWindowTextA(w, "Second \xE9"));
    EXPECT_EQ(Text(w), "Second \xE9");
    char small[4];
    // Four bytes hold three characters and the terminator; the terminator is not counted.
    EXPECT_EQ(GetWindowTextA(w, small, sizeof small), 3);
    EXPECT_STREQ(small, "Sec");
    // WM_GETTEXT appears twice, once for the read through Text and once for the short buffer.
    EXPECT_EQ(Messages(w, {WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}),
              (std::vector<UINT>{WM_GETTEXTLENGTH, WM_SETTEXT, WM_GETTEXT, WM_GETTEXT}));
    // With an invalid handle the buffer is still emptied, so the "Sec" from before does not
    // remain.
    EXPECT_EQ(GetWindowTextA(reinterpret_cast<HWND>(0x1234), small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

TEST_F(WindowsTest, WindowLongsAndSubclassing) {
    HWND w = MakeWindow();
    HWND edit = MakeChild(w, "Edit", "", 0, 0, 0, 50, 20, 7);
    // MakeChild passes the id in the menu argument, which is where a child window keeps it.
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_ID), 7);
    EXPECT_EQ(GetWindowLongA(edit, GWL_ID), 7);
    // The setter returns the previous value, 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrA(edit, GWLP_USERDATA, 22), 0);
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_USERDATA), 22);
    EXPECT_NE(DWORD(GetWindowLongA(edit, GWL_STYLE)) & WS_CHILD, 0u);
    // The 32-bit call refuses procedures: they do not fit.
    EXPECT_EQ(GetWindowLongA(edit, GWL_WNDPROC), 0);
    gSubclassSaw.clear();
    gOriginal = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, LONG_PTR(SubclassProc)));
    // SubclassProc forwards to this pointer, so the test cannot go on without it.
    ASSERT_NE(gOriginal, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), LONG_PTR(SubclassProc));
    EXPECT_EQ(SendMessageA(edit, WM_USER + 9, 0, 0), 99);
    SetWindowTextA(edit, "abc");
    EXPECT_EQ(Text(edit), "abc"); // the class's own procedure still keeps the text
    EXPECT_EQ(gSubclassSaw.front(), UINT(WM_USER + 9));
    // Style changes are announced.
    Log().clear();
    // The whole style word is replaced, so WS_VISIBLE has to be repeated to be kept.
    SetWindowLongA(w, GWL_STYLE, LONG(WS_OVERLAPPED | WS_VISIBLE));
    EXPECT_EQ(Messages(w, {WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_EQ(DWORD(GetWindowLongA(w, GWL_STYLE)), WS_OVERLAPPED | WS_VISIBLE);
}

TEST_F(WindowsTest, ShowingHidingAndEnabling) {
    HWND w = MakeWindow("W", WS_OVERLAPPEDWINDOW);
    HWND child = MakeChild(w, "Probe", "", 0, 0, 0, 10, 10, 1);
    EXPECT_FALSE(IsWindowVisible(child)); // its parent is hidden
    // ShowWindow reports whether the window was visible before the call: false the first time,
    // true at the repeated call.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
    Log().clear();
    EXPECT_TRUE(ShowWindow(child, SW_HIDE));
    EXPECT_EQ(Messages(child, {WM_SHOWWINDOW}), (std::vector<UINT>{WM_SHOWWINDOW}));
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(child, SW_SHOW);
    // Gives the child the focus, so that disabling it has something to take away.
    SetFocus(child);
    EXPECT_EQ(GetFocus(), child);
    Log().clear();
    // EnableWindow reports whether the window was disabled before: false here, true when it is
    // enabled again below.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_EQ(GetFocus(), nullptr); // a disabled window loses the focus
    EXPECT_EQ(Messages(child, {WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
    EXPECT_FALSE(IsIconic(w));
}

TEST_F(WindowsTest, SystemMetricsFollowTheScreenSetting) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    // Created before the screen changes, to show that an existing window follows the new
    // resolution too.
    HWND w = MakeWindow();
    EXPECT_EQ(GetDpiForWindow(w), 96u);
    // Metrics scale by 120 / 96, so the caption's 19 becomes 23.75, rounded to 24.
    StandInSetScreen(1280, 1024, 120);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 24); // 19 at 120 dots per inch
    EXPECT_EQ(GetDpiForWindow(w), 120u);
    // A null window asks for the device context of the whole screen.
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    ReleaseDC(nullptr, dc);
    EXPECT_FALSE(IsProcessDPIAware());
    EXPECT_TRUE(SetProcessDPIAware());
    EXPECT_TRUE(IsProcessDPIAware());
}

TEST_F(WindowsTest, LockedWindowsDrawNothingUntilUnlocked) {
    HWND w = MakeWindow("L", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    // Paints the white class background, the colour that must survive the locked drawing.
    StandInPumpMessages();
    EXPECT_TRUE(LockWindowUpdate(w));
    HWND other = MakeWindow("O", WS_POPUP, 50, 0, 10, 10);
    // One window can be locked at a time, so a second lock is refused while w holds it.
    EXPECT_FALSE(LockWindowUpdate(other));
    HDC dc = GetDC(w);
    RECT r{0, 0, 40, 40};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(w, dc);
    // The black fill went through the usual calls but did not reach the window.
    EXPECT_EQ(StandInWindowPixel(w, 5, 5), RGB(255, 255, 255));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE)); // unlocking invalidates
    dc = GetDC(w);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(w, dc);
    // Drops the update region left by the unlocking, so no repaint is due that could cover the
    // black fill with the white background.
    ValidateRect(w, nullptr);
    EXPECT_EQ(StandInWindowPixel(w, 5, 5), RGB(0, 0, 0));
}
