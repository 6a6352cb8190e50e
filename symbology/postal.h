// The postal codes' own routines; the encoders are declared with the others.
#pragma once

// Writes, for each state digit "1" to "4" of states, that bar's part in row 0 (upper), 1
// (middle) or 2 (lower): a bar and a space, or two spaces; other characters are ignored.
void AppendFourStateBars(const char *states, int row);

// The pattern of gCodeData[pos] in the given row: RM4SCC/KIX characters, "(" and ")" the
// start and stop bars; POSTNET digits.
void AppendRoyalMailChar(int pos, int row);
void AppendPostnetDigit(int pos, int row);

// Row and column numbers of gCodeData[pos] in the RM4SCC matrix for the check character: 1 to
// 5, and 0 for the sixth and for characters without a pattern.
int RoyalMailRowValue(int pos);
int RoyalMailColumnValue(int pos);

// The facing identification mark "A" to "D"; nothing for other characters.
void AppendFimPattern(char c);
