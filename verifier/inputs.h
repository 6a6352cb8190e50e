// The verifier's entry points: readers that turn a file describing a symbol as filled rectangles
// (an Illustrator EPS file of the kind the system exports, or a verification data file) into the
// measured element table and start a verification run.
#pragma once

#include <cstdint>
#include <cstdio>

// The external box of a verification data file: present flag and its five points, millionths of
// a point.
extern int32_t gHasBox;
extern int32_t gBoxX[5];
extern int32_t gBoxY[5];

// The first line of a verification data file.
constexpr char kVerificationDataHeader[] = "Corvane Vintrel Verification Data";

// Reads one line of at most `maximum` bytes into buffer (maximum + 1 bytes): line feeds are
// dropped, a carriage return ends the line and is removed, a longer line goes on as the next one.
// *endFlag becomes 1 when the file ended before any byte was stored. Returns buffer.
char *ReadVerifierLine(char *buffer, int maximum, FILE *file, int *endFlag);

// Reads an EPS file's bars (filled paths of one "m" and four "L" points following one another)
// and verifies them when the symbol has two bars or more. Nothing for an empty path or a file that
// cannot be read.
void ReadEpsPaths(const char *path);
// The same for a verification data file: filled, unstroked, dark paths at least six times as long
// as wide are bars.
void ReadVerificationData(const char *path);

// The numbers of a line as millionths of a point, at most `most` of them; returns how many were
// read. A number is an optional sign, digits and an optional point with digits; rounded to the
// nearest millionth (halves up). A number outside what 32 bits hold ends the reading.
int ReadMillionths(const char *text, int64_t *values, int most);
// A distance in millionths of a point as a measured width: whole micrometres, in hundredths.
int64_t MillionthsToMeasured(int64_t distance);

// Start-up values of the readers' globals.
void ResetVerifierInputGlobals();
