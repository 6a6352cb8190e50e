// The symbol frame of a barcode item in a vector export: the symbol placed in its item, its
// background box, the bars and texts through the vector renderer, and what surrounds it (retailer
// marks, bearer bars, the Small EAN frame, cut marks, H-gauge marks, light-margin marks); and the
// body of one variable-area file, which holds one item of a label position.
//
// Coordinates are export coordinates in points from the label's lower-left corner, y upwards.
#pragma once

#include "toolbox/types.h"

// Writes the symbol of item itemIndex (-1: the current symbol alone, in labelRect) whose settings
// are loaded and whose element buffer is made. With an offset other than (0, 0) the symbol is
// moved by it (a translation written before and undone after). Returns 0.
int WriteSymbolFrame(int itemIndex, const Rect *labelRect, double offsetX, double offsetY);
// The body of the variable-area file of item itemIndex for page `page`: the page and layer lines,
// the item in the coordinates of a label of height 1, the body end. Returns 0.
int WriteVariableAreaBody(int page, int itemIndex);

// Bearer bars along y1 (lower) and y2 (upper) from x1 to x2, w thick; only the upper one when
// both parallel and end bars are on. Returns 0.
int WriteParallelBearerBars(double x1, double y1, double x2, double y2, double w);
// One bearer bar along y2 (the ITF retailer variants). Returns 0.
int WriteTopBearerBar(int x1, int y1, int x2, int y2, int w);
// Vertical bearer bars at x1 and x2 from y1 to y2. Returns 0.
int WriteEndBearerBars(double x1, double y1, double x2, double y2, int w);
// The frame lines over the upper half of a Small EAN symbol. Returns 0.
int WriteSmallEanFrame(int x1, int y1, int x2, int y2, int w);
// Four corner cut marks of the rectangle. Returns 0.
int WriteCutMarks(int x1, int y1, int x2, int y2, int w);

// The glyph of a Type 3 font body: its procedure's start with the metrics, and its end.
extern const char kType3GlyphStart[];
extern const char kType3GlyphEnd[];
// 1 while a Type 3 font body has opened its glyph: the symbol frame then writes into it instead
// of opening one of its own.
extern int gType3GlyphOpen;

// Start-up values of the frame writers' state.
void ResetSymbolFrameGlobals();
