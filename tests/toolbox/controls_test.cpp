// Controls: visibility through the control identifier, placement in the main window and in
// others, FindControl on clicks made by injected input, scroll bars, and the button's make-up.
#include "toolbox/controls.h"

#include <cstring>
#include <fstream>
#include <string>

#include "platform/gdi/gdi.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

namespace {

// Fixture whose helpers make one window and the controls in it. The tests also steer the toolbox
// through globals such as gZoomFactor, gMainWindow, gLeftMarginFlag and gControlFont, so a test
// that points one at its own window or font clears it again before it ends.
class ControlsTest : public WindowTest {
  protected:
    // The title is a Pascal string, length byte first. The bounds make a window 300 units wide and
    // 200 high, and Pump runs before the handle is returned. Kind is handed straight to NewWindow;
    // 16 gives a window with a caption.
    WindowPtr MakeWindow(int16_t kind = 0) {
        Rect bounds{100, 100, 400, 300};
        Str255 title = {1, 'W'};
        WindowPtr w = NewWindow(nullptr, &bounds, title, 1, kind, nullptr, 0, 0);
        Pump();
        return w;
    }
    // Value and minimum are 0 and the procID is 0, which makes a push button. The maximum is left
    // to the caller because it selects the title's vertical alignment, not a range.
    static ControlHandle Button(WindowPtr w, Rect r, Boolean visible, int16_t maximum = 1) {
        Str255 title = {2, 'O', 'K'};
        return NewControl(w, &r, title, visible, 0, 0, maximum, 0, 0);
    }
    static Rect ControlRect(ControlHandle c) {
        Rect r{};
        GetControlRect(c, &r);
        return r;
    }
};

TEST_F(ControlsTest, ControlsStayHiddenUntilDrawControlsOrShowControl) {
    WindowPtr w = MakeWindow();
    ControlHandle shown = Button(w, Rect{10, 10, 50, 30}, 1);
    ControlHandle hidden = Button(w, Rect{60, 10, 100, 30}, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(shown)) << "made hidden";
    EXPECT_FALSE(IsWindowVisible(hidden));
    // DrawControls goes by the identifier: 1 is shown, 0 stays hidden. The visible argument of
    // NewControl only sets that identifier, which is why both buttons start out hidden.
    DrawControls(w);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowVisible(hidden));
    ShowControl(hidden);
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_EQ(GetWindowLongPtrA(hidden, GWLP_ID), 1);
    HideControl(shown);
    DrawControls(w);
    EXPECT_FALSE(IsWindowVisible(shown)) << "HideControl keeps it hidden through DrawControls";
    EXPECT_EQ(GetWindowLongPtrA(shown, GWLP_ID), 0);
    // Unlike HideControl, this hides the windows and keeps their identifiers, so the next
    // DrawControls brings back the button whose identifier is 1.
    HideAllControls(w);
    EXPECT_FALSE(IsWindowVisible(hidden));
    DrawControls(w);
    EXPECT_TRUE(IsWindowVisible(hidden)) << "HideAllControls leaves the identifiers alone";
}

TEST_F(ControlsTest, MainWindowControlsSitTwentyUnitsRight) {
    struct Case {
        double zoom;
        bool main;
        Rect expected;
    };
    // The expected edges are in device pixels, and the 20 units are added before scaling: at zoom
    // 1.5 in the main window, left is (0 + 20) * 1.5 = 30 and right is (40 + 20) * 1.5 = 90.
    static const Case kCases[] = {
        {1.0, true, {20, 0, 60, 20}},
        {1.0, false, {0, 0, 40, 20}},
        {1.5, true, {30, 0, 90, 30}},
        {1.5, false, {0, 0, 60, 30}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.zoom << (c.main ? " main" : " other"));
        gZoomFactor = c.zoom;
        WindowPtr w = MakeWindow();
        if (c.main) gMainWindow = w;
        gLeftMarginFlag = 0; // whatever the flag says
        Rect bounds{0, 0, 40, 20};
        ControlHandle b = Button(w, bounds, 1);
        gLeftMarginFlag = 1;
        EXPECT_EQ(bounds.left, 0);
        EXPECT_EQ(bounds.right, 40) << "the caller's rectangle is unchanged";
        Rect r = ControlRect(b);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // Cleared before the window goes, so the global never names a destroyed window and the
        // next case starts without a main window.
        gMainWindow = nullptr;
        DisposeWindow(w);
    }
}

// A click on a visible button, turned into logical units with GlobalToLocal as the event loop
// does, finds that button in the main window and in the others.
TEST_F(ControlsTest, FindControlFindsTheClickedButton) {
    for (bool main : {true, false}) {
        for (double zoom : {1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << (main ? "main " : "other ") << zoom);
            gZoomFactor = zoom;
            WindowPtr w = MakeWindow();
            if (main) gMainWindow = w;
            ControlHandle first = Button(w, Rect{10, 10, 50, 30}, 1);
            ControlHandle second = Button(w, Rect{60, 10, 100, 30}, 1);
            // Needed before the click, as the buttons are hidden until now and FindControl passes
            // over hidden ones.
            DrawControls(w);
            // GlobalToLocal takes no window, so the port has to be this one before the point is
            // converted.
            SetPort(w);
            // The rectangle is in client pixels, so the click needs no scaling. In the main window
            // at zoom 1.5 the left edge is (60 + 20) * 1.5 = 120 and the bottom 30 * 1.5 = 45,
            // which puts the click at 123, 44.
            Rect r = ControlRect(second);
            InjectClientClick(w, r.left + 3, r.bottom - 1);
            Pump();
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(w, &cursor);
            Point where{cursor.x, cursor.y};
            GlobalToLocal(&where);
            ControlHandle hit = nullptr;
            EXPECT_EQ(FindControl(where.h, where.v, w, &hit), 10);
            EXPECT_EQ(hit, second);
            // With the second button hidden the result is 0, yet the handle is still filled in,
            // with the first button. Callers must test the result and not the handle.
            HideControl(second);
            EXPECT_EQ(FindControl(where.h, where.v, w, &hit), 0) << "a hidden button is not found";
            EXPECT_EQ(hit, first) << "the last visible control visited";
            gMainWindow = nullptr;
            DisposeWindow(w);
        }
    }
}

TEST_F(ControlsTest, ScrollBarsAreNeverFoundAndFollowTheirShape) {
    WindowPtr w = MakeWindow();
    // The shape alone decides the direction, since both bars use procID 16: 16 wide by 200 high
    // becomes vertical, 200 wide by 16 high horizontal.
    Rect vertical{200, 0, 216, 200};
    Rect horizontal{0, 180, 200, 196};
    ControlHandle v = NewControl(w, &vertical, nullptr, 1, 0, 0, 50, 16, 0);
    ControlHandle h = NewControl(w, &horizontal, nullptr, 1, 0, 0, 10, 16, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(GetWindowLongA(v, GWL_STYLE) & SBS_VERT);
    EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & SBS_VERT);
    DrawControls(w);
    ControlHandle hit = nullptr;
    EXPECT_EQ(FindControl(185, 50, w, &hit), 0) << "over the vertical bar (x 205 with the margin)";
    EXPECT_NE(hit, nullptr);
    EXPECT_EQ(GetControlMaximum(v), 50);
    SetControlValue(v, 20);
    EXPECT_EQ(GetControlValue(v), 20);
    // Lowering the maximum below the current value of 20 must pull the value down with it.
    SetControlMaximum(v, 10);
    EXPECT_EQ(GetControlMaximum(v), 10);
    EXPECT_LE(GetControlValue(v), 10);
    EXPECT_EQ(TrackControl(v, 0, 0, nullptr), 1);
    // Nothing is checked afterwards; the call only has to return when its first argument is null.
    ScrollFieldToValue(nullptr, 3);
    EXPECT_EQ(NewControl(w, &vertical, nullptr, 1, 0, 0, 1, 8, 0), nullptr) << "only procIDs 0 and 16";
}

TEST_F(ControlsTest, ButtonsAreOwnerDrawnSubclassedAndCounted) {
    WindowPtr w = MakeWindow();
    // Made before the buttons, because each is expected to report this font through WM_GETFONT.
    gControlFont = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const int before = gControlIdCounter;
    ControlHandle centred = Button(w, Rect{0, 0, 40, 20}, 1, 0);
    ControlHandle plain = Button(w, Rect{0, 30, 40, 50}, 1, 1);
    EXPECT_EQ(gControlIdCounter, before + 2);
    const DWORD style = DWORD(GetWindowLongA(centred, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    // BS_VCENTER is BS_TOP and BS_BOTTOM together, so the whole mask is compared; a non-zero test
    // would also accept a title aligned to the top or bottom only.
    EXPECT_EQ(style & BS_VCENTER, BS_VCENTER) << "maximum 0: title centred vertically";
    EXPECT_NE(DWORD(GetWindowLongA(plain, GWL_STYLE)) & BS_VCENTER, BS_VCENTER);
    EXPECT_TRUE(GetWindowLongA(plain, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_EQ(GetWindowLongPtrA(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(gControlWndProc));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(plain, WM_GETFONT, 0, 0)), gControlFont);
    char text[8] = {};
    GetWindowTextA(plain, text, sizeof text);
    EXPECT_STREQ(text, "OK");
    EXPECT_EQ(TrackControl(plain, 0, 0, nullptr), 1);
    // The window and its buttons go first, so no button still uses the font when it is deleted.
    DisposeWindow(w);
    DeleteObject(gControlFont);
    gControlFont = nullptr;
}

TEST_F(ControlsTest, NewButtonFromIndStringIsAVisibleButtonWithTheCatalogueTitle) {
    WindowPtr w = MakeWindow();
    const char *expected = GetCatalogString101(137, 2);
    // An empty catalogue string would let the title comparison pass without proving anything.
    ASSERT_GT(strlen(expected), 0u);
    // The low 16 bits of each value: 0x10005 is 5.
    ControlHandle b = NewButtonFromIndString(w, 0x10005, 5, 45, 25, 137, 2);
    ASSERT_NE(b, nullptr);
    char text[256] = {};
    GetWindowTextA(b, text, sizeof text);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(GetWindowLongPtrA(b, GWLP_ID), 1);
    Rect r = ControlRect(b);
    EXPECT_EQ(r.left, 5);
    // The numbers passed are edges, not a size: a width of 45 would have put the right edge at 50.
    EXPECT_EQ(r.right, 45);
}

TEST_F(ControlsTest, ControlRectIsBelowTheCaptionOfACaptionedParent) {
    WindowPtr w = MakeWindow(16);
    ControlHandle b = Button(w, Rect{10, 10, 50, 30}, 1);
    Rect r = ControlRect(b);
    EXPECT_EQ(r.left, 10);
    // The rectangle is relative to the parent's client area, so the caption's height must not be
    // added to the top.
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 30);
}

TEST_F(ControlsTest, GrowIconIsDrawnInTheBottomRightSquare) {
    WindowPtr w = MakeWindow();
    SetPort(w);
    gLeftMarginFlag = 0; // as inside the window's update
    RECT client{};
    GetClientRect(w, &client);
    // Black all over first, so that white or grey outside the icon's square would show.
    FillRect(gPortDC, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetWhiteBackColor();
    DrawGrowIcon(w);
    // Erased to white, then the bitmap laid over it: each pixel is the bitmap's own.
    std::ifstream file(std::string(VINTREL_SOURCE_DIR) + "/resources/BITMAP/13101.txt");
    std::string line;
    // Skips the header; the 16 rows of 16 characters follow the "pixels" line.
    while (std::getline(file, line) && line != "pixels") {
    }
    int grey = 0;
    for (int y = 0; y < 16 && std::getline(file, line); y++) {
        ASSERT_EQ(line.size(), 16u);
        for (int x = 0; x < 16; x++) {
            const COLORREF expected = line[size_t(x)] == 'g' ? RGB(0x80, 0x80, 0x80) : RGB(255, 255, 255);
            grey += line[size_t(x)] == 'g' ? 1 : 0;
            EXPECT_EQ(StandInWindowPixel(w, client.right - 16 + x, client.bottom - 16 + y), expected) << x << "," << y;
        }
    }
    // Fails too when the bitmap file is absent or cut off before any grey pixel, since the loop
    // above would then compare little or nothing.
    EXPECT_GT(grey, 0);
    // The square covers the last 16 columns and rows, so the pixels 17 from the right and 17 from
    // the bottom must keep the black fill.
    EXPECT_EQ(StandInWindowPixel(w, client.right - 17, client.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(StandInWindowPixel(w, client.right - 1, client.bottom - 17), RGB(0, 0, 0));
    gLeftMarginFlag = 1;
}

} // namespace
