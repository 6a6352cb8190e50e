// Windows on the X server: placed, sized, titled and mapped as the program's top-level windows
// are, showing the pixels the windows' own PNG files show, repainted after a paint, following
// moves of either side; the window manager's close request; headless without a display.
#include "tests/x11/x11_fixture.h"

static ::testing::Environment *const gXvfb = ::testing::AddGlobalTestEnvironment(new xtest::XvfbEnvironment);

namespace {

class WindowsTest : public DisplayTest {
  protected:
    std::string Info(HWND hwnd, const std::string &field) { return XInfo(StandInDisplayWindow(hwnd), field); }
    RECT XRect(HWND hwnd) { return DisplayTest::XRect(StandInDisplayWindow(hwnd)); }
};

} // namespace

TEST_F(WindowsTest, TopLevelWindowsAreXWindowsAtTheirPlacesWithTheirTitles) {
    HWND hwnd = MakeDemoWindow("D\xE9mo \x80"); // Windows-1252: e acute, euro sign
    Pump(100);
    ASSERT_NE(StandInDisplayWindow(hwnd), 0u);
    // No window manager runs: the X window shows the whole window, frame and caption included.
    RECT r = XRect(hwnd);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_EQ(Info(hwnd, "Map State"), "IsViewable");
    std::string props;
    ASSERT_EQ(Run({"xprop", "-id", std::to_string(StandInDisplayWindow(hwnd)), "_NET_WM_NAME", "WM_CLASS"}, &props), 0);
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"D\xC3\xA9mo \xE2\x82\xAC\""), std::string::npos) << props;
    EXPECT_NE(props.find("\"vintrel\", \"Vintrel\""), std::string::npos) << props;

    // The program renames, moves, resizes, hides and shows it again.
    SetWindowTextA(hwnd, "Renamed");
    SetWindowPos(hwnd, nullptr, 150, 90, 420, 280, SWP_NOZORDER);
    Pump(100);
    r = XRect(hwnd);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.right - r.left, 420);
    EXPECT_EQ(r.bottom - r.top, 280);
    ASSERT_EQ(Run({"xprop", "-id", std::to_string(StandInDisplayWindow(hwnd)), "_NET_WM_NAME"}, &props), 0);
    EXPECT_NE(props.find("\"Renamed\""), std::string::npos) << props;
    ShowWindow(hwnd, SW_HIDE);
    Pump(100);
    EXPECT_EQ(StandInDisplayWindow(hwnd), 0u);
    ShowWindow(hwnd, SW_SHOW);
    Pump(100);
    EXPECT_EQ(Info(hwnd, "Map State"), "IsViewable");

    // Another client moves the X window: the window follows, with WM_MOVE.
    Demo().messages.clear();
    ASSERT_EQ(Xdotool({"windowmove", std::to_string(StandInDisplayWindow(hwnd)), "300", "200"}), 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        return wr.left == 300 && wr.top == 200;
    }));
    EXPECT_NE(std::find(Demo().messages.begin(), Demo().messages.end(), UINT(WM_MOVE)), Demo().messages.end());

    unsigned long xid = StandInDisplayWindow(hwnd);
    DestroyWindow(hwnd);
    Pump(100);
    EXPECT_NE(Run({"xwininfo", "-id", std::to_string(xid)}), 0); // gone from the server
}

TEST_F(WindowsTest, TheScreenShowsWhatTheWindowsPngShowsAndFollowsEveryPaint) {
    HWND hwnd = MakeDemoWindow();
    SetDlgItemTextA(hwnd, kIdEdit, "0123456789");
    Pump(150);
    std::string own = TempDir() + "/own.png";
    ASSERT_TRUE(StandInWriteWindowPng(hwnd, own.c_str(), FALSE));
    std::string shot = Screenshot("screen");
    ASSERT_FALSE(shot.empty());
    Pixels window = ReadPngColour(own), screen = ReadPngColour(shot);
    ASSERT_EQ(window.width, 400);
    ASSERT_EQ(screen.width, 1280);
    RECT r;
    GetWindowRect(hwnd, &r);
    int differing = 0;
    for (int y = 0; y < window.height; y++)
        for (int x = 0; x < window.width; x++)
            differing += window.At(x, y) != screen.At(r.left + x, r.top + y);
    EXPECT_EQ(differing, 0);
    // The painted square is there on the screen too.
    POINT square{210, 130};
    ClientToScreen(hwnd, &square);
    EXPECT_EQ(screen.At(square.x, square.y), 0xC81E3C);

    // A change of the edit's text is painted, and the screen shows the new pixels.
    SetDlgItemTextA(hwnd, kIdEdit, "changed text");
    Pump(150);
    ASSERT_TRUE(StandInWriteWindowPng(hwnd, own.c_str(), FALSE));
    shot = Screenshot("after");
    window = ReadPngColour(own);
    screen = ReadPngColour(shot);
    differing = 0;
    for (int y = 0; y < window.height; y++)
        for (int x = 0; x < window.width; x++)
            differing += window.At(x, y) != screen.At(r.left + x, r.top + y);
    EXPECT_EQ(differing, 0);
}

TEST_F(WindowsTest, TheWindowManagersCloseAsksTheWindowToClose) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    Demo().refuseClose = true; // the program asks first and keeps the window
    ASSERT_TRUE(xtest::SendWindowManagerClose(StandInDisplayWindow(hwnd)));
    ASSERT_TRUE(PumpUntil([] { return Demo().closes == 1; }));
    EXPECT_TRUE(IsWindow(hwnd));
    // Closed while a modal dialog disables it: nothing closes.
    EnableWindow(hwnd, FALSE);
    ASSERT_TRUE(xtest::SendWindowManagerClose(StandInDisplayWindow(hwnd)));
    Pump(200);
    EXPECT_EQ(Demo().closes, 1);
    EnableWindow(hwnd, TRUE);
    Demo().refuseClose = false;
    ASSERT_TRUE(xtest::SendWindowManagerClose(StandInDisplayWindow(hwnd)));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    EXPECT_EQ(Demo().closes, 2);
}

TEST_F(WindowsTest, TimersWaitSourcesAndTheDisplayShareOneWait) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    static int ticks, reads;
    ticks = reads = 0;
    SetTimer(hwnd, 7, 40, [](HWND, UINT, UINT_PTR, DWORD) { ticks++; });
    std::string fifo = TempDir() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    StandInAddWaitSource(
        fd,
        [](int f, void *) {
            char c[16];
            if (read(f, c, sizeof c) > 0) reads++;
        },
        nullptr);
    Background({"sh", "-c", "sleep 0.3; echo x > '" + fifo + "'"});
    POINT p{30, 200};
    ClientToScreen(hwnd, &p);
    Background({"xdotool", "sleep", "0.2", "mousemove", std::to_string(p.x), std::to_string(p.y)});
    // GetMessage, the program's own wait, wakes for each of them.
    bool moved = false;
    auto start = std::chrono::steady_clock::now();
    MSG msg;
    while ((ticks < 5 || !reads || !moved) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10) &&
           GetMessageA(&msg, nullptr, 0, 0) > 0) {
        moved = moved || (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd && msg.pt.x == p.x && msg.pt.y == p.y);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(moved);
    StandInRemoveWaitSource(fd);
    close(fd);
}

TEST_F(WindowsTest, HeadlessWithoutADisplayOrWhenAsked) {
    StandInStopDisplay();
    EXPECT_FALSE(StandInDisplayUsed());
    setenv("VINTREL_HEADLESS", "1", 1);
    EXPECT_FALSE(StandInStartDisplay());
    setenv("VINTREL_HEADLESS", "0", 1);
    EXPECT_TRUE(StandInStartDisplay());
    StandInStopDisplay();
    unsetenv("VINTREL_HEADLESS");
    unsetenv("DISPLAY");
    EXPECT_FALSE(StandInStartDisplay());
    // Headless, the window is only a record: nothing of it reaches a server.
    HWND hwnd = MakeDemoWindow();
    Pump(50);
    EXPECT_EQ(StandInDisplayWindow(hwnd), 0u);
}
