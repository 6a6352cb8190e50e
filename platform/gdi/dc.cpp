// Device contexts: making and deleting them, their state (colours, modes, origins, world
// transform), SaveDC / RestoreDC, device capabilities and the logical-to-device mapping.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace gdi_impl {

// Builds device contexts as registered objects and works on them through handles, each entry point
// looking the object up and returning its failure value when none is found. The drawing state sits
// in one DcState, `s`, so SaveDC and RestoreDC copy it whole, while the mapping to device units is
// worked out from it afresh at each use. Drawing code gets its surface, scale and clip from
// GetFillTarget, or from GetTarget when it cannot keep the bitmap's repeated-row marks. A bitmap's
// `selectedIn` must agree with the context holding it, which fixes the order of steps in RestoreDC
// and DeleteDC.
ScreenMetrics gScreen;

// Describes the screen from gScreen at the time of the call. The result is a copy, so a context
// made from it keeps these measures when gScreen changes later.
DeviceInfo ScreenDeviceInfo() {
    DeviceInfo d;
    d.technology = DT_RASDISPLAY;
    d.widthPx = d.physWidth = gScreen.width;
    d.heightPx = d.physHeight = gScreen.height;
    d.dpiX = d.dpiY = gScreen.dpi;
    // The sizes in millimetres, worked out again only when the screen's measures change.
    struct Sizes {
        // The -1 values match no real measure, so the first call works the sizes out.
        int width = -1, height = -1, dpi = -1, widthMm = 0, heightMm = 0;
    };
    static Sizes last;
    // At 96 dpi, 1920 pixels give 1920 * 25.4 / 96 = 508 mm, and 1080 give 285.75, rounded to 286.
    if (last.width != gScreen.width || last.height != gScreen.height || last.dpi != gScreen.dpi)
        last = Sizes{gScreen.width, gScreen.height, gScreen.dpi, int(std::lround(gScreen.width * 25.4 / gScreen.dpi)),
                     int(std::lround(gScreen.height * 25.4 / gScreen.dpi))};
    d.widthMm = last.widthMm;
    d.heightMm = last.heightMm;
    d.bitsPixel = 32;
    return d;
}

void InitDcDefaults(DcObj *dc) {
    // A new context's state is the default one already; only the stock objects are selected.
    dc->s.pen = StockHandle(BLACK_PEN);
    dc->s.brush = StockHandle(WHITE_BRUSH);
    dc->s.font = StockHandle(SYSTEM_FONT);
}

// The registry takes ownership of the object; callers that need to fill in more look it up again
// from the handle with FindDc.
static HDC NewDc(DcKind kind, const DeviceInfo &dev) {
    auto dc = std::make_unique<DcObj>();
    dc->dcKind = kind;
    dc->dev = dev;
    InitDcDefaults(dc.get());
    return static_cast<HDC>(ToHandle(RegisterObject(std::move(dc))));
}

// The logical-to-page step: x' = (x - windowOrg.x) * sx + viewportOrg.x, and y likewise. With a
// window extent of 1000, a viewport extent of 500, window origin 100 and viewport origin 20, sx is
// 0.5 and p.e is -30, so x = 300 lands on 120. In MM_TEXT the scale stays 1 but both origins still
// count.
static Affine PageTransform(const DcState &s) {
    Affine p;
    double sx = 1, sy = 1;
    if (s.mapMode == MM_ANISOTROPIC || s.mapMode == MM_ISOTROPIC) {
        // A window extent of zero would divide by zero; that axis keeps scale 1 instead.
        if (s.windowExt.cx != 0) sx = double(s.viewportExt.cx) / s.windowExt.cx;
        if (s.windowExt.cy != 0) sy = double(s.viewportExt.cy) / s.windowExt.cy;
        if (s.mapMode == MM_ISOTROPIC) {
            // Isotropic units are equally long on both axes: the smaller magnitude wins and each
            // axis keeps its own sign. Scales of 2 and -0.5 become 0.5 and -0.5.
            double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = sx < 0 ? -m : m;
            sy = sy < 0 ? -m : m;
        }
    }
    p.a = sx;
    p.d = sy;
    p.e = s.viewportOrg.x - s.windowOrg.x * sx;
    p.f = s.viewportOrg.y - s.windowOrg.y * sy;
    return p;
}

// Points pass through the world transform first, then the page mapping, then `outer`. The world
// transform counts only in advanced mode, so compatible mode skips that multiplication.
Affine DeviceTransform(const DcObj *dc) {
    Affine m = PageTransform(dc->s);
    if (dc->s.graphicsMode == GM_ADVANCED) m = Multiply(dc->s.world, m);
    return Multiply(m, dc->s.outer);
}

LONG RoundCoordinate(double v) {
    return RoundSaturated(SaturateCoordinate(v));
}

LONG RoundToLong(double v) {
    // NaN must be caught before the clamp: it compares false with both limits, so std::clamp would
    // hand it on to lround.
    if (std::isnan(v)) return 0;
    // Clamping comes before the conversion, so a huge value ends at the nearest 32-bit limit
    // instead of overflowing.
    return LONG(std::lround(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}

// Both results are saturated while still doubles, so later minimum, maximum and rounding steps
// work on bounded numbers.
void ApplySaturated(const Affine &m, double x, double y, double *dx, double *dy) {
    m.Apply(x, y, dx, dy);
    *dx = SaturateCoordinate(*dx);
    *dy = SaturateCoordinate(*dy);
}

void ToDevice(const DcObj *dc, double x, double y, double *dx, double *dy) {
    ApplySaturated(DeviceTransform(dc), x, y, dx, dy);
}

void ToDeviceInt(const DcObj *dc, double x, double y, int *dx, int *dy) {
    double fx, fy;
    ToDevice(dc, x, y, &fx, &fy);
    *dx = RoundCoordinate(fx);
    *dy = RoundCoordinate(fy);
}

// The bounding box of the logical rectangle from (x0, y0) to (x1, y1), in device units.
static RECT DoubleRectToDevice(const Affine &m, double x0, double y0, double x1, double y1) {
    // A mirrored axis swaps the corners, hence the minimum and maximum below even in this simple
    // case.
    if (m.IsAxisAligned()) {
        // Without turn or shear x' depends on x alone and y' on y: two corners give the box.
        double ax, ay, bx, by;
        ApplySaturated(m, x0, y0, &ax, &ay);
        ApplySaturated(m, x1, y1, &bx, &by);
        return RECT{RoundSaturated(std::min(ax, bx)), RoundSaturated(std::min(ay, by)),
                    RoundSaturated(std::max(ax, bx)), RoundSaturated(std::max(ay, by))};
    }
    // Under a turn, opposite corners are not enough. A 10 by 10 square at the origin turned by 45
    // degrees sends (0, 0) and (10, 10) both to x = 0; only the other two corners, at about -7 and
    // 7, give the box its width.
    double xs[2] = {x0, x1}, ys[2] = {y0, y1};
    // Start values beyond the coordinates compared with them, so the first corner replaces all
    // four.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (double x : xs)
        for (double y : ys) {
            double ox, oy;
            ApplySaturated(m, x, y, &ox, &oy);
            minX = std::min(minX, ox);
            maxX = std::max(maxX, ox);
            minY = std::min(minY, oy);
            maxY = std::max(maxY, oy);
        }
    return RECT{RoundCoordinate(minX), RoundCoordinate(minY), RoundCoordinate(maxX), RoundCoordinate(maxY)};
}

RECT RectToDevice(const DcObj *dc, const RECT &r) {
    return DoubleRectToDevice(DeviceTransform(dc), r.left, r.top, r.right, r.bottom);
}

RECT RectToDevice(const Affine &m, const RECT &r) {
    return DoubleRectToDevice(m, r.left, r.top, r.right, r.bottom);
}

// The far corner is added as a double because x + width may exceed the int range. A negative width
// or height is allowed; the box comes out sorted.
RECT ExtentToDevice(const DcObj *dc, int x, int y, int width, int height) {
    return DoubleRectToDevice(DeviceTransform(dc), x, y, double(x) + width, double(y) + height);
}
// Only a memory context can be monochrome, and that follows the bitmap selected at the moment, not
// the device it was made for.
static bool IsMonochrome(const DcObj *dc) {
    if (dc->dcKind != DcKind::Memory) return false;
    BitmapObj *bm = FindAs<BitmapObj>(ToHandle(dc->s.bitmap), Kind::Bitmap);
    return bm && bm->bitsPerPixel == 1;
}

// The weights add up to 1000, so the result stays within 0 to 255. Pure green gives 149 and counts
// as white; pure red gives 76 and counts as black.
int LuminanceIsWhite(COLORREF c) {
    int lum = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
    return lum >= 128;
}

COLORREF NearestColor(const DcObj *dc, COLORREF color) {
    // Drops the top byte, which holds flags rather than colour, so both paths below see plain RGB.
    color &= 0xFFFFFF;
    if (IsMonochrome(dc)) return LuminanceIsWhite(color) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return color;
}

// Gives direct access to the pixels of a memory or surface context. Other kinds return false and
// leave `view` as it was.
bool GetPixelView(DcObj *dc, PixelView *view) {
    if (dc->dcKind == DcKind::Memory) {
        BitmapObj *bm = CurrentBitmap(dc);
        // BitmapSurface has to succeed before bm->surface is read, as a bitmap may hold only its
        // bits with no surface yet.
        if (!bm || !BitmapSurface(bm)) return false;
        view->surface = bm->surface;
        view->originX = view->originY = 0;
        view->width = bm->width;
        view->height = bm->height;
        view->mono = bm->bitsPerPixel == 1;
        return true;
    }
    if (dc->dcKind == DcKind::Surface && dc->surface) {
        view->surface = dc->surface;
        view->originX = dc->originX;
        view->originY = dc->originY;
        // The size is counted from the context's origin to the surface's far edge: an 800 pixel
        // surface with originX 100 leaves 700.
        view->width = cairo_image_surface_get_width(dc->surface) - dc->originX;
        view->height = cairo_image_surface_get_height(dc->surface) - dc->originY;
        view->mono = false;
        return true;
    }
    return false;
}

// For drawing that may leave a row different from its neighbours: the repeated-row marks are
// dropped before the caller touches a pixel.
bool GetTarget(DcObj *dc, Target *t) {
    if (!GetFillTarget(dc, t)) return false;
    ForgetRepeatedRows(t);
    return true;
}

void ForgetRepeatedRows(Target *t) {
    // `repeats` points into the bitmap itself, so this clears the bitmap's own marks, not a copy.
    // The pointer is then dropped so that the caller cannot set new ones.
    if (t->repeats) std::fill(t->repeats->begin(), t->repeats->end(), uint8_t(0));
    t->repeats = nullptr;
}

// Fills `t` with the surface and a clip in the context's device units. With `keepBits`, a bitmap
// that so far has only its bits is handed over as `t->bits`, and the caller must be ready for
// that. An empty clip is still a success; false means there is nothing to draw on.
bool GetFillTarget(DcObj *dc, Target *t, bool keepBits) {
    *t = Target{};
    Region area;
    if (dc->dcKind == DcKind::Printer) {
        cairo_surface_t *page = PrinterPage(dc);
        if (!page) return false;
        t->surface = page;
        t->raster = false;
        // The page is measured in points, 72 to the inch, so at 600 dpi one device unit is 0.12
        // points.
        t->scale = 72.0 / dc->dev.dpiX;
        area = Region::FromRect(RECT{0, 0, dc->dev.physWidth, dc->dev.physHeight});
    } else {
        PixelView v;
        BitmapObj *held = dc->dcKind == DcKind::Memory ? CurrentBitmap(dc) : nullptr;
        // Only with bits that are present and not marked lost can the surface be put off;
        // otherwise GetPixelView supplies one.
        if (keepBits && held && !held->surface && !held->bits.empty() && !held->lost) {
            // The bits stay: no surface yet.
            v.width = held->width;
            v.height = held->height;
            v.mono = held->bitsPerPixel == 1;
            t->bits = held;
        } else if (!GetPixelView(dc, &v)) {
            return false;
        }
        t->surface = v.surface;
        // The marks are passed on only when there is one for each row; another length means they
        // do not describe this bitmap.
        if (held && held->repeats.size() == size_t(held->height)) t->repeats = &held->repeats;
        t->originX = v.originX;
        t->originY = v.originY;
        t->mono = v.mono;
        // A negative origin puts the surface's edge inside device space: with originX -50 on an
        // 800 pixel surface, v.width is 850 and the usable x run from 50 to 850.
        area = Region::FromRect(RECT{std::max(0, -v.originX), std::max(0, -v.originY), v.width, v.height});
        if (dc->dcKind == DcKind::Surface && dc->hasVisible) {
            // `visible` is in surface coordinates, so a copy is shifted by the origin before it
            // meets the area; the stored region stays as it is.
            Region vis = dc->visible;
            vis.Offset(-dc->originX, -dc->originY);
            area = IntersectRegions(area, vis);
        }
    }
    // The two clips are independent, and when both are set a pixel must lie in both.
    if (dc->s.hasClip) area = IntersectRegions(area, dc->s.clip);
    if (dc->s.hasBaseClip) area = IntersectRegions(area, dc->s.baseClip);
    t->clip = std::move(area);
    return true;
}

} // namespace gdi_impl

using namespace gdi_impl;

// ----- making contexts --------------------------------------------------------------------------

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *devMode) {
    // The device name wins, and an absent or empty one falls back to the driver name.
    const char *name = device && *device ? device : driver;
    // "DISPLAY" in either case gives an information context: its capabilities can be asked, but
    // GetFillTarget finds no pixels for it.
    if (name && strcasecmp(name, "DISPLAY") == 0) return NewDc(DcKind::Info, ScreenDeviceInfo());
    if (!name || !*name) return nullptr;
    // The screen's description is only a starting point, which SetupPrinter gets to work on
    // through the registered object.
    HDC h = NewDc(DcKind::Printer, ScreenDeviceInfo());
    SetupPrinter(FindDc(h), name, port, devMode);
    return h;
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *devMode) {
    HDC h = CreateDCA(driver, device, port, devMode);
    DcObj *dc = FindDc(h);
    // The kind changes only after CreateDCA is done, so a printer has been through SetupPrinter by
    // then.
    if (dc) dc->dcKind = DcKind::Info; // same capabilities, nothing to draw on
    return h;
}

// A null reference means the screen, but a handle that names no context is a failure. For a
// metafile the device it was recorded for counts, not its own description.
HDC CreateCompatibleDC(HDC reference) {
    DeviceInfo dev = ScreenDeviceInfo();
    if (reference) {
        DcObj *ref = FindDc(reference);
        if (!ref) return nullptr;
        dev = ref->dcKind == DcKind::Metafile && ref->emf ? ref->emf->reference : ref->dev;
    }
    // Drawing goes to memory even when the reference is a printer; GetDeviceCaps therefore reports
    // zero for the physical page sizes and offsets.
    dev.technology = DT_RASDISPLAY;
    HDC h = NewDc(DcKind::Memory, dev);
    DcObj *dc = FindDc(h);
    // A new memory context starts with a bitmap of one monochrome pixel, so it reports 1 bit per
    // pixel until another is selected. The handle is kept in `defaultBitmap` for DeleteDC to free.
    HBITMAP bm = CreateBitmap(1, 1, 1, 1, nullptr);
    dc->defaultBitmap = reinterpret_cast<uintptr_t>(bm);
    SelectObject(h, bm);
    return h;
}

HDC StandInCreateSurfaceDC(cairo_surface_t *surface, int originX, int originY, const RECT *visible) {
    // Only image surfaces in the two 32-bit formats are taken, since their pixels are reached
    // directly.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    cairo_format_t f = cairo_image_surface_get_format(surface);
    if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) return nullptr;
    HDC h = NewDc(DcKind::Surface, ScreenDeviceInfo());
    DcObj *dc = FindDc(h);
    // The context holds its own reference, released in DeleteDC, so the caller may drop its own at
    // once.
    dc->surface = cairo_surface_reference(surface);
    dc->originX = originX;
    dc->originY = originY;
    if (visible) {
        dc->hasVisible = true;
        dc->visible = Region::FromRect(*visible);
    }
    return h;
}

BOOL DeleteDC(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (dc->job) AbortPrintJob(dc);
    // Frees the selected bitmap for use in another context; the bitmap itself is not deleted
    // unless it is the default one.
    if (BitmapObj *bm = CurrentBitmap(dc)) bm->selectedIn = 0;
    // These must be copied out now, because `dc` is gone after EraseObject.
    uintptr_t defaultBitmap = dc->defaultBitmap;
    cairo_surface_t *surface = dc->surface;
    dc->s.bitmap = 0;
    dc->saved.clear();
    // Remove the context before deleting what it held, so nothing counts as selected any more.
    EraseObject(dc->handle);
    if (surface) cairo_surface_destroy(surface);
    if (defaultBitmap) DeleteObject(ToHandle(defaultBitmap));
    return TRUE;
}

// ----- saved states -----------------------------------------------------------------------------

int SaveDC(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->s);
    if (IsRecording(dc)) RecordSimple(dc, 33 /* EMR_SAVEDC */, {});
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    int depth = int(dc->saved.size());
    // Negative levels count back from the newest. At depth 3, -1 means 3 and -3 means 1, while -4
    // gives 0 and is refused below.
    int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth) return FALSE;
    uintptr_t oldBitmap = dc->s.bitmap;
    dc->s = dc->saved[size_t(target - 1)];
    // The restored state and those saved after it are dropped, so each can be restored just once.
    dc->saved.resize(size_t(target - 1));
    if (dc->s.bitmap != oldBitmap) {
        BitmapObj *old = FindAs<BitmapObj>(ToHandle(oldBitmap), Kind::Bitmap);
        BitmapObj *now = CurrentBitmap(dc);
        // A bitmap may be selected in one context at a time, and the saved state may name one that
        // has since moved elsewhere.
        if (now && now->selectedIn && now->selectedIn != dc->handle) {
            dc->s.bitmap = oldBitmap; // taken by another context meanwhile: keep the current one
        } else {
            // The old bitmap is released and the new one claimed together, so that each
            // `selectedIn` matches the state now in force.
            if (old) old->selectedIn = 0;
            if (now) now->selectedIn = dc->handle;
        }
    }
    // Recorded as a relative level: restoring level 1 at depth 3 writes 1 - 1 - 3 = -3, which
    // playback can use whatever its own depth is.
    if (IsRecording(dc)) RecordSimple(dc, 34 /* EMR_RESTOREDC */, {uint32_t(target - 1 - depth)});
    return TRUE;
}

// ----- capabilities ----------------------------------------------------------------------------

int GetDeviceCaps(HDC hdc, int index) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return 0;
    // A metafile answers with the measures of its reference device, apart from TECHNOLOGY.
    const DeviceInfo &d = dc->dcKind == DcKind::Metafile && dc->emf ? dc->emf->reference : dc->dev;
    switch (index) {
    case TECHNOLOGY:
        return dc->dcKind == DcKind::Metafile ? DT_METAFILE : d.technology;
    case HORZSIZE:
        return d.widthMm;
    case VERTSIZE:
        return d.heightMm;
    case HORZRES:
        return d.widthPx;
    case VERTRES:
        return d.heightPx;
    case BITSPIXEL:
        return IsMonochrome(dc) ? 1 : d.bitsPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // -1 is the documented answer for devices with more than 8 bits per pixel.
        return IsMonochrome(dc) ? 2 : -1;
    case LOGPIXELSX:
        return d.dpiX;
    case LOGPIXELSY:
        return d.dpiY;
    case PHYSICALWIDTH:
        return d.technology == DT_RASPRINTER ? d.physWidth : 0;
    case PHYSICALHEIGHT:
        return d.technology == DT_RASPRINTER ? d.physHeight : 0;
    case PHYSICALOFFSETX:
        return d.technology == DT_RASPRINTER ? d.offsetX : 0;
    case PHYSICALOFFSETY:
        return d.technology == DT_RASPRINTER ? d.offsetY : 0;
    default:
        return 0;
    }
}

// ----- mapping and transforms ------------------------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
    DcObj *dc = FindDc(hdc);
    if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
    int previous = dc->s.mapMode;
    dc->s.mapMode = mode;
    if (mode == MM_TEXT) {
        dc->s.windowExt = SIZE{1, 1};
        dc->s.viewportExt = SIZE{1, 1};
    }
    return previous;
}

int GetMapMode(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.mapMode : 0;
}

int SetGraphicsMode(HDC hdc, int mode) {
    DcObj *dc = FindDc(hdc);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    // Back to compatible mode only with an identity world transform, as the platform requires.
    if (mode == GM_COMPATIBLE && !dc->s.world.IsIdentity()) return 0;
    int previous = dc->s.graphicsMode;
    dc->s.graphicsMode = mode;
    return previous;
}

int GetGraphicsMode(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.graphicsMode : 0;
}

// A usable transform: finite, invertible, not absurdly large or small.
static bool SaneTransform(const Affine &m) {
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f})
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
    // The determinant is the factor by which areas grow, and one near zero would leave DPtoLP
    // nothing to invert. Scaling both axes by 1e-7 gives 1e-14 and is refused; 1e-5 gives 1e-10
    // and passes.
    double det = m.a * m.d - m.b * m.c;
    return std::fabs(det) > 1e-12;
}

BOOL SetWorldTransform(HDC hdc, const XFORM *xform) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !xform || dc->s.graphicsMode != GM_ADVANCED) return FALSE;
    Affine m = FromXform(*xform);
    if (!SaneTransform(m)) return FALSE;
    dc->s.world = m;
    return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM *xform, DWORD mode) {
    DcObj *dc = FindDc(hdc);
    if (!dc || dc->s.graphicsMode != GM_ADVANCED) return FALSE;
    // The identity needs no matrix, so this is handled before `xform` is checked for null.
    if (mode == MWT_IDENTITY) {
        dc->s.world = Affine{};
        return TRUE;
    }
    if (!xform) return FALSE;
    Affine m = FromXform(*xform);
    Affine result;
    // Left multiplication applies the new transform before the present one, right multiplication
    // after it.
    if (mode == MWT_LEFTMULTIPLY)
        result = Multiply(m, dc->s.world);
    else if (mode == MWT_RIGHTMULTIPLY)
        result = Multiply(dc->s.world, m);
    else
        return FALSE;
    // The product is what must be usable: two scales of 1e5 are fine alone but make 1e10, over the
    // limit. On refusal the old transform stays.
    if (!SaneTransform(result)) return FALSE;
    dc->s.world = result;
    return TRUE;
}

BOOL GetWorldTransform(HDC hdc, XFORM *xform) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !xform) return FALSE;
    *xform = ToXform(dc->s.world);
    return TRUE;
}

// Shared by the origin functions; `field` picks the point. `previous` is filled before the change,
// and `add` moves the origin instead of replacing it.
static BOOL SetPointField(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT previous, bool add) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->s.*field;
    if (add) {
        (dc->s.*field).x += x;
        (dc->s.*field).y += y;
    } else {
        dc->s.*field = POINT{x, y};
    }
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetPointField(hdc, &DcState::windowOrg, x, y, previous, false);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetPointField(hdc, &DcState::viewportOrg, x, y, previous, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    return SetPointField(hdc, &DcState::viewportOrg, dx, dy, previous, true);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->s.windowOrg;
    return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->s.viewportOrg;
    return TRUE;
}

static BOOL SetExtent(HDC hdc, SIZE DcState::*field, int x, int y, LPSIZE previous) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->s.*field;
    // The order matters: `previous` is filled even when the call is ignored, and in MM_TEXT a zero
    // extent still returns TRUE.
    if (dc->s.mapMode != MM_ANISOTROPIC && dc->s.mapMode != MM_ISOTROPIC) return TRUE; // ignored, as documented
    // A zero window extent would be a divisor in PageTransform, and a zero viewport extent would
    // flatten an axis so that DPtoLP could not invert it.
    if (x == 0 || y == 0) return FALSE;
    dc->s.*field = SIZE{x, y};
    return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous) {
    return SetExtent(hdc, &DcState::windowExt, x, y, previous);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous) {
    return SetExtent(hdc, &DcState::viewportExt, x, y, previous);
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    DcObj *dc = FindDc(hdc);
    // A null array is accepted with a count of zero, which succeeds without doing anything.
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; i++) {
        int x, y;
        ToDeviceInt(dc, points[i].x, points[i].y, &x, &y);
        points[i] = POINT{x, y};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    DcObj *dc = FindDc(hdc);
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    Affine inv;
    // Inverts the whole chain of world, page and outer transforms once for all points. If that
    // fails, the points are left unchanged.
    if (!Invert(DeviceTransform(dc), &inv)) return FALSE;
    for (int i = 0; i < count; i++) {
        double x, y;
        inv.Apply(points[i].x, points[i].y, &x, &y);
        points[i] = POINT{RoundToLong(x), RoundToLong(y)};
    }
    return TRUE;
}

// ----- colours and modes ------------------------------------------------------------------------

template <class T> static T SwapField(HDC hdc, T DcState::*field, T value, T failure, uint32_t record) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return failure;
    T previous = dc->s.*field;
    dc->s.*field = value;
    if (record && IsRecording(dc)) RecordSimple(dc, record, {uint32_t(value)});
    return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    // Keeping 24 bits means a stored colour can never equal CLR_INVALID, so a returned previous
    // colour is not mistaken for failure.
    return SwapField<COLORREF>(hdc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID, 24 /* EMR_SETTEXTCOLOR */);
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return SwapField<COLORREF>(hdc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID, 25 /* EMR_SETBKCOLOR */);
}
COLORREF GetTextColor(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.textColor : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.bkColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SwapField<int>(hdc, &DcState::bkMode, mode, 0, 18 /* EMR_SETBKMODE */);
}
int GetBkMode(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.bkMode : 0;
}

int SetROP2(HDC hdc, int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return SwapField<int>(hdc, &DcState::rop2, rop2, 0, 20 /* EMR_SETROP2 */);
}
int GetROP2(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.rop2 : 0;
}

int SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return SwapField<int>(hdc, &DcState::stretchMode, mode, 0, 21 /* EMR_SETSTRETCHBLTMODE */);
}
int GetStretchBltMode(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.stretchMode : 0;
}

int SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return SwapField<int>(hdc, &DcState::polyFillMode, mode, 0, 19 /* EMR_SETPOLYFILLMODE */);
}

UINT SetTextAlign(HDC hdc, UINT align) {
    return SwapField<UINT>(hdc, &DcState::textAlign, align, GDI_ERROR, 22 /* EMR_SETTEXTALIGN */);
}
UINT GetTextAlign(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    return dc ? dc->s.textAlign : GDI_ERROR;
}

BOOL SetTextJustification(HDC hdc, int breakExtra, int breakCount) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    // Without breaks there is nothing to spread the extra width over, so both fields become 0:
    // (30, 0) is stored as (0, 0). The record below carries these adjusted values.
    dc->s.breakExtra = breakCount > 0 ? breakExtra : 0;
    dc->s.breakCount = breakCount > 0 ? breakCount : 0;
    if (IsRecording(dc))
        RecordSimple(dc, 120 /* EMR_SETTEXTJUSTIFICATION */, {uint32_t(dc->s.breakExtra), uint32_t(dc->s.breakCount)});
    return TRUE;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
    DcObj *dc = FindDc(hdc);
    // Zero and negative spacings are valid previous values, so failure is reported as the lowest
    // int.
    if (!dc) return int(0x80000000);
    int previous = dc->s.charExtra;
    dc->s.charExtra = extra;
    return previous;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->s.brushOrg;
    dc->s.brushOrg = POINT{x, y};
    // Negative coordinates go into the record as their 32-bit two's complement pattern.
    if (IsRecording(dc)) RecordSimple(dc, 13 /* EMR_SETBRUSHORGEX */, {uint32_t(x), uint32_t(y)});
    return TRUE;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    DcObj *dc = FindDc(hdc);
    return dc ? NearestColor(dc, color) : CLR_INVALID;
}

// ----- settings and reset ----------------------------------------------------------------------

void StandInSetScreenMetrics(int width, int height, int dpi) {
    if (width > 0) gScreen.width = width;
    if (height > 0) gScreen.height = height;
    if (dpi > 0) gScreen.dpi = dpi;
}
