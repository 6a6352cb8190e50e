// Codes saved through command strings, as another program asks for them: every file holds the
// whole symbol and its text. The vector files' ink is measured by Ghostscript's bounding-box
// device, PDF pages are rendered by pdftoppm, TIFFs read by libtiff's tools, and the symbols
// decoded by zxing-cpp or zbarimg.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/png_raster.h"

namespace {

struct Box {
    double left = 0, bottom = 0, right = -1, top = -1;
};

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string RunText(const std::string &command) {
    FILE *p = popen(command.c_str(), "r");
    if (!p) return "";
    std::string out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
        out.append(chunk, n);
    pclose(p);
    return out;
}

// Four numbers after `key` in the text.
Box BoxAfter(const std::string &text, const std::string &key) {
    Box b;
    const size_t at = text.find(key);
    if (at == std::string::npos) return b;
    std::istringstream in(text.substr(at + key.size(), 200));
    in >> b.left >> b.bottom >> b.right >> b.top;
    if (!in) return Box{};
    return b;
}

class SavedFilesTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        folder_ = TempDir() + "/out/";
        std::filesystem::create_directories(folder_);
        // The running program's settings when a command gives no size or height.
        gMagnification = 100;
        gBarHeight = gBarHeightEntered = 26.26;
    }

    // The command with its save folder, run as the automation server runs an execute; the one
    // file it wrote (empty when none or more).
    std::string Save(const std::string &command) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        snprintf(gDdeCommand, sizeof gDdeCommand, "%s,saveto:\"%s\"", command.c_str(), folder_.c_str());
        RunDdeCommand(gDdeCommand, 1);
        std::vector<std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(folder_))
            files.push_back(entry.path().string());
        return files.size() == 1 ? files[0] : "";
    }

    // The box the file declares: an EPS or PostScript file's bounding box, a PDF's media box.
    static Box DeclaredBox(const std::string &path) {
        const std::string bytes = ReadAll(path);
        if (bytes.compare(0, 5, "%PDF-") == 0) return BoxAfter(bytes, "/MediaBox [");
        return BoxAfter(bytes, "%%BoundingBox:");
    }

    // Where the file's marks lie, by Ghostscript's bounding-box device: a PostScript file drawn
    // on a large page with room on every side, so that no mark is cut off; a PDF on its own page.
    Box InkBox(const std::string &path) {
        const bool pdf = ReadAll(path).compare(0, 5, "%PDF-") == 0;
        const double shift = pdf ? 0 : 1000;
        const std::string page = pdf ? ""
                                     : " -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=4000 -dDEVICEHEIGHTPOINTS=4000 -c '1000 "
                                       "1000 translate' -f";
        const std::string text =
            RunText("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox" + page + " '" + path + "' 2>&1");
        Box b = BoxAfter(text, "%%HiResBoundingBox:");
        b.left -= shift;
        b.right -= shift;
        b.bottom -= shift;
        b.top -= shift;
        return b;
    }

    // The file rendered as a grey PNG (PostScript cropped at its box) and read back: zxing-cpp,
    // or zbarimg when zxing-cpp reads nothing.
    std::string Decode(const std::string &path) {
        const std::string png = TempDir() + "/page.png";
        std::filesystem::remove(png);
        const bool pdf = ReadAll(path).compare(0, 5, "%PDF-") == 0;
        const std::string command =
            pdf ? "pdftoppm -gray -r 300 -png -singlefile '" + path + "' '" + TempDir() + "/page' >/dev/null 2>&1"
                : "gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=pnggray -r300 -o '" + png + "' '" + path +
                      "' >/dev/null 2>&1";
        if (system(command.c_str()) != 0) return "";
        Raster page = ReadPngRaster(png);
        if (page.width == 0) return "";
        // A white border: a symbol whose quiet zone the file leaves to the page still reads.
        const int border = 40;
        Raster framed;
        framed.width = page.width + 2 * border;
        framed.height = page.height + 2 * border;
        framed.pixels.assign(size_t(framed.width) * size_t(framed.height), 255);
        for (int y = 0; y < page.height; y++)
            for (int x = 0; x < page.width; x++)
                framed.pixels[size_t(y + border) * size_t(framed.width) + size_t(x + border)] =
                    page.pixels[size_t(y) * size_t(page.width) + size_t(x)];
        const DecodedSymbol d = DecodeRaster(framed);
        return d.ok ? d.text : DecodeWithZbar(framed, TempDir());
    }

    std::string folder_;
};

// The box holds every mark within half a point.
void ExpectHolds(const Box &declared, const Box &ink, const std::string &what) {
    ASSERT_LE(ink.left, ink.right) << what << ": nothing drawn";
    EXPECT_GE(ink.left, declared.left - 0.5) << what;
    EXPECT_GE(ink.bottom, declared.bottom - 0.5) << what;
    EXPECT_LE(ink.right, declared.right + 0.5) << what;
    EXPECT_LE(ink.top, declared.top + 0.5) << what;
}

// Codes whose text, captions or marks reached beyond the box of their EPS and PDF files (the
// text of Quarry and Debenhams 65 and 55 points right of it, DataBar Limited's 32 left, Small
// EAN's 18 below, the MSI text 4 left, a Data Matrix's 36-point PDF page with its text cut off).
// Each is saved as Illustrator 5 EPS, Illustrator 88 EPS, PostScript and PDF: the box holds the
// ink, the PDF page is the EPS file's box and shows the same ink.
TEST_F(SavedFilesTest, TheBoxHoldsEveryMark) {
    struct Case {
        const char *type, *data;
    };
    const Case cases[] = {
        {"Quarry", "590123412345"},
        {"Debenhams", "590123412345"},
        {"DataBar Limited", "0950110153000"},
        {"Small EAN", "1234567"},
        {"MSI", "123456"},
        {"DataMatrix", "AB"},
        {"CIPDatamaxtrix", "(01)03400930000007"},
        {"ITF6 NoCheck", "12345"},
    };
    for (const Case &c : cases) {
        const std::string code = std::string("type:\"") + c.type + "\",data:\"" + c.data + "\",saved:\"";
        Box epsBox, epsInk;
        for (const char *saved : {"eps", "ps", "eps5", "pdf"}) {
            const std::string what = std::string(c.type) + " " + saved;
            SCOPED_TRACE(what);
            const std::string path = Save(code + saved + "\"");
            ASSERT_FALSE(path.empty());
            const Box declared = DeclaredBox(path);
            const Box ink = InkBox(path);
            ExpectHolds(declared, ink, what);
            EXPECT_EQ(declared.left, 0);
            EXPECT_EQ(declared.bottom, 0);
            if (std::string(saved) == "eps5") {
                epsBox = declared;
                epsInk = ink;
            } else if (std::string(saved) == "pdf") {
                EXPECT_NEAR(declared.right, epsBox.right, 1e-3);
                EXPECT_NEAR(declared.top, epsBox.top, 1e-3);
                // Nothing of the EPS file's ink is lost off the page.
                EXPECT_NEAR(ink.left, epsInk.left, 0.5);
                EXPECT_NEAR(ink.bottom, epsInk.bottom, 0.5);
                EXPECT_NEAR(ink.right, epsInk.right, 0.5);
                EXPECT_NEAR(ink.top, epsInk.top, 0.5);
            }
        }
    }
}

// Small EAN is its eight digits in an open frame: every file shows them, read back by an OCR
// (gocr) from the file as Ghostscript, pdftoppm or ImageMagick renders it, also with the
// human-readable text switched off (its files used to hold the frame alone).
TEST_F(SavedFilesTest, SmallEanFilesShowTheirDigits) {
    const std::string page = TempDir() + "/page.pgm";
    for (const char *options : {"", ",options:\"noHumans\""}) {
        for (const char *saved : {"eps5", "eps", "pdf", "tiff"}) {
            SCOPED_TRACE(std::string(saved) + options);
            const std::string path =
                Save(std::string("type:\"Small EAN\",data:\"8462556\",saved:\"") + saved + "\"" + options);
            ASSERT_FALSE(path.empty());
            std::filesystem::remove(page);
            const std::string render = std::string(saved) == "pdf"
                                           ? "pdftoppm -gray -r 300 -singlefile '" + path + "' '" + TempDir() + "/page'"
                                       : std::string(saved) == "tiff"
                                           ? "convert '" + path + "' '" + page + "'"
                                           : "gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=pgmraw -r300 -o '" +
                                                 page + "' '" + path + "'";
            ASSERT_EQ(system((render + " >/dev/null 2>&1").c_str()), 0);
            // The digits it reads, in their order (how many blanks it sees between them varies).
            const std::string read = RunText("gocr -C 0-9 -i '" + page + "' 2>/dev/null");
            std::string digits;
            for (char ch : read)
                if (ch >= '0' && ch <= '9') digits += ch;
            EXPECT_EQ(digits, "84625564") << read;
        }
    }
}

// The text line of Code 128 and GS1-128 in the TIFF stands as in the Illustrator EPS: each
// character on its own (wide letters such as "W" and "M" used to run into their neighbours at the
// one advance the images gave every character) and the line as long as in the EPS. Both files
// rendered at 600 dpi (Ghostscript, ImageMagick); the ink of the band under the bars is compared.
TEST_F(SavedFilesTest, Code128TextOfTheImagesStandsAsInTheVectorFiles) {
    // The runs of inked columns in the lowest `points` of a 600 dpi raster, in points.
    auto textRuns = [](const Raster &r, double points) {
        std::vector<std::pair<double, double>> runs;
        const int top = r.height - int(points * 600 / 72);
        bool inRun = false;
        for (int x = 0; x < r.width; x++) {
            bool ink = false;
            for (int y = std::max(top, 0); y < r.height && !ink; y++)
                ink = r.pixels[size_t(y) * size_t(r.width) + size_t(x)] < 128;
            if (ink && !inRun) runs.push_back({x * 72.0 / 600, x * 72.0 / 600});
            if (ink) runs.back().second = x * 72.0 / 600;
            inRun = ink;
        }
        return runs;
    };
    for (const char *code :
         {"type:\"Code 128\",data:\"WlWlM(MM\"", "type:\"EAN 128\",data:\"(01)09501101530008(10)WM12\""}) {
        SCOPED_TRACE(code);
        std::vector<std::pair<double, double>> lines[2];
        for (int tiff = 0; tiff < 2; tiff++) {
            const std::string path = Save(std::string(code) + ",saved:\"" + (tiff ? "tiff" : "eps5") + "\"");
            ASSERT_FALSE(path.empty());
            const std::string png = TempDir() + "/line.png";
            const std::string render = tiff ? "convert '" + path + "' '" + png + "'"
                                            : "gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=pnggray -r600 -o '" +
                                                  png + "' '" + path + "'";
            ASSERT_EQ(system((render + " >/dev/null 2>&1").c_str()), 0);
            lines[tiff] = textRuns(ReadPngRaster(png), 19.5);
            ASSERT_FALSE(lines[tiff].empty());
        }
        EXPECT_EQ(lines[1].size(), lines[0].size()) << "characters standing apart";
        const double eps = lines[0].back().second - lines[0].front().first;
        const double tiff = lines[1].back().second - lines[1].front().first;
        EXPECT_NEAR(tiff, eps, 1.0) << "the line's length in points";
    }
}

// The PDF files of the matrix symbols read back (their page held only a part of the symbol).
TEST_F(SavedFilesTest, MatrixSymbolPdfsDecode) {
    struct Case {
        const char *type, *data, *expected;
    };
    const Case cases[] = {
        {"DataMatrix", "AB", "AB"},
        {"DataMatrix", "Vintrel 2026", "Vintrel 2026"},
        {"QRCode", "Vintrel 2026", "Vintrel 2026"},
        {"GS1 DataMatrix", "(01)09501101530003", "0109501101530003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        const std::string path =
            Save(std::string("type:\"") + c.type + "\",data:\"" + c.data + "\",size:\"100\",saved:\"pdf\"");
        ASSERT_FALSE(path.empty());
        EXPECT_NE(Decode(path).find(c.expected), std::string::npos);
    }
}

// Control characters reach the symbol as typed; a vertical tab, which the program keeps as the
// separator of a barcode's data, prefix and suffix, is refused: the symbol would carry a zero byte
// in its place (a Full ASCII Code 39 "%U", a QR Code 00).
TEST_F(SavedFilesTest, ControlCharactersInDataAreCarriedOrRefused) {
    struct Case {
        const char *type, *data, *expected; // expected null: refused, no file
    };
    const Case cases[] = {
        {"QRCode", "A\tB\nC\rD", "A\tB\nC\rD"},
        {"Code 39 Full Ascii", "A\fB", "A$LB"}, // zxing-cpp gives the Full ASCII pairs as they stand
        {"QRCode", "A\vB", nullptr},
        {"Code 39 Full Ascii", "A\vB", nullptr},
        {"DataMatrix", "|\v", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        const std::string path =
            Save(std::string("type:\"") + c.type + "\",data:\"" + c.data + "\",size:\"100\",saved:\"pdf\"");
        if (!c.expected) {
            EXPECT_EQ(path, "");
            EXPECT_NE(std::string(gCommandRefused).find("vertical tab"), std::string::npos) << gCommandRefused;
            continue;
        }
        ASSERT_FALSE(path.empty());
        EXPECT_NE(Decode(path).find(c.expected), std::string::npos);
    }
}

} // namespace

namespace {

// A raster file read as grey through ImageMagick; width 0 when it cannot be read.
Raster ReadRasterFile(const std::string &path, const std::string &dir) {
    const std::string png = dir + "/raster.png";
    std::filesystem::remove(png);
    if (system(("convert '" + path + "' -colorspace Gray '" + png + "' >/dev/null 2>&1").c_str()) != 0) return Raster{};
    return ReadPngRaster(png);
}

bool DarkAt(const Raster &r, int x, int y) {
    return r.pixels[size_t(y) * size_t(r.width) + size_t(x)] < 128;
}

// Light runs of one or two pixels between dark ones, across the rows or down the columns: seams
// where two modules meet. The symbols' own light runs are a module wide, 20 pixels and more.
int CountSeams(const Raster &r, bool down) {
    int seams = 0;
    const int lines = down ? r.width : r.height, length = down ? r.height : r.width;
    for (int line = 0; line < lines; line++) {
        int lastDark = -1;
        for (int i = 0; i < length; i++) {
            const bool dark = down ? DarkAt(r, line, i) : DarkAt(r, i, line);
            if (!dark) continue;
            const int gap = i - lastDark - 1;
            if (lastDark >= 0 && gap >= 1 && gap <= 2) seams++;
            lastDark = i;
        }
    }
    return seams;
}

// Dark pixels on the outermost rows and columns: marks cut off at an edge of the image.
int DarkOnEdges(const Raster &r) {
    int n = 0;
    for (int x = 0; x < r.width; x++)
        n += DarkAt(r, x, 0) + DarkAt(r, x, r.height - 1);
    for (int y = 0; y < r.height; y++)
        n += DarkAt(r, 0, y) + DarkAt(r, r.width - 1, y);
    return n;
}

} // namespace

// The raster files of matrix symbols at 600 dpi: a Data Matrix with its text wider than the
// symbol was cut at the top and right (its text to "Vintrel 202") and no longer read; QR Code and
// Data Matrix modules showed white seams a pixel wide every hundred-odd pixels. Now nothing
// touches an edge of the image, no seam shows, and the symbols read back.
TEST_F(SavedFilesTest, MatrixTiffsHoldTheWholeSymbolWithoutSeams) {
    struct Case {
        const char *command, *expected;
        bool text; // the symbol's text under it (whose letters may stand a pixel or two apart)
    };
    const Case cases[] = {
        {"type:\"DataMatrix\",data:\"Vintrel 2026\",size:\"100\",saved:\"tiff\"", "Vintrel 2026", true},
        {"type:\"DataMatrix\",data:\"Vintrel 2026\",size:\"100\",options:\"noHumans\",saved:\"tiff\"", "Vintrel 2026",
         false},
        {"type:\"QRCode\",data:\"https://example.com/vintrel\",size:\"100\",options:\"noHumans\",saved:\"tiff\"",
         "https://example.com/vintrel", false},
        {"type:\"QRCode\",data:\"Vintrel 2026\",size:\"100\",saved:\"tiff\"", "Vintrel 2026", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const std::string path = Save(c.command);
        ASSERT_FALSE(path.empty());
        const std::string info = RunText("tiffinfo '" + path + "' 2>&1");
        EXPECT_NE(info.find("Resolution: 600, 600 pixels/inch"), std::string::npos) << info;
        const Raster image = ReadRasterFile(path, TempDir());
        ASSERT_GT(image.width, 0);
        EXPECT_EQ(DarkOnEdges(image), 0);
        if (!c.text) {
            EXPECT_EQ(CountSeams(image, false), 0);
            EXPECT_EQ(CountSeams(image, true), 0);
        }
        Raster framed;
        framed.width = image.width + 80;
        framed.height = image.height + 80;
        framed.pixels.assign(size_t(framed.width) * size_t(framed.height), 255);
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++)
                framed.pixels[size_t(y + 40) * size_t(framed.width) + size_t(x + 40)] =
                    image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
        EXPECT_EQ(DecodeRaster(framed).text, c.expected);
    }
}

namespace {

int32_t Little32(const std::string &b, size_t at) {
    return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
                   uint32_t(uint8_t(b[at + 3])) << 24);
}

} // namespace

// The metafile of a Data Matrix whose text is wider than the symbol: a reader shows the frame its
// header declares, and every mark (the header's bounds, in the drawing's units) lies inside it.
// The text had no room of its own and covered the bottom row of modules; the raster played from
// the same picture reads back.
TEST_F(SavedFilesTest, MatrixMetafileFrameHoldsItsMarks) {
    const std::string path = Save("type:\"DataMatrix\",data:\"Vintrel 2026\",size:\"100\",saved:\"pictfile\"");
    ASSERT_FALSE(path.empty());
    const std::string emf = ReadAll(path);
    ASSERT_GE(emf.size(), 88u);
    ASSERT_EQ(Little32(emf, 0), 1); // the header record
    const double px = Little32(emf, 72), py = Little32(emf, 76);
    const double mx = Little32(emf, 80) * 100.0, my = Little32(emf, 84) * 100.0;
    const double frame[4] = {std::round(Little32(emf, 24) * px / mx), std::round(Little32(emf, 28) * py / my),
                             std::round(Little32(emf, 32) * px / mx), std::round(Little32(emf, 36) * py / my)};
    const int32_t bounds[4] = {Little32(emf, 8), Little32(emf, 12), Little32(emf, 16), Little32(emf, 20)};
    EXPECT_GE(bounds[0], frame[0] - 1);
    EXPECT_GE(bounds[1], frame[1] - 1);
    EXPECT_LE(bounds[2], frame[2] + 1);
    EXPECT_LE(bounds[3], frame[3] + 1);
}
