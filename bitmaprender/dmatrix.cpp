// Data Matrix for the bitmap renderer through zint's Data Matrix encoder; the only file of the
// folder that calls the library.
#include "bitmaprender/dmatrix.h"

#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/zintsymbols.h"

#include <zint.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

// The ECC 200 size names in the order of the library's size numbers 1 to 30 (ISO/IEC 16022
// Table 7: 24 square sizes, then 6 rectangular).
static const char *const kDataMatrixSizeNames[30] = {
    "10X10",   "12X12",   "14X14",   "16X16",   "18X18", // 1-5
    "20X20",   "22X22",   "24X24",   "26X26",   "32X32", // 6-10
    "36X36",   "40X40",   "44X44",   "48X48",   "52X52", // 11-15
    "64X64",   "72X72",   "80X80",   "88X88",   "96X96", // 16-20
    "104X104", "120X120", "132X132", "144X144", "8X18",  // 21-25
    "8X32",    "12X26",   "12X36",   "16X36",   "16X48", // 26-30
};

int RenderDataMatrixSizeNumber(const char *name) {
    if (!name || !*name) return 0;
    for (int i = 0; i < 30; i++)
        if (std::strcmp(name, kDataMatrixSizeNames[i]) == 0) return i + 1;
    return 0;
}

// The library's record, made once and kept for the run (the renderer draws one symbol at a time):
// each encode starts from the fields as they were made, with the rows of modules the encode before
// may have set cleared, instead of from a new record of 30 KB cleared whole.
struct KeptSymbol {
    zint_symbol *symbol = nullptr;
    zint_symbol made; // the fields as ZBarcode_Create gave them
    int setRows = 0;  // rows of encoded_data that may hold set modules
};
static KeptSymbol gKept;

// The kept record as new; null when the library cannot make one.
static zint_symbol *FreshSymbol() {
    if (!gKept.symbol) {
        gKept.symbol = ZBarcode_Create();
        if (gKept.symbol) std::memcpy(&gKept.made, gKept.symbol, sizeof(zint_symbol));
        gKept.setRows = 0;
        return gKept.symbol;
    }
    zint_symbol *symbol = gKept.symbol;
    ZBarcode_Clear(symbol); // frees any output the library made
    for (int row = 0; row < gKept.setRows; row++)
        std::memset(symbol->encoded_data[row], 0, sizeof symbol->encoded_data[row]);
    gKept.setRows = 0;
    // Every field but the modules, from the copy (its colour pointers point into this record).
    constexpr size_t kModules = offsetof(zint_symbol, encoded_data), kAfter = offsetof(zint_symbol, row_height);
    std::memcpy(static_cast<void *>(symbol), &gKept.made, kModules);
    std::memcpy(reinterpret_cast<char *>(symbol) + kAfter, reinterpret_cast<const char *>(&gKept.made) + kAfter,
                sizeof(zint_symbol) - kAfter);
    return symbol;
}

// One encode on a fresh record; true when the library made a symbol (its rows and width are in
// the record).
static bool EncodeWithSize(zint_symbol *symbol, const char *data, int length, int gs1, int size) {
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->option_1 = 1; // ECC 200
    symbol->option_2 = size;
    // Without a size named the symbol is square, as the image is laid out for it (and as the
    // program's own GS1 Data Matrix is): a rectangle the library chose stood at the top of a
    // square with the text far below it, and readers took the text for part of the symbol.
    if (size == 0) symbol->option_3 = DM_SQUARE;
    // GS1 data comes with its AIs in round brackets, as the program types them.
    symbol->input_mode = gs1 == 1 ? GS1_MODE | GS1PARENS_MODE : DATA_MODE;
    symbol->scale = 10.0f;
    std::strcpy(symbol->fgcolour, "000000");
    std::strcpy(symbol->bgcolour, "ffffff");
    std::strcpy(symbol->outfile, "dmatrix.png"); // no output of the library is called
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data), length);
    const bool made = result < ZINT_ERROR && symbol->rows > 0 && symbol->width > 0;
    // A refused encode may have set modules anywhere.
    gKept.setRows =
        made ? std::min(symbol->rows, int(std::size(symbol->encoded_data))) : int(std::size(symbol->encoded_data));
    return made;
}

void EncodeRenderDataMatrix(const char *data, int length, int gs1) {
    if (gSecondFieldLength > 0 && gSecondFieldLength <= kCodeDataSize && gSecondField[gSecondFieldLength - 1] == '\r')
        gSecondField[gSecondFieldLength - 1] = 0;
    const int size = RenderDataMatrixSizeNumber(gSecondField);
    gElementBuffer[0] = 0;
    gElementCount = 0;
    zint_symbol *symbol = FreshSymbol();
    if (!symbol) return;
    bool made = data && length > 0 && EncodeWithSize(symbol, data, length, gs1, size);
    // A named size that cannot hold the data: the smallest size that can.
    if (!made && size != 0 && data && length > 0) {
        symbol = FreshSymbol();
        made = symbol && EncodeWithSize(symbol, data, length, gs1, 0);
    }
    if (made) WriteMatrixToElements(symbol, symbol->width, symbol->rows);
}
