// The static control: texts in their alignment and the parent's colours, icons and bitmaps (the
// control takes the picture's size), clicks passing through unless SS_NOTIFY.
#include "tests/platform/user/user_fixture.h"

namespace {

// The tests put static controls on one borderless probe window and judge them by what that parent
// shows or receives: pixels of its picture, messages in the fixture's log, or the control's own
// client rectangle. The parent has no frame and sits at the screen's origin, so its client and
// screen coordinates agree. Messages are pumped before pixels or the log are read, because
// painting and injected clicks are carried out there.
class StaticTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        parent_ = MakeWindow("S", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    }
    HWND parent_ = nullptr;
};

// The horizontal middle of the dark pixels in a rectangle of the picture.
int InkCentre(const Png &png, RECT r) {
    // The bounds start inverted, so the first dark pixel found sets both of them.
    int left = r.right, right = r.left;
    for (int x = r.left; x < r.right; x++)
        for (int y = r.top; y < r.bottom; y++) {
            COLORREF c = png.At(x, y);
            // The three channels add up to 0 for black and 765 for white; 300 is the same limit as
            // in Png::Dark, so pale antialiased edges do not count.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return (left + right) / 2;
}

} // namespace

TEST_F(StaticTest, TextsTakeTheParentsColours) {
    HWND label = MakeChild(parent_, "Static", "Label", SS_LEFT, 10, 10, 100, 16, 1);
    // The label covers x 10 to 109 and y 10 to 25, so the pixel (105, 12) read below is inside it,
    // at the end away from the left-aligned text.
    StandInPumpMessages();
    // Without a handler: the dialog face colour.
    EXPECT_EQ(StandInWindowPixel(parent_, 105, 12), GetSysColor(COLOR_3DFACE));
    // A static can be named in the handler without a capture and still exists whenever the handler
    // runs.
    static HBRUSH yellow;
    yellow = CreateSolidBrush(RGB(255, 255, 0));
    On(parent_, WM_CTLCOLORSTATIC, [](HWND, UINT, WPARAM dc, LPARAM, LRESULT *r) {
        // In opaque mode the text would be drawn on boxes of the background colour, over the
        // yellow brush.
        SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
        *r = LRESULT(yellow);
        return true;
    });
    // The label has already been painted, so it must be made to ask for its colours again.
    InvalidateRect(label, nullptr, TRUE);
    StandInPumpMessages();
    EXPECT_EQ(StandInWindowPixel(parent_, 105, 12), RGB(255, 255, 0));
    SetWindowTextA(label, "Changed");
    EXPECT_EQ(Text(label), "Changed");
    EXPECT_EQ(SendMessageA(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, CentredTextSitsInTheMiddle) {
    HWND label = MakeChild(parent_, "Static", "Mid", SS_CENTER, 0, 50, 300, 16, 1);
    SendMessageA(label, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    StandInPumpMessages();
    // The control spans the parent's 300 pixels, which puts the middle at 150; the tolerance of 3
    // allows for the shapes of the letters.
    EXPECT_NEAR(InkCentre(Snapshot(parent_), RECT{0, 50, 300, 66}), 150, 3);
    HWND right = MakeChild(parent_, "Static", "End", SS_RIGHT, 0, 80, 300, 16, 2);
    StandInPumpMessages();
    EXPECT_GT(InkCentre(Snapshot(parent_), RECT{0, 80, 300, 96}), 250);
    (void)right;
}

TEST_F(StaticTest, ClicksPassThroughUnlessNotify) {
    HWND plain = MakeChild(parent_, "Static", "Plain", SS_LEFT, 10, 10, 100, 20, 1);
    HWND notify = MakeChild(parent_, "Static", "Notify", SS_LEFT | SS_NOTIFY, 10, 50, 100, 20, 2);
    StandInPumpMessages();
    Log().clear();
    ClickOn(plain);
    ClickOn(notify);
    StandInPumpMessages();
    // The plain control lets its press fall through to the parent, while the notifying one keeps
    // its press and sends a command with its id, 2. Hence one button message and one command.
    EXPECT_EQ(Messages(parent_, {WM_LBUTTONDOWN}), (std::vector<UINT>{WM_LBUTTONDOWN}));
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{2, STN_CLICKED}}));
}

TEST_F(StaticTest, IconsAndBitmapsSizeTheControl) {
    // MakeChild passes no instance handle, which the lookup of an icon resource needs, so the
    // control is created directly.
    HWND icon = CreateWindowExA(0, "Static", MAKEINTRESOURCEA(1000), WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 5, 5,
                                parent_, nullptr, reinterpret_cast<HINSTANCE>(1), nullptr);
    ASSERT_NE(icon, nullptr);
    RECT r;
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
    StandInPumpMessages();
    // The icon's dark frame at its second pixel, the parent's face colour where it is clear.
    EXPECT_EQ(StandInWindowPixel(parent_, 11, 11), RGB(0x10, 0x10, 0x10));
    EXPECT_EQ(StandInWindowPixel(parent_, 10, 10), GetSysColor(COLOR_3DFACE));
    HWND picture = MakeChild(parent_, "Static", "", SS_BITMAP, 100, 10, 5, 5, 3);
    HBITMAP bitmap = CreateBitmap(7, 3, 1, 32, nullptr);
    // STM_SETIMAGE returns the picture it replaces, and there was none yet.
    EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap)), 0);
    GetClientRect(picture, &r);
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), LRESULT(bitmap));
}
