// Lines and shapes on offscreen bitmaps: pixel rules of cosmetic, geometric and inside-frame
// pens, raster operations, rectangle fills, frames and inversion.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

// Draws one shape or a few on a small offscreen Canvas and checks the result pixel by pixel. Count
// gives the pixels of one colour in a rectangle, InkBox the bounds of what differs from the
// background, and Snap a copy for comparing whole surfaces. A count together with a box pins down
// both the place and the solidity of a shape. Rectangles leave out their right and bottom edges,
// so (5,5)-(15,12) ends at pixel (14,11). Where a test draws several shapes, Fill wipes the canvas
// between them so that earlier ink is not counted.
static const COLORREF kWhite = RGB(255, 255, 255);
static const COLORREF kBlack = RGB(0, 0, 0);

TEST_F(VintrelTest, InsideFramePenOfThreePixelsLiesInsideTheBounds) {
    Canvas c(60, 40);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, kBlack);
    SelectObject(c.dc, pen);
    // With no brush the interior keeps the background, so black pixels come from the pen alone.
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(c.dc, 10, 10, 30, 25));
    RECT ink = c.InkBox(kWhite);
    EXPECT_TRUE(SameRect(ink, RECT{10, 10, 30, 25}))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    // The whole three-pixel border, nothing of the interior.
    EXPECT_EQ(c.Count(kBlack, RECT{10, 10, 30, 13}), 20 * 3);
    EXPECT_EQ(c.Count(kBlack, RECT{10, 22, 30, 25}), 20 * 3);
    EXPECT_EQ(c.Count(kBlack, RECT{10, 13, 13, 22}), 3 * 9);
    // The side strips span rows 13 to 21, between the top and bottom strips, so no corner is
    // counted twice.
    EXPECT_EQ(c.Count(kBlack, RECT{27, 13, 30, 22}), 3 * 9);
    EXPECT_EQ(c.Count(kBlack, RECT{13, 13, 27, 22}), 0);
    // The same with an ellipse stays inside its box too.
    c.Fill(kWhite);
    Ellipse(c.dc, 5, 5, 45, 35);
    RECT e = c.InkBox(kWhite);
    // Bounds instead of exact edges: the curve may stop short of its box but must not cross it.
    EXPECT_GE(e.left, 5);
    EXPECT_GE(e.top, 5);
    EXPECT_LE(e.right, 45);
    EXPECT_LE(e.bottom, 35);
    // Another pen is selected first so that this one is no longer in use when it is deleted.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// The operation writes NOT (surface XOR pen), which undoes itself: under a black pen a channel of
// 200 becomes 55, then 200 again. The second pass must therefore hit exactly the pixels of the
// first.
TEST_F(VintrelTest, NotXorLinesDrawnTwiceLeaveTheSurfaceUnchanged) {
    Canvas c(80, 60);
    // A background of several colours, so that the operation is seen on more than white.
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 40)), blue = CreateSolidBrush(RGB(20, 60, 220));
    // The two fills leave the top right corner white, so the lines cross three colours.
    RECT a{0, 0, 40, 60}, b{40, 20, 80, 60};
    FillRect(c.dc, &a, red);
    FillRect(c.dc, &b, blue);
    std::vector<COLORREF> before = c.Snap();
    SetROP2(c.dc, R2_NOTXORPEN);
    struct PenCase {
        int style, width;
        COLORREF color;
    };
    // Covers widths 0 and 1, a broken line and a wide pen.
    static const PenCase kPens[] = {
        {PS_SOLID, 0, kBlack}, {PS_SOLID, 1, RGB(0, 128, 255)}, {PS_DOT, 1, kBlack}, {PS_SOLID, 4, kBlack}};
    for (const PenCase &p : kPens) {
        SCOPED_TRACE(p.width);
        HPEN pen = CreatePen(p.style, p.width, p.color);
        HGDIOBJ old = SelectObject(c.dc, pen);
        // The line crosses itself. A pixel hit more than once in a pass is hit as often in the
        // next, so the total stays even.
        POINT zig[] = {{3, 3}, {70, 9}, {12, 50}, {77, 57}, {40, 2}};
        for (int pass = 0; pass < 2; pass++) {
            // LineTo leaves the current position at its end, so each pass has to set the start
            // again.
            MoveToEx(c.dc, 1, 58, nullptr);
            LineTo(c.dc, 79, 1);
            Polyline(c.dc, zig, 5);
            if (pass == 0) {
                // Without this check, a pen that draws nothing would pass the test.
                EXPECT_NE(c.Snap(), before);
            }
        }
        EXPECT_EQ(c.Snap(), before);
        SelectObject(c.dc, old);
        DeleteObject(pen);
    }
    DeleteObject(red);
    DeleteObject(blue);
}

TEST_F(VintrelTest, CosmeticLinesLeaveOutTheirLastPixel) {
    Canvas c(20, 20);
    MoveToEx(c.dc, 2, 5, nullptr);
    LineTo(c.dc, 12, 5);
    // Columns 2 to 11 are drawn, which makes 10 pixels.
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 20, 20}), 10);
    EXPECT_EQ(c.At(2, 5), kBlack);
    EXPECT_EQ(c.At(11, 5), kBlack);
    EXPECT_EQ(c.At(12, 5), kWhite);
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    // The position still moves to the omitted end point, so a following LineTo would draw that
    // pixel as its first.
    EXPECT_EQ(p.x, 12);
    // A diagonal visits one pixel per step.
    c.Fill(kWhite);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 8, 8);
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 20, 20}), 8);
    EXPECT_EQ(c.At(7, 7), kBlack);
    EXPECT_EQ(c.At(8, 8), kWhite);
}

TEST_F(VintrelTest, FlatEndedGeometricPenCoversItsWidthAroundTheLine) {
    Canvas c(20, 10);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    // Flat caps stop at the end points; round or square ones would reach beyond them and widen the
    // box.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &lb, 0, nullptr);
    ASSERT_NE(pen, nullptr);
    SelectObject(c.dc, pen);
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 11, 1);
    // Rows 0 to 2, columns 1 to 10: three pixels high, from the start to just before the end.
    EXPECT_TRUE(SameRect(c.InkBox(kWhite), RECT{1, 0, 11, 3}));
    // 10 columns by 3 rows: the count fills the box, so there are no holes.
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 20, 10}), 30);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(VintrelTest, RectangleOutlineAndInterior) {
    Canvas c(30, 30);
    HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(c.dc, gray);
    Rectangle(c.dc, 5, 5, 15, 12);
    EXPECT_TRUE(SameRect(c.InkBox(kWhite), RECT{5, 5, 15, 12}));
    EXPECT_EQ(c.At(5, 5), kBlack);
    EXPECT_EQ(c.At(14, 11), kBlack);
    EXPECT_EQ(c.At(6, 6), RGB(128, 128, 128));
    // The 10 by 7 rectangle loses one pixel on each side to the pen, leaving 8 by 5.
    EXPECT_EQ(c.Count(RGB(128, 128, 128), RECT{0, 0, 30, 30}), 8 * 5);
    // With a null pen the filled area is one pixel smaller each way.
    c.Fill(kWhite);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 5, 5, 15, 12);
    EXPECT_TRUE(SameRect(c.InkBox(kWhite), RECT{5, 5, 14, 11}));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(gray);
}

TEST_F(VintrelTest, FillRectCopiesWhateverTheRasterOperation) {
    Canvas c(20, 20, 32, RGB(10, 20, 30));
    // Had the fill obeyed this mode, red would be 200 XOR 10 = 194, and the count of the brush
    // colour would be 0.
    SetROP2(c.dc, R2_XORPEN);
    HBRUSH b = CreateSolidBrush(RGB(200, 100, 50));
    RECT r{2, 3, 7, 9};
    EXPECT_TRUE(FillRect(c.dc, &r, b));
    EXPECT_EQ(c.Count(RGB(200, 100, 50), RECT{0, 0, 20, 20}), 5 * 6);
    EXPECT_TRUE(SameRect(c.InkBox(RGB(10, 20, 30)), r));
    DeleteObject(b);
}

TEST_F(VintrelTest, FrameRectAndInvertRect) {
    Canvas c(20, 20);
    RECT r{4, 4, 10, 9};
    FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The rectangle is 6 by 5 and the frame one pixel thick: two rows of 6, plus two sides of 3
    // between them.
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 20, 20}), 2 * 6 + 2 * 3);
    EXPECT_EQ(c.Count(kBlack, RECT{5, 5, 9, 8}), 0);
    std::vector<COLORREF> framed = c.Snap();
    RECT inv{0, 0, 12, 12};
    InvertRect(c.dc, &inv);
    EXPECT_EQ(c.At(0, 0), kBlack);
    // The frame's corner lies inside the inverted area and turns white, while (15,15) lies outside
    // and keeps its colour.
    EXPECT_EQ(c.At(4, 4), kWhite);
    EXPECT_EQ(c.At(15, 15), kWhite);
    InvertRect(c.dc, &inv);
    EXPECT_EQ(c.Snap(), framed);
}

TEST_F(VintrelTest, DottedCosmeticPenAlternatesRunsAndOpaqueGaps) {
    Canvas c(40, 4);
    HPEN dot = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(c.dc, dot);
    SetBkMode(c.dc, TRANSPARENT);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 36, 1);
    int on = c.Count(kBlack, RECT{0, 1, 40, 2});
    EXPECT_GT(on, 0);
    EXPECT_LT(on, 36);
    // 36 pixels hold six whole periods of 6, so exactly half are drawn.
    EXPECT_EQ(on, 18); // runs of three on, three off
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(255, 0, 0));
    // A fresh row keeps the black runs of the first line out of the red count.
    MoveToEx(c.dc, 0, 2, nullptr);
    LineTo(c.dc, 36, 2);
    EXPECT_EQ(c.Count(RGB(255, 0, 0), RECT{0, 2, 40, 3}), 18);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

TEST_F(VintrelTest, PolygonArcAndRoundRectStayInTheirBoxes) {
    Canvas c(50, 50);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    POINT tri[] = {{10, 10}, {40, 10}, {10, 40}};
    Polygon(c.dc, tri, 3);
    // The slanted side runs along x + y = 50: (15,15) sums to 30 and is inside, (35,35) sums to 70
    // and is outside.
    EXPECT_EQ(c.At(15, 15), kBlack);
    EXPECT_EQ(c.At(35, 35), kWhite);
    RECT box = c.InkBox(kWhite);
    // Either box will do: the outline may or may not include the pixels at coordinate 40.
    EXPECT_TRUE(SameRect(box, RECT{10, 10, 41, 41}) || SameRect(box, RECT{10, 10, 40, 40}));
    c.Fill(kWhite);
    RoundRect(c.dc, 5, 5, 45, 30, 16, 16);
    RECT rr = c.InkBox(kWhite);
    EXPECT_TRUE(SameRect(rr, RECT{5, 5, 45, 30}));
    EXPECT_EQ(c.At(5, 5), kWhite); // the corner is rounded off
    c.Fill(kWhite);
    // A quarter arc from the bottom centre to the middle of the right side, counter-clockwise.
    Arc(c.dc, 10, 10, 40, 40, 25, 40, 40, 25);
    RECT arc = c.InkBox(kWhite);
    // The arc's centre is (25,25) and its radius 15, so the lower right quarter spans 25 to 40,
    // with one pixel allowed either way.
    EXPECT_GE(arc.left, 24);
    EXPECT_GE(arc.top, 24);
    EXPECT_LE(arc.right, 41);
    EXPECT_LE(arc.bottom, 41);
    EXPECT_GT(c.Count(kBlack, RECT{0, 0, 50, 50}), 15);
}

TEST_F(VintrelTest, RegionPaintingUsesLogicalUnits) {
    Canvas c(30, 30);
    SetViewportOrgEx(c.dc, 5, 5, nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    HRGN second = CreateRectRgn(10, 10, 12, 12);
    // The region is both source and target here. The second one stays a separate object and is
    // deleted on its own.
    CombineRgn(rgn, rgn, second, RGN_OR);
    FillRgn(c.dc, rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 30, 30}), 16 + 4);
    EXPECT_EQ(c.At(5, 5), kBlack);
    // The origin of 5 moves the second square from 10-11 to 15-16.
    EXPECT_EQ(c.At(16, 16), kBlack);
    InvertRgn(c.dc, rgn);
    // Inverting turns the same 20 pixels white, so both calls place the region alike.
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 30, 30}), 0);
    c.Fill(kWhite);
    HRGN big = CreateRectRgn(0, 0, 10, 10);
    FrameRgn(c.dc, big, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1);
    // The frame is 2 wide at the sides and 1 high at top and bottom, leaving (10 - 4) by (10 - 2)
    // = 6 by 8 unpainted.
    EXPECT_EQ(c.Count(kBlack, RECT{0, 0, 30, 30}), 100 - 6 * 8);
    DeleteObject(rgn);
    DeleteObject(second);
    DeleteObject(big);
}
