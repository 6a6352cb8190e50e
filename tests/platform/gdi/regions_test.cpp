// Region algebra and clipping of a context.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

// Checks GDI regions first on their own and then as the clip of a device context. Combined regions
// are compared by kind, bounding box, sample points and area, so a result with the right box but
// the wrong shape still fails. The clipping tests draw past the clip on a small canvas and compare
// the box of changed pixels with the clip rectangle, both in device units and under a shifted
// viewport origin.
TEST_F(VintrelTest, CombineRgnOperations) {
    // Two overlapping squares: a = (0,0)-(10,10), b = (5,5)-(15,15).
    struct Case {
        int mode, result;
        RECT box;
        // Except for RGN_AND, `out` lies inside the bounding box, so it tells the region's shape
        // from its box.
        POINT in, out;
        // Each square covers 100 pixels and they share 25: OR gives 100 + 100 - 25 = 175, XOR 175
        // - 25 = 150, DIFF 100 - 25 = 75.
        int area;
    };
    static const Case kCases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}, 25},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}, 175},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}, 150},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}, 75},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.mode);
        // CombineRgn writes into an existing region, so `d` starts as an empty one.
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result);
        RECT box;
        GetRgnBox(d, &box);
        EXPECT_TRUE(SameRect(box, c.box));
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y));
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y));
        // The area, counted from the rectangles of the region's data.
        DWORD size = GetRegionData(d, 0, nullptr);
        std::vector<char> buffer(size);
        auto *data = reinterpret_cast<RGNDATA *>(buffer.data());
        ASSERT_EQ(GetRegionData(d, size, data), size);
        const RECT *rects = reinterpret_cast<const RECT *>(data->Buffer);
        int area = 0;
        for (DWORD i = 0; i < data->rdh.nCount; i++)
            area += (rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
        EXPECT_EQ(area, c.area);
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(d);
    }
    // Left equals right, so this region has no width and holds no pixels.
    HRGN empty = CreateRectRgn(3, 3, 3, 9), other = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(CombineRgn(other, empty, empty, RGN_OR), NULLREGION);
    EXPECT_EQ(CombineRgn(other, empty, nullptr, 99), ERROR);
    DeleteObject(empty);
    DeleteObject(other);
}

TEST_F(VintrelTest, ClippingKeepsDrawingInside) {
    Canvas c(40, 40);
    RECT whole{0, 0, 40, 40};
    EXPECT_EQ(IntersectClipRect(c.dc, 10, 10, 20, 30), SIMPLEREGION);
    FillRect(c.dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveToEx(c.dc, 0, 15, nullptr);
    LineTo(c.dc, 40, 15);
    SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    // Radius 40 around (20,20) reaches past the canvas corners, about 28 away, so only the clip
    // can limit the ink.
    Ellipse(c.dc, -20, -20, 60, 60);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(SameRect(c.InkBox(RGB(255, 255, 255)), RECT{10, 10, 20, 30}));
    EXPECT_EQ(GetPixel(c.dc, 5, 5), CLR_INVALID); // outside the clip
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, RECT{10, 10, 20, 30}));
    // A hole, then the clip lifted.
    c.Fill(RGB(255, 255, 255));
    SelectClipRgn(c.dc, nullptr);
    // With no clip set, the exclusion starts from the whole canvas and leaves rows 20 to 39.
    ExcludeClipRect(c.dc, 0, 0, 40, 20);
    FillRect(c.dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(SameRect(c.InkBox(RGB(255, 255, 255)), RECT{0, 20, 40, 40}));
    SelectClipRgn(c.dc, nullptr);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // 0 means the context has no clip region.
    EXPECT_EQ(GetClipRgn(c.dc, probe), 0);
    FillRect(c.dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(RGB(0, 0, 0), whole), 1600);
    DeleteObject(probe);
}

TEST_F(VintrelTest, ClipRegionsAreDeviceUnitsAndCopied) {
    Canvas c(30, 30);
    SetViewportOrgEx(c.dc, 10, 0, nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 5, 5); // device units: unaffected by the origin
    SelectClipRgn(c.dc, rgn);
    SetRectRgn(rgn, 0, 0, 30, 30); // the context holds its own copy
    // With the origin at device x 10, logical -10 to 20 is device 0 to 30, the full canvas width.
    RECT all{-10, 0, 20, 30};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(SameRect(c.InkBox(RGB(255, 255, 255)), RECT{0, 0, 5, 5}));
    // The clip box comes back in logical units.
    RECT box;
    GetClipBox(c.dc, &box);
    // Device x 0 to 5 less the origin of 10 gives -10 to -5.
    EXPECT_TRUE(SameRect(box, RECT{-10, 0, -5, 5}));
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc, got), 1);
    GetRgnBox(got, &box);
    // Unlike GetClipBox, GetClipRgn answers in device units, so the origin leaves no trace.
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 5, 5}));
    DeleteObject(rgn);
    DeleteObject(got);
}
