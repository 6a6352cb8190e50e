// The vector symbol renderer on element buffers made by hand and by the encoders: merged bars,
// the bar-width reduction, width factors, Neg Grip, postal rows, add-on tops, matrix
// backgrounds, stacked and DataBar rows, Codablock F rows and the colour of the last Pharmacode
// bar.
#include "tests/support/fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/globals/colours.h"
#include "output/globals/globals.h"
#include "output/saveoutput.h"
#include "output/vectorsymbol.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "tests/output/vector/capture.h"
#include "tests/support/decode.h"
#include "tests/support/make.h"

namespace {

class VectorSymbolTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gOutputFormat = kFormatIllustrator5;
        gMagnification = 100;
        gBarHeight = 20;
        gHumanReadable = 0;
        gColourCyan = gColourMagenta = gColourYellow = 0;
        gColourBlack = 100;
    }
    std::string Render(int textSize = 10, double top = 100, int left = 0, double margin = 0, int bottom = 0) {
        return CaptureExport(TempDir(), [=] { RenderSymbolVector(textSize, 0, top, 200, left, 0, margin, bottom); });
    }
};

void SetBuffer(std::initializer_list<int> codes) {
    gElementCount = 0;
    for (int c : codes)
        AppendElement(c);
}

// Export units of micrometres, as points.
double Points(double microns) {
    return std::trunc(microns * 72 / 25400 * 100000) / 100000;
}

TEST_F(VectorSymbolTest, AdjacentBarGlyphsMergeIntoOneRectangle) {
    gCodeFamily = kFamilyCode39;
    // Space 330, bars 330 + 660, space 330, bar 330, row end.
    SetBuffer({59, 190, 196, 59, 190, 13});
    std::vector<PathRect> r = ReadPathRects(Render());
    ASSERT_EQ(r.size(), 2u);
    // The left offset is the extra margin plus 1 point.
    EXPECT_NEAR(r[0].x1, 1 + Points(330), 1e-9);
    EXPECT_NEAR(r[0].x2 - r[0].x1, Points(990), 1e-9);
    EXPECT_NEAR(r[1].x1, 1 + Points(1650), 1e-9);
    EXPECT_NEAR(r[1].x2 - r[1].x1, Points(330), 1e-9);
    // The reduction is taken once from each merged bar; the left edges stay.
    gBwrMicrons = 100;
    std::vector<PathRect> reduced = ReadPathRects(Render());
    ASSERT_EQ(reduced.size(), 2u);
    EXPECT_NEAR(reduced[0].x2 - reduced[0].x1, Points(890), 1e-9);
    EXPECT_DOUBLE_EQ(reduced[0].x1, r[0].x1);
    EXPECT_DOUBLE_EQ(reduced[1].x1, r[1].x1);
    // A reduction larger than a bar: zero width, positions kept.
    gBwrMicrons = 2000;
    reduced = ReadPathRects(Render());
    ASSERT_EQ(reduced.size(), 2u);
    EXPECT_DOUBLE_EQ(reduced[0].x2, reduced[0].x1);
    EXPECT_DOUBLE_EQ(reduced[1].x2, reduced[1].x1);
    EXPECT_DOUBLE_EQ(reduced[1].x1, r[1].x1);
}

TEST_F(VectorSymbolTest, WidthFactorsOfTheFamilies) {
    SetBuffer({59, 190, 13});
    gCodeFamily = kFamilyCode128; // glyphs at half size: doubled
    std::vector<PathRect> r = ReadPathRects(Render());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].x1, 1 + Points(660), 1e-9);
    EXPECT_NEAR(r[0].x2 - r[0].x1, Points(660), 1e-9);
    gCodeFamily = kFamilyCode93; // glyphs at twice the size: halved
    r = ReadPathRects(Render());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].x1, 1 + Points(165), 1e-9);
    // Magnification 150 %, extra margin 2 points and the item's left edge 10.
    gCodeFamily = kFamilyCode39;
    gMagnification = 150;
    gExtraMargin = 2;
    r = ReadPathRects(Render(10, 100, 10));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].x1, 10 + 3 + Points(495), 1e-9);
    EXPECT_NEAR(r[0].x2 - r[0].x1, Points(495), 1e-9);
}

TEST_F(VectorSymbolTest, NegGripStrokesEveryBarBeforeFillingIt) {
    gCodeFamily = kFamilyCode39;
    SetBuffer({59, 190, 59, 196, 13});
    gNegGrip = 100; // 28,346 export units
    gBackgroundCyan = 10;
    const std::string bytes = Render();
    std::vector<PathRect> r = ReadPathRects(bytes);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].stroked);
    EXPECT_FALSE(r[1].stroked);
    EXPECT_TRUE(r[2].stroked);
    EXPECT_FALSE(r[3].stroked);
    EXPECT_DOUBLE_EQ(r[0].x1, r[1].x1);
    EXPECT_DOUBLE_EQ(r[0].x2, r[1].x2);
    EXPECT_EQ(CountLines(bytes, "0.2834 w"), 2u);
    EXPECT_EQ(CountLines(bytes, "0 w"), 2u);
    EXPECT_EQ(CountLines(bytes, ".10 0 0 0 K"), 2u);
    EXPECT_EQ(CountLines(bytes, "0 R"), 2u);
    // Stroke colour, width, stroked bar, fill colour, "0 w", filled bar.
    const std::vector<std::string> lines = SplitCrLines(bytes);
    const auto first = std::find(lines.begin(), lines.end(), ".10 0 0 0 K");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*(first + 1), "0 R");
    EXPECT_EQ(*(first + 2), "0.2834 w");
    EXPECT_EQ(*(first + 8), "s");
    EXPECT_EQ(*(first + 9), "0 0 0 1 k");
    EXPECT_EQ(*(first + 10), "0 w");
    EXPECT_EQ(*(first + 16), "f");
}

// The (top, bottom) pairs of the postal bar lines "x yT m ... x yD L ...".
std::set<std::pair<int, int>> PostalRows(const std::string &bytes) {
    std::set<std::pair<int, int>> rows;
    const std::vector<std::string> lines = SplitCrLines(bytes);
    for (size_t i = 0; i + 2 < lines.size(); i++) {
        double x;
        int yT, yD;
        char op[4];
        if (std::sscanf(lines[i].c_str(), "%lf %d %3s", &x, &yT, op) == 3 && std::string(op) == "m" &&
            std::sscanf(lines[i + 2].c_str(), "%lf %d %3s", &x, &yD, op) == 3)
            rows.insert({yT, yD});
    }
    return rows;
}

TEST_F(VectorSymbolTest, PostalFamiliesWriteTheirRowsEachInItsBand) {
    ASSERT_EQ(MakeCode(kFamilyRoyalMail, 0, "SN34RD1A"), 0) << LastShownMessage();
    // Running y 50, text size 10: state 3 from 60 to 50, 2 from 50 to 40, 1 from 40 to 30.
    EXPECT_EQ(PostalRows(Render(10, 50)), (std::set<std::pair<int, int>>{{60, 50}, {50, 40}, {40, 30}}));
    ASSERT_EQ(MakeCode(kFamilyPostnet, 0, "12345"), 0) << LastShownMessage();
    EXPECT_EQ(PostalRows(Render(10, 50)), (std::set<std::pair<int, int>>{{60, 50}, {50, 40}}));
}

TEST_F(VectorSymbolTest, AddOnBarsAreLowerExceptInTheHighVariants) {
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345", "12345"), 0) << LastShownMessage();
    std::vector<PathRect> r = ReadPathRects(Render());
    ASSERT_GT(r.size(), 31u);
    EXPECT_NEAR(r[2].y1 - r[30].y1, 10, 1e-9); // bar 31 is the add-on's first: 10 points lower
    gCodeVariant = 255;
    r = ReadPathRects(Render());
    ASSERT_GT(r.size(), 31u);
    EXPECT_DOUBLE_EQ(r[30].y1, r[2].y1);
}

TEST_F(VectorSymbolTest, MatrixBackgroundAndModules) {
    ASSERT_EQ(MakeCode(kFamilyDataMatrix, 0, "Vintrel 123"), 0) << LastShownMessage();
    int columns = 0;
    while (gElementBuffer[columns] != kRowEnd)
        columns++;
    const double M = Points(1000);
    std::string bytes = Render(10, 100, 20, 1);
    std::vector<PathRect> r = ReadPathRects(bytes);
    ASSERT_GT(r.size(), 1u);
    // The first path is the background, from the item's left edge and margin: columns + 2 wide.
    EXPECT_NEAR(r[0].x1, 21, 1e-6);
    EXPECT_NEAR(r[0].x2 - r[0].x1, (columns + 2) * M, 1e-4);
    EXPECT_NEAR(r[0].y1 - r[0].y2, (columns + 2) * M, 1e-4);
    // Every module a square of one module inside it.
    for (size_t i = 1; i < r.size(); i++) {
        EXPECT_NEAR(r[i].x2 - r[i].x1, M, 1e-5);
        EXPECT_NEAR(r[i].y1 - r[i].y2, M, 1e-5);
        EXPECT_GE(r[i].x1, r[0].x1 + M - 1e-3);
        EXPECT_LE(r[i].x2, r[0].x2 - M + 1e-3);
    }
    // A rectangular Data Matrix takes its height from the second field, quiet zone included.
    std::strcpy(gSecondField, "16");
    gQuietZoneMm = 1;
    r = ReadPathRects(Render(10, 100, 20, 1));
    EXPECT_NEAR(r[0].y1 - r[0].y2, (16 + 2 + 2) * M, 1e-4);
    EXPECT_NEAR(r[0].x2 - r[0].x1, (columns + 4) * M, 1e-4);
    // Transparent, or the Type 3 font: no background.
    gTransparent = 1;
    EXPECT_EQ(CountLines(Render(), "0 w"), 0u);
    gTransparent = 0;
    gOutputFormat = kFormatType3PostScript;
    bytes = Render();
    EXPECT_EQ(bytes.find(" w\r"), std::string::npos);
    EXPECT_NE(bytes.find("rlineto closepath"), std::string::npos);
}

// The dark runs of each row of the buffer (the bars a renderer must write).
size_t CountDarkRuns(const std::vector<std::vector<uint8_t>> &rows) {
    size_t runs = 0;
    for (const auto &row : rows) {
        bool dark = false;
        for (uint8_t c : row) {
            const int w = GetElementWidth(c);
            const bool bar = w > 0 && w != 111;
            runs += bar && !dark;
            dark = bar;
        }
    }
    return runs;
}

TEST_F(VectorSymbolTest, StackedRowsWriteEveryBarOfEveryRow) {
    for (int family : {kFamilyPdf417, kFamilyMicroPdf417}) {
        SCOPED_TRACE(family);
        ASSERT_EQ(MakeCode(family, 0, "Vintrel 417"), 0) << LastShownMessage();
        const auto rows = ElementRows();
        const std::vector<PathRect> r = ReadPathRects(Render());
        // MicroPDF417 rows open with a light module: their first bar is the row address's.
        EXPECT_EQ(r.size(), CountDarkRuns(rows));
        std::set<double> tops;
        for (const PathRect &p : r)
            tops.insert(p.y1);
        EXPECT_EQ(tops.size(), rows.size());
        // The first bar of the first row: after the light module, from the left offset.
        const int lead = -GetElementWidth(rows[0][0]);
        EXPECT_NEAR(r[0].x1, 1 + (lead > 0 ? Points(lead) : 0), 1e-9);
    }
}

TEST_F(VectorSymbolTest, DataBarCompositeDrawnTwiceIsTheSame) {
    ASSERT_EQ(MakeCode(kFamilyDataBar, 6, "(01)98898765432106|(21)12345678", "4"), 0) << LastShownMessage();
    const int rowsOfComponent = gCompositeRowCount;
    ASSERT_GT(rowsOfComponent, 0);
    const std::string first = Render();
    EXPECT_EQ(Render(), first);
    EXPECT_EQ(gCompositeRowCount, rowsOfComponent);
    // Every bar of every row is written, and no row reaches into the one above it.
    const auto rows = ElementRows();
    const std::vector<PathRect> r = ReadPathRects(first);
    EXPECT_EQ(r.size(), CountDarkRuns(rows));
    for (const PathRect &p : r) {
        EXPECT_GT(p.y1, p.y2);
        EXPECT_LE(p.y1, std::trunc(gBarHeight * 2.8346) + 1e-9);
        EXPECT_GE(p.y2, -1e-9);
    }
}

TEST_F(VectorSymbolTest, CodablockFWritesEveryRow) {
    ASSERT_EQ(MakeCode(kFamilyCodablockF, 0, "Vintrel Codablock F rows"), 0) << LastShownMessage();
    const auto rows = ElementRows();
    ASSERT_GE(rows.size(), 3u);
    const std::vector<PathRect> r = ReadPathRects(Render());
    EXPECT_EQ(r.size(), CountDarkRuns(rows));
    std::set<double> tops;
    for (const PathRect &p : r)
        tops.insert(p.y1);
    EXPECT_EQ(tops.size(), rows.size());
}

TEST_F(VectorSymbolTest, LastPharmacodeBarTakesTheBackgroundOnATransparentGround) {
    ASSERT_EQ(MakeCode(kFamilyPharmacode, 0, "1234"), 0) << LastShownMessage();
    gTransparent = 1;
    std::string bytes = Render();
    // A light background: the last bar in all four inks, the others in the symbol colour.
    EXPECT_EQ(CountLines(bytes, "1 1 1 1 k"), 1u);
    const size_t last = bytes.rfind(" m\r");
    EXPECT_LT(bytes.find("1 1 1 1 k"), last);
    EXPECT_GT(bytes.find("1 1 1 1 k"), bytes.rfind(" m\r", last - 1));
    EXPECT_EQ(gColourBlack, 100);
    EXPECT_EQ(gColourCyan, 0);
    // A dark background: its own colour.
    gBackgroundCyan = 70;
    bytes = Render();
    EXPECT_EQ(CountLines(bytes, ".70 0 0 0 k"), 1u);
    // Not transparent: the symbol colour throughout.
    gTransparent = 0;
    EXPECT_EQ(CountLines(Render(), ".70 0 0 0 k"), 0u);
}

} // namespace
