// The raster outputs: TIFF files of an EAN-13, a QR Code and a coloured symbol read by tiffinfo
// and zbarimg, the BMP's layout read byte by byte, the DOS EPS preview, and the BMP turned into
// a TIFF.
#include "tests/support/fixture.h"

#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "layout/globals/sheet.h"
#include "output/drawsymbol.h"
#include "output/globals/colours.h"
#include "output/outputnames.h"
#include "output/raster.h"
#include "platform/user/msgbox.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/elements.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

namespace {

uint32_t Little16(const std::string &b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t Little32(const std::string &b, size_t at) {
    return Little16(b, at) | Little16(b, at + 2) << 16;
}

// The output of a command (standard output and error).
std::string RunCommand(const std::string &command) {
    const std::string full = command + " >command-output.txt 2>&1";
    if (std::system(full.c_str()) != 0) return "FAILED: " + ReadFileBytes("command-output.txt");
    return ReadFileBytes("command-output.txt");
}

class RasterFilesTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        gOutputToFile = kToFile;
        folder_ = TempDir() + "/out/";
        std::filesystem::create_directories(folder_);
        gSaveMode = kSaveToSaveFolder;
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        StandInClearShownMessages();
    }

    // A label of width x height points holding the current symbol at (x, y), recorded as the
    // output picture the way the label renderer records it.
    void RecordLabel(int width, int height, int x, int y) {
        gSheet.labelWidth = width * 10;
        gSheet.labelHeight = height * 10;
        SetPort(nullptr);
        Rect frame{0, 0, width, height};
        OpenPicture(&frame);
        int right = 0, bottom = 0;
        DrawSymbol(x, y, &right, &bottom, 0);
        gOutputPicture = ClosePicture();
        SetPort(nullptr);
        ASSERT_NE(gOutputPicture, nullptr);
    }

    // Saves the recorded label as the output kind; the path of the file written.
    std::string Save(int kind, const char *extension) {
        gOutputKind = kind;
        SaveOutput();
        for (const auto &entry : std::filesystem::directory_iterator(folder_)) {
            if (entry.path().extension() == extension) return entry.path().string();
        }
        return "";
    }

    std::string folder_;
};

void MakeEan13(double magnification, double barHeight) {
    MakeExampleEan13();
    gMagnification = magnification;
    gBarHeight = barHeight;
    gHumanReadable = 1;
}

TEST_F(RasterFilesTest, TiffsOfBlackAndColouredSymbolsAreReadByTiffinfoAndZbar) {
    struct TiffCase {
        const char *label;
        bool qr;
        int cyan, magenta, yellow, black;
        const char *photometric;
        const char *decoded;
    };
    const TiffCase cases[] = {
        {"EAN-13", false, 0, 0, 0, 100, "min-is-black", "EAN-13:5012345678900"},
        {"QR Code", true, 0, 0, 0, 100, "min-is-black", "QR-Code:Hello 23"},
        {"red EAN-13", false, 0, 100, 100, 0, "palette color (RGB from colormap)", "EAN-13:5012345678900"},
        {"dark blue QR Code", true, 100, 100, 0, 0, "palette color (RGB from colormap)", "QR-Code:Hello 23"},
    };
    for (const TiffCase &c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        if (c.qr) {
            SetCodeTypeByName("QRCode");
            ApplyCodeType();
            SplitCodeText("Hello 23", 8, "", 0);
            ASSERT_EQ(MakeBarcode(), 0);
            gMagnification = 100;
        } else {
            MakeEan13(200, 20); // modules of about two points, drawn without rounding them away
        }
        gColourCyan = c.cyan, gColourMagenta = c.magenta, gColourYellow = c.yellow, gColourBlack = c.black;
        RecordLabel(260, 120, 20, 20);
        const std::string path = Save(kOutputTiff, ".TIF");
        ASSERT_FALSE(path.empty());
        const std::string info = RunCommand("tiffinfo '" + path + "'");
        EXPECT_NE(info.find("Image Width: 2166 Image Length: 1000"), std::string::npos) << info;
        EXPECT_NE(info.find("Resolution: 600, 600 pixels/inch"), std::string::npos) << info;
        EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
        EXPECT_NE(info.find("Compression Scheme: PackBits"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Photometric Interpretation: ") + c.photometric), std::string::npos) << info;
        EXPECT_NE(info.find("DocumentName: Vintrel"), std::string::npos) << info;
        EXPECT_NE(info.find("ImageDescription: Generated by "), std::string::npos) << info;
        EXPECT_NE(info.find("Rows/Strip: 3"), std::string::npos) << info; // 8192 / 2166
        EXPECT_EQ(info.find("Error"), std::string::npos) << info;
        EXPECT_EQ(DecodeFileWithZbar(path), c.decoded);
        EXPECT_EQ(gSheet.labelWidth, 2600) << "the label stays the document's after a file output";
    }
}

TEST_F(RasterFilesTest, PaletteOfAColouredSymbolHoldsBackgroundAndSymbolColour) {
    MakeEan13(200, 20);
    gColourCyan = 0, gColourMagenta = 100, gColourYellow = 100, gColourBlack = 0;
    RecordLabel(260, 120, 20, 20);
    const std::string path = Save(kOutputTiff, ".TIF");
    const std::string info = RunCommand("tiffinfo -c '" + path + "'");
    // White at 0, red at 1, black behind them (16-bit channels).
    EXPECT_NE(info.find("   0: 65535 65535 65535"), std::string::npos) << info;
    EXPECT_NE(info.find("   1: 65535     0     0"), std::string::npos) << info;
    EXPECT_NE(info.find("   2:     0     0     0"), std::string::npos) << info;
    // The symbol shows: the pixels use the symbol's entry.
    EXPECT_EQ(DecodeFileWithZbar(path), "EAN-13:5012345678900");
}

TEST_F(RasterFilesTest, TiffSizeIsTheLabelScaledToSixHundredDpi) {
    SetCodeTypeByName("QRCode");
    ApplyCodeType();
    SplitCodeText("Hello 23", 8, "", 0);
    ASSERT_EQ(MakeBarcode(), 0);
    gMagnification = 60; // about 40 points square
    RecordLabel(100, 50, 2, 2);
    const std::string path = Save(kOutputTiff, ".TIF");
    const std::string info = RunCommand("tiffinfo '" + path + "'");
    EXPECT_NE(info.find("Image Width: 833 Image Length: 416"), std::string::npos) << info;
    EXPECT_EQ(DecodeFileWithZbar(path), "QR-Code:Hello 23");
}

TEST_F(RasterFilesTest, BmpRowsAreBottomUpWithTheirStride) {
    // A picture 100 x 20 pixels: black in its top 5 rows and left 10 columns only.
    PicHandle picture = MakeSampleBmpPicture();
    const Rect size{0, 0, 100, 20};
    const std::string path = TempDir() + "/plain.bmp";
    ASSERT_EQ(WriteBmpFile(path.c_str(), picture, &size, 72), 1);
    KillPicture(picture);

    const std::string b = ReadFileBytes(path);
    const uint32_t stride = 16; // 13 bytes padded to 16
    ASSERT_EQ(b.size(), 62 + stride * 20);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(Little32(b, 2), 62 + stride * 20);
    EXPECT_EQ(Little32(b, 10), 62u);
    EXPECT_EQ(Little32(b, 14), 40u);
    EXPECT_EQ(Little32(b, 18), 100u);
    EXPECT_EQ(Little32(b, 22), 20u);
    EXPECT_EQ(Little16(b, 26), 1u);
    EXPECT_EQ(Little16(b, 28), 1u);
    EXPECT_EQ(Little32(b, 38), 0u); // 72 dpi
    EXPECT_EQ(Little32(b, 54), 0u);
    EXPECT_EQ(Little32(b, 58), 0x00FFFFFFu);
    // The first row of the file is the bottom row: black only in its first 10 pixels.
    const std::string bottom = b.substr(62, 13), topRow = b.substr(62 + 19 * stride, 13);
    EXPECT_EQ(uint8_t(bottom[0]), 0x00);
    EXPECT_EQ(uint8_t(bottom[1]), 0x3F);
    EXPECT_EQ(uint8_t(bottom[2]), 0xFF);
    EXPECT_EQ(topRow, std::string(13, '\0'));

    // 600 dpi records 23,661 pixels per metre; 300 dpi 11,850.
    for (int dpi : {300, 600}) {
        ASSERT_EQ(WriteBmpFile(path.c_str(), nullptr, &size, dpi), 1);
        const std::string h = ReadFileBytes(path);
        EXPECT_EQ(Little32(h, 38), dpi == 600 ? 23661u : 11850u);
        EXPECT_EQ(Little32(h, 42), dpi == 600 ? 23661u : 11850u);
    }
}

TEST_F(RasterFilesTest, BmpOfAnEan13DecodesAndHasTheTiffsSize) {
    MakeEan13(200, 20);
    RecordLabel(260, 120, 20, 20);
    const std::string path = Save(kOutputBmp600, ".BMP");
    const std::string b = ReadFileBytes(path);
    ASSERT_GT(b.size(), 62u);
    // As the TIFF: 260 x 120 points at 600 dpi, 600 / 72 pixels a point: 2166 x 1000 pixels.
    EXPECT_EQ(Little32(b, 18), 2166u);
    EXPECT_EQ(Little32(b, 22), 1000u);
    EXPECT_EQ(b.size(), 62u + 272u * 1000u); // 271 bytes padded to 272
    EXPECT_EQ(DecodeFileWithZbar(path), "EAN-13:5012345678900");

    // The BMP turned into a 1-bit TIFF beside it, or in a folder of its own.
    ASSERT_EQ(ConvertBmpToTiff(path.c_str(), nullptr), 1);
    const std::string tiff = folder_ + "EAN-13-5012345678900.TIF";
    std::string info = RunCommand("tiffinfo '" + tiff + "'");
    EXPECT_NE(info.find("Image Width: 2166 Image Length: 1000"), std::string::npos) << info;
    EXPECT_NE(info.find("Compression Scheme: CCITT RLE"), std::string::npos) << info;
    EXPECT_NE(info.find("min-is-white"), std::string::npos) << info;
    EXPECT_EQ(DecodeFileWithZbar(tiff), "EAN-13:5012345678900");
    const std::string other = TempDir() + "/tiffs";
    ASSERT_EQ(ConvertBmpToTiff(path.c_str(), other.c_str()), 1);
    EXPECT_EQ(DecodeFileWithZbar(other + "/EAN-13-5012345678900.TIF"), "EAN-13:5012345678900");
    // Not a BMP: nothing written.
    WriteFileBytes(TempDir() + "/bad.bmp", "BMxx");
    EXPECT_EQ(ConvertBmpToTiff((TempDir() + "/bad.bmp").c_str(), nullptr), 0);
}

TEST_F(RasterFilesTest, DosEpsPreviewIsTheSymbolAsATiff) {
    MakeEan13(200, 20);
    RecordLabel(260, 120, 20, 20);
    gSheet.labelWidth = 0; // single code: the preview has the item's size
    gItemRect = Rect{0, 0, 260, 120};
    gOutputKind = kOutputVectorPreview;
    gOutputFormat = kFormatIllustrator5;
    gOutputWriters.layoutBody = StandInBodies::RectangleAndText;
    ASSERT_EQ(WriteOutputFile(0), 1);
    const std::string path = folder_ + "EAN-13-5012345678900.EPS";
    const std::string b = ReadFileBytes(path);
    ASSERT_GT(b.size(), 30u);
    EXPECT_EQ(b.substr(0, 4), "\xC5\xD0\xD3\xC6");
    const uint32_t psStart = Little32(b, 4), psLength = Little32(b, 8);
    const uint32_t tiffStart = Little32(b, 20), tiffLength = Little32(b, 24);
    EXPECT_EQ(psStart, 30u);
    EXPECT_EQ(Little32(b, 12), 0u);
    EXPECT_EQ(Little32(b, 16), 0u);
    EXPECT_EQ(tiffStart, psStart + psLength);
    EXPECT_EQ(size_t(tiffStart) + tiffLength, b.size());
    EXPECT_EQ(b.substr(28, 2), "\xFF\xFF");
    const std::string preview = TempDir() + "/preview.tif";
    WriteFileBytes(preview, b.substr(tiffStart));
    const std::string info = RunCommand("tiffinfo '" + preview + "'");
    EXPECT_NE(info.find("Image Width: 520 Image Length: 240"), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 144, 144 pixels/inch"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    EXPECT_EQ(DecodeFileWithZbar(preview), "EAN-13:5012345678900");
    WriteFileBytes(TempDir() + "/section.eps", b.substr(psStart, psLength));
    EXPECT_EQ(RunGhostscript("-sDEVICE=nullpage -dEPSCrop '" + TempDir() + "/section.eps'"), 0);
}

TEST_F(RasterFilesTest, TiffOptionsAndFailures) {
    // Bilevel and LZW by the option text; a rectangle without pixels or a folder that cannot hold
    // the file writes nothing and says nothing.
    SetPort(nullptr);
    Rect frame{0, 0, 40, 40};
    OpenPicture(&frame);
    Rect box{10, 10, 30, 30};
    PaintRect(&box);
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    const Rect size{0, 0, 40, 40};
    const std::string path = TempDir() + "/options.tif";
    ASSERT_EQ(WriteTiffFile(path.c_str(), picture, &size, "B/W -lzw -rowsperstrip -7", 300), 1);
    std::string info = RunCommand("tiffinfo '" + path + "'");
    EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos) << info;
    EXPECT_NE(info.find("Rows/Strip: 7"), std::string::npos) << info;
    EXPECT_NE(info.find("min-is-black"), std::string::npos) << info;
    ASSERT_EQ(WriteTiffFile(path.c_str(), picture, &size, "-g4", 300), 1);
    info = RunCommand("tiffinfo '" + path + "'");
    EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
    EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;

    const Rect empty{0, 0, 0, 10};
    EXPECT_EQ(WriteTiffFile(path.c_str(), picture, &empty, "", 600), 0);
    EXPECT_EQ(WriteTiffFile((TempDir() + "/missing/x.tif").c_str(), picture, &size, "", 600), 0);
    EXPECT_TRUE(StandInShownMessages().empty());
    EXPECT_EQ(gExportWorld, nullptr);
    KillPicture(picture);
}

} // namespace

// A label's TIFF, BMPs and DOS EPS preview are the label, as its EPS box and PDF page are and as
// its printed cell cuts it: an item reaching 12 points past the label's left and right edges is
// cut there (the images grew by those points, the preview no longer the EPS box it stands for).
// Read by tiffinfo and ImageMagick; the cut bar reaches both edges.
TEST_F(RasterFilesTest, LabelImagesAreTheLabelWhateverItsItemsReachBeyond) {
    MakeEan13(100, 20); // the files' names
    gSheet.labelWidth = 1000;
    gSheet.labelHeight = 500;
    const auto record = [] {
        SetPort(nullptr);
        Rect frame{0, 0, 100, 50};
        OpenPicture(&frame);
        Rect wide{-12, 20, 112, 30};
        PaintRect(&wide);
        gOutputPicture = ClosePicture();
        SetPort(nullptr);
    };
    struct Case {
        int kind;
        const char *extension;
        int width, height;
    };
    for (const Case &c : {Case{kOutputTiff, ".TIF", 833, 416}, Case{kOutputBmp72, ".BMP", 100, 50},
                          Case{kOutputBmp600, ".BMP", 833, 416}}) {
        SCOPED_TRACE(c.extension + std::to_string(c.width));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        record();
        const std::string path = Save(c.kind, c.extension);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(RunCommand("identify -format '%w %h' '" + path + "'"),
                  std::to_string(c.width) + " " + std::to_string(c.height));
        // The bar's row is black from the first pixel to the last.
        EXPECT_EQ(RunCommand("convert '" + path + "' -crop " + std::to_string(c.width) + "x1+0+" +
                             std::to_string(c.height / 2) + " -format '%[fx:maxima.r]' info:"),
                  "0");
    }
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    record();
    gOutputFormat = kFormatIllustrator5;
    gOutputWriters.layoutBody = StandInBodies::RectangleAndText;
    const std::string eps = Save(kOutputVectorPreview, ".EPS");
    const std::string b = ReadFileBytes(eps);
    ASSERT_GT(b.size(), 30u);
    const std::string preview = TempDir() + "/label-preview.tif";
    WriteFileBytes(preview, b.substr(Little32(b, 20), Little32(b, 24)));
    const std::string info = RunCommand("tiffinfo '" + preview + "'");
    EXPECT_NE(info.find("Image Width: 200 Image Length: 100"), std::string::npos) << info;
    EXPECT_NE(b.find("%%BoundingBox: 0 0 100"), std::string::npos);
}

// A picture that draws beyond its frame (as a matrix code's text wider than the symbol did): the
// TIFF and the BMP grow by as much on each side, the frame keeping its place and scale, so that
// nothing is cut off; a picture inside its frame keeps the size asked for.
TEST_F(RasterFilesTest, ImageGrowsWhereThePictureDrawsBeyondItsFrame) {
    auto record = [](bool beyond) {
        SetPort(nullptr);
        Rect frame{0, 0, 100, 50};
        OpenPicture(&frame);
        Rect inside{10, 10, 90, 40};
        PaintRect(&inside);
        Rect wide{-12, 20, 112, 30}; // 12 points beyond the frame on the left and on the right
        if (beyond) PaintRect(&wide);
        PicHandle picture = ClosePicture();
        SetPort(nullptr);
        return picture;
    };
    const Rect size{0, 0, 500, 250}; // five pixels a point
    for (bool beyond : {false, true}) {
        SCOPED_TRACE(beyond);
        PicHandle picture = record(beyond);
        const std::string tiff = TempDir() + "/grown.tif", bmp = TempDir() + "/grown.bmp";
        ASSERT_EQ(WriteTiffFile(tiff.c_str(), picture, &size, "", 360.0), 1);
        ASSERT_EQ(WriteBmpFile(bmp.c_str(), picture, &size, 72), 1);
        KillPicture(picture);
        const int width = beyond ? 500 + 2 * 60 : 500;
        EXPECT_NE(
            RunCommand("tiffinfo '" + tiff + "'").find("Image Width: " + std::to_string(width) + " Image Length: 250"),
            std::string::npos);
        const std::string b = ReadFileBytes(bmp);
        ASSERT_GE(b.size(), 62u);
        EXPECT_EQ(Little32(b, 18), uint32_t(width));
        EXPECT_EQ(Little32(b, 22), 250u);
        // The row through the wide bar (the file's rows bottom up): black from the first pixel
        // to the last when the bar reaches beyond the frame.
        const uint32_t stride = (uint32_t(width) + 31) / 32 * 4;
        const std::string row = b.substr(62 + stride * (250 - 125), stride);
        EXPECT_EQ(uint8_t(row[0]) & 0x80, beyond ? 0 : 0x80);
        const int last = width - 1;
        EXPECT_EQ(uint8_t(row[size_t(last / 8)]) & (0x80 >> (last % 8)), beyond ? 0 : 0x80 >> (last % 8));
    }
}

// A single code's picture placed in its box (gRasterPlacement): drawn at its true size, its frame
// where the placement puts it, on whole pixels; ink beyond the box moves the picture the least
// that brings it in, and ink larger than the box grows the image, so that nothing is cut. Each
// case: a bar painted in a frame of 100 x 50 units (one unit a point) placed 10 points right and
// 5 points down in a box of 120 x 60 points, written at 144 dpi (two pixels a point).
TEST_F(RasterFilesTest, PlacedPictureKeepsItsSizeAndMovesOnlyToHoldItsInk) {
    struct PlacedCase {
        const char *label;
        Rect bar;           // in the frame's units
        int width;          // of the image, pixels
        int inkLeft, inkTo; // the bar's columns in the image, [inkLeft, inkTo)
    };
    const PlacedCase cases[] = {
        {"inside the box", Rect{10, 10, 90, 40}, 240, 40, 200},
        {"beyond the box's left side", Rect{-30, 10, 60, 40}, 240, 0, 180},
        {"beyond its right side", Rect{50, 10, 120, 40}, 240, 100, 240},
        {"wider than the box", Rect{-30, 10, 130, 40}, 320, 0, 320},
    };
    for (const PlacedCase &c : cases) {
        SCOPED_TRACE(c.label);
        SetPort(nullptr);
        Rect frame{0, 0, 100, 50};
        OpenPicture(&frame);
        Rect bar = c.bar;
        PaintRect(&bar);
        PicHandle picture = ClosePicture();
        SetPort(nullptr);
        const Rect box{0, 0, 240, 120};
        const std::string tiff = TempDir() + "/placed.tif", bmp = TempDir() + "/placed.bmp";
        gRasterPlacement = RasterPlacement{1, 1.0, 10, 5};
        ASSERT_EQ(WriteTiffFile(tiff.c_str(), picture, &box, "", 144.0), 1);
        ASSERT_EQ(WriteBmpFile(bmp.c_str(), picture, &box, 144), 1);
        gRasterPlacement = RasterPlacement{};
        KillPicture(picture);
        for (const std::string &path : {tiff, bmp}) {
            SCOPED_TRACE(path);
            const std::string png = TempDir() + "/placed.png";
            ASSERT_EQ(RunCommand("convert '" + path + "' -colorspace Gray 'PNG8:" + png + "'").rfind("FAILED", 0),
                      std::string::npos);
            const Raster image = ReadPngRaster(png);
            ASSERT_EQ(image.width, c.width);
            ASSERT_EQ(image.height, 120);
            // The bar's rows: from 5 + 10 points down to 5 + 40, two pixels a point.
            auto dark = [&](int x, int y) { return image.pixels[size_t(y) * size_t(image.width) + size_t(x)] < 128; };
            for (int y : {29, 30, 89, 90}) {
                const bool inBar = y >= 30 && y < 90;
                for (int x = 0; x < image.width; x++)
                    ASSERT_EQ(dark(x, y), inBar && x >= c.inkLeft && x < c.inkTo) << x << "," << y;
            }
        }
    }
}

// Each file, read by ImageMagick as grey, is `width` x `height` pixels, black where `black(x, y)`
// and white elsewhere.
template <class Black>
static void ExpectFilesReadBackAs(const std::vector<std::string> &files, int width, int height, Black black) {
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        const std::string png = path + ".png";
        ASSERT_EQ(RunCommand("convert '" + path + "' -colorspace Gray 'PNG8:" + png + "'").rfind("FAILED", 0),
                  std::string::npos);
        const Raster image = ReadPngRaster(png);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        int wrong = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const uint8_t v = image.pixels[size_t(y) * size_t(width) + size_t(x)];
                if (v != (black(x, y) ? 0 : 255) && wrong++ < 5) ADD_FAILURE() << x << "," << y << ": " << int(v);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Every pixel of a picture of three bars (two across, one upright) in TIFFs of each kind and
// coding and in the BMP, as ImageMagick reads them: runs of equal rows and the rows that break
// them, under codings that change the rows they are given (the predictor) and bit orders.
TEST_F(RasterFilesTest, EveryPixelOfEachKindAndCodingReadsBack) {
    const Rect bars[] = {{6, 4, 34, 10}, {6, 14, 34, 16}, {20, 22, 26, 36}}; // points
    auto inBar = [&bars](int x, int y) {
        for (const Rect &b : bars)
            if (x >= 2 * b.left && x < 2 * b.right && y >= 2 * b.top && y < 2 * b.bottom) return true;
        return false;
    };
    SetPort(nullptr);
    Rect frame{0, 0, 40, 40};
    OpenPicture(&frame);
    for (const Rect &b : bars) {
        Rect r = b;
        PaintRect(&r);
    }
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    const Rect size{0, 0, 80, 80}; // two pixels a point
    const char *const options[] = {"",    "-none",        "-lzw", "-lzw -predictor 2",
                                   "B/W", "B/W -lsb2msb", "-g4",  "-g3 -2d -fill"};
    std::vector<std::string> files;
    for (const char *o : options) {
        files.push_back(TempDir() + "/kind" + std::to_string(files.size()) + ".tif");
        ASSERT_EQ(WriteTiffFile(files.back().c_str(), picture, &size, o, 144.0), 1) << o;
    }
    files.push_back(TempDir() + "/kind.bmp");
    ASSERT_EQ(WriteBmpFile(files.back().c_str(), picture, &size, 144), 1);
    KillPicture(picture);
    ExpectFilesReadBackAs(files, 80, 80, inBar);
}

// Runs of every length about the 8 and 16 pixels that rows are converted and coded by, in rows
// whose width is no multiple of them, repeated rows among them, and a band of runs of one, two and
// two pixels (PackBits' longest code: a literal and two runs of two that do not join it): each
// kind and coding reads back pixel for pixel.
TEST_F(RasterFilesTest, RunsOfEveryLengthReadBackInRowsOfAnyWidth) {
    const int width = 203, bands = 7, bandRows = 4;
    const int lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 31, 33}, longest[] = {1, 2, 2};
    std::vector<uint8_t> black(size_t(width) * bands * bandRows, 0);
    SetPort(nullptr);
    Rect frame{0, 0, width, bands * bandRows};
    OpenPicture(&frame);
    for (int band = 0; band < bands; band++) {
        // Black and white runs, each band starting at another length; the last run reaches the edge.
        bool ink = band % 2 == 0;
        for (int x = 0, i = band; x < width; i++, ink = !ink) {
            const int length = band == bands - 1 ? longest[i % 3] : lengths[size_t(i) % std::size(lengths)];
            const int end = std::min(width, x + length);
            if (ink) {
                Rect run{x, band * bandRows, end, (band + 1) * bandRows};
                PaintRect(&run);
                for (int y = band * bandRows; y < (band + 1) * bandRows; y++)
                    for (int k = x; k < end; k++)
                        black[size_t(y) * width + size_t(k)] = 1;
            }
            x = end;
        }
    }
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    const Rect size{0, 0, width, bands * bandRows}; // a pixel a point
    std::vector<std::string> files;
    for (const char *o : {"", "-none", "B/W", "B/W -lsb2msb", "-lzw"}) {
        files.push_back(TempDir() + "/runs" + std::to_string(files.size()) + ".tif");
        ASSERT_EQ(WriteTiffFile(files.back().c_str(), picture, &size, o, 72.0), 1) << o;
    }
    files.push_back(TempDir() + "/runs.bmp");
    ASSERT_EQ(WriteBmpFile(files.back().c_str(), picture, &size, 72), 1);
    KillPicture(picture);
    ExpectFilesReadBackAs(files, width, bands * bandRows,
                          [&](int x, int y) { return black[size_t(y) * width + size_t(x)] != 0; });
}

namespace {

// The raw bytes of every strip of a TIFF, one after the other.
std::vector<uint8_t> RawStrips(const std::string &path) {
    std::vector<uint8_t> all;
    TIFF *t = TIFFOpen(path.c_str(), "r");
    if (!t) return all;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(t); s++) {
        std::vector<uint8_t> strip(size_t(TIFFRawStripSize(t, s)));
        if (TIFFReadRawStrip(t, s, strip.data(), tmsize_t(strip.size())) < 0) ADD_FAILURE() << "strip " << s;
        all.insert(all.end(), strip.begin(), strip.end());
    }
    TIFFClose(t);
    return all;
}

// A picture 400 x 40 points: single pixels two apart (a literal with runs of two inside), then
// bars of random widths and heights, one of them wider than 128 pixels.
PicHandle MakeBarsPicture() {
    SetPort(nullptr);
    Rect frame{0, 0, 400, 40};
    OpenPicture(&frame);
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int x = 0; x < 30; x += 3) {
        Rect bar{x, 2, x + 1, 38};
        PaintRect(&bar);
    }
    for (int x = 32; x < 400;) {
        const int width = x >= 150 && x < 160 ? 170 : 1 + next(3);
        const int top = next(6);
        Rect bar{x, top, std::min(400, x + width), 40 - next(6)};
        PaintRect(&bar);
        x += width + 1 + next(3);
    }
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    return picture;
}

} // namespace

// The writer codes PackBits itself: its strips are those libtiff's encoder makes of the same rows,
// for rows of single pixels (literals), runs longer than 128, literals with short runs inside them
// and rows that repeat.
TEST_F(RasterFilesTest, PackBitsStripsAreThoseOfLibtiffsEncoder) {
    PicHandle picture = MakeBarsPicture();
    const std::string ours = TempDir() + "/packbits.tif";
    const Rect size{0, 0, 400, 40};
    ASSERT_EQ(WriteTiffFile(ours.c_str(), picture, &size, "", 72.0), 1);
    KillPicture(picture);

    // The same rows through libtiff's own PackBits encoder.
    TIFF *in = TIFFOpen(ours.c_str(), "r");
    ASSERT_NE(in, nullptr);
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 0, photometric = 0, compression = 0;
    TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(in, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(in, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(in, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(in, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, COMPRESSION_PACKBITS);
    const std::string theirs = TempDir() + "/packbits-libtiff.tif";
    TIFF *out = TIFFOpen(theirs.c_str(), "w");
    ASSERT_NE(out, nullptr);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(in)));
    std::vector<uint8_t> previous;
    int literals = 0, repeats = 0;
    for (uint32_t y = 0; y < height; y++) {
        ASSERT_GE(TIFFReadScanline(in, row.data(), y, 0), 0);
        for (size_t x = 2; x < row.size(); x++)
            if (row[x] != row[x - 1] && row[x - 1] != row[x - 2]) literals++;
        if (row == previous) repeats++;
        previous = row;
        ASSERT_GE(TIFFWriteScanline(out, row.data(), y, 0), 0);
    }
    TIFFClose(out);
    TIFFClose(in);
    EXPECT_GT(literals, 100);
    EXPECT_GT(repeats, 0);
    EXPECT_GT(height, rowsPerStrip); // more than one strip
    const std::vector<uint8_t> mine = RawStrips(ours), libtiffs = RawStrips(theirs);
    EXPECT_FALSE(mine.empty());
    EXPECT_TRUE(mine == libtiffs) << mine.size() << " bytes against " << libtiffs.size();
}

// A PackBits file in the usual bit order is made without libtiff: it is the bytes libtiff writes
// for the same tags, set in the writer's order, and the same raw strips. Grey, palette and
// bilevel images, one strip, a row a strip, strips larger than the image, rows a strip beyond what
// 16 bits count, and a resolution that is no whole number (written through libtiff).
TEST_F(RasterFilesTest, PackBitsFilesAreTheBytesLibtiffWrites) {
    struct Case {
        const char *name, *options;
        bool colour;
        int width, height; // pixels (the bars picture stretched onto them)
        double dpi;
    };
    const Case cases[] = {
        {"grey", "", false, 400, 40, 72},
        {"palette", "-packbits", true, 400, 40, 600},
        {"bilevel", "B/W", false, 403, 40, 144},
        {"a row a strip", "-rowsperstrip 1", false, 401, 40, 300},
        {"one strip for more rows than the image", "-rowsperstrip 1000", true, 400, 40, 72},
        {"more rows a strip than 16 bits count", "B/W -rowsperstrip 70000", false, 400, 3, 600},
        {"a resolution no whole number", "", false, 400, 40, 72.5},
    };
    PicHandle picture = MakeBarsPicture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gColourCyan = 0, gColourMagenta = c.colour ? 100 : 0, gColourYellow = c.colour ? 100 : 0;
        gColourBlack = c.colour ? 0 : 100;
        const std::string ours = TempDir() + "/own.tif", theirs = TempDir() + "/libtiff.tif";
        const Rect size{0, 0, c.width, c.height};
        ASSERT_EQ(WriteTiffFile(ours.c_str(), picture, &size, c.options, c.dpi), 1);

        TIFF *in = TIFFOpen(ours.c_str(), "r");
        ASSERT_NE(in, nullptr);
        TIFF *out = TIFFOpen(theirs.c_str(), "w");
        ASSERT_NE(out, nullptr);
        uint32_t width = 0, height = 0, rowsPerStrip = 0;
        uint16_t bits = 0, photometric = 0, fillOrder = 0, *red = nullptr, *green = nullptr, *blue = nullptr;
        float xResolution = 0, yResolution = 0;
        char *name = nullptr, *description = nullptr;
        TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(in, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(in, TIFFTAG_XRESOLUTION, &xResolution);
        TIFFGetField(in, TIFFTAG_YRESOLUTION, &yResolution);
        TIFFGetField(in, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(in, TIFFTAG_FILLORDER, &fillOrder);
        TIFFGetField(in, TIFFTAG_DOCUMENTNAME, &name);
        TIFFGetField(in, TIFFTAG_IMAGEDESCRIPTION, &description);
        TIFFGetField(in, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        EXPECT_EQ(width, uint32_t(c.width));
        EXPECT_EQ(photometric, c.colour ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK);
        ASSERT_TRUE(name && description);
        TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(out, TIFFTAG_XRESOLUTION, xResolution);
        TIFFSetField(out, TIFFTAG_YRESOLUTION, yResolution);
        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(out, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(out, TIFFTAG_FILLORDER, fillOrder);
        TIFFSetField(out, TIFFTAG_DOCUMENTNAME, name);
        TIFFSetField(out, TIFFTAG_IMAGEDESCRIPTION, description);
        TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (photometric == PHOTOMETRIC_PALETTE && TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) == 1)
            TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(in); s++) {
            std::vector<uint8_t> strip(size_t(TIFFRawStripSize(in, s)));
            ASSERT_GE(TIFFReadRawStrip(in, s, strip.data(), tmsize_t(strip.size())), 0);
            ASSERT_GE(TIFFWriteRawStrip(out, s, strip.data(), tmsize_t(strip.size())), 0);
        }
        TIFFClose(out);
        TIFFClose(in);
        const std::string mine = ReadFileBytes(ours), libtiffs = ReadFileBytes(theirs);
        EXPECT_GT(mine.size(), 200u);
        EXPECT_TRUE(mine == libtiffs) << mine.size() << " bytes against " << libtiffs.size();
    }
    KillPicture(picture);
}
