// Code 93's own routines (family 28); EncodeCode93 is declared with the other encoders.
#pragma once

// Writes the pattern of gCodeData[pos]; nothing for a byte without one.
void AppendCode93Char(int pos);

// Appends one modulo-47 check character over the drawn characters of gCodeData, weights 1 to
// weightLimit from the last one backwards (20 for C, 15 for K); gCodeDataLength + 1.
void AppendCode93Check(int weightLimit);
