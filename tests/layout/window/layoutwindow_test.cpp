// The layout window: the label drawn with the mapping the clicks use (at zoom 50, 100, 200 and
// 400 %), opening and painting, and the window's zones.
#include "tests/layout/window/layoutwindow_fixture.h"

#include "layout/layoutfile.h"
#include "platform/answers/answers.h"
#include "symbology/codetypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class LayoutWindowDrawTest : public LayoutWindowTest {};

} // namespace

// At every zoom the label is drawn where the hit tests look: each black item's ink fills its
// mapped window rectangle, and a click on its middle chooses it.
TEST_F(LayoutWindowDrawTest, DrawingAndClicksShareOneMappingAtEveryZoom) {
    const int a = AddBlackItem(Rect{10, 10, 60, 30});
    const int b = AddBlackItem(Rect{70, 20, 110, 60});
    const int c = AddBlackItem(Rect{120, 40, 130, 50});
    gShowItemSize = 0;
    OpenWindow();
    for (int zoom : {50, 100, 200, 400}) {
        SCOPED_TRACE(zoom);
        gLayoutView.zoom = int16_t(zoom);
        SelectAllItems(0);
        Redraw();
        char name[32];
        snprintf(name, sizeof name, "zoom%d", zoom);
        const ColourImage png = Snapshot(gLayoutWindow, name);
        ASSERT_GT(png.width, 0);
        for (int n : {a, b, c}) {
            SCOPED_TRACE(n);
            const Rect r = InWindow(gItems[n]->bounds);
            const int area = (r.right - r.left) * (r.bottom - r.top);
            EXPECT_GE(CountDark(png, r), area * 9 / 10);
            // Nothing of it outside: the rows and columns just beyond are clear.
            EXPECT_EQ(CountDark(png, Rect{r.left - 3, r.top - 3, r.right + 3, r.top - 1}), 0);
            EXPECT_EQ(CountDark(png, Rect{r.right + 1, r.top, r.right + 3, r.bottom}), 0);
            const Point middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            SelectAllItems(0);
            Click(gLayoutWindow, LayoutWindowClick, middle);
            EXPECT_EQ(gItems[n]->selected, 1);
            for (int other : {a, b, c}) {
                if (other != n) {
                    EXPECT_EQ(gItems[other]->selected, 0) << other;
                }
            }
        }
    }
}

namespace {

std::vector<int> gFileItems; // what the layout window asked of the File menu
int gAskedToSave;
int gKeepLayout; // 1: the question's save was chosen and not made

class LayoutWindowZonesTest : public LayoutWindowTest {
  protected:
    void SetUp() override {
        LayoutWindowTest::SetUp();
        gFileItems.clear();
        gAskedToSave = 0;
        gKeepLayout = 0;
        gDoFileMenuHook = [](int item) { gFileItems.push_back(item); };
        gAskSaveChangesHook = [] {
            gAskedToSave++;
            return gKeepLayout == 0;
        };
    }
    static Rect Port() {
        Rect port;
        GetPortRect(gLayoutWindow, &port);
        return port;
    }
    // A control's rectangle in its window's client pixels.
    static Rect ControlRect(ControlHandle control) {
        RECT r{};
        GetWindowRect(control, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ScreenToClient(gLayoutWindow, &corners[0]);
        ScreenToClient(gLayoutWindow, &corners[1]);
        return Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
};

} // namespace

// The bottom strip: zoom out to 50 at least and in to 1000 at most, the Scale menu's choices, the
// two layers. Points on its top edge and on the header's bottom edge do nothing.
TEST_F(LayoutWindowZonesTest, TheBottomStripZoomsScalesAndChoosesTheLayer) {
    OpenWindow();
    const int strip = Port().bottom - 8;
    gLayoutView.zoom = 100;
    Click(gLayoutWindow, LayoutWindowClick, Point{8, strip});
    EXPECT_EQ(gLayoutView.zoom, 50);
    Click(gLayoutWindow, LayoutWindowClick, Point{0, strip});
    EXPECT_EQ(gLayoutView.zoom, 50);
    Click(gLayoutWindow, LayoutWindowClick, Point{16, strip});
    EXPECT_EQ(gLayoutView.zoom, 100);
    gLayoutView.zoom = 950;
    Click(gLayoutWindow, LayoutWindowClick, Point{31, strip});
    EXPECT_EQ(gLayoutView.zoom, 1000);
    Click(gLayoutWindow, LayoutWindowClick, Point{20, strip});
    EXPECT_EQ(gLayoutView.zoom, 1000);

    static const struct {
        const char *choice;
        int zoom;
    } kScales[] = {{"50%", 50}, {"350%", 350}, {"400%", 400}, {"500%", 500}, {"800%", 800}, {"100%", 100}};
    for (const auto &s : kScales) {
        StandInQueueAnswer(s.choice);
        Click(gLayoutWindow, LayoutWindowClick, Point{45, strip});
        EXPECT_EQ(gLayoutView.zoom, s.zoom) << s.choice;
    }
    EXPECT_EQ(StandInShownMenus().back().items, "50%|100%|150%|200%|250%|300%|350%|400%|500%|600%|700%|800%");
    // Dismissed: the zoom stays.
    StandInQueueAnswer("cancel");
    Click(gLayoutWindow, LayoutWindowClick, Point{33, strip});
    EXPECT_EQ(gLayoutView.zoom, 100);

    Click(gLayoutWindow, LayoutWindowClick, Point{105, strip});
    EXPECT_EQ(gLayoutLayer, kLayerGuide);
    Click(gLayoutWindow, LayoutWindowClick, Point{104, strip});
    EXPECT_EQ(gLayoutLayer, kLayerMain);
    Click(gLayoutWindow, LayoutWindowClick, Point{149, strip});
    EXPECT_EQ(gLayoutLayer, kLayerGuide);
    Click(gLayoutWindow, LayoutWindowClick, Point{60, strip});
    EXPECT_EQ(gLayoutLayer, kLayerMain);

    // The edges between the zones.
    gLayoutView.zoom = 100;
    Click(gLayoutWindow, LayoutWindowClick, Point{8, Port().bottom - 16});
    EXPECT_EQ(gLayoutView.zoom, 100);
    gCurrentTool = kToolRect;
    Click(gLayoutWindow, LayoutWindowClick, Point{100, 20});
    EXPECT_EQ(gSheet.lastItemIndex, -1);
    EXPECT_EQ(gCurrentTool, kToolRect);
}

// The header's left 20 units close the layout (after asking to save, unless a save chosen there was
// not made); the rest of it does nothing.
TEST_F(LayoutWindowZonesTest, TheHeaderClosesTheLayout) {
    OpenWindow();
    Click(gLayoutWindow, LayoutWindowClick, Point{30, 10});
    EXPECT_TRUE(gFileItems.empty());
    EXPECT_EQ(gAskedToSave, 0);
    gKeepLayout = 1; // a save that was not made: the layout stays
    Click(gLayoutWindow, LayoutWindowClick, Point{19, 19});
    EXPECT_EQ(gAskedToSave, 1);
    EXPECT_TRUE(gFileItems.empty());
    gKeepLayout = 0;
    Click(gLayoutWindow, LayoutWindowClick, Point{19, 19});
    EXPECT_EQ(gAskedToSave, 2);
    EXPECT_EQ(gFileItems, std::vector<int>{15});
}

// In single-code mode a click on the window exports the code (unless the palette shows the serial
// or import page) and closes the window; the header's text does nothing.
TEST_F(LayoutWindowZonesTest, APreviewClickExportsAndCloses) {
    gSheet.labelWidth = 0;
    gSheet.labelHeight = 0;
    for (int page : {0, 1, 2, 4}) {
        SCOPED_TRACE(page);
        gFileItems.clear();
        OpenLayoutWindow();
        ASSERT_NE(gLayoutWindow, nullptr);
        Pump();
        gPalettePage = page;
        Click(gLayoutWindow, LayoutWindowClick, Point{40, 10});
        EXPECT_NE(gLayoutWindow, nullptr);
        EXPECT_TRUE(gFileItems.empty());
        Click(gLayoutWindow, LayoutWindowClick, Point{100, 100});
        EXPECT_EQ(gLayoutWindow, nullptr);
        if (page == 1 || page == 2) {
            EXPECT_TRUE(gFileItems.empty());
        } else {
            EXPECT_EQ(gFileItems, std::vector<int>{5});
        }
    }
}

// The grow box sizes the window to where the button is let go and puts the scroll bars along the
// new edges; so does the bottom-right 16 x 16 of the content.
TEST_F(LayoutWindowZonesTest, TheGrowBoxSizesTheWindowAndMovesTheBars) {
    OpenWindow();
    const Rect before = Port();
    Gesture(gLayoutWindow, LayoutWindowClick, Point{before.right - 4, before.bottom - 4},
            {Point{before.right + 96, before.bottom + 46}}, true, kInGrow);
    Rect port = Port();
    EXPECT_EQ(port.right, before.right + 96);
    EXPECT_EQ(port.bottom, before.bottom + 46);
    const Rect v = ControlRect(gLayoutVScrollBar), h = ControlRect(gLayoutHScrollBar);
    EXPECT_EQ(v.left, port.right - 16);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.bottom - v.top, port.bottom - 15);
    EXPECT_EQ(h.left, 150);
    EXPECT_EQ(h.top, port.bottom - 16);
    EXPECT_EQ(h.right - h.left, port.right - 165);

    Gesture(gLayoutWindow, LayoutWindowClick, Point{port.right - 10, port.bottom - 10},
            {Point{port.right - 200, port.bottom - 100}});
    port = Port();
    EXPECT_EQ(port.right, before.right - 104);
    EXPECT_EQ(port.bottom, before.bottom - 54);
    EXPECT_EQ(ControlRect(gLayoutVScrollBar).left, port.right - 16);
}

// The grid snap: 10 points at the zoom per axis, down to the grid (toward 0 for negative values);
// off without the grid; a step that truncates to 0 leaves the point alone.
TEST_F(LayoutWindowZonesTest, SnapToGridSteps) {
    static const struct {
        int grid, zoom;
        Point in, out;
    } kCases[] = {
        {1, 150, {37, 44}, {30, 30}}, {1, 50, {37, 44}, {35, 40}},    {1, 100, {-7, -13}, {0, -10}},
        {1, 200, {59, 60}, {40, 60}}, {1, 1000, {99, 250}, {0, 200}}, {0, 150, {37, 44}, {37, 44}},
        {1, 5, {37, 44}, {37, 44}},
    };
    for (const auto &c : kCases) {
        gShowGrid = c.grid;
        gLayoutView.zoom = int16_t(c.zoom);
        Point p = c.in;
        SnapToGrid(&p);
        EXPECT_EQ(p.h, c.out.h) << c.zoom << " " << c.in.h;
        EXPECT_EQ(p.v, c.out.v) << c.zoom << " " << c.in.v;
    }
}

// Zooming and unzooming rectangles truncate toward zero; turning a rectangle by gRotation about
// its centre gives the bounds of its turned corners, and turning back restores it.
TEST_F(LayoutWindowZonesTest, RectangleGeometry) {
    Rect r{10, 10, 60, 30};
    ZoomRect(&r, 200);
    EXPECT_RECT(r, 20, 20, 120, 60);
    r = Rect{7, -7, 15, 1};
    ZoomRect(&r, 150);
    EXPECT_RECT(r, 10, -10, 22, 1);
    r = Rect{10, -10, 25, 100};
    UnzoomRect(&r, 150);
    EXPECT_RECT(r, 6, -6, 16, 66);

    gRotation = 90;
    r = Rect{0, 0, 100, 50};
    RotateRectByAngle(&r);
    EXPECT_RECT(r, 25, -25, 75, 75);
    UnrotateRect(&r);
    EXPECT_RECT(r, 0, 0, 100, 50);
    gRotation = 180;
    r = Rect{0, 0, 100, 50};
    RotateRectByAngle(&r);
    EXPECT_RECT(r, 0, 0, 100, 50);
    gRotation = 0;

    EXPECT_EQ(RectContainsRect(Rect{0, 0, 10, 10}, Rect{0, 0, 10, 10}), 1);
    EXPECT_EQ(RectContainsRect(Rect{0, 0, 10, 10}, Rect{1, 1, 11, 5}), 0);
    EXPECT_EQ(RectCornerInRect(Rect{0, 0, 10, 10}, Rect{10, 10, 20, 20}), 1);
    EXPECT_EQ(RectCornerInRect(Rect{0, 0, 10, 10}, Rect{-5, 11, 5, 20}), 0);
}

// The window with the grid, the size dimensions and a chosen item: the grid lines 10 points apart
// on the label at the zoom, the dimension lines in their bands, the item's eight handles, the
// bottom strip's buttons. While the interface is frozen nothing is drawn and the window stays
// invalid.
TEST_F(LayoutWindowZonesTest, TheWindowShowsTheGridDimensionsAndHandles) {
    const int a = AddBlackItem(Rect{10, 10, 60, 30});
    gItems[a]->selected = 1;
    gShowGrid = 1;
    gShowItemSize = 1;
    OpenWindow();
    const Rect port = Port();
    const int32_t w = port.right, h = port.bottom;
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        gLayoutView.zoom = int16_t(zoom);
        Redraw();
        char name[32];
        snprintf(name, sizeof name, "window-grid%d", zoom);
        const ColourImage png = Snapshot(gLayoutWindow, name);
        const int z = zoom / 100;
        const int32_t grid = Grey(gPaletteTheme == 0 ? 59904 : 50606);
        // Grid lines at label x 100 and y 150 (window 32 + 100z, 52 + 150z), white between them.
        const int x = 32 + 100 * z, y = 52 + 150 * z;
        EXPECT_EQ(png.At(x, 52 + 145 * z), grid);
        EXPECT_EQ(png.At(32 + 95 * z, y), grid);
        EXPECT_EQ(png.At(x + 2 * z, y + 3 * z), 0xFFFFFF);
        // Each grid line is 10 points from the next (and z pixels wide).
        int lines = 0, width = 0;
        for (int i = 32 + 70 * z; i < 32 + 130 * z; i++) {
            lines += png.At(i, y + 5 * z) == grid && png.At(i - 1, y + 5 * z) != grid;
            width += png.At(i, y + 5 * z) == grid;
        }
        EXPECT_EQ(lines, 6);
        EXPECT_EQ(width, 6 * z);
        // The item: black at its mapped place, its handles 4 x 4 on its corners and edge middles.
        const Rect r = InWindow(gItems[a]->bounds);
        EXPECT_TRUE(IsDark(png, r.left + 5, r.top + 5));
        const int mh = (r.right - r.left) / 2 + r.left, mv = (r.bottom - r.top) / 2 + r.top;
        for (const Point &p :
             {Point{r.left, r.top}, Point{r.right, r.top}, Point{r.left, r.bottom}, Point{r.right, r.bottom},
              Point{r.left, mv}, Point{r.right, mv}, Point{mh, r.top}, Point{mh, r.bottom}}) {
            EXPECT_EQ(CountDark(png, Rect{p.h - 2, p.v - 2, p.h + 2, p.v + 2}), 16) << p.h << "," << p.v;
        }
        EXPECT_FALSE(IsDark(png, r.right + 3, r.bottom + 3));
        // The dimension lines: along the top band 10 below its top, with their end marks; down
        // the left band 16 in, and the right one left of the scroll bar; the bottom band's
        // "Image Size".
        const int bottom = h - 20, right = w - 16;
        EXPECT_TRUE(IsDark(png, 40, 30));
        EXPECT_TRUE(IsDark(png, right - 40, 30));
        EXPECT_TRUE(IsDark(png, 32, 28));
        EXPECT_TRUE(IsDark(png, 35, 31));
        EXPECT_TRUE(IsDark(png, right - 33, 28));
        EXPECT_TRUE(IsDark(png, 16, 60));
        EXPECT_TRUE(IsDark(png, 16, bottom - 40));
        EXPECT_TRUE(IsDark(png, right - 16, 60));
        EXPECT_TRUE(IsDark(png, 40, bottom - 22));
        EXPECT_GT(CountDark(png, Rect{right / 2 - 40, bottom - 32, right / 2 + 40, bottom - 18}), 20);
        // The bottom strip: the zoom buttons framed at its left.
        EXPECT_TRUE(IsDark(png, 1, h - 10));
        EXPECT_TRUE(IsDark(png, 14, h - 10));
    }

    gUiFrozen = 1;
    InvalLayoutWindow();
    DrawLayoutWindow();
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(gLayoutWindow, &update, FALSE));
    EXPECT_EQ(update.right - update.left, w);
    gUiFrozen = 0;
    DrawLayoutWindow();
    EXPECT_FALSE(GetUpdateRect(gLayoutWindow, &update, FALSE));
}

// The size line down the right of the label stands left of the vertical scroll bar, its label
// whole on either side of it, as the window opens and after the grow box has made it larger; with
// the bar hidden (no design tools) the line keeps to the window's right edge. The bar used to
// cover the line and the right half of its label.
TEST_F(LayoutWindowZonesTest, TheRightSizeLineStandsLeftOfTheScrollBar) {
    gShowItemSize = 1;
    for (bool grown : {false, true}) {
        SCOPED_TRACE(grown);
        OpenWindow();
        if (grown) {
            const Rect before = Port();
            Gesture(gLayoutWindow, LayoutWindowClick, Point{before.right - 4, before.bottom - 4},
                    {Point{before.right + 96, before.bottom + 46}}, true, kInGrow);
            ASSERT_EQ(Port().right, before.right + 96);
        }
        Redraw();
        const ColourImage png = Snapshot(gLayoutWindow, grown ? "right-line-grown" : "right-line");
        const Rect port = Port(), bar = ControlRect(gLayoutVScrollBar);
        // The line: the column left of the bar with the longest dark run down the band's middle.
        const int top = 20 + 32 + 4, bottom = port.bottom - 20 - 32 - 4;
        int line = -1, longest = 0;
        for (int x = bar.left - 40; x < bar.left; x++) {
            int run = 0, best = 0;
            for (int y = top; y < bottom; y++) {
                run = IsDark(png, x, y) ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (best > longest) longest = best, line = x;
        }
        ASSERT_GT(longest, 20) << "no line down the right";
        // Its label: the dark pixels beside the line in the band's middle rows.
        int left = png.width, right = -1;
        const int middle = (20 + 32 + port.bottom - 20 - 32) / 2;
        for (int y = middle - 12; y < middle + 14; y++)
            for (int x = line - 20; x < bar.left; x++)
                if (x != line && IsDark(png, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no label";
        EXPECT_LT(right, bar.left - 1) << "the label runs under the scroll bar";
        EXPECT_LE(std::abs((left + right) / 2 - line), 2) << "the label is not centred on its line";
        // The band left of the bar is the bar's; the window's edge is the line's without it.
        EXPECT_EQ(CountDark(png, Rect{bar.left - 3, top, bar.left, bottom}), 0);
    }
    gDesignToolsShown = 0;
    OpenWindow();
    const ColourImage png = Snapshot(gLayoutWindow, "right-line-plain");
    const Rect port = Port();
    EXPECT_TRUE(IsDark(png, port.right - 16, 60));
}

// The window opens large with the design tools (scroll bars shown, ranges of the label in points,
// values 0) and titled with the document's name; without the tools it is 400 x 400 with the bars
// hidden; without a label size it is the "Preview".
TEST_F(LayoutWindowZonesTest, OpeningTitlesAndSizesTheWindow) {
    static const unsigned char kName[] = "\x09Stock.lbl";
    std::memcpy(gDocName, kName, sizeof kName);
    OpenLayoutWindow();
    ASSERT_NE(gLayoutWindow, nullptr);
    Str255 title = {};
    GetWTitle(gLayoutWindow, title);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(title + 1), title[0]), "Stock.lbl");
    Rect port = Port();
    EXPECT_GE(port.right, 875);
    EXPECT_GE(port.bottom, 465);
    EXPECT_TRUE(IsWindowVisible(gLayoutVScrollBar));
    EXPECT_TRUE(IsWindowVisible(gLayoutHScrollBar));
    EXPECT_EQ(GetControlMaximum(gLayoutVScrollBar), kLabelHeight);
    EXPECT_EQ(GetControlMaximum(gLayoutHScrollBar), kLabelWidth);
    EXPECT_EQ(GetControlValue(gLayoutVScrollBar), 0);
    const Rect v = ControlRect(gLayoutVScrollBar), h = ControlRect(gLayoutHScrollBar);
    EXPECT_EQ(v.left, port.right - 15);
    EXPECT_EQ(h.left, 150);
    EXPECT_EQ(h.top, port.bottom - 15);

    // Opening again replaces the window.
    gDesignToolsShown = 0;
    const WindowPtr first = gLayoutWindow;
    OpenLayoutWindow();
    EXPECT_FALSE(IsWindow(first));
    port = Port();
    EXPECT_LE(std::abs(port.right - 400), 2);
    EXPECT_LE(std::abs(port.bottom - 400), 2);
    EXPECT_FALSE(IsWindowVisible(gLayoutVScrollBar));
    EXPECT_FALSE(IsWindowVisible(gLayoutHScrollBar));

    gSheet.labelWidth = 0;
    OpenLayoutWindow();
    GetWTitle(gLayoutWindow, title);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(title + 1), title[0]), "Preview");
}

// The Print Setup window's two preview bars keep their values as its preview offset; controls of
// other windows are ignored, and the layout bars act only while the layout window has them.
TEST_F(LayoutWindowZonesTest, ScrollBarsOfThePrintSetupWindow) {
    Rect bounds{100, 100, 400, 300};
    Str255 title = {5, 'S', 'e', 't', 'u', 'p'};
    gPrintSetupWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    const Rect bar{10, 10, 26, 100};
    gSetupButtons[4] = NewControl(gPrintSetupWindow, &bar, nullptr, 1, 0, 0, 100, 16, 0);
    gSetupButtons[5] = NewControl(gPrintSetupWindow, &bar, nullptr, 1, 0, 0, 100, 16, 0);
    const ControlHandle other = NewControl(gPrintSetupWindow, &bar, nullptr, 1, 0, 0, 100, 16, 0);
    ScrollBarChanged(gSetupButtons[4], 12);
    ScrollBarChanged(gSetupButtons[5], 34);
    ScrollBarChanged(other, 56);
    ScrollBarChanged(nullptr, 78);
    EXPECT_EQ(gPrintPreviewOffset.h, 12);
    EXPECT_EQ(gPrintPreviewOffset.v, 34);
    EXPECT_EQ(gLayoutView.originX, 32);
    EXPECT_EQ(gLayoutView.originY, 32);
    DisposeWindow(gPrintSetupWindow);
    gPrintSetupWindow = nullptr;
    gSetupButtons[4] = gSetupButtons[5] = nullptr;
}

// The palette page of a barcode item follows its data source (fixed, serial, import; asked data
// keeps the page); the focus reset clears every focus index unless the interface is frozen.
TEST_F(LayoutWindowZonesTest, PalettePageAndFocus) {
    const int n = AddItem(kItemBarcode, Rect{10, 10, 100, 60});
    for (int source : {kDataFixed, kDataSerial, kDataImport, kDataAskAtPrint}) {
        SCOPED_TRACE(source);
        gItems[n]->humanSource = int16_t(1 + source * 2);
        gPalettePage = 7;
        gPaletteSubTab = 7;
        gPaletteTabGroup = 3;
        EXPECT_EQ(ShowPalettePageForItem(n), source);
        EXPECT_EQ(gPaletteTabGroup, 0);
        EXPECT_EQ(gPalettePage, source == kDataAskAtPrint ? 7 : source);
        EXPECT_EQ(gPaletteSubTab, source == kDataAskAtPrint ? 7 : source);
    }
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = 2;
    gUiFrozen = 1;
    EXPECT_EQ(ResetPaletteFocus(), 0);
    EXPECT_EQ(gFocusField, 2);
    gUiFrozen = 0;
    EXPECT_EQ(ResetPaletteFocus(), 0);
    for (int focus : {gFocusField, gSerialFocus, gImportFocus, gOptionsFocus, gPrintTimeFocus})
        EXPECT_EQ(focus, -1);
}

// In single-code mode the layout picture is scaled into the area between the header strip and the
// bottom 20 units, or into that area inset by 32 on every side when the item sizes are shown: a
// square in the middle quarter of the picture lands in the middle quarter of the area.
TEST_F(LayoutWindowZonesTest, ThePreviewScalesThePictureIntoItsArea) {
    gSheet.labelWidth = 0;
    gSheet.labelHeight = 0;
    gDesignToolsShown = 0;
    OpenLayoutWindow();
    ASSERT_NE(gLayoutWindow, nullptr);
    gOutputPicture = BlackPicture(Rect{0, 0, 40, 40}, Rect{10, 10, 30, 30});
    const Rect port = Port();
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        gShowItemSize = int16_t(shown);
        InvalLayoutWindow();
        DrawLayoutWindow();
        const ColourImage png = Snapshot(gLayoutWindow, shown ? "preview-sizes" : "preview");
        const int inset = shown ? 32 : 0;
        const Rect area{inset, 20 + inset, port.right - inset, port.bottom - 20 - inset};
        const int32_t w = area.right - area.left, h = area.bottom - area.top;
        const Rect middle{area.left + w / 4, area.top + h / 4, area.left + w * 3 / 4, area.top + h * 3 / 4};
        const int pixels = (middle.right - middle.left) * (middle.bottom - middle.top);
        EXPECT_GE(CountDark(png, middle), pixels * 97 / 100);
        EXPECT_LE(CountDark(png, Rect{middle.left - 2, middle.top - 2, middle.right + 2, middle.bottom + 2}),
                  pixels * 103 / 100);
    }
}

// The "Export Code" button of the window that RenderLayout opens: a click saves the code; for a
// two-dimensional code with its text shown the layout then leaves for single-code mode (the
// window closed, no label width); for a linear code the window stays.
TEST_F(LayoutWindowZonesTest, TheExportCodeButtonSavesTheCode) {
    for (int family : {kFamilyEan13, kFamilyQrCode}) {
        SCOPED_TRACE(family);
        gSheet.labelWidth = kLabelWidth * 10;
        const int n = AddItem(kItemBarcode, Rect{10, 10, 150, 100});
        gItems[n]->family = int16_t(family);
        LoadItemSettings(n);
        gCodeFamily = family;
        gHumanReadable = 1;
        gOutputKind = 0; // the picture, to the clipboard
        RenderLayout(0, 0, kRenderScreen);
        ASSERT_NE(gLayoutWindow, nullptr);
        ASSERT_NE(gExportCodeButton, nullptr);
        Pump();
        RECT button{};
        GetWindowRect(gExportCodeButton, &button);
        POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        ScreenToClient(gLayoutWindow, &middle);
        gFocusField = 3;
        // The frame hands the button's press to the window's click routine as a mouse-down at
        // that point of the window.
        const EventRecord event{kMouseDown, 0, 0, Point{middle.x, middle.y}, 0};
        DisposeItemList(gUndoItems, &gUndoSheet);
        LayoutWindowClick(kInContent, gLayoutWindow, &event);
        EXPECT_EQ(gFocusField, -1);
        // The button took the click: the label under it was not clicked (no undo snapshot).
        EXPECT_EQ(gUndoSheet.lastItemIndex, -1);
        if (family == kFamilyQrCode) {
            EXPECT_EQ(gLayoutWindow, nullptr);
            EXPECT_EQ(gSheet.labelWidth, 0);
        } else {
            // A linear code keeps the window (what Save Output does with the label is its own).
            EXPECT_NE(gLayoutWindow, nullptr);
            DisposeWindow(gLayoutWindow);
            gLayoutWindow = nullptr;
            gExportCodeButton = nullptr;
        }
        DisposeItemList(gItems, &gSheet);
    }
}
