// Shared internals of the GDI stand-in: the object table, the context record, regions,
// transforms, raster helpers and the metafile recorder. Included by platform/gdi/*.cpp only.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/shared.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi_impl {

// ----- transforms -----------------------------------------------------------------------------

// The affine type and its arithmetic are shared with GDI+ (platform/gdi/shared.h).
using platform_impl::Affine;
using platform_impl::Invert;
using platform_impl::Multiply;
using platform_impl::ToCairo;
Affine FromXform(const XFORM &x);
XFORM ToXform(const Affine &m);

// ----- regions: disjoint rectangles, in y-x bands ----------------------------------------------

struct Region {
    std::vector<RECT> rects;
    static Region FromRect(const RECT &r);
    bool Empty() const { return rects.empty(); }
    RECT Box() const;
    bool Contains(int x, int y) const;
    void Offset(int dx, int dy);
    int Complexity() const { return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
};
Region CombineRegions(const Region &a, const Region &b, int mode);
// The union of the rectangles, built in one sorted sweep (any order, any overlap).
Region RegionFromRects(const std::vector<RECT> &rects);
Region IntersectRegions(const Region &a, const Region &b);
bool RectEmpty(const RECT &r);
RECT IntersectRects(const RECT &a, const RECT &b);
RECT UnionRects(const RECT &a, const RECT &b);

// ----- objects --------------------------------------------------------------------------------

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc, Metafile };

struct Object {
    Kind kind;
    uintptr_t handle = 0;
    int stockIndex = -1; // >= 0 for stock objects, which are never deleted
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
};

// Pens wider than this (logical units) are made this wide: wider ones only overflow coordinates.
constexpr int kMaxPenWidth = 1 << 20;
// Device coordinates from outside (metafiles) are saturated to this magnitude, which cairo's
// fixed-point coordinates hold with room for pen widths and transforms.
constexpr LONG kMaxCoordinate = 1 << 22;
// The longest side of a cairo image surface.
constexpr int kMaxSurfaceSide = 32767;

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    DWORD style = PS_SOLID; // the whole style word (type, cap, join, style)
    int width = 0;          // logical units
    COLORREF color = 0;
    bool extended = false; // made by ExtCreatePen
    int Style() const { return int(style & PS_STYLE_MASK); }
    bool Geometric() const { return extended ? (style & PS_TYPE_MASK) == PS_GEOMETRIC : width > 1; }
};

// The pixels of a bitmap: an RGB24 image surface; monochrome bitmaps hold black and white only.
struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    ~BitmapObj() override;
    int width = 0, height = 0, bitsPerPixel = 32;
    // Null while the pixels are held as bits (below); BitmapSurface makes it from them.
    cairo_surface_t *surface = nullptr;
    uintptr_t selectedIn = 0; // the memory context holding it
    // repeats[y] != 0: row y is known to hold the pixels of row y - 1 (one entry a row). A new
    // bitmap is one colour, every row a repeat; the solid fills keep the marks exact and any other
    // drawing clears them (a row not marked may still repeat).
    std::vector<uint8_t> repeats;
    // A white bitmap made for output (StandInCreateWhiteBitmap) holds its pixels as bits while only
    // solid black and white fills have drawn on it: one bit a pixel, 1 white, the first pixel of a
    // row in the highest bit of its first byte, the bits past the width 1. A symbol's bars and
    // modules are such fills, so the pixels of the usual picture are never widened to 32 bits.
    // The bytes of a row marked in `repeats` may be stale (its pixels are those of the row above):
    // a fill writes the first row of a bar, not every row.
    std::vector<uint8_t> bits;
    size_t bitsStride = 0; // bytes from one row of bits to the next
    // The surface could not be made from the bits: drawing that needed it was lost, so the pixels
    // are not read at all (not as bits either).
    bool lost = false;
};
// Clears the marks of repeated rows: the bitmap's pixels are changed in a way not followed.
void ForgetRepeatedRows(BitmapObj *bitmap);
// The bitmap's surface, made from its bits first where it holds bits (which it then no longer
// does). Null when the pixels cannot be had.
cairo_surface_t *BitmapSurface(BitmapObj *bitmap);
// Gives row y of a bitmap held as bits, marked as a repeat, the bytes of its pixels (those of the
// nearest unmarked row above).
void MakeBitsRow(BitmapObj *bitmap, int y);

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    ~BrushObj() override;
    UINT style = BS_SOLID;
    COLORREF color = 0;
    // Pattern brushes: a private copy of the pattern's pixels.
    int patternWidth = 0, patternHeight = 0, patternBits = 0;
    cairo_surface_t *pattern = nullptr;
};

struct FontObj : Object {
    FontObj() : Object(Kind::Font) {}
    LOGFONTW lf{};
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    Region rgn;
};

// A metafile's bytes never change once it is made: copies of it share them.
struct MetafileObj : Object {
    MetafileObj() : Object(Kind::Metafile) {}
    ~MetafileObj() override;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // The bytes are a recording's own buffer (made as a changeable vector): given back to the
    // recorder for the next recording when nothing else holds them.
    bool recorded = false;
};

// ----- device contexts ------------------------------------------------------------------------

enum class DcKind { Surface, Memory, Info, Printer, Metafile };

struct DcState {
    uintptr_t pen = 0, brush = 0, font = 0, bitmap = 0;
    COLORREF textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE, polyFillMode = ALTERNATE;
    int graphicsMode = GM_COMPATIBLE, mapMode = MM_TEXT;
    UINT textAlign = 0;
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    Affine world;
    POINT position{0, 0}; // current position, logical
    POINT brushOrg{0, 0};
    int breakExtra = 0, breakCount = 0, charExtra = 0;
    bool hasClip = false;
    Region clip; // device units
    // While a metafile plays: what maps its device units to ours, and the clip it may not leave.
    Affine outer;
    bool hasBaseClip = false;
    Region baseClip;
    // Recording: the transform last written into the metafile.
    Affine recordedXform;
};

struct DeviceInfo {
    int technology = DT_RASDISPLAY;
    int widthPx = 1920, heightPx = 1080; // printable / visible area
    int widthMm = 508, heightMm = 286;
    int dpiX = 96, dpiY = 96;
    int physWidth = 1920, physHeight = 1080, offsetX = 0, offsetY = 0;
    int bitsPixel = 32;
};

struct EmfWriter;
struct PrintJob;

struct DcObj : Object {
    DcObj(); // both defined where a print job is a complete type
    ~DcObj() override;
    DcKind dcKind = DcKind::Info;
    DcState s;
    std::vector<DcState> saved;
    DeviceInfo dev;
    // Window contexts: the borrowed surface, where device (0, 0) lies on it, and the visible part.
    cairo_surface_t *surface = nullptr;
    int originX = 0, originY = 0;
    bool hasVisible = false;
    Region visible;              // surface pixels
    uintptr_t defaultBitmap = 0; // memory contexts: the 1 x 1 bitmap they start with
    std::unique_ptr<EmfWriter> emf;
    std::unique_ptr<PrintJob> job;
};

// ----- object table ---------------------------------------------------------------------------

uintptr_t RegisterObject(std::unique_ptr<Object> object);
void EraseObject(uintptr_t handle);
Object *FindObject(const void *handle);
template <class T> T *FindAs(const void *handle, Kind kind) {
    Object *o = FindObject(handle);
    return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline DcObj *FindDc(HDC dc) {
    return FindAs<DcObj>(dc, Kind::Dc);
}
PenObj *CurrentPen(DcObj *dc);
BrushObj *CurrentBrush(DcObj *dc);
FontObj *CurrentFont(DcObj *dc);
BitmapObj *CurrentBitmap(DcObj *dc);
// Every context, in the order they were made (not to be kept across making or deleting one).
const std::vector<DcObj *> &AllDcs();
void ResetObjects();
void *ToHandle(uintptr_t h);
uintptr_t StockHandle(int index);
// A newly made context's starting objects: the stock black pen, white brush and system font.
void InitDcDefaults(DcObj *dc);

// ----- coordinates ----------------------------------------------------------------------------

Affine DeviceTransform(const DcObj *dc); // logical to device units
// Device coordinates are saturated to +-kMaxCoordinate (NaN becomes 0): bad numbers from a
// metafile or a transform then draw somewhere far out instead of overflowing. Logical sums such
// as x + width are passed as doubles, so that they cannot overflow either.
inline double SaturateCoordinate(double v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -double(kMaxCoordinate), double(kMaxCoordinate));
}
// lround's rounding (halves away from zero) of a saturated value without its call: the value fits
// a LONG, and its fraction, v less the value cut toward zero, is exact.
inline LONG RoundSaturated(double v) {
    LONG whole = LONG(v);
    const double fraction = v - double(whole);
    if (fraction >= 0.5) whole++;
    if (fraction <= -0.5) whole--;
    return whole;
}
LONG RoundCoordinate(double v); // saturated, then rounded
LONG RoundToLong(double v);     // a logical value rounded and saturated to what LONG holds
void ApplySaturated(const Affine &m, double x, double y, double *dx, double *dy);
void ToDevice(const DcObj *dc, double x, double y, double *dx, double *dy);
void ToDeviceInt(const DcObj *dc, double x, double y, int *dx, int *dy);   // rounded
RECT RectToDevice(const DcObj *dc, const RECT &r);                         // bounding box, rounded
RECT RectToDevice(const Affine &m, const RECT &r);                         // the same under m
RECT ExtentToDevice(const DcObj *dc, int x, int y, int width, int height); // the same for x + width...
COLORREF NearestColor(const DcObj *dc, COLORREF color);
int LuminanceIsWhite(COLORREF color);

// ----- raster and vector painting -------------------------------------------------------------

// Where drawing lands: an image surface (raster) or a printer page (vector).
struct Target {
    cairo_surface_t *surface = nullptr;
    bool raster = true;
    bool mono = false;
    int originX = 0, originY = 0; // raster: surface pixel of device (0, 0)
    double scale = 1;             // vector: page units per device unit
    Region clip;                  // device units, never unbounded
    // The bitmap's marks of repeated rows (one per surface row), which the raster fills
    // (FillRasterRegion, FillRasterRect, FillRasterRectInPlace) and PaintParts keep (it clears
    // the rows of its box); null: none to keep.
    std::vector<uint8_t> *repeats = nullptr;
    // A bitmap whose pixels were held as bits when the target was found (surface null then): the
    // raster fills fill its bits while they can and its surface (BitmapSurface) when they cannot.
    BitmapObj *bits = nullptr;
};
// The target of a context, for drawing of any kind: the marks of the bitmap's repeated rows are
// cleared (they are not kept through such drawing).
bool GetTarget(DcObj *dc, Target *target);
// The same for drawing only by the raster fills and PaintParts, which keep the marks, or for
// reading: the caller draws nothing else through it (ForgetRepeatedRows first when it does).
// `keepBits`: a bitmap holding bits keeps them (the target's `bits`), for drawing by the raster
// fills alone.
bool GetFillTarget(DcObj *dc, Target *target, bool keepBits = false);
void ForgetRepeatedRows(Target *target);

// A paint: solid colour, or a pattern tiled from the brush origin.
struct Paint {
    COLORREF color = 0;
    const BrushObj *pattern = nullptr;
    COLORREF textColor = 0, bkColor = 0xFFFFFF; // for monochrome patterns
    int originX = 0, originY = 0;               // device units
};
Paint SolidPaint(DcObj *dc, COLORREF color);
Paint BrushPaint(DcObj *dc, const BrushObj *brush);

// One part of a shape: `draw` adds a path in device units and fills or strokes it with the
// current source (opaque); `paint` colours what it covers.
struct ShapePart {
    std::function<void(cairo_t *)> draw;
    Paint paint;
};

// Paints the parts in order within the device box. On raster targets every pixel is touched once
// (a part loses the pixels a later part covers) and the binary raster operation applies; on
// printer pages the parts are drawn as vector paths (raster operations act as copy).
void PaintParts(DcObj *dc, const Target &target, RECT deviceBox, const std::vector<ShapePart> &parts, int rop2);
// Paints a region of whole device pixels on a raster target row by row (the caller clips it).
void FillRasterRegion(const Target &target, const Region &area, const Paint &paint, int rop2);
// The same for the part of a device rectangle inside the target's clip, without making a region.
void FillRasterRect(const Target &target, const RECT &rect, const Paint &paint, int rop2);
// The same without flushing the surface before and marking it changed after: for a caller that
// fills many rectangles in a row and does both once, around them all.
void FillRasterRectInPlace(const Target &target, const RECT &rect, const Paint &paint, int rop2);

// A path in logical units (metafile playback): move, line, cubic curve (three points), close.
struct PathOp {
    enum Op { Move, Line, Curve, Close } op;
    double x[3], y[3];
};
// Fills (with the brush and fill mode) and / or strokes (with the pen) a logical path.
BOOL PaintLogicalPath(DcObj *dc, const std::vector<PathOp> &path, bool fill, bool stroke);

// The pixels of a context as a bitmap-like view (memory and window contexts); false otherwise.
struct PixelView {
    cairo_surface_t *surface = nullptr;
    int originX = 0, originY = 0;
    int width = 0, height = 0; // device extent readable
    bool mono = false;
};
bool GetPixelView(DcObj *dc, PixelView *view);

// Generic blit from a source pixel block onto a context: used by BitBlt, StretchBlt, StretchDIBits,
// pattern fills and metafile playback. The source is 0x00RRGGBB pixels, row-major.
struct SourcePixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool mono = false;           // 0x000000 / 0xFFFFFF only, mapped through the destination's colours
    COLORREF bkColor = 0xFFFFFF; // the source context's background (colour to mono)
};
BOOL BlitPixels(DcObj *dest, int x, int y, int width, int height, const SourcePixels *source, int xs, int ys,
                int widthSource, int heightSource, DWORD rop);
// Reads a device-independent bitmap into source pixels (top row first). False when the header or
// the sizes do not hold together.
bool DibToPixels(const BITMAPINFO *info, size_t infoSize, const void *bits, size_t bitsSize, SourcePixels *out);

// ----- surfaces and bitmaps -------------------------------------------------------------------

cairo_surface_t *NewRgbSurface(int width, int height, uint32_t fill);
// An RGB24 surface whose pixels are not set: the caller sets every one (marking it dirty).
cairo_surface_t *NewUnsetRgbSurface(int width, int height);
// Sets n pixels from p to v, many at a store.
void FillPixels(uint32_t *p, size_t n, uint32_t v);
void PatternToPixels(const BrushObj *brush, SourcePixels *out);

// ----- fonts ----------------------------------------------------------------------------------

struct FontFace; // a FreeType face with its cairo face
struct RealizedFont {
    FontFace *face = nullptr;
    int ppem = 12;     // em size in logical units
    double xScale = 1; // lfWidth against the natural average width
    bool synthBold = false, synthItalic = false;
    TEXTMETRICW tm{};
};
void ResetFonts();

// ----- metafile recording ---------------------------------------------------------------------

struct EmfWriter {
    std::vector<uint8_t> data; // the header's room (headerSize bytes), then the records
    uint32_t headerSize = 0;
    uint32_t records = 0;
    bool hasFrame = false;
    RECT frame{};
    bool hasBounds = false;
    RECT bounds{}; // inclusive device units
    std::string file;
    std::u16string description;
    std::vector<uintptr_t> table; // index -> object handle (0 free); index 0 unused
    // The last two stock objects the fills found (a stock handle stays that object's for good).
    struct StockSeen {
        uintptr_t handle = 0;
        uint32_t index = 0;
    } stockSeen[2];
    uint32_t stockSeenNext = 0;
    DeviceInfo reference;
    // Counts the changes of `table` other than a solid fill's own brush coming and going.
    uint64_t tableChanges = 0;
    // The last solid fill's records, kept to be written again with another colour and rectangle
    // while the context's mapping, pen and brush and the table are as they were then.
    struct FillMemo {
        bool valid = false;
        uintptr_t pen = 0, brush = 0;
        uint64_t tableChanges = 0;
        // The context's graphicsMode to viewportExt as they lay in its state, then its transforms.
        unsigned char mapping[44] = {};
        Affine world, outer, recordedXform;
        Affine device;       // DeviceTransform of that mapping
        bool shifts = false; // `device` only moves, by whole units:
        int64_t shiftX = 0, shiftY = 0;
        uint32_t words[27] = {};
        uint32_t count = 0;   // words
        uint32_t rect = 0;    // the rectangle's first field among them
        uint32_t records = 0; // records among them
    } fillMemo;
};
bool IsRecording(const DcObj *dc);
void RecordSimple(DcObj *dc, uint32_t type, std::initializer_list<uint32_t> values);
void RecordSelect(DcObj *dc, uintptr_t handle);
void RecordObjectDeleted(uintptr_t handle);
void RecordClip(DcObj *dc);
void RecordMoveTo(DcObj *dc, int x, int y);
void RecordLineTo(DcObj *dc, POINT from, int x, int y);
void RecordBox(DcObj *dc, uint32_t type, const RECT &box);
void RecordRoundRect(DcObj *dc, const RECT &box, int cw, int ch);
void RecordArc(DcObj *dc, const RECT &box, int xs, int ys, int xe, int ye);
void RecordPoly(DcObj *dc, bool polygon, const POINT *points, int count, const RECT &deviceBox);
void RecordFillRect(DcObj *dc, const RECT &rect, HBRUSH brush);
// The usual fill with a solid brush of `color` made for it and deleted after it, its records
// written as CreateSolidBrush, FillRect and DeleteObject would; false (nothing written) when the
// fill needs the general path.
bool RecordSolidFill(DcObj *dc, const RECT &rect, COLORREF color);
void RecordPatBlt(DcObj *dc, int x, int y, int w, int h, DWORD rop, const RECT &deviceBox);
void RecordSetPixel(DcObj *dc, int x, int y, COLORREF color);
void RecordText(DcObj *dc, int x, int y, UINT options, const RECT *rect, const std::u16string &text,
                const std::vector<int> &dx, const RECT &deviceBox);
void RecordStretchBlt(DcObj *dc, int x, int y, int w, int h, const SourcePixels &src, int xs, int ys, int ws, int hs,
                      DWORD rop, COLORREF textColor, COLORREF bkColor);
void RecordFillRgn(DcObj *dc, uint32_t type, const Region &rgn, uintptr_t brush, int w, int h);

// ----- printing ---------------------------------------------------------------------------------

void SetupPrinter(DcObj *dc, LPCSTR device, LPCSTR port, const DEVMODEA *devMode);
void AbortPrintJob(DcObj *dc);
cairo_surface_t *PrinterPage(DcObj *dc); // the page being drawn, or null

// ----- settings --------------------------------------------------------------------------------

struct ScreenMetrics {
    int width = 1920, height = 1080, dpi = 96;
};
extern ScreenMetrics gScreen;
DeviceInfo ScreenDeviceInfo();
extern std::string gPrintOutputFolder;
extern std::string gLastPrintFile;
extern StandInPrintFileFailureRecord gPrintFileFailure;

// Little-endian byte writers for metafile bytes.
void Put16(std::vector<uint8_t> *v, uint32_t x);
void Put32(std::vector<uint8_t> *v, uint32_t x);
// Readers of little-endian values, inline: playing a picture reads a few for every record.
inline uint32_t Get32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Get16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace gdi_impl
