// GS1 DataBar front end and row output (EncodeDataBar, the row writer) and the linear DataBar
// symbols of ISO/IEC 24724: DataBar (omnidirectional and truncated), Stacked, Stacked
// Omnidirectional and Limited, each with an optional 2-D composite component.
#pragma once

#include <cstdint>
#include <cstdio>

// The symbol types of EncodeDataBar.
enum DataBarSymbolType {
    kDataBar14 = 1,
    kDataBarTruncated = 2,
    kDataBarStacked = 3,
    kDataBarStackedOmni = 4,
    kDataBarLimited = 5,
    kDataBarExpanded = 6,
    kCompositeUpcA = 7,
    kCompositeUpcE = 8,
    kCompositeEan13 = 9,
    kCompositeEan8 = 10,
    kGs1128CompositeAB = 11,
    kGs1128CompositeC = 12,
    kMicroPdf417 = 13,
};

constexpr int kDataBarTextSize = 2436;
constexpr int kDataBarFileNameSize = 121;

// Module codes of the stacked symbols.
constexpr uint8_t kDarkModule = 190;
constexpr uint8_t kLightModule = 59;

// The parameters EncodeDataBar hands to every encoder.
struct DataBarParams {
    int symbolType;
    int dataSource;         // 0: the data text below
    int moduleUnit;         // modules per element unit (1)
    int horizontalUndercut; // added to dark and taken from light widths (0)
    int verticalUndercut;   // empty rows before each row end (0)
    int separatorHeight;    // separator row height (1), not written
    int segmentsPerRow;     // Expanded Stacked
    int bitmapOutput;       // 0
    int linearHeight;       // 25, not written
    FILE *outputStream;     // none
    char dataFileName[kDataBarFileNameSize];
    char outputFileName[kDataBarFileNameSize];
    char dataText[kDataBarTextSize]; // copy of gCodeData; the encoders cut and edit it
};

// One row as the encoders describe it.
struct RowPattern {
    int elementCount;
    int leftPad;             // modules of offset before the row, not written
    int rightPad;            // modules of offset after the row, not written
    int guards;              // 1: one-module guard at each end
    int height;              // row height in modules, not written
    int lightFirst;          // 1: the row begins with a light module
    int reversed;            // 1: the list is read from its last width to its first
    const uint8_t *elements; // widths in modules, alternately dark and light
};

extern int gDataBarError;      // 1 after any failure of the last EncodeDataBar
extern int gCompositeRowCount; // 2-D rows at the top of the last Expanded symbol

// Makes the symbol of the given type from gCodeData into gElementBuffer: one code per module
// (190 dark, 59 light), 13 after each row, then puts the human-readable row and the data texts in
// their DataBar form. 0 when the symbol was written; 1 when it was refused (gDataBarError set
// by the failing step, then RefuseData with the alert that step noted).
int EncodeDataBar(int symbolType);

// Notes a failure of the symbol being made: gDataBarError = 1, and the alert of list 136
// (alert > 0) or the message text that EncodeDataBar raises when it refuses the data.
void NoteDataBarRefusal(int alert, const char *message);

// Fills the parameter record's fixed fields and copies gCodeData into its data text. Returns 0.
int InitDataBarParams(DataBarParams *params);

// Starts the rows of a new symbol (no overflow noted), and tells whether a row did not fit the
// element buffer since (databarrows.cpp).
void BeginDataBarRows();
bool DataBarRowsOverflowed();

// Appends one row (and its row end). A row that would pass the end of the element buffer is
// not written: the symbol is then refused when EncodeDataBar finishes.
void AppendDataBarRow(const DataBarParams *params, const RowPattern *row, int lastRow);

// The 42 widths of DataBar for a 13-digit number; returns 1.
int ComputeDataBar14Widths(const char *number, uint8_t *widths, int composite);
// Element widths of one element set (the standard's combinatorial procedure).
void GetDataBarWidths(int value, int n, int elements, int maxWidth, int noNarrow, int *widths);

// Separator rows, held in static buffers valid until the next call of the same function.
// The composite separator takes the index of the row's first width in its element list and the
// length of that list: finder patterns stand at list indexes 21k + 8 (their three wide widths
// from 21k + 8 when printed forward, from 21k + 10 when mirrored), and widths past the row are
// read when a finder straddles its end.
const RowPattern *MakeCompositeSeparator(const DataBarParams *params, const RowPattern *row, int listOffset,
                                         int listLength);
const RowPattern *MakeStackedSeparator(const DataBarParams *params, const RowPattern *list);
const RowPattern *MakeLimitedSeparator(const DataBarParams *params, const RowPattern *row);

// Writes the rows of a CC-A/CC-B component (widthsPerRow widths each, light first, no guards).
void AppendCompositeRows(const DataBarParams *params, const uint8_t (*rows)[53], int rowCount, int widthsPerRow);

void ResetDataBarGlobals();
