// Symbols drawn on a port by DrawSymbol: every named code type drawn into an offscreen world in
// a label layout, written as PNG, read back with libpng and decoded by zxing-cpp (or compared
// bar by bar and module by module with the element buffer where no reader knows the type); the
// symbol rectangle against the ink; the whole-percent magnification; DataBar drawn twice.
#include "tests/support/code_type_samples.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"
#include "tests/support/png_raster.h"
#include "tests/toolbox/drawing_canvas.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/globals/colours.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "toolbox/pens.h"
#include "toolbox/picturepng.h"
#include "toolbox/ports.h"
#include "toolbox/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMargin = 80; // white pixels round the symbol in the world

// A label layout, so that the port's unit is the point (one pixel of the world).
void UseLabelLayout() {
    gSheet.labelWidth = 7200;
    gSheet.labelHeight = 7200;
}

// Selects the type by name and makes it from the data at the magnification. 0 when made.
// humanReadable -1 keeps the type's own setting.
int MakeNamed(const char *name, const char *data, const char *second, double magnification, int humanReadable = -1) {
    SetCodeTypeByName(name);
    ApplyCodeType();
    // The bar height grows with the magnification, as a user would enlarge the whole symbol; no
    // bar-width reduction, so that the bars keep the widths of their elements.
    if (gBarHeight <= 0) gBarHeight = 15; // types without a default height of their own
    gBarHeight *= magnification / 100;
    gMagnification = magnification;
    gBwrMicrons = 0;
    if (humanReadable >= 0) gHumanReadable = humanReadable;
    SplitCodeText(data, int(std::strlen(data)), second, int(std::strlen(second)));
    return MakeBarcode();
}

// The current symbol drawn at (kMargin, kMargin) in a fresh world sized by MeasureSymbolBounds.
struct Drawing {
    Rect bounds{};
    int right = 0, bottom = 0, result = 0;
    std::unique_ptr<WorldCanvas> canvas;
};

Drawing DrawCurrentSymbol() {
    Drawing d;
    MeasureSymbolBounds(&d.bounds, nullptr);
    d.canvas = std::make_unique<WorldCanvas>(d.bounds.right + 2 * kMargin + 40, d.bounds.bottom + 2 * kMargin + 40);
    gScaleMode = kScaleNone;
    d.result = DrawSymbol(kMargin, kMargin, &d.right, &d.bottom, 0);
    return d;
}

// The world written as PNG and read back by libpng.
Raster WorldAsPng(const Drawing &d, const std::string &path) {
    EXPECT_EQ(SaveBitmapAsPng(path.c_str(), d.canvas->world->bitmap), 1);
    return ReadPngRaster(path);
}

bool Dark(const Raster &r, int x, int y) {
    return r.pixels[size_t(y) * size_t(r.width) + size_t(x)] < 128;
}

// The dark runs (left, right exclusive) of one pixel row.
std::vector<std::pair<int, int>> DarkRuns(const Raster &r, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < r.width;) {
        if (!Dark(r, x, y)) {
            x++;
            continue;
        }
        int e = x;
        while (e < r.width && Dark(r, e, y))
            e++;
        runs.push_back({x, e});
        x = e;
    }
    return runs;
}

// The pixel row crossing the most bars.
int BusiestRow(const Raster &r) {
    int best = 0;
    size_t most = 0;
    for (int y = 0; y < r.height; y++) {
        const size_t n = DarkRuns(r, y).size();
        if (n > most) most = n, best = y;
    }
    return best;
}

double WidthFactor(int family) {
    switch (family) {
    case kFamilyCode128:
    case kFamilyGs1128:
        return 2;
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyTwoOfFive:
    case kFamilyItfEthelAustin:
    case kFamilyCode93:
    case kFamilyRoyalMail:
    case kFamilyPostnet:
    case kFamilyFim:
    case kFamilyMsi:
    case kFamilyTelepen:
        return 0.5;
    default:
        return 1;
    }
}

// The ideal dark runs of an element row in points from the bars' origin: positions and widths
// in micrometres at 100 % times the magnification and the family's factor.
std::vector<std::pair<double, double>> IdealRuns(const std::vector<uint8_t> &row, double scale) {
    std::vector<std::pair<double, double>> runs;
    double x = 0;
    for (size_t i = 0; i < row.size();) {
        const int w = GetElementWidth(row[i]);
        if (w < 0) {
            x -= w;
            i++;
            continue;
        }
        double bw = 0;
        while (i < row.size() && GetElementWidth(row[i]) > 0)
            bw += GetElementWidth(row[i++]);
        runs.push_back({x * scale, (x + bw) * scale});
        x += bw;
    }
    return runs;
}

// True for a row of bars and spaces only (no text codes).
bool IsBarRow(const std::vector<uint8_t> &row) {
    if (row.empty()) return false;
    for (uint8_t c : row)
        if (GetElementWidth(c) == 111 || GetElementWidth(c) == 0) return false;
    return true;
}

// Compares the busiest pixel row with the bar row of the buffer holding the most bars: as many
// bars, each edge within 2 points of its ideal place once the first bar is aligned (position and
// width are truncated apart).
void ExpectBarsMatchBuffer(const Raster &r, double magnification) {
    std::vector<std::pair<double, double>> ideal;
    const double scale = magnification / 100 * WidthFactor(gCodeFamily) / 352.777777777;
    for (const auto &row : ElementRows())
        if (IsBarRow(row)) {
            auto runs = IdealRuns(row, scale);
            if (runs.size() > ideal.size()) ideal = runs;
        }
    const auto drawn = DarkRuns(r, BusiestRow(r));
    ASSERT_EQ(drawn.size(), ideal.size());
    const double shift = drawn[0].first - ideal[0].first;
    for (size_t i = 0; i < drawn.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(drawn[i].first, ideal[i].first + shift, 2.0);
        EXPECT_NEAR(drawn[i].second, ideal[i].second + shift, 2.0);
    }
}

// Module by module for matrix symbols: the centre of every module of the buffer's bands, whose
// side is (int)ceil(band / 4) points.
void ExpectModulesMatchBuffer(const Raster &r, double magnification) {
    const ModuleMatrix modules = BandModules();
    const int band = int(4000 * magnification / 100 * 72 / 25400);
    const int side = int(std::ceil(band / 4.0));
    const int x0 = kMargin + 1 + side, y0 = kMargin + band / 4;
    int wrong = 0;
    for (size_t y = 0; y < modules.size(); y++)
        for (size_t x = 0; x < modules[y].size(); x++)
            wrong += Dark(r, x0 + int(x) * side + side / 2, y0 + int(y) * side + side / 2) != modules[y][x];
    EXPECT_EQ(wrong, 0);
}

// zbarimg's reading of the PNG file ("TYPE:data" lines), "" when it read nothing.
std::string ZbarReading(const std::string &path) {
    std::string out;
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) return out;
    FILE *pipe = popen(("zbarimg -q '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

std::string WithoutBrackets(const std::string &text) {
    std::string out;
    for (char ch : text)
        if (ch != '(' && ch != ')') out += ch;
    return out;
}

} // namespace

TEST_F(VintrelTest, EveryNamedTypeDrawnOnAPortReadsBack) {
    int decoded = 0, compared = 0, notBuilt = 0;
    for (size_t i = 0; i < kTypeCaseCount; i++) {
        const TypeCase &c = kTypeCases[i];
        SCOPED_TRACE(c.name);
        ResetAllGlobals();
        UseLabelLayout();
        const double magnification = 300; // every module at least 2.8 points
        // Types no reader knows are compared bar by bar, without a human-readable line that could
        // cross the bars (the postal codes' text stands in their lowest band at this size).
        const int made = MakeNamed(c.name, c.data, c.second, magnification, c.reader == kNoReader ? 0 : -1);
        if (gElementCount == 0) {
            notBuilt++;
            continue;
        }
        ASSERT_EQ(made, 0);
        const Drawing d = DrawCurrentSymbol();
        const std::string path = TempDir() + "/symbol.png";
        const Raster r = WorldAsPng(d, path);
        ASSERT_GT(r.width, 0) << "the PNG could not be read";
        if (c.reader != kNoReader) {
            // zxing-cpp reads the PNG's pixels; where it finds nothing, zbarimg reads the file.
            const DecodedSymbol s = DecodeRaster(r, c.format);
            const std::string text = s.ok ? s.text : ZbarReading(path);
            if (c.match == kExact && s.ok) {
                EXPECT_EQ(text, c.expected);
            } else {
                EXPECT_NE(WithoutBrackets(text).find(c.expected), std::string::npos) << "read \"" << text << "\"";
            }
            decoded++;
            continue;
        }
        if (gCodeFamily == kFamilySmallEan) {
            // Its buffer holds digits of the barcode font between wide spaces, no bars: its
            // digits are drawn as a text line in the open frame (read back by an OCR from the
            // saved files, tests/frame/savedfiles_test.cpp).
            compared++;
            continue;
        }
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            WorldAsPng(d, std::string(keep) + "/c" + std::to_string(i) + ".png");
        if (gCodeFamily == kFamilyCodeOne)
            ExpectModulesMatchBuffer(r, magnification);
        else
            ExpectBarsMatchBuffer(r, magnification);
        compared++;
    }
    std::printf("[ drawn types ] %d decoded, %d compared with the buffer, %d not built\n", decoded, compared, notBuilt);
    EXPECT_EQ(decoded + compared + notBuilt, int(kTypeCaseCount));
}

namespace {

// Records every rectangle handed to the bar hook, and paints it.
std::vector<Rect> gRecordedBars;
int RecordBar(Rect *r) {
    gRecordedBars.push_back(*r);
    return PaintBarRect(r);
}

// The box of every pixel that is not white in a colour canvas (right and bottom exclusive).
RECT NonWhiteBox(const ColorCanvas &canvas) {
    RECT box{canvas.width, canvas.height, 0, 0};
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            if (canvas.At(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// The box of the pixels of the yellow background.
RECT YellowBox(const ColorCanvas &canvas) {
    RECT box{canvas.width, canvas.height, 0, 0};
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            if (canvas.At(x, y) == RGB(255, 255, 0)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

} // namespace

// The measured rectangle is the painted background (a yellow item background makes it visible)
// and holds every bar and character; for 2-D symbols, which get no item background, it holds the
// ink.
TEST_F(VintrelTest, MeasuredBoundsAreTheBoxOfWhatIsDrawn) {
    struct Case {
        const char *name;
        const char *data;
        bool background; // the item background is painted (linear, stacked, DataBar)
    };
    static const Case kCases[] = {
        {"EAN 13", "590123412345", true}, {"Code 128", "Vintrel-128", true},     {"ITF 14", "1540014128876", true},
        {"Code 39", "VINTREL-39", true},  {"Databar 14", "0950110153000", true}, {"DataMatrix", "Vintrel 123", false},
        {"QRCode", "Vintrel 123", false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ResetAllGlobals();
        UseLabelLayout();
        ASSERT_EQ(MakeNamed(c.name, c.data, "", 150), 0);
        gBackgroundYellow = 100;
        Rect bounds{}, shifted{};
        MeasureSymbolBounds(&bounds, &shifted);
        EXPECT_EQ(shifted.left, 200);
        EXPECT_EQ(shifted.right - shifted.left, bounds.right);
        ColorCanvas canvas(bounds.right + 60, bounds.bottom + 60);
        gScaleMode = kScaleNone;
        gRecordedBars.clear();
        gBarRectProc = RecordBar;
        int right = 0, bottom = 0;
        DrawSymbol(30, 30, &right, &bottom, 0);
        EXPECT_EQ(right - 30, bounds.right);
        EXPECT_EQ(bottom - 30, bounds.bottom);
        // The painted background is the rectangle; characters may reach a pixel or two of
        // smoothing past their base line, no further.
        if (c.background) {
            const RECT ground = YellowBox(canvas);
            EXPECT_EQ(ground.left, 30);
            EXPECT_EQ(ground.top, 30);
            EXPECT_EQ(ground.right, 30 + bounds.right);
            EXPECT_EQ(ground.bottom, 30 + bounds.bottom);
        }
        const RECT drawn = NonWhiteBox(canvas);
        EXPECT_GE(drawn.left, 30);
        EXPECT_GE(drawn.top, 30);
        EXPECT_LE(drawn.right, 30 + bounds.right);
        EXPECT_LE(drawn.bottom, 30 + bounds.bottom + 3);
        ASSERT_FALSE(gRecordedBars.empty());
        for (const Rect &r : gRecordedBars) {
            EXPECT_GE(r.left, 30);
            EXPECT_LE(r.right, 30 + bounds.right);
            EXPECT_GE(r.top, 30);
            EXPECT_LE(r.bottom, 30 + bounds.bottom);
        }
    }
}

// While drawing the magnification is whole percent: 80.5 % draws as 80 %, and is 80.5 again
// afterwards; the measurement keeps the fraction.
TEST_F(VintrelTest, FractionalMagnificationIsDrawnWholeAndRestored) {
    UseLabelLayout();
    // A long symbol (about 200 mm), on which half a percent is several points.
    ASSERT_EQ(MakeNamed("Code 128", "Vintrel-128 Vintrel-128 Vintrel-128", "", 80.5), 0);
    auto draw = [](double magnification, int *right) {
        gMagnification = magnification;
        WorldCanvas canvas(800, 200);
        gScaleMode = kScaleNone;
        int bottom = 0;
        DrawSymbol(10, 10, right, &bottom, 0);
        return canvas.Snap();
    };
    int right805 = 0, right80 = 0, right81 = 0;
    const auto at805 = draw(80.5, &right805);
    EXPECT_EQ(gMagnification, 80.5);
    const auto at80 = draw(80, &right80);
    const auto at81 = draw(81, &right81);
    EXPECT_EQ(at805, at80);
    EXPECT_NE(at805, at81);
    EXPECT_EQ(right805, right80);
    Rect b805{}, b80{};
    gMagnification = 80.5;
    MeasureSymbolBounds(&b805, nullptr);
    EXPECT_EQ(gMagnification, 80.5);
    gMagnification = 80;
    MeasureSymbolBounds(&b80, nullptr);
    EXPECT_GT(b805.right, b80.right);
    EXPECT_EQ(b80.right, right805 - 10); // drawn: the rectangle of 80 %
}

// Drawing never changes the encoder's output: a DataBar Expanded Stacked symbol with a 2-D
// component drawn twice gives the same pixels, and its composite row count stays as made.
TEST_F(VintrelTest, DataBarWithCompositeDrawnTwiceIsTheSame) {
    UseLabelLayout();
    gCodeFamily = kFamilyDataBar;
    gCodeVariant = 6;
    gMagnification = 200;
    gBarHeight = 60;
    const std::string data = "(01)98898765432106|(10)ABC";
    SplitCodeText(data.c_str(), int(data.size()), "4", 1);
    ASSERT_EQ(MakeBarcode(), 0);
    const int rows = gCompositeRowCount;
    ASSERT_GT(rows, 0);
    Rect bounds{};
    MeasureSymbolBounds(&bounds, nullptr);
    WorldCanvas canvas(bounds.right + 40, bounds.bottom + 40);
    gScaleMode = kScaleNone;
    int right = 0, bottom = 0;
    DrawSymbol(20, 20, &right, &bottom, 0);
    const auto first = canvas.Snap();
    EXPECT_GT(canvas.CountBlack(), 1000);
    canvas.Clear();
    DrawSymbol(20, 20, &right, &bottom, 0);
    EXPECT_EQ(canvas.Snap(), first);
    EXPECT_EQ(gCompositeRowCount, rows);
}

// Codablock F draws every row in order, one line size high each, each row a Code 128 line that a
// reader reads; the result is the line size times one more than the rows.
TEST_F(VintrelTest, CodablockFRowsAreDrawnAndRead) {
    UseLabelLayout();
    gCodeFamily = kFamilyCodablockF;
    gCodeVariant = 0;
    gMagnification = 300;
    gBarHeight = 40;
    gBwrMicrons = 0;
    const char *data = "VINTREL CODABLOCK F TEST";
    SplitCodeText(data, int(std::strlen(data)), "", 0);
    ASSERT_EQ(MakeBarcode(), 0);
    const int rows = int(ElementRows().size());
    ASSERT_EQ(rows, 3);
    Drawing d = DrawCurrentSymbol();
    const int S = 30; // 10 points at 300 %
    EXPECT_EQ(d.result, S * (rows + 1));
    const Raster r = WorldAsPng(d, TempDir() + "/codablock.png");
    // The blanks are dropped from the entered data.
    static const char *const kRowTexts[] = {"VINTRELCOD", "ABLOCKFTES"};
    for (int row = 0; row < 2; row++) {
        SCOPED_TRACE(row);
        // Row k stands between the symbol's top plus k and k + 1 line sizes, one line size down.
        Raster band;
        band.width = r.width;
        band.height = S - 4;
        const int top = kMargin + S * (row + 1) - S + 2;
        band.pixels.assign(r.pixels.begin() + size_t(top) * size_t(r.width),
                           r.pixels.begin() + size_t(top + band.height) * size_t(r.width));
        const DecodedSymbol s = DecodeRaster(band, "Code128");
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.text, kRowTexts[row]);
    }
}

// A Data Matrix size "R X C" in the second field sets the height to R / C of the width; a size
// without "X" or with a zero count is drawn square instead of dividing by zero.
TEST_F(VintrelTest, DataMatrixRectangleSizes) {
    struct Case {
        const char *second;
        bool square;
    };
    static const Case kCases[] = {{"8X18", false}, {"", true}, {"18", true}, {"8X0", true}, {"0X18", true}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.second);
        ResetAllGlobals();
        UseLabelLayout();
        ASSERT_EQ(MakeNamed("DataMatrix", "Vintrel", "", 100), 0);
        std::strcpy(gSecondField, c.second);
        gSecondFieldLength = int(std::strlen(c.second));
        Rect bounds{};
        MeasureSymbolBounds(&bounds, nullptr);
        if (c.square) {
            EXPECT_EQ(bounds.bottom, bounds.right);
        } else {
            EXPECT_EQ(bounds.bottom, int(double(bounds.right) / 18 * 8));
        }
        WorldCanvas canvas(bounds.right + 20, bounds.bottom + 20);
        gScaleMode = kScaleNone;
        int right = 0, bottom = 0;
        DrawSymbol(0, 0, &right, &bottom, 0);
        EXPECT_EQ(bottom, bounds.bottom);
    }
}

// The edge cases of the symbol drawing: transparency, the white ground of 2-D symbols, the ITF
// retailer bearer, the cut marks' inset, colours, gauge marks on 2-D symbols, the copy page.
TEST_F(VintrelTest, SymbolDrawingEdgeCases) {
    UseLabelLayout();
    gScaleMode = kScaleNone;
    int right = 0, bottom = 0;
    {
        SCOPED_TRACE("transparent: no background, the symbol colour still set");
        ASSERT_EQ(MakeNamed("EAN 13", "590123412345", "", 100), 0);
        gTransparent = 1;
        gBackgroundYellow = 100;
        gColourCyan = 100;
        gColourBlack = 0;
        ColorCanvas canvas(200, 150);
        PatBlt(canvas.context, 0, 0, 200, 150, BLACKNESS);
        DrawSymbol(5, 5, &right, &bottom, 0);
        EXPECT_EQ(canvas.Count(RGB(255, 255, 0), RECT{0, 0, 200, 150}), 0);
        EXPECT_EQ(canvas.Count(RGB(255, 255, 255), RECT{0, 0, 200, 150}), 0);
        EXPECT_GT(canvas.Count(RGB(0, 255, 255), RECT{0, 0, 200, 150}), 100);
    }
    {
        SCOPED_TRACE("2-D symbol on a coloured item background: white ground");
        ResetAllGlobals();
        UseLabelLayout();
        gScaleMode = kScaleNone;
        ASSERT_EQ(MakeNamed("QRCode", "Vintrel", "", 100), 0);
        gBackgroundYellow = 100;
        ColorCanvas canvas(200, 200);
        DrawSymbol(5, 5, &right, &bottom, 0);
        EXPECT_EQ(canvas.Count(RGB(255, 255, 0), RECT{0, 0, 200, 200}), 0);
    }
    {
        SCOPED_TRACE("ITF retailer variant with no bearer: a top bar, the width 0 afterwards");
        ResetAllGlobals();
        UseLabelLayout();
        gScaleMode = kScaleNone;
        ASSERT_EQ(MakeNamed("ITF 14", "1540014128876", "", 100), 0);
        gCodeVariant = 6;
        gBearerLineWidth = 0;
        WorldCanvas canvas(400, 200);
        DrawSymbol(10, 10, &right, &bottom, 0);
        EXPECT_EQ(gBearerLineWidth, 0);
        EXPECT_TRUE(canvas.Black(100, 10)); // 2-point bar along the top
        EXPECT_TRUE(canvas.Black(100, 11));
    }
    {
        SCOPED_TRACE("cut marks with inset 15: the inset is 15 again");
        ResetAllGlobals();
        UseLabelLayout();
        gScaleMode = kScaleNone;
        ASSERT_EQ(MakeNamed("EAN 13", "590123412345", "", 100), 0);
        gCutMarks = 1;
        gInset = 15;
        gBearerLineWidth = 2;
        WorldCanvas canvas(400, 200);
        DrawSymbol(10, 10, &right, &bottom, 0);
        EXPECT_EQ(gInset, 15);
        EXPECT_TRUE(canvas.Black(10 + 9, 12)); // the top-left cut mark's upright
    }
    {
        SCOPED_TRACE("colours");
        ColorCanvas canvas(4, 4);
        RGBColor c{};
        SetForeColorCmyk(0, 0, 0, 0);
        GetForeColor(&c);
        EXPECT_EQ(c.red, 65280);
        EXPECT_EQ(c.blue, 65280);
        SetForeColorCmyk(0, 0, 0, 100);
        GetForeColor(&c);
        EXPECT_EQ(c.red, 0);
        EXPECT_EQ(c.green, 0);
        SetForeColorCmyk(60, 0, 0, 50);
        GetForeColor(&c);
        EXPECT_EQ(c.red, 0);
        EXPECT_EQ(c.green, 32512); // (int)(50 x 655.355) = 32767, high byte 127
    }
    {
        SCOPED_TRACE("H gauges on a 2-D symbol: no marks; the copy page changes nothing");
        ResetAllGlobals();
        UseLabelLayout();
        gScaleMode = kScaleNone;
        ASSERT_EQ(MakeNamed("DataMatrix", "Vintrel", "", 100), 0);
        WorldCanvas canvas(100, 100);
        DrawSymbol(5, 5, &right, &bottom, 0);
        const auto plain = canvas.Snap();
        canvas.Clear();
        gHGauges = 1;
        DrawSymbol(5, 5, &right, &bottom, 0);
        EmitCopyPage();
        EXPECT_EQ(canvas.Snap(), plain);
    }
}

// Module geometry of a small Data Matrix at 100 %: bands of 12 points with 3-point modules,
// the first column one module right of the symbol's left (plus its one-point edge); in
// single-code mode module rows of 99 hundredths of a millimetre standing 99 apart, and columns
// 1000 micrometres apart (each position truncated), each module reaching to where the next
// column begins: modules of one width left a gap of a hundredth every few columns, which a
// raster of the picture showed as a white seam.
TEST_F(VintrelTest, DataMatrixModuleGeometry) {
    for (int label = 1; label >= 0; label--) {
        SCOPED_TRACE(label);
        ResetAllGlobals();
        if (label) UseLabelLayout();
        ASSERT_EQ(MakeNamed("DataMatrix", "123456", "", 100), 0);
        gTransparent = 1;
        gRecordedBars.clear();
        gBarRectProc = RecordBar;
        ColorCanvas canvas(1200, 1200);
        gScaleMode = kScaleNone;
        int right = 0, bottom = 0;
        DrawSymbol(0, 0, &right, &bottom, 0);
        ASSERT_FALSE(gRecordedBars.empty());
        const int side = label ? 3 : 99;
        int left = 1 << 30, top = 1 << 30;
        for (const Rect &r : gRecordedBars) {
            if (label) {
                EXPECT_EQ(r.right - r.left, side);
            } else {
                EXPECT_TRUE(r.right - r.left == side || r.right - r.left == side + 1) << r.right - r.left;
            }
            EXPECT_EQ(r.bottom - r.top, side);
            left = std::min(left, r.left);
            top = std::min(top, r.top);
        }
        // Columns stand a module apart: 3 points, or 1000 micrometres (99.2 hundredths, each
        // position truncated); rows a quarter band apart: 3 points or 99 hundredths.
        const double pitch = label ? 3 : 72 * 35000 / 25400.0;
        for (const Rect &r : gRecordedBars) {
            const double columns = (r.left - left) / pitch;
            EXPECT_NEAR(r.left - left, std::round(columns) * pitch, 1.0);
            if (!label) {
                // The right edge is the next column's left edge, truncated as every position is.
                const int column = int(std::round(columns));
                EXPECT_EQ(r.left - left, int(column * pitch));
                EXPECT_EQ(r.right - left, int((column + 1) * pitch));
            }
            EXPECT_EQ((r.top - top) % side, 0);
        }
        if (label) {
            EXPECT_EQ(left, 1 + 3); // h + 1, then one module
        }
    }
}

// The character routines: advances of "M" and "A", the scaled text size, Code 39 variant 1
// between asterisks, the postal rows.
TEST_F(VintrelTest, LinearCharacterAndRowRoutines) {
    WorldCanvas canvas(100, 100);
    gScaleMode = kScaleNone;
    EXPECT_EQ(DrawGlyph("M", 10, 50), 3122);
    EXPECT_EQ(DrawGlyph("A", 10, 50), 0);
    EXPECT_EQ(DrawGlyph("(", 10, 50), 1320);
    gMagnification = 150;
    SetScaledTextSize(100, 10);
    EXPECT_DOUBLE_EQ(gHumanTextScale, 1.5);
    EXPECT_EQ(gTextSize, 100);

    static std::string glyphs;
    gGlyphProc = [](const char *c, int h, int v) {
        glyphs += *c;
        return DrawGlyph(c, h, v);
    };
    UseLabelLayout();
    ASSERT_EQ(MakeNamed("Code 39", "VINTREL", "", 100), 0);
    gCodeVariant = 1;
    glyphs.clear();
    WorldCanvas wide(600, 200);
    int right = 0, bottom = 0;
    DrawSymbol(0, 0, &right, &bottom, 0);
    EXPECT_EQ(glyphs.substr(0, 9), "*VINTREL*");

    // The digits of ITF are spaced by '?' elements of the text row: spaces, as the vector files
    // have them, not question marks.
    for (const char *name : {"ITF 14", "ITF"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(MakeNamed(name, "1540014128876", "", 100), 0);
        glyphs.clear();
        WorldCanvas itf(1200, 300);
        DrawSymbol(0, 0, &right, &bottom, 0);
        EXPECT_NE(glyphs.find("15400141288"), std::string::npos) << glyphs;
        EXPECT_EQ(glyphs.find('?'), std::string::npos) << glyphs;
    }

    // The captions of ISBN and ISSN hold the symbol font's caption characters ("[_]^" for
    // "ISBN"): drawn as the letters they stand for, not as brackets and underscores.
    static std::string strings;
    gGlyphStringProc = [](const char *text, int h, int v, int count) {
        strings.append(text, size_t(count));
        return DrawGlyphString(text, h, v, count);
    };
    struct Caption {
        const char *name, *data, *caption;
        const std::string *drawn;
    };
    for (const Caption &c : {Caption{"ISBN -OCRB", "030640615", "ISBN 0-306-40615-2", &strings},
                             Caption{"ISSN -OCRB", "031784700", "ISSN", &glyphs}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(MakeNamed(c.name, c.data, "", 100), 0);
        glyphs.clear();
        strings.clear();
        WorldCanvas caption(800, 300);
        DrawSymbol(0, 0, &right, &bottom, 0);
        EXPECT_NE(c.drawn->find(c.caption), std::string::npos) << *c.drawn;
        EXPECT_EQ(c.drawn->find_first_of("[]^_"), std::string::npos) << *c.drawn;
    }

    struct Postal {
        const char *name;
        const char *data;
        size_t bands;
    };
    for (const Postal &p : {Postal{"Royal Mail", "SN34RD1A", 3}, Postal{"ZIP 4+", "12345", 2}}) {
        SCOPED_TRACE(p.name);
        ResetAllGlobals();
        UseLabelLayout();
        gScaleMode = kScaleNone;
        ASSERT_EQ(MakeNamed(p.name, p.data, "", 100), 0);
        gRecordedBars.clear();
        gBarRectProc = RecordBar;
        WorldCanvas world(800, 200);
        DrawSymbol(0, 0, &right, &bottom, 0);
        std::vector<int> tops;
        for (const Rect &r : gRecordedBars)
            if (std::find(tops.begin(), tops.end(), r.top) == tops.end()) tops.push_back(r.top);
        EXPECT_EQ(tops.size(), p.bands);
    }
}

// The text line of the GS1 matrix codes as the port draws a single code: the element string with its AIs in
// brackets (GS1 Data Matrix, CIP Data Matrix and GS1 QR Code used to show the "\1" marks, or the
// FNC1 byte, of the encoder's form); GS1 Aztec and GS1 Code One draw it as typed.
TEST_F(VintrelTest, Gs1MatrixCodesShowTheirElementString) {
    struct Case {
        int family, variant;
        const char *data, *shown;
    };
    const Case kCases[] = {
        {kFamilyDataMatrix, 2, "(21)0bHBI123(10)ABC", "(21)0bHBI123(10)ABC"},
        {kFamilyDataMatrix, 3, "(01)03400930000007", "(01)03400930000007"},
        {kFamilyQrCode, 1, "(21)0bHBI123(10)ABC", "(21)0bHBI123(10)ABC"},
        {kFamilyAztec, 1, "(21)0bHBI123(10)ABC", "(21)0bHBI123(10)ABC"},
        {kFamilyCodeOne, 1, "(21)0bHBI123(10)ABC", "(21)0bHBI123(10)ABC"},
    };
    static std::string strings;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.data);
        ResetAllGlobals();
        gScaleMode = kScaleNone;
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        gMagnification = 100;
        gHumanReadable = 1;
        SplitCodeText(c.data, int(std::strlen(c.data)), "", 0);
        ASSERT_EQ(MakeBarcode(), 0);
        gGlyphProc = DrawGlyph;
        gBarRectProc = [](Rect *) { return 0; };
        gGlyphStringProc = [](const char *text, int h, int v, int count) {
            strings.append(text, size_t(count));
            return 0;
        };
        strings.clear();
        WorldCanvas world(800, 400);
        int right = 0, bottom = 0;
        DrawSymbol(0, 0, &right, &bottom, 0);
        EXPECT_EQ(strings, c.shown);
    }
}
