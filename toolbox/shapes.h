// Shapes (rectangles, rounded rectangles, ovals, an arc) drawn with the pen, pattern and colours
// of toolbox/pens.h, and the region and clipping calls. Every shape call converts a copy of the
// caller's Rect (logical units) to device pixels; the caller's Rect is never changed.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

// A platform region in device pixels of gPortDC; null means none.
typedef HRGN RgnHandle;

// Fills: fore colour (paint) or back colour (erase) while the fill pattern is black or white,
// else the pattern's own brush; nothing while the pen is hidden. Frames: the inside-frame pen of
// gPenWidth in the fore colour (a dotted pen for FrameRect and FrameOval when the width is 1 and
// the style dotted); nothing while the pen is hidden. Shapes marked "turned" take the bounding
// box of the rectangle turned by an active rotation comment.
void PaintRect(const Rect *r);
void PaintRectRotated(const Rect *r); // turned
void EraseRect(const Rect *r);
void EraseRectRotated(const Rect *r); // turned
void InvertRect(const Rect *r);       // turned; inverts even while the pen is hidden
void FrameRect(const Rect *r);        // turned
// Round rectangles take the corner ellipse's size in device pixels (not zoomed).
void PaintRoundRect(const Rect *r, int32_t cornerWidth, int32_t cornerHeight); // turned
void EraseRoundRect(const Rect *r, int32_t cornerWidth, int32_t cornerHeight); // turned
void FrameRoundRect(const Rect *r, int32_t cornerWidth, int32_t cornerHeight); // turned
void PaintOval(const Rect *r);                                                 // turned
void EraseOval(const Rect *r);                                                 // turned
void FrameOval(const Rect *r);                                                 // turned
// A quarter-style arc anticlockwise from the bottom centre of the ellipse in r (left and top
// moved out by one pixel) towards the end point chosen by the start angle: 0 the top-left
// corner, 90 the middle of the right side, 180 the bottom-right, 270 the bottom-left corner.
// Other start angles draw nothing; the arc angle is not used.
void FrameArc(const Rect *r, int32_t startAngle, int32_t arcAngle);

// Regions and clipping.
RgnHandle NewRgn();             // a new empty region
void DisposeRgn(RgnHandle rgn); // nothing for null
// Adds the bounding box of the current clipping area of gPortDC to rgn.
void GetClip(RgnHandle rgn);
// A copy of rgn becomes the clipping region of gPortDC; nothing for null.
void SetClip(RgnHandle rgn);
// The converted rectangle becomes the clipping region of gPortDC.
void ClipRect(const Rect *r);
void AddRectToRgn(RgnHandle rgn, const Rect *r); // r in device pixels
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
// True for null and for a region that covers nothing.
Boolean EmptyRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
// Frames the region with the fore-colour fill brush, gPenWidth wide and gPenHeight high.
void FrameRgn(RgnHandle rgn);
// Polygons are drawn by the MoveTo and LineTo calls between these; nothing is recorded.
void OpenPoly();
void ClosePoly(void *polygon);
// Fills the polygon of `count` points given on a grid whose y runs upwards (a glyph's outline):
// the grid's origin stands where MoveTo(h, v) puts the pen, one grid unit is `unit` device pixels,
// and an active rotation turns the grid as it turns text. Fore colour, no outline; nothing while
// the pen is hidden. The grid is carried by the context's world transform, so the corners keep
// their fractions of a pixel (also in a recorded picture, whatever size it is played at).
void PaintGridPolygon(const Point *points, int32_t count, int32_t h, int32_t v, double unit);
