// Bar rows and the human-readable row of the linear symbols.
#pragma once

// Ends the first row and repeats it to the bar height; pitch is the height of one glyph row
// in micrometres at 100 %. Returns 0.
int ExtendBarRows(int pitch);

// Appends the human-readable line as one more row of character codes, laid out by family.
int AppendHumanReadable();

// Replaces gCodeData by the GS1 DataBar GTIN: the digits before any "|", zero-padded in front
// to 13 as the encoder reads them, followed by their GS1 check digit (14 characters).
void MakeGtinDataText();
