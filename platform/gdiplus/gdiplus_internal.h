// Shared internals of the GDI+ stand-in: the object records behind the opaque Gp... types, the
// registry of live objects, transforms, path data, fonts, text layout and the drawing targets.
// Included by platform/gdiplus/*.cpp only.
#pragma once

#include "platform/gdi/shared.h"
#include "platform/gdiplus/gdiplus.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gdiplus_impl {

using Gdiplus::ARGB;
using Gdiplus::FillMode;
using Gdiplus::PixelFormat;
using Gdiplus::PointF;
using Gdiplus::RectF;
using Gdiplus::StringAlignment;
using Gdiplus::Unit;

// ----- registry of live objects -----------------------------------------------------------------

// Every object handed out is registered under its own address, so that a stale or foreign
// pointer is answered with InvalidParameter instead of being used.
enum class Kind { Graphics, Pen, SolidFill, LineGradient, Path, Matrix, FontFamily, Font, StringFormat, Bitmap };
void Register(const void *object, Kind kind);
void Unregister(const void *object);
bool IsLive(const void *object, Kind kind);
bool Started(); // GdiplusStartup has a token that was not shut down yet

// ----- transforms -------------------------------------------------------------------------------

// The affine type of the GDI stand-in (platform/gdi/shared.h): a = m11, b = m12, c = m21, d = m22,
// e = dx, f = dy.
using platform_impl::Affine;
using platform_impl::Multiply;
using platform_impl::ToCairo;

// ----- paths ------------------------------------------------------------------------------------

struct PathData {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    FillMode fillMode = Gdiplus::FillModeAlternate;
    bool startNew = true; // the next line or arc starts a new figure
};
void AddPathPoint(PathData *path, double x, double y, BYTE type);
void AddLine(PathData *path, double x1, double y1, double x2, double y2);
void AddRectangle(PathData *path, double x, double y, double width, double height);
void AddEllipse(PathData *path, double x, double y, double width, double height);
void TransformPath(PathData *path, const Affine &m);
// Exact bounds (Bezier extrema included); false for an empty path.
bool PathBounds(const PathData &path, double *left, double *top, double *right, double *bottom);
// Adds the path to the cairo context in its current user space.
void AppendCairoPath(cairo_t *cr, const PathData &path);

// The cairo calls AppendCairoPath makes for points [begin, end) of a path, handed to `op` as the
// call ('M', 'L', 'C' with three points, 'Z') and the index of its first point. False when a curve
// would take points past `end`.
template <typename Op> bool WalkPath(const PathData &path, size_t begin, size_t end, Op op) {
    for (size_t i = begin; i < end; i++) {
        BYTE type = path.types[i];
        switch (type & Gdiplus::PathPointTypePathTypeMask) {
        case Gdiplus::PathPointTypeStart:
            op('M', i);
            break;
        case Gdiplus::PathPointTypeBezier:
            if (i + 2 < path.points.size()) {
                if (i + 2 >= end) return false;
                op('C', i);
                i += 2;
                type = path.types[i];
            } else {
                op('L', i);
            }
            break;
        default:
            op('L', i);
            break;
        }
        if (type & Gdiplus::PathPointTypeCloseSubpath) op('Z', i);
    }
    return true;
}

// ----- fonts --------------------------------------------------------------------------------------

struct Face; // a FreeType face, its design metrics and its glyph outlines

struct FaceMetrics {
    int emHeight = 2048, cellAscent = 0, cellDescent = 0, lineSpacing = 0;
    int underlinePosition = 0, underlineThickness = 0; // design units, position above the base line
    int strikeoutPosition = 0, strikeoutThickness = 0;
};

// The face that stands for a family name (its lookup name) in a style; null when the family is
// not installed or has no face of that style (bold and italic are looked up; underline and
// strikeout only drawn).
Face *FamilyFace(const std::u16string &lookupName, int style);
const FaceMetrics &MetricsOf(const Face *face);
// Design advance and outline of the character's glyph; the outline in design units, y upwards.
struct GlyphShape {
    int advance = 0;
    PathData outline;
};
const GlyphShape &GlyphOf(Face *face, char32_t ch);
void ResetFaces();
void ResetFormats();           // the generic string formats
void ForgetToldPictureFiles(); // the picture files said to be no picture

// ----- string formats and text layout -----------------------------------------------------------

struct FormatProps {
    INT flags = 0;
    StringAlignment align = Gdiplus::StringAlignmentNear;
    StringAlignment lineAlign = Gdiplus::StringAlignmentNear;
    bool typographic = false; // no 1/6 em padding
};
FormatProps PropsOf(const GpStringFormat *format); // null: the default format

struct TextLayout {
    PathData outline;                // glyph outlines and underlines, world units, winding fill
    std::vector<size_t> glyphStarts; // where each drawn glyph's points begin in `outline`
    bool decorated = false;          // `outline` also holds underline or strikeout rectangles
    RectF box{0, 0, 0, 0};
    INT fitted = 0, lines = 0;
    bool clip = false; // drawing is clipped to `clipRect`
    RectF clipRect{0, 0, 0, 0};
};
// Lays the text out in the rectangle with the face at em size `em` (world units).
void LayoutText(Face *face, int style, double em, const std::u16string &text, const RectF &rect,
                const FormatProps &format, bool wantOutline, TextLayout *out);
// The text of a flat call's string argument (length -1: up to the NUL).
bool TextArgument(const WCHAR *string, INT length, std::u16string *out);
// Fills the layout's outline on a 32-bit image surface in an opaque pixel (premultiplied ARGB),
// with cairo's matrix `toCairo` and gray anti-aliasing, as cairo_fill of the whole outline would
// (the same bytes), from each glyph's coverage kept between calls. False, with nothing drawn, when
// the text is not one it can draw that way (then cairo fills it).
bool FillTextFromCoverage(cairo_surface_t *surface, const cairo_matrix_t &toCairo, const TextLayout &layout,
                          uint32_t pixel);
void ResetTextCoverage(); // forgets the kept coverage

// ----- images -------------------------------------------------------------------------------------

// Pixels are a cairo image surface: ARGB32 (premultiplied) for the alpha formats, RGB24 for the
// others (1bppIndexed holds black and white only).
struct BitmapObj;
BitmapObj *FindBitmap(const void *image);
cairo_surface_t *BitmapSurface(BitmapObj *bitmap);
int BitmapWidth(const BitmapObj *bitmap);
int BitmapHeight(const BitmapObj *bitmap);
double BitmapDpiX(const BitmapObj *bitmap);
double BitmapDpiY(const BitmapObj *bitmap);
PixelFormat BitmapFormat(const BitmapObj *bitmap);
bool BitmapHasGraphicsFormat(const BitmapObj *bitmap);
// A new owned bitmap (registered) with zero-filled pixels; null when it cannot be had.
BitmapObj *NewBitmap(int width, int height, PixelFormat format);

// Codecs: decoding file bytes into a new bitmap, encoding a bitmap as PNG bytes.
GpStatus DecodeImage(const uint8_t *data, size_t size, BitmapObj **out);
// PNG bytes as EncodePng makes them: `size` bytes at `data`.
struct PngBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};
bool EncodePng(BitmapObj *bitmap, PngBytes *out);

// ----- graphics -----------------------------------------------------------------------------------

double PixelsPerUnit(Unit unit, double dpi); // 0 for UnitWorld and unknown units

} // namespace gdiplus_impl

// The records behind the opaque types.
struct GpPen {
    Gdiplus::ARGB color = 0xFF000000;
    REAL width = 1;
    Gdiplus::Unit unit = Gdiplus::UnitWorld;
};

struct GpPath {
    gdiplus_impl::PathData d;
};

struct GpMatrix {
    gdiplus_impl::Affine m;
};

struct GpFontFamily {
    std::u16string name;   // as reported by GdipGetFamilyName
    std::u16string lookup; // as looked up through the font matching
};

struct GpFont {
    GpFontFamily family;
    REAL size = 12;
    INT style = 0;
    Gdiplus::Unit unit = Gdiplus::UnitPoint;
};

struct GpStringFormat {
    gdiplus_impl::FormatProps props;
    bool permanent = false; // the generic formats
};
