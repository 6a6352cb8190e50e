// Symbols saved as vector files through Save Output, rendered by Ghostscript and read back by
// zxing-cpp (or zbarimg where zxing-cpp reads nothing): one Ghostscript run per case.
#include "tests/support/fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "layout/globals/sheet.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/user/msgbox.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "tests/support/make.h"
#include "tests/support/png_raster.h"

namespace {

class VectorExportTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        gOutputKind = kOutputVector;
        gOutputToFile = kToFile;
        gPostScriptVariant = kPostScriptEps;
        folder_ = TempDir() + "/out/";
        std::filesystem::create_directories(folder_);
        gSaveMode = kSaveToSaveFolder;
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        gHumanReadable = 0;
        gMagnification = 100;
        gColourCyan = gColourMagenta = gColourYellow = 0;
        gColourBlack = 100;
        StandInClearShownMessages();
    }

    std::string Save() { return SaveOutputIntoFolder(folder_); }

    std::string folder_;
};

// The file rendered at `dpi` with a white border of 40 pixels, as 8-bit grey.
Raster RenderEps(const std::string &path, const std::string &dir, int dpi) {
    const std::string png = dir + "/page.png";
    std::filesystem::remove(png);
    if (RunGhostscript("-sDEVICE=pnggray -r" + std::to_string(dpi) + " -dEPSCrop -o '" + png + "' '" + path + "'") != 0)
        return Raster{};
    const Raster page = ReadPngRaster(png);
    Raster framed;
    if (page.width == 0) return framed;
    const int border = 40;
    framed.width = page.width + 2 * border;
    framed.height = page.height + 2 * border;
    framed.pixels.assign(size_t(framed.width) * size_t(framed.height), 255);
    for (int y = 0; y < page.height; y++)
        for (int x = 0; x < page.width; x++)
            framed.pixels[size_t(y + border) * size_t(framed.width) + size_t(x + border)] =
                page.pixels[size_t(y) * size_t(page.width) + size_t(x)];
    return framed;
}

struct ExportCase {
    const char *label;
    int family;
    int variant;
    const char *data;
    const char *second;
    int format;
    const char *formats;  // zxing's formats, "" any
    const char *expected; // the decoded text, or a part of it
};

const ExportCase kExportCases[] = {
    {"EAN-13 AI5", kFamilyEan13, 0, "590123412345", "", 95, "EAN-13", "5901234123457"},
    {"EAN-13 AI3", kFamilyEan13, 0, "590123412345", "", 93, "EAN-13", "5901234123457"},
    {"EAN-13 AI88", kFamilyEan13, 0, "590123412345", "", 88, "EAN-13", "5901234123457"},
    {"EAN-13 AI1.1", kFamilyEan13, 0, "590123412345", "", 1, "EAN-13", "5901234123457"},
    {"UPC-A", kFamilyUpcA, 0, "03600029145", "", 95, "UPC-A", "036000291452"},
    {"Code 128", kFamilyCode128, 0, "Vintrel-128", "", 95, "Code128", "Vintrel-128"},
    {"GS1-128", kFamilyGs1128, 10, "0950110153000", "", 95, "Code128", "0109501101530003"},
    {"Code 39", kFamilyCode39, 0, "VINTREL-39", "", 95, "Code39", "VINTREL-39"},
    {"ITF-14", kFamilyItf, 0, "1540014128876", "", 95, "ITF", "15400141288763"},
    {"QR Code AI5", kFamilyQrCode, 0, "Vintrel 123", "", 95, "QRCode", "Vintrel 123"},
    {"QR Code AI88", kFamilyQrCode, 0, "Vintrel 123", "", 88, "QRCode", "Vintrel 123"},
    {"Data Matrix", kFamilyDataMatrix, 0, "Vintrel 123", "", 95, "DataMatrix", "Vintrel 123"},
    {"PDF417", kFamilyPdf417, 0, "Vintrel 417", "", 95, "PDF417", "Vintrel 417"},
    {"DataBar Expanded Stacked", kFamilyDataBar, 6, "(01)98898765432106(3103)001750", "4", 95, "DataBarExpanded",
     "01988987654321063103001750"},
    {"DataBar composite", kFamilyDataBar, 0, "0501234567890|(21)12345678", "", 95, "DataBar", "0105012345678900"},
};

TEST_F(VectorExportTest, SavedSymbolsRenderAndDecode) {
    for (const ExportCase &c : kExportCases) {
        SCOPED_TRACE(c.label);
        gOutputFormat = c.format;
        gBarHeight = 22.85;
        ASSERT_EQ(MakeCode(c.family, c.variant, c.data, c.second), 0) << LastShownMessage();
        const std::string path = Save();
        ASSERT_FALSE(path.empty()) << LastShownMessage();
        const Raster page = RenderEps(path, TempDir(), 300);
        ASSERT_GT(page.width, 0) << ReadFileBytes("gs-output.txt");
        // GS1 element strings are compared without the brackets a reader may show around the AIs.
        // zxing-cpp takes a DataBar's composite link flag for a digit of the number, so a read
        // that does not hold the text is asked of zbar too.
        auto plain = [](std::string text) {
            std::erase_if(text, [](char ch) { return ch == '(' || ch == ')'; });
            return text;
        };
        DecodedSymbol d = DecodeRaster(page, c.formats);
        std::string text = plain(d.text);
        if (text.find(c.expected) == std::string::npos) text = plain(DecodeWithZbar(page, TempDir()));
        EXPECT_NE(text.find(c.expected), std::string::npos) << "read: " << text << " file " << path;
    }
}

// DataBar readers measure each element against the module, so bars that an interpreter widens by
// the pixel every touched edge adds make the symbol unreadable at ordinary resolutions: the bars
// must come out with their widths on the page's pixels in each PostScript dialect.
TEST_F(VectorExportTest, DataBarReadsAtPrinterResolutions) {
    struct Case {
        const char *label;
        int variant;
        const char *data;
        int format;
        const char *formats;
        const char *expected;
    };
    const Case cases[] = {
        {"DataBar AI5", 0, "0950110153000", 95, "DataBar", "0950110153000"},
        {"DataBar AI3", 0, "0950110153000", 93, "DataBar", "0950110153000"},
        {"DataBar AI88", 0, "0950110153000", 88, "DataBar", "0950110153000"},
        {"DataBar AI1.1", 0, "0950110153000", 1, "DataBar", "0950110153000"},
        {"DataBar Truncated", 1, "0950110153000", 95, "DataBar", "0950110153000"},
        {"DataBar Expanded", 5, "(01)09501101530003(3103)000123", 95, "DataBarExpanded", "(01)09501101530003"},
    };
    for (const Case &c : cases)
        for (int dpi : {203, 300}) {
            SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(dpi) + " dpi");
            gOutputFormat = c.format;
            gBarHeight = 22.85;
            ASSERT_EQ(MakeCode(kFamilyDataBar, c.variant, c.data), 0) << LastShownMessage();
            const std::string path = Save();
            ASSERT_FALSE(path.empty()) << LastShownMessage();
            const Raster page = RenderEps(path, TempDir(), dpi);
            ASSERT_GT(page.width, 0);
            const DecodedSymbol d = DecodeRaster(page, c.formats);
            EXPECT_NE(d.text.find(c.expected), std::string::npos) << "read: " << d.text << " file " << path;
        }
}

// The PDF of a matrix symbol as a viewer shows it: poppler smooths the edges of each filled path,
// so modules painted one by one leave light seams between them that stop a reader.
TEST_F(VectorExportTest, MatrixSymbolPdfReadsInAViewer) {
    struct Case {
        const char *label;
        int family;
        const char *formats;
    };
    const Case cases[] = {
        {"QR Code", kFamilyQrCode, "QRCode"},
        {"Data Matrix", kFamilyDataMatrix, "DataMatrix"},
        {"Aztec", kFamilyAztec, "Aztec"},
    };
    gOutputFormat = kFormatPdf13;
    for (const Case &c : cases)
        for (int humanReadable : {0, 1})
            for (int dpi : {300, 400, 600}) {
                SCOPED_TRACE(std::string(c.label) + (humanReadable ? " with text" : "") + " at " + std::to_string(dpi) +
                             " dpi");
                gHumanReadable = humanReadable;
                ASSERT_EQ(MakeCode(c.family, 0, "Vintrel 123"), 0) << LastShownMessage();
                const std::string path = Save();
                ASSERT_FALSE(path.empty()) << LastShownMessage();
                const std::string base = TempDir() + "/viewer";
                const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile '" + path +
                                            "' '" + base + "' 2>/dev/null";
                ASSERT_EQ(std::system(command.c_str()), 0);
                const DecodedSymbol d = DecodeRaster(ReadPngRaster(base + ".png"), c.formats);
                EXPECT_EQ(d.text, "Vintrel 123") << "file " << path;
            }
}

TEST_F(VectorExportTest, TypeThreeFontGlyphIsTheSymbol) {
    // The Type 3 font file: its glyph "six" holds the bars, filled by the glyph's own Fill.
    gOutputFormat = kFormatType3PostScript;
    gBarHeight = 22.85;
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0) << LastShownMessage();
    const std::string path = Save();
    ASSERT_FALSE(path.empty());
    const std::string png = TempDir() + "/font.png";
    ASSERT_EQ(RunGhostscript(
                  "-sDEVICE=pnggray -r300 -dDEVICEWIDTHPOINTS=160 -dDEVICEHEIGHTPOINTS=100 -dFIXEDMEDIA -o '" + png +
                  "' '" + path + "' -c \"/TEST findfont 7057 scalefont setfont 20 20 moveto (6) show showpage\""),
              0)
        << ReadFileBytes("gs-output.txt");
    const DecodedSymbol d = DecodeRaster(ReadPngRaster(png), "EAN-13");
    EXPECT_EQ(d.text, "5901234123457");
}

TEST_F(VectorExportTest, SpotColourSymbolNamesItsColourAndDecodes) {
    gOutputFormat = kFormatIllustrator5;
    gBarHeight = 22.85;
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0) << LastShownMessage();
    gColourCyan = 100;
    gColourMagenta = 73;
    gColourYellow = 0;
    gColourBlack = 2;
    gSpotColourMode = 1;
    const char name[] = "PANTONE Sample Blue";
    gSpotColourName[0] = uint8_t(sizeof name - 1);
    std::memcpy(gSpotColourName + 1, name, sizeof name);
    const std::string path = Save();
    ASSERT_FALSE(path.empty());
    const std::string bytes = ReadFileBytes(path);
    EXPECT_NE(bytes.find("\r%%DocumentCustomColors: (PANTONE Sample Blue)\r%%CMYKCustomColor: 1 .73 0 .02 "
                         "(PANTONE Sample Blue)\r"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r1 .73 0 .02 (PANTONE Sample Blue) 0 x\r"), std::string::npos);
    const Raster page = RenderEps(path, TempDir(), 300);
    EXPECT_EQ(DecodeRaster(page, "EAN-13").text, "5901234123457");
}

} // namespace
