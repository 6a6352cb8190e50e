// Widths of the current symbol measured on the element buffer, shared by the port drawing and
// the vector export.
#pragma once

#include <cstdint>

// True for the two-dimensional families drawn as module columns: Data Matrix, QR Code, Aztec,
// Code One and Micro QR.
bool IsTwoDimensionalFamily(int family);

// The factor that element widths and positions of a family are multiplied by when drawn: 2 for
// Code 128 and GS1-128, whose glyphs are defined at half size, 0.5 for the families whose glyphs
// are defined at twice the size, 1 for the others.
double ElementWidthFactor(int family);

// The width of the current symbol in micrometres at 100 %: a matrix symbol's module columns plus
// two modules; otherwise one bar row (plus the 330-micrometre row end, except ITF and DUN 16)
// times the family's width factor; Codablock F half that plus its margin.
double MeasureSymbolWidth();

// The element widths the drawing reads: the current table, where a bar raised by the bar-width
// reduction level (its code the level above its bar's, no width of its own) has its bar's width.
// The level picks the symbol font's thinner glyphs; the drawn bars take the reduction themselves.
const int32_t *DrawnElementWidths();

// Index of the bar row a linear symbol is drawn and measured from: the first copy of its first
// row, or the first row itself when the bar height left room for no copy (the row after it is
// then the human-readable row or nothing).
int BarRowStart();

// The width of the left quiet zone: the spaces at the start of the element buffer, micrometres
// at 100 %.
int GetLeadingSpaceWidth();
