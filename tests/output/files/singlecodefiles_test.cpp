// A single code saved through command strings into its raster files and its metafile: each is
// the box of the code's EPS file (its %%BoundingBox) at the file's resolution, the whole symbol
// inside, read back by ImageMagick and decoded by zxing-cpp; the metafile's header declares the
// same box as its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "output/saveoutput.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/png_raster.h"

namespace {

namespace fs = std::filesystem;

struct PointSize {
    double width = 0, height = 0;
};

int32_t Little32(const std::string &b, size_t at) {
    return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
                   uint32_t(uint8_t(b[at + 3])) << 24);
}

// A light-margin mark found beside the bars: its ink box (right and bottom exclusive) and which
// way it points, +1 right, -1 left, 0 none found. A chevron's middle rows stand nearer its point
// than its top and bottom rows do.
struct MarginMark {
    int left = 0, top = 0, right = 0, bottom = 0;
    int points = 0;
};

// The mark in the columns [x0, x1) of the image.
MarginMark FindMark(const Raster &image, int x0, int x1) {
    auto dark = [&](int x, int y) { return image.pixels[size_t(y) * size_t(image.width) + size_t(x)] < 128; };
    MarginMark m{x1, image.height, x0, 0, 0};
    for (int y = 0; y < image.height; y++)
        for (int x = x0; x < x1; x++)
            if (dark(x, y)) {
                m.left = std::min(m.left, x);
                m.right = std::max(m.right, x + 1);
                m.top = std::min(m.top, y);
                m.bottom = std::max(m.bottom, y + 1);
            }
    if (m.right <= m.left) return MarginMark{};
    const int third = (m.bottom - m.top) / 3;
    double middle = 0, outer = 0;
    int inMiddle = 0, inOuter = 0;
    for (int y = m.top; y < m.bottom; y++)
        for (int x = m.left; x < m.right; x++) {
            if (!dark(x, y)) continue;
            const bool mid = y >= m.top + third && y < m.bottom - third;
            (mid ? middle : outer) += x;
            (mid ? inMiddle : inOuter)++;
        }
    if (inMiddle == 0 || inOuter == 0) return m;
    const double lean = middle / inMiddle - outer / inOuter;
    m.points = lean > 1 ? 1 : lean < -1 ? -1 : 0;
    return m;
}

// The first and last columns of bars: dark over more than half the image's height.
std::pair<int, int> BarColumns(const Raster &image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width; x++) {
        int n = 0;
        for (int y = 0; y < image.height; y++)
            n += image.pixels[size_t(y) * size_t(image.width) + size_t(x)] < 128;
        if (n > image.height / 2) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

// The %%BoundingBox an EPS file declares (llx lly urx ury, in points); false when it has none.
bool DeclaredBox(const std::string &path, double box[4]) {
    const std::string bytes = ReadFileBytes(path);
    const size_t at = bytes.find("%%BoundingBox:");
    if (at == std::string::npos) return false;
    std::istringstream in(bytes.substr(at + 14, 200));
    in >> box[0] >> box[1] >> box[2] >> box[3];
    return bool(in);
}

class SingleCodeFilesTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        gMagnification = 100;
        gBarHeight = gBarHeightEntered = 22.85;
    }

    // The one file the command wrote into a fresh folder ("" when none or several). A BMP kind
    // is chosen as the Format menu chooses it, the other outputs by the command's "saved" key.
    std::string Make(const std::string &type, const std::string &data, const std::string &saved, int bmpKind = 0,
                     const std::string &options = "", const std::string &keys = "") {
        const std::string folder = TempDir() + "/f" + std::to_string(++runs_) + "/";
        fs::create_directories(folder);
        std::string text = "type:\"" + type + "\",data:\"" + data + "\",saveto:\"" + folder + "\"";
        if (!options.empty()) text += ",options:\"" + options + "\"";
        if (!keys.empty()) text += "," + keys;
        if (bmpKind) {
            gOutputKind = bmpKind;
            gOutputToFile = kToFile;
        } else {
            text += ",saved:\"" + saved + "\"";
        }
        std::snprintf(gDdeCommand, sizeof gDdeCommand, "%s", text.c_str());
        RunDdeCommand(gDdeCommand, 1);
        std::vector<std::string> files;
        for (const auto &entry : fs::directory_iterator(folder))
            files.push_back(entry.path().string());
        return files.size() == 1 ? files[0] : "";
    }

    // The EPS file's bounding box: its width and height in points.
    PointSize EpsBox(const std::string &type, const std::string &data) {
        double box[4] = {};
        if (!DeclaredBox(Make(type, data, "eps5"), box)) return PointSize{};
        return PointSize{box[2] - box[0], box[3] - box[1]};
    }

    // The image read back by ImageMagick, as grey.
    Raster ReadImage(const std::string &path) {
        const std::string png = TempDir() + "/image.png";
        fs::remove(png);
        const std::string command = "convert '" + path + "' -colorspace Gray 'PNG8:" + png + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return Raster{};
        return ReadPngRaster(png);
    }

    int runs_ = 0;
};

// The raster file of a single code is its box at the file's pixels a point (rounded up to a whole
// pixel), and still decodes. The images were the item's rectangle in whole points, grown
// by the drawing's bounds: an EAN-13 108 x 68 points against its box of 108.64 x 64.77.
TEST_F(SingleCodeFilesTest, RasterFilesAreTheBoxOfTheEpsFile) {
    struct Code {
        const char *type, *data, *format, *expected;
    };
    const Code codes[] = {
        {"EAN 13", "590123412345", "EAN-13", "5901234123457"},
        {"UPC A", "03600029145", "UPC-A", "036000291452"},
        {"QRCode", "Vintrel 123", "QRCode", "Vintrel 123"},
    };
    struct Output {
        const char *saved;
        int bmpKind;
        double dpi;
    };
    const Output outputs[] = {{"tiff", 0, 600}, {"bmp600", kOutputBmp600, 600}, {"bmp72", kOutputBmp72, 72}};
    for (const Code &code : codes) {
        const PointSize box = EpsBox(code.type, code.data);
        ASSERT_GT(box.width, 0) << code.type;
        for (const Output &output : outputs) {
            SCOPED_TRACE(std::string(code.type) + " " + output.saved);
            const std::string path = Make(code.type, code.data, output.saved, output.bmpKind);
            ASSERT_FALSE(path.empty());
            const Raster image = ReadImage(path);
            ASSERT_GT(image.width, 0);
            // The box rounded up to whole pixels; the drawing's text may reach a little below
            // the bars where the vector file's does not: within half a point and a pixel.
            const double slack = 0.5 * output.dpi / 72 + 1;
            EXPECT_NEAR(image.width, std::ceil(box.width * output.dpi / 72 - 1e-6), slack);
            EXPECT_NEAR(image.height, std::ceil(box.height * output.dpi / 72 - 1e-6), slack);
            if (output.dpi == 600) {
                EXPECT_EQ(DecodeRaster(image, code.format).text, code.expected);
            }
        }
    }
}

// The modules of a 600 dpi QR Code lie on whole pixels: no thin white line runs through the
// solid areas (a picture scaled from whole points left one every 117 pixels), and every row of
// the symbol changes colour only at module edges, never leaving a run of one or two pixels.
TEST_F(SingleCodeFilesTest, MatrixModulesHaveNoSeams) {
    for (const char *saved : {"tiff", "bmp600"}) {
        SCOPED_TRACE(saved);
        const std::string path = Make("QRCode", "Vintrel 123", saved, saved[0] == 'b' ? kOutputBmp600 : 0);
        const Raster image = ReadImage(path);
        ASSERT_GT(image.width, 0);
        // The symbol: the rows from the first dark pixel down to the first wholly white row after
        // it (the text below it is left out).
        auto dark = [&](int x, int y) { return image.pixels[size_t(y) * size_t(image.width) + size_t(x)] < 128; };
        auto rowHasInk = [&](int y) {
            for (int x = 0; x < image.width; x++)
                if (dark(x, y)) return true;
            return false;
        };
        int top = 0;
        while (top < image.height && !rowHasInk(top))
            top++;
        int bottom = top;
        while (bottom < image.height && rowHasInk(bottom))
            bottom++;
        ASSERT_GT(bottom - top, 100);
        int shortRuns = 0;
        for (int y = top; y < bottom; y++) {
            int x = 0;
            while (x < image.width && !dark(x, y))
                x++;
            while (x < image.width) {
                const bool colour = dark(x, y);
                int run = 0;
                while (x + run < image.width && dark(x + run, y) == colour)
                    run++;
                if (x + run < image.width && run < 3) shortRuns++;
                x += run;
            }
        }
        EXPECT_EQ(shortRuns, 0);
        EXPECT_EQ(DecodeRaster(image, "QRCode").text, "Vintrel 123");
    }
}

// The page of a file read back as grey at 300 dpi: PostScript and PDF by Ghostscript (an EPS at its
// bounding box), images by ImageMagick.
static Raster ReadPage(const std::string &path, const std::string &dir) {
    const std::string pgm = dir + "/page.pgm";
    fs::remove(pgm);
    const bool image = path.size() > 4 && path.substr(path.size() - 4) == ".TIF";
    const std::string command = image ? "convert '" + path + "' -colorspace Gray -depth 8 '" + pgm + "' >/dev/null 2>&1"
                                      : "gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=pgmraw -r300 -o '" + pgm +
                                            "' '" + path + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return Raster{};
    const GreyImage grey = ReadPgm(pgm);
    return Raster{grey.width, grey.height, std::vector<uint8_t>(grey.pixels.begin(), grey.pixels.end())};
}

// A bearer box around a matrix code stands around the symbol, a margin in from it on every side,
// in the vector files and in the image alike: the page is about as tall as wide and decodes. The
// box went below the symbol's frame: a box twice as tall as wide, the symbol in its upper half and
// the box's bars over it (and in the image the symbol over the box's upper left corner).
TEST_F(SingleCodeFilesTest, MatrixBearerBoxStandsAroundTheSymbol) {
    struct Code {
        const char *type, *data, *options, *format, *expected; // expected: zxing-cpp's decode
    };
    const Code codes[] = {
        {"DataMatrix", "Vintrel 2026", "box,noHumans", "DataMatrix", "Vintrel 2026"},
        {"QRCode", "Vintrel 2026", "box,noHumans", "QRCode", "Vintrel 2026"},
        {"GS1 DataMatrix", "(01)09501101530008(17)261231(10)ABC", "box,noHumans", "DataMatrix",
         "01095011015300081726123110ABC"},
    };
    for (const Code &code : codes) {
        for (const char *saved : {"eps5", "pdf", "tiff"}) {
            SCOPED_TRACE(std::string(code.type) + " " + code.options + " " + saved);
            const std::string path = Make(code.type, code.data, saved, 0, code.options);
            ASSERT_FALSE(path.empty());
            const Raster page = ReadPage(path, TempDir());
            ASSERT_GT(page.width, 0);
            EXPECT_NEAR(double(page.height) / page.width, 1.0, 0.05);
            EXPECT_EQ(DecodeRaster(page, code.format).text, code.expected);
        }
    }
}

// A matrix code's text line shows control characters of its data as spaces, in every file alike:
// the box was measured with the symbol font's bars at their codes, the vector text left them out
// and the image drew them at another width, so the text stood apart from the box and the image's
// symbol lost its quiet zone (its Data Matrix no longer read).
TEST_F(SingleCodeFilesTest, ControlCharactersInAMatrixCodesTextAreSpaces) {
    std::string controls = "A", spaces = "A";
    for (int c = 1; c < 32; c++)
        if (c != '\v') { // a vertical tab is refused (it parts a barcode item's fields)
            controls += char(c);
            spaces += ' ';
        }
    controls += "XYZ";
    spaces += "XYZ";
    for (const char *type : {"DataMatrix", "QRCode"}) {
        for (const char *saved : {"eps5", "pdf", "tiff"}) {
            SCOPED_TRACE(std::string(type) + " " + saved);
            const Raster withControls = ReadPage(Make(type, controls, saved), TempDir());
            const Raster withSpaces = ReadPage(Make(type, spaces, saved), TempDir());
            ASSERT_GT(withControls.width, 0);
            EXPECT_NEAR(withControls.width, withSpaces.width, 1);
            // (QR Code takes the spaces in a denser mode: a smaller symbol, as tall as its own.)
            if (std::string(type) == "DataMatrix") {
                EXPECT_NEAR(withControls.height, withSpaces.height, 1);
            }
            EXPECT_EQ(DecodeRaster(withControls, type).text, controls);
        }
    }
}

// The box Ghostscript's bbox device finds around the marks of a file, in points.
static bool InkBox(const std::string &path, const std::string &dir, double box[4]) {
    const std::string out = dir + "/bbox.txt";
    const std::string command = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox '" + path + "' >'" + out + "' 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    const std::string text = ReadFileBytes(out);
    const size_t at = text.find("%%HiResBoundingBox:");
    if (at == std::string::npos) return false;
    std::istringstream in(text.substr(at + 19, 200));
    in >> box[0] >> box[1] >> box[2] >> box[3];
    return bool(in);
}

// An EAN-13 whose text is taller than its bar height leaves (the text grows with the size, the
// height in millimetres does not): the height grows so that the bars stand above the digits, in
// the vector files and the image alike; each decodes, and every mark of the EPS file lies inside
// its %%BoundingBox. The bars ran from the top down to below it, drawn upside down over the
// digits (size 2000: from y = 200 to 74.44), or were left a hairline.
TEST_F(SingleCodeFilesTest, BarsStandAboveTextTallerThanTheBarHeight) {
    struct Case {
        const char *keys, *options;
        bool image; // the TIFF too: at 2000 % it is wider than ImageMagick reads (16K pixels)
    };
    const Case cases[] = {
        {"size:\"800\"", "", true},
        {"size:\"2000\"", "", false},
        {"size:\"300\",height:\"10\"", "", true},
        {"size:\"300\"", "box,CutMarks", true},
    };
    for (const Case &c : cases) {
        for (const char *saved : {"eps5", "pdf", "tiff"}) {
            if (!c.image && saved[0] == 't') continue;
            SCOPED_TRACE(std::string(c.keys) + " " + c.options + " " + saved);
            const std::string path = Make("EAN 13", "501234567890", saved, 0, c.options, c.keys);
            ASSERT_FALSE(path.empty());
            const Raster page = ReadPage(path, TempDir());
            ASSERT_GT(page.width, 0);
            EXPECT_EQ(DecodeRaster(page, "EAN-13").text, "5012345678900");
            if (std::string(saved) != "eps5") continue;
            double declared[4] = {};
            ASSERT_TRUE(DeclaredBox(path, declared));
            double ink[4] = {};
            ASSERT_TRUE(InkBox(path, TempDir(), ink));
            // Within the bbox device's own rounding of a few hundredths of a point.
            EXPECT_GE(ink[0], declared[0] - 0.05);
            EXPECT_GE(ink[1], declared[1] - 0.05);
            EXPECT_LE(ink[2], declared[2] + 0.05);
            EXPECT_LE(ink[3], declared[3] + 0.05);
        }
    }
}

// "Bars Only" (a negative height) makes bars of the height given, with the text's height added
// below them, once: the vector files are the bars and the digits, the same height as the image,
// and decode. The vector files added the text height a second time, as a white band between the
// bars and the digits: an EAN-13 10 points taller than its TIFF, a Code 128 20 points.
TEST_F(SingleCodeFilesTest, BarsOnlyAddsTheTextHeightOnce) {
    struct Case {
        const char *type, *data, *format, *expected;
        double textPoints; // the text's height at 100 %
    };
    const Case cases[] = {
        {"EAN 13", "501234567890", "EAN-13", "5012345678900", 10},
        {"Code 128", "VINTREL-1", "Code128", "VINTREL-1", 20},
    };
    const double height = 20 * 72 / 25.4; // the bars, in points
    for (const Case &c : cases) {
        for (const char *saved : {"eps5", "pdf", "tiff"}) {
            SCOPED_TRACE(std::string(c.type) + " " + saved);
            const std::string path = Make(c.type, c.data, saved, 0, "", "size:\"100\",height:\"-20\"");
            ASSERT_FALSE(path.empty());
            const Raster page = ReadPage(path, TempDir());
            ASSERT_GT(page.width, 0);
            EXPECT_EQ(DecodeRaster(page, c.format).text, c.expected);
            // The vector files are read at 300 dpi, the TIFF is 600 dpi; its text may reach a little
            // below where the vector files' does: within half a point and a pixel.
            const double dpi = saved[0] == 't' ? 600 : 300;
            EXPECT_NEAR(page.height, (height + c.textPoints) * dpi / 72, 0.5 * dpi / 72 + 1);
            if (saved[0] != 'e') continue;
            double box[4] = {};
            ASSERT_TRUE(DeclaredBox(path, box));
            EXPECT_NEAR(box[3] - box[1], height + c.textPoints, 0.01);
        }
    }
}

// The metafile of a single code declares the box of its EPS file as its frame, in hundredths of a
// millimetre, with a reference device of a hundred pixels a millimetre, the unit the code is
// drawn in: a reader shows the code at its size. It was the item's rectangle read as screen
// pixels: a QR Code 60 cm wide; and then the box grown to the header's bounds, which count a
// text's whole cell (below the letters and above them), about 3 points taller than the box.
TEST_F(SingleCodeFilesTest, MetafileFrameIsTheBoxOfTheEpsFile) {
    struct Code {
        const char *type, *data;
    };
    for (const Code &code : {Code{"QRCode", "Vintrel 123"}, Code{"Code 39", "VINTREL-39"}}) {
        SCOPED_TRACE(code.type);
        const PointSize box = EpsBox(code.type, code.data);
        const std::string emf = ReadFileBytes(Make(code.type, code.data, "pictfile"));
        ASSERT_GE(emf.size(), 108u);
        EXPECT_EQ(Little32(emf, 72), 100000);
        EXPECT_EQ(Little32(emf, 76), 100000);
        EXPECT_EQ(Little32(emf, 80), 1000);
        EXPECT_EQ(Little32(emf, 84), 1000);
        const int32_t frame[4] = {Little32(emf, 24), Little32(emf, 28), Little32(emf, 32), Little32(emf, 36)};
        const double boxWidth = box.width * 2540 / 72, boxHeight = box.height * 2540 / 72;
        EXPECT_NEAR(frame[2] - frame[0], boxWidth, 2);
        EXPECT_NEAR(frame[3] - frame[1], boxHeight, 2);
    }
}

// The light-margin marks of EAN symbols point outward in the raster files as in the EPS file (read
// by Ghostscript at the same 600 dpi), and are the same size there: "<" after the bars (or after an
// add-on) is the symbol font's chevron pointing right, ">" before EAN-8's bars the one pointing
// left. The raster files drew the characters of the font standing for the symbol font, which point
// inward. EAN-13's leading digit stands where a left mark would, so only its right mark is looked at.
TEST_F(SingleCodeFilesTest, LightMarginMarksPointOutwardAsInTheEpsFile) {
    struct Code {
        const char *type, *data, *format, *expected;
        bool leftMark;
    };
    const Code codes[] = {
        {"EAN 13", "501234567890", "EAN-13", "5012345678900", false},
        {"EAN 13", "501234567890|52495", "EAN-13", "5012345678900", false}, // the mark after the add-on
        {"EAN 8", "5012345", "EAN-8", "50123452", true},
    };
    struct Output {
        const char *saved;
        int bmpKind;
    };
    const Output outputs[] = {{"tiff", 0}, {"bmp600", kOutputBmp600}};
    for (const Code &code : codes) {
        SCOPED_TRACE(std::string(code.type) + " " + code.data);
        const std::string png = TempDir() + "/eps.png";
        ASSERT_EQ(RunGhostscript("-dEPSCrop -sDEVICE=pnggray -r600 -sOutputFile='" + png + "' '" +
                                 Make(code.type, code.data, "eps5") + "'"),
                  0);
        const Raster eps = ReadPngRaster(png);
        const auto [epsFirst, epsLast] = BarColumns(eps);
        ASSERT_GE(epsFirst, 0);
        const MarginMark epsRight = FindMark(eps, epsLast + 1, eps.width);
        const MarginMark epsLeft = FindMark(eps, 0, epsFirst);
        ASSERT_EQ(epsRight.points, 1);
        if (code.leftMark) {
            ASSERT_EQ(epsLeft.points, -1);
        }
        for (const Output &output : outputs) {
            SCOPED_TRACE(output.saved);
            const Raster image = ReadImage(Make(code.type, code.data, output.saved, output.bmpKind));
            ASSERT_GT(image.width, 0);
            EXPECT_EQ(DecodeRaster(image, code.format).text, code.expected);
            const auto [first, last] = BarColumns(image);
            ASSERT_GE(first, 0);
            // Each mark with its distance from the bars, and the EPS file's.
            struct Pair {
                MarginMark mark, expected;
                int gap, expectedGap;
            };
            const MarginMark right = FindMark(image, last + 1, image.width);
            std::vector<Pair> marks = {{right, epsRight, right.left - last, epsRight.left - epsLast}};
            if (code.leftMark) {
                const MarginMark left = FindMark(image, 0, first);
                marks.push_back({left, epsLeft, first - left.right, epsFirst - epsLeft.right});
            }
            for (const Pair &p : marks) {
                EXPECT_EQ(p.mark.points, p.expected.points);
                EXPECT_NEAR(p.mark.right - p.mark.left, p.expected.right - p.expected.left, 3);
                EXPECT_NEAR(p.mark.bottom - p.mark.top, p.expected.bottom - p.expected.top, 3);
                EXPECT_NEAR(p.gap, p.expectedGap, 3);
            }
        }
    }
}

// A code in a colour that a one-bit image takes for white (a cyan, a yellow, a spot colour whose
// process fallback is such a colour) is black in the 600 dpi BMP, which is the TIFF's size and
// decodes; the TIFF holds white and the colour asked, nothing else. The BMP was blank: the
// symbol's fills turned white in its monochrome bitmap.
TEST_F(SingleCodeFilesTest, LightSymbolColoursAreInkInTheBmp) {
    struct Colour {
        const char *keys, *rgb; // rgb: the colour as ImageMagick names it
    };
    const Colour colours[] = {
        {"colour:\"100 0 0 0\"", "#00FFFF"},
        {"colour:\"0 0 100 0\"", "#FFFF00"},
        {"spotname:\"Sky:100 0 0 0\"", "#00FFFF"},
    };
    struct Code {
        const char *type, *data, *format, *expected;
    };
    const Code codes[] = {
        {"Code 128", "VINTREL-1", "Code128", "VINTREL-1"},
        {"EAN 13", "501234567890|52495", "EAN-13", "5012345678900"},
        {"QRCode", "Vintrel 123", "QRCode", "Vintrel 123"},
    };
    for (const Colour &colour : colours) {
        for (const Code &code : codes) {
            SCOPED_TRACE(std::string(code.type) + " " + colour.keys);
            const std::string tiff = Make(code.type, code.data, "tiff", 0, "", colour.keys);
            ASSERT_FALSE(tiff.empty());
            const std::string list = TempDir() + "/colours.txt";
            ASSERT_EQ(std::system(
                          ("convert '" + tiff + "' -unique-colors -depth 8 txt:- >'" + list + "' 2>/dev/null").c_str()),
                      0);
            const std::string text = ReadFileBytes(list);
            std::vector<std::string> found;
            // After the header line, each line a colour: "x,y: (r,g,b)  #RRGGBB  name".
            for (size_t at = text.find(" #"); at != std::string::npos; at = text.find(" #", at + 8))
                found.push_back(text.substr(at + 1, 7));
            std::sort(found.begin(), found.end());
            std::vector<std::string> asked = {colour.rgb, "#FFFFFF"};
            std::sort(asked.begin(), asked.end());
            EXPECT_EQ(found, asked);
            const Raster tiffImage = ReadImage(tiff);
            ASSERT_GT(tiffImage.width, 0);

            const Raster bmp = ReadImage(Make(code.type, code.data, "", kOutputBmp600, "", colour.keys));
            ASSERT_GT(bmp.width, 0);
            EXPECT_EQ(bmp.width, tiffImage.width);
            EXPECT_NEAR(bmp.height, tiffImage.height, 1);
            EXPECT_EQ(DecodeRaster(bmp, code.format).text, code.expected);
        }
    }
}

// A bar width reduction of a step or more of the size (half the magnification in micrometres)
// raises the bars to the symbol font's thinner glyphs; the TIFF still draws them as bars, its
// box the EPS file's, and decodes. Such bars had no width of their own in the image: a TIFF of
// the text alone (a Code 128 1505 pixels wide against its EPS file's 2340).
TEST_F(SingleCodeFilesTest, ReducedBarsAreDrawnInTheTiff) {
    struct Code {
        const char *type, *data, *format, *expected;
    };
    const Code codes[] = {
        {"EAN 13", "501234567890", "EAN-13", "5012345678900"}, {"UPC A", "03600029145", "UPC-A", "036000291452"},
        {"Code 128", "VINTREL-1", "Code128", "VINTREL-1"},     {"Code 39", "VINTREL-39", "Code39", "VINTREL-39"},
        {"ITF 14", "1501234567890", "ITF", "15012345678907"},
    };
    for (const Code &code : codes) {
        for (const char *bwr : {"60", "150"}) {
            SCOPED_TRACE(std::string(code.type) + " bwr " + bwr);
            const std::string keys = std::string("size:\"100\",height:\"20\",bwr:\"") + bwr + "\"";
            double box[4] = {};
            ASSERT_TRUE(DeclaredBox(Make(code.type, code.data, "eps5", 0, "", keys), box));
            const Raster image = ReadImage(Make(code.type, code.data, "tiff", 0, "", keys));
            ASSERT_GT(image.width, 0);
            EXPECT_NEAR(image.width, std::ceil((box[2] - box[0]) * 600 / 72 - 1e-6), 5);
            EXPECT_EQ(DecodeRaster(image, code.format).text, code.expected);
        }
    }
}

} // namespace
