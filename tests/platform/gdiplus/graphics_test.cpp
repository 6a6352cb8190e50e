// Graphics: which pixels shapes cover, pens, gradient brushes with blends, rounded rectangles,
// clipping, saved states, transforms and page units, images drawn into rectangles, and graphics
// on device contexts (memory, window surface, metafile, printer page), on windows, and the
// context lent by GdipGetDC.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include "platform/user/user.h"

#include <cairo.h>

#include <cmath>

namespace {

// Draws with the GDI+ functions and compares pixels, rows or bounding boxes of the result with
// values worked out by hand. Tests on a Canvas read its memory directly; tests on device contexts
// and windows read back through GDI, cairo, a rendered page or the window's pixels. The numbers
// rest on one rule: pixel centres lie at whole coordinates, and a shape without smoothing takes
// the centres it holds, including its left and top edges but not its right and bottom ones.
// Graphics objects are deleted before the context, bitmap or surface they draw on.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Holds a solid brush for the length of a scope. The brush is tied to no graphics object, so one
// can fill several canvases.
struct Brush {
    GpSolidFill *brush = nullptr;
    explicit Brush(ARGB color) { EXPECT_EQ(GdipCreateSolidFill(color, &brush), Ok); }
    ~Brush() { GdipDeleteBrush(brush); }
};

// Holds a pen for the length of a scope. In the default UnitWorld the width follows the
// transforms, so on an untransformed canvas a width of 1 is one pixel.
struct Pen {
    GpPen *pen = nullptr;
    Pen(ARGB color, REAL width, Unit unit = UnitWorld) { EXPECT_EQ(GdipCreatePen1(color, width, unit, &pen), Ok); }
    ~Pen() { GdipDeletePen(pen); }
};

// Pixel rows of a canvas as text: '#' black, '.' white, '?' anything else.
std::string Row(const Canvas &c, int y) {
    // Only the exact values count: a pixel of 0xFF010101 becomes '?', so a slightly blended edge
    // cannot pass as black.
    std::string s;
    for (int x = 0; x < c.width; x++)
        s += c.At(x, y) == kBlack ? '#' : c.At(x, y) == kWhite ? '.' : '?';
    return s;
}

} // namespace

TEST_F(GdiplusTest, ShapesCoverThePixelsWhoseCentresTheyHold) {
    Canvas c(12, 8);
    Brush black(kBlack);
    // Columns 1 to 4 and rows 1 to 2: the right edge at 5 and the bottom edge at 3 are left out.
    ASSERT_EQ(GdipFillRectangleI(c.graphics, black.brush, 1, 1, 4, 2), Ok);
    ASSERT_EQ(GdipFillRectangle(c.graphics, black.brush, 6.5f, 1.5f, 3, 2), Ok); // centres 7..9, row 2..3
    Pen pen(kBlack, 1);
    ASSERT_EQ(GdipDrawLineI(c.graphics, pen.pen, 1, 6, 6, 6), Ok);
    EXPECT_EQ(Row(c, 0), "............");
    EXPECT_EQ(Row(c, 1), ".####.......");
    EXPECT_EQ(Row(c, 2), ".####..###..");
    EXPECT_EQ(Row(c, 3), ".......###..");
    // The line ends flat at x = 6, and that end is excluded like a right edge, so five pixels are
    // set, 1 to 5. The pen's width spans y = 5.5 to 6.5, which holds only the centres of row 6.
    EXPECT_EQ(Row(c, 6).substr(0, 8), ".#####..");
    // Nothing for empty rectangles; antialiasing blends the edges of a fractional rectangle.
    EXPECT_EQ(GdipFillRectangle(c.graphics, black.brush, 0, 0, 0, 5), Ok);
    EXPECT_EQ(Row(c, 0), "............");
    Canvas smooth(8, 4);
    ASSERT_EQ(GdipSetSmoothingMode(smooth.graphics, SmoothingModeAntiAlias), Ok);
    SmoothingMode mode;
    EXPECT_EQ(GdipGetSmoothingMode(smooth.graphics, &mode), Ok);
    EXPECT_EQ(mode, SmoothingModeAntiAlias);
    // Row 1 is read below because the top edge at y = 0 runs through the centres of row 0 and
    // would halve that row too. On the right, pixel 4 spans 3.5 to 4.5 and the rectangle stops at
    // 4.
    ASSERT_EQ(GdipFillRectangle(smooth.graphics, black.brush, 1, 0, 3, 4), Ok);
    EXPECT_NEAR(Red(smooth.At(1, 1)), 128, 2) << "pixel 1 is half covered: its centre is on the edge";
    EXPECT_EQ(smooth.At(2, 1), kBlack);
    EXPECT_NEAR(Red(smooth.At(4, 1)), 128, 2);
    EXPECT_EQ(GdipSetSmoothingMode(smooth.graphics, SmoothingModeInvalid), InvalidParameter);
}

// Rectangles filled as the renderer fills its bars and modules (whole pixels, one opaque colour,
// no smoothing, no clip: set directly) and every other kind give the pixels of the same rectangle
// filled as a path: inside, across the edges, turned by the world transform, in page units, and
// translucent, smoothed or clipped.
TEST_F(GdiplusTest, RectangleFillsGiveThePixelsOfTheSameRectangleAsAPath) {
    struct Case {
        const char *what;
        float x, y, width, height;
        ARGB colour;
        float scale, dx, dy; // world transform: scaled, then moved
        SmoothingMode smoothing;
        // clip limits drawing to a 9 x 6 rectangle at (5, 4); points switches the page unit from
        // pixels to points.
        bool clip, points;
    };
    // Some results in pixels: "across the top left" leaves columns 0 to 3 and rows 0 to 3. "scaled
    // and moved" starts at 3 * 1 + 2 = 5 and is 12 wide. "mirrored" maps x = 1 to 28 and x = 5 to
    // 20, so its left and right edges change places.
    const Case cases[] = {
        {"inside", 3, 2, 10, 5, 0xFF000000, 1, 0, 0, SmoothingModeNone, false, false},
        {"the whole surface", 0, 0, 40, 24, 0xFFFFFFFF, 1, 0, 0, SmoothingModeDefault, false, false},
        {"across the top left", -5, -3, 9, 7, 0xFF123456, 1, 0, 0, SmoothingModeNone, false, false},
        {"across the bottom right", 30, 20, 50, 50, 0xFF000000, 1, 0, 0, SmoothingModeNone, false, false},
        {"outside", 41, 2, 5, 5, 0xFF000000, 1, 0, 0, SmoothingModeNone, false, false},
        {"one pixel", 7, 7, 1, 1, 0xFF000000, 1, 0, 0, SmoothingModeNone, false, false},
        {"fractional", 2.5f, 1.25f, 6.5f, 3, 0xFF000000, 1, 0, 0, SmoothingModeNone, false, false},
        {"scaled and moved", 1, 1, 4, 3, 0xFF000000, 3, 2, 1, SmoothingModeNone, false, false},
        {"mirrored", 1, 1, 4, 3, 0xFF000000, -2, 30, 20, SmoothingModeNone, false, false},
        {"scaled to halves", 1, 1, 5, 3, 0xFF000000, 1.5f, 0, 0, SmoothingModeNone, false, false},
        {"translucent", 3, 2, 10, 5, 0x80FF0000, 1, 0, 0, SmoothingModeNone, false, false},
        {"smoothed", 3, 2, 10, 5, 0xFF000000, 1, 0, 0, SmoothingModeAntiAlias, false, false},
        {"clipped", 3, 2, 20, 15, 0xFF000000, 1, 0, 0, SmoothingModeNone, true, false},
        {"in points", 3, 2, 10, 5, 0xFF000000, 1, 0, 0, SmoothingModeNone, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The ground is grey so that both the white and the black fills leave a visible change.
        Canvas direct(40, 24, 0xFF808080), path(40, 24, 0xFF808080);
        for (Canvas *canvas : {&direct, &path}) {
            ASSERT_EQ(GdipSetSmoothingMode(canvas->graphics, c.smoothing), Ok);
            // Both steps are appended, so a point p goes to scale * p + (dx, dy) and the move
            // itself is not scaled.
            ASSERT_EQ(GdipScaleWorldTransform(canvas->graphics, c.scale, c.scale, MatrixOrderAppend), Ok);
            ASSERT_EQ(GdipTranslateWorldTransform(canvas->graphics, c.dx, c.dy, MatrixOrderAppend), Ok);
            if (c.clip) {
                // This lies wholly inside the "clipped" rectangle, which covers x = 3 to 22 and y
                // = 2 to 16, so the clip alone decides the outline.
                ASSERT_EQ(GdipSetClipRectI(canvas->graphics, 5, 4, 9, 6, CombineModeReplace), Ok);
            }
            if (c.points) {
                ASSERT_EQ(GdipSetPageUnit(canvas->graphics, UnitPoint), Ok);
            }
        }
        Brush brush(c.colour);
        ASSERT_EQ(GdipFillRectangle(direct.graphics, brush.brush, c.x, c.y, c.width, c.height), Ok);
        GpPath *rectangle = nullptr;
        ASSERT_EQ(GdipCreatePath(FillModeAlternate, &rectangle), Ok);
        ASSERT_EQ(GdipAddPathRectangle(rectangle, c.x, c.y, c.width, c.height), Ok);
        ASSERT_EQ(GdipFillPath(path.graphics, brush.brush, rectangle), Ok);
        GdipDeletePath(rectangle);
        // All 960 pixels must match exactly, edges and blended colours included; there is no
        // tolerance.
        EXPECT_TRUE(direct.pixels == path.pixels);
        // Two untouched canvases would also be equal, so a change is required as well. The
        // "outside" case starts at x = 41, past the last column, 39, and cannot change anything.
        if (std::string(c.what) != "outside") {
            EXPECT_NE(path.pixels, std::vector<uint32_t>(path.pixels.size(), 0xFF808080)) << "something is drawn";
        }
    }
}

TEST_F(GdiplusTest, ButtonOutlinesAndFrames) {
    // The owned-drawn button's frames at zoom 1 on a 40 x 20 rectangle: a black outline of
    // (0, 0, 39, 19), a white frame of (1, 1, 38, 18) inside it.
    Canvas c(40, 20, 0xFF808080);
    Pen black(kBlack, 1), white(kWhite, 1);
    // An outline one pixel wide is centred on its edges, so it covers columns 0 and 39 and rows 0
    // and 19. A width of 39 therefore spans 40 pixels.
    ASSERT_EQ(GdipDrawRectangleI(c.graphics, black.pen, 0, 0, 39, 19), Ok);
    // The arguments are a width and a height: 1 + 37 = 38 and 1 + 17 = 18 give the far corner.
    ASSERT_EQ(GdipDrawRectangleI(c.graphics, white.pen, 1, 1, 37, 17), Ok);
    // Both frames are drawn by now, so these loops also show that the white one has not painted
    // over the black.
    for (int x = 0; x < 40; x++) {
        EXPECT_EQ(c.At(x, 0), kBlack) << x;
        EXPECT_EQ(c.At(x, 19), kBlack) << x;
    }
    for (int y = 0; y < 20; y++) {
        EXPECT_EQ(c.At(0, y), kBlack) << y;
        EXPECT_EQ(c.At(39, y), kBlack) << y;
    }
    for (int x = 1; x < 39; x++)
        EXPECT_EQ(c.At(x, 1), kWhite) << x;
    EXPECT_EQ(c.At(1, 10), kWhite);
    EXPECT_EQ(c.At(38, 10), kWhite);
    EXPECT_EQ(c.At(2, 2), 0xFF808080u) << "inside the frames nothing is drawn";
    // A pen two pixels wide lies across the outline.
    Canvas wide(10, 10);
    Pen two(kBlack, 2);
    ASSERT_EQ(GdipDrawRectangleI(wide.graphics, two.pen, 2, 2, 5, 5), Ok);
    // The pen reaches one pixel to each side of the edges at 2 and 7. The outer box runs from 1 to
    // 8, giving pixels 1 to 7, and the sides cover columns 1 and 2, and 6 and 7.
    EXPECT_EQ(Row(wide, 1).substr(0, 9), ".#######.");
    EXPECT_EQ(Row(wide, 4).substr(0, 9), ".##...##.");
    REAL width = 0;
    EXPECT_EQ(GdipGetPenWidth(two.pen, &width), Ok);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(GdipSetPenWidth(two.pen, -1), InvalidParameter);
}

TEST_F(GdiplusTest, LinearGradientBlendPaintsItsColoursAtThePositions) {
    // The button face: from the edge colour to the middle colour and back, factors 0, 1, 0 at 0,
    // 0.5 and 1, running horizontally across x = 2 .. 38.
    const ARGB edge = 0xFFA8912D, middle = 0xFFFCE04C;
    Canvas c(40, 20);
    GpPointF from{2, 2}, to{38, 2};
    GpLineGradient *brush = nullptr;
    ASSERT_EQ(GdipCreateLineBrush(&from, &to, edge, middle, WrapModeTile, &brush), Ok);
    const REAL factors[] = {0, 1, 0}, positions[] = {0, 0.5f, 1};
    // The blend replaces the plain ramp between the two colours. A factor is the share of the
    // second colour: 0 is edge, 1 is middle.
    ASSERT_EQ(GdipSetLineBlend(brush, factors, positions, 3), Ok);
    ASSERT_EQ(GdipFillRectangle(c.graphics, brush, 2, 2, 36, 16), Ok);
    // Compares red, green and blue one by one, each within the tolerance; alpha is not looked at.
    auto near = [](uint32_t p, ARGB want, int tolerance) {
        return std::abs(Red(p) - Red(want)) <= tolerance && std::abs(Green(p) - Green(want)) <= tolerance &&
               std::abs(Blue(p) - Blue(want)) <= tolerance;
    };
    // Pixel centres sit at whole coordinates: x = 2 is the start, 20 the middle, 38 the end.
    EXPECT_TRUE(near(c.At(2, 10), edge, 2)) << std::hex << c.At(2, 10);
    EXPECT_TRUE(near(c.At(20, 10), middle, 2)) << std::hex << c.At(20, 10);
    // Pixel 37 is the last one filled, 35/36 of the way along. The factor there is still about
    // 0.056, which leaves red about 5 above the edge colour, hence the wider tolerance.
    EXPECT_TRUE(near(c.At(37, 10), edge, 8)) << std::hex << c.At(37, 10);
    // A quarter of the way the colour is halfway between.
    ARGB half = 0xFF000000u | uint32_t((0xA8 + 0xFC) / 2) << 16 | uint32_t((0x91 + 0xE0) / 2) << 8 | (0x2D + 0x4C) / 2;
    // x = 11 is 9/36 of the way, halfway between positions 0 and 0.5, so the factor is 0.5. Red,
    // for example, is (168 + 252) / 2 = 210.
    EXPECT_TRUE(near(c.At(11, 10), half, 3)) << std::hex << c.At(11, 10);
    EXPECT_EQ(c.At(1, 10), kWhite);
    EXPECT_EQ(c.At(38, 10), kWhite);

    // A single blend point is refused, and so are positions that do not begin at 0.
    EXPECT_EQ(GdipSetLineBlend(brush, factors, positions, 1), InvalidParameter);
    const REAL badPositions[] = {0.1f, 0.5f, 1};
    EXPECT_EQ(GdipSetLineBlend(brush, factors, badPositions, 3), InvalidParameter);
    GpLineGradient *none = nullptr;
    // Equal end points give the gradient no direction. The next call has a proper direction but a
    // wrap mode that line brushes do not take.
    EXPECT_EQ(GdipCreateLineBrush(&from, &from, edge, middle, WrapModeTile, &none), InvalidParameter);
    EXPECT_EQ(GdipCreateLineBrush(&from, &to, edge, middle, WrapModeClamp, &none), InvalidParameter);
    GdipDeleteBrush(brush);
}

TEST_F(GdiplusTest, RoundedRectangleFillsInsideItsBoundsOnly) {
    // The check-box panel: a green rounded box with a black outline, radius 2, and a white cross.
    Canvas c(30, 30);
    const int x = 5, y = 6, w = 18, h = 14, r = 4;
    GpPath *path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // Each arc gets the box of its full circle, a start angle and a sweep, clockwise from the
    // right. Going round the corners in this order lets the lines that join one arc to the next
    // form the straight sides; another order would make them cross the box.
    GdipAddPathArcI(path, x, y, 2 * r, 2 * r, 180, 90);
    GdipAddPathArcI(path, x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
    GdipAddPathArcI(path, x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
    GdipAddPathArcI(path, x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    // Adds the left side, from the end of the last arc to the start of the first.
    GdipClosePathFigure(path);
    Brush green(0xFF94BE58);
    ASSERT_EQ(GdipFillPath(c.graphics, green.brush, path), Ok);
    int l, t, rr, b;
    ASSERT_TRUE(c.Ink(&l, &t, &rr, &b));
    EXPECT_GE(l, x);
    EXPECT_GE(t, y);
    EXPECT_LE(rr, x + w);
    EXPECT_LE(b, y + h);
    EXPECT_EQ(c.At(x + w / 2, y + h / 2), 0xFF94BE58u);
    EXPECT_EQ(c.At(x + w / 2, y), 0xFF94BE58u) << "the straight top edge is filled";
    // The corner's circle has its centre at (9, 10) and radius 4. Pixel (5, 6) is about 5.7 away
    // and stays white.
    EXPECT_EQ(c.At(x, y), kWhite) << "the rounded corner is not";
    // Measured from the centre of this corner's circle at (19, 16), the pixel is 3 off both ways,
    // about 4.2 away and just outside the radius.
    EXPECT_EQ(c.At(x + w - 1, y + h - 1), kWhite);
    Pen white(kWhite, 2);
    // The line runs from (8, 17) to (20, 9), so its middle is (14, 13), the pixel checked next.
    ASSERT_EQ(GdipDrawLineI(c.graphics, white.pen, x + 3, y + h - 3, x + w - 3, y + 3), Ok);
    EXPECT_EQ(c.At(x + w / 2, y + h / 2), kWhite);
    GdipDeletePath(path);
}

TEST_F(GdiplusTest, ClippingAndSavedStates) {
    Canvas c(10, 6);
    Brush black(kBlack);
    GraphicsState outer = 0, inner = 0;
    ASSERT_EQ(GdipSaveGraphics(c.graphics, &outer), Ok);
    ASSERT_EQ(GdipSetClipRectI(c.graphics, 2, 0, 6, 6, CombineModeReplace), Ok);
    ASSERT_EQ(GdipSaveGraphics(c.graphics, &inner), Ok);
    ASSERT_EQ(GdipSetClipRectI(c.graphics, 0, 0, 5, 6, CombineModeIntersect), Ok);
    ASSERT_EQ(GdipTranslateWorldTransform(c.graphics, 0, 1, MatrixOrderAppend), Ok);
    // The clip is now columns 2 to 4, where 2 to 7 and 0 to 4 overlap. The translation moves the
    // fill from row 0 to row 1.
    ASSERT_EQ(GdipFillRectangleI(c.graphics, black.brush, 0, 0, 10, 1), Ok);
    EXPECT_EQ(Row(c, 1), "..###.....");
    ASSERT_EQ(GdipRestoreGraphics(c.graphics, inner), Ok); // the clip of 2..7, no translation
    ASSERT_EQ(GdipFillRectangleI(c.graphics, black.brush, 0, 3, 10, 1), Ok);
    EXPECT_EQ(Row(c, 3), "..######..");
    // Replace and Intersect are used above; Union is answered with NotImplemented.
    ASSERT_EQ(GdipSetClipRectI(c.graphics, 0, 0, 1, 1, CombineModeUnion), NotImplemented);
    // Restoring the outer state drops the inner one too; an unknown state changes nothing.
    ASSERT_EQ(GdipRestoreGraphics(c.graphics, outer), Ok);
    ASSERT_EQ(GdipRestoreGraphics(c.graphics, inner), Ok);
    // The second restore returned Ok but must not bring its clip back. If it had, row 5 would read
    // "..######..".
    ASSERT_EQ(GdipFillRectangleI(c.graphics, black.brush, 0, 5, 10, 1), Ok);
    EXPECT_EQ(Row(c, 5), "##########");
    // A clip path: only the inside of the triangle.
    Canvas t(10, 10);
    GpPath *path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // The triangle holds the points whose x + y is below 10: (1, 1) lies inside, (8, 8) with its
    // sum of 16 does not.
    GdipAddPathLine(path, 0, 0, 10, 0);
    GdipAddPathLine(path, 10, 0, 0, 10);
    GdipClosePathFigure(path);
    ASSERT_EQ(GdipSetClipPath(t.graphics, path, CombineModeReplace), Ok);
    ASSERT_EQ(GdipFillRectangleI(t.graphics, black.brush, 0, 0, 10, 10), Ok);
    EXPECT_EQ(t.At(1, 1), kBlack);
    EXPECT_EQ(t.At(8, 8), kWhite);
    ASSERT_EQ(GdipResetClip(t.graphics), Ok);
    ASSERT_EQ(GdipFillRectangleI(t.graphics, black.brush, 0, 0, 10, 10), Ok);
    EXPECT_EQ(t.At(8, 8), kBlack);
    GdipDeletePath(path);
}

TEST_F(GdiplusTest, TransformsAndPageUnits) {
    Canvas c(100, 40);
    Brush black(kBlack);
    // Points at 96 dpi: 72 points are 96 pixels; 15 x 15 points are 20 x 20 pixels.
    ASSERT_EQ(GdipSetPageUnit(c.graphics, UnitPoint), Ok);
    ASSERT_EQ(GdipFillRectangle(c.graphics, black.brush, 0, 0, 15, 15), Ok);
    int l, t, r, b;
    ASSERT_TRUE(c.Ink(&l, &t, &r, &b));
    EXPECT_EQ(r, 19);
    EXPECT_EQ(b, 19);
    Unit unit;
    EXPECT_EQ(GdipGetPageUnit(c.graphics, &unit), Ok);
    EXPECT_EQ(unit, UnitPoint);
    EXPECT_EQ(GdipSetPageUnit(c.graphics, UnitWorld), InvalidParameter);
    // Back to pixels first, so that the page scale below is the only factor: 20 * 2 = 40 and 5 * 2
    // = 10.
    ASSERT_EQ(GdipSetPageUnit(c.graphics, UnitPixel), Ok);
    ASSERT_EQ(GdipSetPageScale(c.graphics, 2), Ok);
    REAL scale = 0;
    EXPECT_EQ(GdipGetPageScale(c.graphics, &scale), Ok);
    EXPECT_EQ(scale, 2);
    ASSERT_EQ(GdipFillRectangle(c.graphics, black.brush, 20, 0, 5, 5), Ok); // pixels 40..49
    EXPECT_EQ(c.At(40, 9), kBlack);
    EXPECT_EQ(c.At(50, 9), kWhite);
    // A page scale of 2 would also double the world transform's result and push the next fill off
    // the canvas.
    ASSERT_EQ(GdipSetPageScale(c.graphics, 1), Ok);
    // World transform: append a translation after a scale; read it back; reset.
    ASSERT_EQ(GdipScaleWorldTransform(c.graphics, 2, 1, MatrixOrderPrepend), Ok);
    // Appended, the move comes after the scale: x becomes 2x + 60. Prepended, it would be scaled
    // as well and e[4] would read 120.
    ASSERT_EQ(GdipTranslateWorldTransform(c.graphics, 60, 0, MatrixOrderAppend), Ok);
    GpMatrix *m = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&m), Ok);
    ASSERT_EQ(GdipGetWorldTransform(c.graphics, m), Ok);
    REAL e[6];
    GdipGetMatrixElements(m, e);
    EXPECT_EQ(e[0], 2);
    EXPECT_EQ(e[4], 60);
    ASSERT_EQ(GdipFillRectangleI(c.graphics, black.brush, 0, 30, 5, 2), Ok); // x 60..69
    EXPECT_EQ(c.At(69, 30), kBlack);
    EXPECT_EQ(c.At(70, 30), kWhite);
    ASSERT_EQ(GdipResetWorldTransform(c.graphics), Ok);
    GdipSetMatrixElements(m, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(GdipSetWorldTransform(c.graphics, m), InvalidParameter) << "a matrix without inverse";
    GdipDeleteMatrix(m);
    // 5 is neither of the two matrix orders, so it must be refused rather than taken for one of
    // them.
    EXPECT_EQ(GdipTranslateWorldTransform(c.graphics, 1, 1, GpMatrixOrder(5)), InvalidParameter);
}

TEST_F(GdiplusTest, ImagesAreScaledIntoTheirRectangles) {
    // A 2 x 2 image of four colours, drawn 1:1, doubled, and from a source rectangle.
    GpBitmap *image = nullptr;
    // Stored row by row, red and green above blue and black, which makes the stride 2 * 4 = 8
    // bytes. The bitmap works on this memory, so the array has to live as long as it does.
    uint32_t quad[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(quad), &image), Ok);
    Canvas c(12, 6);
    ASSERT_EQ(GdipDrawImageRectI(c.graphics, image, 1, 1, 2, 2), Ok);
    EXPECT_EQ(c.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(c.At(2, 1), 0xFF00FF00u);
    EXPECT_EQ(c.At(1, 2), 0xFF0000FFu);
    EXPECT_EQ(c.At(2, 2), 0xFF000000u);
    EXPECT_EQ(c.At(3, 1), kWhite);
    // The source is the right-hand column, green over black, stretched to columns 6 to 9 and rows
    // 0 to 3. Green out to (9, 0) shows that neither the left column nor the background mixes in.
    ASSERT_EQ(GdipDrawImageRectRectI(c.graphics, image, 6, 0, 4, 4, 1, 0, 1, 2, UnitPixel, nullptr, nullptr, nullptr),
              Ok);
    EXPECT_EQ(c.At(6, 0), 0xFF00FF00u);
    EXPECT_EQ(c.At(9, 0), 0xFF00FF00u);
    EXPECT_EQ(c.At(9, 3), 0xFF000000u);
    EXPECT_EQ(c.At(10, 0), kWhite);
    EXPECT_EQ(GdipDrawImageRectRectI(c.graphics, image, 0, 0, 1, 1, 0, 0, 1, 1, UnitPoint, nullptr, nullptr, nullptr),
              NotImplemented);
    GdipDisposeImage(image);
    // A disposed image is refused, not drawn.
    EXPECT_EQ(GdipDrawImageRectI(c.graphics, image, 0, 0, 2, 2), InvalidParameter);
}

TEST_F(GdiplusTest, GraphicsOnAMemoryContextDrawOnItsBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(20, 10, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 20, 10};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // A bitmap created without bits has undefined contents, so it needs a known ground before
    // anything is compared.
    FillRect(dc, &all, white);
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    Brush red(0xFFFF0000);
    ASSERT_EQ(GdipFillRectangleI(g, red.brush, 2, 2, 3, 3), Ok);
    // A half-transparent fill blends with what GDI drew before.
    Brush glass(0x80000000);
    ASSERT_EQ(GdipFillRectangleI(g, glass.brush, 10, 0, 5, 10), Ok);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    // An alpha of 128 leaves 127/255 of the white below, so red comes to about 127.
    EXPECT_NEAR(GetRValue(GetPixel(dc, 12, 5)), 127, 2);
    // GDI's clip applies to GDI+ drawing too.
    IntersectClipRect(dc, 0, 0, 18, 10);
    ASSERT_EQ(GdipFillRectangleI(g, red.brush, 16, 8, 4, 2), Ok);
    EXPECT_EQ(GetPixel(dc, 17, 9), RGB(255, 0, 0));
    // GetPixel gives no colour outside the clip, so the clip is removed before pixel 18 is read.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 18, 9), RGB(255, 255, 255));
    HDC same = nullptr;
    // A graphics object made from a context lends that same context; one made from a bitmap has to
    // supply one, as a later test shows.
    EXPECT_EQ(GdipGetDC(g, &same), Ok);
    EXPECT_EQ(same, dc);
    EXPECT_EQ(GdipReleaseDC(g, same), Ok);
    GdipDeleteGraphics(g);
    // A null context is reported as OutOfMemory here, not as InvalidParameter.
    EXPECT_EQ(GdipCreateFromHDC(nullptr, &g), OutOfMemory);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(white);
    DeleteDC(dc);
}

TEST_F(GdiplusTest, GraphicsOnAWindowSurfaceContext) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    RECT visible{5, 5, 35, 25};
    HDC dc = StandInCreateSurfaceDC(surface, 5, 5, &visible); // device (0, 0) at surface (5, 5)
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    Brush blue(0xFF0000FF);
    // In surface coordinates this is 0 to 11 both ways. The visible part starts at 5, so pixels 5
    // to 11 are left.
    ASSERT_EQ(GdipFillRectangleI(g, blue.brush, -5, -5, 12, 12), Ok);
    // Cairo may hold drawing back, so the surface is flushed before its memory is read.
    cairo_surface_flush(surface);
    // The stride is in bytes, so the row is found before the cast and x then counts whole pixels.
    // The top byte of an RGB24 pixel is unused and masked off.
    auto at = [&](int x, int y) {
        return reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface) +
                                            y * cairo_image_surface_get_stride(surface))[x] &
               0xFFFFFF;
    };
    EXPECT_EQ(at(5, 5), 0x0000FFu);
    EXPECT_EQ(at(11, 11), 0x0000FFu);
    // A new cairo image surface starts zeroed, so 0 means that nothing was drawn there.
    EXPECT_EQ(at(12, 12), 0u);
    EXPECT_EQ(at(4, 4), 0u) << "outside the visible part nothing is drawn";
    GdipDeleteGraphics(g);
    DeleteDC(dc);
    cairo_surface_destroy(surface);
}

TEST_F(GdiplusTest, GraphicsOnAMetafileContextAreRecorded) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    Brush black(kBlack);
    ASSERT_EQ(GdipFillRectangleI(g, black.brush, 10, 10, 20, 10), Ok);
    FontHolder f(u"Arial", 20, FontStyleRegular, UnitPixel);
    // Zero width and height set no limits: the text starts at (40, 5) and is neither wrapped nor
    // cut.
    RectF at{40, 5, 0, 0};
    ASSERT_EQ(GdipDrawString(g, u"Ab", -1, f.font, &at, nullptr, black.brush), Ok);
    // Closing the metafile ends the recording and uses up the context, so the graphics object has
    // to go first.
    GdipDeleteGraphics(g);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    // Played back 1:1 onto white, the rectangle and the text's ink come back.
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(100, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT all{0, 0, 100, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(mem, &all, white);
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
    // The header's bounds include their last column and row, while a RECT excludes them. Without
    // the added 1 the playback would be squeezed by a pixel.
    RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
    ASSERT_TRUE(PlayEnhMetaFile(mem, emf, &bounds));
    EXPECT_EQ(GetPixel(mem, 15, 15), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 29, 19), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 31, 15), RGB(255, 255, 255));
    // Counts dark pixels from column 40 on, clear of the rectangle, which ends at 29. The
    // threshold of 128 allows for smoothed glyph edges.
    int dark = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 40; x < 80; x++)
            dark += GetRValue(GetPixel(mem, x, y)) < 128;
    EXPECT_GT(dark, 30) << "the text's ink";
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteObject(white);
    DeleteDC(mem);
    DeleteEnhMetaFile(emf);
}

TEST_F(GdiplusTest, ContextLentByABitmapGraphicsObject) {
    Canvas c(20, 10, 0x00000000); // transparent
    HDC dc = nullptr;
    ASSERT_EQ(GdipGetDC(c.graphics, &dc), Ok);
    Brush black(kBlack);
    // While the context is lent, the graphics object refuses both drawing and a second loan.
    EXPECT_EQ(GdipFillRectangleI(c.graphics, black.brush, 0, 0, 1, 1), ObjectBusy);
    HDC again = nullptr;
    EXPECT_EQ(GdipGetDC(c.graphics, &again), ObjectBusy);
    // GDI draws into the copy; the changed pixels come back opaque at the release.
    RECT r{2, 2, 6, 5};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    // Line breaking measures on the lent context with its own font.
    const WCHAR text[] = u"one two";
    INT extents[7] = {};
    SIZE size{};
    // With a null fit count the width limit of 0 is ignored, and all seven partial widths are
    // filled in.
    EXPECT_TRUE(GetTextExtentExPointW(dc, text, 7, 0, nullptr, extents, &size));
    EXPECT_GT(size.cx, 0);
    // A wrong handle does not end the loan: the release with the right one still succeeds after
    // it.
    EXPECT_EQ(GdipReleaseDC(c.graphics, nullptr), InvalidParameter);
    ASSERT_EQ(GdipReleaseDC(c.graphics, dc), Ok);
    EXPECT_EQ(c.At(2, 2), 0xFFFF0000u);
    EXPECT_EQ(c.At(5, 4), 0xFFFF0000u);
    // Column 6 lies just right of the filled rectangle. An untouched pixel must stay transparent
    // and not turn opaque black at the release.
    EXPECT_EQ(c.At(6, 4), 0x00000000u);
    EXPECT_EQ(GdipFillRectangleI(c.graphics, black.brush, 0, 0, 1, 1), Ok);
    EXPECT_EQ(c.At(0, 0), kBlack);
}

TEST_F(GdiplusTest, GraphicsOnAPrinterPageRenderWithGhostscript) {
    // A picture item printed as an image file: page unit point, an image scaled to one inch at
    // one inch from the corner, and a caption beside it; the PDF rendered by Ghostscript.
    std::string path = TempDir() + "/page.pdf";
    HDC dc = CreateDCA(nullptr, "PDF file", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOA doc{sizeof(DOCINFOA), "GDI+ page", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    ASSERT_EQ(GdipSetPageUnit(g, UnitPoint), Ok);
    uint32_t black[4] = {kBlack, kBlack, kBlack, kBlack};
    GpBitmap *image = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(black), &image), Ok);
    ASSERT_EQ(GdipDrawImageRectI(g, image, 72, 72, 72, 72), Ok);
    FontHolder f(u"Arial", 36, FontStyleBold, UnitPoint);
    Brush ink(kBlack);
    RectF at{216, 72, 0, 0};
    ASSERT_EQ(GdipDrawString(g, u"HI", -1, f.font, &at, nullptr, ink.brush), Ok);
    // The graphics object is deleted while the page is still open, before EndPage and EndDoc
    // finish the file that is read below.
    GdipDeleteGraphics(g);
    GdipDisposeImage(image);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string png = TempDir() + "/page.png";
    // At 36 dots per inch a point is half a pixel, so the image at 72 points lands on pixel 36 and
    // the caption at 216 points on pixel 108.
    std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r36 -sOutputFile='" + png + "' '" + path + "' 2>&1";
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[256];
    // The output is read to its end and dropped, so that Ghostscript cannot block on a full pipe
    // before pclose waits for it.
    while (fgets(buffer, sizeof buffer, p)) {
    }
    ASSERT_EQ(pclose(p), 0);
    cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // The page is rendered in grey, so the lowest byte stands for all three colours.
    auto dark = [&](int x, int y) { return (reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFF) < 64; };
    // At 36 dpi the image covers 36..71 both ways; the caption starts half an inch to its right.
    EXPECT_TRUE(dark(38, 38));
    // The samples lie two pixels or more inside or outside the image's edges, so rounding at an
    // edge does not matter.
    EXPECT_TRUE(dark(69, 69));
    EXPECT_FALSE(dark(74, 50));
    EXPECT_FALSE(dark(33, 50));
    int caption = 0;
    for (int y = 36; y < 72; y++)
        for (int x = 108; x < 160; x++)
            caption += dark(x, y);
    EXPECT_GT(caption, 40);
    EXPECT_FALSE(dark(104, 50)) << "around the caption the page stays white";
    cairo_surface_destroy(s);
}

TEST_F(GdiplusTest, CoordinatesThatAreNoNumbersAreRefused) {
    Canvas c(4, 4);
    Brush black(kBlack);
    Pen pen(kBlack, 1);
    const REAL nan = std::nanf("");
    // Each of these calls has one coordinate that is not finite and is otherwise valid, so the
    // refusal can only come from that number.
    EXPECT_EQ(GdipFillRectangle(c.graphics, black.brush, nan, 0, 2, 2), InvalidParameter);
    EXPECT_EQ(GdipDrawLine(c.graphics, pen.pen, 0, 0, INFINITY, 1), InvalidParameter);
    EXPECT_EQ(GdipSetClipRect(c.graphics, 0, nan, 1, 1, CombineModeReplace), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRect(c.graphics, c.bitmap, 0, 0, nan, 1), InvalidParameter);
    int l, t, r, b;
    // None of the refused calls may have touched a pixel. Ink leaves its outputs unset when it
    // returns false, so they are not read.
    EXPECT_FALSE(c.Ink(&l, &t, &r, &b));
}

TEST_F(GdiplusTest, GraphicsOnAWindowDrawOnItsClientArea) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "GdiplusProbe";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // A popup without a border has a client area as large as the window, so client and window
    // coordinates agree.
    HWND hwnd = CreateWindowExA(0, "GdiplusProbe", "", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd); // the background is painted before GDI+ draws
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipCreateFromHWND(hwnd, &g), Ok);
    Brush green(0xFF00FF00);
    ASSERT_EQ(GdipFillRectangleI(g, green.brush, 5, 5, 10, 10), Ok);
    ASSERT_EQ(GdipDeleteGraphics(g), Ok);
    EXPECT_EQ(StandInWindowPixel(hwnd, 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(StandInWindowPixel(hwnd, 14, 14), RGB(0, 255, 0));
    EXPECT_EQ(StandInWindowPixel(hwnd, 15, 15), RGB(255, 255, 255));
    DestroyWindow(hwnd);
    // The handle of a destroyed window is refused. g still held the old pointer, so the call
    // itself must have set it to null.
    EXPECT_EQ(GdipCreateFromHWND(hwnd, &g), InvalidParameter);
    EXPECT_EQ(g, nullptr);
}
