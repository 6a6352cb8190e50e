// The outlines of the glyphs the program carries itself (generated into glyphtables.cpp by
// tools/gen_outline_glyphs.py): the human-readable glyphs of the barcode font in glyph units of
// 1/70560 of the size, the serif caption capitals on the same grid, and the OCR-A characters in
// units of 1/8410. y runs upwards.
#pragma once

#include <cstdint>

// One step of an outline: the step code followed by its points (one for a move or a line, two
// control points and the end point for a curve). A move starts a contour.
enum OutlineStep : int16_t {
    kStepMove = -1,
    kStepLine = -2,
    kStepCurve = -3,
};

// A glyph: its steps, their count in values, its outer contours (written first, clockwise) and
// its counters (anticlockwise).
struct OutlineGlyph {
    const int16_t *steps;
    int count;
    int outlines;
    int counters;
};

// Built-in glyphs: the digits in the regular and bold weights and the second design (codes 174 to
// 183), the light-margin chevrons, the dash and the capitals.
extern const OutlineGlyph kDigit0, kDigit1, kDigit2, kDigit3, kDigit4, kDigit5, kDigit6, kDigit7, kDigit8, kDigit9;
extern const OutlineGlyph kBoldDigit0, kBoldDigit1, kBoldDigit2, kBoldDigit3, kBoldDigit4, kBoldDigit5, kBoldDigit6,
    kBoldDigit7, kBoldDigit8, kBoldDigit9;
extern const OutlineGlyph kSecondDigit0, kSecondDigit1, kSecondDigit2, kSecondDigit3, kSecondDigit4, kSecondDigit5,
    kSecondDigit6, kSecondDigit7, kSecondDigit8, kSecondDigit9;
extern const OutlineGlyph kChevronsRight, kChevronsLeft, kDash;
extern const OutlineGlyph kCapitalB, kCapitalL, kCapitalM, kCapitalR, kCapitalS, kCapitalT, kCapitalW, kCapitalX,
    kCapitalS2, kCapitalM2, kCapitalI, kCapitalV, kCapitalB2, kCapitalN, kCapitalS3;
// The serif capitals of the retailer captions.
extern const OutlineGlyph kSerifP, kSerifS;
// OCR-A.
extern const OutlineGlyph kOcrDigit0, kOcrDigit1, kOcrDigit2, kOcrDigit3, kOcrDigit4, kOcrDigit5, kOcrDigit6,
    kOcrDigit7, kOcrDigit8, kOcrDigit9;
extern const OutlineGlyph kOcrDash, kOcrB, kOcrI, kOcrN, kOcrS, kOcrX;
