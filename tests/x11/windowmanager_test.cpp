// Under a window manager (openbox, when installed): a window with a caption gets the manager's
// frame and title, its X window shows the window below its own caption at the same place on the
// screen, and a click on the manager's close button asks the window to close.
#include "tests/x11/x11_fixture.h"

namespace {

class WindowManagerTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        StartWindowManager();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(StandInStartDisplay());
    }

    // The window the manager put around an X window (its parent), or 0.
    unsigned long ManagerFrame(unsigned long xid) {
        std::string out;
        if (Run({"xwininfo", "-children", "-id", std::to_string(xid)}, &out) != 0) return 0;
        size_t at = out.find("Parent window id: ");
        if (at == std::string::npos) return 0;
        return std::stoul(out.substr(at + 18), nullptr, 16);
    }
};

} // namespace

TEST_F(WindowManagerTest, TheManagersFrameAndCloseButtonServeTheWindow) {
    HWND hwnd = MakeDemoWindow("Framed", 200, 150, 400, 300);
    ASSERT_TRUE(PumpUntil([&] { return XInfo(StandInDisplayWindow(hwnd), "Map State") == "IsViewable"; }));
    Pump(200);
    unsigned long xid = StandInDisplayWindow(hwnd);
    unsigned long frame = ManagerFrame(xid);
    ASSERT_NE(frame, 0u);
    // The X window holds the window below its own caption, where the window has it on the screen.
    RECT x = XRect(xid), outer;
    GetWindowRect(hwnd, &outer);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    int border = origin.x - outer.left;
    EXPECT_EQ(x.left, outer.left + border);
    EXPECT_EQ(x.right, outer.right - border);
    EXPECT_EQ(x.bottom, outer.bottom - border);
    EXPECT_GT(x.top, outer.top);
    EXPECT_LE(x.top, origin.y);
    // The manager's title is the window's text.
    std::string props;
    ASSERT_EQ(Run({"xprop", "-id", std::to_string(xid), "_NET_WM_NAME"}, &props), 0);
    EXPECT_NE(props.find("\"Framed\""), std::string::npos) << props;

    // The close button at the top right of the manager's frame.
    RECT f = XRect(frame);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(f.right - 11), std::to_string(f.top + 10), "click", "1"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    EXPECT_EQ(Demo().closes, 1);
}

// A modal dialog (here a message box) minimised by the manager comes back at once: minimised,
// the program would wait for a window nobody can bring back (openbox has no task bar, and offers
// minimising whatever the window asks). It also asks the manager not to offer it.
TEST_F(WindowManagerTest, AModalDialogDoesNotStayMinimised) {
    HWND hwnd = MakeDemoWindow("Owner", 100, 100, 400, 300);
    ASSERT_TRUE(PumpUntil([&] { return XInfo(StandInDisplayWindow(hwnd), "Map State") == "IsViewable"; }));
    const std::string report = TempDir() + "/modal.txt";
    WhenShown(hwnd, "#32770", [&](HWND dialog) {
        const std::string xid = std::to_string(StandInDisplayWindow(dialog));
        const std::string state = "xprop -id " + xid + " WM_STATE";
        // Once the manager took the dialog: its hints, a request to minimise it, the state it
        // ends in (once it was iconic, or a second went by); then it is answered by its key.
        Background({"sh", "-c",
                    "for i in $(seq 100); do " + state + " | grep -q Normal && break; sleep 0.05; done; xprop -id " +
                        xid + " _MOTIF_WM_HINTS > " + report + "; xdotool windowminimize " + xid +
                        "; for i in $(seq 20); do " + state + " | grep -q Iconic && break; sleep 0.05; done" +
                        "; for i in $(seq 60); do " + state + " | grep -q Normal && break; sleep 0.05; done; " + state +
                        " >> " + report + "; echo end >> " + report + "; xdotool windowactivate " + xid +
                        "; sleep 0.2; xdotool key Return"});
    });
    EXPECT_EQ(MessageBoxA(hwnd, "Minimise me", "Modal", MB_OK), IDOK);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    const std::string got = text.str();
    ASSERT_NE(got.find("end"), std::string::npos) << got;
    EXPECT_NE(got.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x1, 0x24,"), std::string::npos) << got; // move, close
    EXPECT_NE(got.find("window state: Normal"), std::string::npos) << got;
}
