// Bit-block transfers, raster operations, pixels and PNG files.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <cairo.h>

#include <filesystem>

static const COLORREF kWhite = RGB(255, 255, 255);
static const COLORREF kBlack = RGB(0, 0, 0);

// A 4 x 2 monochrome pattern: row 0 = 1 0 1 1, row 1 = 0 0 1 0 (1 = white).
static HBITMAP MonoPattern() {
    const uint8_t bits[] = {0xB0, 0x00, 0x20, 0x00}; // rows padded to 16 bits
    return CreateBitmap(4, 2, 1, 1, bits);
}

TEST_F(VintrelTest, StretchBltSrcAndOfAMonochromeBitmap) {
    Canvas dst(20, 10, 32, RGB(200, 50, 10));
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP mono = MonoPattern();
    HGDIOBJ old = SelectObject(src, mono);
    ASSERT_TRUE(StretchBlt(dst.dc, 2, 1, 12, 6, src, 0, 0, 4, 2, SRCAND));
    // Each source pixel becomes a 3 x 3 block; white bits keep the destination, black bits blacken it.
    static const int kPattern[2][4] = {{1, 0, 1, 1}, {0, 0, 1, 0}};
    std::vector<COLORREF> s = dst.Snap();
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            bool inside = x >= 2 && x < 14 && y >= 1 && y < 7;
            bool black = inside && !kPattern[(y - 1) / 3][(x - 2) / 3];
            EXPECT_EQ(s[size_t(y) * 20 + x], black ? kBlack : RGB(200, 50, 10));
        }
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
}

TEST_F(VintrelTest, MonochromeSourcesTakeTheDestinationColours) {
    Canvas dst(8, 2);
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP mono = MonoPattern();
    SelectObject(src, mono);
    SetTextColor(dst.dc, RGB(0, 0, 255));
    SetBkColor(dst.dc, RGB(255, 255, 0));
    BitBlt(dst.dc, 0, 0, 4, 2, src, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(255, 255, 0)); // a 1 bit: background colour
    EXPECT_EQ(dst.At(1, 0), RGB(0, 0, 255));   // a 0 bit: text colour
    // Colour to monochrome: the source's background colour becomes white, all else black.
    Canvas colour(4, 1, 32, RGB(10, 10, 10));
    SetPixel(colour.dc, 1, 0, RGB(90, 80, 70));
    SetBkColor(colour.dc, RGB(90, 80, 70));
    Canvas mono2(4, 1, 1, kBlack);
    BitBlt(mono2.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono2.At(0, 0), kBlack);
    EXPECT_EQ(mono2.At(1, 0), kWhite);
    DeleteDC(src);
    DeleteObject(mono);
}

TEST_F(VintrelTest, ShrinkingBlackOnWhiteKeepsThinBlackLines) {
    Canvas src(40, 4);
    RECT line{21, 0, 22, 4};
    FillRect(src.dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Canvas dst(10, 1);
    StretchBlt(dst.dc, 0, 0, 10, 1, src.dc, 0, 0, 40, 4, SRCCOPY);
    EXPECT_EQ(dst.Count(kBlack, RECT{0, 0, 10, 1}), 1);
    EXPECT_EQ(dst.At(5, 0), kBlack);
    dst.Fill(kWhite);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 10, 1, src.dc, 0, 0, 40, 4, SRCCOPY);
    EXPECT_EQ(dst.Count(kBlack, RECT{0, 0, 10, 1}), 0); // the line's column is never sampled
}

TEST_F(VintrelTest, PatternOperationsAndMirroring) {
    Canvas c(6, 2, 32, RGB(0, 255, 0));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    PatBlt(c.dc, 0, 0, 2, 2, PATCOPY);
    PatBlt(c.dc, 2, 0, 2, 2, DSTINVERT);
    PatBlt(c.dc, 4, 0, 2, 2, WHITENESS);
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(c.At(2, 0), RGB(255, 0, 255));
    EXPECT_EQ(c.At(4, 0), kWhite);
    // A negative destination width mirrors the source; the start pixel is included.
    Canvas src(3, 1);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    Canvas dst(3, 1);
    StretchBlt(dst.dc, 2, 0, -3, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(dst.At(2, 0), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(0, 0), kWhite);
}

TEST_F(VintrelTest, PixelsAndNearestColours) {
    Canvas c(4, 4);
    EXPECT_EQ(SetPixel(c.dc, 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, -1, 0), CLR_INVALID);
    Canvas m(4, 4, 1);
    EXPECT_EQ(GetNearestColor(m.dc, RGB(200, 0, 0)), kBlack);
    EXPECT_EQ(GetNearestColor(m.dc, RGB(200, 200, 200)), kWhite);
    // Whatever colour is drawn into a monochrome bitmap, it reads back black or white.
    HBRUSH b = CreateSolidBrush(RGB(230, 230, 100));
    SelectObject(m.dc, b);
    Rectangle(m.dc, 0, 0, 4, 4);
    SetPixel(m.dc, 3, 3, RGB(20, 230, 20)); // light enough to be white
    for (COLORREF p : m.Snap())
        EXPECT_TRUE(p == kBlack || p == kWhite);
    EXPECT_EQ(m.At(1, 1), kWhite);
    EXPECT_EQ(m.At(3, 3), kWhite);
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
}

TEST_F(VintrelTest, StretchDIBitsReadsBottomUpRows) {
    // 2 x 2, 24 bits: bottom row red, green; top row blue, white.
    struct {
        BITMAPINFOHEADER h;
    } info{{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
    const uint8_t bits[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    Canvas c(4, 4);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(3, 0), kWhite);
    EXPECT_EQ(c.At(0, 3), RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 3), RGB(0, 255, 0));
}

TEST_F(VintrelTest, BitmapsAndContextsWriteAsPng) {
    Canvas c(7, 5, 32, RGB(12, 34, 56));
    SetPixel(c.dc, 6, 4, RGB(250, 1, 2));
    std::string path = TempDir() + "/c.png";
    ASSERT_TRUE(StandInWriteBitmapPng(c.bitmap, path.c_str()));
    cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 7);
    const uint32_t *row =
        reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(png) + 4 * cairo_image_surface_get_stride(png));
    EXPECT_EQ(row[6] & 0xFFFFFF, 0xFA0102u);
    EXPECT_EQ(row[0] & 0xFFFFFF, 0x0C2238u);
    cairo_surface_destroy(png);
    EXPECT_TRUE(StandInWriteDCPng(c.dc, (TempDir() + "/d.png").c_str()));
    // A window surface too.
    cairo_surface_t *window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 20);
    HDC w = StandInCreateSurfaceDC(window, 0, 0, nullptr);
    EXPECT_TRUE(StandInWriteDCPng(w, (TempDir() + "/w.png").c_str()));
    DeleteDC(w);
    cairo_surface_destroy(window);
}

static int gWrites;
static size_t FailThirdWrite(const void *data, size_t size, FILE *f) {
    if (++gWrites == 3) return 0;
    return fwrite(data, 1, size, f);
}

TEST_F(VintrelTest, AFailedPngWriteLeavesNoFile) {
    Canvas c(300, 300);
    for (int i = 0; i < 300; i += 7)
        SetPixel(c.dc, i, (i * 13) % 300, RGB(i % 256, 7, 9));
    gWrites = 0;
    gGdiHooks.fileWrite = FailThirdWrite;
    std::string path = TempDir() + "/fail.png";
    EXPECT_FALSE(StandInWriteBitmapPng(c.bitmap, path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A white bitmap is a black one's twin but for its colour, in both depths; drawing on it works as
// on any bitmap, and the view of its pixels shows what GetPixel reads, where it lies.
TEST_F(VintrelTest, WhiteBitmapsAndTheirPixelsInPlace) {
    for (UINT bits : {1u, 32u}) {
        SCOPED_TRACE(bits);
        HBITMAP white = StandInCreateWhiteBitmap(13, 5, bits);
        ASSERT_NE(white, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObjectA(white, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 13);
        EXPECT_EQ(info.bmHeight, 5);
        EXPECT_EQ(info.bmBitsPixel, bits == 1 ? 1 : 32);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, white);
        EXPECT_EQ(GetPixel(dc, 12, 4), kWhite);
        const RECT bar{3, 1, 7, 4};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetPixel(dc, 12, 0, RGB(200, 200, 200)); // light grey: white in one bit
        StandInBitmapPixels view;
        ASSERT_TRUE(StandInViewBitmapPixels(white, &view));
        EXPECT_EQ(view.width, 13);
        EXPECT_EQ(view.height, 5);
        EXPECT_EQ(view.bitsPerPixel, bits == 1 ? 1 : 32);
        ASSERT_GE(view.stride, 13u);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                const uint32_t p = view.rows[size_t(y) * view.stride + size_t(x)] & 0xFFFFFF;
                EXPECT_EQ(RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF), GetPixel(dc, x, y));
                const bool inBar = x >= 3 && x < 7 && y >= 1 && y < 4;
                if (x != 12 || y != 0) {
                    EXPECT_EQ(p, inBar ? 0u : 0xFFFFFFu);
                }
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(white);
    }
    // Sizes CreateBitmap refuses are refused; a handle that is no bitmap has no pixels.
    EXPECT_EQ(StandInCreateWhiteBitmap(0, 5, 32), nullptr);
    EXPECT_EQ(StandInCreateWhiteBitmap(5, 5, 8), nullptr);
    EXPECT_EQ(StandInCreateWhiteBitmap(1 << 15, 1 << 14, 1), nullptr);
    StandInBitmapPixels none;
    EXPECT_FALSE(StandInViewBitmapPixels(static_cast<HBITMAP>(GetStockObject(BLACK_BRUSH)), &none));
}

// Solid fills of every width from none to a few dozen pixels, starting at every place within a
// group of eight, set exactly their own pixels: nothing before, after, above or below them.
TEST_F(VintrelTest, SolidFillsSetExactlyTheirPixels) {
    const COLORREF ground = RGB(10, 200, 30), ink = RGB(250, 20, 90);
    HBRUSH brush = CreateSolidBrush(ink);
    for (int left = 0; left < 8; left++) {
        Canvas c(60, 50, 32, ground);
        // One fill per row pair, widths 0 to 24, each two rows tall with a row of ground between.
        for (int width = 0; width <= 24; width++) {
            const RECT r{left + width % 3, width * 2, left + width % 3 + width + 9 * (width / 12), width * 2 + 1};
            FillRect(c.dc, &r, brush);
        }
        const std::vector<COLORREF> px = c.Snap();
        for (int width = 0; width <= 24; width++) {
            const int x0 = left + width % 3, x1 = x0 + width + 9 * (width / 12);
            for (int y = width * 2; y < width * 2 + 2; y++)
                for (int x = 0; x < 60; x++) {
                    const bool in = y == width * 2 && x >= x0 && x < x1;
                    if (px[size_t(y) * 60 + x] != (in ? ink : ground)) {
                        ADD_FAILURE() << "left " << left << ", width " << x1 - x0 << ": pixel " << x << "," << y;
                        break;
                    }
                }
        }
    }
    DeleteObject(brush);
}
