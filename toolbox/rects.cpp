// Rectangle and point calls; none of them knows about ports, zoom or margins.
#include "toolbox/rects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Adds in unsigned arithmetic, so extreme values wrap as 32-bit sums instead of overflowing.
static int32_t AddWrapped(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

static int32_t SubtractWrapped(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}

Rect *SetRect(Rect *r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
    return r;
}

Rect *OffsetRect(Rect *r, int32_t dh, int32_t dv) {
    r->left = AddWrapped(r->left, dh);
    r->right = AddWrapped(r->right, dh);
    r->top = AddWrapped(r->top, dv);
    r->bottom = AddWrapped(r->bottom, dv);
    return r;
}

// The sides may cross, since nothing is clamped: insetting 0..10 by 6 gives left 6 and right 4,
// which EmptyRect then reports as empty.
void InsetRect(Rect *r, int32_t dh, int32_t dv) {
    r->left = AddWrapped(r->left, dh);
    r->right = SubtractWrapped(r->right, dh);
    r->top = AddWrapped(r->top, dv);
    r->bottom = SubtractWrapped(r->bottom, dv);
}

Boolean PtInRect(int32_t h, int32_t v, const Rect *r) {
    return h >= r->left && h <= r->right && v >= r->top && v <= r->bottom;
}

// Reversed sides count as empty too, so a rectangle dragged backwards must go through
// NormalizeRect first.
Boolean EmptyRect(const Rect *r) {
    // Compared as 64-bit differences so that far-apart sides cannot overflow.
    return int64_t(r->right) - r->left <= 0 || int64_t(r->bottom) - r->top <= 0;
}

void UnionRect(const Rect *a, const Rect *b, Rect *dst) {
    // Both sources are tested before dst is written, because dst may be a or b.
    bool aEmpty = EmptyRect(a);
    bool bEmpty = EmptyRect(b);
    if (aEmpty && bEmpty) {
        SetRect(dst, 0, 0, 0, 0);
        return;
    }
    if (aEmpty) {
        *dst = *b;
        return;
    }
    if (bEmpty) {
        *dst = *a;
        return;
    }
    Rect u{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
           std::max(a->bottom, b->bottom)};
    *dst = u;
}

Boolean SectRect(const Rect *a, const Rect *b, Rect *dst) {
    // Rectangles that merely touch do not intersect: 0..10 and 10..20 give left 10 and right 10, a
    // width of zero, although PtInRect finds h = 10 inside both.
    Rect s{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (EmptyRect(&s)) {
        SetRect(dst, 0, 0, 0, 0);
        return false;
    }
    *dst = s;
    return true;
}

int NormalizeRect(Rect *r) {
    if (r->right < r->left) std::swap(r->left, r->right);
    if (r->bottom < r->top) std::swap(r->top, r->bottom);
    return 0;
}

Point *SetPt(Point *p, int32_t h, int32_t v) {
    p->h = h;
    p->v = v;
    return p;
}

int LoWord(uint32_t value) {
    return int(value & 0xFFFF);
}

int HiWord(uint32_t value) {
    return int(value >> 16);
}

int32_t IntPower(int32_t a, int32_t n) {
    uint32_t result = 1;
    // A negative n skips the loop and leaves 1. Unsigned products keep the low 32 bits, so -3 to
    // the power 3 still reads back as -27, while 2 to the power 32 gives 0.
    for (int32_t i = 0; i < n; i++)
        result *= uint32_t(a);
    return int32_t(result);
}

// Truncates toward zero into 32 bits; values outside the range (or not a number) are clamped
// rather than left to undefined conversion.
static int32_t TruncateToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return int32_t(x);
}

int RotatePoint(Point *p, int32_t ch, int32_t cv, double c, double s) {
    // Both offsets are taken before p->h is overwritten, because the new v also depends on the old
    // h. Subtracting as doubles avoids integer overflow.
    double dh = double(p->h) - ch;
    double dv = double(p->v) - cv;
    p->h = TruncateToInt32(ch + (c * dh - s * dv));
    p->v = TruncateToInt32(cv + (s * dh + c * dv));
    return 0;
}

int RotateRect(Rect *r, int32_t ch, int32_t cv, double degrees, int32_t pen, int32_t draw) {
    double theta = degrees * std::numbers::pi / 180.0;
    double c = std::cos(theta);
    // The sine is negated because v grows downwards. With 90 degrees about (0, 0), s is -1 and the
    // point (10, 0) lands on (0, -10), above the centre.
    double s = -std::sin(theta);
    Point corners[4] = {{r->left, r->top}, {r->right, r->top}, {r->right, r->bottom}, {r->left, r->bottom}};
    for (Point &corner : corners)
        RotatePoint(&corner, ch, cv, c, s);
    // The box starts from a turned corner rather than zeros, which would wrongly pull the origin
    // into it. Turning 45 degrees grows the box: -5..5 about (0, 0) becomes -7..7, so turning back
    // does not restore the rectangle.
    Rect box{corners[0].h, corners[0].v, corners[0].h, corners[0].v};
    for (const Point &corner : corners) {
        box.left = std::min(box.left, corner.h);
        box.right = std::max(box.right, corner.h);
        box.top = std::min(box.top, corner.v);
        box.bottom = std::max(box.bottom, corner.v);
    }
    *r = box;
    return 0;
}
