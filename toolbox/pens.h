// The drawing state shared by all ports (pen position, size, mode and style, the fill pattern,
// the fore and back colours) and the line calls. The state is global, not kept per port.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

// A pattern is a brush: the platform's stock brushes stand for black, white, grey, dark grey and
// light grey (gBlackPattern ... in frame/globals/globals.h).
typedef HBRUSH Pattern;

enum : int32_t {
    kPenSolid = 0, // gPenStyle values
    kPenDotted = 2,
    kPenNone = 5 // hidden: lines, framed and filled shapes and text are not drawn
};

struct PenState {
    Point pnLoc;    // pen position, device pixels
    Point pnSize;   // width, height, device pixels
    int32_t pnMode; // the platform raster operation
};

extern int32_t gPenH, gPenV; // pen position in device pixels of gPortDC (MoveTo and LineTo only)
extern int32_t gPenWidth;    // device pixels
extern int32_t gPenHeight;   // device pixels (region frames only)
extern int32_t gPenMode;     // raster operation of lines and shapes: 13 copy, 10 not-xor
extern int32_t gPenStyle;    // kPenSolid, kPenDotted or kPenNone
extern int32_t gPenVisible;  // 1 at load; HidePen 0, ShowPen 1
extern Pattern gFillPattern; // pattern of paint and erase fills
extern COLORREF gForeColor;  // pens, paint fills and text
extern COLORREF gBackColor;  // erase fills and the text background

// Fore colour black, pen 1 x 1, fill pattern black, style solid, copy mode.
void PenNormal();
// Width and height (zoomed in kScaleScreen); the style becomes solid, also after HidePen.
void PenSize(int32_t width, int32_t height);
// 2 or 32: not-xor; anything else: copy.
void PenMode(int32_t mode);
// While the pen is visible: solid for the black pattern (or while the fill pattern is white),
// hidden for the white pattern, dotted for any other.
void PenPat(const Pattern *pattern);
// While the pen is visible: the fill pattern.
void SetFillPattern(const Pattern *pattern);
void HidePen();
void ShowPen();
// The current position of gPortDC in device pixels (text moves it; gPenH / gPenV stay).
void GetPen(Point *p);
void GetPenState(PenState *state);
// Width, height and mode from the record; the position is not restored.
void SetPenState(const PenState *state);
// Moves the pen to (h, v) in logical units (converted, then turned by an active rotation).
void MoveTo(int32_t h, int32_t v);
// A line from the pen to (h, v) in logical units. The line hangs half a pen width right of and
// below the mathematical line; the pen ends half a pen width up and left of the target. Nothing
// is drawn and the pen stays while the pen is hidden.
void LineTo(int32_t h, int32_t v);
// LineTo the point dh, dv logical units away from the pen.
void Line(int32_t dh, int32_t dv);

// Toolbox colour numbers (30 white, 33 black, 69 yellow, 137 magenta, 205 red, 273 cyan,
// 341 green, 409 blue); other numbers change nothing.
void ForeColor(int32_t color);
void BackColor(int32_t color);
// The high byte of each channel, replaced by the nearest colour gPortDC can show.
void RGBForeColor(const RGBColor *color);
void RGBBackColor(const RGBColor *color);
// The low 8 bits of each, replaced by the nearest colour gPortDC can show.
void SetForeColorBytes(int red, int green, int blue);
// The back colour: the platform's system colour of the index, nearest for gPortDC.
void SetSystemBackColor(int index);
// gForeColor read back: each byte times 256 (full intensity reads 65280).
void GetForeColor(RGBColor *color);
// Each channel replaced by its complement.
void InvertColor(RGBColor *color);
void SetRGBColor(RGBColor *color, uint16_t red, uint16_t green, uint16_t blue);
// ForeColor(33).
void UseBlack();

// Colours of the palette window's theme (gPaletteTheme: 0 light blue, 1 grey, 2 white).
void SetWhiteBackColor();
void SetPaletteBackColor();
void SetHighlightForeColor();
void SetShadowForeColor();
void SetShadowBackColor();

// The platform colour of an RGBColor (high bytes) and back (bytes times 256).
COLORREF ColorFromRGB(const RGBColor *color);
RGBColor RGBFromColor(COLORREF color);

// Start-up values of the pen and colour globals.
void ResetPenGlobals();
