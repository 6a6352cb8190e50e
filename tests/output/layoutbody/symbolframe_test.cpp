// The layout body and the symbol frame line by line: the items of a label in export coordinates,
// shapes, reversed and narrow texts, the symbol's background box, retailer marks and bearer bars,
// and the body of a variable-area file.
#include "tests/toolbox/window_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/glyphs.h"
#include "output/layoutbody.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/symbolframe.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/layoutbody/layoutitems.h"
#include "tests/output/vector/capture.h"
#include "tests/support/make.h"
#include "toolbox/memory.h"

namespace {

bool HasRect(const std::vector<PathRect> &rects, double x1, double y1, double x2, double y2) {
    return std::any_of(rects.begin(), rects.end(), [&](const PathRect &r) {
        return std::abs(r.x1 - x1) < 1e-6 && std::abs(r.y1 - y1) < 1e-6 && std::abs(r.x2 - x2) < 1e-6 &&
               std::abs(r.y2 - y2) < 1e-6;
    });
}

class BodyTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallLayoutDrawingHooks();
        gOutputFormat = kFormatIllustrator5;
        gMagnification = 100;
        gSheet.labelWidth = 3000;
        gSheet.labelHeight = 2000; // 200 points
    }
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        WindowTest::TearDown();
    }

    std::string Capture(const std::function<void()> &write) const { return CaptureExport(TempDir(), write); }
    std::string Body() const {
        return Capture([] { WriteLayoutBody(0, 0); });
    }

    static int AddItem(int kind, const Rect &bounds) { return AddLayoutItem(kind, bounds); }

    static int AddText(const Rect &bounds, const std::string &text) {
        const int n = AddItem(kItemText, bounds);
        gItems[n]->extra = TextHandle(text);
        return n;
    }

    // The current symbol's frame in a label of 200 x 100 points.
    std::string Frame() const {
        return Capture([] {
            const Rect label{0, 0, 200, 100};
            WriteSymbolFrame(-1, &label, 0, 0);
        });
    }
};

} // namespace

TEST_F(BodyTest, AnEmptyLayoutWritesOnlyTheBodyEnd) {
    gSheet.lastItemIndex = -1;
    EXPECT_EQ(Body(), "U\r");
}

// Items are placed from the label's top: in a label 200 points high an item whose top is at 50
// points has its top edge at y = 150.
TEST_F(BodyTest, ShapesInExportCoordinates) {
    const int filled = AddItem(kItemRectFilled, Rect{10, 50, 60, 80});
    gItems[filled]->bearerWidth = 0;
    std::string bytes = Body();
    // The fill, then a frame of no width.
    EXPECT_TRUE(HasRect(ReadPathRects(bytes), 10, 150, 60, 120)) << bytes;
    EXPECT_NE(bytes.find("0 0 0 1 k\r0 w\r10.000000 150.000000 m\r"), std::string::npos);
    EXPECT_NE(bytes.find("*u\r10.000000 150.000000 m\r10.000000 120.000000 l\r60.000000 120.000000 l\r"
                         "60.000000 150.000000 l\r10.000000 150.000000 l\rf\r10.000000 150.000000 m\r"),
              std::string::npos)
        << bytes;
    DisposeItemList(gItems, &gSheet);

    // A line 100 points wide and 0 high: one horizontal stroke from its left to its right end.
    const int line = AddItem(kItemLine, Rect{10, 50, 110, 50});
    gItems[line]->bearerWidth = 2;
    bytes = Body();
    EXPECT_NE(bytes.find("2 w\r10 150 m\r110 150 L\rS\r\r"), std::string::npos) << bytes;
    gOutputFormat = kFormatPdf13;
    EXPECT_NE(Body().find("0 0 0 1 K\r2 w\r10 150 m\r110 150 l\rS\r\r"), std::string::npos);
    DisposeItemList(gItems, &gSheet);

    // A frame 4 points wide lies inside its rectangle in every dialect.
    const int box = AddItem(kItemRect, Rect{10, 50, 110, 100});
    gItems[box]->bearerWidth = 4;
    gOutputFormat = kFormatIllustrator5;
    bytes = Body();
    EXPECT_NE(bytes.find("*u\r10.000000 150.000000 m\r10.000000 100.000000 l\r110.000000 100.000000 l\r"
                         "110.000000 150.000000 l\r10.000000 150.000000 l\rf\r14.000000 146.000000 m\r"
                         "106.000000 146.000000 l\r106.000000 104.000000 l\r14.000000 104.000000 l\r"
                         "14.000000 146.000000 l\rf\r*U\r"),
              std::string::npos)
        << bytes;
    gOutputFormat = kFormatIllustrator88;
    bytes = Body();
    EXPECT_NE(bytes.find("4 w\r12.000000 148.000000 m\r12.000000 102.000000 L\r108.000000 102.000000 L\r"
                         "108.000000 148.000000 L\r12.000000 148.000000 L\rs\r"),
              std::string::npos)
        << bytes;
    // An oval: four curves from its left end, the inner contour the other way round.
    gItems[box]->kind = kItemOval;
    gOutputFormat = kFormatPdf13;
    bytes = Body();
    EXPECT_EQ(CountLines(bytes, "h"), 1u);
    size_t curves = 0;
    for (const std::string &l : SplitCrLines(bytes))
        curves += l.size() > 2 && l.compare(l.size() - 2, 2, " c") == 0;
    EXPECT_EQ(curves, 8u);
    EXPECT_NE(bytes.find("\r10.000000 125.000000 m\r"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r14.000000 125.000000 m\r"), std::string::npos) << bytes;
}

TEST_F(BodyTest, TextItemsBoxesReversedAndNarrow) {
    // A reversed text item gets its box in the text colour, also when transparent; the text is in
    // the background colour.
    const int reversed = AddText(Rect{10, 50, 110, 80}, "Hi");
    gItems[reversed]->textStyle = 128;
    gItems[reversed]->transparent = 1;
    gItems[reversed]->background[1] = 100; // cyan
    std::string bytes = Body();
    EXPECT_NE(bytes.find("0 0 0 1 k\r0 w\r10.000000 150.000000 m\r"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("1 0 0 0 k\r0 To\r"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("(Hi)Tx"), std::string::npos);
    // Transparent and not reversed: no box.
    gItems[reversed]->textStyle = 0;
    bytes = Body();
    EXPECT_TRUE(ReadPathRects(bytes).empty());
    DisposeItemList(gItems, &gSheet);

    // Narrower than 5 points, it has to be wrapped: colours and font, no text.
    AddText(Rect{10, 50, 13, 80}, "Hello");
    bytes = Body();
    EXPECT_NE(bytes.find("Tf\rTO\r"), std::string::npos);
    EXPECT_EQ(bytes.find("(Hello)"), std::string::npos);
    DisposeItemList(gItems, &gSheet);

    // A text that fits is one line; a template holding a carriage return is wrapped although it
    // fits; each item decides on its own text.
    AddText(Rect{10, 50, 200, 80}, "Hello");
    const int serial = AddText(Rect{10, 100, 200, 180}, "");
    gItems[serial]->humanSource = int16_t(1 + kDataSerial * 2);
    std::strcpy(gItems[serial]->data, "AB\rCD\v\v"); // the serial value, as the template holds it
    std::strcpy(gItems[serial]->itemTemplate, "AB\rCD");
    bytes = Body();
    EXPECT_NE(bytes.find("(Hello)Tx"), std::string::npos);
    EXPECT_NE(bytes.find("(AB)Tx"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("(CD)Tx"), std::string::npos);
}

TEST_F(BodyTest, SymbolBackgroundBoxOnlyForOpaqueLinearSymbolsOfAPage) {
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0);
    gBarHeight = 20;
    // The box follows the group start at once.
    const std::string box = "0 D\r0 0 0 0 k\r0 w\r0.000000 ";
    EXPECT_NE(Frame().find(box), std::string::npos);
    gTransparent = 1;
    EXPECT_EQ(Frame().find(box), std::string::npos);
    gTransparent = 0;
    gOutputFormat = kFormatType3PostScript;
    const std::string glyph = Frame();
    EXPECT_EQ(glyph.find(" w\r0.000000 "), std::string::npos);
    EXPECT_EQ(glyph.rfind("/six {3237 0 -429 -353 3419 7409 Cache\r", 0), 0u);
    gOutputFormat = kFormatIllustrator5;
    ASSERT_EQ(MakeCode(kFamilyQrCode, 0, "Vintrel"), 0);
    EXPECT_EQ(Frame().find(box), std::string::npos);
}

TEST_F(BodyTest, RetailerMarkAndBearerBars) {
    // EAN-13 variant 1 whose sixth character is '0': the mark bar from 45 m to 90 m.
    ASSERT_EQ(MakeCode(kFamilyEan13, 1, "501230567890"), 0);
    gBarHeight = 20;
    EXPECT_TRUE(HasRect(ReadPathRects(Frame()), 45, -2, 90, 0));
    ASSERT_EQ(MakeCode(kFamilyEan13, 1, "501234567890"), 0);
    EXPECT_TRUE(HasRect(ReadPathRects(Frame()), 39, -2, 90, 0));

    // ITF variant 6 without bearer width: its top bar 2 points thick; the width is 0 afterwards.
    gNoLengthCheck = 1;
    ASSERT_EQ(MakeCode(kFamilyItf, 6, "012345678901234"), 0) << LastShownMessage();
    gBearerLineWidth = 0;
    std::string bytes = Frame();
    const std::vector<PathRect> rects = ReadPathRects(bytes);
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const PathRect &r) {
        return std::abs(std::abs(r.y2 - r.y1) - 2) < 1e-6;
    })) << bytes;
    EXPECT_EQ(gBearerLineWidth, 0);

    // Parallel and end bars both: only the upper parallel bar, no end bars.
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0);
    gBearerLineWidth = 3;
    gParallelBars = 1;
    gEndBars = 1;
    bytes = Frame();
    size_t bars = 0;
    for (const PathRect &r : ReadPathRects(bytes))
        bars += std::abs(std::abs(r.y2 - r.y1) - 3) < 1e-6 && r.x2 - r.x1 > 100;
    EXPECT_EQ(bars, 1u) << bytes;
    EXPECT_EQ(CountLines(bytes, "S"), 0u);
    // End bars alone: two strokes.
    gParallelBars = 0;
    EXPECT_EQ(CountLines(Frame(), "S"), 2u);
    // A bearer box.
    gEndBars = 0;
    EXPECT_NE(Frame().find("*u\r"), std::string::npos);
}

// The variable-area body of a text item in the Illustrator 5 page form: the page comment, the
// layer, the text object in the coordinates of a label of height 1, the body end.
TEST_F(BodyTest, VariableAreaBodyOfATextItem) {
    gOutputFormat = kFormatIllustrator5Page;
    const int n = AddText(Rect{10, 20, 110, 40}, "Hi");
    gItems[n]->fontSize = 12;
    const std::string bytes = Capture([&] { WriteVariableAreaBody(3, n); });
    EXPECT_EQ(bytes, "%%Page: 3 3\r%AI5_BeginLayer\r1 1 1 1 0 0 0 79 128 255 Lb\r(Layer 1) Ln\r1 Ap\r2540 Ar\r"
                     "0 0 0 1 k\r0 To\r1 0 0 1 10 10 0 Tp\rTP\r0 Tr\r/_Helvetica 12.0000 Tf\rTO\r"
                     "0 To\r1 0 0 1 10 -39 0 Tp\rTP\r0 Tr\r0 Ts\r100 Tz\r0 Tt\r0 TA\r0 0 5 TC\r100 100 200 TW\r"
                     "0 0 0 Ti\r0 Ta\r0 0 2 2 3 Th\r0 Tq\r0 0 Tl\r0 Tc\r0 Tw\r(Hi)Tx\r(\\r)TX\rTO\rU\r");
}

// Shapes of a variable-area file keep x as x: a filled rectangle from 10 to 110 across.
TEST_F(BodyTest, VariableAreaShapesKeepTheirAxes) {
    const int n = AddItem(kItemRectFilled, Rect{10, 20, 110, 40});
    const std::string bytes = Capture([&] { WriteVariableAreaBody(1, n); });
    EXPECT_TRUE(HasRect(ReadPathRects(bytes), 10, -19, 110, -39)) << bytes;
    gItems[n]->kind = kItemLine;
    gItems[n]->bearerWidth = 1;
    EXPECT_NE(Capture([&] { WriteVariableAreaBody(1, n); }).find("10 -19 m\r110 -39 L\rS\r"), std::string::npos);
}

// The H-gauge marks: bar-width reduction level 3 gives the digit 4 on the left and 2 on the right,
// an ITF second field "37" the digits 2 and 6; each mark stands where its glyph drawn alone at the
// frame's corners would stand.
TEST_F(BodyTest, GaugeMarksTellTheReductionLevel) {
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0);
    gBarHeight = 20;
    gInset = 0;
    gHGauges = 1;
    gTextVerticalAlign = 2;
    gLineAboveHumanText = 0;
    gBwrMicrons = 150;
    const std::string bytes = Frame();
    EXPECT_EQ(gBwrLevel, 0);
    auto mark = [&](int digit, int x) {
        return Capture([&] {
            SetGlyphScale(100);
            DrawGaugeMarkGlyph(digit, x * 100000, 2 * 100000);
        });
    };
    const int right = 200 - gGaugeMarkAdvance;
    ASSERT_NE(mark(4, 0), mark(2, 0));
    EXPECT_NE(bytes.find(mark(4, 0)), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(mark(2, right)), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(mark(1, 0)), std::string::npos);

    gNoLengthCheck = 1;
    ASSERT_EQ(MakeCode(kFamilyItf, 0, "1234567890123", "37"), 0) << LastShownMessage();
    gBarHeight = 20;
    gHGauges = 2;
    const std::string itf = Frame();
    auto itfMark = [&](int digit, int x) {
        return Capture([&] {
            SetGlyphScale(200);
            DrawGaugeMarkGlyph(digit, x * 100000, 2 * 100000);
        });
    };
    EXPECT_NE(itf.find(itfMark(2, 0)), std::string::npos) << itf;
    EXPECT_NE(itf.find(itfMark(6, right)), std::string::npos) << itf;
}

// Light-margin chevrons at both ends of a Code 128 when asked for, none for a UPC-A or a QR Code;
// the EAN-8
// retailer variant always gets its serif "P" and "S".
TEST_F(BodyTest, LightMarginChevronsAndRetailerCaptionLetters) {
    gInset = 0;
    gHumanTextBaseline = 0;
    ASSERT_EQ(MakeCode(kFamilyCode128, 0, "VINTREL"), 0);
    gBarHeight = 20;
    gLightMarginMarks = 1;
    auto glyph = [&](int scale, const std::function<void()> &draw) {
        return Capture([&] {
            SetGlyphScale(scale);
            draw();
        });
    };
    std::string bytes = Frame();
    const std::string left = glyph(200, [] { DrawOutlineGlyph(">", 0, 0); });
    const std::string right = glyph(200, [] { DrawOutlineGlyph("<", (200 - 12) * 100000, 0); });
    ASSERT_FALSE(left.empty());
    EXPECT_NE(bytes.find(left), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(right), std::string::npos) << bytes;
    gLightMarginMarks = 0;
    EXPECT_EQ(Frame().find(left), std::string::npos);

    ASSERT_EQ(MakeCode(kFamilyUpcA, 0, "03600029145"), 0);
    gBarHeight = 20;
    gLightMarginMarks = 1;
    bytes = Frame();
    EXPECT_EQ(bytes.find(glyph(100, [] { DrawOutlineGlyph(">", 0, 0); })), std::string::npos);

    // Nor for a QR Code: its text line has no light margins.
    ASSERT_EQ(MakeCode(kFamilyQrCode, 0, "0123456789"), 0);
    bytes = Frame();
    EXPECT_EQ(bytes.find(glyph(100, [] { DrawOutlineGlyph(">", 0, 0); })), std::string::npos);

    ASSERT_EQ(MakeCode(kFamilyEan8, 7, "1234567"), 0) << LastShownMessage();
    gBarHeight = 20;
    gLightMarginMarks = 0;
    bytes = Frame();
    EXPECT_NE(bytes.find(glyph(100, [] { DrawSerifCaptionGlyph("P", 0, 0); })), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(glyph(100, [] { DrawSerifCaptionGlyph("S", (200 - 12) * 100000, 0); })), std::string::npos);
    EXPECT_EQ(gBearerLineWidth, 0);
}

// Cut marks at the four corners of the symbol's frame and the Small EAN frame lines, both measured
// from the item's left edge (here 30 points in).
TEST_F(BodyTest, CutMarksAndSmallEanFrameFromTheItemsLeftEdge) {
    gInset = 0;
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0);
    gBarHeight = 20; // the frame 56.69 points high
    gCutMarks = 1;
    auto frameAt30 = [&] {
        return Capture([] {
            const Rect label{30, 0, 230, 100};
            WriteSymbolFrame(-1, &label, 0, 0);
        });
    };
    std::string bytes = frameAt30();
    for (const char *mark : {"30 10 m\r40 10 L\r40 0 L\rS\r", "30 46 m\r40 46 L\r40 56 L\rS\r",
                             "230 10 m\r220 10 L\r220 0 L\rS\r", "230 46 m\r220 46 L\r220 56 L\rS\r"})
        EXPECT_NE(bytes.find(mark), std::string::npos) << mark << bytes;
    gCutMarks = 0;

    ASSERT_EQ(MakeCode(kFamilySmallEan, 0, "12345678"), 0) << LastShownMessage();
    gBarHeight = 20;
    bytes = frameAt30();
    EXPECT_NE(bytes.find("1 w\r31 28 m\r31 56 L\rs\r31 56 m\r229 56 L\rs\r229 56 m\r229 28 L\rs\r"), std::string::npos)
        << bytes;
}
