// Rectangles and points: the Toolbox calls on them, word unpacking, an integer power, and the
// rotation of points and rectangles about a centre.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Stores the four values in r; returns r.
Rect *SetRect(Rect *r, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Adds dh to left and right, dv to top and bottom; returns r.
Rect *OffsetRect(Rect *r, int32_t dh, int32_t dv);
// Moves the sides inwards by dh and dv (negative values grow the rectangle).
void InsetRect(Rect *r, int32_t dh, int32_t dv);
// True when left <= h <= right and top <= v <= bottom: all four edges count as inside.
Boolean PtInRect(int32_t h, int32_t v, const Rect *r);
// dst becomes the smallest rectangle holding a and b; an empty source contributes nothing, and
// two empty sources give the empty rectangle (0, 0, 0, 0). dst may be a or b.
void UnionRect(const Rect *a, const Rect *b, Rect *dst);
// dst becomes the intersection of a and b, or (0, 0, 0, 0) when they do not overlap; true when
// it is not empty. dst may be a or b.
Boolean SectRect(const Rect *a, const Rect *b, Rect *dst);
// True when right - left <= 0 or bottom - top <= 0.
Boolean EmptyRect(const Rect *r);
// Swaps left and right when right < left, top and bottom when bottom < top; returns 0.
int NormalizeRect(Rect *r);
// Stores h and v in p; returns p.
Point *SetPt(Point *p, int32_t h, int32_t v);

// The low 16 bits, unsigned, and the value shifted right by 16 bits (unsigned shift).
int LoWord(uint32_t value);
int HiWord(uint32_t value);
// a multiplied by itself n times; 1 when n < 1. Wraps like 32-bit arithmetic on overflow.
int32_t IntPower(int32_t a, int32_t n);

// Turns p about (ch, cv) with the coefficients c and s: h' = ch + (c dh - s dv),
// v' = cv + (s dh + c dv), truncated toward zero. Callers pass c = cos t and s = -sin t,
// so a positive angle t turns counter-clockwise on the screen. Returns 0.
int RotatePoint(Point *p, int32_t ch, int32_t cv, double c, double s);
// Turns the corners of r by `degrees` about (ch, cv) and replaces r by the bounding box of the
// turned corners. The draw flag (1: draw the turned outline with the current pen) and the pen
// argument are taken for the drawing calls, which this layer does not have yet. Returns 0.
int RotateRect(Rect *r, int32_t ch, int32_t cv, double degrees, int32_t pen, int32_t draw);
