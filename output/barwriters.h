// The vector bar writers: one bar, one postal bar, one stacked-row bar or one matrix module as a
// closed four-corner path of five points in the operators of the current dialect (Illustrator,
// PDF or plain PostScript), filled or stroked; the fixed-point numbers they use; and the y of a
// human-readable line written above the bars.
//
// x values and widths are export units, hundred-thousandths of a point; other lengths are points.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Points added to the y of the plain bar writers (set by the symbol frame around each symbol).
extern double gBarYCorrection;

// Points per millimetre as the bar writers take the bar height.
constexpr double kBarPointsPerMm = 2.8346456;

// One merged bar of a linear symbol, filled; `baseY` is not used.
int WriteFilledBar(int32_t x, int32_t width, int textSize, double margin, int baseY, double drop, double topOffset,
                   double textReserve, int left, int bottom);
// The filled bars of one row of a linear symbol: WriteFilledBar with the same text size, margin,
// text reserve, left and bottom for every bar, with what does not change from bar to bar worked
// out once (the settings it reads must stay as they were while the row is written).
class LinearBarRow {
  public:
    LinearBarRow(int textSize, double margin, double textReserve, int left, int bottom);
    // WriteFilledBar(x, width, textSize, margin, 0, drop, topOffset, textReserve, left, bottom).
    void Write(int32_t x, int32_t width, double drop, double topOffset) const;

  private:
    double top_;   // the bars' top before the top offset
    double base_;  // the bottom offset before the drop
    bool entered_; // the entered height's form: lowerBy_ taken from it after the drop
    double lowerBy_;
    bool raise_; // the margin added after that
    double margin_, bottom_, correction_;
    double left_, inset_; // export units: the left edge, the whole margin
};
// The same bar stroked (the Neg Grip outline, written before the filled bar): the bar's lower
// edge is taken in whole points.
int WriteStrokedBar(int32_t x, int32_t width, int textSize, double margin, int baseY, double drop, int topOffset,
                    int textReserve, int left, int bottom);
// One bar of the postal families (RM4SCC/KIX, POSTNET), filled, written as one line of x in fixed
// point and y in whole points; `bottom` is not used.
int WriteFilledPostalBar(int32_t x, int32_t width, int textSize, int margin, int baseY, int drop, int topOffset,
                         int textReserve, int left, int bottom);
// The same bar stroked, with textSize in place of the text reserve.
int WriteStrokedPostalBar(int32_t x, int32_t width, int textSize, int margin, int baseY, int drop, int topOffset,
                          int textReserve, int left, int bottom);
// One dark module of a matrix symbol: a square of side `size` hanging down from y (export
// units) less the top offset (points). The module height, drop and text reserve are not used.
int WriteMatrixModule(int32_t x, int32_t size, double moduleHeight, int left, double y, int drop, int topOffset,
                      int textReserve);
// Between these two, the PDF's modules are subpaths of one path painted once at the end: a
// renderer that smooths each filled path's edges would otherwise leave light seams wherever two
// modules meet, enough to stop a reader. The other dialects paint each module as before.
void BeginJoinedModules();
void EndJoinedModules();
// The same square rising from its bottom edge (nothing calls it).
int WriteMatrixModuleUp(int32_t x, int32_t size, int c, int d, int e, int unused, int f);
// One bar of a stacked or DataBar row from `bottom` to `top` (points above the bottom edge);
// nothing when it has no width or no height. textSize, y and drop are not used.
int WriteRowBar(int32_t x, int32_t width, int textSize, int margin, double y, int drop, double top, double bottom,
                int left, int bottomEdge);

// Pads the counted decimal string `s` on the left with "0" (after a leading minus sign) to at
// least n characters. Returns 0.
int PadNumberString(Str255 s, int n);
// A value in export units as points with four decimals, the last digit dropped: 1234567 gives
// "12.3456", 123 "0.0012", -123 "-.0012". `text` holds at least 16 bytes. Returns the length.
int FormatFixedPoint(int32_t value, char *text);
// The y in points of a human-readable line above the bars: the bar height less a and b, plus a
// fifth of b for text in another font than the symbol font (and for the symbol font when chosen).
double ComputeTextAboveBaseline(int a, int b);
// The width of the leading spaces of the element buffer measured as text (nothing calls it).
int MeasureLeadingSpaceText();

// Start-up value of gBarYCorrection.
void ResetBarWriterGlobals();
