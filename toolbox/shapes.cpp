// Shapes, regions and clipping on the current port's context.
#include "toolbox/shapes.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/ports.h"

#include <cmath>
#include <vector>

// A copy of r in device pixels, turned by an active rotation when the call turns.
static RECT DeviceRect(const Rect *r, bool turned) {
    Rect copy = *r;
    ZoomRect(&copy);
    if (turned && gRotationAngle != 0) RotateRectByPicComment(&copy);
    return RECT{copy.left, copy.top, copy.right, copy.bottom};
}

// The fill pattern's own brush (whatever the colour), or null for the solid black and white.
static HBRUSH PatternBrush() {
    return gFillPattern && gFillPattern != gBlackPattern && gFillPattern != gWhitePattern ? gFillPattern : nullptr;
}

// The brush of paint (fore colour) and erase (back colour) fills, or null while the pen is
// hidden. *made tells whether the caller must delete it.
static HBRUSH FillBrush(bool paint, bool *made) {
    *made = false;
    if (gPenStyle == kPenNone) return nullptr;
    if (HBRUSH pattern = PatternBrush()) return pattern;
    *made = true;
    return CreateSolidBrush(paint ? gForeColor : gBackColor);
}

// The frame pen, or null while the pen is hidden. `dottedAllowed`: a width-1 dotted style gives a
// dotted pen (FrameRect, FrameOval); otherwise the solid inside-frame pen.
static HPEN FramePen(bool dottedAllowed) {
    if (gPenStyle == kPenNone) return nullptr;
    if (dottedAllowed && gPenWidth == 1 && gPenStyle == kPenDotted) return CreatePen(PS_DOT, 1, gForeColor);
    return CreatePen(PS_INSIDEFRAME, gPenWidth < 0 ? 0 : gPenWidth, gForeColor);
}

enum class Shape { Rectangle, RoundRect, Ellipse };

// Fills the shape with the brush and no outline.
static void FillShape(Shape shape, const RECT &box, int32_t cornerWidth, int32_t cornerHeight, bool paint) {
    bool made;
    HBRUSH brush = FillBrush(paint, &made);
    if (!brush) return;
    HGDIOBJ oldPen = SelectObject(gPortDC, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(gPortDC, brush);
    switch (shape) {
    case Shape::Rectangle:
        Rectangle(gPortDC, box.left, box.top, box.right, box.bottom);
        break;
    case Shape::RoundRect:
        RoundRect(gPortDC, box.left, box.top, box.right, box.bottom, cornerWidth, cornerHeight);
        break;
    case Shape::Ellipse:
        Ellipse(gPortDC, box.left, box.top, box.right, box.bottom);
        break;
    }
    if (oldBrush) SelectObject(gPortDC, oldBrush);
    if (oldPen) SelectObject(gPortDC, oldPen);
    if (made) DeleteObject(brush);
}

// Outlines the shape with the frame pen and no fill.
static void FrameShape(Shape shape, const RECT &box, int32_t cornerWidth, int32_t cornerHeight, bool dottedAllowed) {
    HPEN pen = FramePen(dottedAllowed);
    if (!pen) return;
    HGDIOBJ oldPen = SelectObject(gPortDC, pen);
    HGDIOBJ oldBrush = SelectObject(gPortDC, GetStockObject(NULL_BRUSH));
    switch (shape) {
    case Shape::Rectangle:
        Rectangle(gPortDC, box.left, box.top, box.right, box.bottom);
        break;
    case Shape::RoundRect:
        RoundRect(gPortDC, box.left, box.top, box.right, box.bottom, cornerWidth, cornerHeight);
        break;
    case Shape::Ellipse:
        Ellipse(gPortDC, box.left, box.top, box.right, box.bottom);
        break;
    }
    if (oldBrush) SelectObject(gPortDC, oldBrush);
    if (oldPen) SelectObject(gPortDC, oldPen);
    DeleteObject(pen);
}

// Rectangle fills go through FillRect, which covers left..right-1 and top..bottom-1. A solid
// colour needs no brush object of its own (one per bar or module otherwise).
static void FillBox(const RECT &box, bool paint) {
    if (gPenStyle == kPenNone) return;
    if (HBRUSH pattern = PatternBrush()) {
        FillRect(gPortDC, &box, pattern);
        return;
    }
    StandInFillRectSolid(gPortDC, &box, paint ? gForeColor : gBackColor);
}

void PaintRect(const Rect *r) {
    if (!r) return;
    FillBox(DeviceRect(r, false), true);
}

void PaintRectRotated(const Rect *r) {
    if (!r) return;
    FillBox(DeviceRect(r, true), true);
}

void EraseRect(const Rect *r) {
    if (!r) return;
    FillBox(DeviceRect(r, false), false);
}

void EraseRectRotated(const Rect *r) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    SetROP2(gPortDC, gPenMode);
    FillBox(box, false);
}

void InvertRect(const Rect *r) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    ::InvertRect(gPortDC, &box);
}

void FrameRect(const Rect *r) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    SetROP2(gPortDC, gPenMode);
    if (gPenWidth == 1 && gPenStyle == kPenDotted) {
        // The dotted outline as one closed polyline: the platform stand-in strokes dotted lines
        // but draws rectangle outlines solid. The pixels are those of the rectangle's outline.
        if (int64_t(box.right) - box.left < 1 || int64_t(box.bottom) - box.top < 1) return;
        HPEN pen = FramePen(true);
        HGDIOBJ oldPen = SelectObject(gPortDC, pen);
        const POINT corners[5] = {{box.left, box.top},
                                  {box.right - 1, box.top},
                                  {box.right - 1, box.bottom - 1},
                                  {box.left, box.bottom - 1},
                                  {box.left, box.top}};
        Polyline(gPortDC, corners, 5);
        if (oldPen) SelectObject(gPortDC, oldPen);
        DeleteObject(pen);
        return;
    }
    FrameShape(Shape::Rectangle, box, 0, 0, true);
}

void PaintRoundRect(const Rect *r, int32_t cornerWidth, int32_t cornerHeight) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    SetROP2(gPortDC, gPenMode);
    FillShape(Shape::RoundRect, box, cornerWidth, cornerHeight, true);
}

void EraseRoundRect(const Rect *r, int32_t cornerWidth, int32_t cornerHeight) {
    if (!r) return;
    FillShape(Shape::RoundRect, DeviceRect(r, true), cornerWidth, cornerHeight, false);
}

void FrameRoundRect(const Rect *r, int32_t cornerWidth, int32_t cornerHeight) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    SetROP2(gPortDC, gPenMode);
    FrameShape(Shape::RoundRect, box, cornerWidth, cornerHeight, false);
}

void PaintOval(const Rect *r) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    SetROP2(gPortDC, gPenMode);
    FillShape(Shape::Ellipse, box, 0, 0, true);
}

void EraseOval(const Rect *r) {
    if (!r) return;
    FillShape(Shape::Ellipse, DeviceRect(r, true), 0, 0, false);
}

void FrameOval(const Rect *r) {
    if (!r) return;
    RECT box = DeviceRect(r, true);
    SetROP2(gPortDC, gPenMode);
    FrameShape(Shape::Ellipse, box, 0, 0, true);
}

void FrameArc(const Rect *r, int32_t startAngle, int32_t arcAngle) {
    (void)arcAngle;
    if (!r) return;
    RECT box = DeviceRect(r, false);
    box.left = TruncateCoordinate(double(box.left) - 1);
    box.top = TruncateCoordinate(double(box.top) - 1);
    const int32_t middleH = TruncateCoordinate(box.left + (double(box.right) - box.left) / 2);
    int32_t endH, endV;
    switch (startAngle) {
    case 0:
        endH = box.left, endV = box.top;
        break;
    case 90:
        endH = box.right, endV = TruncateCoordinate(box.top + (double(box.bottom) - box.top) / 2);
        break;
    case 180:
        endH = box.right, endV = box.bottom;
        break;
    case 270:
        endH = box.left, endV = box.bottom;
        break;
    default:
        return; // no end point for other start angles
    }
    SetROP2(gPortDC, gPenMode);
    HPEN pen = FramePen(false);
    if (!pen) return;
    HGDIOBJ oldPen = SelectObject(gPortDC, pen);
    Arc(gPortDC, box.left, box.top, box.right, box.bottom, middleH, box.bottom, endH, endV);
    if (oldPen) SelectObject(gPortDC, oldPen);
    DeleteObject(pen);
}

// ----- regions and clipping -------------------------------------------------------------------

RgnHandle NewRgn() {
    return CreateRectRgn(0, 0, 0, 0);
}

void DisposeRgn(RgnHandle rgn) {
    if (rgn) DeleteObject(rgn);
}

void GetClip(RgnHandle rgn) {
    if (!rgn) return;
    RECT box;
    if (GetClipBox(gPortDC, &box) == ERROR) return;
    HRGN boxRgn = CreateRectRgnIndirect(&box);
    CombineRgn(rgn, rgn, boxRgn, RGN_OR);
    DeleteObject(boxRgn);
}

void SetClip(RgnHandle rgn) {
    if (!rgn) return;
    SelectClipRgn(gPortDC, rgn);
}

void ClipRect(const Rect *r) {
    if (!r) return;
    RECT box = DeviceRect(r, false);
    HRGN clip = CreateRectRgnIndirect(&box);
    SelectClipRgn(gPortDC, clip);
    DeleteObject(clip);
}

void AddRectToRgn(RgnHandle rgn, const Rect *r) {
    if (!rgn || !r) return;
    HRGN add = CreateRectRgn(r->left, r->top, r->right, r->bottom);
    CombineRgn(rgn, rgn, add, RGN_OR);
    DeleteObject(add);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
    if (!a || !b || !destination) return;
    CombineRgn(destination, a, b, RGN_OR);
}

Boolean EmptyRgn(RgnHandle rgn) {
    if (!rgn) return 1;
    RECT box;
    return GetRgnBox(rgn, &box) == NULLREGION ? 1 : 0;
}

void InvertRgn(RgnHandle rgn) {
    if (rgn) ::InvertRgn(gPortDC, rgn);
}

void FrameRgn(RgnHandle rgn) {
    if (!rgn) return;
    bool made;
    HBRUSH brush = FillBrush(true, &made);
    if (!brush) return;
    ::FrameRgn(gPortDC, rgn, brush, gPenWidth, gPenHeight);
    if (made) DeleteObject(brush);
}

void OpenPoly() {}

void ClosePoly(void *polygon) {
    (void)polygon;
}

void PaintGridPolygon(const Point *points, int32_t count, int32_t h, int32_t v, double unit) {
    if (!points || count < 3 || !(unit > 0) || gPenStyle == kPenNone) return;
    Point origin{ZoomH(h), ZoomV(v)};
    if (gRotationAngle != 0) RotatePointByPicComment(&origin);
    // Grid (x, y) to pixels: x along the text's base line, y against the pixels' downward axis,
    // both turned anticlockwise by the rotation as the text's escapement turns it.
    const double theta = double(gRotationAngle) * M_PI / 180.0;
    const double c = std::cos(theta) * unit, s = std::sin(theta) * unit;
    const XFORM grid{float(c), float(-s), float(-s), float(-c), float(origin.h), float(origin.v)};
    std::vector<POINT> corners;
    corners.reserve(size_t(count));
    for (int32_t i = 0; i < count; i++)
        corners.push_back(POINT{points[i].h, points[i].v});
    const int saved = SaveDC(gPortDC);
    if (saved <= 0) return;
    HBRUSH brush = CreateSolidBrush(gForeColor);
    SetGraphicsMode(gPortDC, GM_ADVANCED);
    ModifyWorldTransform(gPortDC, &grid, MWT_LEFTMULTIPLY);
    SetROP2(gPortDC, R2_COPYPEN);
    SetPolyFillMode(gPortDC, WINDING);
    SelectObject(gPortDC, GetStockObject(NULL_PEN));
    SelectObject(gPortDC, brush);
    Polygon(gPortDC, corners.data(), int(corners.size()));
    RestoreDC(gPortDC, saved);
    DeleteObject(brush);
}
