// The Code 39 family's own routines (family 6): check characters and data preparation of its
// variants. EncodeCode39 itself is declared with the other encoders.
#pragma once

// Code 32: the check digit over the eight digits after the leading character (written at
// position 9, both lengths 10), and the nine digits as six base-32 characters (length 6).
void AppendCode32CheckDigit(char *text);
void ConvertCode32ToBase32(char *text);
