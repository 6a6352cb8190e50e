// Drawing two-dimensional, stacked and GS1 DataBar symbols on the current port from the element
// buffer: module bands of Data Matrix, QR Code, Aztec, Code One and Micro QR; rows of PDF417 and
// MicroPDF417; DataBar rows with their composite component.
#pragma once

// The human-readable row under a single matrix code: its height and the descent of its cell, in
// text sizes (the letters' cells reach about a third of the size below their base line).
constexpr double kMatrixTextRow = 1.35;
constexpr double kMatrixTextDescent = 0.35;

// The width in points of a matrix code's text line at `points` points when it is set character by
// character at the built-in glyphs' digit advance (every character has a built-in outline), as
// the vector files and the drawing set it; -1 when it is set as one line of the font instead.
double MatrixLineWidth(const char *text, int length, double points);

// Matrix symbols: the bands of four module rows from (h, v); n not used; scale the length factor
// (1 points, 35 hundredths); width and height the symbol rectangle in points. 0.
int DrawMatrixSymbol(int h, int v, int n, double scale, int width, int height);

// PDF417 and MicroPDF417 rows from (h + offset, v); n the line size; O added to the bars'
// span and bottom; with flag 0 the rows share the bar height. 0.
int DrawStackedRows(int h, int v, int n, double scale, int offset, int O, int unused, int width, int flag,
                    double bearer);

// GS1 DataBar rows (composite rows, separators, DataBar rows and the human-readable line) from
// (h + offset, v); width is the symbol area's, for centring texts. Never changes the encoder's
// gCompositeRowCount. 0.
int DrawDataBarRows(int h, int v, int n, double scale, int offset, int O, int unused, int width);
// The same with the origin at (0, 0).
int DrawDataBarRowsAtOrigin(int h, int v, int n, double scale, int offset, int O, int unused, int width);

// The square (x, y, x + side, y + side), a side below 1 widened to 1, to gBarRectProc. 0.
int DrawModuleRect(int x, int side, int unused, int y, int unused2, int unused3);
// One dark run of a stacked or DataBar row, to gBarRectProc. 0.
int DrawStackedBar(int x, int w, int n, int h, int top, int unused, int topOffset, int bottom, int O, int unused2,
                   double F);
