// Focus, activation and capture: the messages of each change in the platform's order, activation
// moving on when the active window goes, the focus leaving hidden and destroyed windows.
#include "tests/platform/user/user_fixture.h"

namespace {

class FocusTest : public UserTest {
  protected:
    // (window, message) pairs of the focus and activation messages, in order.
    std::vector<std::pair<HWND, UINT>> Trace() {
        std::vector<std::pair<HWND, UINT>> out;
        for (const LoggedMessage &m : Log())
            if (m.message == WM_SETFOCUS || m.message == WM_KILLFOCUS || m.message == WM_ACTIVATE ||
                m.message == WM_NCACTIVATE || m.message == WM_ACTIVATEAPP)
                out.push_back({m.hwnd, m.message});
        return out;
    }
};

} // namespace

TEST_F(FocusTest, SetFocusKillsTheOldFocusFirst) {
    HWND w = MakeWindow();
    HWND a = MakeChild(w, "Probe", "", 0, 0, 0, 10, 10, 1);
    HWND b = MakeChild(w, "Probe", "", 0, 20, 0, 10, 10, 2);
    StandInPumpMessages();
    EXPECT_EQ(SetFocus(a), w);
    Log().clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(Trace(), (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    for (const LoggedMessage &m : Log()) {
        if (m.message == WM_KILLFOCUS) {
            EXPECT_EQ(m.wParam, WPARAM(b)); // the window that gets it
        }
        if (m.message == WM_SETFOCUS) {
            EXPECT_EQ(m.wParam, WPARAM(a)); // the window that had it
        }
    }
    EXPECT_EQ(SetFocus(b), b); // no change: no messages
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(0x1234)), nullptr);
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(FocusTest, ActivationOrderBetweenTwoWindows) {
    HWND a = MakeWindow("A");
    HWND b = MakeWindow("B");
    StandInPumpMessages();
    Log().clear();
    EXPECT_EQ(SetActiveWindow(a), b);
    std::vector<std::pair<HWND, UINT>> expected = {
        {b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_KILLFOCUS}, {a, WM_SETFOCUS},
    };
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    // A window that handles WM_ACTIVATE itself does not get the focus: no window has it.
    On(b, WM_ACTIVATE, [](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        *r = 0;
        return true;
    });
    SetForegroundWindow(b);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), nullptr);
    // Focusing a child of an inactive window activates it first.
    HWND child = MakeChild(a, "Probe", "", 0, 0, 0, 5, 5, 1);
    Log().clear();
    SetFocus(child);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(FocusTest, ActivationMovesToTheOwnerWhenTheActiveWindowGoes) {
    HWND other = MakeWindow("Other");
    HWND owner = MakeWindow("Owner");
    HWND popup = MakeWindow("Popup", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 50, 50, owner);
    StandInPumpMessages();
    EXPECT_EQ(GetActiveWindow(), popup);
    Log().clear();
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    // Its deactivation came before its destruction.
    std::vector<UINT> seq = Messages(popup, {WM_ACTIVATE, WM_DESTROY});
    EXPECT_EQ(seq, (std::vector<UINT>{WM_ACTIVATE, WM_DESTROY}));
    ShowWindow(owner, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), nullptr); // nothing left to activate: the program is deactivated
}

// A dialog owned by the main window but opened from another window (the palette) gives the
// activation, and the focus inside it, back to that window when it closes.
TEST_F(FocusTest, ActivationReturnsToTheWindowADialogWasOpenedFrom) {
    HWND owner = MakeWindow("Owner");
    HWND palette = MakeWindow("Palette");
    HWND field = MakeChild(palette, "Probe", "", 0, 0, 0, 10, 10, 1);
    StandInPumpMessages();
    SetFocus(field);
    ASSERT_EQ(GetActiveWindow(), palette);
    HWND dialog = MakeWindow("Dialog", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 50, 50, owner);
    StandInPumpMessages();
    ASSERT_EQ(GetActiveWindow(), dialog);
    ShowWindow(dialog, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), palette);
    EXPECT_EQ(GetFocus(), field);
    // Once that window is gone, a dialog falls back to its owner.
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
    DestroyWindow(palette);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(FocusTest, HiddenOrDestroyedChildrenGiveTheFocusToTheirParent) {
    HWND w = MakeWindow();
    HWND a = MakeChild(w, "Probe", "", 0, 0, 0, 10, 10, 1);
    HWND b = MakeChild(w, "Probe", "", 0, 20, 0, 10, 10, 2);
    SetFocus(a);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), w);
    SetFocus(b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), w);
}

TEST_F(FocusTest, CaptureChangesAreAnnounced) {
    HWND a = MakeWindow("A");
    HWND b = MakeWindow("B");
    SetCapture(a);
    Log().clear();
    SetCapture(b);
    ReleaseCapture();
    std::vector<std::pair<HWND, LPARAM>> seen;
    for (const LoggedMessage &m : Log())
        if (m.message == WM_CAPTURECHANGED) seen.push_back({m.hwnd, m.lParam});
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, LPARAM>>{{a, LPARAM(b)}, {b, 0}}));
    // A window that goes loses the capture.
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FocusTest, CursorShapes) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    EXPECT_NE(arrow, nullptr);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    SetCursor(wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(GetCursor(), arrow);
}
