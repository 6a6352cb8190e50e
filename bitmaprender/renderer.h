// The bitmap renderer: one symbol with its texts, quiet zones and bearer bars into a 32-bit image
// and PNG bytes. The front door encodes the record's symbol (RenderSymbolImage), the drawing pass
// lays out and draws the image (RenderImage), and three routines draw the stacked and matrix
// symbols. Nothing else in the program calls it.
#pragma once

#include "bitmaprender/avdcwin.h"
#include "bitmaprender/renderparams.h"

#include <cstdint>

// ---- Encoding a symbol for the renderer ----

// Loads the record's settings into the encoder settings, encodes the record's family (the data
// must already be in gCodeData and in data), converts the bar rows to module counts and renders.
// On success width and height receive the reported size and the record holds the PNG bytes;
// a family without an encoder here, an empty symbol or a PDF417 that does not fit (after its
// warning) gives no image and leaves width and height as they were.
void RenderSymbolImage(int *width, int *height, RenderParams *params);
// Renders a fixed PDF417 sample and frees its PNG bytes.
void RenderSampleImage(int *width, int *height);
// Replaces the element codes of the bar rows of `elements` by signed module counts.
void ConvertElementsToModules(RenderParams *params);
// The module count of one element code: 1 to 5 for bars, 255 to 251 (-1 to -5) for spaces; any
// other code unchanged.
uint8_t ElementModuleCount(const RenderParams &params, uint8_t code);

// The built-in sample text of RenderSampleImage (19 characters).
extern const char kRenderSampleText[];
// The warnings of a PDF417 that does not fit its rows and columns.
extern const char kRenderPdfTooSmallMessage[];
extern const char kRenderPdfNoCorrectionMessage[];

// ---- Image layout, bars, bearer bars and PNG output ----

// Draws the record's converted symbol, fills pngBytes and pngLength and writes the reported size.
void RenderImage(RenderParams *params, int *width, int *height);
// Width in pixels of the bar row.
int MeasureLinearWidth(RenderParams *params);
// For 1 to 5: a bar of that many modules (firstBarX := x when it is -1); for 251 to 255: a space
// of 256 - code modules; any other code changes nothing.
void DecodeModuleCode(uint8_t code, int *isBar, int *modules, double *firstBarX, double *x);
// How far above the bottom of the symbol area a bar stops (band: the text band; half the band
// for guard bars), recording the right edges of the EAN/UPC guard bars in guardX.
double RenderGuardDrop(int family, int barIndex, int band, int guardX[3], int xRight, const RenderParams &params);
// How much lower an add-on bar starts (below the add-on's digits); 0 for other bars.
double RenderAddOnDrop(int family, int barIndex, int band);

// ---- PDF417, GS1 DataBar and matrix symbols ----

int RenderPdf417Rows(const RenderParams &params, Tavlo::AVDrawContext &context, int totalW, int totalH, float m,
                     int bearer);
int RenderDataBarRows(const RenderParams &params, Tavlo::AVDrawContext &context, int totalW, int totalH, float m,
                      int bearer);
// Returns the first band's length x 2 x f.
int RenderMatrixBands(const RenderParams &params, Tavlo::AVDrawContext &context, int f, int m, int left, int top);

// ---- Human-readable text ----

// The human-readable row of a linear symbol as the renderer draws it: blanks trimmed, the symbol
// font's spacers ':', ';' and '?' removed, for ITF and Code 39 only printable ASCII kept, and for
// GS1-128 the symbol font's brackets turned back into parentheses. out holds outSize bytes.
void PrepareRenderHumanText(int family, const char *row, char *out, size_t outSize);
