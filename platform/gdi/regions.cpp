// Transforms and regions: affine arithmetic, region algebra on disjoint rectangles, the region
// calls and the clipping calls of a context.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi_impl {

// The fields are passed in order, so a to f stand for eM11, eM12, eM21, eM22, eDx and eDy; ToXform
// depends on the same order.
Affine FromXform(const XFORM &x) {
    return Affine{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
}
// XFORM holds floats, so digits beyond single precision are lost here and a round trip through
// FromXform need not be exact.
XFORM ToXform(const Affine &m) {
    return XFORM{float(m.a), float(m.b), float(m.c), float(m.d), float(m.e), float(m.f)};
}

// Right and bottom are exclusive, so equal edges already mean no area. A rectangle with swapped
// edges counts as empty too, which is why callers put the corners in order first.
bool RectEmpty(const RECT &r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Every empty result becomes {0, 0, 0, 0}. For example, {0, 0, 10, 10} and {10, 0, 20, 10} only
// touch: left and right both come out as 10, and the zero rectangle is returned.
RECT IntersectRects(const RECT &a, const RECT &b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

// An empty operand is left out instead of stretching the result. Box relies on this: it starts
// from {0, 0, 0, 0}, and a single {50, 50, 60, 60} must not grow to include the origin.
RECT UnionRects(const RECT &a, const RECT &b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Corners may come in either order: {10, 10, 0, 0} is stored as {0, 0, 10, 10}. A rectangle
// without width or height gives a region with no rectangles, so empty ones never enter the list
// here.
Region Region::FromRect(const RECT &r) {
    Region g;
    RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
    if (!RectEmpty(n)) g.rects.push_back(n);
    return g;
}

RECT Region::Box() const {
    RECT b{0, 0, 0, 0};
    for (const RECT &r : rects)
        b = UnionRects(b, r);
    return b;
}

// Left and top edges belong to the region, right and bottom do not, so a point on the edge shared
// by two rectangles is counted in just one of them.
bool Region::Contains(int x, int y) const {
    for (const RECT &r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

void Region::Offset(int dx, int dy) {
    for (RECT &r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// The x-intervals of the rectangles of `rects` that cover the band starting at y, merged and
// sorted. `rects` are sorted by top; `next` is the first one not yet seen and `active` holds the
// ones seen that may still cover later bands.
namespace {
// Holds only a pointer to the rectangles, so the vector must outlive the sweep and stay unchanged
// while it runs.
struct Sweep {
    const std::vector<RECT> *rects;
    size_t next = 0;
    std::vector<RECT> active;
    // Must be called with y growing from call to call: rectangles are taken once through `next`
    // and dropped for good when passed. The runs hold for the whole band down to the next edge,
    // because the callers step through every top and bottom.
    std::vector<std::pair<LONG, LONG>> Runs(LONG y) {
        while (next < rects->size() && (*rects)[next].top <= y)
            active.push_back((*rects)[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const RECT &r) { return r.bottom <= y; }),
                     active.end());
        std::vector<std::pair<LONG, LONG>> runs;
        runs.reserve(active.size());
        for (const RECT &r : active)
            runs.emplace_back(r.left, r.right);
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<LONG, LONG>> merged;
        for (const auto &run : runs) {
            // Using <= joins runs that touch as well as those that overlap: {0, 5} and {5, 9}
            // become {0, 9}. The same covered area therefore gives the same runs however it was
            // cut up, which AppendBand needs for its comparison.
            if (!merged.empty() && run.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, run.second);
            else
                merged.push_back(run);
        }
        return merged;
    }
};

// The runs of a band under the mode, from the runs of a and b (each sorted and disjoint).
std::vector<std::pair<LONG, LONG>> CombineRuns(const std::vector<std::pair<LONG, LONG>> &a,
                                               const std::vector<std::pair<LONG, LONG>> &b, int mode) {
    // All run ends cut the band into strips, and each strip lies wholly inside or outside a and b,
    // so testing its left end is enough. With a = {0, 10} and b = {5, 15} the cuts are 0, 5, 10,
    // 15: AND gives {5, 10}, OR {0, 15}, XOR {0, 5} and {10, 15}, and the remaining case, a minus
    // b, {0, 5}.
    std::vector<LONG> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (const auto *g : {&a, &b})
        for (const auto &run : *g) {
            xs.push_back(run.first);
            xs.push_back(run.second);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<std::pair<LONG, LONG>> out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); i++) {
        LONG x = xs[i];
        // x only grows, so the indexes never go back. A run ending exactly at x is skipped because
        // its right end is exclusive.
        while (ia < a.size() && a[ia].second <= x)
            ia++;
        while (ib < b.size() && b[ib].second <= x)
            ib++;
        bool inA = ia < a.size() && a[ia].first <= x;
        bool inB = ib < b.size() && b[ib].first <= x;
        bool in = mode == RGN_AND   ? (inA && inB)
                  : mode == RGN_OR  ? (inA || inB)
                  : mode == RGN_XOR ? (inA != inB)
                                    : (inA && !inB);
        if (!in) continue;
        // A strip that starts where the last one ended extends it, which keeps the output free of
        // touching runs.
        if (!out.empty() && out.back().second == x)
            out.back().second = xs[i + 1];
        else
            out.emplace_back(x, xs[i + 1]);
    }
    return out;
}

// Appends a band of runs from top to bottom, merged with the band above when its runs are equal.
void AppendBand(Region *out, std::vector<std::pair<LONG, LONG>> *previous, LONG top, LONG bottom,
                const std::vector<std::pair<LONG, LONG>> &runs) {
    // A gap ends the merging: with `previous` cleared, the next band starts new rectangles even if
    // its runs equal those above the gap.
    if (runs.empty()) {
        previous->clear();
        return;
    }
    if (runs == *previous && !out->rects.empty() && out->rects.back().bottom == top) {
        // The last runs.size() rectangles are exactly those of the previous band, in the same
        // order, so moving their bottoms extends the whole band at once.
        for (size_t k = out->rects.size() - runs.size(); k < out->rects.size(); k++)
            out->rects[k].bottom = bottom;
        return;
    }
    for (const auto &run : runs)
        out->rects.push_back(RECT{run.first, top, run.second, bottom});
    *previous = runs;
}

// Takes its argument by value, so the caller's region keeps its own order while the sweep gets the
// sorted copy it needs.
std::vector<RECT> SortedByTop(std::vector<RECT> rects) {
    std::stable_sort(rects.begin(), rects.end(), [](const RECT &p, const RECT &q) { return p.top < q.top; });
    return rects;
}

std::vector<LONG> BandEdges(const std::vector<RECT> &a, const std::vector<RECT> &b) {
    std::vector<LONG> ys;
    ys.reserve(2 * (a.size() + b.size()));
    for (const auto *g : {&a, &b})
        for (const RECT &r : *g) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

} // namespace

// Accepts rectangles that overlap, in any order and with swapped corners. For {0, 0, 10, 10} and
// {5, 5, 15, 15} the edges are 0, 5, 10, 15 and the bands have runs {0, 10}, {0, 15} and {5, 15},
// giving three disjoint rectangles.
Region RegionFromRects(const std::vector<RECT> &input) {
    std::vector<RECT> rects;
    rects.reserve(input.size());
    for (const RECT &r : input) {
        RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
        if (!RectEmpty(n)) rects.push_back(n);
    }
    rects = SortedByTop(std::move(rects));
    std::vector<LONG> ys = BandEdges(rects, {});
    Sweep sweep{&rects};
    Region out;
    std::vector<std::pair<LONG, LONG>> previous;
    for (size_t j = 0; j + 1 < ys.size(); j++)
        AppendBand(&out, &previous, ys[j], ys[j + 1], sweep.Runs(ys[j]));
    return out;
}

// One sweep down the edges of both regions: in each band the runs of a and b are combined, and
// equal neighbouring bands are merged vertically.
Region CombineRegions(const Region &a, const Region &b, int mode) {
    // The early returns hand back an operand with its rectangles as they are, without a sweep.
    // Results are therefore not always cut into the same bands, and equal areas may have different
    // lists.
    if (mode == RGN_COPY) return a;
    if (mode == RGN_AND && (a.Empty() || b.Empty())) return Region{};
    if (mode == RGN_OR || mode == RGN_XOR) {
        if (a.Empty()) return b;
        if (b.Empty()) return a;
    }
    if (mode == RGN_DIFF && (a.Empty() || b.Empty())) return a;
    std::vector<RECT> ra = SortedByTop(a.rects), rb = SortedByTop(b.rects);
    std::vector<LONG> ys = BandEdges(ra, rb);
    // Each region has its own sweep, but both are asked for the same y, so their runs describe the
    // same band.
    Sweep sa{&ra}, sb{&rb};
    Region out;
    std::vector<std::pair<LONG, LONG>> previous;
    for (size_t j = 0; j + 1 < ys.size(); j++)
        AppendBand(&out, &previous, ys[j], ys[j + 1], CombineRuns(sa.Runs(ys[j]), sb.Runs(ys[j]), mode));
    return out;
}

Region IntersectRegions(const Region &a, const Region &b) {
    // Two single rectangles need no sweep; their intersection is at most one rectangle, and
    // FromRect turns the zero rectangle into an empty region.
    if (a.rects.size() == 1 && b.rects.size() == 1) {
        RECT r = IntersectRects(a.rects[0], b.rects[0]);
        return Region::FromRect(r);
    }
    return CombineRegions(a, b, RGN_AND);
}

} // namespace gdi_impl

using namespace gdi_impl;

static RegionObj *FindRgn(HRGN h) {
    return FindAs<RegionObj>(h, Kind::Region);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // The registry takes ownership of the object and the caller gets only the handle. An empty
    // rectangle still yields a region object, one with no rectangles.
    auto r = std::make_unique<RegionObj>();
    r->rgn = Region::FromRect(RECT{left, top, right, bottom});
    return static_cast<HRGN>(ToHandle(RegisterObject(std::move(r))));
}

HRGN CreateRectRgnIndirect(const RECT *rect) {
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
    RegionObj *r = FindRgn(h);
    if (!r) return FALSE;
    r->rgn = Region::FromRect(RECT{left, top, right, bottom});
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    RegionObj *d = FindRgn(destination);
    RegionObj *a = FindRgn(source1);
    // The range test relies on the mode constants running without gaps from RGN_AND to RGN_COPY.
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY) {
        d->rgn = a->rgn;
        return d->rgn.Complexity();
    }
    // The second source is looked up only after the copy case, so RGN_COPY works without a valid
    // one.
    RegionObj *b = FindRgn(source2);
    if (!b) return ERROR;
    // The result is built completely before it is assigned, so the destination may also be one of
    // the sources.
    d->rgn = CombineRegions(a->rgn, b->rgn, mode);
    return d->rgn.Complexity();
}

int OffsetRgn(HRGN h, int dx, int dy) {
    RegionObj *r = FindRgn(h);
    if (!r) return ERROR;
    r->rgn.Offset(dx, dy);
    return r->rgn.Complexity();
}

int GetRgnBox(HRGN h, LPRECT box) {
    RegionObj *r = FindRgn(h);
    if (!r || !box) return ERROR;
    *box = r->rgn.Box();
    return r->rgn.Complexity();
}

BOOL PtInRegion(HRGN h, int x, int y) {
    RegionObj *r = FindRgn(h);
    return r && r->rgn.Contains(x, y);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObj *ra = FindRgn(a);
    RegionObj *rb = FindRgn(b);
    if (!ra || !rb) return FALSE;
    // Compares areas, not lists: the XOR is empty exactly when both cover the same points, even if
    // their rectangles are cut differently. Two empty regions are equal.
    return CombineRegions(ra->rgn, rb->rgn, RGN_XOR).Empty();
}

DWORD GetRegionData(HRGN h, DWORD size, RGNDATA *data) {
    RegionObj *r = FindRgn(h);
    if (!r) return 0;
    DWORD needed = DWORD(sizeof(RGNDATAHEADER) + r->rgn.rects.size() * sizeof(RECT));
    // A null buffer asks for the size in bytes. A buffer that is too small gives 0 and is left
    // untouched.
    if (!data) return needed;
    if (size < needed) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = 1;
    data->rdh.nCount = DWORD(r->rgn.rects.size());
    data->rdh.nRgnSize = DWORD(r->rgn.rects.size() * sizeof(RECT));
    data->rdh.rcBound = r->rgn.Box();
    // The test avoids calling memcpy for an empty region, where the vector's data pointer may be
    // null.
    if (!r->rgn.rects.empty()) std::memcpy(data->Buffer, r->rgn.rects.data(), r->rgn.rects.size() * sizeof(RECT));
    return needed;
}

// ----- clipping ---------------------------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN rgn) {
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

// No clip at all is reported as a simple region, which differs from a clip that is set but empty.
static int ClipResult(DcObj *dc) {
    if (!dc->s.hasClip) return SIMPLEREGION;
    return dc->s.clip.Complexity();
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DcObj *dc = FindDc(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    RegionObj *r = FindRgn(rgn);
    if (!r) {
        // Without a region only RGN_COPY makes sense, and it removes the clip. hasClip must go
        // false: an empty region with hasClip true would hide everything.
        if (mode != RGN_COPY) return ERROR;
        dc->s.hasClip = false;
        dc->s.clip = Region{};
    } else if (mode == RGN_COPY || !dc->s.hasClip) {
        // Without a clip the area is unbounded: AND and COPY give the region, OR gives everything.
        if (mode == RGN_OR && !dc->s.hasClip) return ClipResult(dc);
        if (mode == RGN_DIFF && !dc->s.hasClip) {
            // Subtraction needs a finite area to start from, so a box reaching 1 << 27 units each
            // way serves as the whole plane.
            Region all = Region::FromRect(RECT{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
            dc->s.clip = CombineRegions(all, r->rgn, RGN_DIFF);
        } else {
            // The clip is a copy, so later changes to the caller's region do not affect it. The
            // coordinates are taken as device units, with no transform applied.
            dc->s.clip = r->rgn;
        }
        dc->s.hasClip = true;
    } else {
        dc->s.clip = CombineRegions(dc->s.clip, r->rgn, mode);
    }
    // Recording comes after the state change because RecordClip is given only the context.
    if (IsRecording(dc)) RecordClip(dc);
    return ClipResult(dc);
}

static Region UnboundedRegion() {
    return Region::FromRect(RECT{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return ERROR;
    // The corners come in logical units while the clip is kept in device units, so they are
    // converted before combining.
    Region r = Region::FromRect(RectToDevice(dc, RECT{left, top, right, bottom}));
    // With no clip yet, the rectangle itself becomes the clip. If it is empty, hasClip is still
    // set and nothing stays visible.
    dc->s.clip = dc->s.hasClip ? IntersectRegions(dc->s.clip, r) : r;
    dc->s.hasClip = true;
    if (IsRecording(dc)) RecordClip(dc);
    return ClipResult(dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return ERROR;
    Region r = Region::FromRect(RectToDevice(dc, RECT{left, top, right, bottom}));
    // Without a clip the rectangle is cut out of the large box, leaving a frame of up to four
    // rectangles around the hole.
    dc->s.clip = CombineRegions(dc->s.hasClip ? dc->s.clip : UnboundedRegion(), r, RGN_DIFF);
    dc->s.hasClip = true;
    if (IsRecording(dc)) RecordClip(dc);
    return ClipResult(dc);
}

// The visible area of a context in device units, before any clip region.
static RECT DeviceArea(DcObj *dc) {
    // A metafile context gets the large box instead of a pixel size. Others use their pixel view,
    // or the device size when there is none.
    if (dc->dcKind == DcKind::Metafile) return RECT{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27};
    PixelView v;
    if (GetPixelView(dc, &v)) return RECT{0, 0, v.width, v.height};
    return RECT{0, 0, dc->dev.widthPx, dc->dev.heightPx};
}

int GetClipBox(HDC hdc, LPRECT box) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !box) return ERROR;
    Region area = Region::FromRect(DeviceArea(dc));
    // The clip and the base clip are separate limits, and both narrow the device area when set.
    if (dc->s.hasClip) area = IntersectRegions(area, dc->s.clip);
    if (dc->s.hasBaseClip) area = IntersectRegions(area, dc->s.baseClip);
    RECT d = area.Box();
    // Back to logical units.
    Affine inv;
    // A transform that cannot be inverted ends the call before the caller's box is written.
    if (!Invert(DeviceTransform(dc), &inv)) return ERROR;
    double xs[2] = {double(d.left), double(d.right)}, ys[2] = {double(d.top), double(d.bottom)};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // All four corners are mapped back, since under rotation or mirroring any of them can give an
    // extreme. With a plain scale of 2, a device box of 0 to 100 comes back as 0 to 50.
    for (double x : xs)
        for (double y : ys) {
            double lx, ly;
            inv.Apply(x, y, &lx, &ly);
            minX = std::min(minX, lx);
            maxX = std::max(maxX, lx);
            minY = std::min(minY, ly);
            maxY = std::max(maxY, ly);
        }
    *box = RECT{RoundToLong(minX), RoundToLong(minY), RoundToLong(maxX), RoundToLong(maxY)};
    if (area.Empty()) return NULLREGION;
    return area.Complexity();
}

int GetClipRgn(HDC hdc, HRGN rgn) {
    DcObj *dc = FindDc(hdc);
    RegionObj *r = FindRgn(rgn);
    if (!dc || !r) return -1;
    // Returns 0 and leaves the caller's region unchanged when no clip is set; 1 means it was
    // overwritten with a copy in device units. The base clip is not included.
    if (!dc->s.hasClip) return 0;
    r->rgn = dc->s.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    int dx, dy;
    // The point is converted once and then checked against the same three limits GetClipBox
    // combines, without building a region.
    ToDeviceInt(dc, x, y, &dx, &dy);
    RECT area = DeviceArea(dc);
    if (dx < area.left || dx >= area.right || dy < area.top || dy >= area.bottom) return FALSE;
    if (dc->s.hasClip && !dc->s.clip.Contains(dx, dy)) return FALSE;
    if (dc->s.hasBaseClip && !dc->s.baseClip.Contains(dx, dy)) return FALSE;
    return TRUE;
}
