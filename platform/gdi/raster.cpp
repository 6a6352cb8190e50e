// Pixels: shape masks and the binary raster operations, pixel access, bit-block transfers with
// the ternary raster operations, stretching, device-independent bitmaps and PNG files.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace gdi_impl {

// Geometry is moved up and left by a fraction below cairo's resolution step so that edges that
// fall exactly on pixel centres are decided the same way everywhere (the pixel right of or below
// such an edge is in, the one left of or above it is out).
static constexpr double kTieShift = 1.0 / 256;

static uint32_t ToPixel(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
static COLORREF FromPixel(uint32_t p) {
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

void FillPixels(uint32_t *p, size_t n, uint32_t v) {
    // The C library's fill of 32-bit characters stores as many pixels at a time as the processor
    // can (a plain loop stores one; a loop of our own, four).
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t *>(p), wchar_t(v), n);
}

static uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
    uint32_t t = uint32_t(rop - 1), r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & 0xFFFFFF;
}

static uint32_t Rop3(uint32_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0xF0:
        return p;
    case 0x55:
        return ~d & 0xFFFFFF;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    default:
        break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; i++) {
        if (!(code & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

Paint SolidPaint(DcObj *dc, COLORREF color) {
    Paint p;
    p.color = NearestColor(dc, color);
    return p;
}

Paint BrushPaint(DcObj *dc, const BrushObj *brush) {
    Paint p;
    if (brush->style == BS_PATTERN && brush->pattern) {
        p.pattern = brush;
        p.textColor = dc->s.textColor;
        p.bkColor = dc->s.bkColor;
        // The brush origin is given in device units.
        p.originX = dc->s.brushOrg.x;
        p.originY = dc->s.brushOrg.y;
    } else {
        p.color = NearestColor(dc, brush->color);
    }
    return p;
}

// The paint's pixel at a device position, in surface pixel order (0xRRGGBB).
static uint32_t PaintPixel(const Paint &p, bool mono, int x, int y) {
    if (!p.pattern) return ToPixel(p.color);
    const BrushObj *b = p.pattern;
    int px = ((x - p.originX) % b->patternWidth + b->patternWidth) % b->patternWidth;
    int py = ((y - p.originY) % b->patternHeight + b->patternHeight) % b->patternHeight;
    const unsigned char *data = cairo_image_surface_get_data(b->pattern);
    int stride = cairo_image_surface_get_stride(b->pattern);
    uint32_t v = reinterpret_cast<const uint32_t *>(data + size_t(py) * stride)[px] & 0xFFFFFF;
    COLORREF c = b->patternBits == 1 ? (v ? p.bkColor : p.textColor) : FromPixel(v);
    if (mono) c = LuminanceIsWhite(c) ? RGB(255, 255, 255) : 0;
    return ToPixel(c);
}

// Pixel access on raster targets (device units); false outside the surface.
static bool ReadPixel(const Target &t, int x, int y, uint32_t *rgb) {
    if (!t.raster) return false;
    int sx = x + t.originX, sy = y + t.originY;
    if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(t.surface) ||
        sy >= cairo_image_surface_get_height(t.surface))
        return false;
    const unsigned char *data = cairo_image_surface_get_data(t.surface);
    *rgb = reinterpret_cast<const uint32_t *>(data + size_t(sy) * cairo_image_surface_get_stride(t.surface))[sx] &
           0xFFFFFF;
    return true;
}

// Pixel access on raster targets (device units); false outside the surface.
static void WritePixel(const Target &t, int x, int y, uint32_t rgb) {
    int sx = x + t.originX, sy = y + t.originY;
    if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(t.surface) ||
        sy >= cairo_image_surface_get_height(t.surface))
        return;
    unsigned char *data = cairo_image_surface_get_data(t.surface);
    reinterpret_cast<uint32_t *>(data + size_t(sy) * cairo_image_surface_get_stride(t.surface))[sx] =
        0xFF000000u | (rgb & 0xFFFFFF);
}

static void ClipTo(cairo_t *cr, const Region &clip) {
    cairo_new_path(cr);
    for (const RECT &r : clip.rects)
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
}

// Sets a vector page's source to the paint.
static void SetVectorSource(cairo_t *cr, const Paint &paint) {
    if (!paint.pattern) {
        cairo_set_source_rgb(cr, GetRValue(paint.color) / 255.0, GetGValue(paint.color) / 255.0,
                             GetBValue(paint.color) / 255.0);
        return;
    }
    const BrushObj *b = paint.pattern;
    cairo_surface_t *tile = NewRgbSurface(b->patternWidth, b->patternHeight, 0);
    if (!tile) return;
    unsigned char *data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < b->patternHeight; y++)
        for (int x = 0; x < b->patternWidth; x++)
            reinterpret_cast<uint32_t *>(data + size_t(y) * stride)[x] =
                0xFF000000u | PaintPixel(paint, false, x + paint.originX, y + paint.originY);
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t *pat = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -paint.originX, -paint.originY);
    cairo_pattern_set_matrix(pat, &m);
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(tile);
}

// Keeps the target's marks of repeated rows through a change of the surface rows [top, bottom)
// (inside the surface), in the columns [left, right). `sameRows`: each changed pixel is made a
// function of its own old value alone, the same function in every row (a solid paint under any
// binary raster operation), so a row inside the span that repeated the row above still does;
// only the first row and the row below the span are no longer known. `wholeRows`: the rows were
// set to one pixel value from the left edge to the right, so the rows inside repeat.
static void KeepRepeats(std::vector<uint8_t> *repeats, int top, int bottom, int left, int right, bool sameRows,
                        bool wholeRows, int width) {
    if (!repeats || top >= bottom) return;
    std::vector<uint8_t> &r = *repeats;
    const size_t first = size_t(top), end = std::min(r.size(), size_t(bottom) + 1);
    if (first >= r.size()) return;
    if (!sameRows) {
        std::fill(r.begin() + ptrdiff_t(first), r.begin() + ptrdiff_t(end), uint8_t(0));
        return;
    }
    r[first] = 0;
    if (size_t(bottom) < r.size()) r[size_t(bottom)] = 0;
    if (wholeRows && left == 0 && right == width)
        std::fill(r.begin() + ptrdiff_t(first) + 1, r.begin() + ptrdiff_t(std::min(r.size(), size_t(bottom))),
                  uint8_t(1));
}

void PaintParts(DcObj *dc, const Target &t, RECT deviceBox, const std::vector<ShapePart> &parts, int rop2) {
    if (rop2 == R2_NOP || parts.empty()) return;
    RECT box = IntersectRects(deviceBox, t.clip.Box());
    if (RectEmpty(box)) return;
    if (!t.raster) {
        cairo_t *cr = cairo_create(t.surface);
        cairo_scale(cr, t.scale, t.scale);
        ClipTo(cr, t.clip);
        for (const ShapePart &part : parts) {
            Paint p = part.paint;
            if (rop2 == R2_BLACK) p = Paint{0};
            if (rop2 == R2_WHITE) p = Paint{RGB(255, 255, 255)};
            SetVectorSource(cr, p);
            cairo_new_path(cr);
            part.draw(cr);
        }
        cairo_destroy(cr);
        return;
    }
    int w = box.right - box.left, h = box.bottom - box.top;
    Region clip = IntersectRegions(t.clip, Region::FromRect(box));
    std::vector<std::vector<uint8_t>> masks(parts.size());
    cairo_surface_t *m = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(m) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m);
        return;
    }
    int mstride = cairo_image_surface_get_stride(m);
    for (size_t i = 0; i < parts.size(); i++) {
        cairo_t *cr = cairo_create(m);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cr, -box.left, -box.top);
        ClipTo(cr, clip);
        cairo_translate(cr, -kTieShift, -kTieShift);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_new_path(cr);
        parts[i].draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m);
        const unsigned char *md = cairo_image_surface_get_data(m);
        masks[i].resize(size_t(w) * h);
        for (int y = 0; y < h; y++)
            std::memcpy(&masks[i][size_t(y) * w], md + size_t(y) * mstride, size_t(w));
    }
    cairo_surface_destroy(m);
    // Each pixel belongs to the last part that covers it.
    std::vector<uint8_t> later(size_t(w) * h, 0);
    for (size_t i = parts.size(); i-- > 0;) {
        std::vector<uint8_t> &mask = masks[i];
        for (size_t k = 0; k < mask.size(); k++) {
            bool on = mask[k] >= 128;
            mask[k] = on && !later[k];
            if (on) later[k] = 1;
        }
    }
    // Shapes change rows in ways not followed: the box's rows and the row below are not known.
    const int sh = cairo_image_surface_get_height(t.surface);
    KeepRepeats(t.repeats, std::clamp(box.top + t.originY, 0, sh), std::clamp(box.bottom + t.originY, 0, sh), 0, 0,
                false, false, 0);
    cairo_surface_flush(t.surface);
    unsigned char *data = cairo_image_surface_get_data(t.surface);
    int stride = cairo_image_surface_get_stride(t.surface);
    for (size_t i = 0; i < parts.size(); i++) {
        const std::vector<uint8_t> &mask = masks[i];
        bool solid = !parts[i].paint.pattern;
        uint32_t solidPixel = ToPixel(parts[i].paint.color);
        for (int y = 0; y < h; y++) {
            int sy = box.top + y + t.originY;
            uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(sy) * stride);
            for (int x = 0; x < w; x++) {
                if (!mask[size_t(y) * w + x]) continue;
                int sx = box.left + x + t.originX;
                uint32_t p = solid ? solidPixel : PaintPixel(parts[i].paint, t.mono, box.left + x, box.top + y);
                uint32_t d = row[sx] & 0xFFFFFF;
                row[sx] = 0xFF000000u | (rop2 == R2_COPYPEN ? p : Rop2(rop2, p, d));
            }
        }
    }
    cairo_surface_mark_dirty(t.surface);
}

// Paints the whole device pixels of q (within the surface) of a raster target whose pixels are
// at hand (flushed; marked dirty after).
static void FillRasterPixels(const Target &t, const RECT &q, const Paint &paint, int rop2) {
    unsigned char *data = cairo_image_surface_get_data(t.surface);
    int stride = cairo_image_surface_get_stride(t.surface);
    int sw = cairo_image_surface_get_width(t.surface), sh = cairo_image_surface_get_height(t.surface);
    bool solid = !paint.pattern;
    uint32_t solidPixel = ToPixel(paint.color);
    // Device rectangle to surface pixels, inside the surface.
    int left = std::max<int>(q.left, -t.originX), right = std::min<int>(q.right, sw - t.originX);
    int top = std::max<int>(q.top, -t.originY), bottom = std::min<int>(q.bottom, sh - t.originY);
    if (left >= right || top >= bottom) return;
    KeepRepeats(t.repeats, top + t.originY, bottom + t.originY, left + t.originX, right + t.originX, solid,
                solid && rop2 == R2_COPYPEN, sw);
    if (solid && rop2 == R2_COPYPEN) {
        // One fill per row and nothing else (a bar or module is a few stores wide).
        const size_t n = size_t(right - left);
        const uint32_t pixel = 0xFF000000u | solidPixel;
        unsigned char *row = data + size_t(top + t.originY) * stride + size_t(left + t.originX) * 4;
        for (int y = top; y < bottom; y++, row += stride)
            FillPixels(reinterpret_cast<uint32_t *>(row), n, pixel);
        return;
    }
    for (int y = top; y < bottom; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(y + t.originY) * stride) + t.originX;
        for (int x = left; x < right; x++) {
            uint32_t p = solid ? solidPixel : PaintPixel(paint, t.mono, x, y);
            row[x] = 0xFF000000u | (rop2 == R2_COPYPEN ? p : Rop2(rop2, p, row[x] & 0xFFFFFF));
        }
    }
}

// Whether a fill keeps a bitmap's pixels two-colour bits: black or white, solid, copied.
static bool FillsBits(const Paint &paint, int rop2) {
    return !paint.pattern && rop2 == R2_COPYPEN && (paint.color == 0 || paint.color == 0xFFFFFF);
}

// The whole device pixels of q (within the bitmap) filled in the bits of a target that holds
// them. A row marked as repeating the row above is not written (its bytes may be stale, see
// MakeBitsRow): a bar or module many rows high is one row of bytes.
static void FillBitsRect(const Target &t, const RECT &q, const Paint &paint) {
    BitmapObj *bm = t.bits;
    const int left = std::max<int>(q.left, -t.originX), right = std::min<int>(q.right, bm->width - t.originX);
    const int top = std::max<int>(q.top, -t.originY), bottom = std::min<int>(q.bottom, bm->height - t.originY);
    if (left >= right || top >= bottom) return;
    const int y0 = top + t.originY, y1 = bottom + t.originY;
    std::vector<uint8_t> &marks = bm->repeats;
    // The rows whose marks the fill clears get their bytes first: the row below before the first
    // row changes, since it may take them from there.
    if (y1 < bm->height && marks[size_t(y1)]) MakeBitsRow(bm, y1);
    if (marks[size_t(y0)]) MakeBitsRow(bm, y0);
    // The bits [from, to) of a row: the same bytes and masks in every row.
    const size_t from = size_t(left + t.originX), to = size_t(right + t.originX);
    const size_t first = from / 8, last = (to - 1) / 8;
    uint8_t head = uint8_t(0xFF >> (from % 8));
    const uint8_t tail = uint8_t(0xFF << (7 - (to - 1) % 8));
    if (first == last) head &= tail;
    const bool white = paint.color != 0;
    auto fill = [&](uint8_t *row) {
        row[first] = white ? row[first] | head : row[first] & uint8_t(~head);
        if (first == last) return;
        std::memset(row + first + 1, white ? 0xFF : 0, last - first - 1);
        row[last] = white ? row[last] | tail : row[last] & uint8_t(~tail);
    };
    fill(bm->bits.data() + size_t(y0) * bm->bitsStride);
    // A whole-width fill leaves every row inside marked; else the unmarked ones are written.
    if (from != 0 || to != size_t(bm->width)) {
        for (int y = y0 + 1; y < y1; y++) {
            const auto *next = static_cast<const uint8_t *>(std::memchr(&marks[size_t(y)], 0, size_t(y1 - y)));
            if (!next) break;
            y = int(next - marks.data());
            fill(bm->bits.data() + size_t(y) * bm->bitsStride);
        }
    }
    KeepRepeats(&marks, y0, y1, int(from), int(to), true, true, bm->width);
}

// The target of a fill that its bitmap's bits cannot take: the bitmap's surface, made now (false
// when it cannot be had).
static bool SurfaceTarget(const Target &t, Target *out) {
    if (!BitmapSurface(t.bits)) return false;
    *out = t;
    out->surface = t.bits->surface;
    out->bits = nullptr;
    return true;
}

// Whether the target still holds its bits and the fill keeps them so.
static bool BitsTake(const Target &t, const Paint &paint, int rop2) {
    return !t.bits->surface && FillsBits(paint, rop2);
}

void FillRasterRegion(const Target &t, const Region &area, const Paint &paint, int rop2) {
    if (rop2 == R2_NOP || !t.raster) return;
    if (t.bits) {
        Target surface;
        if (BitsTake(t, paint, rop2)) {
            for (const RECT &q : area.rects)
                FillBitsRect(t, q, paint);
        } else if (SurfaceTarget(t, &surface)) {
            FillRasterRegion(surface, area, paint, rop2);
        }
        return;
    }
    cairo_surface_flush(t.surface);
    for (const RECT &q : area.rects)
        FillRasterPixels(t, q, paint, rop2);
    cairo_surface_mark_dirty(t.surface);
}

void FillRasterRectInPlace(const Target &t, const RECT &rect, const Paint &paint, int rop2) {
    if (rop2 == R2_NOP || !t.raster) return;
    if (t.bits) {
        // The caller has no surface to flush: a surface made now is flushed here.
        Target surface;
        if (BitsTake(t, paint, rop2)) {
            for (const RECT &q : t.clip.rects)
                FillBitsRect(t, IntersectRects(q, rect), paint);
        } else if (SurfaceTarget(t, &surface)) {
            FillRasterRect(surface, rect, paint, rop2);
        }
        return;
    }
    // The clip's rectangles are disjoint: so are their parts of the rectangle.
    for (const RECT &q : t.clip.rects) {
        const RECT part = IntersectRects(q, rect);
        if (!RectEmpty(part)) FillRasterPixels(t, part, paint, rop2);
    }
}

void FillRasterRect(const Target &t, const RECT &rect, const Paint &paint, int rop2) {
    if (rop2 == R2_NOP || !t.raster) return;
    if (t.bits) {
        FillRasterRectInPlace(t, rect, paint, rop2);
        return;
    }
    cairo_surface_flush(t.surface);
    FillRasterRectInPlace(t, rect, paint, rop2);
    cairo_surface_mark_dirty(t.surface);
}

// ----- blits ----------------------------------------------------------------------------------

static bool CopySourcePixels(DcObj *source, SourcePixels *out) {
    PixelView v;
    if (!GetPixelView(source, &v)) return false;
    int sw = cairo_image_surface_get_width(v.surface), sh = cairo_image_surface_get_height(v.surface);
    out->width = std::max(0, std::min(v.width, sw - v.originX));
    out->height = std::max(0, std::min(v.height, sh - v.originY));
    out->mono = v.mono;
    out->bkColor = source->s.bkColor;
    out->pixels.assign(size_t(out->width) * out->height, 0xFFFFFF);
    cairo_surface_flush(v.surface);
    const unsigned char *data = cairo_image_surface_get_data(v.surface);
    int stride = cairo_image_surface_get_stride(v.surface);
    for (int y = 0; y < out->height; y++) {
        int sy = y + v.originY;
        if (sy < 0) continue;
        const uint32_t *row = reinterpret_cast<const uint32_t *>(data + size_t(sy) * stride);
        for (int x = 0; x < out->width; x++) {
            int sx = x + v.originX;
            if (sx >= 0) out->pixels[size_t(y) * out->width + x] = row[sx] & 0xFFFFFF;
        }
    }
    return true;
}

void PatternToPixels(const BrushObj *b, SourcePixels *out) {
    out->width = b->patternWidth;
    out->height = b->patternHeight;
    out->mono = b->patternBits == 1;
    out->pixels.resize(size_t(out->width) * out->height);
    const unsigned char *data = cairo_image_surface_get_data(b->pattern);
    int stride = cairo_image_surface_get_stride(b->pattern);
    for (int y = 0; y < out->height; y++)
        for (int x = 0; x < out->width; x++)
            out->pixels[size_t(y) * out->width + x] =
                reinterpret_cast<const uint32_t *>(data + size_t(y) * stride)[x] & 0xFFFFFF;
}

static bool RopUsesSource(DWORD rop) {
    uint32_t code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

static bool RopUsesPattern(uint32_t code) {
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// The source indexes a destination step covers along one axis: [first, first + count), within
// the source; a step of a shrinking blit that covers many pixels samples at most kMaxSamples.
struct Span {
    int first, count, step;
};
static constexpr int kMaxSamples = 16;
static Span StretchSpan(int k, int destCount, int sourceStart, int sourceCount, bool flip, int sourceSize) {
    if (flip) k = destCount - 1 - k;
    int64_t a = sourceStart + int64_t(k) * sourceCount / destCount;
    int64_t b = sourceStart + int64_t(k + 1) * sourceCount / destCount;
    if (b <= a) b = a + 1;
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, sourceSize);
    int count = int(std::max<int64_t>(0, b - a));
    return Span{int(a), count, std::max(1, count / kMaxSamples)};
}

// The source pixel standing for a destination pixel that covers the spans c x r (neither empty),
// by the stretch mode: AND (black on white), OR (white on black), the first (colour on colour) or
// the average (halftone).
static uint32_t SampleSource(const SourcePixels &src, const Span &c, const Span &r, int mode) {
    uint32_t s = src.pixels[size_t(r.first) * src.width + c.first];
    if (mode == COLORONCOLOR) return s;
    uint64_t sum[3] = {0, 0, 0};
    int n = 0;
    for (int sy = r.first; sy < r.first + r.count; sy += r.step)
        for (int sx = c.first; sx < c.first + c.count; sx += c.step) {
            uint32_t v = src.pixels[size_t(sy) * src.width + sx];
            if (mode == BLACKONWHITE)
                s &= v;
            else if (mode == WHITEONBLACK)
                s |= v;
            sum[0] += v >> 16;
            sum[1] += (v >> 8) & 0xFF;
            sum[2] += v & 0xFF;
            n++;
        }
    if (mode == HALFTONE && n > 1) s = uint32_t(((sum[0] / n) << 16) | ((sum[1] / n) << 8) | (sum[2] / n));
    return s;
}

BOOL BlitPixels(DcObj *dest, int x, int y, int width, int height, const SourcePixels *src, int xs, int ys, int ws,
                int hs, DWORD rop) {
    if (width == 0 || height == 0) return TRUE;
    if (src && (ws == 0 || hs == 0)) return FALSE;
    if (IsRecording(dest)) {
        if (src)
            RecordStretchBlt(dest, x, y, width, height, *src, xs, ys, ws, hs, rop, dest->s.textColor, dest->s.bkColor);
        else
            RecordPatBlt(dest, x, y, width, height, rop, ExtentToDevice(dest, x, y, width, height));
        return TRUE;
    }
    Target t;
    if (!GetTarget(dest, &t)) return FALSE;
    // Destination in device units; a negative extent (after the transform) mirrors.
    double x0, y0, x1, y1;
    ToDevice(dest, x, y, &x0, &y0);
    ToDevice(dest, double(x) + width, double(y) + height, &x1, &y1);
    // A mirrored extent counts from its start pixel: x = 9, width = -10 covers pixels 0 to 9.
    if (x1 < x0) x0 += 1, x1 += 1;
    if (y1 < y0) y0 += 1, y1 += 1;
    int dl = int(std::lround(std::min(x0, x1))), dr = int(std::lround(std::max(x0, x1)));
    int dt = int(std::lround(std::min(y0, y1))), db = int(std::lround(std::max(y0, y1)));
    bool flipX = (x1 < x0) != (ws < 0), flipY = (y1 < y0) != (hs < 0);
    int sl = ws < 0 ? xs + ws + 1 : xs, st = hs < 0 ? ys + hs + 1 : ys;
    int dw = dr - dl, dh = db - dt;
    if (dw <= 0 || dh <= 0) return TRUE;
    const BrushObj *brush = CurrentBrush(dest);
    Paint pat = BrushPaint(dest, brush);
    bool noPattern = brush->style == BS_NULL;
    uint32_t code = (rop >> 16) & 0xFF;
    bool usesSource = RopUsesSource(rop) && src;
    if (!t.raster) {
        // Printer pages: sources are painted (AND multiplies, which equals it on black and white);
        // pattern-only operations fill with the brush; others cannot be shown on paper.
        cairo_t *cr = cairo_create(t.surface);
        cairo_scale(cr, t.scale, t.scale);
        ClipTo(cr, t.clip);
        if (usesSource) {
            int aw = std::abs(ws), ah = std::abs(hs);
            cairo_surface_t *img = NewRgbSurface(aw, ah, 0xFFFFFF);
            if (img) {
                unsigned char *data = cairo_image_surface_get_data(img);
                int stride = cairo_image_surface_get_stride(img);
                for (int j = 0; j < ah; j++)
                    for (int i = 0; i < aw; i++) {
                        int sx = sl + i, sy = st + j;
                        uint32_t v = 0xFFFFFF;
                        if (sx >= 0 && sy >= 0 && sx < src->width && sy < src->height)
                            v = src->pixels[size_t(sy) * src->width + sx];
                        if (src->mono) v = v ? ToPixel(dest->s.bkColor) : ToPixel(dest->s.textColor);
                        if (code == 0x33) v = ~v & 0xFFFFFF;
                        reinterpret_cast<uint32_t *>(data + size_t(j) * stride)[i] = 0xFF000000u | v;
                    }
                cairo_surface_mark_dirty(img);
                cairo_translate(cr, flipX ? dr : dl, flipY ? db : dt);
                cairo_scale(cr, (flipX ? -1.0 : 1.0) * dw / aw, (flipY ? -1.0 : 1.0) * dh / ah);
                cairo_set_source_surface(cr, img, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                if (code == 0x88) cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
                cairo_rectangle(cr, 0, 0, aw, ah);
                cairo_fill(cr);
                cairo_surface_destroy(img);
            }
        } else if (code == 0xF0 || code == 0x00 || code == 0xFF) {
            Paint p = code == 0x00 ? Paint{0} : code == 0xFF ? Paint{RGB(255, 255, 255)} : pat;
            SetVectorSource(cr, p);
            cairo_rectangle(cr, dl, dt, dw, dh);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        return TRUE;
    }
    RECT box = IntersectRects(RECT{dl, dt, dr, db}, t.clip.Box());
    if (RectEmpty(box)) return TRUE;
    uint32_t text = ToPixel(dest->s.textColor), back = ToPixel(dest->s.bkColor);
    uint32_t srcBack = src ? ToPixel(src->bkColor) : 0;
    int mode = dest->s.stretchMode;
    // The pattern only where the operation reads it; a solid brush is one pixel value.
    bool usesPattern = RopUsesPattern(code) && !noPattern;
    bool solidPattern = !pat.pattern;
    uint32_t solidPixel = solidPattern ? PaintPixel(pat, t.mono, 0, 0) : 0;
    // The source span of every destination column and row, worked out once (no division per pixel).
    std::vector<Span> columns, rows;
    if (usesSource) {
        columns.resize(size_t(box.right - box.left));
        for (int px = box.left; px < box.right; px++)
            columns[size_t(px - box.left)] = StretchSpan(px - dl, dw, sl, std::abs(ws), flipX, src->width);
        rows.resize(size_t(box.bottom - box.top));
        for (int py = box.top; py < box.bottom; py++)
            rows[size_t(py - box.top)] = StretchSpan(py - dt, dh, st, std::abs(hs), flipY, src->height);
    }
    cairo_surface_flush(t.surface);
    unsigned char *data = cairo_image_surface_get_data(t.surface);
    int stride = cairo_image_surface_get_stride(t.surface);
    for (const RECT &part : t.clip.rects) {
        RECT area = IntersectRects(part, box);
        if (RectEmpty(area)) continue;
        for (int py = area.top; py < area.bottom; py++) {
            uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(py + t.originY) * stride) + t.originX;
            const Span *r = usesSource ? &rows[size_t(py - box.top)] : nullptr;
            for (int px = area.left; px < area.right; px++) {
                uint32_t s = 0;
                if (usesSource) {
                    const Span &c = columns[size_t(px - box.left)];
                    if (c.count == 1 && r->count == 1) {
                        s = src->pixels[size_t(r->first) * src->width + c.first];
                    } else {
                        if (c.count == 0 || r->count == 0) continue;
                        s = SampleSource(*src, c, *r, mode);
                    }
                    if (src->mono && !t.mono)
                        s = s ? back : text;
                    else if (!src->mono && t.mono)
                        s = s == srcBack ? 0xFFFFFF : 0;
                }
                uint32_t p = !usesPattern ? 0 : solidPattern ? solidPixel : PaintPixel(pat, t.mono, px, py);
                uint32_t d = row[px] & 0xFFFFFF;
                row[px] = 0xFF000000u | Rop3(code, p, s, d);
            }
        }
    }
    cairo_surface_mark_dirty(t.surface);
    return TRUE;
}

// ----- PNG ------------------------------------------------------------------------------------

struct PngStream {
    FILE *file = nullptr;
    bool failed = false;
};

static cairo_status_t WritePngChunk(void *closure, const unsigned char *data, unsigned int length) {
    auto *s = static_cast<PngStream *>(closure);
    if (s->failed || gGdiHooks.fileWrite(data, length, s->file) != length) {
        s->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

static BOOL WriteSurfacePng(cairo_surface_t *surface, const char *path) {
    if (!surface || !path || !*path) return FALSE;
    // Whole under a new name, then renamed over the file: never half a file at its name.
    StandInPartFile part;
    if (!StandInOpenPartFile(path, &part)) return FALSE;
    PngStream s;
    s.file = part.file;
    cairo_surface_flush(surface);
    cairo_status_t st = cairo_surface_write_to_png_stream(surface, WritePngChunk, &s);
    return StandInFinishPartFile(&part, path, st == CAIRO_STATUS_SUCCESS && !s.failed);
}

} // namespace gdi_impl

using namespace gdi_impl;

BOOL BitBlt(HDC hdest, int x, int y, int width, int height, HDC hsource, int xs, int ys, DWORD rop) {
    return StretchBlt(hdest, x, y, width, height, hsource, xs, ys, width, height, rop);
}

BOOL StretchBlt(HDC hdest, int x, int y, int width, int height, HDC hsource, int xs, int ys, int ws, int hs,
                DWORD rop) {
    DcObj *dest = FindDc(hdest);
    if (!dest) return FALSE;
    if (!RopUsesSource(rop)) return BlitPixels(dest, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
    DcObj *source = FindDc(hsource);
    if (!source) return FALSE;
    SourcePixels src;
    if (!CopySourcePixels(source, &src)) return FALSE;
    // Source coordinates are logical units of the source context.
    int sx0, sy0, sx1, sy1;
    ToDeviceInt(source, xs, ys, &sx0, &sy0);
    ToDeviceInt(source, double(xs) + ws, double(ys) + hs, &sx1, &sy1);
    return BlitPixels(dest, x, y, width, height, &src, sx0, sy0, sx1 - sx0, sy1 - sy0, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DcObj *dc = FindDc(hdc);
    if (!dc || RopUsesSource(rop)) return FALSE;
    return BlitPixels(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

bool gdi_impl::DibToPixels(const BITMAPINFO *info, size_t infoSize, const void *bits, size_t bitsSize,
                           SourcePixels *out) {
    if (!info || !bits || infoSize < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (h.biSize < 40 || h.biSize > infoSize || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
    if (h.biCompression != BI_RGB) return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    int64_t width = h.biWidth, height = std::llabs(int64_t(h.biHeight));
    if (width * height > (int64_t(1) << 28)) return false;
    int64_t stride = ((width * bpp + 31) / 32) * 4;
    if (stride * height > int64_t(bitsSize)) return false;
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        size_t colors = h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp);
        if (colors > 256 || h.biSize + colors * 4 > infoSize) return false;
        const auto *q = reinterpret_cast<const uint8_t *>(info) + h.biSize;
        for (size_t i = 0; i < colors; i++)
            palette.push_back((uint32_t(q[i * 4 + 2]) << 16) | (uint32_t(q[i * 4 + 1]) << 8) | q[i * 4]);
    }
    out->width = int(width);
    out->height = int(height);
    out->pixels.assign(size_t(width * height), 0);
    const auto *b = static_cast<const uint8_t *>(bits);
    for (int64_t y = 0; y < height; y++) {
        int64_t srcRow = h.biHeight > 0 ? height - 1 - y : y;
        const uint8_t *row = b + srcRow * stride;
        for (int64_t x = 0; x < width; x++) {
            uint32_t v;
            if (bpp == 1 || bpp == 4 || bpp == 8) {
                size_t index = bpp == 1   ? (row[x / 8] >> (7 - x % 8)) & 1
                               : bpp == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                                          : row[x];
                v = index < palette.size() ? palette[index] : 0;
            } else {
                const uint8_t *p = row + x * (bpp / 8);
                v = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
            out->pixels[size_t(y * width + x)] = v;
        }
    }
    out->mono = false; // a DIB carries its own colours
    return true;
}

int StretchDIBits(HDC hdest, int x, int y, int width, int height, int xs, int ys, int ws, int hs, const void *bits,
                  const BITMAPINFO *info, UINT usage, DWORD rop) {
    DcObj *dest = FindDc(hdest);
    if (!dest || !info || usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0) return 0;
    int64_t stride = ((int64_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    size_t bitsSize = size_t(stride * std::llabs(int64_t(h.biHeight)));
    size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t(1) << h.biBitCount)) : 0;
    SourcePixels src;
    if (!DibToPixels(info, h.biSize + colors * 4, bits, bitsSize, &src)) return 0;
    // DIB source coordinates count from the bottom row.
    int top = src.height - (ys + hs);
    if (!BlitPixels(dest, x, y, width, height, &src, xs, top, ws, hs, rop)) return 0;
    return src.height;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    Target t;
    // Read only: the bitmap's marks of repeated rows stay.
    if (!GetFillTarget(dc, &t) || !t.raster) return CLR_INVALID;
    int dx, dy;
    ToDeviceInt(dc, x, y, &dx, &dy);
    if (!t.clip.Contains(dx, dy)) return CLR_INVALID;
    uint32_t v;
    cairo_surface_flush(t.surface);
    if (!ReadPixel(t, dx, dy, &v)) return CLR_INVALID;
    return FromPixel(v);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF c = NearestColor(dc, color);
    if (IsRecording(dc)) {
        RecordSetPixel(dc, x, y, color);
        return c;
    }
    Target t;
    if (!GetTarget(dc, &t)) return CLR_INVALID;
    int dx, dy;
    ToDeviceInt(dc, x, y, &dx, &dy);
    if (!t.clip.Contains(dx, dy)) return CLR_INVALID;
    if (t.raster) {
        cairo_surface_flush(t.surface);
        WritePixel(t, dx, dy, ToPixel(c));
        cairo_surface_mark_dirty(t.surface);
    } else {
        std::vector<ShapePart> parts{
            {[dx, dy](cairo_t *cr) { cairo_rectangle(cr, dx, dy, 1, 1), cairo_fill(cr); }, SolidPaint(dc, c)}};
        PaintParts(dc, t, RECT{dx, dy, dx + 1, dy + 1}, parts, R2_COPYPEN);
    }
    return c;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

BOOL StandInWriteSurfacePng(cairo_surface_t *surface, const char *path) {
    return WriteSurfacePng(surface, path);
}

BOOL StandInWriteBitmapPng(HBITMAP bitmap, const char *path) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    return bm && BitmapSurface(bm) ? WriteSurfacePng(bm->surface, path) : FALSE;
}

BOOL StandInWriteDCPng(HDC hdc, const char *path) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    PixelView v;
    if (!GetPixelView(dc, &v)) return FALSE;
    return WriteSurfacePng(v.surface, path);
}

BOOL StandInViewBitmapPixels(HBITMAP bitmap, StandInBitmapPixels *view) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    if (!bm || !view || !BitmapSurface(bm)) return FALSE;
    cairo_surface_flush(bm->surface);
    view->rows = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(bm->surface));
    view->stride = size_t(cairo_image_surface_get_stride(bm->surface)) / sizeof(uint32_t);
    view->width = bm->width;
    view->height = bm->height;
    view->bitsPerPixel = bm->bitsPerPixel;
    return TRUE;
}

BOOL StandInViewRepeatedRows(HBITMAP bitmap, const uint8_t **rows) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    if (!bm || !rows || bm->repeats.size() != size_t(bm->height)) return FALSE;
    *rows = bm->repeats.data();
    return TRUE;
}
