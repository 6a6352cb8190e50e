// Data Matrix ECC200 (ISO/IEC 16022), and the empty-data message every matrix encoder of the
// folder shares (the band writer is in modulebands.h).
#pragma once

#include "symbology2d/modulebands.h"

#include <cstdint>

// ---- Shared by the matrix encoders ----

extern const char kMatrixNoDataMessage[];

// ---- Data Matrix ----

struct DataMatrixSize {
    const char *name; // "10X10" ... "16X48"
    int16_t rows, columns;
    int16_t regionRowsCount, regionColumnsCount; // regions vertically, horizontally
    int16_t regionRows, regionColumns;           // data region size
    int16_t mapRows, mapColumns;                 // mapping matrix
    int16_t data, ec, blocks, dataPerBlock, ecPerBlock;
};
constexpr int kDataMatrixSizeCount = 30;
extern const DataMatrixSize kDataMatrixSizes[kDataMatrixSizeCount]; // 24 squares, then 6 rectangles

// The size index named by gSecondField ("10X10" ... "16X48", exactly), -1 for automatic; set at
// every encode.
extern int gDataMatrixSizeIndex;

extern const char kDataMatrixTooLongMessage[];

// Encodes the NUL-terminated text, with its escapes (\1 FNC1, \2abc structured append, \3 reader
// programming, \5 \6 macros, \7nnnnnn ECI, \dnnn a byte, \@..\Z controls, \\), in the size the
// second field names or the smallest that holds it. Bytes 128-255 of the text are data (upper
// shift), never function codewords. Returns 0 when the symbol was written; 1 when the data is
// empty or too long (message shown, gCodeDataError = 1, element buffer empty).
int EncodeDataMatrix(char *data);

// The encoder state's encodation: 0 ASCII, 1 C40, 2 Text, 3 Base 256, 4 raw (the expanded values
// are the codewords), 5 automatic. ParseDataMatrixSize sets 0 at every encode, so the code types
// encode in ASCII; EncodeDataMatrixWith encodes in another.
extern int gDataMatrixEncodation;

// EncodeDataMatrix in the given encodation (0-5, anything else ASCII).
int EncodeDataMatrixWith(char *data, int encodation);

// Copies n codewords from source + sourceOffset to destination + destinationOffset; returns n.
int CopyCodewords(const uint8_t *source, uint8_t *destination, int sourceOffset, int destinationOffset, int n);

// The codewords (data then pads, then the interleaved EC) and size of the last symbol; for tests.
int GetDataMatrixCodewords(const uint8_t **codewords);

// Randomised pad and Base 256 values of the standard.
int Randomise253(int value, int position);
int Randomise255(int value, int position);

// The largest integer not above x + 0.5 (the verifier rounds with it too).
int RoundToInt(float x);

void ResetDataMatrixGlobals();
