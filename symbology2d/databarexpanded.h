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
