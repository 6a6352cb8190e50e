// TIFF files read by the decoder: the sample kinds, byte orders and compressions libtiff writes
// (and a tiled file ImageMagick writes) decode to their pixels; damaged, truncated and oversized
// files are refused quietly.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::u16string Wide(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

std::vector<uint8_t> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The file at `path` loaded and drawn 1:1 on a transparent canvas of its size: the premultiplied
// pixels, or the load's status in `status`.
std::vector<uint32_t> DrawnPixels(const std::string &path, int width, int height, GpStatus *status) {
    GpBitmap *bitmap = nullptr;
    *status = GdipCreateBitmapFromFile(Wide(path).c_str(), &bitmap);
    if (*status != Ok) return {};
    UINT w = 0, h = 0;
    GdipGetImageWidth(bitmap, &w);
    GdipGetImageHeight(bitmap, &h);
    EXPECT_EQ(int(w), width);
    EXPECT_EQ(int(h), height);
    Canvas c(width, height, 0);
    EXPECT_EQ(GdipDrawImageRectI(c.graphics, bitmap, 0, 0, width, height), Ok);
    GdipDisposeImage(bitmap);
    return c.pixels;
}

GpStatus LoadStatus(const std::string &path, const std::vector<uint8_t> &bytes) {
    WriteBytes(path, bytes);
    GpBitmap *bitmap = nullptr;
    GpStatus status = GdipCreateBitmapFromFile(Wide(path).c_str(), &bitmap);
    if (bitmap) GdipDisposeImage(bitmap);
    return status;
}

constexpr int kWidth = 16, kHeight = 8;

enum class Kind { Bilevel, BilevelWhiteIsZero, Grey, Rgb, Rgba, Palette };

struct TiffCase {
    const char *name;
    Kind kind;
    uint16_t compression;
    bool bigEndian;
};

// Each kind's picture: four quadrants (top left, top right, bottom left, bottom right), as the
// samples written and as the premultiplied pixels expected once drawn.
struct Quadrants {
    std::vector<std::vector<uint8_t>> samples;
    std::vector<uint32_t> drawn;
};

Quadrants QuadrantsOf(Kind kind) {
    switch (kind) {
    case Kind::Bilevel: // 0 black
        return {{{0}, {1}, {1}, {0}}, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}};
    case Kind::BilevelWhiteIsZero: // 0 white, as fax-like logos are stored
        return {{{0}, {1}, {1}, {0}}, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}};
    case Kind::Grey:
        return {{{0x00}, {0x40}, {0xC0}, {0xFF}}, {0xFF000000, 0xFF404040, 0xFFC0C0C0, 0xFFFFFFFF}};
    case Kind::Rgb:
        return {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0x12, 0x34, 0x56}},
                {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}};
    case Kind::Rgba: // opaque red, half-covering green, transparent blue, opaque white
        return {{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 255}},
                {0xFFFF0000, 0x80008000, 0x00000000, 0xFFFFFFFF}};
    case Kind::Palette: // indexes into red, green, blue, white
        return {{{0}, {1}, {2}, {3}}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
    }
    return {};
}

int Quadrant(int x, int y) {
    return (y < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1);
}

std::vector<uint32_t> ExpectedPixels(Kind kind) {
    const Quadrants q = QuadrantsOf(kind);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            pixels.push_back(q.drawn[size_t(Quadrant(x, y))]);
    return pixels;
}

// Writes the kind's 16 x 8 picture as a page of `tif`, three rows a strip (the last strip short);
// `black` writes every sample 0 instead.
void WritePage(TIFF *tif, const TiffCase &c, bool black = false) {
    const Quadrants q = QuadrantsOf(c.kind);
    const bool bilevel = c.kind == Kind::Bilevel || c.kind == Kind::BilevelWhiteIsZero;
    const uint16_t samples = uint16_t(q.samples[0].size());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(3));
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    if (c.kind == Kind::BilevelWhiteIsZero) photometric = PHOTOMETRIC_MINISWHITE;
    if (c.kind == Kind::Rgb || c.kind == Kind::Rgba) photometric = PHOTOMETRIC_RGB;
    if (c.kind == Kind::Palette) photometric = PHOTOMETRIC_PALETTE;
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    if (c.kind == Kind::Rgba) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    std::vector<uint16_t> red(256, 0), green(256, 0), blue(256, 0);
    red[0] = green[1] = blue[2] = 0xFFFF;
    red[3] = green[3] = blue[3] = 0xFFFF;
    if (c.kind == Kind::Palette) TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    for (int y = 0; y < kHeight; y++) {
        std::vector<uint8_t> row(size_t(kWidth) * samples, 0);
        for (int x = 0; x < kWidth && !black; x++) {
            const std::vector<uint8_t> &s = q.samples[size_t(Quadrant(x, y))];
            if (bilevel)
                row[size_t(x) / 8] |= uint8_t(s[0] << (7 - x % 8));
            else
                std::copy(s.begin(), s.end(), row.begin() + std::ptrdiff_t(x) * samples);
        }
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 1);
    }
}

// The case's TIFF file as libtiff writes it, with a black second page when `pages` is 2.
std::vector<uint8_t> LibtiffFile(const std::string &path, const TiffCase &c, int pages = 1) {
    TIFF *tif = TIFFOpen(path.c_str(), c.bigEndian ? "wb" : "wl");
    EXPECT_NE(tif, nullptr);
    if (!tif) return {};
    for (int page = 0; page < pages; page++) {
        WritePage(tif, c, page > 0);
        EXPECT_EQ(TIFFWriteDirectory(tif), 1);
    }
    TIFFClose(tif);
    return FileBytes(path);
}

// An uncompressed 8-bit grey TIFF written field by field, little-endian: the header, one directory
// right after it, then `pixels`; its one strip claims width x height bytes.
std::vector<uint8_t> PlainGreyTiff(uint32_t width, uint32_t height, const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&b](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&b](uint32_t v) {
        b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    const int count = 9;
    const uint32_t dataAt = 8 + 2 + count * 12 + 4;
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        u16(tag), u16(type), u32(1);
        if (type == 3) // SHORT, in the low half of the value field
            u16(value), u16(0);
        else
            u32(value);
    };
    u16(count);
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, dataAt);
    entry(277, 3, 1);
    entry(278, 4, height);
    entry(279, 4, width * height);
    u32(0);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A flat grey picture in one Deflate-compressed strip at libtiff's best compression: many pixels
// from few bytes.
std::vector<uint8_t> FlatDeflateTiff(const std::string &path, uint32_t side) {
    TIFF *tif = TIFFOpen(path.c_str(), "wl");
    EXPECT_NE(tif, nullptr);
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 9);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    std::vector<uint8_t> row(side, 0x80);
    for (uint32_t y = 0; y < side; y++)
        TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
    return FileBytes(path);
}

} // namespace

TEST_F(GdiplusTest, TiffFilesOfEverySampleKindAndByteOrderDecodeToTheirPixels) {
    const TiffCase cases[] = {
        {"bilevel", Kind::Bilevel, COMPRESSION_NONE, false},
        {"bilevel-white-is-zero-packbits-mm", Kind::BilevelWhiteIsZero, COMPRESSION_PACKBITS, true},
        {"grey-lzw", Kind::Grey, COMPRESSION_LZW, false},
        {"grey-deflate-mm", Kind::Grey, COMPRESSION_ADOBE_DEFLATE, true},
        {"rgb-mm", Kind::Rgb, COMPRESSION_NONE, true},
        {"rgb-lzw", Kind::Rgb, COMPRESSION_LZW, false},
        {"rgba-deflate", Kind::Rgba, COMPRESSION_ADOBE_DEFLATE, false},
        {"rgba-packbits-mm", Kind::Rgba, COMPRESSION_PACKBITS, true},
        {"palette-lzw-mm", Kind::Palette, COMPRESSION_LZW, true},
        {"palette", Kind::Palette, COMPRESSION_NONE, false},
    };
    for (const TiffCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempDir() + "/" + c.name + ".tif";
        const std::vector<uint8_t> bytes = LibtiffFile(path, c);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[0], c.bigEndian ? 'M' : 'I');
        GpStatus status = GenericError;
        EXPECT_EQ(DrawnPixels(path, kWidth, kHeight, &status), ExpectedPixels(c.kind));
        EXPECT_EQ(status, Ok);
    }
}

TEST_F(GdiplusTest, TiffOfTwoPagesShowsItsFirstPage) {
    const TiffCase c = {"two-pages", Kind::Rgb, COMPRESSION_LZW, true};
    const std::string path = TempDir() + "/two-pages.tif";
    ASSERT_FALSE(LibtiffFile(path, c, 2).empty());
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_EQ(TIFFNumberOfDirectories(tif), 2);
    TIFFClose(tif);
    GpStatus status = GenericError;
    EXPECT_EQ(DrawnPixels(path, kWidth, kHeight, &status), ExpectedPixels(Kind::Rgb));
    EXPECT_EQ(status, Ok);
}

// Tiles and ImageMagick's writer: the same quadrants in one 16 x 16 tile, Deflate-compressed.
TEST_F(GdiplusTest, TiledTiffFromImageMagickDecodes) {
    const std::string path = TempDir() + "/tiled.tif";
    const std::string command = "convert -size 8x4 xc:'#FF0000' -size 8x4 xc:'#00FF00' +append "
                                "\\( -size 8x4 xc:'#0000FF' -size 8x4 xc:'#123456' +append \\) -append "
                                "-depth 8 -type TrueColor -define tiff:tile-geometry=16x16 -compress zip '" +
                                path + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_TRUE(TIFFIsTiled(tif));
    TIFFClose(tif);
    GpStatus status = GenericError;
    EXPECT_EQ(DrawnPixels(path, kWidth, kHeight, &status), ExpectedPixels(Kind::Rgb));
    EXPECT_EQ(status, Ok);
}

// Truncated, header-only, damaged and oversized files fail to load, with nothing printed.
TEST_F(GdiplusTest, DamagedOrHugeTiffsAreRefusedQuietly) {
    const std::string path = TempDir() + "/bad.tif";
    const std::vector<uint8_t> grey(64 * 64, 0x80);
    const std::vector<uint8_t> plain = PlainGreyTiff(64, 64, grey);
    const TiffCase lzw = {"lzw", Kind::Rgb, COMPRESSION_LZW, false};
    const std::vector<uint8_t> compressed = LibtiffFile(TempDir() + "/lzw.tif", lzw);
    ASSERT_FALSE(compressed.empty());
    // The compressed strips garbled: libtiff writes them right after the header.
    std::vector<uint8_t> garbled = compressed;
    for (size_t i = 8; i < 40 && i < garbled.size(); i++)
        garbled[i] = 0xFF;
    struct Bad {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Bad> bad = {
        {"header only, little-endian", {'I', 'I', 42, 0, 8, 0, 0, 0}},
        {"header only, big-endian", {'M', 'M', 0, 42, 0, 0, 0, 8}},
        {"signature only", {'I', 'I', 42, 0}},
        {"directory past the end", {'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0, 0, 0}},
        {"pixels cut short", std::vector<uint8_t>(plain.begin(), plain.end() - 100)},
        {"directory cut short", std::vector<uint8_t>(plain.begin(), plain.begin() + 60)},
        {"compressed file cut in half", std::vector<uint8_t>(compressed.begin(), compressed.begin() + 60)},
        {"compressed file without its last bytes", std::vector<uint8_t>(compressed.begin(), compressed.end() - 6)},
        {"garbled compressed strips", garbled},
        // 30,000 x 30,000 (900 megapixels) and 40,000 x 1 (too wide) declared by a few bytes.
        {"huge", PlainGreyTiff(30000, 30000, grey)},
        {"too wide", PlainGreyTiff(40000, 1, grey)},
        // 8,000 x 8,000 is within the pixel limit, but not from a file of 4 KB.
        {"large from a small file", PlainGreyTiff(8000, 8000, grey)},
    };
    testing::internal::CaptureStderr();
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_NE(LoadStatus(path, b.bytes), Ok);
    }
    // 6,000 x 6,000 grey pixels (36 megapixels) in a few dozen KB: refused before anything is
    // decoded; a flat picture of 4,000 x 4,000 is read.
    const std::vector<uint8_t> bomb = FlatDeflateTiff(TempDir() + "/bomb.tif", 6000);
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_NE(LoadStatus(path, bomb), Ok);
    EXPECT_EQ(LoadStatus(path, FlatDeflateTiff(TempDir() + "/flat.tif", 4000)), Ok);
    // Sound files still load after the refusals.
    EXPECT_EQ(LoadStatus(path, plain), Ok);
    EXPECT_EQ(LoadStatus(path, compressed), Ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
