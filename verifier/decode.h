// Decoding a measured symbol: whole module counts from the measured widths, the scan direction,
// the symbology, the characters of EAN-13/UPC-A (with add-ons), EAN-8, ITF, Code 39, Code 128 and
// Codabar, the bar width reduction and the wide-to-narrow ratio, set as the current code so that
// MakeBarcode can make the same symbol again.
#pragma once

#include <cstdint>

#include "verifier/run.h"

constexpr int kDecodedTextSize = 512;
constexpr int kVerifiedTypeNameSize = 32;
// Most distinct module counts a symbol may have; a symbol with more is not a barcode.
constexpr int kMostWidthClasses = 113;

extern int32_t gElementModules[kMeasuredSlots];       // module count of each slot
extern int32_t gPairModules[kMeasuredSlots];          // module count of each slot and the next together
extern int32_t gWidthClassCount;                      // distinct module counts (-1 before classification)
extern char gDecodedText[kDecodedTextSize];           // the characters decoded
extern char gDigitParity[kDecodedTextSize];           // parity letter 'A' or 'B' of each EAN digit position
extern char gVerifiedTypeName[kVerifiedTypeNameSize]; // the code type found, for the results window
extern int16_t gAddOnKind;                            // add-on of an EAN-13: 0 none, 1 five digits, 2 two digits

// Decodes the measured table and sets the current code from it. 1 when the symbol does not look
// like a barcode (the first bar and space, a zero module or too many widths), else 0.
int DecodeMeasuredSymbol(int barCount);
// Module counts of the slots; first and last -1 take the whole table. 1 when the smallest width is
// 0 or the symbol has more than kMostWidthClasses widths (nothing usable then), else 0.
int ClassifyModules(int first, int last);
// Turns the table round when the symbol was measured from its far end.
void CheckScanDirection(int barCount);
void ReverseMeasuredElements();
// The family the start and stop patterns show (CodeFamily number), -1 for none.
int ClassifySymbology(int barCount);
// The EAN digit at a digit position (kind 2: EAN-8 layout); stores its parity letter. '-' for none.
int DecodeEanDigit(int position, int kind, int shift, int extra);
// The first digit of an EAN-13 from the parity of digits 0-11; '-' for none.
int FirstDigitFromParity();
// Character codes: the ITF digit of a pair's bars (which 1) or spaces (2); a Code 128 symbol
// value + 32; a Code 39 or Codabar character. '-' when nothing matches.
int DecodeItfDigit(int pair, int which, int shift);
int DecodeCode128Char(int slot, int shift);
int DecodeCode39Char(int slot, int shift);
int DecodeCodabarChar(int slot, int shift);

// Start-up values of the decoding globals.
void ResetVerifierDecodeGlobals();
