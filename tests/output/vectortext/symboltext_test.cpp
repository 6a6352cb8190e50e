// Symbols with their human-readable text saved as vector files (AI5, AI88, PDF), rendered by
// Ghostscript: the symbol still decodes and each character's ink stands where the text positions
// of the renderer put it, measured from the symbol's own bars on the rendered page. One
// Ghostscript run per file; the PDF files pass qpdf's check too.
#include "tests/support/fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/globals/sheet.h"
#include "output/drawlinear.h"
#include "output/exportdoc.h"
#include "output/glyphs.h"
#include "output/glyphtables.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "output/symbolbox.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/vector/capture.h"
#include "tests/support/decode.h"
#include "tests/support/make.h"
#include "tests/support/png_raster.h"
#include "toolbox/text.h"

namespace {

constexpr double kDpi = 300;
constexpr double kPageWidth = 640, kPageHeight = 120; // points
constexpr double kUnitsPerPoint = 70560 / 100.0;      // built-in glyph units at size 100

double MicronsToPoints(double microns) {
    return microns * 72 / 25400;
}

// The page as rendered, in points from its lower-left corner.
struct Page {
    Raster raster;
    bool Dark(double x, double y) const {
        const int px = int(x * kDpi / 72), py = int((kPageHeight - y) * kDpi / 72);
        if (px < 0 || py < 0 || px >= raster.width || py >= raster.height) return false;
        return raster.pixels[size_t(py) * size_t(raster.width) + size_t(px)] < 128;
    }
    // Runs of columns with ink between y0 and y1 (points), from x0 to x1: their left and right
    // edges in points.
    std::vector<std::pair<double, double>> InkRuns(double y0, double y1, double x0 = 0, double x1 = kPageWidth) const {
        std::vector<std::pair<double, double>> runs;
        const double step = 72 / kDpi;
        bool inRun = false;
        for (double x = x0; x < x1; x += step) {
            bool ink = false;
            for (double y = y0; y < y1 && !ink; y += step)
                ink = Dark(x, y);
            if (ink && !inRun) runs.push_back({x, x});
            if (ink) runs.back().second = x;
            inRun = ink;
        }
        return runs;
    }
    // The lowest and highest y below yMax with ink between x0 and x1.
    std::pair<double, double> InkHeight(double x0, double x1, double yMax) const {
        double low = kPageHeight, high = 0;
        const double step = 72 / kDpi;
        for (double x = x0; x <= x1; x += step)
            for (double y = 0; y < yMax; y += step)
                if (Dark(x, y)) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
        return {low, high};
    }
};

Page RenderPage(const std::string &eps, const std::string &dir) {
    const std::string png = dir + "/page.png";
    std::filesystem::remove(png);
    Page page;
    if (RunGhostscript("-sDEVICE=pnggray -r300 -dDEVICEWIDTHPOINTS=640 -dDEVICEHEIGHTPOINTS=120 -dFIXEDMEDIA -o '" +
                       png + "' '" + eps + "'") == 0)
        page.raster = ReadPngRaster(png);
    return page;
}

// The raster with a white border, for the readers.
Raster Framed(const Raster &page) {
    Raster framed;
    const int border = 40;
    framed.width = page.width + 2 * border;
    framed.height = page.height + 2 * border;
    framed.pixels.assign(size_t(framed.width) * size_t(framed.height), 255);
    for (int y = 0; y < page.height; y++)
        std::memcpy(&framed.pixels[size_t(y + border) * size_t(framed.width) + border],
                    &page.pixels[size_t(y) * size_t(page.width)], size_t(page.width));
    return framed;
}

// The horizontal centre of a glyph's ink between y0 and y1 (points above its origin), at size 100
// times scale: its contours taken as the polygon of their points, clipped to the band.
double GlyphCentre(const OutlineGlyph &glyph, double scale, double y0, double y1) {
    const double k = scale / kUnitsPerPoint;
    double low = 1e9, high = -1e9;
    double px = 0, py = 0;
    for (int i = 0; i < glyph.count;) {
        const int values = glyph.steps[i] == kStepCurve ? 6 : 2;
        for (int v = 0; v < values; v += 2) {
            const double x = glyph.steps[i + 1 + v] * k, y = glyph.steps[i + 2 + v] * k;
            if (glyph.steps[i] != kStepMove || v > 0) {
                // The part of the segment from (px, py) to (x, y) inside the band.
                for (int n = 0; n <= 20; n++) {
                    const double t = n / 20.0, sx = px + (x - px) * t, sy = py + (y - py) * t;
                    if (sy >= y0 && sy <= y1) {
                        low = std::min(low, sx);
                        high = std::max(high, sx);
                    }
                }
            }
            px = x;
            py = y;
        }
        i += 1 + values;
    }
    return (low + high) / 2;
}

// Where a built-in glyph drawn by DrawOutlineGlyph at origin (x, 0) in points puts the centre of
// its ink between y0 and y1.
double BuiltInCentre(int code, double x, double scale, double y0 = 1, double y1 = 4.5) {
    const OutlineGlyph *glyph = BuiltInGlyph(code);
    return x - 0.48505 * scale + (glyph ? GlyphCentre(*glyph, scale, y0, y1) : 0);
}

// The glyph-digit line of the last element row: the advance position U (micrometres) of each
// printable character, by the default advance and the spaces of the row.
std::vector<std::pair<int, double>> GlyphLinePositions() {
    std::vector<std::pair<int, double>> positions;
    double U = 0;
    for (int i = HumanRowStart(); i >= 0 && i < gElementCount && gElementBuffer[i] != kRowEnd; i++) {
        const int c = gElementBuffer[i];
        if ((c >= '0' && c <= '9') || c == '<') {
            positions.push_back({c, U});
            U += 2310;
        } else if (GetElementWidth(c) < 0) {
            U -= GetElementWidth(c);
        }
    }
    return positions;
}

class SymbolTextTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        gOutputKind = kOutputVector;
        gOutputToFile = kToFile;
        gPostScriptVariant = kPostScriptEps;
        folder_ = TempDir() + "/out/";
        gSaveMode = kSaveToSaveFolder;
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        gMagnification = 100;
        gBarHeight = 22.85;
        gHumanReadable = 1;
    }

    // Makes and saves the symbol in the format, renders it and checks that it decodes.
    Page SaveAndRender(int family, int variant, const std::string &data, const std::string &second, int format,
                       const std::string &formats, const std::string &expected) {
        gOutputFormat = format;
        EXPECT_EQ(MakeCode(family, variant, data, second), 0) << LastShownMessage();
        positions_ = GlyphLinePositions();
        const std::string path = SaveOutputIntoFolder(folder_);
        EXPECT_FALSE(path.empty());
        bytes_ = ReadFileBytes(path);
        if (format == kFormatPdf13) {
            EXPECT_EQ(std::system(("qpdf --check '" + path + "' >qpdf.txt 2>&1").c_str()), 0)
                << ReadFileBytes("qpdf.txt");
        }
        Page page = RenderPage(path, TempDir());
        EXPECT_GT(page.raster.width, 0) << ReadFileBytes("gs-output.txt");
        if (page.raster.width == 0) return page;
        const DecodedSymbol d = DecodeRaster(Framed(page.raster), formats);
        std::string text = d.text;
        if (!d.ok) text = DecodeWithZbar(Framed(page.raster), TempDir());
        EXPECT_NE(text.find(expected), std::string::npos) << "read: " << text;
        return page;
    }

    std::string folder_;
    std::string bytes_;
    std::vector<std::pair<int, double>> positions_; // of the glyph-digit line, as made
};

// The ink runs of a text band, matched one to one with the expected centres (points).
void ExpectCentres(const std::vector<std::pair<double, double>> &runs, const std::vector<double> &centres,
                   double tolerance = 0.75) {
    ASSERT_EQ(runs.size(), centres.size());
    for (size_t i = 0; i < runs.size(); i++)
        EXPECT_NEAR((runs[i].first + runs[i].second) / 2, centres[i], tolerance)
            << "character " << i + 1 << ": ink " << runs[i].first << " to " << runs[i].second;
}

// The left edge of the first bar (points) in a band of the bars.
double FirstBarLeft(const Page &page, double y0, double y1) {
    const auto runs = page.InkRuns(y0, y1);
    return runs.empty() ? -1 : runs.front().first;
}

TEST_F(SymbolTextTest, Ean13DigitsStandUnderTheirBars) {
    for (int format : {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13}) {
        SCOPED_TRACE(format);
        const Page page = SaveAndRender(kFamilyEan13, 0, "590123412345", "", format, "EAN-13", "5901234123457");
        if (page.raster.width == 0) continue;
        // The first guard bar starts 1 point (one point of left offset) and 11 modules in.
        const double bar = FirstBarLeft(page, 30, 50);
        const double origin = bar - MicronsToPoints(3630);
        std::vector<double> centres;
        int Y = 1;
        for (const auto &[c, U] : positions_) {
            const double shift = (Y >= 2 && Y <= 7) ? 1.4 : 0; // digits 2 to 7 stand 1.4 points right
            centres.push_back(BuiltInCentre(c, origin + MicronsToPoints(U) + shift, 1));
            Y++;
        }
        ASSERT_EQ(centres.size(), 14u); // 13 digits and the light-margin mark
        // Below the lowest bar ends (the guard bars reach down to 5 points).
        ExpectCentres(page.InkRuns(1, 4.5), centres);
        // The digits are filled outlines, never font text.
        EXPECT_EQ(bytes_.find(" Tx\r"), std::string::npos);
        EXPECT_EQ(bytes_.find(")t\r"), std::string::npos);
        if (format == kFormatIllustrator5) {
            // 9 and 0 have counters: each a compound path.
            EXPECT_EQ(CountLines(bytes_, "*u"), 2u);
            EXPECT_EQ(CountLines(bytes_, "*U"), 2u);
        } else if (format == kFormatIllustrator88) {
            EXPECT_EQ(CountLines(bytes_, "*u"), 0u);
            // The background box's white, and one white fill for each counter glyph.
            EXPECT_EQ(CountLines(bytes_, "0 0 0 0 k"), 3u);
        } else {
            // PDF: a glyph's counters are subpaths of its one filled path; only the box is white.
            EXPECT_EQ(CountLines(bytes_, "*u"), 0u);
            EXPECT_EQ(CountLines(bytes_, "0 0 0 0 k"), 1u);
        }
    }
}

TEST_F(SymbolTextTest, UpcASmallEndDigitsStandOutsideTheBars) {
    for (int format : {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13}) {
        SCOPED_TRACE(format);
        const Page page = SaveAndRender(kFamilyUpcA, 0, "03600029145", "", format, "UPC-A", "036000291452");
        if (page.raster.width == 0) continue;
        const double bar = FirstBarLeft(page, 30, 50);
        const double origin = bar - MicronsToPoints(3630);
        std::vector<double> centres;
        int Y = 1;
        for (const auto &[c, U] : positions_) {
            double x = origin + MicronsToPoints(U), scale = 1;
            if (Y == 1) {
                x += 1.4;
                scale = 0.8;
            } else if (Y == 12) {
                x += (421000 + 10000) / 100000.0; // check digit "2"
                scale = 0.8;
            }
            centres.push_back(BuiltInCentre(c, x, scale));
            Y++;
        }
        ASSERT_EQ(centres.size(), 12u);
        const auto runs = page.InkRuns(1, 4.5);
        ExpectCentres(runs, centres);
        // The end digits are 80 % of the others' height.
        const auto first = page.InkHeight(runs[0].first, runs[0].second, 9.5);
        const auto middle = page.InkHeight(runs[1].first, runs[1].second, 9.5);
        EXPECT_NEAR((first.second - first.first) / (middle.second - middle.first), 0.8, 0.05);
        EXPECT_NEAR(first.first, middle.first * 0.8, 0.3);
    }
}

TEST_F(SymbolTextTest, IsbnCaptionHasTwoLines) {
    for (int format : {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13}) {
        SCOPED_TRACE(format);
        const Page page = SaveAndRender(kFamilyBookland, 4, "030640615", "", format, "EAN-13", "9780306406157");
        if (page.raster.width == 0) continue;
        // Caption lines stand above the bars: find the two bands of ink over the bar tops.
        const double bar = FirstBarLeft(page, 20, 30);
        std::vector<double> rows;
        bool inRow = false;
        for (double y = kPageHeight; y > 0; y -= 0.24) {
            const bool ink = !page.InkRuns(y, y + 0.24, bar + 12, bar + 80).empty();
            if (ink && !inRow) rows.push_back(y);
            inRow = ink;
        }
        ASSERT_GE(rows.size(), 3u); // two caption lines, then the bars
        // The caption's glyphs are 60 %: line two stands 0.6 x textSize (6 points) below line one.
        EXPECT_NEAR(rows[0] - rows[1], 6, 0.5);
        // Line one starts with "ISBN-10:" at 7700 units of 60 % from the left offset; line two
        // with "ISBN-13:" at 3700.
        const double origin = bar - MicronsToPoints(3630);
        const auto lineOne = page.InkRuns(rows[0] - 2, rows[0] - 0.5);
        const auto lineTwo = page.InkRuns(rows[1] - 2, rows[1] - 0.5);
        ASSERT_FALSE(lineOne.empty());
        ASSERT_FALSE(lineTwo.empty());
        const double I = (1500 - 0.48505 * kUnitsPerPoint) / kUnitsPerPoint * 0.6; // ink of the I's stem
        EXPECT_NEAR(lineOne.front().first, origin + MicronsToPoints(7700 * 0.6) + I, 0.5);
        EXPECT_NEAR(lineTwo.front().first, origin + MicronsToPoints(3700 * 0.6) + I, 0.5);
        // Line two holds "978-" more (three digits and a dash) and starts 4000 units earlier: it
        // ends that much further right.
        EXPECT_NEAR(lineTwo.back().second - lineOne.back().second, MicronsToPoints((3 * 2310 + 2000 - 4000) * 0.6),
                    0.5);
    }
}

TEST_F(SymbolTextTest, AddOnDigitsStandOverTheAddOnBars) {
    for (int format : {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13}) {
        SCOPED_TRACE(format);
        gOutputFormat = format;
        const Page page = SaveAndRender(kFamilyEan13, 0, "590123412345", "52495", format, "EAN-13", "5901234123457");
        if (page.raster.width == 0) continue;
        // The main symbol ends 95 modules after its first bar; the add-on starts after it.
        const double bar = FirstBarLeft(page, 30, 50);
        const double mainEnd = bar + MicronsToPoints(95 * 330);
        const auto addOnBars = page.InkRuns(30, 40, mainEnd + 1);
        ASSERT_FALSE(addOnBars.empty());
        const double addOnStart = addOnBars.front().first;
        std::vector<double> centres;
        for (int i = 0; i < 5; i++)
            centres.push_back(BuiltInCentre("52495"[i], addOnStart + MicronsToPoints(1320 + 2970 * i), 1, 1, 4));
        // The light-margin mark 660 micrometres back from the next step.
        centres.push_back(BuiltInCentre('<', addOnStart + MicronsToPoints(1320 + 2970 * 5 - 660), 1, 1, 4));
        const auto runs = page.InkRuns(57, 60, mainEnd + 1);
        ExpectCentres(runs, centres);
    }
}

TEST_F(SymbolTextTest, Code39TextLineFollowsTheAlignment) {
    // Left-aligned after the quiet zone (AI5), centred on the symbol (AI88).
    for (int format : {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13}) {
        SCOPED_TRACE(format);
        gTextAboveAlign = format == kFormatIllustrator5 ? 0 : 1;
        const Page page = SaveAndRender(kFamilyCode39, 0, "VINTREL-39", "", format, "Code39", "VINTREL-39");
        if (page.raster.width == 0) continue;
        const auto bars = page.InkRuns(40, 50);
        ASSERT_FALSE(bars.empty());
        const double left = bars.front().first, right = bars.back().second;
        // The text stands below the bars, as outlines in the human-readable font, between the
        // light-margin chevrons at the frame's ends (on by default), which stand outside the bars.
        const auto band = page.InkRuns(2, 12);
        ASSERT_GE(band.size(), 3u);
        EXPECT_LT(band.front().second, left - 6);
        EXPECT_GT(band.back().first, right + 6);
        const std::vector<std::pair<double, double>> text(band.begin() + 1, band.end() - 1);
        ASSERT_FALSE(text.empty());
        const double textLeft = text.front().first, textRight = text.back().second;
        // The ten characters of the data and nothing else: letters, digits and the dash.
        EXPECT_GE(text.size(), 10u);
        if (format == kFormatIllustrator5) {
            // From the first bar: the line starts 5 points left of its x, less the outline's pad.
            EXPECT_GT(textLeft, left - 6);
            EXPECT_LT(textLeft, left);
        } else {
            EXPECT_NEAR((textLeft + textRight) / 2, (left + right) / 2, 4);
        }
    }
}

TEST_F(SymbolTextTest, QrCodeTextIsCentredBelowTheModules) {
    for (int format : {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13}) {
        SCOPED_TRACE(format);
        const Page page = SaveAndRender(kFamilyQrCode, 0, "0123456789", "", format, "QRCode", "0123456789");
        if (page.raster.width == 0) continue;
        // The digits of the data, at the glyph scale of 100 %, one point above the bottom and
        // starting at the centring offset of the export box; in the file's box, which holds the
        // text wider than the symbol, the whole body lies moved by the box's offset.
        static const unsigned char kFont[] = "\011VintrelAB";
        SelectFontName(kFont);
        TextSize(10);
        const int w = MeasureTextBytes(gCodeData, gCodeDataLength);
        const double start = std::trunc((gExportBoxWidth - w) / 2) + gSingleSymbolBox.offsetX;
        std::vector<double> centres;
        for (int i = 0; i < 10; i++)
            centres.push_back(BuiltInCentre('0' + i, start + MicronsToPoints(2310 * i), 1, 1, 4));
        ExpectCentres(page.InkRuns(2, 5), centres);
        // The text lies under the modules.
        const auto modules = page.InkRuns(20, 40);
        ASSERT_FALSE(modules.empty());
        EXPECT_LT(page.InkRuns(0, 10).back().second, modules.back().second + 20);
    }
}

} // namespace

namespace {

// The text line under a GS1 Data Matrix and a GS1 QR Code is the element string
// with its AIs in brackets: rendered by Ghostscript, its characters' ink stands as that of a plain
// code typed with the same text (the line used to show the "\1" marks the encoder takes, and
// reached out of the box at its left).
TEST_F(SymbolTextTest, Gs1MatrixTextIsTheElementString) {
    struct Case {
        int family, variant;
        const char *data, *formats, *expected;
    };
    const Case kCases[] = {
        {kFamilyDataMatrix, 2, "(21)0bHBI123(10)ABC", "DataMatrix", "0bHBI123"},
        {kFamilyQrCode, 1, "(21)0bHBI123(10)ABC", "QRCode", "0bHBI123"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.data);
        // Each line's characters: their ink runs, from the first.
        auto line = [this](int family, int variant, const char *data, const char *formats, const char *expected) {
            const Page page = SaveAndRender(family, variant, data, "", kFormatIllustrator5, formats, expected);
            std::vector<std::pair<double, double>> runs = page.InkRuns(1.5, 5);
            for (auto &r : runs) {
                r.first -= runs.front().first;
                r.second -= runs.front().first;
            }
            return std::make_pair(runs, page.InkRuns(1.5, 5));
        };
        const auto gs1 = line(c.family, c.variant, c.data, c.formats, c.expected);
        const auto plain = line(c.family, 0, c.data, c.formats, c.data);
        ASSERT_EQ(gs1.first.size(), plain.first.size());
        for (size_t i = 0; i < gs1.first.size(); i++) {
            EXPECT_NEAR(gs1.first[i].first, plain.first[i].first, 0.3) << i;
            EXPECT_NEAR(gs1.first[i].second, plain.first[i].second, 0.3) << i;
        }
        EXPECT_GE(gs1.second.front().first, 0) << "the line starts inside the page";
    }
}

} // namespace
