// Scanner input: the symbology identifier a scanner sends before its data ("]" and two
// characters) names the code type the data is made into.
#include "frame/scanner.h"

#include <cstring>

#include "frame/eventloop.h"
#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "layout/batches.h"
#include "layout/items.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "toolbox/textedit.h"

// Identifier -> code type name; null keeps the current code type. "E0" and "X0" depend on the
// data and are decided in ScannedCodeType.
struct ScannerIdentifier {
    const char *id;
    const char *codeType;
};
static const ScannerIdentifier kIdentifiers[] = {
    {"C0", "Code 128"},   {"C1", "EAN 128"}, {"C2", "Code 128"}, {"C3", "Code 128"},
    {"A0", "Code 39 NC"}, {"A1", "Code 39"}, {"A2", "Code 39"},  {"A4", "Code 39 Full Ascii"},
    {"B0", "Telepen"},    {"B1", "Telepen"}, {"B2", "Telepen"},  {"B4", "Telepen"},
    {"D0", nullptr},      {"E4", "EAN 8"},   {"F0", "Codabar"},  {"G0", "Code 93"},
    {"H0", "Code 11"},    {"I0", "ITF"},     {"K0", nullptr},    {"L0", nullptr},
    {"M0", "MSI"},        {"N0", nullptr},   {"O0", nullptr},    {"P0", "PLESSEY"},
    {"R0", "2 OF 5"},     {"S0", nullptr},   {"T0", nullptr},    {"Z0", nullptr},
};

// EAN/UPC readings ("E0") by their data: an EAN-8 sent as thirteen digits with five leading zeros,
// UPC-A with its leading zero, the ISSN, ISBN and ISMN prefixes, else EAN-13.
static const struct {
    const char *prefix;
    const char *codeType;
} kEanPrefixes[] = {
    {"00000", "EAN 8"},    {"0", "UPC A"},   {"977", "ISSN -OCRB"},
    {"978", "ISBN -OCRB"}, {"9790", "ISMN"}, {"979", "ISSN -OCRB"},
};

static const int kEan8Padding = 5;

// The code type the reading names: *known false for an identifier outside the table; a null name
// keeps the current type. *data may move past padding that is not part of the code.
static const char *ScannedCodeType(const char *buffer, const char **data, bool *known) {
    *known = true;
    if (std::strncmp(buffer, "E0", 2) == 0) {
        for (const auto &p : kEanPrefixes) {
            if (std::strncmp(*data, p.prefix, std::strlen(p.prefix)) != 0) continue;
            if (std::strcmp(p.codeType, "EAN 8") == 0 && std::strlen(*data) == 13) *data += kEan8Padding;
            return p.codeType;
        }
        return "EAN 13";
    }
    if (std::strncmp(buffer, "X0", 2) == 0) return std::strlen(buffer) == 14 ? "UPC A" : nullptr;
    for (const ScannerIdentifier &id : kIdentifiers)
        if (std::strncmp(buffer, id.id, 2) == 0) return id.codeType;
    *known = false;
    return nullptr;
}

void HandleScannerInput() {
    bool known = false;
    const char *data = gScannerBuffer[0] && gScannerBuffer[1] ? gScannerBuffer + 2 : gScannerBuffer;
    const char *codeType = ScannedCodeType(gScannerBuffer, &data, &known);
    if (known && gScannerBuffer[0] && gScannerBuffer[1]) {
        if (codeType) SetCodeTypeByName(codeType);
        static const char kSymbolFont[] = "\x09VintrelAB";
        std::memcpy(gSymbolFontName, kSymbolFont, sizeof kSymbolFont);
        ApplyCodeType();
        ApplyCodeTypeDefaults();
        gHumanReadable = 1;
        gLightMarginMarks = 1;
        const int length = static_cast<int>(std::strlen(data)); // below the buffer's 128
        std::memmove(gCodeData, data, length + 1);
        std::memcpy(gHumanText, gCodeData, length + 1);
        gCodeDataLength = gHumanTextLength = length;
        TESetText(gCodeData, length, gCodeFields[16]);
        MakeSingleBarcodeItem();
        gCodeDataLength = gHumanTextLength = static_cast<int>(std::strlen(gCodeData));
        StoreItemSettings(0, 4);
        MakeCodeBatch();
        // Making the code may open the layout window and take the keyboard focus from the
        // palette: the next reading must reach the program's key routing again.
        if (gCurrentWindow == gMainWindow) ActivateFocusedField();
    }
    gScannerBuffer[0] = 0;
}
