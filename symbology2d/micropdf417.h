// The MicroPDF417 code type (ISO/IEC 24728): the data text's bytes in byte compaction, in the
// 4-column sizes that CC-B shares.
#pragma once

#include "symbology2d/composite.h"

struct DataBarParams;

// The codewords (data, pads, error correction) of the last symbol built; for tests.
int GetMicroPdf417Codewords(const int **codewords);

// The message of data that no size holds.
extern const char kMicroPdf417TooLongMessage[];

// Symbol type 13 of EncodeDataBar: writes every row of the symbol.
void EncodeMicroPdf417(DataBarParams *params);
