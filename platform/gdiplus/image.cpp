// Bitmaps: over the caller's memory or their own, copied from GDI bitmaps, read from files and
// streams; their size and resolution, and turning and mirroring them in place.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <sys/stat.h>

#include "platform/files/files.h"

using namespace Gdiplus;

namespace gdiplus_impl {

// Each bitmap is held as a cairo image surface, with its size, GDI+ pixel format and resolution
// kept beside it. Scan0 memory and GDI bitmaps become surfaces through Adopt, directly or by way
// of NewBitmap, while files and streams are first read whole into memory and handed to
// DecodeImage. Adopt registers the object, and later calls get it back from the caller's pointer
// through FindBitmap, which answers only for registered ones. Code that touches pixels directly
// flushes a surface before reading it and marks it dirty after writing, so that cairo and the
// memory agree.
struct BitmapObj final : GpBitmap {
    int width = 0, height = 0;
    PixelFormat format = PixelFormat32bppARGB;
    cairo_surface_t *surface = nullptr;
    double dpiX = 96, dpiY = 96;
    ~BitmapObj() {
        if (surface) cairo_surface_destroy(surface); // the caller's memory, if any, stays the caller's
    }
};

static constexpr int kMaxSide = 32767;                  // cairo's limit for image surfaces
static constexpr int64_t kMaxPixels = int64_t(1) << 28; // 1 GiB of 32-bit pixels

// Gives null for a pointer that is not registered as a bitmap, so the entry points can check what
// a caller passes before reading through it. The casts go back through GpImage because that is the
// pointer Adopt registered; a void pointer may only be turned back into the type it was made from.
BitmapObj *FindBitmap(const void *image) {
    return IsLive(image, Kind::Bitmap)
               ? static_cast<BitmapObj *>(static_cast<GpBitmap *>(static_cast<GpImage *>(const_cast<void *>(image))))
               : nullptr;
}

// The surface stays the bitmap's own: no reference is added here. Turning the bitmap replaces its
// surface, so a pointer fetched before GdipImageRotateFlip must be fetched again afterwards.
cairo_surface_t *BitmapSurface(BitmapObj *bitmap) {
    return bitmap->surface;
}
int BitmapWidth(const BitmapObj *bitmap) {
    return bitmap->width;
}
int BitmapHeight(const BitmapObj *bitmap) {
    return bitmap->height;
}
double BitmapDpiX(const BitmapObj *bitmap) {
    return bitmap->dpiX;
}
double BitmapDpiY(const BitmapObj *bitmap) {
    return bitmap->dpiY;
}
PixelFormat BitmapFormat(const BitmapObj *bitmap) {
    return bitmap->format;
}
// False only for the indexed formats; of those that KnownFormat admits, that is the 1-bit one.
bool BitmapHasGraphicsFormat(const BitmapObj *bitmap) {
    return !(bitmap->format & PixelFormatIndexed);
}

static bool KnownFormat(PixelFormat f) {
    return f == PixelFormat1bppIndexed || f == PixelFormat24bppRGB || f == PixelFormat32bppRGB ||
           f == PixelFormat32bppARGB || f == PixelFormat32bppPARGB;
}

// Both cairo formats take 32 bits a pixel, so 24-bit and 1-bit bitmaps are also stored with four
// bytes a pixel; the GDI+ format is only remembered beside them. RotateFlip relies on this when it
// copies whole uint32_t pixels.
static cairo_format_t SurfaceFormat(PixelFormat f) {
    return (f & PixelFormatAlpha) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
}

// Both sides and the product are limited: 16384 x 16384 is exactly 2^28 pixels and passes, while
// 32767 x 32767 has sides within bounds but far too many pixels.
static bool SizeOk(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && int64_t(width) * height <= kMaxPixels;
}

// Takes over the surface whatever happens: on failure it is destroyed here, so callers can pass
// the result of a cairo create call straight in and must not release it themselves.
static BitmapObj *Adopt(cairo_surface_t *surface, int width, int height, PixelFormat format) {
    // On failure cairo returns a surface in an error state rather than null, so the status has to
    // be asked; that surface is released like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto *b = new (std::nothrow) BitmapObj;
    if (!b) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    b->width = width;
    b->height = height;
    b->format = format;
    b->surface = surface;
    // Registered last, once all fields are filled in, so that FindBitmap never hands out a
    // half-made bitmap.
    Register(static_cast<GpImage *>(b), Kind::Bitmap);
    return b;
}

// The bitmap owns its pixels, which cairo sets to zero: transparent where the format has alpha,
// black where it has none. Null stands for a bad size, an unknown format and lack of memory alike,
// so callers that must tell these apart check first.
BitmapObj *NewBitmap(int width, int height, PixelFormat format) {
    if (!SizeOk(width, height) || !KnownFormat(format)) return nullptr;
    return Adopt(cairo_image_surface_create(SurfaceFormat(format), width, height), width, height, format);
}

// The order matters: once unregistered, the pointer is no longer found by FindBitmap, and only
// then is its memory given back.
static void DeleteBitmap(BitmapObj *bitmap) {
    Unregister(static_cast<GpImage *>(bitmap));
    delete bitmap;
}

// Where destination pixel (x, y) of the turned image comes from (source size w x h).
static void SourceOf(RotateFlipType type, int x, int y, int dw, int w, int h, int *sx, int *sy) {
    // Types from RotateNoneFlipX up are the same four turns with a left-right mirroring added.
    // Mirroring the destination column first and then undoing the turn gives the effect of turning
    // first and mirroring afterwards.
    if (type >= RotateNoneFlipX) x = dw - 1 - x; // the mirroring comes after the turn
    // The low two bits count clockwise quarter turns. For a 3 x 2 source turned once (dw = 2),
    // destination (0, 0) takes source (0, 1), so the lower left corner moves to the upper left.
    // With the mirroring, x becomes 1 and the source is (0, 0).
    switch (type & 3) {
    case 0:
        *sx = x, *sy = y;
        break;
    case 1:
        *sx = y, *sy = h - 1 - x;
        break; // a clockwise quarter turn
    case 2:
        *sx = w - 1 - x, *sy = h - 1 - y;
        break;
    default:
        *sx = w - 1 - y, *sy = x;
        break; // three quarters
    }
}

// Builds the turned picture in a second surface and swaps it in only when it is complete, so a
// failure leaves the bitmap as it was. It cannot work within the old pixels, since a quarter turn
// changes the row length.
static bool RotateFlip(BitmapObj *b, RotateFlipType type) {
    // Nothing to do, and a bitmap over the caller's memory stays over it.
    if (type == RotateNoneFlipNone) return true;
    // One or three quarter turns have the lowest bit set and exchange width and height; a half
    // turn does not.
    bool quarter = (type & 1) != 0;
    int w = b->width, h = b->height, dw = quarter ? h : w, dh = quarter ? w : h;
    cairo_surface_t *turned = cairo_image_surface_create(cairo_image_surface_get_format(b->surface), dw, dh);
    if (cairo_surface_status(turned) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(turned);
        return false;
    }
    // Finishes any drawing cairo still holds back, so that the memory read below is up to date.
    cairo_surface_flush(b->surface);
    const uint8_t *src = cairo_image_surface_get_data(b->surface);
    int srcStride = cairo_image_surface_get_stride(b->surface);
    uint8_t *dst = cairo_image_surface_get_data(turned);
    int dstStride = cairo_image_surface_get_stride(turned);
    for (int y = 0; y < dh; y++) {
        auto *row = reinterpret_cast<uint32_t *>(dst + size_t(y) * dstStride);
        for (int x = 0; x < dw; x++) {
            int sx, sy;
            SourceOf(type, x, y, dw, w, h, &sx, &sy);
            row[x] = reinterpret_cast<const uint32_t *>(src + size_t(sy) * srcStride)[sx];
        }
    }
    cairo_surface_mark_dirty(turned);
    cairo_surface_destroy(b->surface); // over the caller's memory: from now on the bitmap owns its pixels
    b->surface = turned;
    b->width = dw;
    b->height = dh;
    // Resolution belongs to the picture's axes: 96 x 192 dpi becomes 192 x 96 after a quarter
    // turn, which keeps the physical size of each side.
    if (quarter) std::swap(b->dpiX, b->dpiY);
    return true;
}

// Reads a stream from its position to its end (at most 256 MiB).
static bool ReadStream(IStream *stream, std::vector<uint8_t> *out) {
    out->clear();
    const size_t kChunk = 65536, kLimit = size_t(256) << 20;
    for (;;) {
        size_t at = out->size();
        // Checked before the buffer grows, so an endless stream stops at the limit instead of
        // filling memory.
        if (at >= kLimit) return false;
        try {
            out->resize(at + kChunk);
        } catch (const std::bad_alloc &) {
            return false;
        }
        ULONG got = 0;
        HRESULT hr = stream->Read(out->data() + at, ULONG(kChunk), &got);
        if (FAILED(hr)) return false;
        // Cuts the buffer back to what was really read. The minimum keeps a stream that reports
        // more than it was asked for from lengthening the data with bytes it never wrote.
        out->resize(at + std::min<size_t>(got, kChunk));
        // A read that falls short of a whole chunk, zero bytes included, is taken as the end.
        if (got < kChunk) return true;
    }
}

// The picture files already said to be no picture (not a regular file, or too long): each is said
// once in the log, not at every label that names it.
static std::set<std::string> gToldPictureFiles;

static void TellNoPicture(const std::string &path, const char *why) {
    // insert reports true only for a path not yet in the set, which is what limits each path to
    // one message. At 1000 paths the set stops growing and no further ones are logged until
    // ForgetToldPictureFiles empties it.
    if (gToldPictureFiles.size() < 1000 && gToldPictureFiles.insert(path).second)
        LogNotice("the picture file " + path + " " + why + "; nothing is drawn for it");
}

// After this, a file that was already reported can be reported once more.
void ForgetToldPictureFiles() {
    gToldPictureFiles.clear();
}

// Reads a file of the program (its path mapped onto the disk) through the drawing hooks: only a
// regular file (the hooks open nothing else, and never wait for a FIFO's writer) of at most 256 MiB.
// A missing file is FileNotFound, silently; another that is no picture is said once in the log.
static GpStatus ReadFileBytes(const WCHAR *filename, std::vector<uint8_t> *out) {
    std::string path = StandInNativePathW(filename);
    if (path.empty()) return InvalidParameter;
    const size_t kChunk = 65536, kLimit = size_t(256) << 20;
    FILE *f = gGdiHooks.fileOpen(path.c_str(), "rb");
    if (!f) {
        struct stat info;
        // The second look at the path only serves the log. A folder or other special file gets its
        // message, a missing file fails stat and stays silent, and the caller receives
        // FileNotFound in both cases.
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            TellNoPicture(path, S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file");
        return FileNotFound;
    }
    // Its length, where the stream has a file: a longer one is refused before any of it is read.
    struct stat info;
    // A stream without a file behind it gives a negative number here; its length is then unknown
    // and only the limit inside the loop applies.
    const int file = fileno(f);
    if (file >= 0 && fstat(file, &info) == 0 && uint64_t(info.st_size) > kLimit) {
        gGdiHooks.fileClose(f);
        TellNoPicture(path, "is longer than 256 MiB");
        return OutOfMemory;
    }
    bool ok = true;
    out->clear();
    for (;;) {
        size_t at = out->size();
        if (at >= kLimit) {
            ok = false;
            break;
        }
        out->resize(at + kChunk);
        size_t got = gGdiHooks.fileRead(out->data() + at, kChunk, f);
        out->resize(at + got);
        if (got < kChunk) break;
    }
    gGdiHooks.fileClose(f);
    if (!ok) TellNoPicture(path, "is longer than 256 MiB");
    return ok ? Ok : OutOfMemory;
}

} // namespace gdiplus_impl

using namespace gdiplus_impl;

// Without scan0 the bitmap gets its own zeroed pixels and the stride is ignored. With it the
// surface lies directly over the caller's memory, which must stay valid until the bitmap is
// disposed of or a turn gives it pixels of its own.
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE *scan0,
                                          GpBitmap **bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    // Senseless sizes are a wrong parameter, while sizes that are merely too large are reported as
    // lack of memory just below, hence the separate test before SizeOk.
    if (width <= 0 || height <= 0 || !KnownFormat(format)) return InvalidParameter;
    if (!SizeOk(width, height)) return OutOfMemory;
    BitmapObj *b;
    if (!scan0) {
        if (format == PixelFormat1bppIndexed) return NotImplemented;
        b = NewBitmap(width, height, format);
    } else {
        // Only these two have the same layout in memory as the cairo formats, so that no
        // conversion is needed: 32-bit pixels with premultiplied alpha, or with the top byte
        // unused.
        if (format != PixelFormat32bppPARGB && format != PixelFormat32bppRGB) return NotImplemented;
        // Cairo needs rows that start on 4-byte boundaries and hold a full row of pixels: a width
        // of 100 needs a stride of at least 400. Negative strides, which mean bottom-up rows, are
        // refused.
        if (stride <= 0 || stride % 4 != 0 || stride / 4 < width) return InvalidParameter;
        b = Adopt(cairo_image_surface_create_for_data(scan0, SurfaceFormat(format), width, height, stride), width,
                  height, format);
    }
    if (!b) return OutOfMemory;
    *bitmap = b;
    return Ok;
}

// Makes an independent copy, so the GDI bitmap may be changed or deleted afterwards. The palette
// argument is not used.
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap **bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    BITMAP info{};
    if (!hbm || GetObjectType(hbm) != OBJ_BITMAP || GetObjectA(hbm, sizeof info, &info) != int(sizeof info))
        return InvalidParameter;
    bool mono = info.bmBitsPixel == 1;
    // NewBitmap also refuses sizes that are not positive, so the multiplication for the buffer
    // below works on positive numbers.
    BitmapObj *b = NewBitmap(info.bmWidth, info.bmHeight, mono ? PixelFormat1bppIndexed : PixelFormat32bppRGB);
    if (!b) return OutOfMemory;
    std::vector<uint8_t> bits;
    try {
        bits.resize(size_t(info.bmWidthBytes) * size_t(info.bmHeight));
    } catch (const std::bad_alloc &) {
        // The bitmap is already registered at this point, so every failure from here on has to go
        // through DeleteBitmap.
        DeleteBitmap(b);
        return OutOfMemory;
    }
    if (GetBitmapBits(hbm, LONG(bits.size()), bits.data()) != LONG(bits.size())) {
        DeleteBitmap(b);
        return InvalidParameter;
    }
    uint8_t *data = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    for (int y = 0; y < info.bmHeight; y++) {
        const uint8_t *in = bits.data() + size_t(y) * info.bmWidthBytes;
        auto *out = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
        for (int x = 0; x < info.bmWidth; x++) {
            if (mono) {
                // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted
                // down by 5. A set bit becomes opaque white and a clear one opaque black.
                out[x] = (in[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                const uint8_t *p = in + size_t(x) * 4;
                // The bytes come as blue, green, red and an unused fourth, which is replaced by
                // full opacity: 10 20 30 in hexadecimal becomes 0xFF302010.
                out[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
        }
    }
    cairo_surface_mark_dirty(b->surface);
    *bitmap = b;
    return Ok;
}

// The result is null on every failure after the first check, and the status from reading or
// decoding is passed on unchanged.
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR *filename, GpBitmap **bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!filename) return InvalidParameter;
    if (!Started()) return GdiplusNotInitialized;
    std::vector<uint8_t> bytes;
    if (GpStatus s = ReadFileBytes(filename, &bytes); s != Ok) return s;
    BitmapObj *b = nullptr;
    if (GpStatus s = DecodeImage(bytes.data(), bytes.size(), &b); s != Ok) return s;
    *bitmap = b;
    return Ok;
}

// The local variable is needed because a GpImage ** cannot stand in for a GpBitmap **; the
// assignment converts the pointer itself, and a failed load stores null.
GpStatus WINAPI GdipLoadImageFromFile(const WCHAR *filename, GpImage **image) {
    if (!image) return InvalidParameter;
    GpBitmap *bitmap = nullptr;
    GpStatus s = GdipCreateBitmapFromFile(filename, &bitmap);
    *image = bitmap;
    return s;
}

// Reads from the stream's current position, without rewinding. A failed read, too much data and
// lack of memory while reading all come back as Win32Error.
GpStatus WINAPI GdipCreateBitmapFromStream(IStream *stream, GpBitmap **bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!stream) return InvalidParameter;
    if (!Started()) return GdiplusNotInitialized;
    std::vector<uint8_t> bytes;
    if (!ReadStream(stream, &bytes)) return Win32Error;
    BitmapObj *b = nullptr;
    if (GpStatus s = DecodeImage(bytes.data(), bytes.size(), &b); s != Ok) return s;
    *bitmap = b;
    return Ok;
}

GpStatus WINAPI GdipLoadImageFromStream(IStream *stream, GpImage **image) {
    if (!image) return InvalidParameter;
    GpBitmap *bitmap = nullptr;
    GpStatus s = GdipCreateBitmapFromStream(stream, &bitmap);
    *image = bitmap;
    return s;
}

GpStatus WINAPI GdipDisposeImage(GpImage *image) {
    BitmapObj *b = FindBitmap(image);
    if (!b) return InvalidParameter;
    DeleteBitmap(b);
    return Ok;
}

// The copy always owns its pixels, even when the original lies over the caller's memory, so it may
// outlive that memory.
GpStatus WINAPI GdipCloneImage(GpImage *image, GpImage **cloneImage) {
    if (!cloneImage) return InvalidParameter;
    *cloneImage = nullptr;
    BitmapObj *b = FindBitmap(image);
    if (!b) return InvalidParameter;
    BitmapObj *copy = NewBitmap(b->width, b->height, b->format);
    if (!copy) return OutOfMemory;
    cairo_surface_flush(b->surface);
    const uint8_t *src = cairo_image_surface_get_data(b->surface);
    uint8_t *dst = cairo_image_surface_get_data(copy->surface);
    // The strides can differ: a bitmap 100 wide over the caller's memory may have rows 512 bytes
    // apart, while its copy has 400. Copying row by row with the smaller stride takes all the
    // pixels and stays inside both buffers.
    const int srcStride = cairo_image_surface_get_stride(b->surface);
    const int dstStride = cairo_image_surface_get_stride(copy->surface);
    for (int y = 0; y < b->height; y++)
        std::memcpy(dst + size_t(y) * dstStride, src + size_t(y) * srcStride, size_t(std::min(srcStride, dstStride)));
    cairo_surface_mark_dirty(copy->surface);
    copy->dpiX = b->dpiX;
    copy->dpiY = b->dpiY;
    *cloneImage = copy;
    return Ok;
}

GpStatus WINAPI GdipGetImageWidth(GpImage *image, UINT *width) {
    BitmapObj *b = FindBitmap(image);
    if (!b || !width) return InvalidParameter;
    *width = UINT(b->width);
    return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage *image, UINT *height) {
    BitmapObj *b = FindBitmap(image);
    if (!b || !height) return InvalidParameter;
    *height = UINT(b->height);
    return Ok;
}

// Changes only the recorded resolution, not the pixels. The tests are written as !(x > 0) so that
// NaN, for which every comparison is false, is refused along with zero and negative values.
GpStatus WINAPI GdipBitmapSetResolution(GpBitmap *bitmap, REAL xdpi, REAL ydpi) {
    BitmapObj *b = FindBitmap(static_cast<GpImage *>(bitmap));
    if (!b || !(xdpi > 0) || !(ydpi > 0) || !std::isfinite(xdpi) || !std::isfinite(ydpi)) return InvalidParameter;
    b->dpiX = xdpi;
    b->dpiY = ydpi;
    return Ok;
}

GpStatus WINAPI GdipImageRotateFlip(GpImage *image, RotateFlipType type) {
    BitmapObj *b = FindBitmap(image);
    // The range is checked here because SourceOf looks only at the low two bits and the mirroring
    // threshold, and would accept other numbers without complaint.
    if (!b || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
    return RotateFlip(b, type) ? Ok : OutOfMemory;
}
