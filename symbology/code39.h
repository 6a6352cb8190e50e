// The Code 39 family's own routines (family 6): check characters and data preparation of its
// variants. EncodeCode39 itself is declared with the other encoders.
#pragma once

// Appends the modulo-43 check character of the text (always gCodeData) over the characters
// that are drawn; gCodeDataLength and gHumanTextLength + 1.
void AppendCode39Check(char *text);

// Write the Code 39 pattern (or, for Full ASCII, the one or two patterns) of gCodeData[pos];
// nothing for a byte without one.
void AppendCode39Char(int pos);
void AppendCode39FullAsciiChar(int pos);

// Code 32: the check digit over the eight digits after the leading character (written at
// position 9, both lengths 10), and the nine digits as six base-32 characters (length 6).
void AppendCode32CheckDigit(char *text);
void ConvertCode32ToBase32(char *text);

// PZN7/PZN8: "PZN-1234567" becomes "-1234567" (8 characters; 9 for PZN8).
void PreparePznData(char *text);

// RSA CARL 39: appends the weighted modulo-10 digit; both lengths + 1.
void AppendCarlCheckDigit(char *text);

// ACT 39 and ALICE check letters, written into gCodeData; gHumanText becomes a copy.
void AppendActCheckLetter();
void SetAliceCheckLetter();

// RSA CARL 39 after the bars: gHumanText = gCodeData, and two spaces go into gCodeData after
// its fifth or sixth character.
void LayoutCarlHumanText();
