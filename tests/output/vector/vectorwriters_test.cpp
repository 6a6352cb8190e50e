// The vector bar writers, outline path writers and colour writers: the exact lines of each
// dialect, the fixed-point numbers, the colour components and the conversions.
#include "tests/support/fixture.h"

#include <cstring>
#include <string>

#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/colourwriters.h"
#include "output/drawlinear.h"
#include "output/globals/globals.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/vectorsymbol.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/output/vector/capture.h"

namespace {

class VectorWritersTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gOutputFormat = kFormatIllustrator5;
        gCodeFamily = kFamilyEan13;
        gCodeVariant = 0;
        gColourCyan = gColourMagenta = gColourYellow = 0;
        gColourBlack = 100;
    }
    std::string Capture(const std::function<void()> &write) { return CaptureExport(TempDir(), write); }
};

void SetSpotName(const char *name) {
    gSpotColourName[0] = uint8_t(std::strlen(name));
    std::strcpy(reinterpret_cast<char *>(gSpotColourName + 1), name);
}

// ---- Bars ----

// The bar from (10, 80) to (10.5, 20): x 10 points is 1,000,000 export units, the width 0.5
// points 50,000; with no bar height the top offset -80 puts the top at 80 and the text reserve
// 20 the bottom at 20.
void WriteTheExampleBar() {
    WriteFilledBar(1000000, 50000, 10, 0, 0, 0, -80, 20, 0, 0);
}

TEST_F(VectorWritersTest, BarOfEachDialect) {
    gBarHeight = 0;
    EXPECT_EQ(Capture(WriteTheExampleBar), "10.000000 80.000000  m\r10.500000 80.000000  L\r10.500000 20.000000  L\r"
                                           "10.000000 20.000000  L\r10.000000 80.000000  L\rf\r");
    EXPECT_EQ(SplitCrLines(Capture(WriteTheExampleBar)).size(), 6u);
    gOutputFormat = kFormatPdf13;
    EXPECT_EQ(Capture(WriteTheExampleBar), "10.000000 80.000000  m\r10.500000 80.000000  l\r10.500000 20.000000  l\r"
                                           "10.000000 20.000000  l\r10.000000 80.000000  l\rf\r");
    // The Type 3 font's glyph: the first point absolute, the four sides as steps; the glyph's own
    // Fill paints the closed paths.
    gOutputFormat = kFormatType3PostScript;
    EXPECT_EQ(Capture(WriteTheExampleBar), "10.000000 80.000000  moveto\r0.500000 0.000000  rlineto\r"
                                           "0.000000 -60.000000  rlineto\r-0.500000 0.000000  rlineto\r"
                                           "0.000000 60.000000  rlineto closepath\r");
    // The row bar writer draws the same rectangle from its top and bottom.
    gOutputFormat = kFormatIllustrator5;
    EXPECT_EQ(Capture([] { WriteRowBar(1000000, 50000, 10, 0, 0, 0, 80, 20, 0, 0); }), Capture(WriteTheExampleBar));
}

TEST_F(VectorWritersTest, BarGeometry) {
    // Stroked: its lower edge in whole points (20 - 0.5 gives 19), the stroke operator last.
    gBarHeight = 0;
    EXPECT_EQ(Capture([] { WriteStrokedBar(1000000, 50000, 10, 0, 0, 0.5, -80, 20, 0, 0); }),
              "10.000000 80.000000  m\r10.500000 80.000000  L\r10.500000 19.000000  L\r10.000000 19.000000  L\r"
              "10.000000 80.000000  L\rs\r");
    // Margin, left edge, bottom and bar correction: the margin in whole points moves x; the top
    // stands at bar height less the margin, the bottom at text reserve plus margin.
    gBarHeight = 20; // 56.692912 points
    gBarYCorrection = 0.5;
    std::vector<PathRect> r = ReadPathRects(Capture([] { WriteFilledBar(0, 100000, 10, 2.5, 0, 1, 3, 10, 7, 100); }));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].x1, 9);  // left 7 + trunc(2.5)
    EXPECT_DOUBLE_EQ(r[0].x2, 10); // plus one point
    EXPECT_NEAR(r[0].y1, 56.692912 - 2.5 - 3 + 100 + 0.5, 1e-6);
    EXPECT_NEAR(r[0].y2, 100 + (10 - 1 + 2.5) + 0.5, 1e-6);
    // With the text height included in the bar height (size option 4) the bars start at the
    // difference of the two heights above the bottom, less the drop and twice the margin (the
    // margin then added back).
    gBarYCorrection = 0;
    gSizeOptions = 4;
    gBarHeightEntered = 15;
    r = ReadPathRects(Capture([] { WriteFilledBar(0, 100000, 10, 2, 0, 1, 0, 10, 0, 0); }));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].y2, 5 * 2.8346456 - 1 - 4 + 2, 1e-6);
    // The caption families give up the text size and a fifth of it at the top (ISBN-13 and
    // ISBN-10 two fifths more).
    gSizeOptions = 0;
    gCodeFamily = kFamilyBookland;
    gCodeVariant = 4;
    r = ReadPathRects(Capture([] { WriteFilledBar(0, 100000, 10, 0, 0, 0, 0, 10, 0, 0); }));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].y1, 56.692912 - 10 - 2 - 4, 1e-6);
}

// A row's bars written through the row writer are the bytes WriteFilledBar writes for each, under
// the settings the bar's geometry reads (caption families, the entered height's form, the line
// above the text, the bar correction) and with margins and values whose signs meet in zeros.
TEST_F(VectorWritersTest, RowOfBarsIsWrittenAsEachBarAlone) {
    struct Case {
        const char *label;
        int family, variant, sizeOptions, lineAbove;
        double correction, margin, reserve;
        int textSize, left, bottom;
    };
    const Case cases[] = {
        {"plain", kFamilyEan13, 0, 0, 0, 0, 0, 10, 10, 0, 0},
        {"margin, left, bottom, correction", kFamilyEan13, 0, 0, 0, 0.5, 2.5, 12, 10, 7, 100},
        {"caption family", kFamilyBookland, 4, 0, 0, 0, 1.25, 10, 8, 3, 5},
        {"caption room of a text-above mode", kFamilyCode128, 0, 0, 0, 0.25, 0, 14, 12, -4, -9},
        {"entered height", kFamilyCode128, 0, 4, 0, 0, 2, 10, 10, 0, 0},
        {"entered height, negative zero margin", kFamilyEan13, 0, 4, 1, 0, -0.0, 0, 10, 0, 0},
        {"line above the text", kFamilyItf, 0, 0, 1, -0.75, 3.75, 0, 20, 1, 2},
        {"zero reserve, no margin", kFamilyUpcA, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    struct Bar {
        int32_t x, width;
        double drop, top;
    };
    const Bar bars[] = {{0, 100000, 0, 0},      {1000000, 50000, 5, 0},  {-250000, 33, -1.5, 8},
                        {123456, 0, 0.0, -0.0}, {700001, 93543, 10, 10}, {5, 7, -0.0, 3.3}};
    gBarHeight = 20;
    gBarHeightEntered = 15;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        gSizeOptions = c.sizeOptions;
        gLineAboveHumanText = c.lineAbove;
        gBarYCorrection = c.correction;
        gTextAboveCodeMode = c.family == kFamilyCode128 && c.correction != 0 ? 2 : 0;
        for (const int format : {kFormatIllustrator5, kFormatPdf13, kFormatType3PostScript}) {
            gOutputFormat = format;
            const std::string each = Capture([&] {
                for (const Bar &b : bars)
                    WriteFilledBar(b.x, b.width, c.textSize, c.margin, 0, b.drop, b.top, c.reserve, c.left, c.bottom);
            });
            const std::string row = Capture([&] {
                const LinearBarRow writer(c.textSize, c.margin, c.reserve, c.left, c.bottom);
                for (const Bar &b : bars)
                    writer.Write(b.x, b.width, b.drop, b.top);
            });
            EXPECT_EQ(row, each) << "format " << format;
            EXPECT_EQ(SplitCrLines(row).size(), format == kFormatType3PostScript ? 30u : 36u);
        }
    }
}

TEST_F(VectorWritersTest, PostalBarIsOneLineOfFixedPointAndWholePoints) {
    // x 1,234,567 export units, from y 30 down to 20.
    auto bar = [] { WriteFilledPostalBar(1234567, 100000, 10, 0, 0, 10, 0, 30, 0, 0); };
    EXPECT_EQ(Capture(bar), "12.3456 30 m\r13.3456 30 L\r13.3456 20 L\r12.3456 20 L\r12.3456 30 L\rf\r");
    gOutputFormat = kFormatPdf13;
    EXPECT_EQ(Capture(bar), "12.3456 30 m\r13.3456 30 l\r13.3456 20 l\r12.3456 20 l\r12.3456 30 l\rf\r");
    // Stroked: textSize stands for the text reserve; margin and left move x by whole points.
    gOutputFormat = kFormatIllustrator88;
    EXPECT_EQ(Capture([] { WriteStrokedPostalBar(0, 50000, 30, 1, 0, 10, 0, 99, 2, 0); }),
              "3.0000 30 m\r3.5000 30 L\r3.5000 20 L\r3.0000 20 L\r3.0000 30 L\rs\r");
}

TEST_F(VectorWritersTest, RowBarsAndModules) {
    // No width or no height: nothing.
    EXPECT_EQ(Capture([] { WriteRowBar(1000000, 0, 10, 0, 0, 0, 80, 20, 0, 0); }), "");
    EXPECT_EQ(Capture([] { WriteRowBar(1000000, 50000, 10, 0, 0, 0, 20, 20, 0, 0); }), "");
    // Left edge, margin and bottom edge: the whole row stands margin above the bottom edge.
    std::vector<PathRect> r = ReadPathRects(Capture([] { WriteRowBar(100000, 50000, 10, 2, 0, 0, 30, 25, 5, 100); }));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].x1, 8);
    EXPECT_DOUBLE_EQ(r[0].x2, 8.5);
    EXPECT_DOUBLE_EQ(r[0].y1, 132);
    EXPECT_DOUBLE_EQ(r[0].y2, 127);
    // A module: a square of its size hanging down from y (export units) less the top offset.
    EXPECT_EQ(Capture([] { WriteMatrixModule(100000, 283464, 0, 10, 5000000, 0, 0, 0); }),
              "11.000000 50.000000  m\r13.834640 50.000000  L\r13.834640 47.165360  L\r11.000000 47.165360  L\r"
              "11.000000 50.000000  L\rf\r");
    // The module rising from its bottom edge.
    r = ReadPathRects(Capture([] { WriteMatrixModuleUp(0, 100000, 200000, 3, 300000, 0, 1); }));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].x1, 3);
    EXPECT_DOUBLE_EQ(r[0].y1, 7); // (300000 + 200000) / 100000 + 3 - 1
    EXPECT_DOUBLE_EQ(r[0].y2, 8);
}

TEST_F(VectorWritersTest, FixedPointNumbers) {
    const struct {
        int32_t value;
        const char *text;
    } kCases[] = {{1234567, "12.3456"}, {123, "0.0012"},        {-123, "-.0012"},  {0, "0.0000"},
                  {100000, "1.0000"},   {-1234567, "-12.3456"}, {99999, "0.9999"}, {2147483647, "21474.8364"}};
    for (const auto &c : kCases) {
        char text[24];
        FormatFixedPoint(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    Str255 s = "\x02"
               "12";
    PadNumberString(s, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(s + 1), s[0]), "000012");
    Str255 negative = "\x03-12";
    PadNumberString(negative, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(negative + 1), negative[0]), "-00012");
    Str255 longer = "\x07"
                    "1234567";
    PadNumberString(longer, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(longer + 1), longer[0]), "1234567");
}

TEST_F(VectorWritersTest, TextAboveTheBars) {
    gBarHeight = 10; // 28.346456 points
    gCodeFamily = kFamilyCode128;
    std::strcpy(reinterpret_cast<char *>(gHumanFontName + 1), "Helvetica");
    EXPECT_NEAR(ComputeTextAboveBaseline(2, 10), 28.346456 - 12 + 2, 1e-9);
    gCodeFamily = kFamilyMs7; // no lift for another font on M&S 7
    EXPECT_NEAR(ComputeTextAboveBaseline(2, 10), 28.346456 - 12, 1e-9);
    std::strcpy(reinterpret_cast<char *>(gHumanFontName + 1), "VintrelAB");
    gHumanFontChosen = 0;
    EXPECT_NEAR(ComputeTextAboveBaseline(2, 10), 28.346456 - 12, 1e-9);
    gHumanFontChosen = 1;
    EXPECT_NEAR(ComputeTextAboveBaseline(2, 10), 28.346456 - 12 + 2, 1e-9);
}

// ---- Outline paths ----

TEST_F(VectorWritersTest, GlyphPointsAreTruncatedOntoTheExportGrid) {
    SetGlyphScale(100);
    EXPECT_DOUBLE_EQ(gGlyphUnitScale, 100 / 70560.0);
    EXPECT_DOUBLE_EQ(gHumanTextScale, 1);
    EXPECT_EQ(Capture([] { WritePathMoveTo(5, 0, 0, 0); }), "0.007080 0.000000 m\r");
    EXPECT_EQ(Capture([] { WritePathLineTo(-5, 0, 0, 0); }), "-0.007080 0.000000 l\r");
    EXPECT_EQ(Capture([] { WritePathMoveTo(0, 0, 0, 0); }), "0.000000 0.000000 m\r");
    EXPECT_EQ(Capture([] { WritePathCurveTo(5, 0, 0, 5, 5, 5, 100000, 200000); }),
              "1.007080 2.000000 1.000000 2.007080 1.007080 2.007080 c\r");
    // A product of -0.7 origin units adds nothing: truncated toward zero, not floored.
    gGlyphUnitScale = 0.7e-5;
    EXPECT_EQ(Capture([] { WritePathLineTo(-1, 1, 100000, 0); }), "1.000000 0.000000 l\r");
    SetOcrGlyphScale(200);
    EXPECT_DOUBLE_EQ(gGlyphUnitScale, 200 / 8410.0);
    EXPECT_DOUBLE_EQ(gGlyphSizeScale, 2);
    EXPECT_DOUBLE_EQ(gGlyphAdvanceScale, 2);
    EXPECT_EQ(Capture([] {
                  WritePathFill();
                  WriteWhiteFill();
              }),
              "f\r0 0 0 0 k\r");
}

TEST_F(VectorWritersTest, CompoundMarksAndTextOrigins) {
    EXPECT_EQ(Capture([] {
                  WriteCompoundPathMark(0);
                  WriteCompoundPathMark(1);
              }),
              "*u*U");
    gOutputFormat = kFormatPdf13;
    EXPECT_EQ(Capture([] { WriteCompoundPathMark(0); }), "");

    const Rect item{10, 20, 110, 70};
    SetExportRotation(200, &item, 90);
    EXPECT_EQ(gExportRotationWidth, 100);
    EXPECT_EQ(gExportRotationHeight, 50);
    gOutputFormat = kFormatIllustrator88;
    EXPECT_EQ(Capture([] { WriteTextOrigin(100000, 250000); }), "[0 1 -1 0 1.000000 2.500000]e\r");
    gOutputFormat = kFormatIllustrator5;
    EXPECT_EQ(Capture([] { WriteTextOrigin(100000, 250000); }), "0 To\r0 1 -1 0 1.000000 2.500000 0 Tp\rTP\r0 Tr\r");
    gOutputFormat = kFormatIllustrator5Page;
    SetExportRotation(150, &item, 270);
    EXPECT_EQ(Capture([] { WriteTextOrigin(0, 0); }), "0 To\r0 -1 1 0 0.000000 0.000000 0 Tp\rTP\r0 Tr\r");
    SetExportRotation(7, &item, 180); // any other kind: nothing
    EXPECT_EQ(gExportRotation, 270);
    SetExportRotation(45 + 150, &item, 45);
    EXPECT_EQ(gExportRotation, 270);
    gExportRotation = 45; // not a quarter turn: nothing
    EXPECT_EQ(Capture([] { WriteTextOrigin(0, 0); }), "");
    SetExportRotation(201, &item, 0);
    EXPECT_EQ(gExportRotation, 0);
    EXPECT_EQ(gExportRotationWidth, 0);
    gOutputFormat = kFormatIllustrator11;
    EXPECT_EQ(Capture([] { WriteTextOrigin(-100000, 0); }), "[1 0 0 1 -1.000000 0.000000]e\r");
    gExportRotation = 180.9; // truncated to 180
    EXPECT_EQ(Capture([] { WriteTextOrigin(0, 0); }), "[-1 0 0 -1 0.000000 0.000000]e\r");
}

// The filled path of a background or frame: the line width as a whole number, the outline from
// the first corner along x1 first, the fill; values from 9e9 on as printf writes them.
TEST_F(VectorWritersTest, FilledRectPathOfEachDialect) {
    const struct {
        int format;
        double x1, y1, x2, y2, lineWidth;
        const char *text;
    } kCases[] = {
        {kFormatIllustrator5, 1, 2, 3.5, -4, 2.9,
         "2 w\r1.000000 2.000000 m\r1.000000 -4.000000 L\r3.500000 -4.000000 L\r3.500000 2.000000 L\r"
         "1.000000 2.000000 L\rf\r"},
        {kFormatPdf13, 1, 2, 3.5, -4, 0,
         "0 w\r1.000000 2.000000 m\r1.000000 -4.000000 l\r3.500000 -4.000000 l\r3.500000 2.000000 l\r"
         "1.000000 2.000000 l\rf\r"},
        {kFormatIllustrator88, -0.0, 0.0000004, 1e10, -2.5e-7, -1.5,
         "-1 w\r-0.000000 0.000000 m\r-0.000000 -0.000000 L\r10000000000.000000 -0.000000 L\r"
         "10000000000.000000 0.000000 L\r-0.000000 0.000000 L\rf\r"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.text);
        gOutputFormat = c.format;
        EXPECT_EQ(Capture([&] { WriteFilledRectPath(c.x1, c.y1, c.x2, c.y2, c.lineWidth); }), c.text);
    }
}

// ---- Colours ----

TEST_F(VectorWritersTest, ColourComponents) {
    const struct {
        int percent;
        const char *text;
    } kCases[] = {{0, "0 "}, {5, ".05 "}, {50, ".50 "}, {99, ".99 "}, {100, "1 "}, {120, "1 "}, {-3, "0 "}};
    for (const auto &c : kCases) {
        char text[8];
        FormatColourComponent(c.percent, text);
        EXPECT_STREQ(text, c.text) << c.percent;
    }
}

TEST_F(VectorWritersTest, SymbolColourOfEachDialect) {
    auto start = [] { WriteSymbolColour(kColourObjectStart); };
    EXPECT_EQ(Capture(start), "0 A\ru\r0 O 0 R\r0 0 0 1 k\r0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r%AI3_Note:\r0 D\r");
    gOutputFormat = kFormatIllustrator88;
    EXPECT_EQ(Capture(start), "0 A\ru\r0 O 0 R\r0 0 0 1 k\r0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r%%Note:\r");
    gOutputFormat = kFormatIllustrator11;
    EXPECT_EQ(Capture(start), "u\r0 0 0 1 k\r0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r%%Note:\r");
    gOutputFormat = kFormatIllustrator5Page;
    EXPECT_EQ(Capture(start), "u\r0 0 0 1 k\r0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r%AI3_Note:\r0 D\r");
    gOutputFormat = kFormatPdf13;
    EXPECT_EQ(Capture(start), "0 0 0 1 k\r0 J 0 j 0.057 w 4 M []0 d\r");
    gOutputFormat = kFormatType3PostScript;
    EXPECT_EQ(Capture(start), "");
    gOutputFormat = kFormatIllustrator5;
    gColourCyan = 5;
    gColourMagenta = 50;
    gColourYellow = 99;
    gColourBlack = 0;
    EXPECT_EQ(Capture([] { WriteSymbolColour(kColourStroke); }), ".05 .50 .99 0 K\r");
    EXPECT_EQ(Capture([] { WriteSymbolColour(kColourFill); }), ".05 .50 .99 0 k\r");
}

TEST_F(VectorWritersTest, SpotColourForms) {
    gColourCyan = 0;
    gColourMagenta = 91;
    gColourYellow = 76;
    gColourBlack = 0;
    gSpotColourMode = 1;
    SetSpotName("PANTONE 185 C");
    for (int format : {kFormatIllustrator5, kFormatIllustrator3, kFormatIllustrator88}) {
        gOutputFormat = format;
        EXPECT_EQ(Capture([] { WriteSymbolColour(kColourFill); }), "0 .91 .76 0 (PANTONE 185 C) 0 x\r");
        EXPECT_EQ(Capture([] { WriteSymbolColour(kColourStroke); }), "0 .91 .76 0 (PANTONE 185 C) 0 X\r");
        EXPECT_EQ(Capture([] { WriteSymbolColour(kColourCustomHeader); }),
                  "%%DocumentCustomColors: (PANTONE 185 C)\r%%CMYKCustomColor: 0 .91 .76 0 (PANTONE 185 C)\r");
        EXPECT_EQ(Capture([] { WriteCmykColour(kCmykSpotFill, 10, 20, 30, 40); }),
                  ".10 .20 .30 .40 (PANTONE 185 C) 0 x\r");
        EXPECT_EQ(Capture([] { WriteCmykColour(kCmykSpotName, 10, 20, 30, 40); }), ".10 .20 .30 .40 (PANTONE 185 C)\r");
        EXPECT_EQ(Capture([] { WriteCmykColour(kCmykStroke, 10, 20, 30, 40); }), ".10 .20 .30 .40 K\r0 R\r");
        EXPECT_EQ(Capture([] { WriteCmykColour(kCmykProcessFill, 10, 20, 30, 40); }), ".10 .20 .30 .40 k\r");
    }
    // PDF and Illustrator 1.1 write a spot colour as its process colour.
    for (int format : {kFormatPdf13, kFormatIllustrator11}) {
        gOutputFormat = format;
        EXPECT_EQ(Capture([] { WriteSymbolColour(kColourFill); }), "0 .91 .76 0 k\r");
        EXPECT_EQ(Capture([] { WriteSymbolColour(kColourStroke); }), "0 .91 .76 0 K\r");
        EXPECT_EQ(Capture([] { WriteCmykColour(kCmykSpotFill, 10, 20, 30, 40); }), ".10 .20 .30 .40 k\r");
        EXPECT_EQ(Capture([] { WriteCmykColour(kCmykStroke, 10, 20, 30, 40); }), ".10 .20 .30 .40 K\r");
    }
    // A name that would end the PostScript string early is escaped.
    gOutputFormat = kFormatIllustrator5;
    SetSpotName("A(B)\\C\x01\x7f\x1f");
    EXPECT_EQ(Capture([] { WriteSymbolColour(kColourFill); }), "0 .91 .76 0 (A\\(B\\)\\\\C\\001\\177\\037) 0 x\r");
    // The longest name, every character escaped, twice in the header's comments.
    SetSpotName(std::string(255, '\x1f').c_str());
    std::string escaped = "(";
    for (int i = 0; i < 255; i++)
        escaped += "\\037";
    escaped += ")";
    EXPECT_EQ(Capture([] { WriteSymbolColour(kColourCustomHeader); }),
              "%%DocumentCustomColors: " + escaped + "\r%%CMYKCustomColor: 0 .91 .76 0 " + escaped + "\r");
    gOutputFormat = kFormatType3PostScript;
    EXPECT_EQ(Capture([] { WriteCmykColour(kCmykProcessFill, 10, 20, 30, 40); }), "");
}

TEST_F(VectorWritersTest, ConversionsBetweenCmykAndScreenColours) {
    int c = -1, m = -1, y = -1, k = -1;
    RGBToCMYK(&c, &y, &m, &k, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{0, 0, 0, 100}));
    RGBToCMYK(&c, &y, &m, &k, 65535, 0, 0);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{0, 100, 100, 0}));
    RGBToCMYK(&c, &y, &m, &k, 65535, 65535, 65535);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{0, 0, 0, 0}));
    RGBToCMYK(&c, &y, &m, &k, 32767, 32767, 32767); // a grey becomes black alone
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{0, 0, 0, 50}));
    uint16_t r = 1, g = 1, b = 1;
    CMYKToRGB(30, 0, 0, 80, &r, &g, &b); // cyan, yellow, magenta, black
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 13107, 13107}));
    CMYKToRGB(0, 100, 50, 0, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{65535, 32767, 0}));
}

} // namespace
