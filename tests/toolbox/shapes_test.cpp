// Shapes on offscreen worlds: fills, frames, inversion, round rectangles, ovals, the arc, the
// rotation of turned shapes, fill patterns, hidden pens, and clipping with regions.
#include "frame/globals/globals.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

#include <functional>

static bool SameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::string Show(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Sets a rotation comment: centre (h, v) in device pixels, then the angle.
static void Rotate(int32_t h, int32_t v, int16_t degrees) {
    Handle centre = NewHandle(8);
    unsigned char *p = HLock(centre);
    StoreLittleEndian32(p, v);
    StoreLittleEndian32(p + 4, h);
    HUnlock(centre);
    MoveToEx(gPortDC, 0, 0, nullptr);
    PicComment(kRotateCenter, 8, centre);
    DisposeHandle(centre);
    Handle angle = NewHandle(8);
    p = HLock(angle);
    p[2] = uint8_t(degrees & 0xFF);
    p[3] = uint8_t((degrees >> 8) & 0xFF);
    HUnlock(angle);
    PicComment(kRotateBegin, 8, angle);
    DisposeHandle(angle);
}

TEST_F(VintrelTest, ShapeCallsLeaveTheCallersRectAlone) {
    WorldCanvas canvas(120, 120);
    PenNormal();
    gZoomFactor = 1.5;
    const std::pair<const char *, std::function<void(Rect *)>> kCalls[] = {
        {"PaintRect", [](Rect *r) { PaintRect(r); }},
        {"EraseRect", [](Rect *r) { EraseRect(r); }},
        {"EraseRectRotated", [](Rect *r) { EraseRectRotated(r); }},
        {"InvertRect", [](Rect *r) { InvertRect(r); }},
        {"FrameRect", [](Rect *r) { FrameRect(r); }},
        {"PaintRoundRect", [](Rect *r) { PaintRoundRect(r, 5, 5); }},
        {"EraseRoundRect", [](Rect *r) { EraseRoundRect(r, 5, 5); }},
        {"FrameRoundRect", [](Rect *r) { FrameRoundRect(r, 5, 5); }},
        {"PaintOval", [](Rect *r) { PaintOval(r); }},
        {"EraseOval", [](Rect *r) { EraseOval(r); }},
        {"FrameOval", [](Rect *r) { FrameOval(r); }},
        {"FrameArc", [](Rect *r) { FrameArc(r, 90, 90); }},
        {"ClipRect", [](Rect *r) { ClipRect(r); }},
    };
    for (const auto &call : kCalls) {
        SCOPED_TRACE(call.first);
        Rect r{3, 7, 41, 29};
        call.second(&r);
        EXPECT_EQ(r.left, 3);
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.right, 41);
        EXPECT_EQ(r.bottom, 29);
    }
}

TEST_F(VintrelTest, PaintRectFillsTheZoomedRectangle) {
    WorldCanvas canvas(80, 40);
    PenNormal();
    gZoomFactor = 2.0;
    Rect r{0, 0, 10, 10};
    PaintRect(&r); // device (40, 0, 60, 20)
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{40, 0, 60, 20})) << Show(canvas.InkBox());
    EXPECT_EQ(canvas.CountBlack(), 400);
    EraseRect(&r); // the back colour is black at load: set white first
    BackColor(30);
    EraseRect(&r);
    EXPECT_EQ(canvas.CountBlack(), 0);
}

TEST_F(VintrelTest, FramesLieInsideTheRectangle) {
    WorldCanvas canvas(40, 40);
    PenNormal();
    gScaleMode = kScaleNone;
    Rect r{5, 5, 25, 20};
    PenSize(3, 3);
    FrameRect(&r);
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{5, 5, 25, 20})) << canvas.Picture(RECT{0, 0, 30, 25});
    EXPECT_EQ(canvas.CountBlack(RECT{8, 8, 22, 17}), 0);     // nothing inside the border
    EXPECT_EQ(canvas.CountBlack(RECT{5, 5, 25, 8}), 20 * 3); // the whole top border
    // Dotted pens: width 1 frames with dots, width 2 frames solid.
    canvas.Clear();
    PenNormal();
    PenPat(&gGrayPattern);
    FrameRect(&r);
    const int dotted = canvas.CountBlack();
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, 2 * (20 + 15) - 4);
    canvas.Clear();
    gPenWidth = 2;
    FrameRect(&r);
    EXPECT_EQ(canvas.CountBlack(RECT{5, 5, 25, 7}), 40);
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{5, 5, 25, 20}));
}

TEST_F(VintrelTest, HiddenPenDrawsNoShapeButInvertStillInverts) {
    WorldCanvas canvas(30, 30);
    PenNormal();
    gScaleMode = kScaleNone;
    HidePen();
    Rect r{2, 2, 12, 12};
    PaintRect(&r);
    FrameRect(&r);
    PaintOval(&r);
    FrameOval(&r);
    PaintRoundRect(&r, 4, 4);
    FrameArc(&r, 90, 90);
    EXPECT_EQ(canvas.CountBlack(), 0);
    InvertRect(&r);
    EXPECT_EQ(canvas.CountBlack(), 100);
    InvertRect(&r);
    EXPECT_EQ(canvas.CountBlack(), 0);
}

TEST_F(VintrelTest, OvalsAndRoundRectsHaveNoOutline) {
    // Fill-only calls draw no outline: with a pen of 5 the ink stays within the rectangle and the
    // paint covers the middle; the erase in white clears exactly what the paint made.
    WorldCanvas canvas(60, 60);
    PenNormal();
    gScaleMode = kScaleNone;
    PenSize(5, 5);
    BackColor(30);
    Rect r{10, 10, 50, 40};
    PaintOval(&r);
    RECT ink = canvas.InkBox();
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 50);
    EXPECT_LE(ink.bottom, 40);
    EXPECT_TRUE(canvas.Black(30, 25));
    EXPECT_FALSE(canvas.Black(11, 11)); // corner outside the ellipse
    EraseOval(&r);
    EXPECT_EQ(canvas.CountBlack(), 0);
    PaintRoundRect(&r, 12, 12);
    EXPECT_TRUE(canvas.Black(30, 11));
    EXPECT_FALSE(canvas.Black(10, 10));
    EraseRoundRect(&r, 12, 12);
    EXPECT_EQ(canvas.CountBlack(), 0);
    // A framed oval is a ring: its centre stays white.
    FrameOval(&r);
    EXPECT_FALSE(canvas.Black(30, 25));
    EXPECT_GT(canvas.CountBlack(), 100);
}

TEST_F(VintrelTest, RoundRectCornersAreDevicePixels) {
    // Zoom 2: the rectangle doubles, the 15 x 15 corner ellipse does not.
    StandInSetScreenMetrics(960, 960, 96);
    WorldCanvas canvas(100, 100);
    PenNormal();
    gZoomFactor = 2.0;
    gLeftMarginFlag = 0;
    Rect frame{0, 0, 100, 100};
    OpenPicture(&frame);
    gScaleMode = kScaleScreen; // the recording converts nothing; ask for the screen rule here
    Rect r{5, 5, 45, 30};
    PaintRoundRect(&r, 15, 15);
    PicHandle pic = ClosePicture();
    std::vector<EmfRecord> rounds = RecordsOfType(pic, kEmrRoundRect);
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].values, (std::vector<int32_t>{10, 10, 90, 60, 15, 15}));
    KillPicture(pic);
}

TEST_F(VintrelTest, GreyPatternFillsWithItsOwnBrush) {
    ColorCanvas canvas(20, 20);
    PenNormal();
    gScaleMode = kScaleNone;
    ForeColor(205); // red, which the pattern ignores
    gFillPattern = gGrayPattern;
    Rect r{0, 0, 10, 10};
    PaintRect(&r);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0), RECT{0, 0, 20, 20}), 0);
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255), RECT{0, 0, 10, 10}), 0);
    gFillPattern = gBlackPattern;
    PaintRect(&r);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0), RECT{0, 0, 10, 10}), 100);
}

TEST_F(VintrelTest, TurnedShapesTakeTheBoxOfTheTurnedRectangle) {
    WorldCanvas canvas(160, 160);
    PenNormal();
    gScaleMode = kScaleNone;
    Rotate(80, 80, 90);
    Rect r{30, 70, 130, 90}; // 100 x 20 centred on (80, 80)
    PaintRect(&r);           // not turned
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{30, 70, 130, 90})) << Show(canvas.InkBox());
    canvas.Clear();
    FrameRect(&r); // turned: a box 20 wide and 100 high
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{70, 30, 90, 130})) << Show(canvas.InkBox());
    canvas.Clear();
    InvertRect(&r);
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{70, 30, 90, 130}));
    PicComment(kRotateEnd, 0, nullptr);
    canvas.Clear();
    FrameRect(&r);
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{30, 70, 130, 90}));
}

TEST_F(VintrelTest, FrameArcRunsFromTheBottomCentre) {
    WorldCanvas canvas(60, 60);
    PenNormal();
    gScaleMode = kScaleNone;
    Rect r{10, 10, 51, 51}; // centre about (30, 30)
    FrameArc(&r, 90, 90);   // bottom centre to the middle of the right side: the lower right quarter
    RECT ink = canvas.InkBox();
    EXPECT_GE(ink.left, 28) << canvas.Picture(RECT{0, 0, 60, 60});
    EXPECT_GE(ink.top, 28);
    EXPECT_LE(ink.right, 52);
    EXPECT_LE(ink.bottom, 52);
    EXPECT_GT(canvas.CountBlack(), 20);
    // Start angle 0 goes on round the right side and over the top to the top-left corner.
    canvas.Clear();
    FrameArc(&r, 0, 270);
    EXPECT_GT(canvas.CountBlack(RECT{30, 0, 60, 30}), 10); // upper right
    EXPECT_GT(canvas.CountBlack(RECT{0, 0, 30, 30}), 5);   // upper left, up to the diagonal
    EXPECT_EQ(canvas.CountBlack(RECT{0, 31, 28, 60}), 0);  // lower left untouched
    // Start angles without an end point draw nothing.
    canvas.Clear();
    FrameArc(&r, 45, 90);
    EXPECT_EQ(canvas.CountBlack(), 0);
}

TEST_F(VintrelTest, ClipRectAndRestoringTheSavedClip) {
    WorldCanvas canvas(40, 40);
    PenNormal();
    gScaleMode = kScaleNone;
    RgnHandle saved = NewRgn();
    GetClip(saved);
    Rect clip{10, 10, 20, 20};
    ClipRect(&clip);
    Rect all{0, 0, 40, 40};
    PaintRect(&all);
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{10, 10, 20, 20}));
    SetClip(saved); // lifts the clip: the world's whole area again
    PaintRect(&all);
    EXPECT_EQ(canvas.CountBlack(), 1600);
    DisposeRgn(saved);

    // A null region changes nothing; disposing of null does nothing.
    canvas.Clear();
    ClipRect(&clip);
    SetClip(nullptr);
    PaintRect(&all);
    EXPECT_EQ(canvas.CountBlack(), 100);
    DisposeRgn(nullptr);
}

TEST_F(VintrelTest, RegionCalls) {
    WorldCanvas canvas(30, 30);
    PenNormal();
    gScaleMode = kScaleNone;
    EXPECT_TRUE(EmptyRgn(nullptr));
    RgnHandle a = NewRgn(), b = NewRgn(), both = NewRgn();
    EXPECT_TRUE(EmptyRgn(a));
    Rect ra{0, 0, 10, 10}, rb{20, 20, 30, 30};
    AddRectToRgn(a, &ra);
    AddRectToRgn(b, &rb);
    EXPECT_FALSE(EmptyRgn(a));
    UnionRgn(a, b, both);
    InvertRgn(both);
    EXPECT_EQ(canvas.CountBlack(), 200);
    canvas.Clear();
    PenSize(2, 3);
    FrameRgn(a);
    EXPECT_EQ(canvas.CountBlack(RECT{0, 0, 10, 10}), 100 - 6 * 4);
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(both);
    OpenPoly();
    ClosePoly(nullptr);
}

TEST_F(VintrelTest, ExtremeCoordinatesStayDefined) {
    // Values at the ends of the 32-bit range, zoomed and turned, are held inside it (the sanitizer
    // build stops on any overflow). Without a context: only this layer's arithmetic runs.
    PenNormal();
    gPortDC = nullptr;
    gZoomFactor = 1.5;
    PenSize(3, 3);
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    MoveTo(hi, lo);
    LineTo(hi, hi);
    Line(hi, lo);
    Rect huge{lo, lo, hi, hi};
    PaintRect(&huge);
    FrameRect(&huge);
    PaintOval(&huge);
    FrameArc(&huge, 90, 90);
    FrameArc(&huge, 0, 270);
    ClipRect(&huge);
    gRotationAngle = 45;
    gRotationCenterH = 3e9f;
    gRotationCenterV = -3e9f;
    MoveTo(hi, hi);
    FrameRoundRect(&huge, hi, hi);
    gRotationAngle = 0;
    gScaleMode = kScalePicture;
    gWindowFrameInsets[0] = hi;
    PicHandle none = nullptr;
    DrawPicture(none, &huge);
    SUCCEED();
}

// A grid polygon stands on the pen's point with its y upwards, one grid unit `unit` pixels, and
// turns with an active rotation as text does (anticlockwise): a triangle of grid corners (0, 0),
// (10, 0), (0, 20) at (50, 50), two pixels a unit, covers the box of the turned corners (within a
// pixel).
TEST_F(VintrelTest, GridPolygonStandsOnThePenPointAndTurnsWithTheText) {
    struct Case {
        int16_t degrees;
        RECT box; // the turned corners' box, right and bottom exclusive
    };
    const Case cases[] = {
        {0, RECT{50, 10, 70, 50}},  // x to the right, y up
        {90, RECT{10, 30, 50, 50}}, // the base line up, the grid's y to the left
        {180, RECT{30, 50, 50, 90}},
    };
    const Point triangle[] = {{0, 0}, {10, 0}, {0, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.degrees);
        WorldCanvas canvas(120, 120);
        PenNormal();
        gScaleMode = kScaleNone;
        if (c.degrees != 0) Rotate(50, 50, c.degrees);
        PaintGridPolygon(triangle, 3, 50, 50, 2);
        if (c.degrees != 0) PicComment(kRotateEnd, 0, nullptr);
        const RECT ink = canvas.InkBox();
        EXPECT_NEAR(ink.left, c.box.left, 1) << Show(ink);
        EXPECT_NEAR(ink.top, c.box.top, 1) << Show(ink);
        EXPECT_NEAR(ink.right, c.box.right, 1) << Show(ink);
        EXPECT_NEAR(ink.bottom, c.box.bottom, 1) << Show(ink);
        // Filled: the triangle's middle is black.
        const int cx = (c.box.left + c.box.right) / 2, cy = (c.box.top + c.box.bottom) / 2;
        EXPECT_GT(canvas.CountBlack(RECT{cx - 4, cy - 4, cx + 4, cy + 4}), 0) << canvas.Picture(ink);
    }
    // Nothing while the pen is hidden.
    WorldCanvas canvas(120, 120);
    PenNormal();
    HidePen();
    PaintGridPolygon(triangle, 3, 50, 50, 2);
    EXPECT_EQ(canvas.CountBlack(), 0);
    ShowPen();
}

// In a recorded picture the grid keeps its fractions of a picture unit: a square half a unit wide
// at the bottom left of a 2 x 2 picture, played 50 times as large, is 25 pixels wide, not a
// shape snapped to whole units (nothing, or the frame's whole quarter).
TEST_F(VintrelTest, GridPolygonInAPictureKeepsItsFractions) {
    WorldCanvas canvas(100, 100);
    PenNormal();
    gScaleMode = kScaleNone;
    HDC port = gPortDC;
    Rect frame{0, 0, 2, 2};
    OpenPicture(&frame);
    const Point square[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    PaintGridPolygon(square, 4, 0, 2, 0.1);
    PicHandle picture = ClosePicture();
    SetPortDC(port);
    ASSERT_NE(picture, nullptr);
    Rect large{0, 0, 100, 100};
    gScaleMode = kScalePicture;
    DrawPicture(picture, &large);
    gScaleMode = kScaleNone;
    KillPicture(picture);
    const RECT ink = canvas.InkBox();
    EXPECT_NEAR(ink.left, 0, 2) << Show(ink);
    EXPECT_NEAR(ink.right, 25, 2) << Show(ink);
    EXPECT_NEAR(ink.top, 75, 2) << Show(ink);
    EXPECT_NEAR(ink.bottom, 100, 2) << Show(ink);
}
