// Paths: glyph outlines of strings against FreeType's own outlines, arcs on their ellipses,
// rounded rectangles, figures and point types, bounds, transforms, matrices.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <cmath>

namespace {

// Builds paths through the flat GDI+ calls and checks them by reading back points, type bytes and
// bounds. PathHolder creates the path and deletes it when it goes out of scope. Each query on it
// asks the library again and returns a copy, so a result fetched before the path was changed is
// stale. Figures cuts the type bytes into index ranges, and SignedArea walks one such range over
// the matching points. Expected values come from FreeType's glyph metrics or from plain geometry.
struct PathHolder {
    GpPath *path = nullptr;
    // EXPECT, not ASSERT: ASSERT returns from the function, which neither a constructor nor the
    // value-returning helpers below allow. A failed creation is recorded and the test runs on.
    explicit PathHolder(FillMode mode = FillModeAlternate) { EXPECT_EQ(GdipCreatePath(mode, &path), Ok); }
    ~PathHolder() { GdipDeletePath(path); }
    std::vector<PointF> Points() const {
        INT n = 0;
        GdipGetPointCount(path, &n);
        std::vector<PointF> p(static_cast<size_t>(n));
        // An empty path skips the fetch, because data() of an empty vector may be null. The caller
        // then gets an empty vector.
        if (n) {
            EXPECT_EQ(GdipGetPathPoints(path, p.data(), n), Ok);
        }
        return p;
    }
    std::vector<BYTE> Types() const {
        INT n = 0;
        GdipGetPointCount(path, &n);
        std::vector<BYTE> t(static_cast<size_t>(n));
        if (n) {
            EXPECT_EQ(GdipGetPathTypes(path, t.data(), n), Ok);
        }
        return t;
    }
    RectF Bounds() const {
        RectF r{};
        EXPECT_EQ(GdipGetPathWorldBounds(path, &r, nullptr, nullptr), Ok);
        return r;
    }
};

// The figures of a path as [first, last] point indices.
std::vector<std::pair<size_t, size_t>> Figures(const std::vector<BYTE> &types) {
    std::vector<std::pair<size_t, size_t>> figures;
    for (size_t i = 0; i < types.size(); i++) {
        // The mask drops flag bits such as the close flag, so a closing line point still counts as
        // a line. The types {0, 1, 1, 0x81, 0, 3, 3, 3} give the figures [0, 3] and [4, 7].
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart) figures.push_back({i, i});
        // Extends the newest figure to this point. It needs the first type to be a start point,
        // since back() on an empty vector is undefined.
        figures.back().second = i;
    }
    return figures;
}

// Twice the signed area of a figure's control polygon (positive: clockwise on the screen).
double SignedArea(const std::vector<PointF> &p, size_t first, size_t last) {
    double a = 0;
    for (size_t i = first; i <= last; i++) {
        const PointF &q = p[i];
        // The last point pairs with the first, which adds the closing edge. The square (0,0),
        // (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, twice its area, and is positive because y
        // grows downwards.
        const PointF &r = p[i == last ? first : i + 1];
        a += double(q.X) * r.Y - double(r.X) * q.Y;
    }
    return a;
}

} // namespace

TEST_F(GdiplusTest, StringOutlineBoundsMatchTheGlyphBox) {
    // "8" in Liberation Sans (the face of "Arial"), against FreeType's exact outline box.
    FreeTypeFace ft("Liberation Sans");
    FT_BBox box = ft.Box(U'8');
    const REAL em = 100;
    // Pixels per font unit: with 2048 units to the em this is 100 / 2048, about 0.0488.
    double k = em / ft.Upem();
    FamilyHolder family(u"Liberation Sans");
    // A shared generic format, not one made for this test, so it is not deleted at the end.
    GpStringFormat *typographic = nullptr;
    ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
    struct Case {
        const char *name;
        const GpStringFormat *format;
        double padding; // the default format's 1/6 em before the text
    };
    const Case cases[] = {{"default format", nullptr, em / 6.0}, {"typographic format", typographic, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathHolder p(FillModeWinding);
        // With no width or height the rectangle serves as a mere origin: nothing wraps at it.
        RectF origin{0, 0, 0, 0};
        ASSERT_EQ(GdipAddPathString(p.path, u"8", -1, family.family, FontStyleRegular, em, &origin, c.format), Ok);
        auto types = p.Types();
        auto figures = Figures(types);
        ASSERT_GE(figures.size(), 3u) << "an 8 has an outer and two inner contours";
        for (auto [first, last] : figures)
            EXPECT_TRUE(types[last] & PathPointTypeCloseSubpath);
        RectF b = p.Bounds();
        // The base line lies one cell ascent below the layout origin.
        double baseline = ft.WinAscent() * k;
        EXPECT_NEAR(b.X, c.padding + box.xMin * k, 1e-3);
        EXPECT_NEAR(b.Width, (box.xMax - box.xMin) * k, 1e-3);
        // FreeType's y grows upwards from the base line and the path's y downwards, so the glyph's
        // yMax becomes the top edge of the bounds.
        EXPECT_NEAR(b.Y, baseline - box.yMax * k, 1e-3);
        EXPECT_NEAR(b.Height, (box.yMax - box.yMin) * k, 1e-3);
    }
}

TEST_F(GdiplusTest, ZeroHasOuterAndInnerContoursOfOppositeWinding) {
    FamilyHolder family(u"Arial");
    PathHolder p(FillModeWinding);
    RectF origin{0, 0, 0, 0};
    ASSERT_EQ(GdipAddPathString(p.path, u"0", 1, family.family, FontStyleRegular, 72, &origin, nullptr), Ok);
    auto points = p.Points();
    auto figures = Figures(p.Types());
    // ASSERT, because figures[0] and figures[1] are indexed right below.
    ASSERT_EQ(figures.size(), 2u);
    double outer = SignedArea(points, figures[0].first, figures[0].second);
    double inner = SignedArea(points, figures[1].first, figures[1].second);
    // The product is negative exactly when the signs differ, so the check depends neither on which
    // contour comes first nor on which way the outer one turns.
    EXPECT_LT(outer * inner, 0) << "opposite windings";
    // One contour lies inside the other.
    auto box = [&](std::pair<size_t, size_t> f) {
        // Bounds() would cover both contours at once, so this box is taken from one figure's
        // points, Bezier control points included.
        RectF r{points[f.first].X, points[f.first].Y, 0, 0};
        REAL right = r.X, bottom = r.Y;
        for (size_t i = f.first; i <= f.second; i++) {
            r.X = std::min(r.X, points[i].X), r.Y = std::min(r.Y, points[i].Y);
            right = std::max(right, points[i].X), bottom = std::max(bottom, points[i].Y);
        }
        r.Width = right - r.X, r.Height = bottom - r.Y;
        return r;
    };
    RectF a = box(figures[0]), b = box(figures[1]);
    // The order of the contours is not assumed: the wider one is taken as the outer.
    if (a.Width < b.Width) std::swap(a, b);
    EXPECT_LT(a.X, b.X);
    EXPECT_LT(a.Y, b.Y);
    EXPECT_GT(a.X + a.Width, b.X + b.Width);
    EXPECT_GT(a.Y + a.Height, b.Y + b.Height);
    // Curves come as groups of three Bezier points after an on-curve point.
    auto types = p.Types();
    // The step depends on the type found: types 0, 3, 3, 3, 1 are visited at 0, 1 and 4, so a
    // curve is tested once, at its first control point.
    for (size_t i = 0; i < types.size();) {
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeBezier) {
            ASSERT_LT(i + 2, types.size());
            EXPECT_EQ(types[i + 1] & PathPointTypePathTypeMask, PathPointTypeBezier);
            EXPECT_EQ(types[i + 2] & PathPointTypePathTypeMask, PathPointTypeBezier);
            i += 3;
        } else {
            i++;
        }
    }
}

TEST_F(GdiplusTest, TextOutlineFlippedIntoItsOwnHeight) {
    // The outline service of the vector exports: bounds, then the matrix (1, 0, 0, -1, 0, H), so
    // that the outline stands upright with its lowest point at 0.
    FamilyHolder family(u"Helvetica");
    GpStringFormat *format = nullptr;
    ASSERT_EQ(GdipCreateStringFormat(0, LANG_NEUTRAL, &format), Ok);
    PathHolder p(FillModeWinding);
    Rect origin{0, 0, 0, 0};
    ASSERT_EQ(GdipAddPathStringI(p.path, u"4711", 4, family.family, FontStyleRegular, 10, &origin, format), Ok);
    RectF before = p.Bounds();
    GpMatrix *identity = nullptr;
    GpMatrix *flip = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&identity), Ok);
    ASSERT_EQ(GdipCreateMatrix(&flip), Ok);
    ASSERT_EQ(GdipSetMatrixElements(flip, 1, 0, 0, -1, 0, before.Height), Ok);
    // The identity and null matrices must both leave the path as it is, because the bounds
    // expected below account for the flip alone.
    EXPECT_EQ(GdipTransformPath(p.path, identity), Ok);
    EXPECT_EQ(GdipTransformPath(p.path, flip), Ok);
    EXPECT_EQ(GdipTransformPath(p.path, nullptr), Ok);
    RectF after = p.Bounds();
    EXPECT_NEAR(after.X, before.X, 1e-4);
    EXPECT_NEAR(after.Width, before.Width, 1e-4);
    // The flip sends y to H - y, so the old bottom edge becomes the new top. With Y = 2 and H = 7
    // the edges 2 and 9 go to 5 and -2: the new Y is -2 and the height stays 7.
    EXPECT_NEAR(after.Y, before.Height - (before.Y + before.Height), 1e-4);
    EXPECT_NEAR(after.Height, before.Height, 1e-4);
    REAL elements[6];
    EXPECT_EQ(GdipGetMatrixElements(flip, elements), Ok);
    EXPECT_EQ(elements[3], -1);
    EXPECT_EQ(elements[5], before.Height);
    // Bounds through a matrix, without changing the path.
    RectF shifted{};
    GpMatrix *move = nullptr;
    ASSERT_EQ(GdipCreateMatrix2(1, 0, 0, 1, 100, 50, &move), Ok);
    EXPECT_EQ(GdipGetPathWorldBounds(p.path, &shifted, move, nullptr), Ok);
    EXPECT_NEAR(shifted.X, after.X + 100, 1e-3);
    EXPECT_NEAR(shifted.Y, after.Y + 50, 1e-3);
    GdipDeleteMatrix(identity);
    GdipDeleteMatrix(flip);
    GdipDeleteMatrix(move);
    GdipDeleteStringFormat(format);
}

TEST_F(GdiplusTest, StringOutlineOfAnUnknownFamilyIsRefused) {
    GpFontFamily *family = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Family", nullptr, &family), FontFamilyNotFound);
    EXPECT_EQ(family, nullptr);
    PathHolder p;
    RectF origin{0, 0, 0, 0};
    // The family is still null after the failed lookup. The call must refuse it and add no points.
    EXPECT_EQ(GdipAddPathString(p.path, u"7", -1, family, 0, 10, &origin, nullptr), InvalidParameter);
    EXPECT_TRUE(p.Points().empty());
    // Starts with ones, so the zero size checked below must have been written by the call.
    RectF b{1, 1, 1, 1};
    EXPECT_EQ(GdipGetPathWorldBounds(p.path, &b, nullptr, nullptr), Ok);
    EXPECT_EQ(b.Width, 0);
    EXPECT_EQ(b.Height, 0);
}

TEST_F(GdiplusTest, ArcsLieOnTheirEllipseClockwiseFromTheXAxis) {
    struct Case {
        REAL x, y, w, h, start, sweep;
    };
    static const Case kCases[] = {
        {0, 0, 100, 100, 0, 90},   // a quarter circle from (100, 50) to (50, 100)
        {10, 20, 80, 40, 180, 90}, // an ellipse's top-left quarter
        {0, 0, 60, 30, 45, -135},  // counter-clockwise, on the ellipse's own angles
        {0, 0, 40, 40, 30, 300},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.sweep);
        PathHolder p;
        ASSERT_EQ(GdipAddPathArc(p.path, c.x, c.y, c.w, c.h, c.start, c.sweep), Ok);
        auto pts = p.Points();
        auto types = p.Types();
        ASSERT_GE(pts.size(), 4u);
        EXPECT_EQ(types[0], PathPointTypeStart);
        // One start point, then three points for each Bezier segment: 4, 7, 10 and so on.
        EXPECT_EQ((pts.size() - 1) % 3, 0u);
        double cx = c.x + c.w / 2, cy = c.y + c.h / 2, rx = c.w / 2, ry = c.h / 2;
        auto onEllipse = [&](const PointF &q) {
            double u = (q.X - cx) / rx, v = (q.Y - cy) / ry;
            return u * u + v * v;
        };
        // End points where the rays at the start and end angles meet the ellipse.
        for (double angle : {double(c.start), double(c.start + c.sweep)}) {
            // Exact comparison works here, since both sides are the same REAL widened to double.
            const PointF &q = angle == c.start ? pts.front() : pts.back();
            EXPECT_NEAR(onEllipse(q), 1, 1e-4);
            // The angle is that of a ray from the centre, not the ellipse's parameter. In the 60 x
            // 30 case the ray at 45 degrees meets the ellipse near (43.4, 28.4), while the
            // parameter 45 would give (51.2, 25.6) and fail the cross product.
            double a = angle * M_PI / 180;
            double cross = (q.X - cx) * std::sin(a) - (q.Y - cy) * std::cos(a);
            double dot = (q.X - cx) * std::cos(a) + (q.Y - cy) * std::sin(a);
            EXPECT_NEAR(cross, 0, 1e-3);
            // A zero cross product also fits the point on the opposite side of the centre. The
            // positive dot product rules that out.
            EXPECT_GT(dot, 0);
        }
        // The curve's midpoints stay on the ellipse (within the approximation's error).
        for (size_t i = 1; i + 2 < pts.size(); i += 3) {
            // Neighbouring segments share a point, so p0 is the end of the segment before or the
            // start point. The weights 1, 3, 3, 1 over 8 are the cubic's value at t = 1/2.
            const PointF &p0 = pts[i - 1], &p1 = pts[i], &p2 = pts[i + 1], &p3 = pts[i + 2];
            PointF mid{(p0.X + 3 * p1.X + 3 * p2.X + p3.X) / 8, (p0.Y + 3 * p1.Y + 3 * p2.Y + p3.Y) / 8};
            EXPECT_NEAR(onEllipse(mid), 1, 2e-3);
        }
    }
}

TEST_F(GdiplusTest, RoundedRectangleFiguresJoinAndClose) {
    // Arcs and lines continue one figure (joined by lines), closing makes the next start anew.
    PathHolder p;
    const int x = 10, y = 20, w = 60, h = 30, r = 8;
    // Each piece begins where the last one ended: this arc runs from (10, 28) to (18, 20), and the
    // line after it starts at (x + r, y) = (18, 20).
    ASSERT_EQ(GdipAddPathArcI(p.path, x, y, 2 * r, 2 * r, 180, 90), Ok);
    ASSERT_EQ(GdipAddPathLineI(p.path, x + r, y, x + w - r, y), Ok);
    ASSERT_EQ(GdipAddPathArcI(p.path, x + w - 2 * r, y, 2 * r, 2 * r, 270, 90), Ok);
    ASSERT_EQ(GdipAddPathLineI(p.path, x + w, y + r, x + w, y + h - r), Ok);
    ASSERT_EQ(GdipAddPathArcI(p.path, x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90), Ok);
    ASSERT_EQ(GdipAddPathLineI(p.path, x + w - r, y + h, x + r, y + h), Ok);
    ASSERT_EQ(GdipAddPathArcI(p.path, x, y + h - 2 * r, 2 * r, 2 * r, 90, 90), Ok);
    // No line is added for the left side. The last arc ends at (10, 42), and closing draws the
    // edge back up to (10, 28).
    ASSERT_EQ(GdipClosePathFigure(p.path), Ok);
    auto types = p.Types();
    auto figures = Figures(types);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_TRUE(types.back() & PathPointTypeCloseSubpath);
    RectF b = p.Bounds();
    EXPECT_NEAR(b.X, x, 1e-4);
    EXPECT_NEAR(b.Y, y, 1e-4);
    EXPECT_NEAR(b.Width, w, 1e-4);
    EXPECT_NEAR(b.Height, h, 1e-4);
    // A rectangle after it is a figure of its own: start, three lines, closed.
    ASSERT_EQ(GdipAddPathRectangleI(p.path, 0, 0, 5, 5), Ok);
    // Fetched again, since the earlier vector does not contain the rectangle's points.
    types = p.Types();
    ASSERT_EQ(Figures(types).size(), 2u);
    std::vector<BYTE> tail(types.end() - 4, types.end());
    EXPECT_EQ(tail, (std::vector<BYTE>{0, 1, 1, 1 | PathPointTypeCloseSubpath}));
    // Bounds widened by half a pen.
    GpPen *pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF000000, 4, UnitWorld, &pen), Ok);
    RectF wide{};
    EXPECT_EQ(GdipGetPathWorldBounds(p.path, &wide, nullptr, pen), Ok);
    // The rectangle's left edge at 0 is the leftmost, and half of the pen's width of 4 moves it to
    // -2.
    EXPECT_NEAR(wide.X, -2, 1e-4);
    GdipDeletePen(pen);
}

TEST_F(GdiplusTest, PathCallsRefuseBadArguments) {
    PathHolder p;
    EXPECT_EQ(GdipAddPathArc(p.path, 0, 0, 0, 10, 0, 90), InvalidParameter);
    EXPECT_EQ(GdipSetPathFillMode(p.path, FillMode(7)), InvalidParameter);
    ASSERT_EQ(GdipAddPathLine(p.path, 0, 0, 10, 10), Ok);
    // Both lines bring two points, and the second line's first point becomes a line point instead
    // of a start.
    ASSERT_EQ(GdipAddPathLine(p.path, 20, 0, 30, 0), Ok); // joined: 4 points in one figure
    EXPECT_EQ(Figures(p.Types()).size(), 1u);
    PointF one[1];
    // The count is the buffer's capacity: 1 is too small for 4 points. The null buffer below comes
    // with the right count, so there the pointer is what gets refused.
    EXPECT_EQ(GdipGetPathPoints(p.path, one, 1), InsufficientBuffer);
    BYTE types[1];
    EXPECT_EQ(GdipGetPathTypes(p.path, types, 1), InsufficientBuffer);
    EXPECT_EQ(GdipGetPathPoints(p.path, nullptr, 4), InvalidParameter);
    FillMode mode;
    EXPECT_EQ(GdipGetPathFillMode(p.path, &mode), Ok);
    // Still the mode given at creation: the refused value 7 left it unchanged.
    EXPECT_EQ(mode, FillModeAlternate);
    GpPath *none = nullptr;
    EXPECT_EQ(GdipCreatePath(FillMode(3), &none), InvalidParameter);
}
