// Small drawing pieces shared by the layout window, its tool windows, the control palette and the
// set-up windows: caption strips, dimension lines, colour swatches, check boxes, small buttons
// and toolbar-style buttons. All of them draw on the current port in its logical units.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The strip (0, 0, width, 10) along the top (side 0) or (0, 0, 10, height) along the left
// (side 1) of w's port rectangle, in the system's active-caption colour with a white frame.
// Returns 0.
int DrawCaptionStrip(WindowPtr w, int16_t side);

// Selects the font of that name (a Str255) in the size and face on the current port.
void UseFont(ConstStringPtr name, int size, int face);
// Geneva 9 plain, the face of the layout windows' small texts.
void UseGeneva9();

// A dimension line across the rectangle (orientation 0: along its top, 10 units down; 1: down
// its left side, 16 units in) with end marks and the label (a Str255) in its gap, in Geneva 9.
// A vertical label is set in two lines: the number, then its unit (the last two characters).
void DrawDimensionLine(Rect r, int orientation, ConstStringPtr label);
// The least length of a horizontal dimension line whose label stands clear of its end marks, with
// a piece of the line on either side.
int32_t LeastDimensionLength(ConstStringPtr label);
// The same for a vertical dimension line and its label of two lines.
int32_t LeastVerticalDimensionLength();

// The colour of a swatch of C, M, Y and K percent: each channel 100 - min(100, ink + K), times
// 655.355, truncated.
void GetSwatchColour(int c, int m, int y, int k, RGBColor *colour);
// A framed swatch in that colour: style 0 painted inside the frame (inset by 2), style 1 a
// 3-unit-wide stroke from its top-left corner towards its bottom-right one. The fore colour is
// black afterwards.
void DrawColourSwatch(const Rect *r, int c, int m, int y, int k, int style);

// The check boxes and small buttons of the palette and the set-up windows; one (x, y) serves
// drawing, hit testing and invalidating one box.
// A 12 x 12 rounded green panel at (x, y), with a white cross when checked is 1. Returns 0.
int DrawCheckBox(int x, int y, int checked);
// A framed 14 x 12 button at (x, y) showing the character in size 10. Returns 0.
int DrawSmallButton(int x, int y, int character);
// Inverts the inside (x + 1, y + 1, x + 13, y + 11) of the box. Returns 0.
int HiliteSmallBox(int x, int y);
// Invalidates (x + 1, y + 1, x + 14, y + 12) of w. Returns 0.
int InvalSmallBox(WindowPtr w, int x, int y);
// 1, and the box's inside invalidated in w, when (h, v) lies in (x + 1, y + 1, x + 13, y + 11),
// edges included; else 0.
int HitSmallBox(WindowPtr w, int x, int y, int h, int v);

// A toolbar-style button 18 units high standing on `bottom`: with filled 1 its face is erased in
// the palette's back colour, its bottom and right edges drawn in the current fore colour (with
// filled 0 also its top edge, in black), and bitmap resource `bitmap` x 100 centred on it.
// `raised` does not change the drawing.
void DrawToolButton(int left, int bottom, int width, int bitmap, int raised, int filled);

// DrawPlainButton on the current port (nothing calls it).
void DrawPlainButtonRect(const Rect *r, const char *caption);
