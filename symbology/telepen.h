// Telepen's own routines (family 36); EncodeTelepen is declared with the other encoders.
#pragma once

// Writes the pattern of the symbol character gCodeData[pos] (value 0-127); nothing for others.
void AppendTelepenChar(int pos);

// Appends the modulo-127 check character over the symbol characters of gCodeData that are
// drawn; gCodeDataLength + 1.
void AppendTelepenCheck();

// Append the Limerick (weights 8, 7, 6, ...) or form-16 (7, 8, 4, 6, 3, 5, 2, 1) modulo-11
// check digit to gCodeData ("X" for 10); gCodeDataLength + 1. Return the digit character.
char AppendLimerickCheckDigit();
char AppendTelepenMod11CheckDigit();

// Replaces the digits of gCodeData by their pairs' symbol characters (17-26 for a pair ending
// in "X", 27-126 for two digits); gCodeDataLength becomes the number of pairs.
void CompactTelepenDigits();
