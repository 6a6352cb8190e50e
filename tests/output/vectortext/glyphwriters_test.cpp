// The outline glyphs and text outlines as written into the export file: the operator sequence of
// each dialect, the given digit one, the gauge mark, the glyph tables' contours, and the text
// outlines of the GDI+ path service.
#include "tests/support/fixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "output/drawsymbol.h"
#include "output/glyphs.h"
#include "output/glyphtables.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/textoutlines.h"
#include "platform/shell/shell.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/vector/capture.h"
#include "toolbox/resources.h"

namespace {

class GlyphWritersTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gColourCyan = gColourMagenta = gColourYellow = 0;
        gColourBlack = 100;
        SetGlyphScale(100);
    }
    std::string Capture(const std::function<void()> &write) { return CaptureExport(TempDir(), write); }
};

// The operators of the written lines, with each run of path points (m, l, L, c) as "path".
std::vector<std::string> Operators(const std::string &bytes) {
    std::vector<std::string> ops;
    for (const std::string &line : SplitCrLines(bytes)) {
        const std::string last =
            line.substr(line.find_last_of(' ') == std::string::npos ? 0 : line.find_last_of(' ') + 1);
        if (last == "m" || last == "l" || last == "L" || last == "c") {
            if (ops.empty() || ops.back() != "path") ops.push_back("path");
        } else if (last == "k") {
            ops.push_back(line);
        } else {
            ops.push_back(line);
        }
    }
    return ops;
}

using Ops = std::vector<std::string>;

TEST_F(GlyphWritersTest, CountersInEachDialect) {
    struct Case {
        int format;
        const char *ch;
        Ops expected;
    };
    const char *black = "0 0 0 1 k", *white = "0 0 0 0 k";
    const Case cases[] = {
        // Older dialects: the outer shape filled, the counters painted white over it; B paints
        // white once more before its second counter, the eight does not.
        {kFormatIllustrator88, "B", {black, "path", "f", white, "path", "f", white, "path", "f"}},
        {kFormatIllustrator88, "8", {black, "path", "f", white, "path", "f", "path", "f"}},
        {kFormatIllustrator11, "0", {black, "path", "f", white, "path", "f"}},
        // Illustrator 3 and 5: one compound path.
        {kFormatIllustrator5, "B", {black, "*u", "path", "f", "path", "f", "path", "f", "*U"}},
        {kFormatIllustrator3, "9", {black, "*u", "path", "f", "path", "f", "*U"}},
        {kFormatIllustrator5Page, "6", {black, "*u", "path", "f", "path", "f", "*U"}},
        // PDF: one path, its subpaths closed, one fill.
        {kFormatPdf13, "B", {black, "path", "h", "path", "h", "path", "f"}},
        {kFormatPdf13, "7", {black, "path", "f"}},
        // Type 3 glyphs are masks: no colour, one fill of all contours.
        {kFormatType3PostScript, "B", {"path", "f"}},
        // Two outlines without counters: the chevrons.
        {kFormatIllustrator5, "<", {black, "path", "f", "path", "f"}},
        {kFormatPdf13, ">", {black, "path", "h", "path", "f"}},
        // No compound path without counters.
        {kFormatIllustrator5, "L", {black, "path", "f"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ch) + " in " + std::to_string(c.format));
        gOutputFormat = c.format;
        EXPECT_EQ(Operators(Capture([&] { DrawOutlineGlyph(c.ch, 0, 0); })), c.expected);
    }
}

TEST_F(GlyphWritersTest, CharactersOutsideTheSetsWriteNothing) {
    gOutputFormat = kFormatIllustrator5;
    int result = -1;
    EXPECT_EQ(Capture([&] { result = DrawOutlineGlyph(")", 0, 0); }), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Capture([&] { result = DrawOcrAGlyph("A", 0, 0); }), "");
    EXPECT_EQ(result, 2910);
    EXPECT_EQ(Capture([&] { result = DrawSerifCaptionGlyph("Q", 0, 0); }), "");
    EXPECT_EQ(result, 2910);
    Capture([&] { result = DrawOutlineGlyph("M", 0, 0); });
    EXPECT_EQ(result, 3122);
    Capture([&] { result = DrawOcrAGlyph("8", 0, 0); });
    EXPECT_EQ(result, 2910);
}

TEST_F(GlyphWritersTest, TheGivenDigitOneAndItsBoldTwin) {
    gOutputFormat = kFormatIllustrator5;
    const std::string regular = Capture([] { DrawOutlineGlyph("1", 0, 0); });
    const std::vector<std::string> lines = SplitCrLines(regular);
    ASSERT_EQ(lines.size(), 13u); // colour, move, 10 steps, fill
    // Placed 48505 origin units left; each unit 100 / 70560 points, truncated on the 1e-5 grid.
    EXPECT_EQ(lines[1], "1.360180 7.328510 m");
    EXPECT_EQ(lines[2], "2.758990 8.445290 l");
    EXPECT_EQ(lines[5], "3.606500 1.014730 l");
    // Curves write their three points before "c".
    size_t curves = 0;
    for (const std::string &line : lines) {
        if (line.empty() || line.back() != 'c') continue;
        double v[6];
        char op[4];
        EXPECT_EQ(
            std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %3s", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], op), 7)
            << line;
        curves++;
    }
    EXPECT_EQ(curves, 6u);
    gBoldGlyph = 1;
    const std::string bold = Capture([] { DrawOutlineGlyph("1", 0, 0); });
    EXPECT_NE(bold, regular);
    // The bold stem's left edge at 2058 units, up to where the flag meets it (4915).
    EXPECT_NE(bold.find("\r2.431610 6.965700 l\r"), std::string::npos) << bold;
    // Letters have one weight.
    const std::string boldB = Capture([] { DrawOutlineGlyph("B", 0, 0); });
    gBoldGlyph = 0;
    EXPECT_EQ(boldB, Capture([] { DrawOutlineGlyph("B", 0, 0); }));
}

TEST_F(GlyphWritersTest, GaugeMarkGapTellsTheDigit) {
    gOutputFormat = kFormatIllustrator5;
    for (int digit : {0, 4, 9}) {
        SCOPED_TRACE(digit);
        const std::vector<std::string> lines = SplitCrLines(Capture([&] { DrawGaugeMarkGlyph(digit, 0, 0); }));
        ASSERT_EQ(lines.size(), 15u); // colour, 13 points, fill
        EXPECT_EQ(lines.back(), "f");
        double x1, y1, x2, y2;
        ASSERT_EQ(std::sscanf(lines[2].c_str(), "%lf %lf", &x1, &y1), 2);
        ASSERT_EQ(std::sscanf(lines[3].c_str(), "%lf %lf", &x2, &y2), 2);
        // The bar's upper edge from one upright to the other: a gap of (digit + 1) x 100 units.
        EXPECT_NEAR(x2 - x1, (digit + 1) * 100 / 705.6, 2e-5);
        EXPECT_NEAR(y1, 3910 / 705.6, 2e-5);
        EXPECT_EQ(lines[1].substr(lines[1].size() - 2), " m");
        EXPECT_EQ(lines[13], lines[1].substr(0, lines[1].size() - 2) + " l"); // closed at its start
    }
}

// The contours of a glyph as polygons of their points on the outline (the ends of the steps).
std::vector<std::vector<std::pair<int, int>>> Contours(const OutlineGlyph &g) {
    std::vector<std::vector<std::pair<int, int>>> contours;
    for (int i = 0; i < g.count;) {
        const int values = g.steps[i] == kStepCurve ? 6 : 2;
        if (g.steps[i] == kStepMove) contours.emplace_back();
        contours.back().push_back({g.steps[i + values - 1], g.steps[i + values]});
        i += 1 + values;
    }
    return contours;
}

double SignedArea(const std::vector<std::pair<int, int>> &p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const auto &q = p[(i + 1) % p.size()];
        a += double(p[i].first) * q.second - double(q.first) * p[i].second;
    }
    return a / 2;
}

TEST_F(GlyphWritersTest, GlyphTablesWindCountersAgainstTheirOutlines) {
    struct Set {
        const char *name;
        std::vector<const OutlineGlyph *> glyphs;
        int x0, y0, x1, y1; // the grid the set keeps to
    };
    const Set sets[] = {
        {"digits",
         {&kDigit0,       &kDigit1,       &kDigit2,       &kDigit3,       &kDigit4,       &kDigit5,
          &kDigit6,       &kDigit7,       &kDigit8,       &kDigit9,       &kBoldDigit0,   &kBoldDigit1,
          &kBoldDigit2,   &kBoldDigit3,   &kBoldDigit4,   &kBoldDigit5,   &kBoldDigit6,   &kBoldDigit7,
          &kBoldDigit8,   &kBoldDigit9,   &kSecondDigit0, &kSecondDigit1, &kSecondDigit2, &kSecondDigit3,
          &kSecondDigit4, &kSecondDigit5, &kSecondDigit6, &kSecondDigit7, &kSecondDigit8, &kSecondDigit9},
         530,
         530,
         4050,
         6130},
        {"marks and capitals",
         {&kChevronsRight, &kChevronsLeft, &kDash, &kCapitalB, &kCapitalL, &kCapitalM, &kCapitalR, &kCapitalS,
          &kCapitalT, &kCapitalW, &kCapitalX, &kCapitalS2, &kCapitalM2, &kCapitalI, &kCapitalV, &kCapitalB2, &kCapitalN,
          &kCapitalS3},
         140,
         530,
         6060,
         5350},
        {"serif", {&kSerifP, &kSerifS}, 39, 522, 4488, 6368},
        {"OCR-A",
         {&kOcrDigit0, &kOcrDigit1, &kOcrDigit2, &kOcrDigit3, &kOcrDigit4, &kOcrDigit5, &kOcrDigit6, &kOcrDigit7,
          &kOcrDigit8, &kOcrDigit9, &kOcrDash, &kOcrB, &kOcrI, &kOcrN, &kOcrS, &kOcrX},
         40,
         -8,
         650,
         918},
    };
    for (const Set &set : sets) {
        for (size_t n = 0; n < set.glyphs.size(); n++) {
            SCOPED_TRACE(std::string(set.name) + " " + std::to_string(n));
            const OutlineGlyph &g = *set.glyphs[n];
            const auto contours = Contours(g);
            ASSERT_EQ(int(contours.size()), g.outlines + g.counters);
            for (size_t c = 0; c < contours.size(); c++) {
                // Each contour ends where it began; outlines run clockwise, counters anticlockwise.
                EXPECT_EQ(contours[c].front(), contours[c].back());
                if (int(c) < g.outlines) {
                    EXPECT_LT(SignedArea(contours[c]), 0);
                } else {
                    EXPECT_GT(SignedArea(contours[c]), 0);
                }
                for (const auto &[x, y] : contours[c]) {
                    EXPECT_GE(x, set.x0);
                    EXPECT_LE(x, set.x1);
                    EXPECT_GE(y, set.y0);
                    EXPECT_LE(y, set.y1);
                }
            }
        }
    }
    // The counters of the digits and letters that have them.
    EXPECT_EQ(kDigit8.counters, 2);
    EXPECT_EQ(kSecondDigit4.counters, 1);
    EXPECT_EQ(kDigit4.counters, 0);
    EXPECT_EQ(kCapitalB.counters, 2);
    EXPECT_EQ(kCapitalR.counters, 1);
    EXPECT_EQ(kOcrB.counters, 2);
    EXPECT_EQ(kChevronsRight.outlines, 2);
}

// The numbers of the path lines of an outline text.
struct OutlinePoints {
    std::vector<std::pair<double, double>> points;
    size_t curves = 0;
    double MinX() const {
        double v = 1e9;
        for (const auto &p : points)
            v = std::min(v, p.first);
        return v;
    }
    double MaxX() const {
        double v = -1e9;
        for (const auto &p : points)
            v = std::max(v, p.first);
        return v;
    }
};

OutlinePoints ReadOutline(const std::string &bytes) {
    OutlinePoints out;
    for (const std::string &line : SplitCrLines(bytes)) {
        const char op = line.empty() ? 0 : line.back();
        if (line.size() < 2 || line[line.size() - 2] != ' ' || (op != 'm' && op != 'l' && op != 'c')) continue;
        std::istringstream in(line);
        std::vector<double> values;
        std::string token;
        while (in >> token) {
            if (token == "m" || token == "l" || token == "c") {
                if (token == "c") {
                    EXPECT_EQ(values.size(), 6u) << line;
                    out.curves++;
                }
                for (size_t i = 0; i + 1 < values.size(); i += 2)
                    out.points.push_back({values[i], values[i + 1]});
                break;
            }
            values.push_back(std::stod(token));
        }
    }
    return out;
}

TEST_F(GlyphWritersTest, TextOutlinesInEachDialect) {
    gOutputFormat = kFormatIllustrator5;
    const std::string ai5 = Capture([] { WriteTextOutline("Helvetica", 100, "Bag 8", 5, 20, 10); });
    const std::vector<std::string> lines = SplitCrLines(ai5);
    ASSERT_GT(lines.size(), 10u);
    // No colour (the caller sets it): a compound path filled once.
    EXPECT_EQ(lines.front(), "*u");
    EXPECT_EQ(lines[lines.size() - 2], "f");
    EXPECT_EQ(lines.back(), "*U");
    EXPECT_EQ(CountLines(ai5, "f"), 1u);
    const OutlinePoints outline = ReadOutline(ai5);
    EXPECT_GT(outline.curves, 10u);

    gOutputFormat = kFormatPdf13;
    const std::string pdf = Capture([] { WriteTextOutline("Helvetica", 100, "Bag 8", 5, 20, 10); });
    EXPECT_EQ(pdf.find("*u"), std::string::npos);
    EXPECT_EQ(pdf.find("*U"), std::string::npos);
    EXPECT_EQ(CountLines(pdf, "f"), 1u);
    EXPECT_EQ(SplitCrLines(pdf).back(), "f");

    // A family the platform lacks: an empty outline, its fill and brackets alone.
    gOutputFormat = kFormatIllustrator5;
    EXPECT_EQ(Capture([] { WriteTextOutline("No Such Family", 100, "8", 1, 0, 0); }), "*u\rf\r*U\r");
    gOutputFormat = kFormatPdf13;
    EXPECT_EQ(Capture([] { WriteTextOutline("No Such Family", 100, "8", 1, 0, 0); }), "f\r");
    EXPECT_EQ(MeasureTextOutlineWidth("No Such Family", 100, "8", 1), 0);
    // The glyph scales are left at the size.
    EXPECT_DOUBLE_EQ(gGlyphSizeScale, 1.0);
}

TEST_F(GlyphWritersTest, MeasuredWidthIsTheWrittenOutlineWidth) {
    gOutputFormat = kFormatIllustrator5;
    for (const char *text : {"HELLO", "VINTREL-39", "0123456789"}) {
        SCOPED_TRACE(text);
        const int count = int(std::strlen(text));
        const OutlinePoints outline = ReadOutline(Capture([&] { WriteTextOutline("Arial", 200, text, count, 0, 0); }));
        EXPECT_NEAR(outline.MaxX() - outline.MinX(), MeasureTextOutlineWidth("Arial", 200, text, count), 0.05);
    }
}

TEST_F(GlyphWritersTest, TextOutlineLifts) {
    gOutputFormat = kFormatIllustrator5;
    auto firstPoint = [&](const char *family, const char *text) {
        return ReadOutline(Capture([&] { WriteTextOutline(family, 100, text, 1, 30, 20); })).points.front();
    };
    // Helvetica stands 3 x m above y, any other family 2 x m (both names are the same face here).
    const auto helvetica = firstPoint("Helvetica", "8");
    const auto arial = firstPoint("Arial", "8");
    EXPECT_NEAR(helvetica.second - arial.second, 1.0, 1e-5);
    EXPECT_NEAR(helvetica.first, arial.first, 1e-5);
    // A single "7" is raised by 0.25 x m whole points: from 400 % on. Between 396 % and 400 % the
    // rest moves by (2 + 1.8) x 0.04 points up and 1.7 x 0.04 left.
    gMagnification = 396;
    const auto below = firstPoint("Arial", "7");
    gMagnification = 400;
    const auto at = firstPoint("Arial", "7");
    EXPECT_NEAR(at.second - below.second, 1 + 3.8 * 0.04, 1e-4);
    EXPECT_NEAR(at.first - below.first, -1.7 * 0.04, 1e-4);
}

TEST_F(GlyphWritersTest, TestOutlineFileInTheDataFolder) {
    gOutputFormat = kFormatIllustrator5;
    ASSERT_EQ(WriteTestTextOutline(), 0);
    char path[1024];
    MakeAppDataPath(path, "testeps.txt");
    const std::string bytes = ReadFileBytes(StandInNativePath(path));
    const std::vector<std::string> lines = SplitCrLines(bytes);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0 0 0 1 k"); // the fill colour first
    EXPECT_EQ(lines[1], "*u");
    EXPECT_EQ(lines.back(), "*U");
    EXPECT_GT(ReadOutline(bytes).points.size(), 4u);
}

TEST_F(GlyphWritersTest, GroupedTextOnlyInTheVectorModes) {
    gOutputFormat = kFormatIllustrator5;
    const char text[] = "12345678901234567";
    EXPECT_EQ(Capture([&] { WriteGroupedOutlineText(text, 17, 2, 100000, 200000, 1); }), "");
    EXPECT_EQ(Capture([&] { WriteGroupedOutlineText(text, 17, 0, 100000, 200000, 1); }), "");
    const std::string bytes = Capture([&] { WriteGroupedOutlineText(text, 17, 1, 1000000, 2000000, 1); });
    // Four groups of outline text, the second white on a box in the symbol colour.
    EXPECT_EQ(CountLines(bytes, "*u"), 4u);
    const std::vector<std::string> lines = SplitCrLines(bytes);
    size_t box = 0;
    while (box < lines.size() && lines[box] != "0 w")
        box++;
    ASSERT_LT(box + 7, lines.size());
    EXPECT_EQ(lines[box + 1], "34.000000 35.000000 m"); // (x + 24, y + 15 m)
    EXPECT_EQ(lines[box + 6], "f");
    EXPECT_EQ(lines[box + 7], "0 0 0 0 k");
}

} // namespace
