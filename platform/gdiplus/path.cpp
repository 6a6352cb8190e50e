// Paths (figures of lines, arcs as Bezier curves, rectangles and glyph outlines; their points,
// types, bounds and transforms) and matrices.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace Gdiplus;

namespace gdiplus_impl {

// Paths are built as two parallel lists, points and their type bytes, with a startNew flag saying
// whether the next line or arc opens a new figure or continues the current one. Lines and arcs go
// through MoveOrJoin, which acts on that flag; rectangles and glyph outlines bring their own start
// points and set it afterwards. Bounds, transforms and the hand-over to cairo then work on the
// finished lists. The entry points check that each object is live and its arguments usable before
// calling these helpers, and matrices follow the same pattern of register, check and unregister.
static constexpr double kPi = 3.14159265358979323846;

// The one place where a single point is added, which keeps both lists the same length; the other
// code uses one index for both. Coordinates are narrowed to REAL here.
void AddPathPoint(PathData *path, double x, double y, BYTE type) {
    path->points.push_back(PointF{REAL(x), REAL(y)});
    path->types.push_back(type);
}

// Starts the figure at (x, y), or joins the open figure to it with a line.
static void MoveOrJoin(PathData *path, double x, double y) {
    if (path->startNew || path->points.empty()) {
        AddPathPoint(path, x, y, PathPointTypeStart);
        path->startNew = false;
        return;
    }
    const PointF &last = path->points.back();
    // Compared after narrowing, as the stored point was narrowed too; 0.1 as a double would differ
    // from its stored float and add a needless point. When the ends meet, nothing is added.
    if (last.X != REAL(x) || last.Y != REAL(y)) AddPathPoint(path, x, y, PathPointTypeLine);
}

// Lines that meet share a point: (0,0)-(10,0) followed by (10,0)-(10,5) in an open figure gives
// three points, not four. The end point is added even if it equals the start.
void AddLine(PathData *path, double x1, double y1, double x2, double y2) {
    MoveOrJoin(path, x1, y1);
    AddPathPoint(path, x2, y2, PathPointTypeLine);
}

// The parameter of the ellipse point that lies in the direction `angle` (radians) from the centre:
// the platform measures arc angles on the ellipse itself, not on its parameter.
static double EllipseParameter(double angle, double rx, double ry) {
    // On a circle the direction and the parameter are the same.
    if (rx == ry) return angle;
    // Whole turns are taken off first and put back at the end, since atan2 knows only one turn:
    // -90 degrees is handled as 270 with turns = -1 and comes back as -90.
    double turns = std::floor(angle / (2 * kPi));
    double a = angle - turns * 2 * kPi;
    // The point at parameter t is (rx cos t, ry sin t), so its direction a satisfies tan t = rx
    // sin a / (ry cos a). With rx = 2, ry = 1 and 45 degrees, t is about 63.4 degrees, where both
    // coordinates are about 0.894. Using atan2 keeps the quarter and copes with a cosine of zero.
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    if (t < 0) t += 2 * kPi;
    // Keep the parameter in the same quarter as the angle (atan2 may land one turn off).
    if (a - t > kPi) t += 2 * kPi;
    if (t - a > kPi) t -= 2 * kPi;
    return t + turns * 2 * kPi;
}

// Approximates the arc with cubic Beziers of at most a quarter turn each. Angles are in degrees
// and run clockwise on a surface whose y axis points down; a negative sweep runs the other way.
// The box must have a positive size, which the callers see to.
static void AddArc(PathData *path, double x, double y, double width, double height, double start, double sweep) {
    double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry;
    if (sweep > 360) sweep = 360;
    if (sweep < -360) sweep = -360;
    double a0 = start * kPi / 180, a1 = (start + sweep) * kPi / 180;
    double t0 = EllipseParameter(a0, rx, ry), t1 = EllipseParameter(a1, rx, ry);
    // A full turn ends in the same direction it began, so the end is set from the start instead of
    // trusting two separately rounded angles to lie exactly one turn apart.
    if (std::fabs(sweep) >= 360)
        t1 = t0 + (sweep > 0 ? 2 * kPi : -2 * kPi);
    else if (sweep > 0 && t1 < t0)
        t1 += 2 * kPi;
    else if (sweep < 0 && t1 > t0)
        t1 -= 2 * kPi;
    // In an open figure this draws a line from its last point to the start of the arc. A sweep of
    // zero leaves just that.
    MoveOrJoin(path, cx + rx * std::cos(t0), cy + ry * std::sin(t0));
    if (sweep == 0) return;
    // A full turn gives 4 segments; 100 degrees on a circle gives 2 of 50 degrees. The small
    // subtraction keeps a rounding error just above a whole number of quarters from adding another
    // segment.
    int segments = std::max(1, int(std::ceil(std::fabs(t1 - t0) / (kPi / 2) - 1e-9)));
    double step = (t1 - t0) / segments;
    // The handle length that makes a cubic follow a circular arc of this size, about 0.5523 for a
    // quarter turn. It takes the sign of step, so the handles also point the right way for a
    // negative sweep.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; i++) {
        double a = t0 + i * step, b = a + step;
        double x0 = cx + rx * std::cos(a), y0 = cy + ry * std::sin(a);
        double x3 = cx + rx * std::cos(b), y3 = cy + ry * std::sin(b);
        // Two control points lie on the tangents at either end, followed by the end point. The
        // segment's start is not added, being the last point already in the path.
        AddPathPoint(path, x0 - k * rx * std::sin(a), y0 + k * ry * std::cos(a), PathPointTypeBezier);
        AddPathPoint(path, x3 + k * rx * std::sin(b), y3 - k * ry * std::cos(b), PathPointTypeBezier);
        AddPathPoint(path, x3, y3, PathPointTypeBezier);
    }
}

// Closing is a flag on the figure's last point, not an extra point. On an empty path there is
// nothing to mark, and only startNew is set.
static void CloseFigure(PathData *path) {
    if (!path->points.empty()) path->types.back() |= PathPointTypeCloseSubpath;
    path->startNew = true;
}

// Writes its own start point instead of using MoveOrJoin, so no line runs to it from an open
// figure, which stays unclosed. For 10, 20, 30, 40 the corners are (10,20), (40,20), (40,60) and
// (10,60), the last carrying the close flag.
void AddRectangle(PathData *path, double x, double y, double width, double height) {
    AddPathPoint(path, x, y, PathPointTypeStart);
    AddPathPoint(path, x + width, y, PathPointTypeLine);
    AddPathPoint(path, x + width, y + height, PathPointTypeLine);
    AddPathPoint(path, x, y + height, PathPointTypeLine | PathPointTypeCloseSubpath);
    path->startNew = true;
}

void AddEllipse(PathData *path, double x, double y, double width, double height) {
    // Set before the arc, or an open figure would be joined to the ellipse by a line. The result
    // is 13 points: the start at the right-hand end and three for each quarter.
    path->startNew = true;
    AddArc(path, x, y, width, height, 0, 360);
    CloseFigure(path);
}

// Moving the control points along with the others is enough, because an affine map of a Bezier
// curve is the curve of the mapped points. Types and startNew are unaffected.
void TransformPath(PathData *path, const Affine &m) {
    for (PointF &p : path->points) {
        double x, y;
        m.Apply(p.X, p.Y, &x, &y);
        p.X = REAL(x);
        p.Y = REAL(y);
    }
}

// Extrema of one coordinate of a cubic Bezier segment.
static void CubicExtrema(double p0, double p1, double p2, double p3, double *lo, double *hi) {
    *lo = std::min(*lo, std::min(p0, p3));
    *hi = std::max(*hi, std::max(p0, p3));
    // Derivative: a t^2 + b t + c.
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    double roots[2];
    int n = 0;
    // Without a quadratic term the derivative has at most one root. Values 0, 1, 1, 0 give a = 0,
    // b = -2, c = 1, so t = 0.5 and the curve peaks at 0.75, below its control points. If b
    // vanishes too, the end points are enough.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) roots[n++] = -c / b;
    } else {
        double d = b * b - 4 * a * c;
        // With no real root the coordinate only rises or only falls, and its extremes are the end
        // points already counted.
        if (d >= 0) {
            double s = std::sqrt(d);
            roots[n++] = (-b + s) / (2 * a);
            roots[n++] = (-b - s) / (2 * a);
        }
    }
    for (int i = 0; i < n; i++) {
        double t = roots[i];
        // Roots outside the segment are not on the curve, and the ends were counted above.
        if (t <= 0 || t >= 1) continue;
        double u = 1 - t;
        double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        *lo = std::min(*lo, v);
        *hi = std::max(*hi, v);
    }
}

// Measures the curves themselves, not their control points, which may lie well outside. An empty
// path returns false and leaves the four results unset, so callers must check before using them.
bool PathBounds(const PathData &path, double *left, double *top, double *right, double *bottom) {
    const auto &pts = path.points;
    if (pts.empty()) return false;
    double l = pts[0].X, r = pts[0].X, t = pts[0].Y, b = pts[0].Y;
    for (size_t i = 0; i < pts.size(); i++) {
        // Masks off the flags, so that a last point which also closes its figure is still
        // recognised as a line or curve point.
        int type = path.types[i] & PathPointTypePathTypeMask;
        // A curve needs the point before it and two after it. Where these are lacking, the point
        // is counted on its own below, so nothing outside the list is read.
        if (type == PathPointTypeBezier && i > 0 && i + 2 < pts.size()) {
            const PointF &p0 = pts[i - 1], &p1 = pts[i], &p2 = pts[i + 1], &p3 = pts[i + 2];
            CubicExtrema(p0.X, p1.X, p2.X, p3.X, &l, &r);
            CubicExtrema(p0.Y, p1.Y, p2.Y, p3.Y, &t, &b);
            // Together with the loop's own step this passes over all three points of the curve.
            i += 2;
            continue;
        }
        l = std::min(l, double(pts[i].X));
        r = std::max(r, double(pts[i].X));
        t = std::min(t, double(pts[i].Y));
        b = std::max(b, double(pts[i].Y));
    }
    *left = l, *top = t, *right = r, *bottom = b;
    return true;
}

// Adds to whatever path the cairo context already holds: it neither clears that first nor sets the
// fill rule. WalkPath turns the type bytes into calls; for a curve the index is that of the first
// of its three points.
void AppendCairoPath(cairo_t *cr, const PathData &path) {
    const auto &pts = path.points;
    WalkPath(path, 0, pts.size(), [cr, &pts](char call, size_t i) {
        switch (call) {
        case 'M':
            cairo_move_to(cr, pts[i].X, pts[i].Y);
            break;
        case 'L':
            cairo_line_to(cr, pts[i].X, pts[i].Y);
            break;
        case 'C':
            cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
            break;
        default:
            cairo_close_path(cr);
            break;
        }
    });
}

} // namespace gdiplus_impl

using namespace gdiplus_impl;

// Hands the pointer back only if it is registered as a path. Callers put it first in their
// conditions, ahead of any access to the path's fields.
static GpPath *LivePath(GpPath *path) {
    return IsLive(path, Kind::Path) ? path : nullptr;
}

// ----- paths ------------------------------------------------------------------------------------

GpStatus WINAPI GdipCreatePath(GpFillMode fillMode, GpPath **path) {
    if (!path) return InvalidParameter;
    *path = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return InvalidParameter;
    auto *p = new (std::nothrow) GpPath;
    if (!p) return OutOfMemory;
    p->d.fillMode = fillMode;
    Register(p, Kind::Path);
    *path = p;
    return Ok;
}

// Unregistered before it is freed, so the address is not held to be a live path once its memory is
// gone.
GpStatus WINAPI GdipDeletePath(GpPath *path) {
    if (!LivePath(path)) return InvalidParameter;
    Unregister(path);
    delete path;
    return Ok;
}

GpStatus WINAPI GdipSetPathFillMode(GpPath *path, GpFillMode fillMode) {
    if (!LivePath(path) || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) return InvalidParameter;
    path->d.fillMode = fillMode;
    return Ok;
}

GpStatus WINAPI GdipGetPathFillMode(GpPath *path, GpFillMode *fillMode) {
    if (!LivePath(path) || !fillMode) return InvalidParameter;
    *fillMode = path->d.fillMode;
    return Ok;
}

GpStatus WINAPI GdipAddPathLine(GpPath *path, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!LivePath(path)) return InvalidParameter;
    AddLine(&path->d, x1, y1, x2, y2);
    return Ok;
}

// Whole numbers beyond 2^24 are rounded on the way to REAL: 16777217 becomes 16777216.
GpStatus WINAPI GdipAddPathLineI(GpPath *path, INT x1, INT y1, INT x2, INT y2) {
    return GdipAddPathLine(path, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

// An empty box is an error here, unlike in GdipAddPathRectangle. The negated comparisons also
// refuse NaN sizes, and the angles must be finite for the turn arithmetic in EllipseParameter to
// work.
GpStatus WINAPI GdipAddPathArc(GpPath *path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle) {
    if (!LivePath(path) || !(width > 0) || !(height > 0) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return InvalidParameter;
    AddArc(&path->d, x, y, width, height, startAngle, sweepAngle);
    return Ok;
}

GpStatus WINAPI GdipAddPathArcI(GpPath *path, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
    return GdipAddPathArc(path, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

// An empty or NaN size counts as success and leaves the path untouched, startNew included, so an
// open figure can still be continued.
GpStatus WINAPI GdipAddPathRectangle(GpPath *path, REAL x, REAL y, REAL width, REAL height) {
    if (!LivePath(path)) return InvalidParameter;
    if (!(width > 0) || !(height > 0)) return Ok; // an empty rectangle adds nothing
    AddRectangle(&path->d, x, y, width, height);
    return Ok;
}

GpStatus WINAPI GdipAddPathRectangleI(GpPath *path, INT x, INT y, INT width, INT height) {
    return GdipAddPathRectangle(path, REAL(x), REAL(y), REAL(width), REAL(height));
}

// The figure so far is left open, without a closing line; only the next addition is affected.
GpStatus WINAPI GdipStartPathFigure(GpPath *path) {
    if (!LivePath(path)) return InvalidParameter;
    path->d.startNew = true;
    return Ok;
}

GpStatus WINAPI GdipClosePathFigure(GpPath *path) {
    if (!LivePath(path)) return InvalidParameter;
    CloseFigure(&path->d);
    return Ok;
}

GpStatus WINAPI GdipAddPathString(GpPath *path, const WCHAR *string, INT length, const GpFontFamily *family, INT style,
                                  REAL emSize, const GpRectF *layoutRect, const GpStringFormat *format) {
    // The family is checked before its lookup field is read further down. A null format is
    // allowed, but one that is given has to be live.
    if (!LivePath(path) || !IsLive(family, Kind::FontFamily) || !layoutRect || !(emSize > 0) ||
        (format && !IsLive(format, Kind::StringFormat)))
        return InvalidParameter;
    std::u16string text;
    if (!TextArgument(string, length, &text)) return InvalidParameter;
    Face *face = FamilyFace(family->lookup, style);
    if (!face) return FontStyleNotFound;
    TextLayout layout;
    // Laid out into a separate object first, so the path changes only once the text has been
    // turned into outlines.
    LayoutText(face, style, emSize, text, *layoutRect, PropsOf(format), true, &layout);
    PathData &d = path->d;
    // Points and types are appended in full and together, which keeps the two lists in step.
    d.points.insert(d.points.end(), layout.outline.points.begin(), layout.outline.points.end());
    d.types.insert(d.types.end(), layout.outline.types.begin(), layout.outline.types.end());
    // Lines added later then begin their own figure instead of continuing the last glyph. Text
    // that produces no outline leaves an open figure open.
    if (!layout.outline.points.empty()) d.startNew = true;
    return Ok;
}

GpStatus WINAPI GdipAddPathStringI(GpPath *path, const WCHAR *string, INT length, const GpFontFamily *family, INT style,
                                   REAL emSize, const GpRect *layoutRect, const GpStringFormat *format) {
    // Tested here because the rectangle is read on the next line, before GdipAddPathString could
    // check it.
    if (!layoutRect) return InvalidParameter;
    GpRectF r{REAL(layoutRect->X), REAL(layoutRect->Y), REAL(layoutRect->Width), REAL(layoutRect->Height)};
    return GdipAddPathString(path, string, length, family, style, emSize, &r, format);
}

GpStatus WINAPI GdipGetPointCount(GpPath *path, INT *count) {
    if (!LivePath(path) || !count) return InvalidParameter;
    *count = INT(path->d.points.size());
    return Ok;
}

GpStatus WINAPI GdipGetPathPoints(GpPath *path, GpPointF *points, INT count) {
    if (!LivePath(path) || !points || count <= 0) return InvalidParameter;
    // Copies all or nothing; callers get the size from GdipGetPointCount. In a larger array, the
    // entries past the last point are left as they were.
    if (size_t(count) < path->d.points.size()) return InsufficientBuffer;
    std::copy(path->d.points.begin(), path->d.points.end(), points);
    return Ok;
}

GpStatus WINAPI GdipGetPathTypes(GpPath *path, BYTE *types, INT count) {
    if (!LivePath(path) || !types || count <= 0) return InvalidParameter;
    if (size_t(count) < path->d.types.size()) return InsufficientBuffer;
    std::copy(path->d.types.begin(), path->d.types.end(), types);
    return Ok;
}

// Matrix and pen are both optional, but must be live if given. An empty path yields a zero
// rectangle and Ok.
GpStatus WINAPI GdipGetPathWorldBounds(GpPath *path, GpRectF *bounds, const GpMatrix *matrix, const GpPen *pen) {
    if (!LivePath(path) || !bounds || (matrix && !IsLive(matrix, Kind::Matrix)) || (pen && !IsLive(pen, Kind::Pen)))
        return InvalidParameter;
    // Works on a copy, so the matrix affects only the answer and not the path itself.
    PathData d = path->d;
    if (matrix) TransformPath(&d, matrix->m);
    double l, t, r, b;
    if (!PathBounds(d, &l, &t, &r, &b)) {
        *bounds = GpRectF{0, 0, 0, 0};
        return Ok;
    }
    if (pen) {
        // Half the line lies on either side of the outline: a pen 4 wide turns 10 to 50 into 8 to
        // 52, a width of 44. This comes after the transform, so the matrix does not scale the
        // pen's width.
        double half = pen->width / 2;
        l -= half, t -= half, r += half, b += half;
    }
    *bounds = GpRectF{REAL(l), REAL(t), REAL(r - l), REAL(b - t)};
    return Ok;
}

// Changes the stored points for good, unlike the bounds query. A null matrix is accepted and does
// nothing.
GpStatus WINAPI GdipTransformPath(GpPath *path, GpMatrix *matrix) {
    if (!LivePath(path) || (matrix && !IsLive(matrix, Kind::Matrix))) return InvalidParameter;
    if (matrix) TransformPath(&path->d, matrix->m);
    return Ok;
}

// ----- matrices -----------------------------------------------------------------------------------

GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix **matrix) {
    if (!matrix) return InvalidParameter;
    *matrix = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    auto *m = new (std::nothrow) GpMatrix;
    if (!m) return OutOfMemory;
    m->m = Affine{m11, m12, m21, m22, dx, dy};
    Register(m, Kind::Matrix);
    *matrix = m;
    return Ok;
}

// The identity: scales of 1, no shear and no offset, so points stay where they are.
GpStatus WINAPI GdipCreateMatrix(GpMatrix **matrix) {
    return GdipCreateMatrix2(1, 0, 0, 1, 0, 0, matrix);
}

GpStatus WINAPI GdipDeleteMatrix(GpMatrix *matrix) {
    if (!IsLive(matrix, Kind::Matrix)) return InvalidParameter;
    Unregister(matrix);
    delete matrix;
    return Ok;
}

GpStatus WINAPI GdipSetMatrixElements(GpMatrix *matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    if (!IsLive(matrix, Kind::Matrix)) return InvalidParameter;
    matrix->m = Affine{m11, m12, m21, m22, dx, dy};
    return Ok;
}

// Writes exactly six values, so the caller's array must have room for that many; no size is passed
// to check it against. Each is narrowed to REAL.
GpStatus WINAPI GdipGetMatrixElements(const GpMatrix *matrix, REAL *elements) {
    if (!IsLive(matrix, Kind::Matrix) || !elements) return InvalidParameter;
    const Affine &m = matrix->m;
    elements[0] = REAL(m.a), elements[1] = REAL(m.b), elements[2] = REAL(m.c);
    elements[3] = REAL(m.d), elements[4] = REAL(m.e), elements[5] = REAL(m.f);
    return Ok;
}
