// Graphics objects: their targets (bitmaps, device contexts, windows), state (transforms, page
// unit, clip, smoothing, text hint, saved states), pens and brushes, and the drawing calls:
// shapes, paths, text and images.
//
// Drawing goes through cairo in device pixels. The platform puts the centre of device pixel
// (i, j) at (i, j); cairo puts it at (i + 0.5, j + 0.5), so vector drawing is shifted by half a
// pixel (images are not: their pixels map onto device pixels). On a device context whose pixels
// can be read (window and memory contexts) each call reads the pixels it covers, draws on them
// and writes them back; onto metafile and printer contexts it writes what it drew as a
// device-independent bitmap (copied when opaque throughout, else laid over the page with AND,
// which is exact over white).
#include "platform/gdiplus/gdiplus_internal.h"

#include "platform/user/user.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using namespace Gdiplus;
using namespace gdiplus_impl;

namespace {

// The drawing state that GdipSaveGraphics copies and GdipRestoreGraphics puts back as one unit. A
// setting that must take part in save and restore belongs here, not in GpGraphics itself.
struct StateData {
    Affine world;
    // UnitDisplay and UnitPixel both mean one page unit per device pixel; WorldToDevice and
    // EmInWorld skip the dpi conversion for these two.
    Unit pageUnit = UnitDisplay;
    double pageScale = 1;
    SmoothingMode smoothing = SmoothingModeDefault;
    TextRenderingHint hint = TextRenderingHintSystemDefault;
    // An empty list means no clipping at all. Figures are kept in device coordinates, so a later
    // change of the world or page transform does not move a clip that is already set.
    std::vector<PathData> clip; // device coordinates, intersected
};

// The concrete record behind GpSolidFill. The registry knows it by its GpBrush address, so code
// that starts from a GpBrush pointer has to step down through GpSolidFill to reach the colour.
struct SolidFillObj final : GpSolidFill {
    ARGB color = 0;
};

// The colour of a brush known to be a live solid fill.
ARGB SolidColor(const GpBrush *brush) {
    // The casts check nothing at run time, so the caller must have asked IsLive for
    // Kind::SolidFill first.
    return static_cast<const SolidFillObj *>(static_cast<const GpSolidFill *>(brush))->color;
}

// The concrete record behind GpLineGradient. The axis runs from (x1, y1) to (x2, y2) in world
// units, and SetBrush turns it into a cairo linear pattern each time it is used.
struct LineGradientObj final : GpLineGradient {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ARGB color1 = 0, color2 = 0;
    WrapMode wrap = WrapModeTile;
    // Parallel lists of equal length, replaced together by GdipSetLineBlend. A factor is the share
    // of color2 at its position: 0 gives color1, 1 gives color2.
    std::vector<double> factors, positions; // empty: a plain two-colour gradient
};

} // namespace

// The record behind a graphics handle. Either `image` or `hdc` is in use, as `target` says, and
// neither is owned outright: the bitmap belongs to its own handle, and the context is given back
// only when `window` is set.
struct GpGraphics {
    enum class Target { Image, Dc } target = Target::Image;
    GpImage *image = nullptr;
    HDC hdc = nullptr;
    double dpiX = 96, dpiY = 96;
    StateData st;
    // Saved states, oldest first, each with the number given to the caller. Restoring one also
    // drops those saved after it.
    std::vector<std::pair<GraphicsState, StateData>> saved;
    // Numbers start at 1 and count up with each save, so 0 is not the first number handed out.
    GraphicsState nextState = 1;
    // GdipGetDC on a bitmap: a memory context with a copy of the pixels.
    HDC lentDc = nullptr;
    HBITMAP lentBitmap = nullptr;
    // The object that was selected in the lent context before our bitmap; it has to be selected
    // again before the bitmap can be deleted.
    HGDIOBJ lentOld = nullptr;
    // The pixels as they were when lent. GdipReleaseDC compares against them to find what GDI
    // changed.
    std::vector<uint8_t> lentPixels;
    // GdipCreateFromHWND: the window whose context this is (given back at deletion).
    HWND window = nullptr;
};

namespace {

// ----- checks ---------------------------------------------------------------------------------------

GpStatus Usable(const GpGraphics *g) {
    if (!IsLive(g, Kind::Graphics)) return InvalidParameter;
    if (g->lentDc) return ObjectBusy;
    if (g->target == GpGraphics::Target::Image && !FindBitmap(g->image)) return InvalidParameter;
    return Ok;
}

// Both brush kinds are registered separately, so a brush of unknown kind needs both lookups.
// SetBrush relies on this test: whatever is not a solid fill is cast to a gradient there.
bool LiveBrush(const GpBrush *b) {
    return IsLive(b, Kind::SolidFill) || IsLive(b, Kind::LineGradient);
}

// NaN or infinite coordinates are turned away before they reach the bounds arithmetic and cairo.
// An empty path counts as finite; the callers deal with it afterwards.
bool Finite(const PathData &path) {
    for (const PointF &p : path.points)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    return true;
}

// ----- transforms -------------------------------------------------------------------------------------

Affine WorldToDevice(const GpGraphics *g) {
    const StateData &s = g->st;
    double fx = 1, fy = 1;
    if (s.pageUnit != UnitDisplay && s.pageUnit != UnitPixel) {
        fx = PixelsPerUnit(s.pageUnit, g->dpiX);
        fy = PixelsPerUnit(s.pageUnit, g->dpiY);
    }
    Affine page{fx * s.pageScale, 0, 0, fy * s.pageScale, 0, 0};
    return Multiply(s.world, page);
}

// The same, onto cairo's pixel grid.
Affine WorldToCairo(const GpGraphics *g) {
    Affine m = WorldToDevice(g);
    m.e += 0.5;
    m.f += 0.5;
    return m;
}

// A NaN determinant fails the first comparison and an infinite one the second. Drawing calls treat
// a transform that fails here as one that shows nothing and return Ok, since cairo would put its
// context into an error state over such a matrix.
bool Invertible(const Affine &m) {
    return std::fabs(m.Det()) > 1e-12 && std::isfinite(m.Det());
}

// The em size of the font in world units of the graphics object.
double EmInWorld(const GpGraphics *g, const GpFont *font) {
    if (font->unit == UnitWorld) return font->size;
    const StateData &s = g->st;
    double page = (s.pageUnit == UnitDisplay || s.pageUnit == UnitPixel) ? 1 : PixelsPerUnit(s.pageUnit, g->dpiY);
    return font->size * PixelsPerUnit(font->unit, g->dpiY) / (page * s.pageScale);
}

// ----- drawing on the target ------------------------------------------------------------------------

cairo_antialias_t ShapeAntialias(const GpGraphics *g) {
    SmoothingMode m = g->st.smoothing;
    return m == SmoothingModeAntiAlias || m == SmoothingModeHighQuality || m == SmoothingModeAntiAlias8x8
               ? CAIRO_ANTIALIAS_GRAY
               : CAIRO_ANTIALIAS_NONE;
}

// The reverse of the rule for shapes: text is smoothed unless a single-bit hint is set. The
// ClearType hints also end up as gray smoothing.
cairo_antialias_t TextAntialias(const GpGraphics *g) {
    TextRenderingHint h = g->st.hint;
    return h == TextRenderingHintSingleBitPerPixel || h == TextRenderingHintSingleBitPerPixelGridFit
               ? CAIRO_ANTIALIAS_NONE
               : CAIRO_ANTIALIAS_GRAY;
}

// A clip figure that is an axis-aligned rectangle, as device pixels [x0, x1) x [y0, y1): the pixels
// whose centres it holds.
bool PixelRect(const PathData &p, double *x0, double *y0, double *x1, double *y1) {
    if (p.points.size() != 4) return false;
    const auto &q = p.points;
    bool horizontalFirst = q[0].Y == q[1].Y && q[1].X == q[2].X && q[2].Y == q[3].Y && q[3].X == q[0].X;
    bool verticalFirst = q[0].X == q[1].X && q[1].Y == q[2].Y && q[2].X == q[3].X && q[3].Y == q[0].Y;
    if (!horizontalFirst && !verticalFirst) return false;
    double l = std::min(q[0].X, q[2].X), r = std::max(q[0].X, q[2].X);
    double t = std::min(q[0].Y, q[2].Y), b = std::max(q[0].Y, q[2].Y);
    *x0 = std::ceil(l), *x1 = std::ceil(r), *y0 = std::ceil(t), *y1 = std::ceil(b);
    return true;
}

// Clips `cr` (whose matrix maps device pixels onto the cairo surface) to the graphics clip.
void ApplyClip(cairo_t *cr, const GpGraphics *g) {
    if (g->st.clip.empty()) return;
    cairo_antialias_t aa = cairo_get_antialias(cr);
    // Clip edges are hard whatever the smoothing mode; the antialias setting found on entry is put
    // back at the end.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const PathData &p : g->st.clip) {
        cairo_new_path(cr);
        double x0, y0, x1, y1;
        if (PixelRect(p, &x0, &y0, &x1, &y1)) {
            // These are pixel edges already worked out by PixelRect, so they need no half-pixel
            // shift; the general figure below still has its pixel centres on whole numbers and
            // does.
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        } else {
            cairo_save(cr);
            cairo_translate(cr, 0.5, 0.5);
            AppendCairoPath(cr, p);
            // Undoes only the shift. cairo_restore leaves the current path alone, so the figure is
            // still there for the clip.
            cairo_restore(cr);
            cairo_set_fill_rule(cr, p.fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_clip(cr);
    }
    cairo_set_antialias(cr, aa);
}

// A 32-bit row has no padding, so this header describes a tightly packed buffer of width * 4 bytes
// per row, the same layout PaintOnDc gives its cairo surface.
BITMAPINFO DibInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Runs `paint` with the cairo matrix mapping device pixels onto what the graphics object draws on;
// (left, top, right, bottom) are the device bounds of what it paints.
using Painter = std::function<void(cairo_t *)>;

// Draws straight on the bitmap's own surface, where device pixels and surface pixels coincide, so
// the bounds are not needed: cairo limits the drawing to the surface.
GpStatus PaintOnBitmap(GpGraphics *g, const Painter &paint) {
    cairo_surface_t *surface = BitmapSurface(FindBitmap(g->image));
    cairo_t *cr = cairo_create(surface);
    ApplyClip(cr, g);
    paint(cr);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // An invalid matrix means there was nothing sensible to show and counts as success; other
    // cairo errors are reported as OutOfMemory.
    return st == CAIRO_STATUS_SUCCESS || st == CAIRO_STATUS_INVALID_MATRIX ? Ok : OutOfMemory;
}

// Works on a copy of the covered pixels: read them from the context, let cairo paint on them,
// write them back. When the read fails, the painter gets a transparent buffer instead, and the
// result is combined with the page at the end.
GpStatus PaintOnDc(GpGraphics *g, double left, double top, double right, double bottom, const Painter &paint) {
    RECT clip;
    if (GetClipBox(g->hdc, &clip) == ERROR) return Win32Error;
    // Written so that NaN bounds fail the comparison too. DeviceBounds marks an empty path by left
    // 1 and right 0, which also ends here.
    if (!(left <= right) || !(top <= bottom)) return Ok; // nothing, or not a number
    // Two spare pixels on each side leave room for rounding and smoothing: bounds 10.3 to 20.6
    // become 8 to 23. The limits are applied while the values are still doubles, since huge
    // coordinates would not fit the int conversion below.
    double l = std::max(std::floor(left) - 2, double(clip.left)), t = std::max(std::floor(top) - 2, double(clip.top));
    double r = std::min(std::ceil(right) + 2, double(clip.right));
    double b = std::min(std::ceil(bottom) + 2, double(clip.bottom));
    if (r <= l || b <= t) return Ok;
    int x = int(l), y = int(t), w = int(r - l), h = int(b - t);
    std::vector<uint8_t> pixels;
    try {
        pixels.assign(size_t(w) * size_t(h) * 4, 0);
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
    BITMAPINFO info = DibInfo(w, h);

    // Read what the context shows there, when it can be read.
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = mem ? CreateBitmap(w, h, 1, 32, nullptr) : nullptr;
    HGDIOBJ old = bitmap ? SelectObject(mem, bitmap) : nullptr;
    bool readable = old && BitBlt(mem, 0, 0, w, h, g->hdc, x, y, SRCCOPY) &&
                    GetBitmapBits(bitmap, LONG(pixels.size()), pixels.data()) == LONG(pixels.size());
    // GDI does not delete a bitmap while it is selected in a context, so the old object goes back
    // first. Each step tests its own handle because any of the creations may have failed.
    if (old) SelectObject(mem, old);
    if (bitmap) DeleteObject(bitmap);
    if (mem) DeleteDC(mem);

    cairo_surface_t *surface;
    if (readable) {
        // RGB24 ignores the fourth byte, so it does not matter what GDI left there; the pixels
        // count as opaque and the drawing blends onto what the context showed.
        surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, w, h, w * 4);
    } else {
        // A failed read may have filled part of the buffer, and the alpha test further down needs
        // it to start fully transparent.
        std::fill(pixels.begin(), pixels.end(), 0);
        surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    }
    cairo_t *cr = cairo_create(surface);
    // Moves device pixel (x, y) to the corner of the small surface, so clip and painter can go on
    // using device coordinates.
    cairo_translate(cr, -x, -y);
    ApplyClip(cr, g);
    paint(cr);
    bool failed = cairo_status(cr) != CAIRO_STATUS_SUCCESS && cairo_status(cr) != CAIRO_STATUS_INVALID_MATRIX;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // The surface only borrows `pixels`. It is flushed and destroyed here, before the loops below
    // read and change the buffer directly.
    cairo_surface_destroy(surface);
    if (failed) return OutOfMemory;

    DWORD rop = SRCCOPY;
    if (!readable) {
        // Not readable: ARGB of what was drawn. Opaque throughout: copy; else over white, ANDed.
        bool any = false, opaque = true;
        // The colours are premultiplied, so adding 255 - a lays them over white: half-covered
        // black (a = 128, colour 0) becomes 127, and an untouched pixel becomes 255, which leaves
        // the page as it is under AND. Opaque pixels need no change.
        for (size_t i = 0; i < pixels.size(); i += 4) {
            uint8_t a = pixels[i + 3];
            any = any || a != 0;
            opaque = opaque && a == 255;
            if (a != 255)
                for (int c = 0; c < 3; c++)
                    pixels[i + c] = uint8_t(pixels[i + c] + (255 - a));
        }
        if (!any) return Ok;
        if (!opaque) rop = SRCAND;
    }
    // The fourth byte is unused in a 32-bit BI_RGB bitmap and is set to zero, so no alpha values
    // travel to the context.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    if (!StretchDIBits(g->hdc, x, y, w, h, 0, 0, w, h, pixels.data(), &info, DIB_RGB_COLORS, rop)) return Win32Error;
    return Ok;
}

// The bounds matter only for device contexts, where they decide how many pixels are read and
// written back; a painter must not draw outside them there.
GpStatus Paint(GpGraphics *g, double left, double top, double right, double bottom, const Painter &paint) {
    if (g->target == GpGraphics::Target::Image) return PaintOnBitmap(g, paint);
    return PaintOnDc(g, left, top, right, bottom, paint);
}

// Bounds are taken after the transform, on a copy of the path, because the box of a rotated figure
// is not the rotated box. `pad` is in device pixels. An empty path yields left > right, which
// PaintOnDc takes as nothing to draw.
void DeviceBounds(const PathData &world, const Affine &toDevice, double pad, double *l, double *t, double *r,
                  double *b) {
    PathData d = world;
    TransformPath(&d, toDevice);
    if (!PathBounds(d, l, t, r, b)) {
        *l = *t = 1, *r = *b = 0; // empty
        return;
    }
    *l -= pad, *t -= pad, *r += pad, *b += pad;
}

// ----- brushes ----------------------------------------------------------------------------------------

void SetRgba(cairo_t *cr, ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

// Blends each channel, alpha included, between the two colours by `f`. With channel values 0 and
// 255 and f = 0.25 the stop gets 63.75 / 255 = 0.25.
void AddStop(cairo_pattern_t *p, double offset, ARGB c1, ARGB c2, double f) {
    auto mix = [&](int shift) {
        double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        return (a + (b - a) * f) / 255.0;
    };
    cairo_pattern_add_color_stop_rgba(p, offset, mix(16), mix(8), mix(0), mix(24));
}

// The brush as the source of `cr`, in its current user space (world units).
void SetBrush(cairo_t *cr, const GpBrush *brush) {
    if (IsLive(brush, Kind::SolidFill)) {
        SetRgba(cr, SolidColor(brush));
        return;
    }
    const auto *b = static_cast<const LineGradientObj *>(static_cast<const GpLineGradient *>(brush));
    cairo_pattern_t *p = cairo_pattern_create_linear(b->x1, b->y1, b->x2, b->y2);
    if (b->factors.empty()) {
        AddStop(p, 0, b->color1, b->color2, 0);
        AddStop(p, 1, b->color1, b->color2, 1);
    } else {
        for (size_t i = 0; i < b->factors.size(); i++)
            AddStop(p, b->positions[i], b->color1, b->color2, b->factors[i]);
    }
    // Tile repeats the colour run from its start; the three flipping modes all become a mirrored
    // run, because a linear gradient varies along one axis only.
    cairo_pattern_set_extend(p, b->wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours is dropped right away.
    cairo_pattern_destroy(p);
}

// ----- shapes -----------------------------------------------------------------------------------------

GpStatus FillShape(GpGraphics *g, const GpBrush *brush, const PathData &path) {
    if (GpStatus s = Usable(g); s != Ok) return s;
    if (!LiveBrush(brush)) return InvalidParameter;
    if (!Finite(path)) return InvalidParameter;
    cairo_antialias_t aa = ShapeAntialias(g);
    Affine toCairo = WorldToCairo(g);
    if (!Invertible(toCairo) || path.points.empty()) return Ok;
    double l, t, r, b;
    // The bounds use the unshifted device transform, since PaintOnDc counts in device pixels,
    // while the painter uses the shifted one. One pixel of padding covers the smoothed edge.
    DeviceBounds(path, WorldToDevice(g), 1, &l, &t, &r, &b);
    return Paint(g, l, t, r, b, [&](cairo_t *cr) {
        cairo_save(cr);
        cairo_matrix_t m = ToCairo(toCairo);
        cairo_transform(cr, &m);
        cairo_set_antialias(cr, aa);
        AppendCairoPath(cr, path);
        cairo_set_fill_rule(cr, path.fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        SetBrush(cr, brush);
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

// The pen's width in device pixels.
double PenDeviceWidth(const GpGraphics *g, const GpPen *pen, const Affine &toDevice) {
    if (pen->unit == UnitWorld) return pen->width * std::sqrt(std::fabs(toDevice.Det()));
    return pen->width * PixelsPerUnit(pen->unit, g->dpiX);
}

// The counterpart of FillShape for pens. No line is drawn thinner than one pixel, so a pen of
// width 0 still shows.
GpStatus StrokeShape(GpGraphics *g, const GpPen *pen, const PathData &path) {
    if (GpStatus s = Usable(g); s != Ok) return s;
    if (!IsLive(pen, Kind::Pen) || !Finite(path)) return InvalidParameter;
    Affine toDevice = WorldToDevice(g), toCairo = WorldToCairo(g);
    if (!Invertible(toCairo) || path.points.empty()) return Ok;
    double width = PenDeviceWidth(g, pen, toDevice);
    double l, t, r, b;
    // The miter limit of 10 lets the tip of a join reach 10 / 2 = 5 line widths from its corner,
    // hence the factor 5; a 2 pixel pen gives a padding of 11.
    DeviceBounds(path, toDevice, std::max(width, 1.0) * 5 + 1, &l, &t, &r, &b);
    return Paint(g, l, t, r, b, [&](cairo_t *cr) {
        cairo_save(cr);
        cairo_matrix_t device;
        // Remembers the matrix from device pixels to the surface before the world transform goes
        // on top, so a pixel-sized pen can return to it.
        cairo_get_matrix(cr, &device);
        cairo_matrix_t m = ToCairo(toCairo);
        cairo_transform(cr, &m);
        AppendCairoPath(cr, path);
        if (pen->unit == UnitWorld && width >= 1) {
            cairo_set_line_width(cr, pen->width); // in world units: the transform shapes the pen
        } else {
            // Changing the matrix now does not move the path: cairo stored its points already
            // transformed. Only the line width, which is read under the matrix at the time of the
            // stroke, is affected.
            cairo_set_matrix(cr, &device); // thin or device-sized pens: a round width in pixels
            cairo_set_line_width(cr, std::max(width, 1.0));
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, 10);
        cairo_set_antialias(cr, ShapeAntialias(g));
        SetRgba(cr, pen->color);
        cairo_stroke(cr);
        cairo_restore(cr);
    });
}

PathData RectPath(double x, double y, double w, double h) {
    PathData p;
    AddRectangle(&p, x, y, w, h);
    return p;
}

// A width or height of zero gives an empty path, which FillShape and StrokeShape answer with Ok
// without drawing.
PathData EllipsePath(double x, double y, double w, double h) {
    PathData p;
    if (w != 0 && h != 0) AddEllipse(&p, x, y, w, h);
    return p;
}

// Returns null when memory runs out. The object is registered with its default target and no
// image, so the caller has to fill in the target before handing it out.
GpGraphics *NewGraphics() {
    auto *g = new (std::nothrow) GpGraphics;
    if (g) Register(g, Kind::Graphics);
    return g;
}

} // namespace

// ----- graphics objects --------------------------------------------------------------------------------

GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics **graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    DWORD type = hdc ? GetObjectType(hdc) : 0;
    if (type != OBJ_DC && type != OBJ_MEMDC && type != OBJ_ENHMETADC) return OutOfMemory; // as the platform says
    GpGraphics *g = NewGraphics();
    if (!g) return OutOfMemory;
    g->target = GpGraphics::Target::Dc;
    g->hdc = hdc;
    int dx = GetDeviceCaps(hdc, LOGPIXELSX), dy = GetDeviceCaps(hdc, LOGPIXELSY);
    // A context that reports no usable resolution is treated as 96 dpi, which keeps later unit
    // conversions from dividing by zero.
    g->dpiX = dx > 0 ? dx : 96;
    g->dpiY = dy > 0 ? dy : 96;
    *graphics = g;
    return Ok;
}

// Builds on GdipCreateFromHDC and adds ownership of the window's context. Until `window` is set
// nothing else would release the context, so the failure branch does it here.
GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics **graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (!hwnd || !IsWindow(hwnd)) return InvalidParameter;
    // The window's client-area context, given back when the graphics object is deleted.
    HDC hdc = GetDC(hwnd);
    if (!hdc) return OutOfMemory;
    GpStatus s = GdipCreateFromHDC(hdc, graphics);
    if (s != Ok) {
        ReleaseDC(hwnd, hdc);
        return s;
    }
    (*graphics)->window = hwnd;
    return Ok;
}

// Keeps only the image pointer, without owning the bitmap; Usable looks it up again on each call.
// The bitmap's resolution is copied now.
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage *image, GpGraphics **graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    BitmapObj *bitmap = FindBitmap(image);
    if (!bitmap || !BitmapHasGraphicsFormat(bitmap)) return InvalidParameter;
    GpGraphics *g = NewGraphics();
    if (!g) return OutOfMemory;
    g->target = GpGraphics::Target::Image;
    g->image = image;
    g->dpiX = BitmapDpiX(bitmap);
    g->dpiY = BitmapDpiY(bitmap);
    *graphics = g;
    return Ok;
}

// A context still lent out is taken back first, which also copies its pixels into the bitmap. That
// has to happen while the object is still registered, because GdipReleaseDC checks for a live
// handle.
GpStatus WINAPI GdipDeleteGraphics(GpGraphics *graphics) {
    if (!IsLive(graphics, Kind::Graphics)) return InvalidParameter;
    if (graphics->lentDc) GdipReleaseDC(graphics, graphics->lentDc);
    if (graphics->window) ReleaseDC(graphics->window, graphics->hdc);
    Unregister(graphics);
    delete graphics;
    return Ok;
}

// For a device context target the caller simply gets that context, and drawing stays possible
// meanwhile. For a bitmap a temporary memory context is made, and from then on Usable answers
// ObjectBusy until GdipReleaseDC is called.
GpStatus WINAPI GdipGetDC(GpGraphics *graphics, HDC *hdc) {
    if (!hdc) return InvalidParameter;
    *hdc = nullptr;
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (graphics->target == GpGraphics::Target::Dc) {
        *hdc = graphics->hdc;
        return Ok;
    }
    // A memory context over a copy of the bitmap's pixels (blue, green, red, 0).
    BitmapObj *bitmap = FindBitmap(graphics->image);
    cairo_surface_t *surface = BitmapSurface(bitmap);
    int w = BitmapWidth(bitmap), h = BitmapHeight(bitmap);
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size_t(w) * size_t(h) * 4);
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
    cairo_surface_flush(surface);
    const uint8_t *data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; y++) {
        // Rows are found through the stride, which may be larger than 4 * w, while the GDI copy is
        // packed tightly.
        const auto *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
        for (int x = 0; x < w; x++) {
            uint8_t *p = &pixels[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(row[x]), p[1] = uint8_t(row[x] >> 8), p[2] = uint8_t(row[x] >> 16), p[3] = 0;
        }
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = dc ? CreateBitmap(w, h, 1, 32, pixels.data()) : nullptr;
    if (!hbm) {
        if (dc) DeleteDC(dc);
        return OutOfMemory;
    }
    // The fields are set only once every step has succeeded, so an earlier failure leaves the
    // graphics object usable and not marked as busy.
    graphics->lentOld = SelectObject(dc, hbm);
    graphics->lentDc = dc;
    graphics->lentBitmap = hbm;
    graphics->lentPixels = std::move(pixels);
    *hdc = dc;
    return Ok;
}

// Tests IsLive and not Usable, since an object with a lent context counts as busy there. The
// handle passed in must be the one that was lent. The temporary objects are freed even if the
// bitmap has gone or its pixels could not be read back.
GpStatus WINAPI GdipReleaseDC(GpGraphics *graphics, HDC hdc) {
    if (!IsLive(graphics, Kind::Graphics)) return InvalidParameter;
    if (graphics->target == GpGraphics::Target::Dc) return hdc == graphics->hdc ? Ok : InvalidParameter;
    if (!graphics->lentDc || hdc != graphics->lentDc) return InvalidParameter;
    // The pixels GDI changed come back, opaque.
    BitmapObj *bitmap = FindBitmap(graphics->image);
    std::vector<uint8_t> &before = graphics->lentPixels;
    std::vector<uint8_t> after(before.size());
    if (bitmap && GetBitmapBits(graphics->lentBitmap, LONG(after.size()), after.data()) == LONG(after.size())) {
        cairo_surface_t *surface = BitmapSurface(bitmap);
        int w = BitmapWidth(bitmap), h = BitmapHeight(bitmap);
        if (size_t(w) * size_t(h) * 4 == after.size()) {
            cairo_surface_flush(surface);
            uint8_t *data = cairo_image_surface_get_data(surface);
            int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < h; y++) {
                auto *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
                for (int x = 0; x < w; x++) {
                    const uint8_t *p = &after[(size_t(y) * w + x) * 4];
                    const uint8_t *q = &before[(size_t(y) * w + x) * 4];
                    // Only pixels whose colour differs from the snapshot are written, so the
                    // others keep the alpha they had. A pixel that GDI changed becomes fully
                    // opaque, as GDI gives no alpha of its own.
                    if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
                        row[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                }
            }
            // The bytes were changed behind cairo's back, so it has to be told; the flush above is
            // the matching step before direct access.
            cairo_surface_mark_dirty(surface);
        }
    }
    // The bitmap must leave the context before it can be deleted. Clearing `lentDc` afterwards
    // ends the busy state.
    SelectObject(graphics->lentDc, graphics->lentOld);
    DeleteObject(graphics->lentBitmap);
    DeleteDC(graphics->lentDc);
    graphics->lentDc = nullptr;
    graphics->lentBitmap = nullptr;
    graphics->lentOld = nullptr;
    before.clear();
    return Ok;
}

// ----- state --------------------------------------------------------------------------------------------

GpStatus WINAPI GdipSetSmoothingMode(GpGraphics *graphics, SmoothingMode mode) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    // A range test over the enum's order; it also turns away SmoothingModeInvalid, which is -1.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
    graphics->st.smoothing = mode;
    return Ok;
}

GpStatus WINAPI GdipGetSmoothingMode(GpGraphics *graphics, SmoothingMode *mode) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!mode) return InvalidParameter;
    *mode = graphics->st.smoothing;
    return Ok;
}

GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics *graphics, TextRenderingHint hint) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit) return InvalidParameter;
    graphics->st.hint = hint;
    return Ok;
}

GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics *graphics, TextRenderingHint *hint) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!hint) return InvalidParameter;
    *hint = graphics->st.hint;
    return Ok;
}

// UnitWorld is refused because it has no size of its own: PixelsPerUnit gives 0 for it, which
// would flatten the page transform.
GpStatus WINAPI GdipSetPageUnit(GpGraphics *graphics, GpUnit unit) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (unit <= UnitWorld || unit > UnitMillimeter) return InvalidParameter;
    graphics->st.pageUnit = unit;
    return Ok;
}

GpStatus WINAPI GdipGetPageUnit(GpGraphics *graphics, GpUnit *unit) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!unit) return InvalidParameter;
    *unit = graphics->st.pageUnit;
    return Ok;
}

GpStatus WINAPI GdipSetPageScale(GpGraphics *graphics, REAL scale) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    // The negated comparison also catches NaN. EmInWorld divides by this value, so it must stay
    // above zero.
    if (!(scale > 0) || !std::isfinite(scale)) return InvalidParameter;
    graphics->st.pageScale = scale;
    return Ok;
}

GpStatus WINAPI GdipGetPageScale(GpGraphics *graphics, REAL *scale) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!scale) return InvalidParameter;
    *scale = REAL(graphics->st.pageScale);
    return Ok;
}

// Prepend applies the new step before the existing transform, append after it. With a translation
// by 10 in place, a scale of 2 sends x = 3 to 3 * 2 + 10 = 16 when prepended and to (3 + 10) * 2 =
// 26 when appended. A scale of 0 is accepted here; the drawing calls then draw nothing and return
// Ok.
static GpStatus Compose(GpGraphics *graphics, const Affine &m, GpMatrixOrder order) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (order != MatrixOrderPrepend && order != MatrixOrderAppend) return InvalidParameter;
    Affine &w = graphics->st.world;
    w = order == MatrixOrderPrepend ? Multiply(m, w) : Multiply(w, m);
    return Ok;
}

// Copies the matrix, so later changes to the caller's matrix object have no effect on the
// graphics. A matrix that cannot be inverted is refused and the old transform stays.
GpStatus WINAPI GdipSetWorldTransform(GpGraphics *graphics, GpMatrix *matrix) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!IsLive(matrix, Kind::Matrix) || !Invertible(matrix->m)) return InvalidParameter;
    graphics->st.world = matrix->m;
    return Ok;
}

GpStatus WINAPI GdipGetWorldTransform(GpGraphics *graphics, GpMatrix *matrix) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!IsLive(matrix, Kind::Matrix)) return InvalidParameter;
    matrix->m = graphics->st.world;
    return Ok;
}

GpStatus WINAPI GdipResetWorldTransform(GpGraphics *graphics) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    graphics->st.world = Affine{};
    return Ok;
}

GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics *graphics, REAL dx, REAL dy, GpMatrixOrder order) {
    return Compose(graphics, Affine{1, 0, 0, 1, dx, dy}, order);
}

GpStatus WINAPI GdipScaleWorldTransform(GpGraphics *graphics, REAL sx, REAL sy, GpMatrixOrder order) {
    return Compose(graphics, Affine{sx, 0, 0, sy, 0, 0}, order);
}

// The angle is in degrees. With y pointing down, a positive angle turns clockwise: at 90 the point
// (1, 0) goes to (0, 1).
GpStatus WINAPI GdipRotateWorldTransform(GpGraphics *graphics, REAL angle, GpMatrixOrder order) {
    double a = angle * 3.14159265358979323846 / 180;
    double c = std::cos(a), s = std::sin(a);
    // Exact values at the quarter turns keep axis-aligned drawing on whole pixels.
    if (std::fmod(angle, 90.0f) == 0) c = std::round(c), s = std::round(s);
    return Compose(graphics, Affine{c, s, -s, c, 0, 0}, order);
}

// Takes a path already in device coordinates. Replace empties the list and then adds the figure,
// intersect only adds it; other modes leave the clip as it was.
static GpStatus CombineClip(GpGraphics *graphics, PathData devicePath, CombineMode mode) {
    if (mode == CombineModeReplace)
        graphics->st.clip.clear();
    else if (mode != CombineModeIntersect)
        return NotImplemented;
    graphics->st.clip.push_back(std::move(devicePath));
    return Ok;
}

GpStatus WINAPI GdipSetClipRect(GpGraphics *graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return InvalidParameter;
    PathData p;
    // A negative size names the same area from its other corner: x = 10 with width -4 becomes a
    // rectangle from 6 with width 4.
    double x0 = std::min(x, x + width), y0 = std::min(y, y + height);
    AddRectangle(&p, x0, y0, std::fabs(width), std::fabs(height));
    TransformPath(&p, WorldToDevice(graphics));
    return CombineClip(graphics, std::move(p), mode);
}

GpStatus WINAPI GdipSetClipRectI(GpGraphics *graphics, INT x, INT y, INT width, INT height, CombineMode mode) {
    return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), mode);
}

GpStatus WINAPI GdipSetClipPath(GpGraphics *graphics, GpPath *path, CombineMode mode) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!IsLive(path, Kind::Path) || !Finite(path->d)) return InvalidParameter;
    // Works on a copy, because the transform to device coordinates must not alter the caller's
    // path. The fill mode travels with the copy and decides the rule in ApplyClip.
    PathData p = path->d;
    TransformPath(&p, WorldToDevice(graphics));
    return CombineClip(graphics, std::move(p), mode);
}

GpStatus WINAPI GdipResetClip(GpGraphics *graphics) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    // An empty list stands for no clip, so this opens the whole target again.
    graphics->st.clip.clear();
    return Ok;
}

// Copies the complete state, clip figures included. The current state goes on unchanged, and saves
// can be nested.
GpStatus WINAPI GdipSaveGraphics(GpGraphics *graphics, GraphicsState *state) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!state) return InvalidParameter;
    *state = graphics->nextState++;
    graphics->saved.emplace_back(*state, graphics->st);
    return Ok;
}

GpStatus WINAPI GdipRestoreGraphics(GpGraphics *graphics, GraphicsState state) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    auto &saved = graphics->saved;
    // Going back to a state discards it and every later one: with 1, 2 and 3 saved, restoring 2
    // leaves only 1. An unknown number changes nothing and still returns Ok.
    for (size_t i = 0; i < saved.size(); i++) {
        if (saved[i].first != state) continue;
        // The entry may be moved from because it is erased on the next line.
        graphics->st = std::move(saved[i].second);
        saved.erase(saved.begin() + std::ptrdiff_t(i), saved.end());
        break;
    }
    return Ok;
}

// ----- shapes and paths -----------------------------------------------------------------------------

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// `rows` rows of n pixels (n at least 8) of `color`, the first at `first` and each `stride` bytes
// after the one before; 32 bytes a store: 128 bytes a step, and a row's last eight pixels stored
// over those before them when n is not a multiple of 8.
__attribute__((target("avx2"))) void FillPixelsWide(uint8_t *first, size_t stride, int rows, size_t n, uint32_t color) {
    const __m256i v = _mm256_set1_epi32(int(color));
    for (int row = 0; row < rows; row++, first += stride) {
        uint8_t *pixel = first, *const last = first + (n - 8) * 4;
        size_t left = n;
        for (; left >= 32; left -= 32, pixel += 128) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixel), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixel + 32), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixel + 64), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixel + 96), v);
        }
        for (; left > 8; left -= 8, pixel += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixel), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(last), v);
    }
}
// Asked once, during static initialisation. The init call comes first in the comma expression so
// that the processor data is filled in that early.
const bool kWideStores = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// `rows` rows of n pixels of `color`, the first at `first` and each `stride` bytes after the one
// before.
void FillPixels(uint8_t *first, size_t stride, int rows, size_t n, uint32_t color) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (n >= 8 && kWideStores) return FillPixelsWide(first, stride, rows, n, color);
#endif
    const uint32_t four[4] = {color, color, color, color}; // stored 16 bytes at a time
    for (int row = 0; row < rows; row++, first += stride) {
        uint8_t *pixel = first;
        size_t left = n;
        for (; left >= 16; left -= 16, pixel += 64) { // wide rectangles (the page) four stores a step
            std::memcpy(pixel, four, 16);
            std::memcpy(pixel + 16, four, 16);
            std::memcpy(pixel + 32, four, 16);
            std::memcpy(pixel + 48, four, 16);
        }
        if (left >= 4) { // the last four pixels stored over those before them when n is not a multiple of 4
            // For n = 23 the loop above leaves 7 pixels: one store covers 16 to 19 and this last
            // one 19 to 22.
            uint8_t *const last = pixel + (left - 4) * 4;
            for (; left > 4; left -= 4, pixel += 16)
                std::memcpy(pixel, four, 16);
            std::memcpy(last, four, 16);
            // `left` may still be above zero here although the row is complete, so the
            // single-pixel loop has to be skipped.
            continue;
        }
        // Reached only with fewer than four pixels left, where a 16-byte store reaching back could
        // start before the row.
        for (; left > 0; left--, pixel += 4)
            std::memcpy(pixel, &color, 4);
    }
}

// A rectangle of whole device pixels in an opaque colour, on a 32-bit bitmap without a clip and
// without smoothing, has its pixels set directly: the pixels and the colour cairo's fill would give
// (the pixels whose centres it holds), without a path, a mask and a cairo context per rectangle.
// False when the rectangle is not such a one. The graphics object is usable and the brush a live
// solid fill.
bool FillWholePixels(GpGraphics *g, const GpBrush *brush, double x, double y, double width, double height) {
    if (g->target != GpGraphics::Target::Image || !g->st.clip.empty() || ShapeAntialias(g) != CAIRO_ANTIALIAS_NONE)
        return false;
    const ARGB color = SolidColor(brush);
    const Affine m = WorldToDevice(g);
    // Only an opaque colour can be stored as it is: its premultiplied form is the same value, and
    // nothing below shows through. The transform must keep the rectangle upright.
    if (color >> 24 != 0xFF || !m.IsAxisAligned()) return false;
    double x0, y0, x1, y1;
    m.Apply(x, y, &x0, &y0);
    m.Apply(x + width, y + height, &x1, &y1);
    // A negative scale turns the corners round, so they are sorted again after the transform.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const double kLimit = 1 << 30;
    // The limit comes first: it rejects NaN and keeps the conversions to integers in range. With
    // whole-number edges the pixels x0 to x1 - 1 are exactly those whose centres lie inside, so
    // edges 2 and 5 fill pixels 2, 3 and 4.
    for (double v : {x0, y0, x1, y1})
        if (!(std::fabs(v) < kLimit) || v != double(int64_t(v))) return false; // whole numbers only
    cairo_surface_t *surface = BitmapSurface(FindBitmap(g->image));
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int left = int(std::max(x0, 0.0)), right = int(std::min(x1, double(w)));
    const int top = int(std::max(y0, 0.0)), bottom = int(std::min(y1, double(h)));
    // Entirely outside the bitmap, or empty: there is nothing to draw, and true tells the caller
    // that the job is done.
    if (left >= right || top >= bottom) return true;
    cairo_surface_flush(surface);
    uint8_t *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t *const first = data + size_t(top) * size_t(stride) + size_t(left) * 4;
    // When the rows follow each other without a gap, they are treated as one long row, which
    // avoids the end-of-row work on each line.
    if (left == 0 && right == w && stride == 4 * w) // whole rows (the page): one stretch of pixels
        FillPixels(first, 0, 1, (size_t(bottom) - size_t(top)) * size_t(w), color);
    else
        FillPixels(first, size_t(stride), bottom - top, size_t(right - left), color);
    cairo_surface_mark_dirty_rectangle(surface, left, top, right - left, bottom - top);
    return true;
}

} // namespace

// Tries the direct route first and falls back to FillShape, which repeats the checks and supplies
// the error code when the graphics object or the brush is not valid. Sizes that are zero, negative
// or NaN draw nothing.
GpStatus WINAPI GdipFillRectangle(GpGraphics *graphics, GpBrush *brush, REAL x, REAL y, REAL width, REAL height) {
    if (!(width > 0) || !(height > 0)) return Usable(graphics) != Ok ? Usable(graphics) : Ok;
    if (Usable(graphics) == Ok && IsLive(brush, Kind::SolidFill) &&
        FillWholePixels(graphics, brush, x, y, width, height))
        return Ok;
    return FillShape(graphics, brush, RectPath(x, y, width, height));
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics *graphics, GpBrush *brush, INT x, INT y, INT width, INT height) {
    return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINAPI GdipDrawRectangle(GpGraphics *graphics, GpPen *pen, REAL x, REAL y, REAL width, REAL height) {
    // Zero is let through here, unlike in GdipFillRectangle, because an outline without width or
    // height can still be stroked. Negative sizes and NaN draw nothing.
    if (!(width >= 0) || !(height >= 0)) return Usable(graphics) != Ok ? Usable(graphics) : Ok;
    return StrokeShape(graphics, pen, RectPath(x, y, width, height));
}

GpStatus WINAPI GdipDrawRectangleI(GpGraphics *graphics, GpPen *pen, INT x, INT y, INT width, INT height) {
    return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINAPI GdipFillEllipse(GpGraphics *graphics, GpBrush *brush, REAL x, REAL y, REAL width, REAL height) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    return FillShape(graphics, brush, EllipsePath(x, y, width, height));
}

// An ellipse with no width or height arrives at StrokeShape as an empty path, so the handles are
// still checked before it returns Ok.
GpStatus WINAPI GdipDrawEllipse(GpGraphics *graphics, GpPen *pen, REAL x, REAL y, REAL width, REAL height) {
    return StrokeShape(graphics, pen, EllipsePath(x, y, width, height));
}

GpStatus WINAPI GdipDrawLine(GpGraphics *graphics, GpPen *pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    PathData p;
    AddLine(&p, x1, y1, x2, y2);
    return StrokeShape(graphics, pen, p);
}

GpStatus WINAPI GdipDrawLineI(GpGraphics *graphics, GpPen *pen, INT x1, INT y1, INT x2, INT y2) {
    return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus WINAPI GdipFillPath(GpGraphics *graphics, GpBrush *brush, GpPath *path) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!IsLive(path, Kind::Path)) return InvalidParameter;
    // The path is passed by reference and only read; FillShape takes the fill mode from it.
    return FillShape(graphics, brush, path->d);
}

GpStatus WINAPI GdipDrawPath(GpGraphics *graphics, GpPen *pen, GpPath *path) {
    if (!IsLive(path, Kind::Path)) return InvalidParameter;
    return StrokeShape(graphics, pen, path->d);
}

// ----- text ---------------------------------------------------------------------------------------------

static GpStatus Layout(GpGraphics *graphics, const WCHAR *string, INT length, const GpFont *font,
                       const GpRectF *layoutRect, const GpStringFormat *format, bool outline, TextLayout *out) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    if (!IsLive(font, Kind::Font) || !layoutRect || (format && !IsLive(format, Kind::StringFormat)))
        return InvalidParameter;
    std::u16string text;
    if (!TextArgument(string, length, &text)) return InvalidParameter;
    Face *face = FamilyFace(font->family.lookup, font->style);
    if (!face) return FontStyleNotFound;
    LayoutText(face, font->style, EmInWorld(graphics, font), text, *layoutRect, PropsOf(format), outline, out);
    return Ok;
}

GpStatus WINAPI GdipDrawString(GpGraphics *graphics, const WCHAR *string, INT length, const GpFont *font,
                               const GpRectF *layoutRect, const GpStringFormat *format, const GpBrush *brush) {
    if (!LiveBrush(brush)) return InvalidParameter;
    TextLayout layout;
    if (GpStatus s = Layout(graphics, string, length, font, layoutRect, format, true, &layout); s != Ok) return s;
    Affine toCairo = WorldToCairo(graphics);
    if (layout.outline.points.empty() || !Invertible(toCairo)) return Ok;
    // Plain text, that is smoothed, in one colour and on an unclipped bitmap, is first offered to
    // the coverage cache. When that declines it has drawn nothing, so falling through to cairo
    // cannot paint the text twice.
    if (graphics->target == GpGraphics::Target::Image && graphics->st.clip.empty() &&
        TextAntialias(graphics) == CAIRO_ANTIALIAS_GRAY && IsLive(brush, Kind::SolidFill)) {
        const ARGB color = SolidColor(brush);
        const cairo_matrix_t m = ToCairo(toCairo);
        if (FillTextFromCoverage(BitmapSurface(FindBitmap(graphics->image)), m, layout, color)) return Ok;
    }
    double l, t, r, b;
    DeviceBounds(layout.outline, WorldToDevice(graphics), 2, &l, &t, &r, &b);
    return Paint(graphics, l, t, r, b, [&](cairo_t *cr) {
        cairo_save(cr);
        cairo_matrix_t m = ToCairo(toCairo);
        cairo_transform(cr, &m);
        // The layout's own clip rectangle is in world units, so it is applied under the world
        // transform and on top of the graphics clip. The save and restore around it confine it to
        // this call.
        if (layout.clip) {
            const RectF &c = layout.clipRect;
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_rectangle(cr, c.X, c.Y, c.Width, c.Height);
            cairo_clip(cr);
        }
        cairo_set_antialias(cr, TextAntialias(graphics));
        AppendCairoPath(cr, layout.outline);
        // Winding, because neighbouring glyphs or an underline may overlap, and the even-odd rule
        // would punch holes where they do.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        SetBrush(cr, brush);
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

// Draws nothing but still needs a usable graphics object, as its dpi and page settings enter the
// font size. The character and line counts are optional outputs, and nothing is written when the
// layout fails.
GpStatus WINAPI GdipMeasureString(GpGraphics *graphics, const WCHAR *string, INT length, const GpFont *font,
                                  const GpRectF *layoutRect, const GpStringFormat *format, GpRectF *boundingBox,
                                  INT *codepointsFitted, INT *linesFilled) {
    if (!boundingBox) return InvalidParameter;
    TextLayout layout;
    if (GpStatus s = Layout(graphics, string, length, font, layoutRect, format, false, &layout); s != Ok) return s;
    *boundingBox = layout.box;
    if (codepointsFitted) *codepointsFitted = layout.fitted;
    if (linesFilled) *linesFilled = layout.lines;
    return Ok;
}

// ----- images -------------------------------------------------------------------------------------------

GpStatus WINAPI GdipDrawImageRectRect(GpGraphics *graphics, GpImage *image, REAL dstx, REAL dsty, REAL dstwidth,
                                      REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                                      GpUnit srcUnit, const GpImageAttributes *imageAttributes, DrawImageAbort,
                                      void *) {
    if (GpStatus s = Usable(graphics); s != Ok) return s;
    BitmapObj *bitmap = FindBitmap(image);
    if (!bitmap) return InvalidParameter;
    if (srcUnit != UnitPixel || imageAttributes) return NotImplemented;
    for (REAL v : {dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight})
        if (!std::isfinite(v)) return InvalidParameter;
    // Also keeps the scale factors below from dividing by a zero source size.
    if (srcwidth == 0 || srcheight == 0 || dstwidth == 0 || dstheight == 0) return Ok;
    Affine toDevice = WorldToDevice(graphics);
    if (!Invertible(toDevice)) return Ok;
    int iw = BitmapWidth(bitmap), ih = BitmapHeight(bitmap);
    // The part of the source rectangle that lies on the image; the rest is transparent.
    double sx0 = std::max(0.0, double(std::min(srcx, srcx + srcwidth)));
    // Cutting the source does not stretch the rest, because the scale still comes from the full
    // rectangles. On a 100 pixel wide image, srcx = -10 with width 50 drawn to width 100 keeps
    // source 0 to 40, which lands at dstx + 20 with width 80.
    double sx1 = std::min(double(iw), double(std::max(srcx, srcx + srcwidth)));
    double sy0 = std::max(0.0, double(std::min(srcy, srcy + srcheight)));
    double sy1 = std::min(double(ih), double(std::max(srcy, srcy + srcheight)));
    if (sx1 <= sx0 || sy1 <= sy0) return Ok;
    PathData area = RectPath(dstx, dsty, dstwidth, dstheight);
    double l, t, r, b;
    DeviceBounds(area, toDevice, 1, &l, &t, &r, &b);
    cairo_surface_t *source = BitmapSurface(bitmap);
    cairo_surface_flush(source);
    cairo_surface_t *copy = nullptr;
    if (graphics->target == GpGraphics::Target::Image && FindBitmap(graphics->image) == bitmap) {
        // Drawing an image onto itself: from a copy of its pixels.
        copy = cairo_surface_create_similar_image(source, cairo_image_surface_get_format(source), iw, ih);
        cairo_t *c = cairo_create(copy);
        cairo_set_source_surface(c, source, 0, 0);
        // SOURCE replaces the pixels of the copy, alpha included, without blending.
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_paint(c);
        cairo_destroy(c);
        source = copy;
    }
    // Interpolation reads only the source rectangle's own pixels (its edges are repeated).
    int px0 = int(std::floor(sx0)), py0 = int(std::floor(sy0));
    int px1 = int(std::ceil(sx1)), py1 = int(std::ceil(sy1));
    cairo_surface_t *part = cairo_surface_create_for_rectangle(source, px0, py0, px1 - px0, py1 - py0);
    GpStatus status = Paint(graphics, l, t, r, b, [&](cairo_t *cr) {
        cairo_save(cr);
        // Uses the transform without the half-pixel shift, since image pixels are meant to cover
        // device pixels.
        cairo_matrix_t m = ToCairo(toDevice);
        cairo_transform(cr, &m);
        // After these three steps user space is measured in source pixels: (srcx, srcy) falls on
        // (dstx, dsty), and the far corners meet as well.
        cairo_translate(cr, dstx, dsty);
        cairo_scale(cr, dstwidth / srcwidth, dstheight / srcheight);
        cairo_translate(cr, -srcx, -srcy);
        // The offset puts the cut-out part back at its place in the full image, so source
        // coordinates stay valid.
        cairo_set_source_surface(cr, part, px0, py0);
        // One image pixel onto one device pixel, unturned: copy; otherwise interpolate.
        cairo_matrix_t total;
        cairo_get_matrix(cr, &total);
        bool exact = std::fabs(std::fabs(total.xx) - 1) < 1e-9 && std::fabs(std::fabs(total.yy) - 1) < 1e-9 &&
                     total.xy == 0 && total.yx == 0;
        cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_antialias(cr, ShapeAntialias(graphics));
        cairo_rectangle(cr, sx0, sy0, sx1 - sx0, sy1 - sy0);
        cairo_fill(cr);
        cairo_restore(cr);
    });
    // Released only after Paint has run, as the painter reads from them; `copy` is null unless the
    // image was drawn onto itself.
    cairo_surface_destroy(part);
    if (copy) cairo_surface_destroy(copy);
    return status;
}

GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics *graphics, GpImage *image, INT dstx, INT dsty, INT dstwidth,
                                       INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                                       const GpImageAttributes *imageAttributes, DrawImageAbort callback,
                                       void *callbackData) {
    return GdipDrawImageRectRect(graphics, image, REAL(dstx), REAL(dsty), REAL(dstwidth), REAL(dstheight), REAL(srcx),
                                 REAL(srcy), REAL(srcwidth), REAL(srcheight), srcUnit, imageAttributes, callback,
                                 callbackData);
}

// The image is looked up here because its size supplies the source rectangle, so a dead image is
// reported before the graphics object is checked.
GpStatus WINAPI GdipDrawImageRect(GpGraphics *graphics, GpImage *image, REAL x, REAL y, REAL width, REAL height) {
    BitmapObj *bitmap = FindBitmap(image);
    if (!bitmap) return InvalidParameter;
    return GdipDrawImageRectRect(graphics, image, x, y, width, height, 0, 0, REAL(BitmapWidth(bitmap)),
                                 REAL(BitmapHeight(bitmap)), UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics *graphics, GpImage *image, INT x, INT y, INT width, INT height) {
    return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}

// ----- pens and brushes ---------------------------------------------------------------------------------

GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen **pen) {
    if (!pen) return InvalidParameter;
    *pen = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    // Width 0 is allowed and is drawn one pixel wide by StrokeShape. UnitDisplay is refused for
    // pens although it is a valid page unit; UnitWorld is accepted and makes the pen follow the
    // transform.
    if (!(width >= 0) || !std::isfinite(width) || unit == UnitDisplay || unit < UnitWorld || unit > UnitMillimeter)
        return InvalidParameter;
    auto *p = new (std::nothrow) GpPen;
    if (!p) return OutOfMemory;
    p->color = color;
    p->width = width;
    p->unit = unit;
    Register(p, Kind::Pen);
    *pen = p;
    return Ok;
}

GpStatus WINAPI GdipDeletePen(GpPen *pen) {
    if (!IsLive(pen, Kind::Pen)) return InvalidParameter;
    // Taken off the registry before the memory is freed, so that from here on the old pointer is
    // no longer known as a live pen.
    Unregister(pen);
    delete pen;
    return Ok;
}

GpStatus WINAPI GdipSetPenWidth(GpPen *pen, REAL width) {
    // The same limits on the width as at creation, so StrokeShape never meets a negative or NaN
    // width.
    if (!IsLive(pen, Kind::Pen) || !(width >= 0) || !std::isfinite(width)) return InvalidParameter;
    pen->width = width;
    return Ok;
}

GpStatus WINAPI GdipGetPenWidth(GpPen *pen, REAL *width) {
    if (!IsLive(pen, Kind::Pen) || !width) return InvalidParameter;
    *width = pen->width;
    return Ok;
}

GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill **brush) {
    if (!brush) return InvalidParameter;
    *brush = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    auto *b = new (std::nothrow) SolidFillObj;
    if (!b) return OutOfMemory;
    b->color = color;
    // The registry compares plain addresses, and LiveBrush and SetBrush look up a GpBrush pointer.
    // The cast makes sure the address stored is the one they will ask for.
    Register(static_cast<GpBrush *>(b), Kind::SolidFill);
    *brush = b;
    return Ok;
}

GpStatus WINAPI GdipCreateLineBrush(const GpPointF *point1, const GpPointF *point2, ARGB color1, ARGB color2,
                                    GpWrapMode wrapMode, GpLineGradient **brush) {
    if (!brush) return InvalidParameter;
    *brush = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    // Two equal points would leave the gradient without a direction. WrapModeClamp is refused too,
    // leaving the tiling modes that SetBrush can translate.
    if (!point1 || !point2 || (point1->X == point2->X && point1->Y == point2->Y) || wrapMode < WrapModeTile ||
        wrapMode >= WrapModeClamp)
        return InvalidParameter;
    auto *b = new (std::nothrow) LineGradientObj;
    if (!b) return OutOfMemory;
    b->x1 = point1->X, b->y1 = point1->Y, b->x2 = point2->X, b->y2 = point2->Y;
    b->color1 = color1, b->color2 = color2;
    b->wrap = wrapMode;
    Register(static_cast<GpBrush *>(b), Kind::LineGradient);
    *brush = b;
    return Ok;
}

GpStatus WINAPI GdipCreateLineBrushI(const GpPoint *point1, const GpPoint *point2, ARGB color1, ARGB color2,
                                     GpWrapMode wrapMode, GpLineGradient **brush) {
    // The points are read here for conversion, so null has to be caught first; the output is
    // cleared as the other variant would do.
    if (!point1 || !point2) {
        if (brush) *brush = nullptr;
        return InvalidParameter;
    }
    GpPointF a{REAL(point1->X), REAL(point1->Y)}, b{REAL(point2->X), REAL(point2->Y)};
    return GdipCreateLineBrush(&a, &b, color1, color2, wrapMode, brush);
}

// Replaces the plain two-colour run by stops. Factors 0, 1, 0 at positions 0, 0.5, 1 run from
// color1 to color2 in the middle and back again. All checks come before the first assignment, so a
// refused call keeps the previous blend.
GpStatus WINAPI GdipSetLineBlend(GpLineGradient *brush, const REAL *blend, const REAL *positions, INT count) {
    if (!IsLive(static_cast<GpBrush *>(brush), Kind::LineGradient) || !blend || !positions || count < 2)
        return InvalidParameter;
    if (positions[0] != 0 || positions[count - 1] != 1) return InvalidParameter;
    // Equal neighbours are allowed and make a sharp change of colour at that position; a NaN fails
    // the comparison and is refused.
    for (INT i = 1; i < count; i++)
        if (!(positions[i] >= positions[i - 1])) return InvalidParameter;
    auto *b = static_cast<LineGradientObj *>(brush);
    b->factors.assign(blend, blend + count);
    b->positions.assign(positions, positions + count);
    return Ok;
}

// The registered kind tells which concrete type to delete, so that the gradient's lists are freed
// with it. A pointer that is not a live brush, such as one already deleted, is not touched.
GpStatus WINAPI GdipDeleteBrush(GpBrush *brush) {
    if (IsLive(brush, Kind::SolidFill)) {
        Unregister(brush);
        delete static_cast<SolidFillObj *>(static_cast<GpSolidFill *>(brush));
        return Ok;
    }
    if (IsLive(brush, Kind::LineGradient)) {
        Unregister(brush);
        delete static_cast<LineGradientObj *>(static_cast<GpLineGradient *>(brush));
        return Ok;
    }
    return InvalidParameter;
}
