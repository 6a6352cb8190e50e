// Code 16K (EN 12323): stacked rows of five Code 128 characters between row start and stop
// patterns. No code type selects it yet.
#pragma once

extern const char kCode16KCharacters[107][7];   // widths, first element a bar (printed inverted)
extern const char kCode16KStartPatterns[16][5]; // rows 1-16, bar first
extern const char kCode16KStopPatterns[16][5];  // rows 1-16, space first

// Code set of the data characters: 0 A, 1 B, 2 C; starts as B.
extern int gCode16KMode;

extern const char kCode16KTooLongMessage[];

// Encodes gCodeData and appends the rows to gElementBuffer at gElementCount (13 between rows, none
// after the last). Characters without a value in the code set are dropped. Returns 0, or 1 when
// the data needs more than 16 rows (message shown, gCodeDataError = 1, nothing written).
int EncodeCode16K();

void ResetCode16KGlobals();

// The position of the first occurrence of character in the NUL-terminated text, or -1.
int FindCharacter(const char *text, char character);
