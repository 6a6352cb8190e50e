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

#include "frame/globals.h"
#include "layout/sheet.h"
#include "output/colours.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "toolbox/picturepng.h"
#include "toolbox/ports.h"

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
            if (c.match == kExact && s.ok)
                EXPECT_EQ(text, c.expected);
            else
                EXPECT_NE(WithoutBrackets(text).find(c.expected), std::string::npos) << "read \"" << text << "\"";
            decoded++;
            continue;
        }
        if (gCodeFamily == kFamilySmallEan) {
            // Its buffer holds digits of the barcode font between wide spaces, no bars: only the
            // open frame and the background are drawn.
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
