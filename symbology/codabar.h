// Codabar and Code 11 characters, and the library and telephone-company check digits and
// human-readable layouts that Codabar, Code 39, MSI and Telepen share.
#pragma once

// Dynix modulo 10 over gCodeData (spaces left out); the digit is appended, gCodeDataLength + 1.
void AppendDynixCheckDigit();

// Ameritech modulo 10 over gCodeData; the digit is appended, gCodeDataLength + 1.
void AppendAmeritechCheckDigit();

// MSI modulo 10 over the zero-terminated text (always gCodeData); the digit is appended to it,
// gCodeDataLength and gHumanTextLength + 1.
void AppendMsiCheckDigit(char *text);

// Put "A" before and "B" after gCodeData (or "B" and "A"); gCodeDataLength + 2.
void WrapStartStopAB();
void WrapStartStopBA();

// Turn the wrapped data of gCodeData into the grouped human-readable text: the first and last
// character are dropped, then two spaces go before the characters at 1, 5 and 13 (Dynix) or 1,
// 5 and 10 (modulo 10), or the text follows the spaces of gHumanText when it holds any.
void LayoutDynixHumanText();
void LayoutMod10HumanText();

// The number of spaces in gHumanText.
int CountHumanTextSpaces();
