// The zint adapter: fills a zint_symbol record, calls ZBarcode_Encode and reads the module bits of
// the result record back into matrix bands.
#include "symbology2d/zintsymbols.h"

#include "symbology/elements.h"
#include "symbology/refusal.h"
#include "symbology2d/datamatrix.h"

#include <zint.h>

#include <cstring>

const char kAztecRefusedMessage[] = "Data too long or not allowed for Aztec, please shorten or change it.";
const char kAztecRuneRefusedMessage[] = "Aztec Runes take one number from 0 to 255, please enter one.";
const char kCodeOneRefusedMessage[] = "Data too long or not allowed for Code One, please shorten or change it.";
const char kMicroQrRefusedMessage[] = "Data too long or not allowed for Micro QR Code, please shorten or change it.";

// Module (row, column) of the result record: bit column mod 8 of byte column / 8.
static bool ModuleIsSet(const zint_symbol *symbol, int row, int column) {
    return (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

int WriteMatrixToElements(const zint_symbol *symbol, int width, int rows) {
    constexpr int kMaxRows = int(sizeof symbol->encoded_data / sizeof symbol->encoded_data[0]);
    constexpr int kMaxColumns = int(sizeof symbol->encoded_data[0] * 8);
    if (width <= 0 || rows <= 0 || rows > kMaxRows || width > kMaxColumns) return 1;
    if ((rows + 3) / 4 * (width + 1) + 1 > kElementBufferSize) return 1;
    static uint8_t grid[kMaxRows * kMaxColumns];
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < width; c++)
            grid[r * width + c] = ModuleIsSet(symbol, r, c);
    WriteModuleBands(grid, width, rows);
    return 0;
}

// Encodes with zint and writes the bands; the record is made and freed here.
static int EncodeWithZint(int symbology, int option1, int inputMode, const char *data, int length,
                          const char *refusedMessage) {
    gElementCount = 0;
    gElementBuffer[0] = 0;
    if (!data || length <= 0) return RefuseData(0, kMatrixNoDataMessage);
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol) return RefuseData(0, refusedMessage);
    symbol->symbology = symbology;
    symbol->option_1 = option1;
    symbol->option_2 = 0; // automatic size
    symbol->input_mode = inputMode;
    symbol->output_options = 0;
    symbol->scale = 10.0f;
    std::memset(symbol->encoded_data, 0, sizeof symbol->encoded_data);
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data), length);
    int refused = result >= ZINT_ERROR || symbol->rows <= 0 || symbol->width <= 0;
    if (!refused) refused = WriteMatrixToElements(symbol, symbol->width, symbol->rows);
    ZBarcode_Delete(symbol);
    return refused ? RefuseData(0, refusedMessage) : 0;
}

// The GS1 input mode for an element string typed with "(AI)" or "[AI]".
static int Gs1InputMode(const char *data) {
    int mode = GS1_MODE | GS1NOCHECK_MODE;
    if (data && data[0] == '(') mode |= GS1PARENS_MODE;
    return mode;
}

int EncodeAztec(char *data, int length, int mode) {
    if (mode >= kZintRuneMode)
        return EncodeWithZint(BARCODE_AZRUNE, 0, DATA_MODE, data, length, kAztecRuneRefusedMessage);
    const int inputMode = mode == kZintGs1Mode ? Gs1InputMode(data) : DATA_MODE;
    return EncodeWithZint(BARCODE_AZTEC, 3, inputMode, data, length, kAztecRefusedMessage);
}

int EncodeCodeOne(char *data, int length, int mode) {
    const int inputMode = mode == kZintGs1Mode ? Gs1InputMode(data) : DATA_MODE;
    return EncodeWithZint(BARCODE_CODEONE, 0, inputMode, data, length, kCodeOneRefusedMessage);
}

int EncodeMicroQr(char *data, int length, int mode) {
    (void)mode; // Micro QR has no GS1 form
    return EncodeWithZint(BARCODE_MICROQR, 1, DATA_MODE, data, length, kMicroQrRefusedMessage);
}
