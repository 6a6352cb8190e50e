// X input as a person gives it (xdotool through the server): clicks on controls, typing into an
// edit field (characters of the US keys, and others as Windows-1252), Control and Alt with
// keys, double clicks by the platform's rules, activation by a click between two windows.
#include "tests/x11/x11_fixture.h"

namespace {

class InputTest : public DisplayTest {
  protected:
    int ClickAt(POINT p, int repeat = 1) {
        return Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "--repeat",
                        std::to_string(repeat), "--delay", "80", "1"});
    }
};

} // namespace

TEST_F(InputTest, ClicksAndTypingReachTheControls) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    ASSERT_EQ(ClickAt(ScreenCentre(GetDlgItem(hwnd, kIdButton))), 0);
    ASSERT_TRUE(PumpUntil([] { return !Demo().commands.empty(); }));
    EXPECT_EQ(Demo().commands.back(), (std::pair<int, int>{kIdButton, BN_CLICKED}));

    HWND edit = GetDlgItem(hwnd, kIdEdit);
    ASSERT_EQ(ClickAt(ScreenCentre(edit)), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
    ASSERT_EQ(Xdotool({"type", "--delay", "20", "Hello, World 42!"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(edit) == "Hello, World 42!"; })) << WindowText(edit);
    // Characters the US keys do not type arrive as themselves, in Windows-1252: a keyboard with
    // keys for them (xdotool would bind spare keys for a moment only, racing the program's look-up).
    ASSERT_TRUE(xtest::BindSpareKeys({0xE9, 0x20AC}) /* eacute, EuroSign */);
    Pump(100);
    ASSERT_EQ(Xdotool({"type", "--delay", "20", " caf\xC3\xA9 \xE2\x82\xAC"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(edit) == "Hello, World 42! caf\xE9 \x80"; })) << WindowText(edit);
    ASSERT_EQ(Xdotool({"key", "BackSpace", "BackSpace", "Home", "Delete"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(edit) == "ello, World 42! caf\xE9"; })) << WindowText(edit);
}

TEST_F(InputTest, ControlAndAltGoWithTheKeys) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    SetFocus(hwnd);
    Pump(100);
    ASSERT_EQ(Xdotool({"key", "ctrl+o", "shift+a", "alt+x", "F5"}), 0);
    ASSERT_TRUE(PumpUntil([] { return Demo().keys.size() >= 7; })) << Demo().keys.size();
    std::vector<std::tuple<UINT, UINT, bool, bool>> keys;
    for (const DemoLog::Key &k : Demo().keys)
        keys.push_back({k.message, k.vk, k.control, k.alt});
    std::vector<std::tuple<UINT, UINT, bool, bool>> expected{
        {WM_KEYDOWN, VK_CONTROL, true, false}, {WM_KEYDOWN, 'O', true, false},
        {WM_KEYDOWN, VK_SHIFT, false, false},  {WM_KEYDOWN, 'A', false, false},
        {WM_SYSKEYDOWN, VK_MENU, false, true}, {WM_SYSKEYDOWN, 'X', false, true},
        {WM_KEYDOWN, 0x74, false, false}, // F5
    };
    keys.resize(std::min(keys.size(), expected.size()));
    EXPECT_EQ(keys, expected);
    // Control+O types the control character, Shift+A the capital.
    EXPECT_EQ(Demo().chars, std::string("\x0F"
                                        "A"));
}

TEST_F(InputTest, DoubleClicksFollowThePlatformsRules) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    POINT p{300, 220};
    ClientToScreen(hwnd, &p);
    ASSERT_EQ(ClickAt(p, 2), 0);
    ASSERT_TRUE(PumpUntil([] {
        auto &m = Demo().messages;
        return std::count(m.begin(), m.end(), UINT(WM_LBUTTONUP)) >= 2;
    }));
    auto count = [](UINT message) { return std::count(Demo().messages.begin(), Demo().messages.end(), message); };
    EXPECT_EQ(count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(count(WM_LBUTTONDBLCLK), 1);
    // Two clicks further apart in time than the double-click time are two clicks.
    Demo().messages.clear();
    ASSERT_EQ(Xdotool({"click", "--repeat", "2", "--delay", "700", "1"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return count(WM_LBUTTONUP) >= 2; }));
    EXPECT_EQ(count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(count(WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, AClickActivatesAndTheKeysFollowTheActiveWindow) {
    HWND first = MakeDemoWindow("First", 60, 60, 400, 300);
    HWND second = CreateWindowExA(0, "XDemo", "Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 200, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    Pump(100);
    EXPECT_EQ(GetActiveWindow(), second);
    // The X focus follows the program's activation.
    std::string focus;
    ASSERT_EQ(Run({"xdotool", "getwindowfocus"}, &focus), 0);
    EXPECT_EQ(std::stoul(focus), StandInDisplayWindow(second));
    POINT p{300, 220};
    ClientToScreen(first, &p);
    ASSERT_EQ(ClickAt(p), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == first; }));
    Pump(100);
    ASSERT_EQ(Run({"xdotool", "getwindowfocus"}, &focus), 0);
    EXPECT_EQ(std::stoul(focus), StandInDisplayWindow(first));
    // Another client takes the focus: the program is deactivated; given back, reactivated.
    ASSERT_EQ(Xdotool({"windowfocus", std::to_string(StandInDisplayWindow(second))}), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == second; }));
}

// A dialog ended by its key while the next opens in the same step (a batch's file dialogs, one
// per code): the focus leaving the first as it goes is not the program left, so the program stays
// active throughout and the next dialog has the keys from the start.
TEST_F(InputTest, TheNextDialogOfARunHasTheKeys) {
    HWND hwnd = MakeDemoWindow("Owner", 100, 100, 400, 300);
    ASSERT_TRUE(PumpUntil([&] { return XInfo(StandInDisplayWindow(hwnd), "Map State") == "IsViewable"; }));
    Pump(200);
    auto answerByReturn = [&](HWND dialog) {
        const std::string xid = std::to_string(StandInDisplayWindow(dialog));
        // Keys that went astray leave the dialog open: it is given the focus and cancelled, so
        // that the test ends.
        Background({"sh", "-c",
                    "sleep 0.3; xdotool key Return; sleep 2; xwininfo -id " + xid +
                        " >/dev/null 2>&1 && xdotool windowfocus " + xid + " && sleep 0.3 && xdotool key Escape"});
    };
    for (int run = 0; run < 3; run++) {
        WhenShown(hwnd, "#32770", answerByReturn);
        Demo().messages.clear();
        EXPECT_EQ(MessageBoxA(hwnd, "Next in the run", "Run", MB_OKCANCEL), IDOK) << "dialog " << run;
        // Between the dialog before and this one the program was never left.
        EXPECT_EQ(std::count(Demo().messages.begin(), Demo().messages.end(), UINT(WM_ACTIVATEAPP)), 0)
            << "dialog " << run;
    }
}
