// The tool box, the toolbar and the rulers window, driven by injected mouse input and checked in
// their PNGs where their positions are fixed; the shared drawing pieces (swatches, small boxes,
// dimension lines).
#include "tests/layout/window/layoutwindow_fixture.h"

#include "layout/widgets.h"
#include "platform/answers/answers.h"
#include "toolbox/rects.h"
#include "toolbox/strings.h"

#include <cstring>

namespace {

std::vector<int> gFileItems; // what the tool windows asked of the File menu

class ToolWindowsTest : public LayoutWindowTest {
  protected:
    void SetUp() override {
        LayoutWindowTest::SetUp();
        gFileItems.clear();
        gDoFileMenuHook = [](int item) { gFileItems.push_back(item); };
    }

    // The frame routes the tool windows' updates to their drawing routines; so does this.
    static LRESULT CALLBACK UpdateProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            if (w == gToolBoxWindow) return DrawToolBox();
            if (w == gToolbarWindow) return DrawToolbar();
            if (w == gRulersWindow) return DrawRulersWindow();
        }
        return RecordingWindowProc(w, message, wParam, lParam);
    }
    static void RouteUpdates(WindowPtr w) {
        ASSERT_NE(w, nullptr);
        SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(UpdateProc));
        InvalWholeWindow(w);
        Pump();
    }
    static void OpenToolBoxRouted() {
        OpenToolBox();
        RouteUpdates(gToolBoxWindow);
    }
    static void OpenToolbarRouted() {
        OpenToolbar();
        RouteUpdates(gToolbarWindow);
    }
    // The rulers window, 245 x 30 (it opens less its caption's height: its edge band sizes it).
    void OpenRulersRouted() {
        OpenRulersWindow();
        RouteUpdates(gRulersWindow);
        Gesture(gRulersWindow, RulersWindowClick, Point{60, 5}, {Point{245, 8}});
        Rect port;
        GetPortRect(gRulersWindow, &port);
        ASSERT_EQ(port.right, 245);
        ASSERT_EQ(port.bottom, 30);
    }
};

std::string IndString(int list, int index) {
    unsigned char text[256];
    GetIndString(text, list, index);
    return reinterpret_cast<const char *>(text);
}

} // namespace

// ---- The tool box ----

// The cell table: where a click lands chooses the tool, the fill of the shapes and the palette's
// page (the colour page for shapes and lines).
TEST_F(ToolWindowsTest, ToolBoxCellsChooseTheTools) {
    OpenToolBoxRouted();
    ASSERT_NE(gToolBoxWindow, nullptr);
    static const struct {
        int h, v;
        int tool;
        int transparent; // -1: left as it was
    } kCases[] = {
        {20, 40, kToolSelect, -1},    {30, 40, kToolText, 1},
        {10, 60, kToolPicture, -1},   {30, 60, kToolBarcode, -1},
        {10, 80, kToolRect, 1},       {20, 80, kToolRectFilled, 0},
        {30, 80, kToolOval, 1},       {40, 80, kToolOvalFilled, 0},
        {10, 100, kToolRoundRect, 1}, {20, 100, kToolRoundRectFilled, 0},
        {30, 100, kToolLine, -1},     {30, 120, kToolRoundRect, 1},
        {20, 16, kToolSelect, -1},    {26, 54, kToolText, 1},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        gCurrentTool = kToolLine;
        gTransparent = 7;
        gPalettePage = 9;
        Click(gToolBoxWindow, ToolBoxClick, Point{c.h, c.v});
        EXPECT_EQ(gCurrentTool, c.tool);
        EXPECT_EQ(gTransparent, c.transparent < 0 ? 7 : c.transparent);
        if (c.tool >= kToolRect) {
            EXPECT_EQ(gPalettePage, 4);
            EXPECT_EQ(gPaletteTabGroup, 2);
            EXPECT_EQ(gColourTarget, 0);
        } else {
            EXPECT_EQ(gPalettePage, 0);
            EXPECT_EQ(gPaletteTabGroup, 0);
            EXPECT_EQ(gPaletteSubTab, 0);
        }
    }
    // Between the caption strip and the first row no cell is hit: the tool stays.
    gCurrentTool = kToolOval;
    Click(gToolBoxWindow, ToolBoxClick, Point{20, 12});
    Click(gToolBoxWindow, ToolBoxClick, Point{40, 15});
    EXPECT_EQ(gCurrentTool, kToolOval);
    // Below the lock box nothing happens.
    Click(gToolBoxWindow, ToolBoxClick, Point{20, 193});
    EXPECT_EQ(gCurrentTool, kToolOval);
    EXPECT_EQ(gLayoutLocked, 0);
}

// The rotate cell turns the current settings and every chosen item a quarter; 270 becomes 0. The
// tool is select afterwards.
TEST_F(ToolWindowsTest, TheRotateCellTurnsTheSelection) {
    const int a = AddItem(kItemText, Rect{10, 10, 60, 30});
    const int b = AddItem(kItemText, Rect{10, 50, 60, 70});
    const int c = AddItem(kItemText, Rect{10, 90, 60, 110});
    gItems[a]->selected = 1;
    gItems[c]->selected = 1;
    gItemSelected = 1; // the palette shows a chosen item
    OpenToolBoxRouted();
    gRotation = 270;
    Click(gToolBoxWindow, ToolBoxClick, Point{10, 120});
    EXPECT_EQ(gRotation, 0);
    EXPECT_EQ(gCurrentTool, kToolSelect);
    Click(gToolBoxWindow, ToolBoxClick, Point{10, 120});
    EXPECT_EQ(gRotation, 90);
    for (int n : {a, c}) {
        LoadItemSettings(n);
        EXPECT_EQ(gRotation, 90) << n;
    }
    LoadItemSettings(b);
    EXPECT_EQ(gRotation, 0);
}

// The lock box toggles the lock and shows "Unlock" or "LOCK"; the lock then keeps the layout
// window from dragging.
TEST_F(ToolWindowsTest, TheLockBoxLocksAndUnlocks) {
    EXPECT_EQ(IndString(141, 18), "Unlock");
    EXPECT_EQ(IndString(141, 19), "LOCK");
    EXPECT_EQ(IndString(141, 20), "Align");
    OpenToolBoxRouted();
    Pump();
    static const Rect kLockBox{9, 174, 44, 191};
    const ColourImage unlocked = Snapshot(gToolBoxWindow, "toolbox-unlocked");
    Click(gToolBoxWindow, ToolBoxClick, Point{20, 180});
    EXPECT_EQ(gLayoutLocked, 1);
    const ColourImage locked = Snapshot(gToolBoxWindow, "toolbox-locked");
    int changed = 0, elsewhere = 0;
    for (int y = 0; y < unlocked.height; y++)
        for (int x = 0; x < unlocked.width; x++)
            if (unlocked.At(x, y) != locked.At(x, y)) (PtInRect(x, y, &kLockBox) ? changed : elsewhere)++;
    EXPECT_GT(changed, 10);
    EXPECT_EQ(elsewhere, 0);
    Click(gToolBoxWindow, ToolBoxClick, Point{20, 180});
    EXPECT_EQ(gLayoutLocked, 0);
    const ColourImage again = Snapshot(gToolBoxWindow, "toolbox-unlocked-again");
    EXPECT_EQ(again.rgb, unlocked.rgb);
}

// The Align box opens "Object Align"; its first item centres the chosen items across the label.
TEST_F(ToolWindowsTest, TheAlignBoxCentresTheSelection) {
    const int a = AddItem(kItemRect, Rect{10, 10, 60, 30});
    const int b = AddItem(kItemRect, Rect{10, 50, 70, 70});
    gItems[a]->selected = 1;
    OpenToolBoxRouted();
    StandInQueueAnswer("Horizontal Centre of Background");
    Click(gToolBoxWindow, ToolBoxClick, Point{20, 160});
    ASSERT_FALSE(StandInShownMenus().empty());
    EXPECT_EQ(StandInShownMenus().back().items, "Horizontal Centre of Background|Vertical Centre of Background");
    EXPECT_EQ(gItems[a]->bounds.left, (kLabelWidth - 50) / 2);
    EXPECT_EQ(gItems[a]->bounds.top, 10);
    EXPECT_EQ(gItems[b]->bounds.left, 10);
    StandInQueueAnswer("Vertical Centre of Background");
    Click(gToolBoxWindow, ToolBoxClick, Point{20, 140});
    EXPECT_EQ(gItems[a]->bounds.top, (kLabelHeight - 20) / 2);
}

// Holding a shape cell opens the "Shape" menu; "Shape AutoFrame" adds a shape of the chosen tool
// that fills the label less 5 points, chosen, with a line width of 1; the tool returns to select.
// A full table adds nothing.
TEST_F(ToolWindowsTest, HoldingAShapeCellOffersShapeAutoFrame) {
    OpenToolBoxRouted();
    StandInQueueAnswer("Shape AutoFrame");
    Gesture(gToolBoxWindow, ToolBoxClick, Point{30, 80}, {Point{30, 80}}, false);
    InjectMouseUp(0, 0);
    Pump();
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->kind, kItemOval);
    EXPECT_EQ(gItems[0]->bounds.left, 5);
    EXPECT_EQ(gItems[0]->bounds.top, 5);
    EXPECT_EQ(gItems[0]->bounds.right, kLabelWidth - 5);
    EXPECT_EQ(gItems[0]->bounds.bottom, kLabelHeight - 5);
    EXPECT_EQ(gItems[0]->selected, 1);
    EXPECT_EQ(gItems[0]->bearerWidth, 1);
    EXPECT_EQ(gCurrentTool, kToolSelect);
    EXPECT_EQ(StandInShownMenus().back().items, "Shape AutoFrame");

    // A quick click chooses the tool without the menu.
    const size_t menus = StandInShownMenus().size();
    Click(gToolBoxWindow, ToolBoxClick, Point{10, 100});
    EXPECT_EQ(gCurrentTool, kToolRoundRect);
    EXPECT_EQ(StandInShownMenus().size(), menus);

    while (gSheet.lastItemIndex < kMaxItems - 1)
        ASSERT_GE(AddItem(kItemRect, Rect{1, 1, 2, 2}), 0);
    gCurrentTool = kToolRect;
    EXPECT_EQ(AddItemFromToolBox(1), 0);
    EXPECT_EQ(gSheet.lastItemIndex, kMaxItems - 1);
    EXPECT_EQ(gCurrentTool, kToolSelect);
    // Other items of the menu do nothing.
    gCurrentTool = kToolRect;
    EXPECT_EQ(AddItemFromToolBox(2), 0);
    EXPECT_EQ(gCurrentTool, kToolRect);
}

// The tool box's picture: the caption strip, the shadow title band with its white "B", the ten
// framed cells (the current tool's pressed: shadow on its top and left edges, white on the others
// when raised), the icons, the Shape corner marks of cells 5 to 7.
TEST_F(ToolWindowsTest, TheToolBoxIsDrawnAtItsPlaces) {
    gCurrentTool = kToolOvalFilled; // cell 6: column 2, row 3
    OpenToolBoxRouted();
    Pump();
    const ColourImage png = Snapshot(gToolBoxWindow, "toolbox");
    ASSERT_GE(png.width, 49);
    ASSERT_GE(png.height, 195);
    const int32_t shadow = Grey(33000), highlight = Grey(gPaletteTheme == 0 ? 59904 : 50606), white = 0xFFFFFF;
    // The caption strip along the top: the active caption's colour inside a white frame.
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    const int32_t captionColour =
        int32_t(GetRValue(caption)) << 16 | int32_t(GetGValue(caption)) << 8 | int32_t(GetBValue(caption));
    EXPECT_EQ(png.At(20, 0), white);
    EXPECT_EQ(png.At(20, 5), captionColour);
    EXPECT_EQ(png.At(20, 9), white);
    // The title band, with the white "B" in it.
    EXPECT_EQ(png.At(5, 14), shadow);
    EXPECT_EQ(png.At(46, 28), shadow);
    EXPECT_GT(CountColour(png, Rect{22, 14, 32, 27}, white), 10);
    EXPECT_EQ(CountColour(png, Rect{3, 12, 20, 30}, white), 0);
    // Background between the cells.
    EXPECT_EQ(png.At(2, 100), highlight);
    for (int row = 1; row <= 5; row++) {
        for (int column = 1; column <= 2; column++) {
            SCOPED_TRACE(testing::Message() << column << "," << row);
            const Rect cell{20 * column - 14, 20 * row + 16, 20 * column + 6, 20 * row + 36};
            // The black frame.
            EXPECT_EQ(png.At(cell.left, cell.top + 10), 0);
            EXPECT_EQ(png.At(cell.right - 1, cell.top + 10), 0);
            EXPECT_EQ(png.At(cell.left + 10, cell.top), 0);
            EXPECT_EQ(png.At(cell.left + 10, cell.bottom - 1), 0);
            const bool pressed = column == 2 && row == 3;
            EXPECT_EQ(png.At(cell.left + 1, cell.top + 9), pressed ? shadow : white);
            EXPECT_EQ(png.At(cell.right - 2, cell.top + 9), pressed ? white : shadow);
            const int number = column + 2 * row - 2;
            const bool icon = number != 10;
            EXPECT_EQ(CountDark(png, Rect{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2}) > 8, icon);
            if (number >= 5 && number <= 7) {
                // Lines end one pixel short of their end point.
                EXPECT_EQ(png.At(cell.right - 3, cell.bottom - 5), 0);
                EXPECT_EQ(png.At(cell.right - 4, cell.bottom - 3), 0);
            }
        }
    }
}

// What the window showed before its first drawing (the caption it had while it was being made, or
// anything else) is covered by the caption strip: every pixel of the strip is white or the active
// caption's colour, in the tool box along the top and in the rulers window along its left side.
TEST_F(ToolWindowsTest, TheCaptionStripCoversWhatWasThereBefore) {
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    const int32_t captionColour =
        int32_t(GetRValue(caption)) << 16 | int32_t(GetGValue(caption)) << 8 | int32_t(GetBValue(caption));
    auto blacken = [](HWND w) {
        RECT client{};
        GetClientRect(w, &client);
        HDC dc = GetDC(w);
        FillRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(w, dc);
    };
    OpenToolBoxRouted();
    OpenRulersRouted();
    // As in the program, the platform never erases these windows: their drawing covers them.
    static WNDPROC routed = nullptr;
    routed = WNDPROC(GetWindowLongPtrA(gToolBoxWindow, GWLP_WNDPROC));
    const WNDPROC unerased = [](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return message == WM_ERASEBKGND ? 1 : routed(w, message, wParam, lParam);
    };
    const struct {
        HWND window;
        const char *name;
        bool top; // the strip along the top, else along the left side
    } kWindows[] = {{gToolBoxWindow, "toolbox-over-black", true}, {gRulersWindow, "rulers-over-black", false}};
    for (const auto &w : kWindows) {
        SCOPED_TRACE(w.name);
        SetWindowLongPtrA(w.window, GWLP_WNDPROC, LONG_PTR(unerased));
        blacken(w.window);
        InvalWholeWindow(w.window);
        Pump();
        const ColourImage png = Snapshot(w.window, w.name);
        const Rect strip = w.top ? Rect{0, 0, png.width, 10} : Rect{0, 0, 10, png.height};
        const int area = (strip.right - strip.left) * (strip.bottom - strip.top);
        EXPECT_EQ(CountColour(png, strip, 0xFFFFFF) + CountColour(png, strip, captionColour), area);
        EXPECT_GT(CountColour(png, strip, captionColour), area / 2);
    }
}

// ---- The toolbar ----

// Each button runs its File menu item: x 59 is still "Quit", 60 is "New", 285 is "Print"; past the
// last button the window's last units print too. Left of x 10 the window is dragged instead.
TEST_F(ToolWindowsTest, ToolbarButtonsRunTheirFileItems) {
    OpenToolbarRouted();
    ASSERT_NE(gToolbarWindow, nullptr);
    static const struct {
        int h;
        int item;
    } kCases[] = {{10, 14}, {59, 14}, {60, 1}, {105, 2}, {150, 9}, {195, 3}, {240, 5}, {285, 11}, {329, 11}, {331, 12}};
    for (const auto &c : kCases) {
        gFileItems.clear();
        Click(gToolbarWindow, ToolbarClick, Point{c.h, 12});
        EXPECT_EQ(gFileItems, std::vector<int>{c.item}) << c.h;
    }
    gFileItems.clear();
    Click(gToolbarWindow, ToolbarClick, Point{5, 12});
    EXPECT_TRUE(gFileItems.empty());
    static const char *const kTitles[] = {"Quit", "New", "Open", "Resize", "Save", "Export", "Print"};
    for (int n = 0; n < 7; n++)
        EXPECT_EQ(IndString(140, 16 + n), kTitles[n]);
    EXPECT_EQ(ToolbarFileItem(-1), -1);
    EXPECT_EQ(ToolbarFileItem(8), 8);
}

// The toolbar's picture: the line from (15, 23) up to (15, 5) and across to (330, 5), and the
// seven tabs standing on y 23, each with its title.
TEST_F(ToolWindowsTest, TheToolbarIsDrawnAtItsPlaces) {
    OpenToolbarRouted();
    Pump();
    const ColourImage png = Snapshot(gToolbarWindow, "toolbar");
    ASSERT_GE(png.width, 332);
    ASSERT_GE(png.height, 26);
    for (int v = 5; v <= 23; v++)
        EXPECT_TRUE(IsDark(png, 15, v)) << v;
    for (int h = 15; h <= 330; h += 15)
        EXPECT_TRUE(IsDark(png, h, 5)) << h;
    for (int n = 0; n < 7; n++) {
        SCOPED_TRACE(n);
        // Each tab's title lies inside its 45 units.
        const Rect face{15 + 45 * n + 2, 7, 15 + 45 * n + 44, 22};
        EXPECT_GT((face.right - face.left) * (face.bottom - face.top) - CountColour(png, face, png.At(5, 12)), 15);
    }
    EXPECT_EQ(CountDark(png, Rect{0, 0, 14, 26}), 0);
}

// ---- The rulers ----

// A millimetre ruler at 100 %: a tick every 2.8346456 points, the tenth labelled 10 and reaching
// to the label band, the fifth a middle tick; at 25 % the ticks are those of 50 %.
TEST_F(ToolWindowsTest, RulerTicksFollowTheUnitAndTheZoom) {
    RulerTick ticks[64];
    gUnits = kUnitMm;
    const int n = ComputeRulerTicks(0, 0, 100, 0, 1.0, ticks, 64);
    ASSERT_EQ(n, 35); // 35 x 2.8346456 = 99.2
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].position, int32_t((i + 1) * 2.8346456));
        const int k = i + 1;
        EXPECT_EQ(ticks[i].label, k % 10 == 0 ? k : -1);
        EXPECT_EQ(ticks[i].reach, k % 10 == 0 ? 10 : k % 10 == 5 ? 20 : 25);
    }
    EXPECT_EQ(ticks[9].label, 10);
    EXPECT_EQ(ticks[19].label, 20);
    // Centimetres: the same ticks labelled 1, 2, 3.
    gUnits = kUnitCm;
    ComputeRulerTicks(0, 0, 100, 0, 1.0, ticks, 64);
    EXPECT_EQ(ticks[9].label, 1);
    EXPECT_EQ(ticks[29].label, 3);
    // Zoom 25 is drawn as 50.
    RulerTick half[64];
    gUnits = kUnitMm;
    const int quarter = ComputeRulerTicks(0, 0, 100, 0, 0.25, ticks, 64);
    EXPECT_EQ(quarter, ComputeRulerTicks(0, 0, 100, 0, 0.5, half, 64));
    EXPECT_EQ(std::memcmp(ticks, half, sizeof(RulerTick) * size_t(quarter)), 0);
    EXPECT_EQ(ticks[0].position, 1);
    // Inches: eighths, the fourth a middle tick, every eighth labelled; a vertical inch ruler has
    // no middle ticks; points label every 72.
    gUnits = kUnitInch;
    ComputeRulerTicks(0, 10, 200, 40, 1.0, ticks, 64);
    EXPECT_EQ(ticks[0].position, 19);
    EXPECT_EQ(ticks[3].reach, 60);
    EXPECT_EQ(ticks[7].label, 1);
    EXPECT_EQ(ticks[7].reach, 50);
    const int vertical = ComputeRulerTicks(1, 0, 200, 0, 1.0, ticks, 64);
    for (int i = 0; i < vertical; i++)
        EXPECT_NE(ticks[i].reach, 20) << i;
    gUnits = kUnitPoint;
    ComputeRulerTicks(0, 0, 200, 0, 1.0, ticks, 64);
    EXPECT_EQ(ticks[15].label, 144);
    // At most `max` ticks are written.
    EXPECT_EQ(ComputeRulerTicks(0, 0, 100000, 0, 0.5, ticks, 64), 64);
}

// The rulers window's picture: the caption strip on the left, the label band and the ticks where
// ComputeRulerTicks puts them.
TEST_F(ToolWindowsTest, TheRulerIsDrawnAtItsTicks) {
    gUnits = kUnitMm;
    OpenRulersRouted();
    ASSERT_NE(gRulersWindow, nullptr);
    Pump();
    const ColourImage png = Snapshot(gRulersWindow, "rulers-mm");
    ASSERT_EQ(png.width, 245);
    ASSERT_EQ(png.height, 30);
    RulerTick ticks[128];
    const int n = ComputeRulerTicks(0, 10, 245, 0, 1.0, ticks, 128);
    ASSERT_GT(n, 70);
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(ticks[i].position);
        if (ticks[i].position >= 244) continue; // on the frame
        // Dark from the bottom edge up to its reach, white just above that.
        EXPECT_TRUE(IsDark(png, ticks[i].position, ticks[i].reach + 1));
        EXPECT_TRUE(IsDark(png, ticks[i].position, 27));
        if (ticks[i].reach == 25) {
            EXPECT_FALSE(IsDark(png, ticks[i].position, 23));
        }
    }
    // The label band's line under it, and the frame.
    EXPECT_TRUE(IsDark(png, 100, 10));
    EXPECT_TRUE(IsDark(png, 244, 20));
}

// Clicks on the ruler: the ticks cycle the unit; the corner turns the ruler; the edge band sizes
// it to where the button is let go; the caption strip only moves the window.
TEST_F(ToolWindowsTest, RulerClicksCycleTheUnitTurnAndSize) {
    OpenRulersRouted();
    gUnits = kUnitMm;
    Click(gRulersWindow, RulersWindowClick, Point{100, 20});
    EXPECT_EQ(gUnits, kUnitPoint);
    Click(gRulersWindow, RulersWindowClick, Point{100, 20});
    EXPECT_EQ(gUnits, kUnitInch);
    // The caption strip: no change of unit.
    Click(gRulersWindow, RulersWindowClick, Point{5, 20});
    EXPECT_EQ(gUnits, kUnitInch);

    // The corner: the ruler turns vertical, 40 wide and as long as it was wide.
    Click(gRulersWindow, RulersWindowClick, Point{15, 5});
    EXPECT_EQ(gRulerOrientation, 1);
    Rect port;
    GetPortRect(gRulersWindow, &port);
    EXPECT_EQ(port.right, 40);
    EXPECT_EQ(port.bottom, 245);
    Pump();
    const ColourImage png = Snapshot(gRulersWindow, "rulers-vertical");
    EXPECT_EQ(png.width, 40);
    // Vertical: the ticks run in from the right edge at their positions.
    RulerTick ticks[64];
    gUnits = kUnitInch;
    const int n = ComputeRulerTicks(1, 0, 245, 10, 1.0, ticks, 64);
    ASSERT_GT(n, 20);
    EXPECT_TRUE(IsDark(png, 38, ticks[0].position));
    EXPECT_TRUE(IsDark(png, ticks[7].reach + 1, ticks[7].position));
    // Vertical ticks area: a click right of the band cycles the unit.
    Click(gRulersWindow, RulersWindowClick, Point{30, 100});
    EXPECT_EQ(gUnits, kUnitCm);
    // Turned back: horizontal, as long as it was high, 30 deep.
    Click(gRulersWindow, RulersWindowClick, Point{12, 3});
    EXPECT_EQ(gRulerOrientation, 0);
    GetPortRect(gRulersWindow, &port);
    EXPECT_EQ(port.right, 245);
    EXPECT_EQ(port.bottom, 30);

    // The edge band: held and let go at x 150 of the window.
    Gesture(gRulersWindow, RulersWindowClick, Point{60, 5}, {Point{100, 8}, Point{150, 8}});
    GetPortRect(gRulersWindow, &port);
    EXPECT_EQ(port.right, 150);
    EXPECT_EQ(port.bottom, 30);
    // Let go left of x 30: 30 long.
    Gesture(gRulersWindow, RulersWindowClick, Point{60, 5}, {Point{12, 8}});
    GetPortRect(gRulersWindow, &port);
    EXPECT_EQ(port.right, 30);
    EXPECT_EQ(gUnits, kUnitCm);
}

// ---- Shared drawing pieces ----

// A swatch's colour: each channel (100 - min(100, ink + K)) x 655.355, truncated.
TEST_F(ToolWindowsTest, SwatchColours) {
    static const struct {
        int c, m, y, k;
        uint16_t red, green, blue;
    } kCases[] = {
        {30, 0, 0, 80, 0, 13107, 13107}, {10, 0, 0, 20, 45874, 52428, 52428},  {0, 0, 0, 0, 65535, 65535, 65535},
        {100, 100, 100, 0, 0, 0, 0},     {50, 25, 75, 0, 32767, 49151, 16383}, {0, 0, 0, 150, 0, 0, 0},
    };
    for (const auto &c : kCases) {
        RGBColor colour{};
        GetSwatchColour(c.c, c.m, c.y, c.k, &colour);
        EXPECT_EQ(colour.red, c.red) << c.c << " " << c.k;
        EXPECT_EQ(colour.green, c.green) << c.m << " " << c.k;
        EXPECT_EQ(colour.blue, c.blue) << c.y << " " << c.k;
    }
}

// The small boxes: their inside (x + 1, y + 1, x + 13, y + 11) is hit, edges included.
TEST_F(ToolWindowsTest, SmallBoxHits) {
    OpenToolBoxRouted();
    static const struct {
        int dh, dv;
        int hit;
    } kCases[] = {{1, 1, 1}, {13, 11, 1}, {13, 1, 1}, {1, 11, 1}, {7, 6, 1},
                  {0, 6, 0}, {14, 6, 0},  {7, 0, 0},  {7, 12, 0}, {0, 0, 0}};
    for (const auto &c : kCases)
        EXPECT_EQ(HitSmallBox(gToolBoxWindow, 20, 30, 20 + c.dh, 30 + c.dv), c.hit) << c.dh << "," << c.dv;
}

// The pieces drawn on a window: a swatch in its colour inside its black frame, a check box, a
// small button and its highlight, and the two dimension lines with their end marks.
TEST_F(ToolWindowsTest, SharedPiecesAreDrawnAtTheirPlaces) {
    Rect bounds{100, 100, 400, 300};
    Str255 title = {5, 'P', 'i', 'e', 'c', 'e'};
    WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    ASSERT_NE(w, nullptr);
    Pump();
    SetPort(w);
    const int margin = gLeftMarginFlag;
    gLeftMarginFlag = 0;
    const Rect swatch{10, 10, 40, 30};
    DrawColourSwatch(&swatch, 10, 0, 0, 20, 0);
    const Rect stroke{50, 10, 80, 30};
    DrawColourSwatch(&stroke, 0, 100, 100, 0, 1);
    DrawCheckBox(100, 10, 1);
    DrawSmallButton(130, 10, '+');
    HiliteSmallBox(160, 10);
    DrawToolButton(180, 40, 40, 129, 1, 0);
    DrawDimensionLine(Rect{10, 50, 250, 82}, 0,
                      reinterpret_cast<const unsigned char *>("\x06"
                                                              "25.4mm"));
    DrawDimensionLine(Rect{250, 90, 282, 190}, 1,
                      reinterpret_cast<const unsigned char *>("\x06"
                                                              "12.7mm"));
    gLeftMarginFlag = margin;
    const ColourImage png = Snapshot(w, "pieces");
    // The swatch: black frame, white ring, the colour (45874, 52428, 52428) inside.
    EXPECT_EQ(png.At(10, 20), 0);
    EXPECT_EQ(png.At(39, 20), 0);
    const int32_t colour = (45874 >> 8) << 16 | (52428 >> 8) << 8 | (52428 >> 8);
    EXPECT_EQ(png.At(25, 20), colour);
    EXPECT_EQ(CountColour(png, Rect{12, 12, 38, 28}, colour), 26 * 16);
    // The stroke: red from the top-left toward the bottom-right, 3 wide.
    EXPECT_EQ(png.At(63, 19), 0xFF0000);
    EXPECT_EQ(png.At(60, 12), 0xFFFFFF);
    // The check box and the small button.
    EXPECT_GT(CountDark(png, Rect{100, 10, 112, 22}) + CountColour(png, Rect{100, 10, 112, 22}, 0xFFFFFF), 0);
    EXPECT_EQ(png.At(130, 15), 0);
    EXPECT_EQ(png.At(143, 15), 0);
    EXPECT_GT(12 * 10 - CountColour(png, Rect{131, 11, 143, 21}, 0xFFFFFF), 6);
    EXPECT_EQ(CountDark(png, Rect{161, 11, 173, 21}), 12 * 10);
    // The tool button: its bottom edge on y 40, its right edge on x 220, its top edge 18 above the
    // bottom (filled 0), and bitmap 12900 on it.
    for (int x = 182; x < 218; x += 5) {
        EXPECT_TRUE(IsDark(png, x, 40)) << x;
        EXPECT_TRUE(IsDark(png, x, 22)) << x;
    }
    EXPECT_TRUE(IsDark(png, 220, 30));
    EXPECT_GT(36 * 16 - CountColour(png, Rect{182, 23, 218, 39}, 0xFFFFFF), 20);
    // Horizontal dimension: the line at y = b + 10, the end marks.
    EXPECT_TRUE(IsDark(png, 20, 60));
    EXPECT_TRUE(IsDark(png, 240, 60));
    // Lines end one pixel short of their end point.
    for (int y = 58; y <= 61; y++) {
        EXPECT_TRUE(IsDark(png, 10, y));
        EXPECT_TRUE(IsDark(png, 13, y));
        EXPECT_TRUE(IsDark(png, 249, y));
        EXPECT_TRUE(IsDark(png, 246, y));
    }
    EXPECT_FALSE(IsDark(png, 12, 58));
    EXPECT_TRUE(IsDark(png, 12, 59));
    // The label in the gap, the line not drawn there.
    EXPECT_FALSE(IsDark(png, 130, 60));
    EXPECT_GT(CountDark(png, Rect{100, 52, 160, 64}), 20);
    // Vertical dimension: the line at x = a + 16, its end marks, the number and unit in its gap.
    EXPECT_TRUE(IsDark(png, 266, 100));
    EXPECT_TRUE(IsDark(png, 266, 180));
    for (int x = 264; x <= 267; x++) {
        EXPECT_TRUE(IsDark(png, x, 90));
        EXPECT_TRUE(IsDark(png, x, 93));
        EXPECT_TRUE(IsDark(png, x, 189));
        EXPECT_TRUE(IsDark(png, x, 186));
    }
    EXPECT_FALSE(IsDark(png, 266, 140));
    EXPECT_GT(28 * 11 - CountColour(png, Rect{252, 130, 280, 141}, 0xFFFFFF), 15);
    EXPECT_GT(28 * 10 - CountColour(png, Rect{252, 141, 280, 151}, 0xFFFFFF), 10);
    DisposeWindow(w);
}

// The caption strips move their windows with the mouse: the tool box's along its top, the
// toolbar's and the rulers' left 10 units.
TEST_F(ToolWindowsTest, CaptionStripsMoveTheWindows) {
    OpenToolBoxRouted();
    OpenToolbarRouted();
    OpenRulersRouted();
    const struct {
        WindowPtr window;
        ClickRoutine click;
        Point at;
    } kCases[] = {{gToolBoxWindow, ToolBoxClick, {20, 5}},
                  {gToolbarWindow, ToolbarClick, {5, 12}},
                  {gRulersWindow, RulersWindowClick, {5, 20}}};
    for (const auto &c : kCases) {
        RECT before{}, after{};
        GetWindowRect(c.window, &before);
        const int unit = gUnits, tool = gCurrentTool;
        Gesture(c.window, c.click, c.at, {Point{c.at.h + 20, c.at.v + 10}, Point{c.at.h + 40, c.at.v + 30}});
        GetWindowRect(c.window, &after);
        EXPECT_EQ(after.left - before.left, 40);
        EXPECT_EQ(after.top - before.top, 30);
        EXPECT_EQ(after.right - before.right, 40);
        EXPECT_TRUE(gFileItems.empty());
        EXPECT_EQ(gUnits, unit);
        EXPECT_EQ(gCurrentTool, tool);
    }
}

// The tool windows open at their places on the screen, and hidden while the design tools are;
// opening one again replaces it.
TEST_F(ToolWindowsTest, ToolWindowsOpenAtTheirPlaces) {
    Rect screen;
    GetPortRect(nullptr, &screen);
    OpenToolBox();
    OpenToolbar();
    OpenRulersWindow();
    const auto clientOrigin = [](WindowPtr w) {
        POINT p{0, 0};
        ClientToScreen(w, &p);
        return p;
    };
    EXPECT_NEAR(clientOrigin(gToolBoxWindow).x, screen.right - 120, 2);
    EXPECT_NEAR(clientOrigin(gToolbarWindow).x, screen.left + 200, 2);
    EXPECT_NEAR(clientOrigin(gRulersWindow).x, screen.left + 170, 2);
    for (WindowPtr w : {gToolBoxWindow, gToolbarWindow, gRulersWindow})
        EXPECT_TRUE(IsWindowVisible(w));
    const WindowPtr first = gToolBoxWindow;
    gDesignToolsShown = 0;
    OpenToolBox();
    OpenToolbar();
    OpenRulersWindow();
    EXPECT_FALSE(IsWindow(first));
    for (WindowPtr w : {gToolBoxWindow, gToolbarWindow, gRulersWindow}) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(IsWindowVisible(w));
    }
}

// The layout window opened beside the tool windows leaves them in sight on every common screen:
// it covers neither the tool box nor the toolbar and ends on the screen. On a screen with room
// beside them it keeps its rectangle (180, 50) - (1055, 515); on a 1024-pixel-wide one it used to
// run past the screen's right edge over the tool box (and on 1024 x 600 over the toolbar too).
TEST_F(ToolWindowsTest, TheLayoutWindowLeavesTheToolWindowsInSight) {
    const struct {
        int width, height;
        bool kept; // the layout window keeps its rectangle
    } kScreens[] = {
        {1024, 600, false}, {1024, 768, false}, {1152, 864, false}, {800, 600, false},
        {1280, 720, true},  {1280, 800, true},  {1280, 1024, true}, {1920, 1080, true},
    };
    // The layout window's own size, where nothing is beside it.
    gDesignToolsShown = 1;
    OpenLayoutWindow();
    ASSERT_NE(gLayoutWindow, nullptr);
    Rect own;
    GetPortRect(gLayoutWindow, &own);
    POINT ownOrigin{0, 0};
    ClientToScreen(gLayoutWindow, &ownOrigin);
    for (const auto &s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        StandInSetScreen(s.width, s.height, 96);
        OpenToolBox();
        OpenToolbar();
        OpenLayoutWindow();
        ASSERT_NE(gLayoutWindow, nullptr);
        RECT layout{}, box{}, bar{};
        GetWindowRect(gLayoutWindow, &layout);
        GetWindowRect(gToolBoxWindow, &box);
        GetWindowRect(gToolbarWindow, &bar);
        for (const RECT &tool : {box, bar}) {
            const bool covers = layout.left < tool.right && tool.left < layout.right && layout.top < tool.bottom &&
                                tool.top < layout.bottom;
            EXPECT_FALSE(covers) << "the layout window (" << layout.left << ", " << layout.top << ") - ("
                                 << layout.right << ", " << layout.bottom << ") covers a tool window at (" << tool.left
                                 << ", " << tool.top << ")";
        }
        EXPECT_LE(layout.right, s.width);
        EXPECT_LE(layout.bottom, s.height);
        Rect port;
        GetPortRect(gLayoutWindow, &port);
        POINT origin{0, 0};
        ClientToScreen(gLayoutWindow, &origin);
        EXPECT_EQ(origin.x, ownOrigin.x);
        EXPECT_EQ(origin.y, ownOrigin.y);
        if (s.kept) {
            EXPECT_EQ(port.right, own.right);
            EXPECT_EQ(port.bottom, own.bottom);
        } else {
            // Smaller, and still wide and high enough for the label and its bottom strip.
            EXPECT_LT(port.right, own.right);
            EXPECT_GE(port.right, 480);
            EXPECT_GE(port.bottom, 400);
        }
    }
}
