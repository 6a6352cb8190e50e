// Image codecs: the lists of encoders (PNG) and decoders (BMP, JPEG, PNG, TIFF), decoding image
// bytes into bitmaps, and saving bitmaps as PNG (made by pngwrite.cpp) to files and streams.
#include "platform/gdiplus/gdiplus_internal.h"

#include <png.h>
// libjpeg's header needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <iterator>
#include <new>

using namespace Gdiplus;

namespace gdiplus_impl {

// ----- the codec list ---------------------------------------------------------------------------------

namespace {

// Class ids and format ids of the platform's built-in codecs (as documented).
constexpr CLSID kBmpCodec = {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID kJpegCodec = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID kPngCodec = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID kTiffCodec = {0x557CF405, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID kFormatBmp = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID kFormatJpeg = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID kFormatPng = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID kFormatTiff = {0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint8_t kBmpSignature[] = {'B', 'M'};
const uint8_t kJpegSignature[] = {0xFF, 0xD8};
// TIFF in either byte order: "II*\0" (little-endian) and "MM\0*" (big-endian), one after the other.
const uint8_t kTiffSignatures[] = {'I', 'I', 42, 0, 'M', 'M', 0, 42};

struct Codec {
    const CLSID *clsid;
    const GUID *format;
    const char16_t *name;
    const char16_t *description;
    const char16_t *extensions;
    const char16_t *mime;
    DWORD flags;
    const uint8_t *signature; // signatureCount patterns of signatureSize bytes, one after the other
    DWORD signatureSize;
    DWORD signatureCount = 1;
};

constexpr DWORD kBuiltin = ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;

const Codec kEncoders[] = {
    {&kPngCodec, &kFormatPng, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png",
     ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | kBuiltin, kPngSignature, sizeof kPngSignature},
};

const Codec kDecoders[] = {
    {&kBmpCodec, &kFormatBmp, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp",
     ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | kBuiltin, kBmpSignature, sizeof kBmpSignature},
    {&kJpegCodec, &kFormatJpeg, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg",
     ImageCodecFlagsDecoder | kBuiltin, kJpegSignature, sizeof kJpegSignature},
    {&kPngCodec, &kFormatPng, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png",
     ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | kBuiltin, kPngSignature, sizeof kPngSignature},
    {&kTiffCodec, &kFormatTiff, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff",
     ImageCodecFlagsDecoder | kBuiltin, kTiffSignatures, 4, 2},
};

size_t TextBytes(const char16_t *s) {
    return (std::char_traits<char16_t>::length(s) + 1) * sizeof(WCHAR);
}

size_t ListSize(const Codec *codecs, size_t count) {
    size_t size = count * sizeof(ImageCodecInfo);
    for (size_t i = 0; i < count; i++) {
        const Codec &c = codecs[i];
        size += TextBytes(c.name) + TextBytes(c.description) + TextBytes(c.extensions) + TextBytes(c.mime);
        size += 2 * size_t(c.signatureSize) * c.signatureCount;
    }
    return size;
}

// The descriptions, with their texts and signatures after the array in the same buffer.
void FillList(const Codec *codecs, size_t count, ImageCodecInfo *out) {
    auto *base = reinterpret_cast<uint8_t *>(out);
    size_t at = count * sizeof(ImageCodecInfo);
    auto text = [&](const char16_t *s) {
        size_t n = TextBytes(s);
        std::memcpy(base + at, s, n);
        const auto *p = reinterpret_cast<const WCHAR *>(base + at);
        at += n;
        return p;
    };
    for (size_t i = 0; i < count; i++) {
        const Codec &c = codecs[i];
        ImageCodecInfo &info = out[i];
        info = ImageCodecInfo{};
        info.Clsid = *c.clsid;
        info.FormatID = *c.format;
        info.CodecName = text(c.name);
        info.DllName = nullptr;
        info.FormatDescription = text(c.description);
        info.FilenameExtension = text(c.extensions);
        info.MimeType = text(c.mime);
        info.Flags = c.flags;
        info.Version = 1;
        info.SigCount = c.signatureCount;
        info.SigSize = c.signatureSize;
    }
    for (size_t i = 0; i < count; i++) {
        const Codec &c = codecs[i];
        const size_t n = size_t(c.signatureSize) * c.signatureCount;
        out[i].SigPattern = base + at;
        std::memcpy(base + at, c.signature, n);
        at += n;
        out[i].SigMask = base + at;
        std::memset(base + at, 0xFF, n);
        at += n;
    }
}

GpStatus ListSizes(const Codec *codecs, size_t count, UINT *num, UINT *size) {
    if (!num || !size) return InvalidParameter;
    if (!Started()) return GdiplusNotInitialized;
    *num = UINT(count);
    *size = UINT(ListSize(codecs, count));
    return Ok;
}

GpStatus List(const Codec *codecs, size_t count, UINT num, UINT size, ImageCodecInfo *out) {
    if (!out) return InvalidParameter;
    if (!Started()) return GdiplusNotInitialized;
    if (num != count || size != ListSize(codecs, count)) return InvalidParameter;
    FillList(codecs, count, out);
    return Ok;
}

// ----- decoding -----------------------------------------------------------------------------------------

bool StartsWith(const uint8_t *data, size_t size, const uint8_t *sig, size_t n) {
    return size >= n && std::memcmp(data, sig, n) == 0;
}

// Rows of 0xAARRGGBB (not premultiplied) or 0x00RRGGBB pixels into a new bitmap.
BitmapObj *BitmapFromArgb(int width, int height, const std::vector<uint32_t> &argb, bool alpha) {
    BitmapObj *b = NewBitmap(width, height, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB);
    if (!b) return nullptr;
    cairo_surface_t *s = BitmapSurface(b);
    uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; y++) {
        auto *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
        for (int x = 0; x < width; x++) {
            uint32_t v = argb[size_t(y) * width + x];
            if (!alpha) {
                row[x] = 0xFF000000u | v;
                continue;
            }
            uint32_t a = v >> 24;
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm((v >> 16) & 0xFF) << 16) | (pm((v >> 8) & 0xFF) << 8) | pm(v & 0xFF);
        }
    }
    cairo_surface_mark_dirty(s);
    return b;
}

// At most 32,767 pixels a side and 64 megapixels in all (256 MB of pixels): pictures of labels
// are far smaller, and a few bytes of header must not make the program allocate gigabytes.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

bool PixelCountOk(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= 32767 && height <= 32767 && width * height <= kMaxImagePixels;
}

// A compressed image may make this many pixels whatever its file's size (4,096 x 4,096: flat label
// pictures compress very well); past that, at most kMaxPixelsPerByte pixels for each byte of the
// file, so that a few kilobytes cannot decode to hundreds of megabytes.
constexpr int64_t kFreeImagePixels = int64_t(1) << 24;
constexpr int64_t kMaxPixelsPerByte = 256;

bool DecodedSizeOk(int64_t width, int64_t height, size_t fileSize) {
    if (!PixelCountOk(width, height)) return false;
    const int64_t pixels = width * height;
    return pixels <= kFreeImagePixels || pixels / kMaxPixelsPerByte <= int64_t(fileSize);
}

GpStatus DecodePng(const uint8_t *data, size_t size, BitmapObj **out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return GenericError;
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (!DecodedSizeOk(image.width, image.height, size)) {
        png_image_free(&image);
        return OutOfMemory;
    }
    image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(size_t(image.width) * image.height);
    } catch (const std::bad_alloc &) {
        png_image_free(&image);
        return OutOfMemory;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return GenericError;
    }
    if (!alpha)
        for (uint32_t &p : pixels)
            p &= 0xFFFFFF;
    *out = BitmapFromArgb(int(image.width), int(image.height), pixels, alpha);
    return *out ? Ok : OutOfMemory;
}

uint32_t Le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The bits of `v` under `mask`, scaled to 0..255.
uint32_t MaskedChannel(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    uint32_t bits = mask >> shift, value = (v & mask) >> shift;
    return uint32_t((uint64_t(value) * 255 + bits / 2) / bits);
}

// Windows bitmap files: BITMAPFILEHEADER, then a BITMAPINFOHEADER (or a later version of it);
// uncompressed 1, 4, 8, 24 and 32 bits per pixel, and 32 bits with colour masks.
GpStatus DecodeBmp(const uint8_t *data, size_t size, BitmapObj **out) {
    if (size < 14 + 40) return GenericError;
    uint32_t offBits = Le32(data + 10), headerSize = Le32(data + 14);
    if (headerSize < 40 || headerSize > size - 14) return GenericError;
    const uint8_t *h = data + 14;
    int64_t width = int32_t(Le32(h + 4)), height = int32_t(Le32(h + 8));
    uint16_t planes = Le16(h + 12), bpp = Le16(h + 14);
    uint32_t compression = Le32(h + 16), colorsUsed = Le32(h + 32);
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (planes != 1 || !PixelCountOk(width, height)) return GenericError;
    bool masks = compression == 3 && bpp == 32;
    if (compression != 0 && !masks) return NotImplemented;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return NotImplemented;
    uint32_t redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF, alphaMask = 0;
    if (masks) {
        size_t at = 14 + 40; // right after a 40-byte header, or at the same place inside a longer one
        if (at + 12 > size) return GenericError;
        redMask = Le32(data + at), greenMask = Le32(data + at + 4), blueMask = Le32(data + at + 8);
        if (headerSize >= 56 && at + 16 <= size) alphaMask = Le32(data + at + 12);
    }
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        size_t colors = colorsUsed ? colorsUsed : (size_t(1) << bpp);
        if (colors > 256) return GenericError;
        size_t at = 14 + size_t(headerSize);
        if (at + colors * 4 > size) return GenericError;
        for (size_t i = 0; i < colors; i++) {
            const uint8_t *q = data + at + i * 4;
            palette.push_back(uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0]);
        }
    }
    size_t stride = size_t((width * bpp + 31) / 32) * 4;
    if (offBits > size || stride * size_t(height) > size - offBits) return GenericError;
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
    bool alpha = alphaMask != 0;
    for (int64_t y = 0; y < height; y++) {
        const uint8_t *row = data + offBits + size_t(topDown ? y : height - 1 - y) * stride;
        for (int64_t x = 0; x < width; x++) {
            uint32_t v;
            if (bpp <= 8) {
                size_t index = bpp == 1   ? (row[x / 8] >> (7 - x % 8)) & 1
                               : bpp == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                                          : row[x];
                v = index < palette.size() ? palette[index] : 0;
            } else if (bpp == 24) {
                const uint8_t *p = row + x * 3;
                v = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                uint32_t w = Le32(row + x * 4);
                v = MaskedChannel(w, redMask) << 16 | MaskedChannel(w, greenMask) << 8 | MaskedChannel(w, blueMask);
                if (alpha) v |= MaskedChannel(w, alphaMask) << 24;
            }
            pixels[size_t(y * width + x)] = v;
        }
    }
    *out = BitmapFromArgb(int(width), int(height), pixels, alpha);
    return *out ? Ok : OutOfMemory;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr) {}
// Warnings are not shown, but data that ends before the image does is refused, as truncated PNG
// and BMP files are (libjpeg would fill the rest with grey and call it whole).
void JpegWarning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

// Decodes into 0x00RRGGBB pixels; false for data libjpeg refuses. No C++ object is made between the
// jump target and the jumps, so the jump skips no destructor.
bool DecodeJpegPixels(const uint8_t *data, size_t size, std::vector<uint32_t> *pixels, std::vector<uint8_t> *row,
                      int *width, int *height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.output_message = JpegQuiet;
    error.manager.emit_message = JpegWarning;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char *>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (!DecodedSizeOk(info.output_width, info.output_height, size) || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *width = int(info.output_width);
    *height = int(info.output_height);
    try {
        pixels->resize(size_t(*width) * size_t(*height));
        row->resize(size_t(*width) * 3);
    } catch (const std::bad_alloc &) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row->data()};
        size_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        for (int x = 0; x < *width; x++) {
            const uint8_t *p = row->data() + size_t(x) * 3;
            (*pixels)[y * size_t(*width) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

GpStatus DecodeJpeg(const uint8_t *data, size_t size, BitmapObj **out) {
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> row;
    int width = 0, height = 0;
    if (!DecodeJpegPixels(data, size, &pixels, &row, &width, &height)) return GenericError;
    *out = BitmapFromArgb(width, height, pixels, false);
    return *out ? Ok : OutOfMemory;
}

// TIFF bytes read through libtiff's client procedures: the file is never written or mapped.
struct TiffBytes {
    const uint8_t *data;
    size_t size;
    size_t position;
};

tmsize_t TiffRead(thandle_t handle, void *buffer, tmsize_t n) {
    auto *f = static_cast<TiffBytes *>(handle);
    if (n <= 0 || f->position >= f->size) return 0;
    const size_t count = std::min(size_t(n), f->size - f->position);
    std::memcpy(buffer, f->data + f->position, count);
    f->position += count;
    return tmsize_t(count);
}

tmsize_t TiffWrite(thandle_t, void *, tmsize_t) {
    return -1;
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto *f = static_cast<TiffBytes *>(handle);
    const int64_t base = whence == SEEK_CUR ? int64_t(f->position) : whence == SEEK_END ? int64_t(f->size) : 0;
    // A step back from the current place or the end comes as a negative offset in an unsigned type.
    const int64_t step = int64_t(offset);
    if (whence == SEEK_SET ? step < 0 : step > 0 ? step > INT64_MAX - base : step < -base) return toff_t(-1);
    f->position = size_t(base + step);
    return toff_t(f->position);
}

int TiffClose(thandle_t) {
    return 0;
}

toff_t TiffSize(thandle_t handle) {
    return toff_t(static_cast<TiffBytes *>(handle)->size);
}

int TiffMap(thandle_t, void **, toff_t *) {
    return 0;
}

void TiffUnmap(thandle_t, void *, toff_t) {}

// libtiff's errors and warnings are not printed: a file it refuses fails to load, as other images do.
int TiffQuiet(TIFF *, void *, const char *, const char *, va_list) {
    return 1; // handled: libtiff's process-wide handlers are not called
}

// The largest buffer libtiff may take at once (a strip or tile, or its directory's arrays), as
// large as the largest picture's pixels: a small file cannot claim gigabytes for one strip.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(kMaxImagePixels * 4);

// The first page of a TIFF, any layout and sample kind libtiff's RGBA reader takes, into
// 0xAARRGGBB pixels.
GpStatus DecodeTiff(const uint8_t *data, size_t size, BitmapObj **out) {
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (!options) return OutOfMemory;
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TiffBytes bytes{data, size, 0};
    // "m": not mapped, every read goes through TiffRead.
    TIFF *tif = TIFFClientOpenExt("image", "rm", &bytes, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                  TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return GenericError;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (!DecodedSizeOk(width, height, size)) {
        TIFFClose(tif);
        return OutOfMemory;
    }
    // Whether the reader gives alpha: an extra sample marked as alpha, or as the reader takes it.
    char message[1024];
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tif, 1, message)) {
        TIFFClose(tif);
        return NotImplemented;
    }
    const bool alpha = reader.alpha != 0;
    TIFFRGBAImageEnd(&reader);
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(size_t(width) * height);
    } catch (const std::bad_alloc &) {
        TIFFClose(tif);
        return OutOfMemory;
    }
    // Stops at the first strip or tile that fails to read or decode: a damaged file is refused.
    const int read = TIFFReadRGBAImageOriented(tif, width, height, pixels.data(), ORIENTATION_TOPLEFT, 1);
    TIFFClose(tif);
    if (!read) return GenericError;
    // The reader's words hold red in the low byte, then green, blue and alpha; its colours are
    // premultiplied by alpha.
    for (uint32_t &p : pixels) {
        uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
        if (!alpha) {
            p = r << 16 | g << 8 | b;
            continue;
        }
        auto unpm = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
        p = a << 24 | unpm(r) << 16 | unpm(g) << 8 | unpm(b);
    }
    *out = BitmapFromArgb(int(width), int(height), pixels, alpha);
    return *out ? Ok : OutOfMemory;
}

} // namespace

GpStatus DecodeImage(const uint8_t *data, size_t size, BitmapObj **out) {
    *out = nullptr;
    if (!data || size == 0) return UnknownImageFormat;
    if (StartsWith(data, size, kPngSignature, sizeof kPngSignature)) return DecodePng(data, size, out);
    if (StartsWith(data, size, kBmpSignature, sizeof kBmpSignature)) return DecodeBmp(data, size, out);
    if (StartsWith(data, size, kJpegSignature, sizeof kJpegSignature)) return DecodeJpeg(data, size, out);
    if (StartsWith(data, size, kTiffSignatures, 4) || StartsWith(data, size, kTiffSignatures + 4, 4))
        return DecodeTiff(data, size, out);
    return UnknownImageFormat;
}

// ----- encoding -----------------------------------------------------------------------------------------

static bool IsPngEncoder(const CLSID *clsid) {
    return clsid && *clsid == kPngCodec;
}

} // namespace gdiplus_impl

using namespace gdiplus_impl;

GpStatus WINAPI GdipGetImageEncodersSize(UINT *numEncoders, UINT *size) {
    return ListSizes(kEncoders, std::size(kEncoders), numEncoders, size);
}

GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo *encoders) {
    return List(kEncoders, std::size(kEncoders), numEncoders, size, encoders);
}

GpStatus WINAPI GdipGetImageDecodersSize(UINT *numDecoders, UINT *size) {
    return ListSizes(kDecoders, std::size(kDecoders), numDecoders, size);
}

GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo *decoders) {
    return List(kDecoders, std::size(kDecoders), numDecoders, size, decoders);
}

GpStatus WINAPI GdipSaveImageToFile(GpImage *image, const WCHAR *filename, const CLSID *clsidEncoder,
                                    const EncoderParameters *) {
    BitmapObj *bitmap = FindBitmap(image);
    if (!bitmap || !filename || !clsidEncoder) return InvalidParameter;
    if (!IsPngEncoder(clsidEncoder)) return UnknownImageFormat;
    std::string path = StandInNativePathW(filename);
    if (path.empty()) return InvalidParameter;
    PngBytes bytes;
    if (!EncodePng(bitmap, &bytes)) return OutOfMemory;
    // Whole under a temporary name, then renamed over the file.
    return StandInWriteFileSafely(path, bytes.data.get(), bytes.size) ? Ok : Win32Error;
}

GpStatus WINAPI GdipSaveImageToStream(GpImage *image, IStream *stream, const CLSID *clsidEncoder,
                                      const EncoderParameters *) {
    BitmapObj *bitmap = FindBitmap(image);
    if (!bitmap || !stream || !clsidEncoder) return InvalidParameter;
    if (!IsPngEncoder(clsidEncoder)) return UnknownImageFormat;
    PngBytes bytes;
    if (!EncodePng(bitmap, &bytes)) return OutOfMemory;
    size_t at = 0;
    while (at < bytes.size) {
        ULONG n = ULONG(std::min<size_t>(bytes.size - at, 1u << 30)), written = 0;
        if (FAILED(stream->Write(bytes.data.get() + at, n, &written)) || written == 0) return Win32Error;
        at += written;
    }
    return Ok;
}
