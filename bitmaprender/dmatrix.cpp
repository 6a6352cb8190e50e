// Data Matrix for the bitmap renderer through zint's Data Matrix encoder; the only file of the
// folder that calls the library.
#include "bitmaprender/dmatrix.h"

#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/zintsymbols.h"

#include <zint.h>

#include <cstring>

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

// One encode; true when the library made a symbol (its rows and width are in the record). A
// record fresh from ZBarcode_Create has its modules clear already.
static bool EncodeWithSize(zint_symbol *symbol, const char *data, int length, int gs1, int size, bool fresh) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->option_1 = 1; // ECC 200
    symbol->option_2 = size;
    // Without a size named, GS1 data takes a square symbol, as the program's own GS1 Data Matrix.
    if (gs1 == 1 && size == 0) symbol->option_3 = DM_SQUARE;
    // GS1 data comes with its AIs in round brackets, as the program types them.
    symbol->input_mode = gs1 == 1 ? GS1_MODE | GS1PARENS_MODE : DATA_MODE;
    symbol->scale = 10.0f;
    std::strcpy(symbol->fgcolour, "000000");
    std::strcpy(symbol->bgcolour, "ffffff");
    std::strcpy(symbol->outfile, "dmatrix.png"); // no output of the library is called
    if (!fresh) std::memset(symbol->encoded_data, 0, sizeof symbol->encoded_data);
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data), length);
    return result < ZINT_ERROR && symbol->rows > 0 && symbol->width > 0;
}

void EncodeRenderDataMatrix(const char *data, int length, int gs1) {
    if (gSecondFieldLength > 0 && gSecondFieldLength <= kCodeDataSize && gSecondField[gSecondFieldLength - 1] == '\r')
        gSecondField[gSecondFieldLength - 1] = 0;
    const int size = RenderDataMatrixSizeNumber(gSecondField);
    gElementBuffer[0] = 0;
    gElementCount = 0;
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol) return;
    bool made = data && length > 0 && EncodeWithSize(symbol, data, length, gs1, size, true);
    // A named size that cannot hold the data: the smallest size that can.
    if (!made && size != 0 && data && length > 0) made = EncodeWithSize(symbol, data, length, gs1, 0, false);
    if (made) WriteMatrixToElements(symbol, symbol->width, symbol->rows);
    ZBarcode_Delete(symbol);
}
