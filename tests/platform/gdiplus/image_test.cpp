// Bitmaps: drawing in the caller's memory, turning and mirroring, copies of GDI bitmaps, image
// files read and drawn turned, sizes refused.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/files/files.h"
#include "platform/gdi/gdi.h"

namespace {

// A 3 x 2 image of six distinct colours, written as a PNG file with libpng.
const uint32_t kSix[6] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF000010, 0xFF000020, 0xFF000030};

void WritePng(const std::string &path, int width, int height, const uint32_t *argb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_BGRA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, argb, 0, nullptr));
}

std::vector<uint32_t> Pixels(GpBitmap *bitmap, int *width, int *height) {
    // Drawn 1:1 onto a canvas of its size, which the test reads.
    UINT w = 0, h = 0;
    EXPECT_EQ(GdipGetImageWidth(bitmap, &w), Ok);
    EXPECT_EQ(GdipGetImageHeight(bitmap, &h), Ok);
    *width = int(w), *height = int(h);
    Canvas c(int(w), int(h), 0);
    EXPECT_EQ(GdipDrawImageRectI(c.graphics, bitmap, 0, 0, int(w), int(h)), Ok);
    return c.pixels;
}

} // namespace

TEST_F(GdiplusTest, BitmapOverTheCallersMemory) {
    // The renderer's surface: 32bppPARGB rows over its own block, painted white, bars in black.
    std::vector<uint32_t> memory(100 * 50, 0x12345678);
    GpBitmap *bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(100, 50, 400, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(memory.data()),
                                        &bitmap),
              Ok);
    UINT w = 0, h = 0;
    GdipGetImageWidth(bitmap, &w);
    GdipGetImageHeight(bitmap, &h);
    EXPECT_EQ(w, 100u);
    EXPECT_EQ(h, 50u);
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Ok);
    GpSolidFill *white = nullptr;
    GpSolidFill *black = nullptr;
    GdipCreateSolidFill(0xFFFFFFFF, &white);
    GdipCreateSolidFill(0xFF000000, &black);
    ASSERT_EQ(GdipFillRectangleI(g, white, 0, 0, 100, 50), Ok);
    ASSERT_EQ(GdipFillRectangleI(g, black, 10, 5, 3, 40), Ok);
    EXPECT_EQ(memory[0], 0xFFFFFFFFu);
    EXPECT_EQ(memory[5 * 100 + 10], 0xFF000000u);
    EXPECT_EQ(memory[44 * 100 + 12], 0xFF000000u);
    EXPECT_EQ(memory[45 * 100 + 12], 0xFFFFFFFFu);
    GdipDeleteBrush(white);
    GdipDeleteBrush(black);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
    EXPECT_EQ(memory[0], 0xFFFFFFFFu) << "the memory stays the caller's";
}

TEST_F(GdiplusTest, BitmapSizesAndFormatsRefused) {
    GpBitmap *b = nullptr;
    std::vector<uint32_t> memory(16);
    BYTE *scan0 = reinterpret_cast<BYTE *>(memory.data());
    EXPECT_EQ(GdipCreateBitmapFromScan0(0, 4, 16, PixelFormat32bppPARGB, scan0, &b), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 12, PixelFormat32bppPARGB, scan0, &b), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 15, PixelFormat32bppPARGB, scan0, &b), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 16, PixelFormat32bppARGB, scan0, &b), NotImplemented);
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 16, 0x1234, nullptr, &b), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(40000, 4, 0, PixelFormat32bppARGB, nullptr, &b), OutOfMemory);
    EXPECT_EQ(b, nullptr);
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat24bppRGB, nullptr, &b), Ok);
    GpGraphics *g = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(b, &g), Ok);
    GdipDeleteGraphics(g);
    GdipDisposeImage(b);
}

TEST_F(GdiplusTest, RotateFlipTurnsClockwiseAndMirrors) {
    // Source (3 x 2):  a b c / d e f. Expected images from the definitions of the turns.
    struct Case {
        RotateFlipType type;
        int width, height;
        const char *rows; // letters row by row
    };
    static const Case kCases[] = {
        {RotateNoneFlipNone, 3, 2, "abcdef"}, {Rotate90FlipNone, 2, 3, "daebfc"}, {Rotate180FlipNone, 3, 2, "fedcba"},
        {Rotate270FlipNone, 2, 3, "cfbead"},  {RotateNoneFlipX, 3, 2, "cbafed"},  {Rotate90FlipX, 2, 3, "adbecf"},
        {RotateNoneFlipY, 3, 2, "defabc"},    {Rotate270FlipX, 2, 3, "fcebda"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(int(c.type));
        std::vector<uint32_t> memory(kSix, kSix + 6);
        GpBitmap *b = nullptr;
        ASSERT_EQ(
            GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(memory.data()), &b),
            Ok);
        ASSERT_EQ(GdipImageRotateFlip(b, c.type), Ok);
        int w, h;
        std::vector<uint32_t> px = Pixels(b, &w, &h);
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(px[size_t(i)], kSix[c.rows[i] - 'a']) << i;
        GdipDisposeImage(b);
    }
    // Asking twice for a quarter turn turns by half.
    std::vector<uint32_t> memory(kSix, kSix + 6);
    GpBitmap *b = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(memory.data()), &b),
              Ok);
    GdipImageRotateFlip(b, Rotate90FlipNone);
    GdipImageRotateFlip(b, Rotate90FlipNone);
    int w, h;
    std::vector<uint32_t> px = Pixels(b, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(px[0], kSix[5]);
    EXPECT_EQ(GdipImageRotateFlip(b, RotateFlipType(8)), InvalidParameter);
    GdipDisposeImage(b);
}

TEST_F(GdiplusTest, CloneImageCopiesPixelsAndLeavesTheOriginal) {
    std::vector<uint32_t> memory(kSix, kSix + 6);
    GpBitmap *b = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(memory.data()), &b),
              Ok);
    GdipBitmapSetResolution(b, 203, 300);
    GpImage *copy = nullptr;
    ASSERT_EQ(GdipCloneImage(b, &copy), Ok);
    ASSERT_NE(copy, nullptr);
    // Turning the copy leaves the original, and the caller's memory, as they were.
    ASSERT_EQ(GdipImageRotateFlip(copy, Rotate90FlipNone), Ok);
    int w, h;
    std::vector<uint32_t> turned = Pixels(static_cast<GpBitmap *>(copy), &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(turned[0], kSix[3]);
    std::vector<uint32_t> original = Pixels(b, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(std::vector<uint32_t>(original.begin(), original.end()), std::vector<uint32_t>(kSix, kSix + 6));
    EXPECT_EQ(memory[0], kSix[0]);
    GpImage *none = nullptr;
    EXPECT_EQ(GdipCloneImage(nullptr, &none), InvalidParameter);
    EXPECT_EQ(GdipCloneImage(b, nullptr), InvalidParameter);
    GdipDisposeImage(copy);
    GdipDisposeImage(b);
}

TEST_F(GdiplusTest, ImageFileLoadedTurnedAndDrawnLandsTurned) {
    std::string path = TempDir() + "/six.png";
    WritePng(path, 3, 2, kSix);
    std::u16string wide(path.begin(), path.end());
    GpImage *image = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(wide.c_str(), &image), Ok);
    ASSERT_EQ(GdipImageRotateFlip(image, Rotate90FlipNone), Ok);
    UINT w = 0, h = 0;
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 3u);
    Canvas c(10, 10);
    ASSERT_EQ(GdipDrawImageRectI(c.graphics, image, 4, 5, 2, 3), Ok);
    // Turned clockwise: the left column (a, d) becomes the top row (d, a).
    EXPECT_EQ(c.At(4, 5), kSix[3]);
    EXPECT_EQ(c.At(5, 5), kSix[0]);
    EXPECT_EQ(c.At(4, 7), kSix[5]);
    EXPECT_EQ(c.At(5, 7), kSix[2]);
    EXPECT_EQ(c.At(6, 5), 0xFFFFFFFFu);
    GdipDisposeImage(image);

    // Program paths with backslashes name the same file; missing files and other bytes fail.
    std::u16string backslashed = wide;
    std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
    GpBitmap *bitmap = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromFile(backslashed.c_str(), &bitmap), Ok);
    GdipDisposeImage(bitmap);
    std::u16string missing = wide + u".none";
    EXPECT_EQ(GdipLoadImageFromFile(missing.c_str(), &image), FileNotFound);
    EXPECT_EQ(image, nullptr);
    std::string text = TempDir() + "/text.png";
    FILE *f = std::fopen(text.c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
    std::u16string wideText(text.begin(), text.end());
    EXPECT_EQ(GdipLoadImageFromFile(wideText.c_str(), &image), UnknownImageFormat);
}

namespace {

std::u16string Wide(const std::string &ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

size_t gBytesRead;
size_t CountedRead(void *data, size_t size, FILE *file) {
    const size_t n = std::fread(data, 1, size, file);
    gBytesRead += n;
    return n;
}

} // namespace

// A picture file that is no regular file, or longer than any picture, is not read: a FIFO's open
// used to wait for a writer for ever, /dev/zero was read 256 MB deep each time. Each is said once
// in the log; a missing file stays silent.
TEST_F(GdiplusTest, ImageFilesAreReadOnlyWhenRegularAndBounded) {
    const std::string fifo = TempDir() + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = TempDir() + "/huge.png";
    {
        FILE *f = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), off_t(300) << 20), 0); // sparse: nothing written
        std::fclose(f);
    }
    // After 10 s a writer lets a waiting open go, so that a regression fails instead of hanging.
    std::atomic<bool> finished{false};
    std::thread release([&] {
        for (int i = 0; i < 200 && !finished; i++)
            usleep(50000);
        while (!finished) {
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
            usleep(20000);
        }
    });
    gGdiHooks.fileRead = CountedRead;
    ClearLoggedNotices();
    static const struct {
        const char *name; // "@fifo", "@huge" or a path
        GpStatus status;
        const char *said; // "" when nothing is said
    } kCases[] = {
        {"@fifo", FileNotFound, "is not a regular file"},
        {"/dev/zero", FileNotFound, "is not a regular file"},
        {"/dev/urandom", FileNotFound, "is not a regular file"},
        {"@huge", OutOfMemory, "is longer than 256 MiB"},
        {"/nonexistent/logo.png", FileNotFound, ""},
    };
    for (int round = 0; round < 2; round++) { // said the first time only
        for (const auto &c : kCases) {
            const std::string path = std::string(c.name) == "@fifo"   ? fifo
                                     : std::string(c.name) == "@huge" ? huge
                                                                      : std::string(c.name);
            SCOPED_TRACE(path);
            gBytesRead = 0;
            const auto start = std::chrono::steady_clock::now();
            GpImage *image = nullptr;
            EXPECT_EQ(GdipLoadImageFromFile(Wide(path).c_str(), &image), c.status);
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
            EXPECT_EQ(image, nullptr);
            EXPECT_EQ(gBytesRead, 0u);
            const std::string notice = "the picture file " + path + " " + c.said + "; nothing is drawn for it";
            const std::vector<std::string> &said = LoggedNotices();
            EXPECT_EQ(std::count(said.begin(), said.end(), notice), c.said[0] ? 1 : 0);
        }
    }
    finished = true;
    release.join();
}

TEST_F(GdiplusTest, BitmapsCopiedFromGdiBitmaps) {
    // 1 bit per pixel: 1 is white; rows padded to 16 bits.
    const uint8_t mono[] = {0xA0, 0x00, 0x40, 0x00}; // 3 x 2: 1 0 1 / 0 1 0
    HBITMAP hbm = CreateBitmap(3, 2, 1, 1, mono);
    GpBitmap *b = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(hbm, nullptr, &b), Ok);
    int w, h;
    std::vector<uint32_t> px = Pixels(b, &w, &h);
    EXPECT_EQ(px, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}));
    GpGraphics *g = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(b, &g), InvalidParameter) << "no graphics on indexed images";
    GdipDisposeImage(b);
    DeleteObject(hbm);
    const uint8_t colour[] = {0x30, 0x20, 0x10, 0, 0x01, 0x02, 0x03, 0}; // blue, green, red, 0
    hbm = CreateBitmap(2, 1, 1, 32, colour);
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(hbm, nullptr, &b), Ok);
    px = Pixels(b, &w, &h);
    EXPECT_EQ(px, (std::vector<uint32_t>{0xFF102030, 0xFF030201}));
    GdipDisposeImage(b);
    DeleteObject(hbm);
    EXPECT_EQ(GdipCreateBitmapFromHBITMAP(nullptr, nullptr, &b), InvalidParameter);
}
