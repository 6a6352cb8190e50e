// The bitmap renderer's Data Matrix ECC 200: encoded by the zint library in the size the second
// data field names, and written into the element buffer as bands of matrix glyphs.
#pragma once

// The library's number (1 to 30) of a size name such as "12X26" (exact, upper-case X, no
// blanks); 0 for any other text: the library then chooses the smallest size that holds the data.
int RenderDataMatrixSizeNumber(const char *name);

// Encodes length bytes of data (gs1 1: GS1 data) with the size named by gSecondField (a carriage
// return at its end is replaced by a zero there) and replaces gElementBuffer and gElementCount by
// the matrix. Data the library refuses leaves the element buffer empty. A named size too small
// for the data gives the smallest size that holds it.
void EncodeRenderDataMatrix(const char *data, int length, int gs1);
