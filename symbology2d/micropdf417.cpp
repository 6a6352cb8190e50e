// The MicroPDF417 code type: the bytes of the data text in byte compaction (ISO/IEC 15438),
// padded with the pad codeword 900, in the first 4-column size that holds them (the sizes of
// CC-B, ISO/IEC 24728), with its Reed-Solomon codewords.
#include "symbology2d/micropdf417.h"

#include "symbology/encoders.h"
#include "symbology2d/databar.h"
#include "symbology2d/pdf417.h"
#include "toolbox/strings.h"

#include <cstring>

const char kMicroPdf417TooLongMessage[] = "MicroPDF417 data exceeds 148 characters, please enter 148 characters only.";

static int sCodewords[kCcMaxRows * 4];
static int sCodewordCount;

int GetMicroPdf417Codewords(const int **codewords) {
    *codewords = sCodewords;
    return sCodewordCount;
}

// Builds the rows of text (NUL-terminated, taken byte for byte) in 4 columns. Returns the
// number of rows, 0 when the text is longer than 148 bytes (gDataBarError 1).
static int EncodeMicroPdf417Bytes(const char *text, CcRowBuffer rows, int columns) {
    (void)columns; // the code type is always made in 4 columns
    const int n = int(std::strlen(text));
    int size = 0, rowCount = 0, bytes = 0, dataCount = 0, ecCount = 0;
    for (; size < 8; size++) {
        GetCcb4Size(size, &rowCount, &bytes, &dataCount, &ecCount);
        if (bytes >= n) break;
    }
    if (size == 8) {
        gDataBarError = 1;
        return 0;
    }
    // Only the data is compacted; the data codewords it leaves are filled with the pad
    // codeword 900, so that a reader returns the text without trailing zero bytes.
    int *codewords = sCodewords;
    sCodewordCount = 0;
    const int used = CompactBytes(reinterpret_cast<const unsigned char *>(text), n, codewords, dataCount);
    if (used < 0) {
        gDataBarError = 1;
        return 0;
    }
    for (int i = used; i < dataCount; i++)
        codewords[i] = 900;
    ComputeCompositeEcc(dataCount, ecCount, codewords);
    sCodewordCount = dataCount + ecCount;
    return BuildCcbRows4(size, codewords, rows);
}

void EncodeMicroPdf417(DataBarParams *p) {
    static CcRowBuffer rows;
    const int count = EncodeMicroPdf417Bytes(p->dataText, rows, 4);
    if (count == 0) {
        NoteDataBarRefusal(0, kMicroPdf417TooLongMessage);
        return;
    }
    AppendCompositeRows(p, rows, count, kCcRowWidths);
}
