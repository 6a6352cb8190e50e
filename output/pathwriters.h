// The smallest writers of outline paths in the vector exports: the scale that maps glyph units to
// points, one writer per path operator, the text-object opening at a point under the current
// rotation, and the rotation state of the item being written. Every line ends with a carriage
// return; numbers are points written with "%f".
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Glyph scale state, set by SetGlyphScale and SetOcrGlyphScale (gHumanTextScale, shared with the
// port drawing, is in output/drawlinear.h).
extern double gGlyphSizeScale;    // size / 100 of the glyph set last scaled
extern double gGlyphAdvanceScale; // size / 100: advance widths are multiplied by it
extern double gGlyphUnitScale;    // points per glyph unit

// Rotation of the item being written (degrees, 0 none) and the size of the rectangle it was set
// with.
extern double gExportRotation;
extern int32_t gExportRotationWidth;
extern int32_t gExportRotationHeight;

// Glyph units of the built-in outline font and of the OCR-A outlines per nominal size 100.
constexpr double kOutlineGlyphUnits = 70560;
constexpr double kOcrGlyphUnits = 8410;

// Scales for the built-in outline font (size / 70560 points per unit) or the OCR-A outlines
// (size / 8410); the size scales become size / 100. `size` is ten times the text size in points.
// Return 0.
int SetGlyphScale(int size);
int SetOcrGlyphScale(int size);

// Path operators at glyph point (gx, gy) placed at the origin (hundred-thousandths of a point):
// "x y m", "x y l" and the curve "x1 y1 x2 y2 x3 y3 c". Return 0.
int WritePathMoveTo(int gx, int gy, int originX, int originY);
int WritePathLineTo(int gx, int gy, int originX, int originY);
int WritePathCurveTo(int gx1, int gy1, int gx2, int gy2, int gx3, int gy3, int originX, int originY);
// "f": fills the path. Returns 0.
int WritePathFill();
// "0 0 0 0 k": white as the fill colour. Returns 0.
int WriteWhiteFill();
// "*U" (end 1) or "*u" with no line end, except in PDF. Returns 0.
int WriteCompoundPathMark(int end);
// Opens a text object at (x, y) hundred-thousandths of a point, turned by the current rotation
// (0, 90, 180 or 270; any other angle writes nothing). In PDF nothing is written: the point is
// kept for the text run (output/textobjects.h), which writes the whole text object. Returns 0.
int WriteTextOrigin(int32_t x, int32_t y);
// Kinds 150 and 200 set the rotation to `angle` with the rectangle's size, 151 and 201 clear it;
// other kinds do nothing. Returns 0.
int SetExportRotation(int kind, const Rect *r, double angle);

// Start-up values of the glyph scales and the rotation.
void ResetPathWriterGlobals();
