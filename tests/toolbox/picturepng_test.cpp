// Pictures to PNG files: read back with libpng; an EAN-13 drawn with the toolbox calls from the
// element buffer, saved this way, is read by zxing-cpp and zbarimg.
#include "frame/globals/globals.h"
#include "platform/gdiplus/gdiplus.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/pens.h"
#include "toolbox/picturepng.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// The PNG file as grey pixels (0 black, 255 white), with its bit depth.
struct PngFile {
    // Stays false until libpng has delivered the whole image; the other fields may be partly
    // filled before that.
    bool ok = false;
    // Taken from the file's own header, because libpng converts the pixels to 8 bits and hides the
    // stored depth.
    int bitDepth = 0;
    Raster raster;
};

static PngFile ReadPng(const std::string &path) {
    PngFile result;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return result;
    // 8 bytes of signature, 4 of chunk length and 4 of chunk type come before the IHDR data. Width
    // and height take bytes 16 to 23, which puts the bit depth at 24.
    unsigned char header[26] = {};
    size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got == sizeof header) result.bitDepth = header[24]; // IHDR bit depth
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface needs a zeroed structure with the version filled in, and
    // refuses to start reading without it.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    // Asking for grey makes libpng convert any stored format to one byte per pixel, so a pixel is
    // found at y x width + x.
    image.format = PNG_FORMAT_GRAY;
    result.raster.width = int(image.width);
    result.raster.height = int(image.height);
    result.raster.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, which matches the size reserved above.
    if (!png_image_finish_read(&image, nullptr, result.raster.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return result;
    }
    result.ok = true;
    return result;
}

class PicturePngTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // With 96 pixels per inch, recorded units and pixels correspond exactly, so the tests can
        // name single pixels.
        StandInSetScreenMetrics(960, 960, 96);
    }
};

TEST_F(PicturePngTest, EmptyRectangleMakesNoFile) {
    WorldCanvas canvas(10, 10);
    PenNormal();
    Rect frame{0, 0, 10, 10};
    OpenPicture(&frame);
    PaintRect(&frame);
    PicHandle pic = ClosePicture();
    const std::string path = TempDir() + "/empty.png";
    // No width, right edge left of the left edge, and no height.
    static const Rect kEmpty[] = {{0, 0, 0, 10}, {5, 0, 4, 10}, {0, 3, 10, 3}};
    for (const Rect &r : kEmpty)
        EXPECT_EQ(SavePictureAsPng(path.c_str(), nullptr, pic, &r), 0);
    // The refusal must come before the file is created, not leave an empty file behind.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    KillPicture(pic);
}

TEST_F(PicturePngTest, ColouredPictureComesOutBlackWhereNotWhite) {
    WorldCanvas canvas(10, 10);
    PenNormal();
    Rect frame{0, 0, 60, 20};
    OpenPicture(&frame);
    static const int32_t kColours[] = {205, 341, 409, 69, 30, 33};
    for (int i = 0; i < 6; i++) {
        // ForeColor stores its colour without the nearest-colour step, so real colours enter the
        // recording although the canvas is one bit deep.
        ForeColor(kColours[i]);
        Rect r{i * 10, 0, i * 10 + 10, 20};
        PaintRect(&r);
    }
    PicHandle pic = ClosePicture();
    // Recording had replaced the port's context; the canvas is put back before the picture is
    // used.
    SetPortDC(canvas.dc());
    const std::string path = TempDir() + "/colours.png";
    Rect target{0, 0, 60, 20};
    ASSERT_EQ(SavePictureAsPng(path.c_str(), nullptr, pic, &target), 1);
    PngFile png = ReadPng(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.bitDepth, 1);
    ASSERT_EQ(png.raster.width, 60);
    ASSERT_EQ(png.raster.height, 20);
    // Red, green, blue and yellow, white, black: only white stays white.
    static const bool kWhite[] = {false, false, false, false, true, false};
    // Stripe i covers x from 10i to 10i + 9 over the full height, and every one of its pixels is
    // compared, so a stripe edge off by one pixel fails.
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        for (int x = i * 10; x < i * 10 + 10; x++)
            for (int y = 0; y < 20; y++)
                ASSERT_EQ(png.raster.pixels[size_t(y) * 60 + x], kWhite[i] ? 255 : 0) << x << "," << y;
    }
    KillPicture(pic);
}

TEST_F(PicturePngTest, FindImageEncoderKnowsPngOnly) {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    // GDI+ has to be running before its encoders can be listed.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    CLSID clsid{};
    // The result is an index into the installed encoders, so any value from 0 up means found and
    // -1 means not found.
    EXPECT_GE(FindImageEncoder(u"image/png", &clsid), 0);
    EXPECT_EQ(FindImageEncoder(u"image/x-nothing", &clsid), -1);
    Gdiplus::GdiplusShutdown(token);
    EXPECT_EQ(SaveBitmapAsPng((TempDir() + "/none.png").c_str(), nullptr), 0);
}

// Draws the bottom bar row of the element buffer into the current port with PaintRect: every
// bar a rectangle `height` high, `pixelsPerModule` pixels for each 330 micrometres, after a quiet
// zone of `quiet` pixels. Returns the width drawn, quiet zones included.
static int DrawElementRow(int pixelsPerModule, int height, int quiet) {
    std::vector<std::vector<uint8_t>> rows = ElementRows();
    const std::vector<uint8_t> *bars = nullptr;
    for (const auto &row : rows) {
        // An empty row has no element to disqualify it, so it is ruled out here.
        bool onlyBars = !row.empty();
        for (uint8_t c : row)
            if (std::abs(GetElementWidth(c)) == 111) onlyBars = false;
        // There is no break, so a later qualifying row replaces an earlier one and the last is
        // drawn.
        if (onlyBars) bars = &row;
    }
    if (!bars) return 0;
    const double scale = pixelsPerModule / 330.0;
    long long position = 0;
    for (uint8_t c : *bars) {
        const int w = GetElementWidth(c);
        // Edges are rounded from the running position, not from single widths, so errors do not
        // add up and neighbours share an edge. At 3 pixels per 330, two elements of 400 end at
        // 7.27, drawn at 7; rounding each 3.64 to 4 would end at 8.
        const int x0 = quiet + int(std::lround(position * scale));
        position += std::abs(w);
        const int x1 = quiet + int(std::lround(position * scale));
        // Negative widths are spaces: they advance the position and paint nothing.
        if (w > 0) {
            Rect bar{x0, 0, x1, height};
            PaintRect(&bar);
        }
    }
    return quiet + int(std::lround(position * scale)) + quiet;
}

TEST_F(PicturePngTest, Ean13PictureSavedAsPngDecodes) {
    gMagnification = 100;
    gBarHeight = 26.26;
    gCodeFamily = 0; // EAN-13
    gCodeVariant = 0;
    // Twelve digits go in; the 13th, the check digit 7, is worked out on the way and expected in
    // the decoded text.
    SplitCodeText("590123412345", 12, "", 0);
    // Fills the element buffer that DrawElementRow reads, so it has to follow the settings and
    // come before the recording.
    ASSERT_EQ(MakeBarcode(), 0);

    WorldCanvas canvas(10, 10);
    PenNormal();
    const int height = 120, quiet = 40, module = 3;
    Rect frame{0, 0, 400, height};
    OpenPicture(&frame);
    const int width = DrawElementRow(module, height, quiet);
    PicHandle pic = ClosePicture();
    SetPortDC(canvas.dc());
    // An EAN-13 symbol is 95 modules wide, here 285 pixels. This also catches the 0 that
    // DrawElementRow returns when it finds no row of bars.
    ASSERT_GT(width, 95 * module);
    // Played at the recorded size: the frame is 400 x 120 picture units.
    const std::string path = TempDir() + "/ean13.png";
    Rect target{0, 0, 400, height};
    ASSERT_EQ(SavePictureAsPng(path.c_str(), nullptr, pic, &target), 1);
    KillPicture(pic);

    PngFile png = ReadPng(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.bitDepth, 1);
    DecodedSymbol symbol = DecodeRaster(png.raster, "EAN-13");
    ASSERT_TRUE(symbol.ok);
    EXPECT_EQ(symbol.text, "5901234123457");
    // A second, independent decoder guards against a symbol that one of them merely tolerates.
    EXPECT_NE(DecodeWithZbar(png.raster, TempDir()).find("EAN-13:5901234123457"), std::string::npos);
}
