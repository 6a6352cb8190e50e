// Pens and colours: pen sizes and styles, the half-width offset of lines, hidden pens, patterns,
// modes, Toolbox colour numbers, nearest colours and the theme colours.
#include "frame/globals/globals.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

// Checks the pen and colour calls in three ways: by the globals they leave (gPenWidth, gPenStyle,
// gPenH, gForeColor and so on), by the records a line puts into a picture, and by the pixels on a
// small canvas. Constructing a canvas makes it the current port, which the nearest-colour step and
// the drawing calls depend on. Sizes and positions pass through the scale mode and zoom, so tests
// that count pixels first choose kScaleNone, or zoom 1 without a margin.
TEST_F(VintrelTest, PenSizeIsZoomedAndMakesThePenSolid) {
    gZoomFactor = 1.5;
    PenSize(2, 2);
    EXPECT_EQ(gPenWidth, 3);
    EXPECT_EQ(gPenHeight, 3);
    HidePen();
    EXPECT_EQ(gPenStyle, kPenNone);
    PenSize(1, 1);
    EXPECT_EQ(gPenStyle, kPenSolid); // solid again...
    EXPECT_EQ(gPenVisible, 0);       // ...while the pen still counts as hidden
    EXPECT_EQ(gPenWidth, 1);         // 1.5 truncated
}

TEST_F(VintrelTest, WideLinesHangHalfAPenBelowAndRight) {
    // Pen width 3 (half = 1), zoom 1, no margin: the first line runs from (1, 1) to (11, 1) and
    // leaves the pen at (9, -1); the second runs from (10, 0) to (11, 11).
    StandInSetScreenMetrics(960, 960, 96);
    WorldCanvas canvas(20, 20);
    PenNormal();
    // The left margin would shift the x positions; with it off and zoom 1, logical and device
    // positions agree and the numbers below can be read directly.
    gLeftMarginFlag = 0;
    PenSize(3, 3);
    Rect frame{0, 0, 20, 20};
    OpenPicture(&frame);
    MoveTo(0, 0);
    LineTo(10, 0);
    EXPECT_EQ(gPenH, 9);
    EXPECT_EQ(gPenV, -1);
    // This line starts from the pen the first one left, not from its target: (9, -1) plus half is
    // (10, 0). It ends at (10, 10) + 1 = (11, 11) and leaves the pen at (9, 9).
    LineTo(10, 10);
    EXPECT_EQ(gPenH, 9);
    EXPECT_EQ(gPenV, 9);
    PicHandle pic = ClosePicture();
    std::vector<EmfRecord> moves = RecordsOfType(pic, kEmrMoveToEx);
    std::vector<EmfRecord> lines = RecordsOfType(pic, kEmrLineTo);
    // Exactly two line records: the corrections by half a pen width are moves and must draw
    // nothing themselves.
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_GE(moves.size(), 3u);
    // MoveTo(0, 0), then per line: to the start + half, the line, the pen at target - half.
    EXPECT_EQ(moves[1].values, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(lines[0].values, (std::vector<int32_t>{11, 1}));
    EXPECT_EQ(moves[2].values, (std::vector<int32_t>{9, -1}));
    EXPECT_EQ(moves[3].values, (std::vector<int32_t>{10, 0}));
    EXPECT_EQ(lines[1].values, (std::vector<int32_t>{11, 11}));
    // The pen is geometric with flat ends, 3 wide.
    std::vector<EmfRecord> pens = RecordsOfType(pic, kEmrExtCreatePen);
    ASSERT_FALSE(pens.empty());
    KillPicture(pic);

    // On pixels: the first line covers x 1..10 and y 0..2 with its flat ends.
    SetPortDC(canvas.dc());
    // The pen is still 3 wide here, so the same line can now be checked as pixels.
    MoveTo(0, 0);
    LineTo(10, 0);
    EXPECT_EQ(canvas.InkBox().left, 1);
    EXPECT_EQ(canvas.InkBox().right, 11);
    EXPECT_EQ(canvas.InkBox().top, 0);
    EXPECT_EQ(canvas.InkBox().bottom, 3);
    // 10 columns by 3 rows; round or square ends would add pixels at both sides.
    EXPECT_EQ(canvas.CountBlack(), 30);
}

TEST_F(VintrelTest, HiddenPenDrawsNoLineAndKeepsThePen) {
    WorldCanvas canvas(20, 20);
    PenNormal();
    gScaleMode = kScaleNone;
    MoveTo(2, 2);
    HidePen();
    LineTo(15, 15);
    EXPECT_EQ(canvas.CountBlack(), 0);
    // LineTo with a hidden pen returns without moving, so the next visible line starts at (2, 2)
    // and not at (15, 15).
    EXPECT_EQ(gPenH, 2);
    EXPECT_EQ(gPenV, 2);
    ShowPen();
    // From (2, 2) this covers x 2 to 14, which is 13 pixels.
    LineTo(15, 2);
    EXPECT_EQ(canvas.CountBlack(), 13); // the platform leaves out the last pixel
}

TEST_F(VintrelTest, PenPatternChoosesTheStyle) {
    struct Case {
        HBRUSH *pattern;
        HBRUSH *fill;
        int32_t style;
    };
    // The table holds the addresses of the pattern globals, so the brushes are read when a case
    // runs and not when the table is initialised.
    static const Case kCases[] = {
        {&gGrayPattern, &gBlackPattern, kPenDotted},
        {&gWhitePattern, &gBlackPattern, kPenNone},
        {&gBlackPattern, &gBlackPattern, kPenSolid},
        {&gGrayPattern, &gWhitePattern, kPenSolid}, // a white fill pattern makes any pen solid
        {&gDarkGrayPattern, &gGrayPattern, kPenDotted},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(&c - kCases);
        // PenNormal has to come before the fill pattern is set, because it puts the fill back to
        // black; the hidden-pen check after the loop relies on that too.
        PenNormal();
        gFillPattern = *c.fill;
        PenPat(c.pattern);
        EXPECT_EQ(gPenStyle, c.style);
    }
    // While the pen is hidden PenPat and SetFillPattern change nothing.
    PenNormal();
    HidePen();
    PenPat(&gGrayPattern);
    EXPECT_EQ(gPenStyle, kPenNone);
    // The fill pattern is locked along with the pen: the black one from PenNormal stays until
    // ShowPen, after which the same call takes effect.
    SetFillPattern(&gGrayPattern);
    EXPECT_EQ(gFillPattern, gBlackPattern);
    ShowPen();
    SetFillPattern(&gGrayPattern);
    EXPECT_EQ(gFillPattern, gGrayPattern);
}

TEST_F(VintrelTest, DottedPenLeavesGapsAndWhitePatternDrawsNothing) {
    WorldCanvas canvas(40, 4);
    PenNormal();
    gScaleMode = kScaleNone;
    PenPat(&gGrayPattern);
    MoveTo(0, 1);
    LineTo(40, 1);
    int ink = canvas.CountBlack();
    // The limits are loose because the platform decides the lengths of dots and gaps. An unbroken
    // line would give 40 pixels and a missing one 0, and both fall outside them.
    EXPECT_GT(ink, 5);
    EXPECT_LT(ink, 35);
    canvas.Clear();
    PenNormal();
    PenPat(&gWhitePattern);
    MoveTo(0, 1);
    LineTo(40, 1);
    EXPECT_EQ(canvas.CountBlack(), 0);
}

TEST_F(VintrelTest, PenModeIsNotXorOnlyFor2And32) {
    // 10 is R2_NOTXORPEN and 13 is R2_COPYPEN; numbers other than 2 and 32 in this table fall back
    // to plain copying.
    static const struct { int32_t mode, rop; } kCases[] = {{2, 10}, {32, 10}, {23, 13}, {0, 13}, {8, 13}};
    for (const auto &c : kCases) {
        PenMode(c.mode);
        EXPECT_EQ(gPenMode, c.rop) << c.mode;
    }
    // A not-xor line drawn twice leaves the pixels as they were.
    WorldCanvas canvas(30, 30);
    PenNormal();
    gScaleMode = kScaleNone;
    // The block covers half the width, so the line from x 2 to 27 crosses black and white pixels
    // and the restoring is tested on both.
    Rect block{0, 0, 15, 30};
    PaintRect(&block);
    std::vector<bool> before = canvas.Snap();
    // Set after the block is painted, so that the block itself is drawn in the normal mode.
    PenMode(2);
    PenSize(3, 3);
    for (int pass = 0; pass < 2; pass++) {
        // Both passes need this move: with a pen 3 wide LineTo leaves the position off its target,
        // and a second line from there would not cover the first.
        MoveTo(2, 3);
        LineTo(27, 25);
        if (pass == 0) {
            // Without this check a line that drew nothing at all would also pass the final
            // comparison.
            EXPECT_NE(canvas.Snap(), before);
        }
    }
    EXPECT_EQ(canvas.Snap(), before);
}

TEST_F(VintrelTest, LineOfZeroDistanceEndsWhereLineToWould) {
    WorldCanvas canvas(60, 60);
    PenNormal();
    // The fractional zooms matter: 7 x 1.25 is 8.75, where a relative Line could end a pixel away
    // from LineTo through different rounding.
    static const double kZooms[] = {1.0, 1.25, 1.5, 2.0};
    for (double zoom : kZooms) {
        SCOPED_TRACE(zoom);
        gZoomFactor = zoom;
        for (int32_t width : {0, 1, 3}) {
            // Stored directly, since PenSize would multiply the width by the zoom. Half of 0 or 1
            // is 0 and half of 3 is 1, so both offsets are covered.
            gPenWidth = width;
            MoveTo(3, 7);
            LineTo(3, 7);
            Point byLineTo{gPenH, gPenV};
            // LineTo has moved the pen by half its width, so the start is set again before Line is
            // tried.
            MoveTo(3, 7);
            Line(0, 0);
            EXPECT_EQ(gPenH, byLineTo.h);
            EXPECT_EQ(gPenV, byLineTo.v);
        }
    }
}

TEST_F(VintrelTest, ToolboxColourNumbers) {
    static const struct {
        int32_t number;
        COLORREF color;
    } kCases[] = {
        {30, RGB(255, 255, 255)}, {33, RGB(0, 0, 0)},      {69, RGB(255, 255, 0)}, {137, RGB(255, 0, 255)},
        {205, RGB(255, 0, 0)},    {273, RGB(0, 255, 255)}, {341, RGB(0, 255, 0)},  {409, RGB(0, 0, 255)},
    };
    // Stored directly, even on a monochrome world where the nearest colour would differ.
    WorldCanvas canvas(2, 2);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.number);
        // RGB(1, 2, 3) matches no row, so a call that stores nothing shows up as a failure.
        gForeColor = RGB(1, 2, 3);
        gBackColor = RGB(1, 2, 3);
        ForeColor(c.number);
        BackColor(c.number);
        EXPECT_EQ(gForeColor, c.color);
        EXPECT_EQ(gBackColor, c.color);
    }
    gForeColor = RGB(1, 2, 3);
    // A number outside the table leaves the colour as it was instead of choosing a default.
    ForeColor(12);
    EXPECT_EQ(gForeColor, RGB(1, 2, 3));
    UseBlack();
    EXPECT_EQ(gForeColor, RGB(0, 0, 0));
}

TEST_F(VintrelTest, RgbColoursUseHighBytesAndReadBackTimes256) {
    // A colour canvas is needed: on a one-bit world the nearest-colour step would turn this red
    // into black.
    ColorCanvas canvas(4, 4);
    RGBColor red{65535, 0, 0};
    RGBForeColor(&red);
    EXPECT_EQ(gForeColor, RGB(255, 0, 0));
    RGBColor back;
    GetForeColor(&back);
    // The low byte is lost on storing: 65535 >> 8 is 255, and 255 x 256 is 65280, so full
    // intensity does not read back as 65535.
    EXPECT_EQ(back.red, 65280);
    EXPECT_EQ(back.green, 0);
    EXPECT_EQ(back.blue, 0);
    // Low bytes are cut off, not rounded: 0x12FF gives 0x12.
    RGBColor odd{0x12FF, 0x3401, 0xFFFF};
    RGBBackColor(&odd);
    EXPECT_EQ(gBackColor, RGB(0x12, 0x34, 0xFF));
    SetForeColorBytes(0x1AB, 0x2CD, -1); // the low 8 bits of each
    EXPECT_EQ(gForeColor, RGB(0xAB, 0xCD, 0xFF));

    RGBColor c;
    // Each component becomes 65535 minus itself, with all 16 bits kept: 0x8000 gives 0x7FFF.
    SetRGBColor(&c, 1, 0x8000, 0xFFFF);
    InvertColor(&c);
    EXPECT_EQ(c.red, 0xFFFE);
    EXPECT_EQ(c.green, 0x7FFF);
    EXPECT_EQ(c.blue, 0);
}

TEST_F(VintrelTest, NearestColourDependsOnThePortContext) {
    WorldCanvas world(4, 4); // one bit per pixel: black or white only
    RGBColor lightGrey{50000, 50000, 50000}, red{65535, 0, 0};
    RGBForeColor(&lightGrey);
    // 50000 >> 8 is 195, nearer to white, while pure red falls to black.
    EXPECT_EQ(gForeColor, RGB(255, 255, 255));
    RGBBackColor(&red);
    EXPECT_EQ(gBackColor, RGB(0, 0, 0));
    SetForeColorBytes(200, 200, 200);
    EXPECT_EQ(gForeColor, RGB(255, 255, 255));
}

TEST_F(VintrelTest, ThemeColours) {
    ColorCanvas canvas(4, 4);
    struct Case {
        int theme;
        COLORREF paletteBack, highlightFore;
    };
    static const Case kCases[] = {
        {0, RGB(130, 130, 255), RGB(234, 234, 234)}, // 33280 >> 8 = 130, 59904 >> 8 = 234
        {1, RGB(197, 197, 197), RGB(197, 197, 197)}, // 50606 >> 8 = 197
        {2, RGB(255, 255, 255), RGB(197, 197, 197)},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.theme);
        // The colour calls look at gPaletteTheme when they are called, so a new theme affects the
        // next call and not colours already set.
        gPaletteTheme = c.theme;
        SetPaletteBackColor();
        EXPECT_EQ(gBackColor, c.paletteBack);
        SetHighlightForeColor();
        EXPECT_EQ(gForeColor, c.highlightFore);
    }
    SetShadowForeColor();
    EXPECT_EQ(gForeColor, RGB(128, 128, 128)); // 33000 >> 8
    SetShadowBackColor();
    EXPECT_EQ(gBackColor, RGB(128, 128, 128));
    SetWhiteBackColor();
    EXPECT_EQ(gBackColor, RGB(255, 255, 255));
}

TEST_F(VintrelTest, PenStateReadsTheContextPosition) {
    WorldCanvas canvas(10, 10);
    PenNormal();
    gScaleMode = kScaleNone;
    PenSize(4, 2);
    PenMode(2);
    MoveTo(3, 5);
    PenState state;
    GetPenState(&state);
    EXPECT_EQ(state.pnLoc.h, 3);
    EXPECT_EQ(state.pnLoc.v, 5);
    EXPECT_EQ(state.pnSize.h, 4);
    EXPECT_EQ(state.pnSize.v, 2);
    // The state holds the converted raster operation and not the Toolbox number 2, so SetPenState
    // has to store it as it is; passing it through PenMode would convert it a second time.
    EXPECT_EQ(state.pnMode, R2_NOTXORPEN);
    PenNormal();
    // Moves away from the saved (3, 5), so that GetPen shows whether SetPenState touched the
    // position.
    MoveTo(0, 0);
    SetPenState(&state);
    EXPECT_EQ(gPenWidth, 4);
    EXPECT_EQ(gPenMode, R2_NOTXORPEN);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 0); // the position is not restored
}

TEST_F(VintrelTest, SystemBackColourIsThePlatformsNearest) {
    ColorCanvas canvas(4, 4);
    for (int index : {COLOR_WINDOW, COLOR_BTNFACE, COLOR_WINDOWTEXT}) {
        SetSystemBackColor(index);
        // A COLORREF keeps its colour in the low 24 bits; the mask leaves the top byte out of the
        // comparison.
        EXPECT_EQ(gBackColor, GetSysColor(index) & 0xFFFFFF) << index;
    }
    WorldCanvas world(4, 4);
    SetSystemBackColor(COLOR_BTNFACE); // light grey: white on one bit
    EXPECT_EQ(gBackColor, RGB(255, 255, 255));
}
