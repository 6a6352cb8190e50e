// The mouse and the keys on the label, driven by injected input: choosing with clicks and Shift
// clicks, dragging (by the mouse's distance at any zoom, Shift keeping an axis, the grid
// snapping), resizing by a handle, the rubber band, nudging, deleting, placing new items with the
// tool box's tools, the guide layer, and the locked layout.
#include "tests/layout/window/layoutwindow_fixture.h"

#include "output/drawsymbol.h"
#include "platform/answers/answers.h"
#include "symbology/maker.h"
#include "toolbox/textedit.h"

#include <cstdio>
#include <cstring>

namespace {

class LayoutMouseTest : public LayoutWindowTest {
  protected:
    void SetUp() override {
        LayoutWindowTest::SetUp();
        gShowItemSize = 0;
        a_ = AddBlackItem(Rect{10, 10, 60, 30});
        b_ = AddBlackItem(Rect{100, 10, 150, 60});
        c_ = AddBlackItem(Rect{200, 100, 250, 150});
        OpenWindow();
    }

    // The window point of a point of the label.
    static Point At(int x, int y) {
        const Rect r = InWindow(Rect{x, y, x, y});
        return Point{r.left, r.top};
    }
    // The window point of the middle of item n.
    static Point Middle(int n) {
        const Rect r = InWindow(gItems[n]->bounds);
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static Point Plus(Point p, int dh, int dv) { return Point{p.h + dh, p.v + dv}; }
    static void Shift(bool down) {
        if (down)
            InjectKeyDown(VK_SHIFT);
        else
            InjectKeyUp(VK_SHIFT);
        Pump();
    }
    static std::vector<int> Selected() {
        std::vector<int> items;
        for (int i = 0; i <= gSheet.lastItemIndex; i++)
            if (gItems[i]->selected) items.push_back(i);
        return items;
    }
    int a_ = -1, b_ = -1, c_ = -1;
};

} // namespace

// A click chooses the item under the pointer alone; Shift adds another; a quick click on a
// chosen item lets it go again. The selection's bounds follow.
TEST_F(LayoutMouseTest, ClicksChooseAndShiftClicksAdd) {
    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    EXPECT_EQ(Selected(), std::vector<int>{a_});
    Click(gLayoutWindow, LayoutWindowClick, Middle(b_));
    EXPECT_EQ(Selected(), std::vector<int>{b_});
    Shift(true);
    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    Shift(false);
    EXPECT_EQ(Selected(), (std::vector<int>{a_, b_}));
    EXPECT_RECT(gSelectionBounds, 10, 10, 150, 60);
    // The layout window asks for its redraw; the palette shows the item.
    EXPECT_EQ(gLayoutRedrawPending, 1);

    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    EXPECT_EQ(Selected(), std::vector<int>{b_});
    EXPECT_RECT(gSelectionBounds, 100, 10, 150, 60);
    // Every click on the label took an undo snapshot first.
    EXPECT_EQ(gUndoSheet.lastItemIndex, 2);

    // Nothing under the pointer: a click on the empty label chooses nothing.
    Click(gLayoutWindow, LayoutWindowClick, At(180, 180));
    EXPECT_TRUE(Selected().empty());
}

// A held press drags the selection by the mouse's distance over the zoom: at 100 % a point per
// unit, at 200 % half; the items not chosen stay.
TEST_F(LayoutMouseTest, DragsMoveByTheMousesDistance) {
    Drag(gLayoutWindow, LayoutWindowClick, Middle(a_), Plus(Middle(a_), 30, 20));
    EXPECT_RECT(gItems[a_]->bounds, 40, 30, 90, 50);
    EXPECT_RECT(gItems[b_]->bounds, 100, 10, 150, 60);
    EXPECT_EQ(Selected(), std::vector<int>{a_});

    gLayoutView.zoom = 200;
    Redraw();
    Shift(true);
    Click(gLayoutWindow, LayoutWindowClick, Middle(b_));
    Shift(false);
    Drag(gLayoutWindow, LayoutWindowClick, Middle(b_), Plus(Middle(b_), 31, -21));
    // 31 / 2 and -21 / 2, truncated toward zero.
    EXPECT_RECT(gItems[a_]->bounds, 55, 20, 105, 40);
    EXPECT_RECT(gItems[b_]->bounds, 115, 0, 165, 50);
    EXPECT_RECT(gItems[c_]->bounds, 200, 100, 250, 150);

    // The moved item is drawn at its new place, and found there.
    Redraw();
    const ColourImage png = Snapshot(gLayoutWindow, "dragged");
    const Rect r = InWindow(gItems[a_]->bounds);
    EXPECT_GE(CountDark(png, r), (r.right - r.left) * (r.bottom - r.top) * 9 / 10);
    SelectAllItems(0);
    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    EXPECT_EQ(Selected(), std::vector<int>{a_});
}

// With Shift held the drag keeps to the axis of the larger movement.
TEST_F(LayoutMouseTest, ShiftKeepsTheDragOnOneAxis) {
    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    Shift(true);
    Drag(gLayoutWindow, LayoutWindowClick, Middle(a_), Plus(Middle(a_), 30, 7));
    EXPECT_RECT(gItems[a_]->bounds, 40, 10, 90, 30);
    Drag(gLayoutWindow, LayoutWindowClick, Middle(a_), Plus(Middle(a_), -6, 40));
    EXPECT_RECT(gItems[a_]->bounds, 40, 50, 90, 70);
    Shift(false);
}

// With the grid shown the mouse is snapped to it (10 units at 100 %): the drag ends on the grid
// point below and left of where the button was let go.
TEST_F(LayoutMouseTest, TheGridSnapsTheDrag) {
    gShowGrid = 1;
    const Point start{55, 70};
    Drag(gLayoutWindow, LayoutWindowClick, start, Point{88, 97});
    // (80, 90) - (55, 70)
    EXPECT_RECT(gItems[a_]->bounds, 35, 30, 85, 50);
    gShowGrid = 0;
    Drag(gLayoutWindow, LayoutWindowClick, Plus(start, 25, 20), Point{88 + 25, 97 + 20});
    EXPECT_RECT(gItems[a_]->bounds, 68, 57, 118, 77);
}

// A press on a handle of a chosen item drags that handle; the other edges stay.
TEST_F(LayoutMouseTest, HandlesResize) {
    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    const Rect r = InWindow(gItems[a_]->bounds);
    Gesture(gLayoutWindow, LayoutWindowClick, Point{r.right, r.bottom}, {Point{r.right + 20, r.bottom + 20}});
    EXPECT_RECT(gItems[a_]->bounds, 10, 10, 80, 50);
    EXPECT_EQ(Selected(), std::vector<int>{a_});
    // The left middle handle at 200 %.
    gLayoutView.zoom = 200;
    Redraw();
    const Rect z = InWindow(gItems[a_]->bounds);
    Gesture(gLayoutWindow, LayoutWindowClick, Point{z.left, (z.top + z.bottom) / 2},
            {Point{z.left - 20, (z.top + z.bottom) / 2 + 7}});
    EXPECT_RECT(gItems[a_]->bounds, 0, 10, 80, 50);
}

// With the layout locked a hold only toggles the item and its handles are not offered.
TEST_F(LayoutMouseTest, ALockedLayoutOnlyToggles) {
    Click(gLayoutWindow, LayoutWindowClick, Middle(a_));
    gLayoutLocked = 1;
    const Rect r = InWindow(gItems[a_]->bounds);
    Gesture(gLayoutWindow, LayoutWindowClick, Point{r.right, r.bottom},
            {Point{r.right, r.bottom}, Point{r.right + 20, r.bottom + 20}});
    EXPECT_RECT(gItems[a_]->bounds, 10, 10, 60, 30);
    EXPECT_TRUE(Selected().empty());
    Hold(gLayoutWindow, LayoutWindowClick, Middle(b_));
    Drag(gLayoutWindow, LayoutWindowClick, Middle(c_), Plus(Middle(c_), 30, 30));
    EXPECT_RECT(gItems[c_]->bounds, 200, 100, 250, 150);
    EXPECT_EQ(Selected(), std::vector<int>{c_});
}

// A band drawn from the empty label chooses the items wholly inside it.
TEST_F(LayoutMouseTest, TheRubberBandChoosesWhatItEncloses) {
    Gesture(gLayoutWindow, LayoutWindowClick, At(5, 5), {At(100, 40), At(155, 65)});
    EXPECT_EQ(Selected(), (std::vector<int>{a_, b_}));
    // A band that cuts an item leaves it out.
    Gesture(gLayoutWindow, LayoutWindowClick, At(5, 5), {At(120, 40)});
    EXPECT_EQ(Selected(), std::vector<int>{a_});
    EXPECT_EQ(gCurrentTool, kToolSelect);
}

// The arrow keys move the chosen items one point at any zoom.
TEST_F(LayoutMouseTest, ArrowKeysNudgeOnePoint) {
    gItems[a_]->selected = 1;
    gItems[c_]->selected = 1;
    for (int zoom : {50, 400}) {
        gLayoutView.zoom = int16_t(zoom);
        EXPECT_EQ(NudgeSelectionKey(28), 0);
        EXPECT_EQ(NudgeSelectionKey(31), 0);
        EXPECT_EQ(NudgeSelectionKey(31), 0);
    }
    EXPECT_EQ(NudgeSelectionKey(29), 0);
    EXPECT_EQ(NudgeSelectionKey(30), 0);
    EXPECT_RECT(gItems[a_]->bounds, 9, 13, 59, 33);
    EXPECT_RECT(gItems[c_]->bounds, 199, 103, 249, 153);
    EXPECT_RECT(gItems[b_]->bounds, 100, 10, 150, 60);
    for (int key : {8, 27, 32, 65, 127})
        EXPECT_EQ(NudgeSelectionKey(key), 1) << key;
}

// Backspace and Delete delete the chosen items and empty the text page's field; other keys do
// nothing.
TEST_F(LayoutMouseTest, BackspaceAndDeleteDeleteTheSelection) {
    Rect bounds{0, 0, 200, 100};
    Str255 title = {7, 'P', 'a', 'l', 'e', 't', 't', 'e'};
    gMainWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    SetPort(gMainWindow);
    Rect field{10, 10, 150, 30};
    gTextPageFields[0] = TENew(&field, &field);
    TESetText("HELLO", 5, gTextPageFields[0]);
    gItems[b_]->selected = 1;
    EXPECT_EQ(DeleteSelectionKey('x'), 0);
    EXPECT_EQ(gSheet.lastItemIndex, 2);
    EXPECT_EQ(TEGetTextLength(gTextPageFields[0]), 5);
    EXPECT_EQ(DeleteSelectionKey(8), 0);
    EXPECT_EQ(gSheet.lastItemIndex, 1);
    EXPECT_EQ(TEGetTextLength(gTextPageFields[0]), 0);
    gItems[0]->selected = 1;
    EXPECT_EQ(DeleteSelectionKey(127), 0);
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_RECT(gItems[0]->bounds, 200, 100, 250, 150);
}

// What the window's surface holds in the area now, without the updates still to come.
static std::vector<COLORREF> Surface(HWND window, const Rect &area) {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

// At zoom 200 and origin (32, 32) an item at (10, 10, 60, 30) is drawn, found and outlined at
// (52, 72, 152, 112) of the window.
TEST_F(LayoutMouseTest, AtZoom200TheItemIsFoundAndOutlinedWhereItIsDrawn) {
    gLayoutView.zoom = 200;
    Redraw();
    EXPECT_RECT(InWindow(gItems[a_]->bounds), 52, 72, 152, 112);
    const ColourImage png = Snapshot(gLayoutWindow, "zoom200-item");
    EXPECT_EQ(CountDark(png, Rect{52, 72, 152, 112}), 100 * 40);
    EXPECT_EQ(CountDark(png, Rect{40, 60, 52, 124}) + CountDark(png, Rect{152, 60, 164, 124}), 0);
    EXPECT_EQ(CountDark(png, Rect{52, 60, 152, 72}) + CountDark(png, Rect{52, 112, 152, 124}), 0);

    // The surface when the button is let go: the drag loop has drawn its outline there (what it
    // invalidates afterwards removes it with the next update).
    static const Rect kArea{30, 50, 200, 150};
    static std::vector<COLORREF> released;
    static WNDPROC original;
    const std::vector<COLORREF> before = Surface(gLayoutWindow, kArea);
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(gLayoutWindow, GWLP_WNDPROC));
    SetWindowLongPtrA(gLayoutWindow, GWLP_WNDPROC,
                      LONG_PTR(+[](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                          if (message == WM_LBUTTONUP) released = Surface(w, kArea);
                          return original(w, message, wParam, lParam);
                      }));
    Gesture(gLayoutWindow, LayoutWindowClick, Point{53, 73}, {Point{54, 73}, Point{53, 73}});
    SetWindowLongPtrA(gLayoutWindow, GWLP_WNDPROC, LONG_PTR(original));
    EXPECT_EQ(Selected(), std::vector<int>{a_});
    EXPECT_RECT(gItems[a_]->bounds, 10, 10, 60, 30);
    ASSERT_EQ(released.size(), before.size());
    // The dotted outline inverted pixels on the rectangle's edges and nowhere else.
    int onEdges = 0, elsewhere = 0;
    for (size_t i = 0; i < before.size(); i++) {
        if (released[i] == before[i]) continue;
        const int x = kArea.left + int(i % size_t(kArea.right - kArea.left));
        const int y = kArea.top + int(i / size_t(kArea.right - kArea.left));
        const bool edge =
            ((x == 52 || x == 151) && y >= 72 && y < 112) || ((y == 72 || y == 111) && x >= 52 && x < 152);
        (edge ? onEdges : elsewhere)++;
    }
    EXPECT_GT(onEdges, 100);
    EXPECT_EQ(elsewhere, 0);

    // Just outside the item's grown rectangle nothing is found.
    SelectAllItems(0);
    Click(gLayoutWindow, LayoutWindowClick, Point{47, 67});
    EXPECT_TRUE(Selected().empty());
}

// The scroll bars move the origin: a vertical value of 40 puts originY at -8, and the label is
// drawn 40 units higher.
TEST_F(LayoutMouseTest, ScrollingMovesTheOrigin) {
    ScrollBarChanged(gLayoutVScrollBar, 40);
    EXPECT_EQ(gLayoutView.originY, -8);
    ScrollBarChanged(gLayoutHScrollBar, 12);
    EXPECT_EQ(gLayoutView.originX, 20);
    Redraw();
    const ColourImage png = Snapshot(gLayoutWindow, "scrolled");
    // Item c at (200, 100): 20 + 200 across, 20 - 8 + 100 down.
    EXPECT_TRUE(IsDark(png, 221, 113));
    EXPECT_FALSE(IsDark(png, 219, 111));
    Click(gLayoutWindow, LayoutWindowClick, Point{225, 120});
    EXPECT_EQ(Selected(), std::vector<int>{c_});
    ScrollBarChanged(gLayoutVScrollBar, 0);
    ScrollBarChanged(gLayoutHScrollBar, 0);
    EXPECT_EQ(gLayoutView.originX, 32);
    EXPECT_EQ(gLayoutView.originY, 32);
}

// Each tool of the tool box places a new item of its kind where the band is drawn, with its
// defaults: outlines and lines get a line width of 1 point, a small text band a text's size, a
// barcode its symbol's size; the new item alone is chosen and the tool returns to select.
TEST_F(LayoutMouseTest, ToolsPlaceNewItemsWithTheirDefaults) {
    OpenToolBox();
    ASSERT_NE(gToolBoxWindow, nullptr);
    gItems[a_]->selected = 1;

    Click(gToolBoxWindow, ToolBoxClick, Point{10, 80});
    EXPECT_EQ(gCurrentTool, kToolRect);
    gBearerLineWidth = 0;
    Gesture(gLayoutWindow, LayoutWindowClick, At(30, 160), {At(50, 180), At(70, 200)});
    ASSERT_EQ(gSheet.lastItemIndex, 3);
    EXPECT_EQ(gItems[3]->kind, kItemRect);
    EXPECT_RECT(gItems[3]->bounds, 30, 160, 70, 200);
    EXPECT_EQ(gItems[3]->bearerWidth, 1);
    EXPECT_EQ(gItems[3]->transparent, 1);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(gCurrentTool, kToolSelect);
    EXPECT_EQ(gLayoutRedrawPending, 1);

    // A line, drawn up and to the left: from its start to its end.
    Click(gToolBoxWindow, ToolBoxClick, Point{30, 100});
    EXPECT_EQ(gCurrentTool, kToolLine);
    gBearerLineWidth = 0;
    Gesture(gLayoutWindow, LayoutWindowClick, At(100, 200), {At(80, 170)});
    EXPECT_EQ(gItems[4]->kind, kItemLine);
    EXPECT_RECT(gItems[4]->bounds, 100, 200, 80, 170);
    EXPECT_EQ(gItems[4]->bearerWidth, 1);

    // A filled oval keeps a line width of 0.
    Click(gToolBoxWindow, ToolBoxClick, Point{40, 80});
    EXPECT_EQ(gCurrentTool, kToolOvalFilled);
    gBearerLineWidth = 0;
    Gesture(gLayoutWindow, LayoutWindowClick, At(150, 150), {At(190, 170)});
    EXPECT_EQ(gItems[5]->kind, kItemOvalFilled);
    EXPECT_RECT(gItems[5]->bounds, 150, 150, 190, 170);
    EXPECT_EQ(gItems[5]->bearerWidth, 0);
    EXPECT_EQ(gItems[5]->transparent, 0);

    // A text drawn as a 4 x 4 band is 100 wide and 2 x 12 + 4 high.
    Click(gToolBoxWindow, ToolBoxClick, Point{30, 40});
    EXPECT_EQ(gCurrentTool, kToolText);
    Gesture(gLayoutWindow, LayoutWindowClick, At(20, 100), {At(24, 104)});
    EXPECT_EQ(gItems[6]->kind, kItemText);
    EXPECT_RECT(gItems[6]->bounds, 20, 100, 120, 128);
    EXPECT_EQ(gItems[6]->dataLength, 0);

    // A barcode takes its symbol's size from where it is put.
    Click(gToolBoxWindow, ToolBoxClick, Point{30, 60});
    EXPECT_EQ(gCurrentTool, kToolBarcode);
    Click(gLayoutWindow, LayoutWindowClick, At(40, 40));
    ASSERT_EQ(gSheet.lastItemIndex, 7);
    EXPECT_EQ(gItems[7]->kind, kItemBarcode);
    Rect frame, shifted;
    LoadItemSettings(7);
    ASSERT_EQ(MakeBarcode(), 0);
    MeasureSymbolBounds(&frame, &shifted);
    EXPECT_RECT(gItems[7]->bounds, 40, 40, 40 + shifted.right - shifted.left, 40 + shifted.bottom - shifted.top);
    EXPECT_GT(gItems[7]->bounds.right - 40, 40);
    EXPECT_EQ(Selected(), std::vector<int>{7});

    // The new items are drawn where they were put.
    Redraw();
    const ColourImage png = Snapshot(gLayoutWindow, "placed");
    EXPECT_GT(CountDark(png, InWindow(Rect{30, 160, 32, 200})), 20); // the rectangle's left side
    EXPECT_GT(CountDark(png, InWindow(gItems[7]->bounds)), 500);     // the bars
}

// The picture tool asks for the picture's file and puts the item at the mouse, sized by the
// mouse's distance from the window's corner; a cancelled dialog leaves the name empty.
TEST_F(LayoutMouseTest, ThePictureToolAsksForTheFile) {
    const std::string file = TempDir() + "/logo.bmp";
    FILE *f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    gCurrentTool = kToolPicture;
    StandInQueueAnswer(file.c_str());
    Click(gLayoutWindow, LayoutWindowClick, Point{132, 152});
    ASSERT_EQ(gSheet.lastItemIndex, 3);
    LayoutItem *item = gItems[3];
    EXPECT_EQ(item->kind, kItemPicture);
    EXPECT_EQ(item->barHeight, kPictureTextFile);
    EXPECT_EQ(std::string(item->data), file);
    // The mouse at (132, 152) is (100, 100) of the label, 132 x 152 from the window's corner.
    EXPECT_RECT(item->bounds, 100, 100, 232, 252);
    EXPECT_EQ(item->lineAbove, 132);
    EXPECT_EQ(item->serialFlags, 152);

    // Wider than the label: scaled down to its width. Cancelled: no name.
    gCurrentTool = kToolPicture;
    gLayoutView.zoom = 50;
    StandInQueueAnswer("cancel");
    Click(gLayoutWindow, LayoutWindowClick, Point{182, 102});
    ASSERT_EQ(gSheet.lastItemIndex, 4);
    item = gItems[4];
    EXPECT_EQ(item->data[0], 0);
    // (182 / 0.5, 102 / 0.5) = 364 x 204 from the corner, scaled by 288 / 364.
    EXPECT_RECT(item->bounds, 300, 100, 300 + 288, 100 + 161);

    // Past the 99th item the picture is not asked for.
    ChooseItemPicture(99, item);
    EXPECT_EQ(item->data[0], 0);
}

// In the guide layer a click near the top or left edge cycles the length unit; new items are
// guide items, behind the others, and only they are found there.
TEST_F(LayoutMouseTest, TheGuideLayer) {
    Rect port;
    GetPortRect(gLayoutWindow, &port);
    const int strip = port.bottom - 8;
    gItems[a_]->selected = 1;
    Click(gLayoutWindow, LayoutWindowClick, Point{120, strip});
    EXPECT_EQ(gLayoutLayer, kLayerGuide);
    EXPECT_EQ(gItems[a_]->selected, 0);
    gUnits = kUnitMm;
    Click(gLayoutWindow, LayoutWindowClick, Point{10, 100});
    EXPECT_EQ(gUnits, kUnitPoint);
    Click(gLayoutWindow, LayoutWindowClick, Point{100, 25});
    EXPECT_EQ(gUnits, kUnitInch);
    // Nothing of the main layer is found.
    Click(gLayoutWindow, LayoutWindowClick, Middle(b_));
    EXPECT_TRUE(Selected().empty());

    gCurrentTool = kToolRect;
    Gesture(gLayoutWindow, LayoutWindowClick, At(100, 20), {At(150, 60)});
    ASSERT_EQ(gSheet.lastItemIndex, 3);
    EXPECT_RECT(gItems[0]->bounds, 100, 20, 150, 60);
    EXPECT_EQ((gItems[0]->layerFlags >> 5) & 3, kLayerGuide);
    EXPECT_EQ(gItems[0]->selected, 1);
    SelectAllItems(0);
    Click(gLayoutWindow, LayoutWindowClick, At(120, 40));
    EXPECT_EQ(Selected(), std::vector<int>{0});

    // Back in the main layer the same point finds the main item above the guide.
    Click(gLayoutWindow, LayoutWindowClick, Point{80, strip});
    EXPECT_EQ(gLayoutLayer, kLayerMain);
    Click(gLayoutWindow, LayoutWindowClick, At(120, 40));
    EXPECT_EQ(Selected(), std::vector<int>{b_ + 1});
    // The main layer's unit bands are part of the label.
    const int unit = gUnits;
    Click(gLayoutWindow, LayoutWindowClick, Point{10, 100});
    EXPECT_EQ(gUnits, unit);
}
