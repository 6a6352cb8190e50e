// Drawing the current symbol (the element buffer and the current code settings) on the current
// port: the symbol rectangle, background, bearer, frames, cut marks and H-gauge marks, the
// colour setters, and the seven drawing hooks through which bars, characters and shapes reach
// the port.
//
// Port units: points with a label layout (gSheet.labelWidth non-zero); hundredths of a
// millimetre in single-code mode, where a point length becomes port units by x 2540 / 72.
#pragma once

#include "output/globals/globals.h"
#include "toolbox/types.h"

#include <string>

// gPostalBarState, the height class of the postal bar being drawn, is in output/globals/globals.h.

// ---- The drawing hooks (all coordinates port units) ----

// One bar or module run; the rectangle is left, top, right, bottom. Result ignored.
typedef int (*BarRectProc)(Rect *r);
// One human-readable character with its base line at v. Returns 0 for the caller's default
// advance, else an advance in micrometres for a 10-point text at 100 % (times gHumanTextScale).
typedef int (*GlyphProc)(const char *c, int h, int v);
// count characters of text with the base line at v. Result ignored.
typedef int (*GlyphStringProc)(const char *text, int h, int v, int count);
// A line item from (h1, v1) to (h2, v2); item is the index into gItems (not used).
typedef int (*LineItemProc)(int h1, int v1, int h2, int v2, int item);
// A rectangle, rounded rectangle or oval item.
typedef int (*ShapeItemProc)(int left, int top, int right, int bottom, int item);

extern BarRectProc gBarRectProc;
extern GlyphProc gGlyphProc;
extern GlyphStringProc gGlyphStringProc;
extern LineItemProc gLineProc;
extern ShapeItemProc gRectItemProc;
extern ShapeItemProc gRoundRectItemProc;
extern ShapeItemProc gOvalItemProc;

// Puts the symbol hooks to PaintBarRect, DrawGlyph and DrawGlyphString and the line and shape
// hooks to routines that draw nothing, so that no hook is ever null. The label renderer installs
// its own line and shape procedures over these (InstallLayoutDrawingHooks).
void InstallSymbolDrawingHooks();

// The bar hook of the label renderer: fills the rectangle with the current fore colour. 0.
int PaintBarRect(Rect *r);

// ---- State of the symbol drawing ----

extern double gMatrixTextOverhang; // points: half the excess of a 2-D symbol's text over its width
extern int gBoldGlyph;             // 1: the next human-readable character is drawn bold
extern int gGaugeMarkAdvance;      // 12 once H-gauge marks were drawn

// A two-dimensional code's text line as every output measures and draws it: the first `length`
// characters of `text` (to its terminator), control characters shown as spaces (the symbol font
// has bars at their codes, and the text fonts nothing).
std::string MatrixLineText(const char *text, int length);
// The current two-dimensional code's text line (MatrixLineText of its data). A GS1 Data Matrix or
// QR Code shows its element string with each application identifier in brackets, without the
// "\1" (FNC1) marks the encoder takes in front and after each field they end.
std::string MatrixCaptionText();
// The width in points of the current matrix code's text line at `points` points as it is drawn:
// at the built-in glyphs' digit advance when it is set character by character, else in the
// human-readable font (measured at ten times the size for its fractions).
double MatrixTextWidth(double points);

// ---- Drawing ----

// Draws the current symbol with the top-left corner of its rectangle at (h, v) (points; 0, 0 in
// single-code mode), in the current symbol colour on the current background colour (the settings
// LoadItemSettings gave the item `item`). *right and *bottom receive the rectangle's right and
// bottom in points. While drawing, gMagnification holds its whole-percent value; the exact value
// is restored. Returns 0; for Codablock F the line size times one more than the row count.
int DrawSymbol(int h, int v, int *right, int *bottom, int item);

// The symbol rectangle without drawing, at the exact magnification: *bounds = (0, 0, width,
// height) in port units, *shifted = the rectangle in points moved 200 right and 120 down. 0.
int MeasureSymbolBounds(Rect *bounds, Rect *shifted);

// Text size of the current code type at the current magnification (the "line size"), points:
// 20 x m for ITF, Code 128, Code 39, GS1-128, Codabar, SICK and Pharmacode, 5 x m for ITF-6,
// 10 x m otherwise (m = gMagnification / 100), truncated.
int CodeTypeLineSize();

// Pen mode copy, transparent text, and the fore colour of the current symbol colour. 0.
int UseSymbolColour();
// Pen mode copy, transparent text, and the fore colour of the CMYK percentages. 0.
int SetForeColorCmyk(int cyan, int magenta, int yellow, int black);

// One H-gauge mark (code 244..253, taken as a signed byte) at (h, v) in hundredths of a mm. 0.
int DrawGaugeMark(int glyph, int h, int v);

// A Codablock F row (its element codes, without the row end) drawn as bars between v - lineSize
// and v, from h, at the whole-percent magnification. textSize and flag are not used. 0.
int DrawCodablockRow(int h, int v, int textSize, int magnification, const char *row, int length, int lineSize,
                     int flag);

// The vector renderer's grouped 17-character text of Code 128 variants 2 and 3. Modes 0 and 2
// (the port drawing) write nothing.
void WriteGroupedOutlineText(const char *text, int count, int mode, int x, int y, double scale);

// The PostScript "copypage" of the print loop, bracketed by the PostScript picture comments; it
// has no effect on this platform's ports.
void EmitCopyPage();

// Routines kept with the drawing code that nothing calls.
int DrawSpacedText(const char *text, int unused, int count, int unused2, int draw, double spacing);
void EmitPostScriptBlock();
void SetFormsPrinting(int on);

// Start-up values of the output folder's globals (the drawing hooks included).
void ResetOutputGlobals();
