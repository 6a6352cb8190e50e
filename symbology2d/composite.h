// The 2-D components of GS1 composite symbols (ISO/IEC 24723): CC-A and CC-B with the row
// structure of MicroPDF417 in 2, 3 or 4 columns, CC-C with the row structure of PDF417, and
// the GF(929) and base-928 arithmetic they need.
#pragma once

#include <cstdint>

constexpr int kCcMaxRows = 44;   // CC-A/CC-B and MicroPDF417 rows
constexpr int kCcRowWidths = 53; // widths of the widest (4-column) row
constexpr int kCccMaxRows = 90;
constexpr int kCccMaxColumns = 30;
constexpr int kCccRowWidths = 8 * kCccMaxColumns + 35;

typedef uint8_t CcRowBuffer[kCcMaxRows][kCcRowWidths];
typedef uint8_t CccRowBuffer[kCccMaxRows][kCccRowWidths];

// Builds the CC-A or CC-B component of the GS1 data text (edited in place; "#" FNC1, "^"
// symbol separator) in 2, 3 or 4 columns. Returns the number of rows and their width count,
// 0 on failure (gDataBarError 1, no rows).
int EncodeCompositeAB2(char *text, CcRowBuffer rows, int *widthsPerRow);
int EncodeCompositeAB3(char *text, CcRowBuffer rows, int *widthsPerRow);
int EncodeCompositeAB4(char *text, CcRowBuffer rows, int *widthsPerRow);

// Builds the CC-C component with the columns set in gCccColumns (which the size rule may
// lower); the size is left in gCccColumns, gCccRows and gCccEccCount. Returns 1, 0 on failure.
int EncodeCompositeC(char *text, CccRowBuffer rows);

// Appends ecCount Reed-Solomon codewords (GF(929), roots 3^1..3^k) after the dataCount
// codewords of the list.
void ComputeCompositeEcc(int dataCount, int ecCount, int *codewords);

// Row element lists of the component sizes; each returns the number of rows.
int BuildCcbRows4(int size, const int *codewords, CcRowBuffer rows);

// 4-column CC-B sizes (also the MicroPDF417 code type's sizes): rows, byte capacity, data and
// error-correction codewords of size index 0-7.
int GetCcb4Size(int index, int *rows, int *bytes, int *dataCodewords, int *ecCodewords);

// The codewords (data and error correction) of the last component built; for tests.
int GetCompositeCodewords(const int **codewords);
