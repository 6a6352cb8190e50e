// The renderer's front door: the record's settings into the encoder settings, the record's family
// encoded into the element buffer, the result copied back into the record with its bar rows
// turned into module counts, and the drawing pass; and the fixed PDF417 sample.
#include "bitmaprender/dmatrix.h"
#include "bitmaprender/renderer.h"
#include "bitmaprender/renderlayout.h"
#include "bitmaprender/utstringall.h"
#include "frame/globals/globals.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/gs1.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "symbology2d/datamatrix.h"
#include "symbology2d/pdf417.h"
#include "symbology2d/pdf417front.h"
#include "symbology2d/qrcode.h"
#include "symbology2d/zintsymbols.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char kRenderSampleText[] = "VINTREL-SAMPLE-2024";
const char kRenderPdfTooSmallMessage[] =
    "Not enough rows and columns for the code, adjust the number of columns or rows in the pdf calculation, it is "
    "easier to increase the number of rows, please remember to increase the rows in multiples of 3";
const char kRenderPdfNoCorrectionMessage[] =
    "Not enough rows and columns for error correction level, adjust the number of columns or rows in the pdf "
    "calculation, it is easier to increase the number of rows, please remember to increase the rows in multiples "
    "of 3";

// The module counts of the symbol font's bar and space codes (1 to 5 bars, -1 to -5 spaces).
static const struct {
    int modules;
    uint8_t codes[6];
} kElementModuleCounts[] = {
    {1, {20, 184, 190, 214}},
    {2, {130, 196, 220, 227}},
    {3, {202, 232, 254}},
    {4, {150, 208}},
    {5, {140}},
    {-1, {32, 41, 46, 59, 123, 160}},
    {-2, {42, 43, 58, 124, 128, 161}},
    {-3, {44, 47, 61, 162}},
    {-4, {63, 125, 163, 255}},
    {-5, {129}},
};

// What "00000000000000" pads the data with before it is cut.
static const char kZeroPad[] = "00000000000000";

// Copies a zero-terminated text into a field of `size` bytes, cut to fit and always terminated.
static void CopyBounded(char *to, size_t size, const char *from) {
    const size_t n = strnlen(from, size - 1);
    std::memmove(to, from, n);
    to[n] = 0;
}

uint8_t ElementModuleCount(const RenderParams &params, uint8_t code) {
    for (const auto &row : kElementModuleCounts)
        for (uint8_t c : row.codes)
            if (c != 0 && c == code) return uint8_t(row.modules);
    return code;
}

// Whether a code can stand in a bar row: a module count (converted or not) or a code without width.
static bool IsBarRowCode(const RenderParams &params, uint8_t code) {
    const int v = static_cast<int8_t>(code);
    return (v >= -5 && v <= 5 && v != 0) || code == 111 || ElementModuleCount(params, code) != code;
}

int RenderBarRowNumber(const RenderParams &params, int family) {
    if (!IsRenderEanUpcFamily(family)) return 1;
    // The EAN/UPC encoders write the bars again in the second row (the first may hold the add-on's
    // digits). When the row was not repeated, the second row is the guard-bar row or the text:
    // the bars are then taken from the first row.
    const int count = std::clamp(params.elementCount, 0, kRenderElementsSize - 1);
    const char *first = static_cast<const char *>(std::memchr(params.elements, 13, size_t(count)));
    if (!first) return 1;
    const int start = int(first - params.elements) + 1;
    const char *second = static_cast<const char *>(std::memchr(params.elements + start, 13, size_t(count - start)));
    if (!second) return 1;
    for (const char *c = params.elements + start; c < second; c++)
        if (!IsBarRowCode(params, uint8_t(*c))) return 1;
    return 2;
}

void ConvertElementsToModules(RenderParams *params) {
    RenderParams &p = *params;
    int first = 0;
    if (RenderBarRowNumber(p, gCodeFamily) == 2) {
        const char *end = static_cast<const char *>(std::memchr(p.elements, 13, size_t(p.elementCount)));
        first = int(end - p.elements) + 1;
    }
    int last = p.elementCount - 1;
    if (p.family != kFamilyPdf417 && p.humanReadable == 1)
        while (last > 0 && p.elements[last] != 13)
            last--;
    for (int i = first; i < last; i++)
        p.elements[i] = char(ElementModuleCount(p, uint8_t(p.elements[i])));
}

// When gCodeData is shorter than `shorter`, zeros are appended and it is cut to `cut` characters
// and copied into the record's data.
static void PadData(RenderParams &p, int shorter, int cut) {
    if (int(strnlen(gCodeData, sizeof gCodeData)) >= shorter) return;
    const size_t have = strnlen(gCodeData, sizeof gCodeData);
    std::memcpy(gCodeData + have, kZeroPad, std::min(sizeof kZeroPad, sizeof gCodeData - have - 1));
    gCodeData[sizeof gCodeData - 1] = 0;
    gCodeData[cut] = 0;
    gCodeDataLength = int(std::strlen(gCodeData));
    CopyBounded(p.data, sizeof p.data, gCodeData);
}

// GS1 data for the matrix symbols: "\1" in front, the separators "\1" after variable fields.
static void MakeGs1Data() {
    const int length = int(strnlen(gCodeData, sizeof gCodeData));
    const int kept = std::min(length, int(sizeof gCodeData) - 3);
    std::memmove(gCodeData + 2, gCodeData, size_t(kept));
    gCodeData[0] = '\\';
    gCodeData[1] = '1';
    gCodeData[kept + 2] = 0;
    std::memcpy(gHumanText, gCodeData, size_t(kept) + 3);
    gCodeDataLength = std::min(gCodeDataLength + 2, kept + 2);
    gHumanTextLength = gCodeDataLength;
    InsertGs1Separators(1, "\\1");
}

static void EncodeDataBarForRender(RenderParams &p) {
    const char *bar = static_cast<const char *>(std::memchr(p.data, '|', strnlen(p.data, sizeof p.data)));
    const int barAt = bar ? int(bar - p.data) : -1;
    PadData(p, 12, 13);
    if (barAt >= 0 && p.variant < 5) InsertGs1Separators(barAt + 1, "#");
    if (p.variant >= 0 && p.variant <= 5) {
        if (p.variant == 5) InsertGs1Separators(0, "#");
        EncodeDataBar(p.variant + 1);
        if (p.variant != 3) p.textRise = 3;
    } else if (p.variant == 6 || p.variant == 7) {
        gCodeVariant = p.variant;
        InsertGs1Separators(0, "#");
        EncodeDataBar(kDataBarExpanded);
        CopyBounded(p.captionText, sizeof p.captionText, gCaptionText);
    }
}

// The PDF417 of the record's rows and columns; false (after the warning, with the warning's text in
// the element buffer) when they cannot hold the data or its error correction.
static int EncodePdf417ForRender(RenderParams &p, int rows, int columns) {
    const int truncated = gCodeVariant == 2 ? 1 : 0;
    return EncodePdf417(gHumanReadable, "", "", rows, columns, gBwrLevel, gCodeData, gElementBuffer, truncated, 60);
}

// Puts the text of a PDF417 that did not fit into the element buffer; returns it.
static const char *Pdf417FailureText(int result) {
    const char *text = result == kPdf417DataTooLong ? kRenderPdfTooSmallMessage : kRenderPdfNoCorrectionMessage;
    CopyBounded(reinterpret_cast<char *>(gElementBuffer), kElementBufferSize, text);
    gElementCount = int(std::strlen(text));
    return text;
}

// MicroPDF417 (family 41) is drawn as PDF417 rows; its human-readable row, when the encoder wrote
// one, is left out of the rows (the drawing writes the data itself).
static void EncodeMicroPdf417ForRender() {
    const int humanReadable = gHumanReadable;
    gHumanReadable = 1; // keeps the data text as it is
    EncodeDataBar(kMicroPdf417);
    gHumanReadable = humanReadable;
    int end = gElementCount;
    while (end > 0 && gElementBuffer[end - 1] != 13)
        end--;
    gElementCount = gDataBarError ? 0 : end;
    gElementBuffer[gElementCount] = 0;
}

// Encodes the record's family; false when the render must stop without an image.
static bool EncodeForRender(RenderParams &p) {
    switch (p.family) {
    case kFamilyEan13:
        PadData(p, 12, 12);
        EncodeEan13();
        break;
    case kFamilyBookland:
        gCodeFamily = kFamilyBookland;
        gCodeVariant = 3;
        PadData(p, 12, 13);
        EncodeBookland();
        break;
    case kFamilyIssn:
        gCodeFamily = kFamilyIssn;
        EncodeIssn();
        PadData(p, 8, 8);
        break;
    case kFamilyEan8:
        PadData(p, 7, 7);
        EncodeEan8();
        break;
    case kFamilyUpcA:
        PadData(p, 11, 11);
        EncodeUpcA();
        break;
    case kFamilyItf:
        EncodeItf();
        break;
    case kFamilyCode128:
    case kFamilyGs1128:
        EncodeCode128();
        break;
    case kFamilyCode39:
        EncodeCode39();
        break;
    case kFamilyCodabar:
        EncodeCodabar();
        break;
    case kFamilyDataBar:
        EncodeDataBarForRender(p);
        break;
    case kFamilyMicroPdf417:
        EncodeMicroPdf417ForRender();
        break;
    case kFamilyDataMatrix:
        p.textRise = 0;
        gDataMatrixSizeIndex = p.dataMatrixSizeIndex;
        if (p.gs1Mode == 1) {
            // The library's GS1 mode takes the element string with its AIs in brackets and puts
            // in the FNC1 characters itself.
            BracketGs1ElementString(gCodeData, p.data, int(sizeof p.data));
            EncodeRenderDataMatrix(p.data, int(strnlen(p.data, sizeof p.data)), 1);
        } else {
            CopyBounded(p.data, sizeof p.data, gCodeData);
            ExpandEscapes(gCodeData);
            EncodeRenderDataMatrix(p.data, int(strnlen(p.data, sizeof p.data)), 0);
        }
        p.dataMatrixSizeIndex = gDataMatrixSizeIndex;
        break;
    case kFamilyQrCode:
        p.textRise = 0;
        if (p.gs1Mode == 1) MakeGs1Data();
        ExpandEscapes(gCodeData);
        CopyBounded(p.data, sizeof p.data, gCodeData);
        EncodeQrCode(p.data, std::min(gCodeDataLength, int(strnlen(p.data, sizeof p.data))), 0, 1, 1, -1);
        break;
    case kFamilyAztec:
        p.textRise = 0;
        if (gCodeVariant == 2) {
            ExpandEscapes(gCodeData);
            EncodeAztec(gCodeData, gCodeDataLength, kZintRuneMode);
            break;
        }
        if (gCodeVariant == 1) MakeGs1Data();
        ExpandEscapes(gCodeData);
        EncodeAztec(gCodeData, gCodeDataLength, kZintDataMode);
        break;
    case kFamilyCodeOne:
        p.textRise = 0;
        if (gCodeVariant == 1) MakeGs1Data();
        ExpandEscapes(gCodeData);
        EncodeCodeOne(gCodeData, gCodeDataLength, kZintDataMode);
        break;
    case kFamilyMicroQr:
        p.textRise = 0;
        ExpandEscapes(gCodeData);
        EncodeMicroQr(gCodeData, gCodeDataLength, kZintDataMode);
        break;
    case kFamilyPdf417: {
        ExpandEscapes(gCodeData);
        if (p.pdfRows == 0) Pdf417DefaultParamsSize(&p);
        const int result = EncodePdf417ForRender(p, int(p.pdfRows), int(p.pdfColumns));
        if (result == kPdf417DataTooLong || result == kPdf417NoRoomForCorrection) {
            ShowWarning(Pdf417FailureText(result));
            return false;
        }
        break;
    }
    default:
        break; // no encoder here: nothing is drawn
    }
    return true;
}

// Copies the element buffer into the record (a zero after the last element).
static void TakeElements(RenderParams &p) {
    const int count = std::clamp(gElementCount, 0, std::min(kElementBufferSize, kRenderElementsSize - 1));
    std::memcpy(p.elements, gElementBuffer, size_t(count));
    p.elements[count] = 0;
    p.elementCount = count;
}

// Step 8 of a render: the element buffer into the record, the bar rows converted, the data given
// back, and the image drawn.
static void FinishRender(RenderParams &p, int *width, int *height) {
    TakeElements(p);
    if (!IsRenderMatrixFamily(p.family)) ConvertElementsToModules(&p);
    CopyBounded(p.data, sizeof p.data, p.savedData);
    p.dataLength = int(std::strlen(p.data));
    if (p.family == kFamilyPdf417 || p.family == kFamilyReserved33)
        gMagnification = p.magnification = p.pdfMagnification;
    RenderImage(&p, width, height);
}

void RenderSymbolImage(int *width, int *height, RenderParams *params) {
    RenderParams &p = *params;
    gElementCount = 0;
    gEncodingAddOn = 0;
    gCodeFamily = p.family;
    CopyBounded(p.savedData, sizeof p.savedData, p.data);
    gMagnification = std::trunc(p.magnification);
    gBarHeight = std::trunc(p.barHeight);
    CopyBounded(gSecondField, sizeof gSecondField, p.secondField);
    gSecondFieldLength = std::clamp(p.secondFieldLength, 0, int(strnlen(gSecondField, sizeof gSecondField)));
    gHumanReadable = p.humanReadable;
    gBwrLevel = int(p.bwrLevel);

    if (!EncodeForRender(p)) return;

    gCodeFamily = p.family;
    CopyBounded(p.captionText, sizeof p.captionText, gCaptionText);
    if (gElementCount <= 0) return; // nothing to draw
    FinishRender(p, width, height);
}

void RenderSampleImage(int *width, int *height) {
    RenderParams *record = static_cast<RenderParams *>(std::calloc(1, sizeof(RenderParams)));
    if (!record) return;
    RenderParams &p = *InitRenderParams(record);
    p.family = gCodeFamily = kFamilyPdf417;
    p.variant = 1;
    CopyBounded(p.data, sizeof p.data, kRenderSampleText);
    CopyBounded(p.savedData, sizeof p.savedData, kRenderSampleText);
    CopyBounded(gCodeData, sizeof gCodeData, kRenderSampleText);
    CopyBounded(gHumanText, sizeof gHumanText, kRenderSampleText);
    gCodeDataLength = gHumanTextLength = int(std::strlen(kRenderSampleText));
    CopyBounded(p.secondField, sizeof p.secondField, "12X26");
    CopyBounded(gSecondField, sizeof gSecondField, "12X26");
    gSecondFieldLength = p.secondFieldLength = 5;
    p.barHeight = gBarHeight = 26.0;
    p.magnification = gMagnification = 100.0;
    p.bwrLevel = 0.0;
    gBwrLevel = 0;
    p.humanReadable = gHumanReadable = 0;
    CopyBounded(p.humanFontName, sizeof p.humanFontName, "Arial");
    CopyBounded(p.captionFontName, sizeof p.captionFontName, "Arial");
    p.fontSize = 10;
    p.textBand = 10;
    gFontLineHeight = 10;
    p.resolution = 203;
    p.rotation = 0;
    p.alignment = 2;
    p.quietModules = 4;
    p.bearerWidth = 0;
    p.captionOn = 0;
    p.captionText[0] = 0;
    gElementCount = 0;
    gEncodingAddOn = 0;

    ExpandEscapes(gCodeData);
    // The level and square size of the PDF417 rule; the rule also sets the magnification and the
    // bar height to the size, which the sample then keeps as its encoder settings.
    Pdf417DefaultSize();
    const int size = int(gBarHeight);
    gMagnification = -1;
    gBarHeight = 0;
    const int result = EncodePdf417ForRender(p, size, size);
    if (result == kPdf417DataTooLong || result == kPdf417NoRoomForCorrection) Pdf417FailureText(result);
    FinishRender(p, width, height);
    std::free(p.pngBytes);
    p.pngBytes = nullptr;
    std::free(record);
}
