// MSI (family 35) and Plessey (family 20): one bit per bar-space pair, hexadecimal data.
#pragma once

// Appends the two Plessey CRC characters of the text (always gCodeData); gCodeDataLength and
// gHumanTextLength + 2.
void AppendPlesseyCrc(char *text);

// Appends to the text (gCodeData) the digit (sum of its character codes) mod 10; both lengths
// grow by one. No code type uses it.
void AppendCodeSumCheckDigit(char *text);
