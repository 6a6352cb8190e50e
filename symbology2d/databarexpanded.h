// GS1 DataBar Expanded and Expanded Stacked (ISO/IEC 24724), alone or with a 4-column 2-D
// composite component above them.
#pragma once

#include <cstdint>

struct DataBarParams;

// Symbol type 6: the rows of the symbol; writes gCompositeRowCount.
void EncodeDataBarExpanded(DataBarParams *params);

// The single-row element list of the element string (AIs without brackets, "#" FNC1): one
// 21-width block per pair of symbol characters, 13 widths for a last odd one. Returns the
// number of symbol characters, 0 on failure (gDataBarError 1).
int ComputeExpandedWidths(char *text, uint8_t *widths, int linkage);

// Writes the encodation-method header after the linkage bit and returns the mode to go on in;
// *position is where compaction resumes.
int EncodeExpandedMethod(const char *text, int *position, uint8_t *bits, int *bitCount);

// Fills the 8 widths of one symbol character (forward: odd widths at 0, 2, 4, 6; reversed: at
// 7, 5, 3, 1) and returns the running checksum with the character's weights added.
int ComputeExpandedCharacter(uint8_t *block, int value, int checksum, int firstWeight, int forward);

// The 12-bit value of data character k.
int GetTwelveBits(const uint8_t *bits, int k);

// Position of the first "^", or -1.
int FindSymbolSeparator(const char *text);

// The 13 digits of a GTIN less its check digit (4 bits and four 10-bit groups), or the 12
// digits after its indicator digit (four 10-bit groups), from text + position.
void PackGtin13Digits(const char *text, int position, uint8_t *bits, int *bitCount);
void PackGtin12Digits(const char *text, int position, uint8_t *bits, int *bitCount);
