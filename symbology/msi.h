// MSI (family 35) and Plessey (family 20): one bit per bar-space pair, hexadecimal data.
#pragma once

// The two elements of a 0 bit (narrow bar, wide space) or a 1 bit (wide bar, narrow space).
void AppendMsiBit0();
void AppendMsiBit1();

// Appends the two Plessey CRC characters of the text (always gCodeData); gCodeDataLength and
// gHumanTextLength + 2.
void AppendPlesseyCrc(char *text);

// Appends to the text (gCodeData) the digit (sum of its character codes) mod 10; both lengths
// grow by one. No code type uses it.
void AppendCodeSumCheckDigit(char *text);
