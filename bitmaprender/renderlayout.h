// The quantities of one render that the drawing pass works out and the text placement reads:
// shared by renderimage.cpp and rendertext.cpp only.
#pragma once

#include "bitmaprender/aofont.h"
#include "bitmaprender/avdcwin.h"
#include "bitmaprender/renderparams.h"

// Pixels unless said otherwise.
struct RenderLayout {
    double f = 0;      // pixels per point
    double barPx = 0;  // bar height
    double bandPx = 0; // text band
    double m = 0;      // module width
    double X = 0;      // quiet-zone unit
    double digit = 0;  // one EAN/UPC digit: 7 modules
    int symW = 0, symH = 0, symX = 0, top = 0;
    int captionMargin = 0, bottomMargin = 0, extraW = 0, bearer = 0;
    int totalW = 0, totalH = 0;
    int maxW = 0;              // two-dimensional symbols: the widest of symbol and texts
    int rows = 0;              // rows of elements
    int guardX[3] = {0, 0, 0}; // right edges of the left, centre and right guard bars
    double firstBarX = -1;     // x of the first bar drawn
    double drawnWidth = 0;     // how far the bars reach from originX
    int textX = 0;             // x of the one-line human-readable text (the "H" mark stands there)
    bool twoDimensional = false;
};

// The families drawn as module bands.
bool IsRenderMatrixFamily(int family);
// The EAN/UPC families whose bars stand in the second row of elements.
bool IsRenderEanUpcFamily(int family);
// The index (1 or 2) of the row of elements that holds the bars: the second row for the EAN/UPC
// families when the encoder repeated the first, else the first.
int RenderBarRowNumber(const RenderParams &params, int family);

// Caption, human-readable text (after the bars) and the "H" mark (after the bearer bars).
void RenderTexts(RenderParams &params, Tavlo::AVDrawContext &context, RenderLayout &layout, Tavlo::AOFont &font);
void RenderHMark(RenderParams &params, Tavlo::AVDrawContext &context, RenderLayout &layout, Tavlo::AOFont &font);
