// Lines and shapes: cosmetic and geometric pens, rectangles, rounded rectangles, ellipses, arcs,
// polygons, rectangle fills and frames, inversion and region painting.
//
// Pixel rules (device units): a cosmetic line covers the pixels a Bresenham walk visits, without
// its last point; a geometric pen of width w is centred on the line through the pixel centres for
// odd w and on the pixel edges for even w; a shape's outline runs through its left/top edge and
// its right-1/bottom-1 edge; its interior fill covers [left, right - 1) x [top, bottom - 1); an
// inside-frame pen of width w covers the w pixels just inside the bounds.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>

namespace gdi_impl {

// The current pen reduced to what the drawing code needs, in device units. The defaults describe a
// solid cosmetic pen one pixel wide, so GetPenInfo fills in the width, cap and join only for
// geometric pens.
struct PenInfo {
    bool none = false;
    bool cosmetic = true;
    bool insideFrame = false;
    double width = 1; // device units
    int style = PS_SOLID;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
    Paint paint;
};

static PenInfo GetPenInfo(DcObj *dc) {
    PenObj *p = CurrentPen(dc);
    PenInfo info;
    info.style = p->Style();
    info.none = info.style == PS_NULL;
    info.paint = SolidPaint(dc, p->color);
    // A cosmetic pen stays one pixel wide whatever the scale, and its inside-frame flag stays
    // false even if its style is PS_INSIDEFRAME.
    if (!p->Geometric()) return info;
    info.cosmetic = false;
    // At most as wide as coordinates reach (a huge scale makes no wider pen).
    info.width = std::clamp(double(p->width) * DeviceTransform(dc).Scale(), 1.0, double(kMaxCoordinate));
    // std::clamp hands a NaN back unchanged because its comparisons are all false, so a NaN from
    // the transform has to be caught separately.
    if (std::isnan(info.width)) info.width = 1;
    info.insideFrame = info.style == PS_INSIDEFRAME;
    // Only extended pens have their cap and join bits read; other geometric pens keep the round
    // defaults.
    if (p->extended) {
        DWORD cap = p->style & PS_ENDCAP_MASK, join = p->style & PS_JOIN_MASK;
        info.cap = cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                   : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                             : CAIRO_LINE_CAP_ROUND;
        info.join = join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                    : join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                            : CAIRO_LINE_JOIN_ROUND;
    }
    return info;
}

// On/off lengths of the cosmetic styles (pixels).
static std::vector<int> DashLengths(int style) {
    // The lengths alternate on, off, on, off. Each list has an even number of entries, so wrapping
    // round to index 0 always starts an "on" run, and StrokeChain relies on this when it tests the
    // index for evenness. An empty list means a solid line.
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// Pixels of a cosmetic line from (x0, y0) to (x1, y1), the last point left out.
static void LinePixels(int x0, int y0, int x1, int y1, std::vector<POINT> *out) {
    // Integer error walk that handles all eight directions through the signs sx and sy. From (0,
    // 0) to (3, 1), err starts at 2 and the walk emits (0, 0), (1, 0) and (2, 1), then stops on
    // reaching (3, 1). Equal end points emit nothing. The work grows with the length, which is why
    // StrokeChain cuts very long segments beforehand.
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        out->push_back(POINT{x, y});
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

static std::function<void(cairo_t *)> PixelsPath(std::vector<POINT> pixels) {
    // The closure owns its pixels, since it runs only after the caller has finished building the
    // parts. All the squares go into one path with a single fill, so under cairo's default winding
    // rule a pixel the chain visits twice is still painted once.
    return [pixels = std::move(pixels)](cairo_t *cr) {
        for (const POINT &p : pixels)
            cairo_rectangle(cr, p.x, p.y, 1, 1);
        cairo_fill(cr);
    };
}

static RECT PointsBox(const std::vector<POINT> &pts, int margin) {
    // Half-open box around the pixels of the points, widened by the margin: (5, 5) and (8, 6) with
    // margin 1 give {4, 4, 10, 8}. The first point seeds the box, because starting from zeros
    // would stretch it to the origin. An empty list yields just the margin around the origin.
    RECT b{0, 0, 0, 0};
    bool first = true;
    for (const POINT &p : pts) {
        if (first) {
            b = RECT{p.x, p.y, p.x + 1, p.y + 1};
            first = false;
        } else {
            b.left = std::min(b.left, p.x);
            b.top = std::min(b.top, p.y);
            b.right = std::max(b.right, p.x + 1);
            b.bottom = std::max(b.bottom, p.y + 1);
        }
    }
    return RECT{b.left - margin, b.top - margin, b.right + margin, b.bottom + margin};
}

// Cuts the segment from *a to *b to the part within two pixels of the visible box; false when
// none of it is there.
static bool CutSegment(const RECT &vis, POINT *a, POINT *b) {
    // Parametric clipping: the segment is p0 + t * d with t from 0 to 1, and each axis narrows
    // [t0, t1]. The differences are taken in double because extreme coordinates could overflow an
    // int. With a visible box from 0 to 100, a line from (-1000, 50) to (1000, 50) gets t from
    // 0.499 to 0.551 and becomes (-2, 50) to (102, 50).
    const double p0[2] = {double(a->x), double(a->y)}, d[2] = {double(b->x) - a->x, double(b->y) - a->y};
    const double lo[2] = {double(vis.left) - 2, double(vis.top) - 2};
    const double hi[2] = {double(vis.right) + 2, double(vis.bottom) + 2};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 2; k++) {
        // A segment parallel to this axis has no crossing to compute and would divide by zero; it
        // is either within the band for its whole length or outside it.
        if (d[k] == 0) {
            if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
            continue;
        }
        double from = (lo[k] - p0[k]) / d[k], to = (hi[k] - p0[k]) / d[k];
        // When the segment runs towards smaller coordinates it meets the high edge first, so the
        // two crossings are put in order.
        if (from > to) std::swap(from, to);
        t0 = std::max(t0, from);
        t1 = std::min(t1, to);
        if (t0 > t1) return false;
    }
    *b = POINT{LONG(std::lround(p0[0] + t1 * d[0])), LONG(std::lround(p0[1] + t1 * d[1]))};
    *a = POINT{LONG(std::lround(p0[0] + t0 * d[0])), LONG(std::lround(p0[1] + t0 * d[1]))};
    return true;
}

// Draws an open or closed chain of logical points with the current pen.
static void StrokeChain(DcObj *dc, const Target &t, const std::vector<POINT> &logical, bool closed,
                        std::vector<ShapePart> *parts, RECT *box) {
    // Paints nothing itself: it appends parts for the caller's PaintParts and widens the box to
    // cover them. A null pen or fewer than two points leaves both untouched.
    PenInfo pen = GetPenInfo(dc);
    if (pen.none || logical.size() < 2) return;
    Affine m = DeviceTransform(dc);
    if (pen.cosmetic) {
        std::vector<POINT> dev;
        for (const POINT &p : logical) {
            int x, y;
            ToDeviceInt(dc, p.x, p.y, &x, &y);
            dev.push_back(POINT{x, y});
        }
        // Repeating the first point adds the closing edge. Each segment omits its last pixel,
        // which the next one draws as its first, so joints are not doubled; in an open chain the
        // very last point stays unpainted.
        if (closed) dev.push_back(dev.front());
        // A target without pixels of its own gets a real line of width 1. Adding 0.5 runs it
        // through the pixel centres, so it matches the pixels a raster would show.
        if (!t.raster) {
            std::vector<POINT> pts = dev;
            parts->push_back({[pts](cairo_t *cr) {
                                  cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
                                  for (size_t i = 1; i < pts.size(); i++)
                                      cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
                                  cairo_set_line_width(cr, 1);
                                  cairo_stroke(cr);
                              },
                              pen.paint});
            *box = UnionRects(*box, PointsBox(dev, 1));
            return;
        }
        // A segment far longer than the visible area is cut to it first (a corrupt or huge
        // coordinate must not make millions of pixels); ordinary lines keep their exact pixels.
        RECT vis = t.clip.Box();
        // The limit is compared with the sum of the horizontal and vertical distances. A clip box
        // of 800 by 600 gives 4 * 1400 + 64 = 5664.
        double reach = 4.0 * (double(vis.right - vis.left) + double(vis.bottom - vis.top)) + 64;
        std::vector<std::pair<POINT, POINT>> segments;
        for (size_t i = 0; i + 1 < dev.size(); i++) {
            POINT a = dev[i], b = dev[i + 1];
            // Only an over-long segment is tested against the visible box; it is replaced by its
            // cut part, or dropped when none of it is near the box. Shorter ones pass unchanged
            // even when off screen, since rounded cut points could shift their pixels.
            if (std::fabs(double(b.x) - a.x) + std::fabs(double(b.y) - a.y) > reach && !CutSegment(vis, &a, &b))
                continue;
            segments.push_back({a, b});
        }
        std::vector<POINT> on, off;
        std::vector<int> dashes = DashLengths(pen.style);
        // The dash index and the pixels left in the current run live outside the segment loop, so
        // the pattern carries on round corners instead of restarting at each vertex.
        size_t dash = 0;
        int left = dashes.empty() ? 0 : dashes[0];
        for (const auto &[a, b] : segments) {
            std::vector<POINT> seg;
            LinePixels(a.x, a.y, b.x, b.y, &seg);
            for (const POINT &p : seg) {
                if (dashes.empty() || dash % 2 == 0)
                    on.push_back(p);
                else
                    off.push_back(p);
                // Moves to the next run once the current one is used up. With PS_DASHDOT, {9, 6,
                // 3, 6}, pixels 0 to 8 are on, 9 to 14 off, 15 to 17 on and 18 to 23 off, and
                // pixel 24 begins the pattern again.
                if (!dashes.empty() && --left == 0) {
                    dash = (dash + 1) % dashes.size();
                    left = dashes[dash];
                }
            }
        }
        *box = UnionRects(*box, PointsBox(dev, 1));
        // The gaps are painted in the background colour only in OPAQUE mode; otherwise what lies
        // beneath shows through. They are queued ahead of the dashes.
        if (!off.empty() && dc->s.bkMode == OPAQUE) parts->push_back({PixelsPath(off), SolidPaint(dc, dc->s.bkColor)});
        if (!on.empty()) parts->push_back({PixelsPath(on), pen.paint});
        return;
    }
    std::vector<std::pair<double, double>> dev;
    // Chooses between pixel centres and pixel edges by the rounded width. At x = 10, width 3 is
    // centred on 10.5 and covers 9 to 12, which is pixels 9, 10 and 11; width 2 is centred on 10
    // and covers pixels 9 and 10. Without the shift an odd width would end in half-covered pixels.
    double c = (int(std::lround(pen.width)) % 2 == 1) ? 0.5 : 0.0;
    for (const POINT &p : logical) {
        double x, y;
        ApplySaturated(m, p.x, p.y, &x, &y);
        dev.push_back({x + c, y + c});
    }
    double w = pen.width;
    PenInfo info = pen;
    // Everything is captured by value because the closure outlives these locals.
    parts->push_back({[dev, w, closed, info](cairo_t *cr) {
                          cairo_move_to(cr, dev[0].first, dev[0].second);
                          for (size_t i = 1; i < dev.size(); i++)
                              cairo_line_to(cr, dev[i].first, dev[i].second);
                          // Closing the path gives the first corner a join like the others; merely
                          // drawing a line back to the start would leave two caps there.
                          if (closed) cairo_close_path(cr);
                          cairo_set_line_width(cr, w);
                          cairo_set_line_cap(cr, info.cap);
                          cairo_set_line_join(cr, info.join);
                          cairo_stroke(cr);
                      },
                      pen.paint});
    for (auto &[x, y] : dev) {
        // Each vertex contributes its own box, widened on every side by twice the width plus 2: a
        // width of 3 gives 8.
        int mg = int(std::ceil(w * 2)) + 2;
        *box = UnionRects(*box, RECT{int(std::floor(x)) - mg, int(std::floor(y)) - mg, int(std::ceil(x)) + mg,
                                     int(std::ceil(y)) + mg});
    }
}

// Selects the outline built by AddShapePath. Rect also has two raster shortcuts in DrawShape that
// the curved kinds do not take.
enum class ShapeKind { Rect, RoundRect, Ellipse };

// Adds a rectangle, rounded rectangle or ellipse inscribed in (l, t, r, b) (device units) to the path.
static void AddShapePath(cairo_t *cr, ShapeKind kind, double l, double t, double r, double b, double cw, double ch) {
    // Callers may pass reversed edges, for instance when an inside-frame pen is wider than the
    // shape and its inset edges cross over.
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    double w = r - l, h = b - t;
    // A shape without width or height cannot carry arcs, since scaling by a zero radius would put
    // cairo into an error state. It becomes a flat rectangle, which fills nothing.
    if (kind == ShapeKind::Rect || w <= 0 || h <= 0) {
        cairo_rectangle(cr, l, t, w, h);
        return;
    }
    // cw and ch are full corner diameters, so they are halved and then limited to half the side: a
    // width of 20 with cw 50 gives a radius of 10, not 25. An ellipse is the case where the
    // corners use up the whole side. A zero or negative corner size falls through to the plain
    // rectangle below.
    double rx = kind == ShapeKind::Ellipse ? w / 2 : std::min(w / 2, cw / 2);
    double ry = kind == ShapeKind::Ellipse ? h / 2 : std::min(h / 2, ch / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, w, h);
        return;
    }
    // Without a new sub-path, cairo_arc would draw a line from any existing current point to the
    // first corner.
    cairo_new_sub_path(cr);
    // Corners as quarter ellipses: scale a unit arc.
    auto corner = [&](double cx, double cy, double a0) {
        // The scale applies only while the arc's points are added. Restoring before the caller
        // strokes keeps the pen's width even instead of stretching it with the radii.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(cr);
    };
    // The corners run clockwise on screen from the top right. cairo_arc joins each arc to the end
    // of the one before with a straight line, and those lines, with the closing one, form the
    // sides.
    corner(r - rx, t + ry, -M_PI / 2);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(cr);
}

// Rectangle, RoundRect and Ellipse on a target.
static BOOL DrawShape(DcObj *dc, ShapeKind kind, int l, int t, int r, int b, int cw, int ch) {
    Target tg;
    // Drawn by the raster fills or PaintParts alone, which keep the bitmap's repeated rows.
    if (!GetFillTarget(dc, &tg)) return FALSE;
    // Two device rectangles are used from here on: d is the full bounds, for the emptiness test
    // and inside-frame pens, and in leaves out the last logical unit, for the fill and centred
    // outlines. Without scaling, 0 to 10 gives d 0 to 10 and in 0 to 9: the fill covers pixels 0
    // to 8 and the outline runs through pixels 0 and 9.
    RECT d = RectToDevice(dc, RECT{l, t, r, b});
    if (RectEmpty(d)) return TRUE;
    // The last logical unit is left out before the mapping, so that shapes scale exactly.
    RECT in = RectToDevice(dc, RECT{std::min(l, r), std::min(t, b), std::max(l, r) - 1, std::max(t, b) - 1});
    // Corner sizes are lengths, not positions, so they take the transform's single scale factor
    // and no offset.
    double scale = DeviceTransform(dc).Scale();
    double dcw = SaturateCoordinate(cw * scale), dch = SaturateCoordinate(ch * scale);
    PenInfo pen = GetPenInfo(dc);
    BrushObj *brush = CurrentBrush(dc);
    // The shortcut needs a mapping without turns, because a turned rectangle is no longer a set of
    // whole pixel rows. It still honours the current raster operation.
    if (tg.raster && kind == ShapeKind::Rect && pen.none && brush->style != BS_NULL &&
        DeviceTransform(dc).IsAxisAligned()) {
        // A filled rectangle without a frame on a raster, the mapping without turns: the whole
        // pixels its coverage mask would hold, filled by rows without making the mask (the bars
        // of a played symbol are such rectangles).
        const RECT fill{std::min(in.left, in.right), std::min(in.top, in.bottom), std::max(in.left, in.right),
                        std::max(in.top, in.bottom)};
        // A rectangle one unit wide or high has no interior once its last unit is left out: 5 to 6
        // becomes 5 to 5. That counts as success with nothing drawn.
        if (RectEmpty(fill)) return TRUE;
        FillRasterRegion(tg, IntersectRegions(tg.clip, Region::FromRect(fill)), BrushPaint(dc, brush), dc->s.rop2);
        return TRUE;
    }
    std::vector<ShapePart> parts;
    // The fill is queued before the outline and uses the edges without the half-pixel shift, so it
    // starts on whole pixel edges.
    if (brush->style != BS_NULL) {
        double L = in.left, T = in.top, R = in.right, B = in.bottom;
        parts.push_back({[=](cairo_t *cr) {
                             AddShapePath(cr, kind, L, T, R, B, dcw, dch);
                             cairo_fill(cr);
                         },
                         BrushPaint(dc, brush)});
    }
    RECT box = d;
    if (!pen.none) {
        if (pen.cosmetic && kind == ShapeKind::Rect && tg.raster) {
            // A one-pixel frame exactly on the edges, each pixel once.
            RECT o{in.left, in.top, in.right + 1, in.bottom + 1};
            Region frame =
                CombineRegions(Region::FromRect(o),
                               Region::FromRect(RECT{o.left + 1, o.top + 1, o.right - 1, o.bottom - 1}), RGN_DIFF);
            // The rectangles of a region do not overlap, so corners are not painted twice; under
            // an inverting raster operation a second pass would undo the first.
            std::vector<RECT> rects = frame.rects;
            parts.push_back({[rects](cairo_t *cr) {
                                 for (const RECT &q : rects)
                                     cairo_rectangle(cr, q.left, q.top, q.right - q.left, q.bottom - q.top);
                                 cairo_fill(cr);
                             },
                             pen.paint});
        } else {
            double w = pen.cosmetic ? 1 : pen.width;
            double L, T, R, B;
            if (pen.insideFrame) {
                // Moving the outline inwards by half the pen's width puts its outer side on the
                // bounds: with bounds 0 to 10 and width 4 it runs at 2 and 8 and covers 0 to 4 and
                // 6 to 10. The box therefore stays at d here, while a centred pen needs the margin
                // added below.
                L = d.left + w / 2, T = d.top + w / 2, R = d.right - w / 2, B = d.bottom - w / 2;
            } else {
                double c = (pen.cosmetic || int(std::lround(w)) % 2 == 1) ? 0.5 : 0.0;
                L = in.left + c, T = in.top + c, R = in.right + c, B = in.bottom + c;
                int mg = int(std::ceil(w)) + 1;
                box = RECT{d.left - mg, d.top - mg, d.right + mg, d.bottom + mg};
            }
            // The inset outline needs a tighter corner for its outer side to keep the requested
            // curve. With a corner size of 12 and width 4, the outline's corner is 8, radius 4,
            // and half the pen adds 2, giving 6, half of 12. The lower limit of zero yields square
            // corners.
            double icw = pen.insideFrame ? std::max(0.0, dcw - w) : dcw;
            double ich = pen.insideFrame ? std::max(0.0, dch - w) : dch;
            // A round join would shave the outer corners off an inside-frame rectangle, so it gets
            // mitred ones that fill the bounds.
            cairo_line_join_t join = kind == ShapeKind::Rect && pen.join == CAIRO_LINE_JOIN_ROUND && pen.insideFrame
                                         ? CAIRO_LINE_JOIN_MITER
                                         : pen.join;
            parts.push_back({[=](cairo_t *cr) {
                                 AddShapePath(cr, kind, L, T, R, B, icw, ich);
                                 cairo_set_line_width(cr, w);
                                 cairo_set_line_join(cr, join);
                                 cairo_stroke(cr);
                             },
                             pen.paint});
        }
    }
    PaintParts(dc, tg, box, parts, dc->s.rop2);
    return TRUE;
}

} // namespace gdi_impl

using namespace gdi_impl;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    // The old position must be handed out before it is overwritten. The position is kept in
    // logical units and is updated while recording too, because LineTo passes it to the recorder
    // as its start.
    if (previous) *previous = dc->s.position;
    dc->s.position = POINT{x, y};
    if (IsRecording(dc)) RecordMoveTo(dc, x, y);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    DcObj *dc = FindDc(hdc);
    // Unlike in MoveToEx, the output pointer is required here.
    if (!dc || !position) return FALSE;
    *position = dc->s.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    // The start is copied before the position moves. The position then advances even when no
    // target can be had, so the next LineTo still continues from this end point. Two joined calls
    // leave no gap: the pixel the first omits is the first pixel of the second.
    POINT from = dc->s.position;
    dc->s.position = POINT{x, y};
    if (IsRecording(dc)) {
        RecordLineTo(dc, from, x, y);
        return TRUE;
    }
    Target t;
    if (!GetTarget(dc, &t)) return FALSE;
    std::vector<ShapePart> parts;
    RECT box{0, 0, 0, 0};
    StrokeChain(dc, t, {from, POINT{x, y}}, false, &parts, &box);
    PaintParts(dc, t, box, parts, dc->s.rop2);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *points, int count) {
    DcObj *dc = FindDc(hdc);
    // At least two points are needed. The current position is neither read nor changed, so a
    // caller continuing from it has to put it first in the list and update it afterwards, as the
    // metafile player does.
    if (!dc || !points || count < 2) return FALSE;
    std::vector<POINT> pts(points, points + count);
    if (IsRecording(dc)) {
        std::vector<ShapePart> none;
        RECT box{0, 0, 0, 0};
        for (const POINT &p : pts) {
            int x, y;
            ToDeviceInt(dc, p.x, p.y, &x, &y);
            box = UnionRects(box, RECT{x, y, x + 1, y + 1});
        }
        RecordPoly(dc, false, points, count, box);
        return TRUE;
    }
    Target t;
    if (!GetTarget(dc, &t)) return FALSE;
    std::vector<ShapePart> parts;
    RECT box{0, 0, 0, 0};
    StrokeChain(dc, t, pts, false, &parts, &box);
    PaintParts(dc, t, box, parts, dc->s.rop2);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT *points, int count) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    std::vector<POINT> pts(points, points + count);
    RECT box{0, 0, 0, 0};
    std::vector<std::pair<double, double>> dev;
    // The mapped points and the box are needed both for the record and for drawing, so they are
    // computed before the two cases part. Each point is padded by one or more pixels on every
    // side.
    for (const POINT &p : pts) {
        double x, y;
        ToDevice(dc, p.x, p.y, &x, &y);
        dev.push_back({x, y});
        box = UnionRects(
            box, RECT{int(std::floor(x)) - 1, int(std::floor(y)) - 1, int(std::ceil(x)) + 2, int(std::ceil(y)) + 2});
    }
    if (IsRecording(dc)) {
        RecordPoly(dc, true, points, count, box);
        return TRUE;
    }
    Target t;
    if (!GetTarget(dc, &t)) return FALSE;
    std::vector<ShapePart> parts;
    BrushObj *brush = CurrentBrush(dc);
    if (brush->style != BS_NULL) {
        // The modes differ where the outline crosses itself: the middle of a five-pointed star
        // drawn in one stroke is filled with WINDING and left open otherwise.
        cairo_fill_rule_t rule = dc->s.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
        parts.push_back({[dev, rule](cairo_t *cr) {
                             cairo_move_to(cr, dev[0].first, dev[0].second);
                             for (size_t i = 1; i < dev.size(); i++)
                                 cairo_line_to(cr, dev[i].first, dev[i].second);
                             cairo_close_path(cr);
                             cairo_set_fill_rule(cr, rule);
                             cairo_fill(cr);
                         },
                         BrushPaint(dc, brush)});
    }
    // The logical points are passed, not the mapped ones, because StrokeChain does its own mapping
    // and a cosmetic outline needs whole pixels. It also widens the box already holding the fill.
    StrokeChain(dc, t, pts, true, &parts, &box);
    PaintParts(dc, t, box, parts, dc->s.rop2);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    // The recorder receives the logical coordinates unchanged, so leaving out the last unit is
    // left to whoever draws the shape later.
    if (IsRecording(dc)) {
        RecordBox(dc, 43 /* EMR_RECTANGLE */, RECT{l, t, r, b});
        return TRUE;
    }
    return DrawShape(dc, ShapeKind::Rect, l, t, r, b, 0, 0);
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int cw, int ch) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    // cw and ch are the full width and height of the corner ellipse; AddShapePath halves them into
    // radii.
    if (IsRecording(dc)) {
        RecordRoundRect(dc, RECT{l, t, r, b}, cw, ch);
        return TRUE;
    }
    return DrawShape(dc, ShapeKind::RoundRect, l, t, r, b, cw, ch);
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (IsRecording(dc)) {
        RecordBox(dc, 42 /* EMR_ELLIPSE */, RECT{l, t, r, b});
        return TRUE;
    }
    return DrawShape(dc, ShapeKind::Ellipse, l, t, r, b, 0, 0);
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (IsRecording(dc)) {
        RecordArc(dc, RECT{l, t, r, b}, xs, ys, xe, ye);
        return TRUE;
    }
    Target tg;
    if (!GetTarget(dc, &tg)) return FALSE;
    PenInfo pen = GetPenInfo(dc);
    // An arc has no interior, so with a null pen there is nothing to draw and the call still
    // succeeds.
    if (pen.none) return TRUE;
    RECT d = RectToDevice(dc, RECT{l, t, r, b});
    if (RectEmpty(d)) return TRUE;
    // The start and end points need not lie on the ellipse: only their directions from its centre
    // count.
    double dxs, dys, dxe, dye;
    ToDevice(dc, xs, ys, &dxs, &dys);
    ToDevice(dc, xe, ye, &dxe, &dye);
    double w = pen.cosmetic ? 1 : pen.width;
    double L, T, R, B;
    if (pen.insideFrame) {
        L = d.left + w / 2, T = d.top + w / 2, R = d.right - w / 2, B = d.bottom - w / 2;
    } else {
        double c = (pen.cosmetic || int(std::lround(w)) % 2 == 1) ? 0.5 : 0.0;
        // Shifted like the outlines in DrawShape: bounds 0 to 10 with a one-pixel pen run from 0.5
        // to 9.5, through the first and last pixels inside the bounds.
        L = d.left + c, T = d.top + c, R = d.right - 1 + c, B = d.bottom - 1 + c;
    }
    // The radii are at least half a pixel, because they are divisors in the angles below and scale
    // factors for cairo, and zero would break both.
    double cx = (L + R) / 2, cy = (T + B) / 2, rx = std::max(0.5, (R - L) / 2), ry = std::max(0.5, (B - T) / 2);
    // Directions are measured from the centre of the full bounds, not from that of the shifted
    // outline.
    double mcx = (d.left + d.right) / 2.0, mcy = (d.top + d.bottom) / 2.0;
    // Angles in the unit circle of the ellipse; counter-clockwise on screen is decreasing angle.
    double a0 = std::atan2((dys - mcy) / ry, (dxs - mcx) / rx);
    double a1 = std::atan2((dye - mcy) / ry, (dxe - mcx) / rx);
    cairo_line_cap_t cap = pen.cosmetic ? CAIRO_LINE_CAP_BUTT : pen.cap;
    std::vector<ShapePart> parts{{[=](cairo_t *cr) {
                                      cairo_save(cr);
                                      cairo_translate(cr, cx, cy);
                                      cairo_scale(cr, rx, ry);
                                      // Equal angles mean the whole ellipse, so a full turn is
                                      // subtracted; passing the same angle twice would draw
                                      // nothing. Otherwise cairo itself lowers an end angle that
                                      // is above the start.
                                      cairo_arc_negative(cr, 0, 0, 1, a0, a1 == a0 ? a0 - 2 * M_PI : a1);
                                      // The scale is undone before stroking, so the pen is equally
                                      // wide all round the ellipse.
                                      cairo_restore(cr);
                                      cairo_set_line_width(cr, w);
                                      cairo_set_line_cap(cr, cap);
                                      cairo_stroke(cr);
                                  },
                                  pen.paint}};
    int mg = int(std::ceil(w)) + 1;
    PaintParts(dc, tg, RECT{d.left - mg, d.top - mg, d.right + mg, d.bottom + mg}, parts, dc->s.rop2);
    return TRUE;
}

// Fills a device region with a paint, copying (the raster operation does not apply).
static BOOL FillDeviceRegion(DcObj *dc, const Region &rgn, const Paint &paint, int rop2) {
    // The caller chooses rop2: the brush fills pass R2_COPYPEN, PaintRgn the context's own
    // operation and InvertRgn R2_NOT. The region must already be in device units. Since the target
    // comes first, an empty region succeeds only if there is a target.
    Target t;
    if (!GetFillTarget(dc, &t)) return FALSE; // drawn by the raster fill or PaintParts alone
    if (rgn.Empty()) return TRUE;
    if (t.raster) {
        // Whole pixels: filled by rows, without a coverage mask.
        FillRasterRegion(t, IntersectRegions(t.clip, rgn), paint, rop2);
        return TRUE;
    }
    std::vector<RECT> rects = rgn.rects;
    std::vector<ShapePart> parts{{[rects](cairo_t *cr) {
                                      for (const RECT &q : rects)
                                          cairo_rectangle(cr, q.left, q.top, q.right - q.left, q.bottom - q.top);
                                      cairo_fill(cr);
                                  },
                                  paint}};
    PaintParts(dc, t, rgn.Box(), parts, rop2);
    return TRUE;
}

int FillRect(HDC hdc, const RECT *rect, HBRUSH hbrush) {
    DcObj *dc = FindDc(hdc);
    auto *brush = FindAs<BrushObj>(hbrush, Kind::Brush);
    // Returns 1 or 0, and 0 covers a missing context, rectangle or brush. The whole rectangle is
    // filled, without the last unit that Rectangle leaves out, and the pen plays no part.
    if (!dc || !rect || !brush) return 0;
    if (IsRecording(dc)) {
        RecordFillRect(dc, *rect, hbrush);
        return 1;
    }
    // A null brush succeeds without drawing; this comes after the recording case, so such a fill
    // is still recorded.
    if (brush->style == BS_NULL) return 1;
    return FillDeviceRegion(dc, Region::FromRect(RectToDevice(dc, *rect)), BrushPaint(dc, brush), R2_COPYPEN);
}

int StandInFillRectSolid(HDC hdc, const RECT *rect, COLORREF color) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !rect) return 0;
    // Only the low 24 bits, the red, green and blue bytes, are kept for both the record and the
    // paint.
    color &= 0xFFFFFF;
    if (IsRecording(dc)) {
        if (RecordSolidFill(dc, *rect, color)) return 1;
        // Not the usual fill: the brush made and deleted as the caller would.
        HBRUSH brush = CreateSolidBrush(color);
        // The result is held in a local so that the temporary brush can be deleted before
        // returning.
        const int filled = FillRect(hdc, rect, brush);
        DeleteObject(brush);
        return filled;
    }
    return FillDeviceRegion(dc, Region::FromRect(RectToDevice(dc, *rect)), SolidPaint(dc, color), R2_COPYPEN);
}

int FrameRect(HDC hdc, const RECT *rect, HBRUSH hbrush) {
    DcObj *dc = FindDc(hdc);
    auto *brush = FindAs<BrushObj>(hbrush, Kind::Brush);
    if (!dc || !rect || !brush) return 0;
    if (RectEmpty(*rect)) return 1;
    const RECT &r = *rect;
    // A frame one logical unit thick whose sides do not overlap: the top and bottom own the
    // corners, and the left and right lie between them. For {0, 0, 10, 5} these are rows 0 and 4
    // and columns 0 and 9 of rows 1 to 3. At heights of 1 or 2 the left and right sides come out
    // empty.
    RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                     {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    if (IsRecording(dc)) {
        for (const RECT &s : sides)
            if (!RectEmpty(s)) RecordFillRect(dc, s, hbrush);
        return 1;
    }
    // After scaling, the sides may round onto the same pixels; the union merges them into one
    // region that is filled in a single call.
    Region rgn;
    for (const RECT &s : sides)
        rgn = CombineRegions(rgn, Region::FromRect(RectToDevice(dc, s)), RGN_OR);
    return FillDeviceRegion(dc, rgn, BrushPaint(dc, brush), R2_COPYPEN);
}

BOOL InvertRect(HDC hdc, const RECT *rect) {
    if (!rect) return FALSE;
    // Extents of rectangles that span more than an int holds are cut to what it holds.
    auto extent = [](LONG from, LONG to) { return int(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX)); };
    // A reversed rectangle gives negative extents, which are passed on as they are. A span from
    // -2000000000 to 2000000000 would be 4000000000, which the 64-bit difference holds and the
    // clamp cuts to 2147483647. The context is left for PatBlt to check.
    return PatBlt(hdc, rect->left, rect->top, extent(rect->left, rect->right), extent(rect->top, rect->bottom),
                  DSTINVERT);
}

// Region painting takes the region in logical units.
static Region LogicalToDeviceRegion(DcObj *dc, const Region &rgn) {
    // Each rectangle is mapped by itself. Rounding can make neighbours overlap in device pixels,
    // and the union keeps every pixel in the result once, which matters when PaintRgn or InvertRgn
    // combine with the destination.
    Region out;
    for (const RECT &r : rgn.rects)
        out = CombineRegions(out, Region::FromRect(RectToDevice(dc, r)), RGN_OR);
    return out;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush) {
    DcObj *dc = FindDc(hdc);
    auto *r = FindAs<RegionObj>(hrgn, Kind::Region);
    auto *brush = FindAs<BrushObj>(hbrush, Kind::Brush);
    if (!dc || !r || !brush) return FALSE;
    if (IsRecording(dc)) {
        RecordFillRgn(dc, 71 /* EMR_FILLRGN */, r->rgn, brush->handle, 0, 0);
        return TRUE;
    }
    // Tested after recording, as in FillRect, so a null brush is recorded but draws nothing.
    if (brush->style == BS_NULL) return TRUE;
    return FillDeviceRegion(dc, LogicalToDeviceRegion(dc, r->rgn), BrushPaint(dc, brush), R2_COPYPEN);
}

BOOL PaintRgn(HDC hdc, HRGN hrgn) {
    DcObj *dc = FindDc(hdc);
    auto *r = FindAs<RegionObj>(hrgn, Kind::Region);
    if (!dc || !r) return FALSE;
    if (IsRecording(dc)) {
        RecordFillRgn(dc, 74 /* EMR_PAINTRGN */, r->rgn, 0, 0, 0);
        return TRUE;
    }
    // Uses the context's own brush, and its raster operation below, unlike FillRgn. The record
    // therefore names no brush, and the one selected at playback applies.
    BrushObj *brush = CurrentBrush(dc);
    if (brush->style == BS_NULL) return TRUE;
    return FillDeviceRegion(dc, LogicalToDeviceRegion(dc, r->rgn), BrushPaint(dc, brush), dc->s.rop2);
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) {
    DcObj *dc = FindDc(hdc);
    auto *r = FindAs<RegionObj>(hrgn, Kind::Region);
    if (!dc || !r) return FALSE;
    if (IsRecording(dc)) {
        RecordFillRgn(dc, 73 /* EMR_INVERTRGN */, r->rgn, 0, 0, 0);
        return TRUE;
    }
    // R2_NOT inverts the destination without looking at the paint, so the colour passed has no
    // effect.
    return FillDeviceRegion(dc, LogicalToDeviceRegion(dc, r->rgn), Paint{0}, R2_NOT);
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush, int width, int height) {
    DcObj *dc = FindDc(hdc);
    auto *r = FindAs<RegionObj>(hrgn, Kind::Region);
    auto *brush = FindAs<BrushObj>(hbrush, Kind::Brush);
    if (!dc || !r || !brush || width < 0 || height < 0) return FALSE;
    if (IsRecording(dc)) {
        RecordFillRgn(dc, 72 /* EMR_FRAMERGN */, r->rgn, brush->handle, width, height);
        return TRUE;
    }
    // The frame is what the region loses when it shrinks by width and height.
    Region inner = r->rgn;
    // A point stays in inner only if it is still inside the region after moves of width to either
    // side and height up and down. A square from 0 to 10 with width 2 and height 1 leaves 2 to 8
    // by 1 to 9. The shifts are in logical units, so the frame is built first and mapped
    // afterwards. If both are zero, inner is the whole region and the frame is empty.
    for (auto [dx, dy] : {std::pair{width, 0}, {-width, 0}, {0, height}, {0, -height}}) {
        Region shifted = r->rgn;
        shifted.Offset(dx, dy);
        inner = CombineRegions(inner, shifted, RGN_AND);
    }
    Region frame = CombineRegions(r->rgn, inner, RGN_DIFF);
    if (brush->style == BS_NULL) return TRUE;
    return FillDeviceRegion(dc, LogicalToDeviceRegion(dc, frame), BrushPaint(dc, brush), R2_COPYPEN);
}

namespace gdi_impl {

BOOL PaintLogicalPath(DcObj *dc, const std::vector<PathOp> &path, bool fill, bool stroke) {
    // Draws a path of logical points with the context's brush, pen or both; the metafile player
    // uses it for path brackets, Bezier curves and records of several polygons. The caller's path
    // is left unchanged, as the mapping works on a copy.
    if (path.empty()) return TRUE;
    Target t;
    if (!GetTarget(dc, &t)) return FALSE;
    Affine m = DeviceTransform(dc);
    std::vector<PathOp> dev = path;
    RECT box{0, 0, 0, 0};
    for (PathOp &op : dev) {
        // The number of points each step really uses. A closing step has none, and mapping its
        // unused zeros would wrongly stretch the box to the origin.
        int n = op.op == PathOp::Curve ? 3 : op.op == PathOp::Close ? 0 : 1;
        for (int i = 0; i < n; i++) {
            double x, y;
            ApplySaturated(m, op.x[i], op.y[i], &x, &y);
            op.x[i] = x;
            op.y[i] = y;
            // Control points are included as well. A Bezier curve stays within the hull of its
            // four points, so the box holds the curve without following it.
            box = UnionRects(box, RECT{int(std::floor(x)) - 1, int(std::floor(y)) - 1, int(std::ceil(x)) + 2,
                                       int(std::ceil(y)) + 2});
        }
    }
    // One builder serves both passes: the fill uses no shift, and the stroke shifts by half a
    // pixel for odd widths, as in StrokeChain.
    auto addPath = [](cairo_t *cr, const std::vector<PathOp> &ops, double shift) {
        for (const PathOp &op : ops) {
            switch (op.op) {
            case PathOp::Move:
                cairo_move_to(cr, op.x[0] + shift, op.y[0] + shift);
                break;
            case PathOp::Line:
                cairo_line_to(cr, op.x[0] + shift, op.y[0] + shift);
                break;
            case PathOp::Curve:
                cairo_curve_to(cr, op.x[0] + shift, op.y[0] + shift, op.x[1] + shift, op.y[1] + shift, op.x[2] + shift,
                               op.y[2] + shift);
                break;
            case PathOp::Close:
                cairo_close_path(cr);
                break;
            }
        }
    };
    std::vector<ShapePart> parts;
    BrushObj *brush = CurrentBrush(dc);
    if (fill && brush->style != BS_NULL) {
        cairo_fill_rule_t rule = dc->s.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
        parts.push_back({[dev, rule, addPath](cairo_t *cr) {
                             addPath(cr, dev, 0);
                             cairo_set_fill_rule(cr, rule);
                             cairo_fill(cr);
                         },
                         BrushPaint(dc, brush)});
    }
    PenInfo pen = GetPenInfo(dc);
    if (stroke && !pen.none) {
        double w = pen.cosmetic ? 1 : pen.width;
        double c = (pen.cosmetic || int(std::lround(w)) % 2 == 1) ? 0.5 : 0.0;
        PenInfo info = pen;
        parts.push_back({[dev, w, c, info, addPath](cairo_t *cr) {
                             addPath(cr, dev, c);
                             cairo_set_line_width(cr, w);
                             // A cosmetic stroke ends flat at its end points; any other cap would
                             // extend it by half a pixel.
                             cairo_set_line_cap(cr, info.cosmetic ? CAIRO_LINE_CAP_BUTT : info.cap);
                             cairo_set_line_join(cr, info.join);
                             cairo_stroke(cr);
                         },
                         pen.paint});
        // The box grows only when there is a stroke, since the fill stays within the mapped
        // points.
        int mg = int(std::ceil(w)) + 1;
        box = RECT{box.left - mg, box.top - mg, box.right + mg, box.bottom + mg};
    }
    PaintParts(dc, t, box, parts, dc->s.rop2);
    return TRUE;
}

} // namespace gdi_impl
