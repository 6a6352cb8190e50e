// Windows: the geometry of NewWindow by kind and zoom, the window-part test, the packed menu
// choice, sizing and moving, and the invalidation calls.
#include "toolbox/windows.h"

#include <cstring>

#include "layout/globals/sheet.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/ports.h"
#include "toolbox/strings.h"

namespace {

class WindowsTest : public WindowTest {};

// Gives the whole window rectangle in screen pixels, frame included. The geometry tests compare
// positions and sizes on this, while client sizes are read separately with GetClientRect.
RECT Outer(WindowPtr w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// The bounds are 100 wide and 50 high, and w in the width formula is the width after zooming. At
// zoom 1.0 that gives 20 + 100 + 4 = 124; at 1.5 it gives 30 + 150 = 180 with no pad. The height
// zooms to 50 or 75 before the unzoomed S is added, whereas for the top edge the frame height is
// zoomed together with the 20.
TEST_F(WindowsTest, ToolWindowWidthHasFourPixelPadOnlyAtZoomOne) {
    const int border = GetSystemMetrics(SM_CXBORDER);
    const int frame = GetSystemMetrics(SM_CYSIZEFRAME);
    const int s = GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYSIZEFRAME);
    struct Case {
        double zoom;
        int width;  // from the geometry table: trunc(20 x zoom + w) + pad
        int height; // trunc(50 x zoom) + S
        int left;   // trunc(10 x zoom) - B
        int top;    // trunc((20 + F) x zoom)
    };
    const Case cases[] = {
        {1.0, 124, 50 + s, 10 - border, 20 + frame},
        {1.5, 180, 75 + s, 15 - border, int((20 + frame) * 1.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        gZoomFactor = c.zoom;
        Rect bounds{10, 20, 110, 70};
        // The length byte says 4, so the X stands just where the terminating NUL must go.
        // NewWindow writes into the caller's buffer, which therefore has to be writable and have
        // room for one byte past the text. The title is built anew for each case because the X is
        // gone after the call.
        Str255 title = {4, 'T', 'o', 'o', 'l', 'X'};
        WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(title[5], 0) << "a NUL after the title's text";
        RECT r = Outer(w);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(GetWindowKindCode(w), 16);
        // Creating a window also makes it the current port, without a call to SetPort.
        EXPECT_EQ(gPortWindow, w);
        char text[16] = {};
        GetWindowTextA(w, text, sizeof text);
        EXPECT_STREQ(text, "Tool");
        EXPECT_EQ(GetParent(w), gFrameWindow) << "owned by the frame window";
        EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        DisposeWindow(w);
        EXPECT_FALSE(IsWindow(w));
    }
}

TEST_F(WindowsTest, DisposeWindowOfNullDoesNothing) {
    EXPECT_EQ(DisposeWindow(nullptr), 0);
}

// Builds the length-prefixed title from a C string. The length goes into one byte and NewWindow
// writes a NUL after the text, so the text must stay below 255 characters. The bounds are taken by
// value, so a caller's rectangle is out of reach.
WindowPtr MakeWindow(int16_t kind, Rect bounds = Rect{100, 100, 300, 250}, const char *text = "W") {
    Str255 title = {};
    title[0] = uint8_t(strlen(text));
    memcpy(title + 1, text, title[0]);
    return NewWindow(nullptr, &bounds, title, 1, kind, nullptr, 0, 0);
}

// The geometry table of the other kinds, with frame insets as start-up measures them.
TEST_F(WindowsTest, EachKindHasTheGeometryOfItsRow) {
    // The framed rows use inset 0 for the left edge, 0 + 2 for the width and 3 for the height.
    // Inset 1 enters no expected value; being 31 against 9, it would show at once if it were added
    // to the height.
    gWindowFrameInsets[0] = 8;
    gWindowFrameInsets[1] = 31;
    gWindowFrameInsets[2] = 8;
    gWindowFrameInsets[3] = 9;
    const int b = GetSystemMetrics(SM_CXBORDER);
    const int f = GetSystemMetrics(SM_CYSIZEFRAME);
    const int c = GetSystemMetrics(SM_CYCAPTION);
    // Bounds (100, 100, 300, 250): x 100, y 100 + F, w 200, h 150.
    struct Row {
        int16_t kind;
        int left, width, height;
        int32_t code;
        bool caption;
    };
    // Plain kinds move the left edge out by B and widen by B only, so the right edge stays at 100
    // - B + 200 + B = 300. Framed kinds grow on both sides, from 92 to 308. Kinds 2, 2050 and 2058
    // lose a caption height. Kind 5 has the geometry of kind 0 but another code, so the size alone
    // doesn't tell the code.
    const Row rows[] = {
        {0, 100 - b, 200 + b, 150 + 2 * b, 1, false},    {2, 100 - b, 200 + b, 150 - c + 2 * b, 0, false},
        {777, 100 - 8, 200 + 16, 150 + 9, 777, true}, // the platform gives overlapped windows a caption
        {2050, 100 - 8, 200 + 16, 150 - c + 9, 2, true}, {2058, 100 - 8, 200 + 16, 150 - c + 9, 2, true},
        {5, 100 - b, 200 + b, 150 + 2 * b, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        WindowPtr w = MakeWindow(r.kind);
        ASSERT_NE(w, nullptr);
        RECT outer = Outer(w);
        EXPECT_EQ(outer.left, r.left);
        EXPECT_EQ(outer.top, 100 + f);
        EXPECT_EQ(outer.right - outer.left, r.width);
        EXPECT_EQ(outer.bottom - outer.top, r.height);
        EXPECT_EQ(GetWindowKindCode(w), r.code);
        const DWORD style = DWORD(GetWindowLongA(w, GWL_STYLE));
        // WS_CAPTION is made of two bits, one of them WS_BORDER. Testing for a nonzero result
        // would count a window with a mere border as captioned, hence the comparison with the full
        // mask.
        EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, r.caption);
        EXPECT_TRUE(IsWindowVisible(w));
        // Selects kinds 0, 2 and 5; code 1 occurs only in the row of kind 0.
        if (r.code == 1 || r.kind == 2 || r.kind == 5) {
            EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "a plain window";
            RECT client{};
            GetClientRect(w, &client);
            EXPECT_EQ(client.right, r.width) << "no frame around the client area";
        }
        DisposeWindow(w);
    }
}

TEST_F(WindowsTest, NewWindowFromIndStringTakesTheCatalogueTitle) {
    const char *expected = GetCatalogString101(137, 1);
    // An empty catalogue string would let the comparisons below pass with an empty title, so the
    // test stops here in that case.
    ASSERT_GT(strlen(expected), 0u);
    Rect bounds{10, 10, 60, 60};
    WindowPtr w = NewWindowFromIndString(&bounds, 137, 1, 1, 16, nullptr, 0, 0);
    ASSERT_NE(w, nullptr);
    Str255 title = {};
    GetWTitle(w, title);
    EXPECT_EQ(title[0], strlen(expected));
    EXPECT_STREQ(reinterpret_cast<char *>(title + 1), expected);
}

TEST_F(WindowsTest, TitlesRoundTripWithANulWritten) {
    WindowPtr w = MakeWindow(16);
    Str255 title = {};
    title[0] = 5;
    // With length 5 the text is "Layou". The t lies at title[6], where SetWTitle must put the NUL;
    // the X behind it is beyond what the call has to touch.
    memcpy(title + 1, "LayoutX", 7); // stale characters after the text
    SetWTitle(w, title);
    EXPECT_EQ(title[6], 0);
    Str255 back = {};
    GetWTitle(w, back);
    EXPECT_EQ(back[0], 5);
    EXPECT_STREQ(reinterpret_cast<char *>(back + 1), "Layou");
}

// Kind 0 windows have a grow box in the last 16 x 16 client pixels; kind 777 windows never do.
TEST_F(WindowsTest, FindWindowReportsTheGrowBoxOfPlainWindowsOnly) {
    struct Case {
        int16_t kind;
        int x, y; // client pixels from the bottom-right corner
        int16_t part;
    };
    // Offsets count back from client.right and client.bottom, which lie one past the last pixel.
    // At -15 on both axes the point is still in the grow box; -16 on a single axis is enough to
    // make it content.
    static const Case kCases[] = {
        {0, -5, -5, kInGrow},      {0, -15, -15, kInGrow},    {0, -16, -5, kInContent},   {0, -5, -16, kInContent},
        {0, -50, -50, kInContent}, {777, -5, -5, kInContent}, {2050, -5, -5, kInContent}, {16, -5, -5, kInContent},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.x << "," << c.y);
        WindowPtr w = MakeWindow(c.kind);
        RECT client{};
        GetClientRect(w, &client);
        const int h = client.right + c.x, v = client.bottom + c.y;
        // The position is in client pixels and so can't identify a window by itself. The click is
        // delivered to w before FindWindow is asked, and the test then expects w back as the
        // window hit.
        InjectClientClick(w, h, v);
        Pump();
        WindowPtr hit = nullptr;
        EXPECT_EQ(FindWindow(h, v, &hit), c.part);
        EXPECT_EQ(hit, w);
        DisposeWindow(w);
    }
}

TEST_F(WindowsTest, MenuSelectPacksMenuAboveItem) {
    EXPECT_EQ(MenuSelect(3, 245), 245 * 65536 + 3);
    // 0x12345 has a bit above the low 16. Added unmasked it would carry into the upper half and
    // turn item 1 into 2.
    EXPECT_EQ(MenuSelect(0x12345, 1), 65536 + 0x2345) << "only the low 16 bits of h";
}

TEST_F(WindowsTest, RectangleCallsLeaveTheCallersRectangle) {
    gZoomFactor = 1.5;
    WindowPtr w = MakeWindow(0, Rect{0, 0, 300, 300});
    Pump();
    // Empties the update region, so that GetUpdateRect below reports the invalidated rectangle
    // alone and not its union with an earlier one.
    ValidateRect(w, nullptr);
    Rect r{10, 20, 30, 40};
    const Rect before = r;
    InvalWindowRect(w, &r);
    EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    // The forward rule with the 20-unit margin: x (10 + 20) x 1.5, y 20 x 1.5.
    EXPECT_EQ(update.left, 45);
    EXPECT_EQ(update.top, 30);
    EXPECT_EQ(update.right, 75);
    EXPECT_EQ(update.bottom, 60);
    // Validation has to convert the rectangle exactly as invalidation does. Any difference in
    // margin or rounding would leave a strip of the region behind and the update rectangle would
    // not be empty.
    ValidWindowRect(w, &r);
    EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));

    // The port variants take no window and act on the current port, so w has to be made current
    // first.
    SetPort(w);
    InvalPortRect(&r);
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    ValidPortRect(&r);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
}

TEST_F(WindowsTest, SizeWindowZoomsInEveryModeMoveWindowOnlyOnScreen) {
    gZoomFactor = 1.5;
    WindowPtr w = MakeWindow(0);
    RECT start = Outer(w);
    gScaleMode = kScalePicture; // a picture being recorded
    // Odd sizes show the truncation: 101 x 1.5 = 151.5 becomes 151 and 51 x 1.5 = 76.5 becomes 76.
    SizeWindow(w, 101, 51, 0);
    RECT r = Outer(w);
    EXPECT_EQ(r.right - r.left, 151);
    EXPECT_EQ(r.bottom - r.top, 76);
    EXPECT_EQ(r.left, start.left) << "position kept";
    MoveWindow(w, 40, 60, 0);
    r = Outer(w);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 151) << "size kept";
    gScaleMode = kScaleScreen;
    // On screen the position is zoomed and truncated, 40 to 60 and 61 to 91 (from 91.5). In
    // picture mode above, 40 and 60 were taken as pixels.
    MoveWindow(w, 40, 61, 0);
    r = Outer(w);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 91);
    SetWindowPixelSize(w, 77, 33);
    r = Outer(w);
    EXPECT_EQ(r.right - r.left, 77);
    EXPECT_EQ(r.bottom - r.top, 33);

    // Paints what the earlier calls left invalid, so that the update region found after the next
    // SizeWindow can only come from its flag.
    Pump();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    SizeWindow(w, 100, 100, 1);
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE)) << "update flag 1 invalidates the window";
}

TEST_F(WindowsTest, InvalidateMainWindowsInvalidatesTheOpenOnes) {
    gMainWindow = MakeWindow(0, Rect{0, 0, 100, 100});
    gLayoutWindow = MakeWindow(2050, Rect{200, 0, 400, 200});
    // One of the main windows is left closed: InvalidateMainWindows must cope with a null handle
    // and still reach the others.
    gToolBoxWindow = nullptr;
    gToolbarWindow = MakeWindow(16, Rect{0, 300, 300, 330});
    WindowPtr other = MakeWindow(0, Rect{500, 500, 600, 600});
    Pump();
    RECT update{};
    for (WindowPtr w : {gMainWindow, gLayoutWindow, gToolbarWindow, other})
        ASSERT_FALSE(GetUpdateRect(w, &update, FALSE));
    InvalidateMainWindows();
    for (WindowPtr w : {gMainWindow, gLayoutWindow, gToolbarWindow}) {
        ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
        RECT client{};
        GetClientRect(w, &client);
        EXPECT_EQ(update.right, client.right);
        EXPECT_EQ(update.bottom, client.bottom);
    }
    // This window is of the same kind as the main one but is held in none of the globals, so it
    // must stay valid.
    EXPECT_FALSE(GetUpdateRect(other, &update, FALSE));
}

TEST_F(WindowsTest, GrowWindowFollowsTheMouseUntilTheRelease) {
    WindowPtr w = MakeWindow(0, Rect{100, 100, 300, 250});
    Pump();
    RECT start = Outer(w);
    const int frame = GetSystemMetrics(SM_CXSIZEFRAME);
    // The move and the release are queued beforehand because GrowWindow returns only after the
    // release. They differ, 30 and 20 against 40 and 25, so the final size shows that the release
    // position counts and not the last move.
    InjectMouseMove(start.right + 30, start.bottom + 20);
    InjectMouseUp(start.right + 40, start.bottom + 25);
    const int32_t result = GrowWindow(w, Point{0, 0}, nullptr);
    RECT r = Outer(w);
    EXPECT_EQ(r.left, start.left);
    // The size is measured from the window's fixed top-left corner to the mouse, plus two frame
    // widths; the start point passed as (0, 0) plays no part in it.
    EXPECT_EQ(r.right - r.left, start.right + 40 + 2 * frame - start.left);
    EXPECT_EQ(r.bottom - r.top, start.bottom + 25 + 2 * frame - start.top);
    EXPECT_EQ(StandInPendingInput(), 0u);
    // The client position of the release: v high, h low.
    POINT up{start.right + 40, start.bottom + 25};
    ScreenToClient(w, &up);
    EXPECT_EQ(result, int32_t(MAKELONG(unsigned(up.x), unsigned(up.y))));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowsTest, DragWindowLetsThePlatformMoveTheWindow) {
    WindowPtr w = MakeWindow(16, Rect{100, 100, 300, 250});
    Pump();
    RECT start = Outer(w);
    POINT press{20, 20};
    ClientToScreen(w, &press);
    // The press is dispatched on its own first. The move and the release stay in the queue for
    // DragWindow, and the window shifts by their distance from the press, 30 across and 20 down.
    InjectMouseDown(press.x, press.y);
    Pump();
    InjectMouseMove(press.x + 30, press.y + 20);
    InjectMouseUp(press.x + 30, press.y + 20);
    DragWindow(w, Point{20, 20}, nullptr);
    RECT r = Outer(w);
    EXPECT_EQ(r.left, start.left + 30);
    EXPECT_EQ(r.top, start.top + 20);
    EXPECT_EQ(r.right - r.left, start.right - start.left);
}

TEST_F(WindowsTest, EmptyWindowCallsChangeNothing) {
    WindowPtr a = MakeWindow(0, Rect{0, 0, 100, 100});
    WindowPtr b = MakeWindow(0, Rect{200, 0, 300, 100});
    Pump();
    WindowPtr front = FrontWindow();
    EXPECT_EQ(front, GetActiveWindow());
    RECT ra = Outer(a), rb = Outer(b);
    HWND top = GetTopWindow(nullptr);
    SelectWindow(a);
    // Passes whichever window is not in front, since raising the front one would change nothing
    // even if the call did work.
    BringToFront(b == front ? a : b);
    SystemClick(nullptr, a);
    EXPECT_EQ(IgnoreWindowDrag(a, 5, 5, nullptr), 0);
    EXPECT_EQ(TrackGoAway(a, 5, 5), 0);
    EXPECT_EQ(FrontWindow(), front);
    EXPECT_EQ(GetTopWindow(nullptr), top);
    RECT ra2 = Outer(a), rb2 = Outer(b);
    EXPECT_EQ(memcmp(&ra, &ra2, sizeof ra), 0);
    EXPECT_EQ(memcmp(&rb, &rb2, sizeof rb), 0);
}

TEST_F(WindowsTest, DefWindowProcLastRepeatsTheRecordedMessage) {
    WindowPtr w = MakeWindow(16, Rect{0, 0, 100, 100}, "Twelve chars");
    // Set only after the window exists, because the fixture's procedures overwrite these globals
    // with each message they record. The reply is the title's length, 12 for "Twelve chars".
    gLastMessage = int16_t(WM_GETTEXTLENGTH);
    gLastWParam = 0;
    gLastLParam = 0;
    EXPECT_EQ(DefWindowProcLast(w), 12);
}

TEST_F(WindowsTest, DebugWindowIsAPlainWindowTitledDebug) {
    WindowPtr w = OpenDebugWindow();
    ASSERT_NE(w, nullptr);
    char text[16] = {};
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, "Debug");
    EXPECT_EQ(GetWindowKindCode(w), 1);
    RECT r = Outer(w);
    // The same width rule as for kind 0, the requested width plus one border, here with 70.
    EXPECT_EQ(r.right - r.left, 70 + GetSystemMetrics(SM_CXBORDER));
    CloseDebugWindow();
    EXPECT_FALSE(IsWindow(w));
}

} // namespace
