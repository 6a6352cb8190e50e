// The button control: push buttons notify after the release, owner-drawn buttons ask their
// parent to draw them, check boxes and radio buttons (plain and automatic), the space bar,
// BM_CLICK, states and styles, group boxes that let clicks through.
#include "tests/platform/user/user_fixture.h"
#include "tests/support/png_raster.h"

namespace {

// Drives Button controls that are children of one parent window, made anew for each test, and
// judges them by what the parent receives and by the pixels painted. Injected mouse and key input
// is acted on when the messages are pumped, so checks of it follow StandInPumpMessages, while
// messages sent with SendMessageA act at once. Commands and Messages read what the fixture logged,
// and a test that cares only about its next step clears the log first.
class ButtonTest : public UserTest {
  protected:
    // The base fixture is set up before it makes the parent; Button hands parent_ on, so it is of
    // use only after this has run.
    void SetUp() override {
        UserTest::SetUp();
        parent_ = MakeWindow();
    }
    // The position is in the parent's client coordinates, and the id comes back to the parent in
    // WM_COMMAND and WM_DRAWITEM. Tests rely on the default size: 80 wide gives rcItem.right 80 in
    // the owner-drawn test.
    HWND Button(DWORD style, int id, int x = 10, int y = 10, int w = 80, int h = 24, const char *text = "B") {
        return MakeChild(parent_, "Button", text, style, x, y, w, h, id);
    }
    HWND parent_ = nullptr;
};

} // namespace

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheirParentToDraw) {
    // Static storage lets the handler below reach the vector without a capture. It also outlives
    // the test body, so it is cleared before use in case the test runs again in the same process.
    static std::vector<DRAWITEMSTRUCT> drawn;
    drawn.clear();
    HWND b = Button(BS_OWNERDRAW, 9);
    On(parent_, WM_DRAWITEM, [](HWND, UINT, WPARAM id, LPARAM l, LRESULT *r) {
        auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(l);
        // The structure is copied because the pointer serves only while the message is being
        // handled. The hDC in the copy must not be drawn on later.
        drawn.push_back(*dis);
        EXPECT_EQ(id, WPARAM(9));
        HBRUSH brush = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : RGB(0, 0, 200));
        FillRect(dis->hDC, &dis->rcItem, brush);
        DeleteObject(brush);
        *r = TRUE;
        return true;
    });
    StandInPumpMessages();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(drawn.back().CtlID, 9u);
    EXPECT_EQ(drawn.back().itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(drawn.back().hwndItem, b);
    EXPECT_EQ(drawn.back().rcItem.right, 80);
    // The middle of an 80 by 24 button is (40, 12) in its own coordinates. With the button at (10,
    // 10) it maps to (50, 22) in the parent, whose pixels are read.
    POINT inside{40, 12};
    MapWindowPoints(b, parent_, &inside, 1);
    EXPECT_EQ(StandInWindowPixel(parent_, inside.x, inside.y), RGB(0, 0, 200));
    // Pressed: drawn selected at once; released: drawn again and clicked.
    drawn.clear();
    POINT p = Centre(b);
    InjectMouseDown(p.x, p.y);
    StandInPumpMessages();
    // One press may cause several draws, for instance when the focus changes too, so it is enough
    // that one of them was selected. The pixel check after it settles what the last draw left.
    bool selected = false;
    for (const DRAWITEMSTRUCT &d : drawn)
        selected = selected || (d.itemState & ODS_SELECTED);
    EXPECT_TRUE(selected);
    EXPECT_EQ(StandInWindowPixel(parent_, inside.x, inside.y), RGB(200, 0, 0));
    InjectMouseUp(p.x, p.y);
    StandInPumpMessages();
    EXPECT_EQ(StandInWindowPixel(parent_, inside.x, inside.y), RGB(0, 0, 200));
    // The log is not cleared in this test, so the single pair also shows that neither the first
    // drawing nor the press alone sent a command.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{9, BN_CLICKED}}));
}

TEST_F(ButtonTest, CheckBoxesAndRadioButtons) {
    HWND plain = Button(BS_CHECKBOX, 1, 10, 10);
    HWND automatic = Button(BS_AUTOCHECKBOX, 2, 10, 40);
    // WS_GROUP starts a group that runs up to the next control with WS_GROUP: ids 3, 4 and 5
    // belong together, and id 6 begins another.
    HWND r1 = Button(BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 70);
    HWND r2 = Button(BS_AUTORADIOBUTTON, 4, 10, 100);
    HWND r3 = Button(BS_AUTORADIOBUTTON, 5, 10, 130);
    HWND other = Button(BS_AUTORADIOBUTTON | WS_GROUP, 6, 10, 160);
    // Checked beforehand so that a click in the first group that wrongly reached across the
    // boundary would show as a lost check.
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    StandInPumpMessages();
    // The order matters: r2 is checked first and must lose its check when r3 is clicked.
    for (HWND b : {plain, automatic, r2, r3})
        ClickOn(b);
    StandInPumpMessages();
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED); // the program checks it itself
    EXPECT_EQ(SendMessageA(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(r3, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED); // another group
    // Each pair is a control id and its notification, and BN_CLICKED is 0. Four clicks give four
    // pairs: setting a check by message, or losing it to a neighbour, notifies nobody.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {4, 0}, {5, 0}}));
    // A push button has no check state.
    HWND push = Button(BS_PUSHBUTTON, 7, 100, 10);
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), 0);
}

TEST_F(ButtonTest, SpaceBarClickAndStates) {
    HWND b = Button(BS_PUSHBUTTON | WS_TABSTOP, 8);
    SetFocus(b);
    StandInPumpMessages();
    Log().clear();
    InjectKeyDown(VK_SPACE);
    StandInPumpMessages();
    // The whole state is compared while the space bar is still down, so it must be pushed and
    // focused with no other bit set.
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
    EXPECT_TRUE(Commands(parent_).empty());
    InjectKeyUp(VK_SPACE);
    StandInPumpMessages();
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{8, 0}}));
    Log().clear();
    // No pump is needed: BM_CLICK carries out press and release inside the call, so the command is
    // already logged when it returns.
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{8, 0}}));
    EnableWindow(b, FALSE);
    Log().clear();
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_TRUE(Commands(parent_).empty());
    SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // BS_TYPEMASK keeps only the button type, so WS_TABSTOP and the other window styles do not
    // upset the comparison.
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, GroupBoxesLetClicksThrough) {
    HWND group = Button(BS_GROUPBOX, 1, 10, 10, 200, 150, "Options");
    StandInPumpMessages();
    Log().clear();
    // The point is in the parent's client area, well inside the box, which spans (10, 10) to (210,
    // 160). Injected input takes screen coordinates, hence the conversion.
    POINT p{100, 100};
    ClientToScreen(parent_, &p);
    InjectClick(p.x, p.y);
    StandInPumpMessages();
    EXPECT_EQ(Messages(parent_, {WM_LBUTTONDOWN}), (std::vector<UINT>{WM_LBUTTONDOWN}));
    EXPECT_EQ(Messages(group, {WM_LBUTTONDOWN}), std::vector<UINT>{});
}

// The focus rectangle goes with the focus: a push button, a check box and a radio button look
// again as before they had it once it moved on (and their state says so).
TEST_F(ButtonTest, TheFocusRectangleGoesWithTheFocus) {
    static const DWORD kStyles[] = {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON};
    HWND other = Button(BS_PUSHBUTTON, 2, 10, 60, 80, 24, "Other");
    const std::string path = TempDir() + "/button.png";
    // Pumps first so that pending painting is done before the picture is taken. Each shot
    // overwrites the same file, and the colour bytes are returned for comparison.
    auto shot = [&](HWND b) {
        StandInPumpMessages();
        EXPECT_TRUE(StandInWriteWindowPng(b, path.c_str(), TRUE));
        return ReadPngColour(path).rgb;
    };
    for (DWORD style : kStyles) {
        SCOPED_TRACE(style);
        HWND b = Button(style | WS_TABSTOP, 1, 10, 10, 120, 24, "Focus me");
        // The button has not had the focus yet: in later rounds it is still with the other button,
        // where the round before left it.
        const std::vector<uint8_t> before = shot(b);
        SetFocus(b);
        EXPECT_NE(shot(b), before) << "the focus rectangle";
        SetFocus(other);
        EXPECT_EQ(shot(b), before);
        EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
        // Frees the place and the id for the next style; otherwise the buttons would lie on top of
        // each other.
        DestroyWindow(b);
    }
}
