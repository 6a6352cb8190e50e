// The makers of the stacked and two-dimensional families: the data rewrites MakeBarcode does
// for them before their encoder, set as the families' makers at start-up.
#include "symbology2d/makers.h"

#include "symbology/codetypes.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology/variants.h"
#include "symbology2d/databar.h"
#include "symbology2d/datamatrix.h"
#include "symbology2d/pdf417front.h"
#include "symbology2d/qrcode.h"
#include "symbology2d/zintsymbols.h"

#include <cstring>

// Puts "\1" (the two characters) in front of the data and marks the ends of its variable
// fields, the form in which the two-dimensional GS1 symbols receive an element string.
static void ApplyGs1Prefix() {
    if (gCodeDataLength > kCodeDataSize - 3) return;
    std::memmove(gCodeData + 2, gCodeData, size_t(gCodeDataLength) + 1);
    gCodeData[0] = '\\';
    gCodeData[1] = '1';
    gCodeDataLength += 2;
    std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
    gHumanTextLength = gCodeDataLength;
    InsertGs1Separators(1, "\\1");
}

// The QR Code level and version typed in the second field ("M3", "H12", "Q").
static void ReadQrLevelAndVersion(int &level, int &version) {
    level = 0;
    switch (gSecondFieldLength > 0 ? gSecondField[0] : 0) {
    case 'M':
        level = 1;
        break;
    case 'Q':
        level = 2;
        break;
    case 'H':
        level = 3;
        break;
    default:
        level = 0;
        break;
    }
    version = 1;
    if (gSecondFieldLength > 1) {
        const char c = gSecondField[1];
        if (c == '1')
            version = gSecondFieldLength > 2 ? 10 : 1;
        else if (c >= '2' && c <= '9')
            version = c - '0';
    }
}

static int MakeDataBar() {
    const int v = gCodeVariant;
    const char *bar = std::strchr(gCodeData, '|');
    // The linear forms carry a GTIN: digits up to the "|" of a 2-D component (a letter would be
    // read as another number).
    if (v >= 0 && v < kDataBarExpandedVariant &&
        RefuseNonDigits(gCodeData, 0, bar ? int(bar - gCodeData) : gCodeDataLength))
        return 1;
    if (bar && v < kDataBarExpandedVariant) InsertGs1Separators(int(bar - gCodeData) + 1, "#");
    if (v >= 0 && v < kDataBarExpandedVariant) return EncodeDataBar(v + 1);
    if (v >= kDataBarExpandedVariant && v <= kDataBarCouponVariant) {
        InsertGs1Separators(0, "#");
        return EncodeDataBar(kDataBarExpanded);
    }
    return 0;
}

static int MakeDataMatrix() {
    if (gCodeVariant == kDataMatrixGs1 || gCodeVariant == kDataMatrixGs1Square) ApplyGs1Prefix();
    return EncodeDataMatrix(gCodeData);
}

static int MakeQrCode() {
    int level, version;
    ReadQrLevelAndVersion(level, version);
    const bool gs1 = gCodeVariant == kQrGs1;
    if (gs1) ApplyGs1Prefix();
    ExpandEscapes(gCodeData);
    return EncodeQrCode(gCodeData, gCodeDataLength, level, version, 1, -1, gs1);
}

static int MakeMicroPdf417() {
    return EncodeDataBar(kMicroPdf417);
}

static int MakePdf417Family() {
    switch (gCodeVariant) {
    case kPdf417Byte:
        return MakePdf417Byte();
    case kPdf417Truncated:
        return MakePdf417Truncated();
    default:
        return MakePdf417();
    }
}

// GS1 Aztec and GS1 Code One hand the element string, AIs in brackets, to the library's GS1
// input mode, which writes the FNC1 characters.
static int MakeAztec() {
    const int mode = gCodeVariant == kAztecGs1    ? kZintGs1Mode
                     : gCodeVariant == kAztecRune ? kZintRuneMode
                                                  : kZintDataMode;
    if (mode != kZintGs1Mode) ExpandEscapes(gCodeData);
    return EncodeAztec(gCodeData, gCodeDataLength, mode);
}

static int MakeCodeOne() {
    const int mode = gCodeVariant == kCodeOneGs1 ? kZintGs1Mode : kZintDataMode;
    if (mode != kZintGs1Mode) ExpandEscapes(gCodeData);
    return EncodeCodeOne(gCodeData, gCodeDataLength, mode);
}

static int MakeMicroQr() {
    ExpandEscapes(gCodeData);
    return EncodeMicroQr(gCodeData, gCodeDataLength, kZintDataMode);
}

void InstallSymbology2dMakers() {
    SetFamilyMaker(kFamilyDataBar, MakeDataBar);
    SetFamilyMaker(kFamilyDataMatrix, MakeDataMatrix);
    SetFamilyMaker(kFamilyQrCode, MakeQrCode);
    SetFamilyMaker(kFamilyMicroPdf417, MakeMicroPdf417);
    SetFamilyMaker(kFamilyPdf417, MakePdf417Family);
    SetFamilyMaker(kFamilyAztec, MakeAztec);
    SetFamilyMaker(kFamilyCodeOne, MakeCodeOne);
    SetFamilyMaker(kFamilyMicroQr, MakeMicroQr);
}
