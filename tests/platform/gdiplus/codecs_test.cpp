// Image codecs: the encoder and decoder lists as the program searches them, PNG files and streams
// read back with libpng, one-bit PNG files of GDI bitmaps, JPEG and BMP files read, failed saves.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace {

// How the program finds an encoder: by MIME type, the index or -1.
int FindEncoder(const char16_t *mime, CLSID *clsid) {
    UINT num = 0, size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&num, &size), Ok);
    if (num == 0) return -1;
    std::vector<uint8_t> block(size);
    auto *info = reinterpret_cast<ImageCodecInfo *>(block.data());
    EXPECT_EQ(GdipGetImageEncoders(num, size, info), Ok);
    for (UINT i = 0; i < num; i++)
        if (std::u16string(info[i].MimeType) == mime) {
            *clsid = info[i].Clsid;
            return int(i);
        }
    return -1;
}

struct Decoded {
    int width = 0, height = 0, bitDepth = 0, colorType = 0;
    std::vector<uint32_t> argb; // 0xAARRGGBB, not premultiplied
};

// Reads a PNG with libpng: the header as written, and the pixels.
bool ReadPng(const std::vector<uint8_t> &bytes, Decoded *out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    out->width = int(image.width);
    out->height = int(image.height);
    image.format = PNG_FORMAT_BGRA;
    out->argb.resize(size_t(out->width) * out->height);
    if (!png_image_finish_read(&image, nullptr, out->argb.data(), 0, nullptr)) return false;
    // IHDR: bit depth at byte 24, colour type at 25.
    out->bitDepth = bytes.size() > 25 ? bytes[24] : 0;
    out->colorType = bytes.size() > 25 ? bytes[25] : 0;
    return true;
}

std::vector<uint8_t> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The PNG of a bitmap as the renderer takes it: saved to a stream, sized by a seek, read back.
// Empty when a step fails.
std::vector<uint8_t> PngStreamBytes(GpBitmap *bitmap, const CLSID &png) {
    IStream *stream = nullptr;
    if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return {};
    std::vector<uint8_t> bytes;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    if (GdipSaveImageToStream(bitmap, stream, &png, nullptr) == Ok &&
        stream->Seek(zero, STREAM_SEEK_END, &end) == S_OK && stream->Seek(zero, STREAM_SEEK_SET, nullptr) == S_OK) {
        bytes.resize(size_t(end.QuadPart));
        ULONG read = 0;
        if (stream->Read(bytes.data(), ULONG(bytes.size()), &read) != S_OK || read != bytes.size()) bytes.clear();
    }
    stream->Release();
    return bytes;
}

std::u16string Wide(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

} // namespace

TEST_F(GdiplusTest, EncoderAndDecoderLists) {
    CLSID png{};
    EXPECT_EQ(FindEncoder(u"image/png", &png), 0);
    const CLSID kPng = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    EXPECT_TRUE(png == kPng);
    CLSID none{};
    EXPECT_EQ(FindEncoder(u"image/gif", &none), -1);
    UINT num = 0, size = 0;
    ASSERT_EQ(GdipGetImageDecodersSize(&num, &size), Ok);
    std::vector<uint8_t> block(size);
    auto *info = reinterpret_cast<ImageCodecInfo *>(block.data());
    EXPECT_EQ(GdipGetImageDecoders(num, size - 1, info), InvalidParameter);
    ASSERT_EQ(GdipGetImageDecoders(num, size, info), Ok);
    std::vector<std::u16string> mimes;
    for (UINT i = 0; i < num; i++) {
        mimes.push_back(info[i].MimeType);
        EXPECT_TRUE(info[i].Flags & ImageCodecFlagsDecoder);
        ASSERT_EQ(info[i].SigCount, i == 3 ? 2u : 1u);
        for (DWORD k = 0; k < info[i].SigCount * info[i].SigSize; k++)
            EXPECT_EQ(info[i].SigMask[k], 0xFF);
    }
    EXPECT_EQ(mimes, (std::vector<std::u16string>{u"image/bmp", u"image/jpeg", u"image/png", u"image/tiff"}));
    EXPECT_EQ(info[2].SigPattern[1], 'P');
    ASSERT_EQ(num, 4u);
    // TIFF: decoder only, both byte orders' signatures, the platform's class and format ids.
    const CLSID kTiff = {0x557CF405, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    const GUID kTiffFormat = {0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    EXPECT_TRUE(info[3].Clsid == kTiff);
    EXPECT_TRUE(info[3].FormatID == kTiffFormat);
    EXPECT_EQ(std::u16string(info[3].CodecName), u"Built-in TIFF Codec");
    EXPECT_EQ(std::u16string(info[3].FormatDescription), u"TIFF");
    EXPECT_EQ(std::u16string(info[3].FilenameExtension), u"*.TIF;*.TIFF");
    EXPECT_FALSE(info[3].Flags & ImageCodecFlagsEncoder);
    ASSERT_EQ(info[3].SigSize, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(info[3].SigPattern), 8), std::string("II*\0MM\0*", 8));
    EXPECT_EQ(FindEncoder(u"image/tiff", &none), -1);
}

TEST_F(GdiplusTest, BitmapEncodedAsPngDecodesToTheSamePixels) {
    Canvas c(31, 17, 0x00000000);
    GpSolidFill *brush = nullptr;
    const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFFFFFFFF};
    for (int i = 0; i < 5; i++) {
        GdipCreateSolidFill(colours[i], &brush);
        GdipFillRectangleI(c.graphics, brush, i * 6, i * 3, 6, 5);
        GdipDeleteBrush(brush);
    }
    CLSID png{};
    ASSERT_EQ(FindEncoder(u"image/png", &png), 0);
    // To a stream, as the renderer takes its PNG bytes.
    const std::vector<uint8_t> bytes = PngStreamBytes(c.bitmap, png);
    ASSERT_FALSE(bytes.empty());
    Decoded d;
    ASSERT_TRUE(ReadPng(bytes, &d));
    EXPECT_EQ(d.width, 31);
    EXPECT_EQ(d.height, 17);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(d.argb, c.pixels);

    // The same bytes to a file; and back through the decoder.
    std::string path = TempDir() + "/out.png";
    ASSERT_EQ(GdipSaveImageToFile(c.bitmap, Wide(path).c_str(), &png, nullptr), Ok);
    EXPECT_EQ(FileBytes(path), bytes);
    GpBitmap *back = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromFile(Wide(path).c_str(), &back), Ok);
    Canvas again(31, 17, 0x00000000);
    ASSERT_EQ(GdipDrawImageRectI(again.graphics, back, 0, 0, 31, 17), Ok);
    EXPECT_EQ(again.pixels, c.pixels);
    GdipDisposeImage(back);
}

TEST_F(GdiplusTest, GdiBitmapSavedAsOneBitPng) {
    // The picture-to-PNG path: a monochrome GDI bitmap, saved through its GDI+ copy.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(20, 10, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    RECT all{0, 0, 20, 10}, bar{5, 0, 8, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    GpBitmap *bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(mono, nullptr, &bitmap), Ok);
    CLSID png{};
    ASSERT_EQ(FindEncoder(u"image/png", &png), 0);
    std::string path = TempDir() + "/picture.png";
    ASSERT_EQ(GdipSaveImageToFile(bitmap, Wide(path).c_str(), &png, nullptr), Ok);
    Decoded d;
    ASSERT_TRUE(ReadPng(FileBytes(path), &d));
    EXPECT_EQ(d.bitDepth, 1);
    EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.argb[4], 0xFFFFFFFFu);
    EXPECT_EQ(d.argb[5], 0xFF000000u);
    EXPECT_EQ(d.argb[9 * 20 + 7], 0xFF000000u);
    EXPECT_EQ(d.argb[9 * 20 + 8], 0xFFFFFFFFu);
    GdipDisposeImage(bitmap);
    DeleteObject(mono);
    DeleteDC(dc);
}

// libpng's simplified writer given the decoded pixels in the file's own form: the bytes a PNG of
// those pixels has when written the usual way.
std::vector<uint8_t> SimplifiedWriterPng(const Decoded &d) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(d.width);
    image.height = png_uint_32(d.height);
    const bool indexed = d.colorType == PNG_COLOR_TYPE_PALETTE, alpha = d.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    std::vector<uint8_t> samples;
    for (uint32_t v : d.argb) {
        if (indexed) {
            samples.push_back((v & 0xFFFFFF) ? 1 : 0);
            continue;
        }
        samples.push_back(uint8_t(v >> 16));
        samples.push_back(uint8_t(v >> 8));
        samples.push_back(uint8_t(v));
        if (alpha) samples.push_back(uint8_t(v >> 24));
    }
    const uint8_t colormap[] = {0, 0, 0, 255, 255, 255};
    image.format = indexed ? PNG_FORMAT_RGB_COLORMAP : alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (indexed) image.colormap_entries = 2;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0, indexed ? colormap : nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

// What a PNG reader sees of a file, read with libpng's full reader: the header, the palette and
// transparency, the colour-space and resolution chunks, and every row's samples as stored.
struct PngSeen {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    std::vector<uint8_t> palette; // RGB triples
    bool transparency = false;
    int srgbIntent = -1; // -1: no sRGB chunk
    bool gamma = false, chromaticities = false, iccProfile = false;
    bool resolution = false; // pHYs
    png_uint_32 resX = 0, resY = 0;
    int resUnit = 0;
    std::vector<std::vector<uint8_t>> rows;
    bool operator==(const PngSeen &) const = default;
};

struct PngSource {
    const std::vector<uint8_t> *bytes;
    size_t at;
};

bool ReadPngSeen(const std::vector<uint8_t> &bytes, PngSeen *out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, size_t n) {
        auto *s = static_cast<PngSource *>(png_get_io_ptr(p));
        if (n > s->bytes->size() - s->at) png_error(p, "past the end");
        std::memcpy(data, s->bytes->data() + s->at, n);
        s->at += n;
    });
    png_read_info(png, info);
    int compression = 0, filter = 0;
    png_get_IHDR(png, info, &out->width, &out->height, &out->bitDepth, &out->colorType, &out->interlace, &compression,
                 &filter);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count))
        for (int i = 0; i < count; i++)
            out->palette.insert(out->palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
    out->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    int intent = 0;
    if (png_get_sRGB(png, info, &intent)) out->srgbIntent = intent;
    out->gamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
    out->chromaticities = png_get_valid(png, info, PNG_INFO_cHRM) != 0;
    out->iccProfile = png_get_valid(png, info, PNG_INFO_iCCP) != 0;
    out->resolution = png_get_pHYs(png, info, &out->resX, &out->resY, &out->resUnit) != 0;
    out->rows.assign(out->height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto &row : out->rows)
        png_read_row(png, row.data(), nullptr);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Each pixel format's PNG file, read with libpng's full reader, shows a reader exactly what
// libpng's own simplified writer makes of the same pixels: header, chunks and samples, alpha kept.
TEST_F(GdiplusTest, PngFilesReadAsTheSimplifiedWritersInEveryFormat) {
    CLSID png{};
    ASSERT_EQ(FindEncoder(u"image/png", &png), 0);
    struct Case {
        PixelFormat format;
        int colorType;
    };
    const Case cases[] = {{PixelFormat32bppPARGB, PNG_COLOR_TYPE_RGB_ALPHA},
                          {PixelFormat32bppARGB, PNG_COLOR_TYPE_RGB_ALPHA},
                          {PixelFormat24bppRGB, PNG_COLOR_TYPE_RGB},
                          {PixelFormat1bppIndexed, PNG_COLOR_TYPE_PALETTE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        GpBitmap *bitmap = nullptr;
        HBITMAP mono = nullptr;
        if (c.format == PixelFormat1bppIndexed) {
            HDC dc = CreateCompatibleDC(nullptr);
            mono = CreateBitmap(203, 37, 1, 1, nullptr);
            HGDIOBJ old = SelectObject(dc, mono);
            RECT all{0, 0, 203, 37};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            for (int x = 3; x < 200; x += 7) {
                RECT bar{x, 0, x + 1 + x % 3, 30};
                FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
            SelectObject(dc, old);
            DeleteDC(dc);
            ASSERT_EQ(GdipCreateBitmapFromHBITMAP(mono, nullptr, &bitmap), Ok);
        } else {
            ASSERT_EQ(GdipCreateBitmapFromScan0(203, 37, 0, c.format, nullptr, &bitmap), Ok);
            GpGraphics *graphics = nullptr;
            ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
            const ARGB colours[] = {0xFFFFFFFF, 0x80FF0000, 0xFF000000, 0x3300FF80, 0xFF123456};
            for (int i = 0; i < 5; i++) {
                GpSolidFill *brush = nullptr;
                GdipCreateSolidFill(colours[i], &brush);
                GdipFillRectangleI(graphics, brush, i * 40, i * 5, 60, 20);
                GdipDeleteBrush(brush);
            }
            GdipDeleteGraphics(graphics);
        }
        const std::string path = TempDir() + "/format.png";
        ASSERT_EQ(GdipSaveImageToFile(bitmap, Wide(path).c_str(), &png, nullptr), Ok);
        const std::vector<uint8_t> bytes = FileBytes(path);
        Decoded d;
        ASSERT_TRUE(ReadPng(bytes, &d));
        EXPECT_EQ(d.colorType, c.colorType);
        EXPECT_EQ(d.bitDepth, c.format == PixelFormat1bppIndexed ? 1 : 8);
        const std::vector<uint8_t> expected = SimplifiedWriterPng(d);
        ASSERT_FALSE(expected.empty());
        PngSeen ours, theirs;
        ASSERT_TRUE(ReadPngSeen(bytes, &ours));
        ASSERT_TRUE(ReadPngSeen(expected, &theirs));
        EXPECT_EQ(ours.width, 203u);
        EXPECT_EQ(ours.height, 37u);
        EXPECT_TRUE(ours == theirs);
        EXPECT_EQ(ours.srgbIntent, PNG_sRGB_INTENT_PERCEPTUAL);
        EXPECT_FALSE(ours.resolution);
        GdipDisposeImage(bitmap);
        if (mono) DeleteObject(mono);
    }
}

// Pictures the PNG writer packs in its own ways: rows repeating the one above, runs of one colour
// of every length from one pixel to rows of 4,400 bytes, noise (every byte value, no runs), rows
// unlike the one above in a few places (the rest copied from it), exactly representable
// translucent pixels, RGB words whose unused top byte varies, and one-bit rows whose width is not
// a whole number of bytes. Each decodes to the surface's pixels.
TEST_F(GdiplusTest, PngOfFlatAndNoisyPicturesDecodesToTheSurfacesPixels) {
    CLSID png{};
    ASSERT_EQ(FindEncoder(u"image/png", &png), 0);
    uint32_t seed = 12345;
    auto random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    const int w = 1100, h = 70;
    // Premultiplied pixels and what they are straight: the translucent ones exactly (a = 51, 102).
    std::vector<uint32_t> premultiplied(size_t(w) * h), straight(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t p = 0xFFFFFFFF, s = p;
            if (y >= 10 && y < 20) { // runs of 1, 2, 3, ... pixels, each row like the one above
                int run = 1, at = x;
                while (at >= run)
                    at -= run++;
                const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0xFF123456, 0xFF000001};
                p = s = colours[run % 4];
            } else if (y >= 20 && y < 30) { // opaque noise
                p = s = 0xFF000000 | (random() & 0xFFFFFF);
            } else if (y >= 30 && y < 40) { // translucent runs of 1 to 300 pixels
                const uint32_t a = (x / 300) % 2 ? 51 : 102, k = (x * 7 + y) % 4;
                p = a << 24 | (a * k / 3) << 16 | (a * (3 - k) / 3) << 8 | (a * (k % 2) / 3);
                s = a << 24 | (85 * k) << 16 | (85 * (3 - k)) << 8 | (85 * (k % 2));
            } else if (y >= 40 && y < 45) { // transparent
                p = s = 0;
            } else if (y >= 45 && y < 60) {
                // Black bars of every width up to 40 pixels on white; a row that differs from the one
                // above only near its end.
                const int bar = x % 41;
                p = s = bar < (x / 41) % 40 + 1 || (y >= 52 && x >= w - 3) ? 0xFF000000 : 0xFFFFFFFF;
            } else if (y >= 60) {
                // Like lines of text: each row unlike the one above in a few places.
                const int a = y * 7, b = 500 + y * 13 % 300;
                const bool mark = (x >= a && x < a + 3) || (x >= b && x < b + 5);
                const bool stem = x % 50 < 3 + (x / 50) % 4;
                p = s = mark ? 0xFF000000 : stem ? 0xFF404040 | uint32_t(y % 3) : 0xFFFFFFFF;
            }
            premultiplied[size_t(y) * w + x] = p;
            straight[size_t(y) * w + x] = s;
        }
    const std::string path = TempDir() + "/flat.png";
    // The words as a bitmap of `format`, saved as PNG and read back.
    auto saveAndRead = [&](std::vector<uint32_t> *words, int height, PixelFormat format, Decoded *d) {
        GpBitmap *bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(w, height, w * 4, format, reinterpret_cast<BYTE *>(words->data()), &bitmap),
                  Ok);
        ASSERT_EQ(GdipSaveImageToFile(bitmap, Wide(path).c_str(), &png, nullptr), Ok);
        GdipDisposeImage(bitmap);
        ASSERT_TRUE(ReadPng(FileBytes(path), d));
    };
    {
        std::vector<uint32_t> pixels = premultiplied;
        Decoded d;
        ASSERT_NO_FATAL_FAILURE(saveAndRead(&pixels, h, PixelFormat32bppPARGB, &d));
        EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
        for (size_t i = 0; i < straight.size(); i++)
            if (straight[i] >> 24 == 0) straight[i] = 0; // a reader gives transparent pixels as zero
        EXPECT_TRUE(d.argb == straight);
    }
    {
        // The opaque rows as 32bppRGB words with noise in the unused byte.
        std::vector<uint32_t> pixels(premultiplied.begin(), premultiplied.begin() + 30 * w);
        pixels.insert(pixels.end(), premultiplied.begin() + 60 * w, premultiplied.end()); // and the text-like rows
        const std::vector<uint32_t> rgb = pixels;
        for (uint32_t &p : pixels)
            p = (p & 0xFFFFFF) | (random() & 0xFF) << 24;
        Decoded d;
        ASSERT_NO_FATAL_FAILURE(saveAndRead(&pixels, 40, PixelFormat32bppRGB, &d));
        EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_RGB);
        EXPECT_TRUE(d.argb == rgb);
    }
    {
        // One bit a pixel, 1,003 wide: repeated rows, noise, and runs (a set bit is white).
        const int mw = 1003, mh = 24, stride = (mw + 15) / 16 * 2;
        std::vector<uint8_t> bits(size_t(stride) * mh, 0xFF);
        std::vector<uint32_t> expected(size_t(mw) * mh);
        for (int y = 0; y < mh; y++)
            for (int x = 0; x < mw; x++) {
                bool white = y < 4 ? true : y < 12 ? (x / 9) % 2 == 0 : y < 18 ? (random() & 1) != 0 : x < 500;
                if (!white) bits[size_t(y) * stride + x / 8] &= uint8_t(~(0x80 >> (x % 8)));
                expected[size_t(y) * mw + x] = white ? 0xFFFFFFFF : 0xFF000000;
            }
        HBITMAP mono = CreateBitmap(mw, mh, 1, 1, bits.data());
        GpBitmap *bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromHBITMAP(mono, nullptr, &bitmap), Ok);
        ASSERT_EQ(GdipSaveImageToFile(bitmap, Wide(path).c_str(), &png, nullptr), Ok);
        GdipDisposeImage(bitmap);
        DeleteObject(mono);
        Decoded d;
        ASSERT_TRUE(ReadPng(FileBytes(path), &d));
        EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(d.bitDepth, 1);
        EXPECT_TRUE(d.argb == expected);
    }
}

// Every chunk of the PNG of a noisy bitmap carries zlib's CRC-32 of its type and data: chunks of
// every length up to a few hundred bytes (every remainder of sixteen, short and long), and image
// data split into chunks of 1 MB.
TEST_F(GdiplusTest, PngChunksCarryZlibsChecksums) {
    CLSID png{};
    ASSERT_EQ(FindEncoder(u"image/png", &png), 0);
    uint32_t seed = 99;
    auto random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    std::set<size_t> lengths;
    size_t mostChunks = 0;
    std::vector<std::pair<int, int>> sizes;
    for (int width = 1; width <= 48; width++)
        sizes.push_back({width, 1 + width % 3});
    sizes.push_back({600, 600});
    for (const auto &size : sizes)
        for (int variant : {0, 3, 6}) {
            SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second) + " #" +
                         std::to_string(variant));
            // Noise, with more of the pixels white from one variant to the next (shorter streams).
            Canvas c(size.first, size.second);
            for (uint32_t &p : c.pixels)
                p = int(random() % 8) < variant ? 0xFFFFFFFF : 0xFF000000 | (random() & 0xFFFFFF);
            const std::vector<uint8_t> bytes = PngStreamBytes(c.bitmap, png);
            ASSERT_GT(bytes.size(), 8u);
            size_t at = 8, chunks = 0;
            auto big = [&bytes](size_t i) {
                return uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 |
                       bytes[i + 3];
            };
            while (at + 12 <= bytes.size()) {
                const size_t n = big(at);
                ASSERT_LE(at + 12 + n, bytes.size());
                EXPECT_EQ(big(at + 8 + n), uint32_t(crc32(0, bytes.data() + at + 4, uInt(n + 4))))
                    << std::string(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8) << " of " << n
                    << " bytes";
                lengths.insert(n);
                at += 12 + n;
                chunks++;
            }
            EXPECT_EQ(at, bytes.size());
            EXPECT_GE(chunks, 4u); // IHDR, sRGB, IDAT, IEND
            mostChunks = std::max(mostChunks, chunks);
            Decoded d;
            ASSERT_TRUE(ReadPng(bytes, &d));
            EXPECT_TRUE(d.argb == c.pixels);
        }
    // The image data's lengths met every remainder of sixteen below 300 bytes and above 64.
    std::set<size_t> remainders;
    for (size_t n : lengths)
        if (n > 64 && n < 300) remainders.insert(n % 16);
    EXPECT_EQ(remainders.size(), 16u);
    EXPECT_GE(mostChunks, 5u); // the noise of 600 x 600 in two IDAT chunks
}

static int gWritesLeft = 0;
static size_t FailingWrite(const void *data, size_t size, FILE *file) {
    if (gWritesLeft-- > 0) return std::fwrite(data, 1, size, file);
    return 0;
}

TEST_F(GdiplusTest, FailedSaveLeavesTheEarlierFileAndNoPart) {
    Canvas c(8, 8);
    CLSID png{};
    ASSERT_EQ(FindEncoder(u"image/png", &png), 0);
    std::string path = TempDir() + "/kept.png";
    ASSERT_EQ(GdipSaveImageToFile(c.bitmap, Wide(path).c_str(), &png, nullptr), Ok);
    std::vector<uint8_t> before = FileBytes(path);
    GpSolidFill *black = nullptr;
    GdipCreateSolidFill(0xFF000000, &black);
    GdipFillRectangleI(c.graphics, black, 0, 0, 4, 4);
    GdipDeleteBrush(black);
    gWritesLeft = 0;
    gGdiHooks.fileWrite = FailingWrite;
    EXPECT_EQ(GdipSaveImageToFile(c.bitmap, Wide(path).c_str(), &png, nullptr), Win32Error);
    ResetGdiGlobals();
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(FileBytes(path + ".part").empty());
    FILE *part = std::fopen((path + ".part").c_str(), "rb");
    EXPECT_EQ(part, nullptr);
    if (part) std::fclose(part);
    // A folder that does not exist, an unknown encoder.
    std::string nowhere = TempDir() + "/no/such/folder/x.png";
    EXPECT_EQ(GdipSaveImageToFile(c.bitmap, Wide(nowhere).c_str(), &png, nullptr), Win32Error);
    CLSID other = png;
    other.Data1 ^= 1;
    EXPECT_EQ(GdipSaveImageToFile(c.bitmap, Wide(path).c_str(), &other, nullptr), UnknownImageFormat);
}

// A 16 x 8 JPEG of two colours, as libjpeg writes it.
static std::vector<uint8_t> SmallJpeg() {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 3, 0);
    for (int x = 0; x < 8; x++)
        row[size_t(x) * 3] = 255;
    while (info.next_scanline < 8) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

static GpStatus LoadBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    GpBitmap *b = nullptr;
    GpStatus status = GdipCreateBitmapFromFile(Wide(path).c_str(), &b);
    if (b) GdipDisposeImage(b);
    return status;
}

TEST_F(GdiplusTest, TruncatedOrHugeJpegsAreRefused) {
    std::vector<uint8_t> jpeg = SmallJpeg();
    std::string path = TempDir() + "/cut.jpg";
    ASSERT_EQ(LoadBytes(path, jpeg), Ok);
    // Cut inside the scan: libjpeg fills the rest with grey and only warns.
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 3 / 4));
    EXPECT_NE(LoadBytes(path, cut), Ok);
    // The frame header made to claim 9,000 x 9,000 pixels: refused before anything is allocated.
    std::vector<uint8_t> huge = jpeg;
    for (size_t i = 0; i + 9 < huge.size(); i++) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 9000 >> 8, huge[i + 6] = 9000 & 0xFF; // height
            huge[i + 7] = 9000 >> 8, huge[i + 8] = 9000 & 0xFF; // width
            break;
        }
    }
    EXPECT_NE(LoadBytes(path, huge), Ok);
}

TEST_F(GdiplusTest, JpegAndBmpFilesAreRead) {
    // A 16 x 8 JPEG, left half red, right half blue, written with libjpeg.
    std::string path = TempDir() + "/halves.jpg";
    {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        jpeg_stdio_dest(&info, f);
        info.image_width = 16;
        info.image_height = 8;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<uint8_t> row(16 * 3);
        for (int x = 0; x < 16; x++) {
            row[size_t(x) * 3] = x < 8 ? 255 : 0;
            row[size_t(x) * 3 + 2] = x < 8 ? 0 : 255;
        }
        while (info.next_scanline < 8) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(f);
    }
    GpBitmap *jpeg = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromFile(Wide(path).c_str(), &jpeg), Ok);
    Canvas c(16, 8);
    ASSERT_EQ(GdipDrawImageRectI(c.graphics, jpeg, 0, 0, 16, 8), Ok);
    EXPECT_GT(Red(c.At(2, 4)), 200);
    EXPECT_LT(Blue(c.At(2, 4)), 60);
    EXPECT_GT(Blue(c.At(13, 4)), 200);
    EXPECT_LT(Red(c.At(13, 4)), 60);
    GdipDisposeImage(jpeg);

    // A 2 x 2 bottom-up 24-bit BMP: bottom row green, white; top row red, blue.
    const uint8_t bmp[] = {
        'B', 'M', 70,  0,   0,   0,   0, 0, 0, 0, 54, 0, 0, 0,                    // file header
        40,  0,   0,   0,   2,   0,   0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, // info header
        16,  0,   0,   0,   0,   0,   0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,
        0,   255, 0,   255, 255, 255, 0, 0, // bottom row, padded
        0,   0,   255, 255, 0,   0,   0, 0, // top row
    };
    std::string bmpPath = TempDir() + "/four.bmp";
    FILE *f = std::fopen(bmpPath.c_str(), "wb");
    std::fwrite(bmp, 1, sizeof bmp, f);
    std::fclose(f);
    GpBitmap *b = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromFile(Wide(bmpPath).c_str(), &b), Ok);
    Canvas d(2, 2, 0);
    ASSERT_EQ(GdipDrawImageRectI(d.graphics, b, 0, 0, 2, 2), Ok);
    EXPECT_EQ(d.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF}));
    GdipDisposeImage(b);
    // Truncated pixel data is refused.
    f = std::fopen(bmpPath.c_str(), "wb");
    std::fwrite(bmp, 1, sizeof bmp - 4, f);
    std::fclose(f);
    EXPECT_EQ(GdipCreateBitmapFromFile(Wide(bmpPath).c_str(), &b), GenericError);
}

namespace {

// A grey PNG of one value throughout, written a row at a time with libpng at its best
// compression: a big picture in a small file.
std::vector<uint8_t> FlatPng(int width, int height, int bitDepth) {
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> row(size_t(width) * size_t(bitDepth) / 8 + 1, 0);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        bytes.clear();
        return bytes;
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

TEST_F(GdiplusTest, PngDecompressionBombsAreRefusedAndFlatPicturesRead) {
    // 8,192 x 8,192 grey pixels in about 65 KB: 256 MB once decoded.
    const std::vector<uint8_t> bomb = FlatPng(8192, 8192, 8);
    ASSERT_LT(bomb.size(), 100000u);
    const std::string path = TempDir() + "/bomb.png";
    EXPECT_NE(LoadBytes(path, bomb), Ok);
    // A flat one-bit picture of 4,096 x 4,096 compresses just as well and is read.
    const std::vector<uint8_t> flat = FlatPng(4096, 4096, 1);
    ASSERT_LT(flat.size(), 10000u);
    EXPECT_EQ(LoadBytes(TempDir() + "/flat.png", flat), Ok);
}

} // namespace
