// Hosted windows, exceptions and assertions: the exception record and its message box, the
// assertion box, the layer's window classes, a PortWindow hosted in an application window with
// its control events, sizes and destruction, and the window operations.
#include "tests/portableviews/dialog_fixture.h"

#include <string>
#include <vector>

#include "platform/user/msgbox.h"
#include "portableviews/portdialog.h"
#include "portableviews/portwindow.h"
#include "portableviews/utexception.h"

using namespace PortableViews;

namespace {

// Hosts a window and only records what the layer calls, so a test can compare the calls after the
// input has been pumped.
class RecordingWindow : public PortWindow {
  public:
    explicit RecordingWindow(HWND window) : PortWindow(window) {}
    // The low word of a command is the control's id. The notification code in the high word is
    // dropped, so the list tells which control spoke but not why.
    void OnControlEvent(HWND control, WPARAM command) override { events.push_back(int(LOWORD(command))); }
    void OnControlDoubleClick(HWND control, WPARAM command) override { doubleClicks++; }
    // Packs both sizes into one number, 300 x 200 as 3000200, which stays unambiguous while the
    // height is below 10000.
    void OnResize(int width, int height) override { sizes.push_back(width * 10000 + height); }
    void OnDestroy() override { destroyed = true; }
    std::vector<int> events, sizes;
    int doubleClicks = 0;
    bool destroyed = false;
};

class PortWindowTest : public DialogTest {};

TEST_F(PortWindowTest, ExceptionRecordAndItsReports) {
    UtException e;
    const std::string longMessage(100, 'm');
    InitUtException(e, kCommandLookupError, longMessage.c_str(), "layoutall", 583);
    EXPECT_EQ(std::string(e.message), std::string(79, 'm'));
    // The code is unsigned, 0xFD000001; printed as a signed number it would read -50331647 in the
    // message below.
    EXPECT_EQ(e.code, 4244635649u);
    // The answer must be queued first, because ReportUtException shows the box and returns its
    // result in the same call.
    StandInQueueAnswer("7"); // No
    EXPECT_EQ(ReportUtException(e), IDNO);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    const StandInShownMessage &shown = StandInShownMessages()[0];
    EXPECT_EQ(shown.title, "PortableViews Exception");
    EXPECT_EQ(shown.text,
              "Exception Caught: err: 4244635649, \"" + std::string(79, 'm') + "\"  File: \"layoutall\"   Line: 583");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Yes", "No"}));

    EXPECT_EQ(ShowAssertion("demo.cpp", 12, "x > 0"), IDABORT); // the default button
    ASSERT_EQ(StandInShownMessages().size(), 2u);
    EXPECT_EQ(StandInShownMessages()[1].title, "Assertion Failed!");
    EXPECT_EQ(StandInShownMessages()[1].text, "Assertion failed (file/line/expression) : demo.cpp/12/x > 0\n");
    EXPECT_EQ(StandInShownMessages()[1].buttons.size(), 3u);
}

TEST_F(PortWindowTest, HostedWindowGetsItsControlEvents) {
    EXPECT_NE(RegisterPortWindowClasses(DefWindowProcA, DefWindowProcA, DefWindowProcA), 0);
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(nullptr, "CPFWindowBase", &info));
    EXPECT_EQ(info.style, UINT(CS_HREDRAW | CS_VREDRAW));
    EXPECT_TRUE(GetClassInfoA(nullptr, "CPFWindowMDIChild", &info));
    EXPECT_EQ(info.cbWndExtra, 256);

    HWND window = CreatePortAppWindow();
    ASSERT_NE(window, nullptr);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Application Window");
    // The slot is empty until a PortWindow takes the window over; below it holds the address of
    // the host.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
    {
        RecordingWindow host(window);
        EXPECT_EQ(FindPortWindow(window), &host);
        EXPECT_EQ(FindPortDialog(window), nullptr); // a hosted window is not a dialog
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), LONG_PTR(&host));
        // For a child window the menu argument carries the control id. The ids 31 to 33 come back
        // in the recorded events.
        HWND button = CreateWindowExA(0, "Button", "Go", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, window,
                                      reinterpret_cast<HMENU>(uintptr_t(31)), nullptr, nullptr);
        HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 40, 80, 24, window,
                                    reinterpret_cast<HMENU>(uintptr_t(32)), nullptr, nullptr);
        // Without LBS_NOTIFY a list box does not tell its parent about selections or double
        // clicks.
        HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 70, 80, 60, window,
                                    reinterpret_cast<HMENU>(uintptr_t(33)), nullptr, nullptr);
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM("row"));
        host.Show();
        host.SetClientSize(300, 200);
        uint16_t width = 0, height = 0;
        host.GetClientSize(width, height);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 200);
        ASSERT_FALSE(host.sizes.empty());
        // Only the last size is compared, so earlier resize calls do not matter.
        EXPECT_EQ(host.sizes.back(), 300 * 10000 + 200);
        host.SetTitle("Hosted");
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, "Hosted");
        StandInPumpMessages();
        // The middle of the button in client coordinates: 10 + 80 / 2 and 10 + 24 / 2. The
        // injected click wants screen coordinates, hence the conversion.
        POINT p{50, 22};
        ClientToScreen(window, &p);
        InjectClick(p.x, p.y);
        StandInPumpMessages();
        // Typed text goes to the focused control, so the edit needs the focus before the letter is
        // injected.
        host.FocusControl(32);
        InjectText("a");
        // Five below the list's top edge at 70, which is inside its only row.
        POINT row{20, 75};
        ClientToScreen(window, &row);
        InjectDoubleClick(row.x, row.y);
        StandInPumpMessages();
        // One entry for each action. An edit control also notifies about focus and about updates
        // before the change, so a single 32 shows that these are not passed on. The double click
        // adds one 33 here and is counted separately.
        EXPECT_EQ(host.events, (std::vector<int>{31, 32, 33}));
        EXPECT_EQ(host.doubleClicks, 1);
        Rect client{};
        host.GetClientRect(client);
        EXPECT_EQ(client.right, 300);
        (void)button;
        (void)edit;
    }
    EXPECT_FALSE(IsWindow(window)); // the object destroys its window
    // An entry left behind would point to an object that no longer exists.
    EXPECT_TRUE(gPortWindowMap.empty());

    // A window destroyed under a living object tells it.
    HWND other = CreatePortAppWindow();
    // This host lives to the end of the test, so its flag can still be read after the window is
    // gone, and its destructor then runs without a live window.
    RecordingWindow host(other);
    DestroyWindow(other);
    EXPECT_TRUE(host.destroyed);
}

} // namespace
