// Code 128 symbol bytes and writers shared with Codablock F. While a Code 128 based symbol is
// made, each byte of gCodeData stands for one symbol value (byte - 32; 9, 10, 13 for the
// set-A values 73, 74, 77; 139-141 for 101-99).
#pragma once

// Writes the pattern of the byte of gCodeData at pos; a byte without a value writes nothing.
void AppendCode128Symbol(int pos);

// Appends the modulo-103 check byte of gCodeData (start byte at position 0) to gCodeData.
void AppendCode128Check();

// Writes the stop pattern (13 modules, the final bar included).
void AppendCode128Stop();

// M&S BEL: appends the check digit of the first 19 characters of gHumanText (weight 3 on
// positions 0, 2, ..., 18) to it as its twentieth character; the text row calls it.
void AppendMsBelHumanCheckDigit();
