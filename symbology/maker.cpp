// MakeBarcode: resets the element buffer, sizes the symbol and hands the current code to its
// family's maker, which checks the data of the fixed-length families, rewrites the data of the
// families that need it and calls the family's encoder. The stacked and two-dimensional
// families' makers are set by symbology2d at start-up (SetFamilyMaker).
#include "symbology/maker.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "symbology/variants.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Alert 69 of list 136: "Barcode too large for memory, reduce scale by half."
constexpr int kTooLargeAlert = 69;
// Alerts 29 and 67 of list 136: the ITF length and the Peacocks ITF rule.
constexpr int kItfLengthAlert = 29;
constexpr int kPeacocksItfAlert = 67;

// Families that keep "-" and " " in the encoded data (their symbologies carry them).
static bool KeepsSeparators(int family) {
    switch (family) {
    case kFamilyCode128:
    case kFamilyCode39:
    case kFamilyGs1128:
    case kFamilyPharmacode:
    case kFamilyCode11:
    case kFamilyCode93:
    case kFamilyRoyalMail:
    case kFamilyDataMatrix:
    case kFamilyQrCode:
    case kFamilyMicroPdf417:
    case kFamilyPdf417:
    case kFamilyAztec:
    case kFamilyCodeOne:
    case kFamilyMicroQr:
        return true;
    default:
        return false;
    }
}

// Set when SplitCodeText had no room for the whole text: the data that fills gCodeData then is the
// text cut short, which MakeBarcode refuses rather than make a symbol of less than was typed.
static bool sSplitTextCut;

int SplitCodeText(const char *text, int textLength, const char *second, int secondLength) {
    bool keep = KeepsSeparators(gCodeFamily);
    // GS1 DataBar: "-" and " " are data in an element string (Expanded, and the 2-D part after
    // "|"); only the GTIN of the linear forms drops them.
    const bool dataBar = gCodeFamily == kFamilyDataBar;
    if (dataBar && gCodeVariant >= kDataBarExpandedVariant) keep = true;
    // Settings read into locals: the stores into the texts could otherwise be taken to change them.
    const bool humanKeeps = gCodeFamily == kFamilyBookland || gCodeFamily == kFamilyItf;
    const int limit = text ? textLength : 0;
    // A text shorter than the arrays cannot fill them: no check per character.
    const bool fits = limit < kCodeDataSize;
    char *const data = gCodeData;
    char *const human = gHumanText;
    int n = 0, h = 0;
    int i = 0;
    bool cut = false;
    if (fits && limit > 0) {
        // The usual text, without separators or "|": copied whole to both.
        const size_t length = strnlen(text, size_t(limit));
        if (!std::memchr(text, '-', length) && !std::memchr(text, ' ', length) && !std::memchr(text, '|', length)) {
            std::memcpy(data, text, length);
            std::memcpy(human, text, length);
            n = h = int(length);
            i = limit;
        }
    }
    for (; i < limit; i++) {
        const char c = text[i];
        if (!c) break;
        if (c != '-' && c != ' ' && c != '|' && fits) {
            data[n++] = c;
            human[h++] = c;
            continue;
        }
        if (dataBar && c == '|') keep = true;
        const bool separator = c == '-' || c == ' ';
        if (!separator || keep) {
            if (n < kCodeDataSize - 1)
                data[n++] = c;
            else
                cut = true;
        }
        if ((!separator || keep || humanKeeps) && h < kCodeDataSize - 1) human[h++] = c;
    }
    gCodeData[n] = 0;
    gHumanText[h] = 0;
    gCodeDataLength = n;
    gHumanTextLength = h;
    sSplitTextCut = cut;

    int s = 0;
    for (int i = 0; second && i < secondLength && second[i]; i++) {
        const char c = second[i];
        if (c == '-' || c == ' ') continue;
        if (s < kCodeDataSize - 1) {
            gSecondField[s] = c;
            gAddOnDigits[s] = c;
            s++;
        }
    }
    gSecondField[s] = 0;
    gAddOnDigits[s] = 0;
    gSecondFieldLength = s;
    gAddOnLength = s;
    return 0;
}

// Copies a text of the data's size up to its terminator (not the whole 2,304 bytes).
static void CopyCodeText(char *destination, const char *source) {
    const size_t n = strnlen(source, kCodeDataSize - 1);
    std::memcpy(destination, source, n);
    destination[n] = 0;
}

// Replaces the data by prefix + data (and the human text alike when withHuman).
static void PrefixData(const char *prefix, bool withHuman) {
    const int p = int(std::strlen(prefix));
    if (gCodeDataLength + p >= kCodeDataSize) return;
    std::memmove(gCodeData + p, gCodeData, size_t(gCodeDataLength) + 1);
    std::memcpy(gCodeData, prefix, size_t(p));
    gCodeDataLength += p;
    if (withHuman) {
        std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
        gHumanTextLength = gCodeDataLength;
    }
}

// The digits of the add-on the EAN/UPC types keep (two or five): a letter or sign has no bars in
// these types and would give a symbol no reader takes.
static int RefuseNonDigitAddOn() {
    const bool addOn = gSecondFieldLength == 2 || gSecondFieldLength == 5;
    return addOn ? RefuseNonDigits(gSecondField, 0, gSecondFieldLength) : 0;
}

// The digits of the EAN/UPC data as the maker has cut it, and of its add-on.
static int RefuseNonDigitData() {
    return RefuseNonDigits(gCodeData, 0, gCodeDataLength) || RefuseNonDigitAddOn() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The makers of the linear families: checks and rewrites, then the encoder; 0 made, 1 refused.

static int MakeNothing() {
    return 0; // aliases and the reserved family make no symbol
}

static int MakeEan13() {
    if (gCodeVariant == kEan13Halfords) {
        std::snprintf(gCaptionText, sizeof gCaptionText, "         Item Code: %.*s", gCodeDataLength, gCodeData);
        gCaptionLength = int(std::strlen(gCaptionText));
        PrefixData("5015025", false);
    } else if (gCodeVariant == kEan13Peacocks) {
        PrefixData("4850", true);
    }
    // The length comes from the text itself, so short data gets the length message.
    if (CheckDataLength("pEAN 13", 12, 2, 5) || RefuseNonDigitData()) return 1;
    return EncodeEan13();
}

// The prefix check of ISBN-13 and ISMN; the prefix messages only in single-code mode.
static int CheckBooklandPrefix() {
    const bool ismn = gCodeVariant == kBooklandIsmn;
    const bool ok = ismn ? std::strncmp(gCodeData, "9790", 4) == 0
                         : std::strncmp(gCodeData, "978", 3) == 0 || std::strncmp(gCodeData, "979", 3) == 0;
    if (ok) return 0;
    // Silent while a label layout exists (its drawing makes every label); the flag is left.
    if (gSheet.labelWidth != 0) return 1;
    return RefuseData(0, ismn ? "ISMN's must start with 9790" : "ISBN's must start with 978 or 979");
}

static int MakeBookland() {
    if (gCodeVariant == kBooklandIsbn13) {
        if (CheckDataLength("pISBN", 12, 2, 5) || CheckBooklandPrefix()) return 1;
    } else if (gCodeVariant == kBooklandIsmn) {
        if (CheckDataLength("pISMN", 12, 2, 5) || CheckBooklandPrefix()) return 1;
    } else if (CheckDataLength("pISBN", 9, 2, 5)) {
        return 1;
    }
    if (RefuseNonDigitData()) return 1;
    return EncodeBookland();
}

static int MakeIssn() {
    if (CheckDataLength("pISSN", 7, 2, 5)) return 1;
    // The seven digits, and the two issue digits after the eighth character (the check digit,
    // which the type works out itself) when they are given.
    if (RefuseNonDigits(gCodeData, 0, 7) || (gCodeDataLength > 8 && RefuseNonDigits(gCodeData, 7, 9))) return 1;
    if (RefuseNonDigitAddOn()) return 1;
    return EncodeIssn();
}

static int MakeEan8() {
    if (gCodeVariant == kEan8 && CheckDataLength("pEAN 8", 7, 0, 0)) return 1;
    if (gCodeVariant == kEan8WhSmith && CheckDataLength("pWH Smith 8", 5, 0, 0)) return 1;
    // The encoder takes the first seven characters.
    if (RefuseNonDigits(gCodeData, 0, 7)) return 1;
    return EncodeEan8();
}

// The ITF length and prefix rules; 0 when the data may be encoded.
static int CheckItfData() {
    const int v = gCodeVariant;
    const int n = gCodeDataLength;
    const bool accessorize = v == kItfAccessorize10 || v == kItfAccessorize12;
    int alert = 0;
    if (!accessorize) {
        const bool evenFamily = v == kItfNext || v == kItfIkea;
        bool ok;
        if (gNoCheckDigit == 0)
            ok = evenFamily ? n % 2 == 0 : n % 2 == 1;
        else
            ok = evenFamily ? true : n % 2 == 0;
        if (!ok) alert = v == kItfPeacocks ? kPeacocksItfAlert : kItfLengthAlert;
    }
    if (!alert && accessorize && n != 10) alert = kItfLengthAlert;
    if (!alert && v == kItfPeacocks && gCodeData[0] != '0') alert = kPeacocksItfAlert;
    return alert ? RefuseData(alert) : 0;
}

static int MakeItf() {
    if (CheckItfData()) return 1;
    return EncodeItf();
}

static int MakeCode128() {
    return gCodeVariant == kCode128JcPenney ? EncodeCode128C() : EncodeCode128();
}

// GS1-128 with the GTIN or SSCC typed alone (variants 10 to 12): digits, to which the encoder adds
// the check digit and the application identifier; spaces between them are left out.
static int MakeGs1128() {
    const int v = gCodeVariant;
    if (v >= 10 && v <= 12 && RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength, [](char c) {
            return c == ' ' || (c >= '0' && c <= '9');
        }))
        return 1;
    return EncodeCode128();
}

// Small EAN: eight digits between wide spaces, written directly without rows.
static int MakeSmallEan() {
    if (CheckDataLength("pSmall Item EAN", 7, 0, 0) || RefuseNonDigitData()) return 1;
    AppendMod10CheckDigit();
    AppendElement(kElemWideSpace);
    for (int i = 0; i < 4; i++)
        AppendElement(gCodeData[i]);
    AppendElement(kElemWideSpace);
    for (int i = 4; i < 8; i++)
        AppendElement(gCodeData[i]);
    AppendElement(kElemWideSpace);
    AppendElement(kRowEnd);
    gElementCount = 12;
    return 0;
}

static int MakeUpcA() {
    const bool ndc = gCodeVariant >= kUpcANdcFirst && gCodeVariant <= kUpcANdcLast;
    if (ndc ? CheckDataLength("pNDC UPC", 10, 2, 5) : CheckDataLength("pUPC-a", 11, 2, 5)) return 1;
    if (RefuseNonDigitData()) return 1;
    return EncodeUpcA();
}

static int MakeUpcE() {
    CopyCodeText(gDataForFileName, gCodeData);
    if (gCodeVariant == kUpcEEightDigits) ExpandUpcE();
    if (CheckDataLength("pUPC-e", 11, 2, 5)) return 1;
    // The encoder refuses data without a UPC-E form ("Not a valid UPC-e"); the add-on is checked here.
    if (RefuseNonDigitAddOn()) return 1;
    return EncodeUpcE();
}

static int MakeMsBel() {
    if (CheckDataLength("pM&S BEL", 19, 0, 0) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    return EncodeMsBel();
}

static int MakeMsShoe() {
    if (CheckDataLength("pM&S Shoe", 10, 0, 0) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    return EncodeCode128Pairs();
}

static int MakeMs7() {
    if (CheckDataLength("pM&S 7", 7, 0, 0) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    return EncodeEan8();
}

static int MakeDun16() {
    // DUN 16 is ITF to the encoder.
    gCodeFamily = kFamilyItf;
    const int refused = EncodeItf();
    gCodeFamily = kFamilyDun16;
    return refused;
}

static int MakeMothercare() {
    if (CheckDataLength("pMotherCare", 12, 2, 5) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    gAddOnLength = 0;
    gSecondFieldLength = 0;
    return EncodeEan13();
}

static int MakePlusCode() {
    if (CheckDataLength("pPlus", 12, 0, 0) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    gSecondField[gSecondFieldLength] = 0;
    CopyPString(gCaptionFont, gSymbolFontName);
    std::snprintf(gCaptionText, sizeof gCaptionText, "%.500s ", gSecondField);
    gCaptionLength = gSecondFieldLength;
    gAddOnLength = 0;
    gSecondFieldLength = 0;
    return EncodeEan13();
}

static int MakePip() {
    if (CheckDataLength("pPIP", 12, 0, 0) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    gSecondField[gSecondFieldLength] = 0;
    std::memset(gCaptionFont, 0, sizeof(Str255));
    gCaptionFont[0] = 9;
    std::memcpy(gCaptionFont + 1, "Helvetica", 9);
    std::snprintf(gCaptionText, sizeof gCaptionText, "PIP   %.500s", gSecondField);
    gCaptionLength = std::min(gSecondFieldLength + 6, kCaptionSize - 1);
    gAddOnLength = 0;
    gSecondFieldLength = 0;
    return EncodeEan13();
}

static int MakeMsTopBottom() {
    if (CheckDataLength("pM&S Top Bottom", 10, 0, 0) || RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    return EncodeCode128Pairs();
}

static int MakeMsi() {
    if (gCodeVariant == kMsiBelgian && CheckDataLength("pBelgium Pharmaceutical", 6, 0, 0)) return 1;
    return EncodeMsi();
}

static int MakeTelepen() {
    if (gCodeVariant == kTelepenLimerick && CheckDataLength("pLimerick Check Digit", 6, 0, 0)) return 1;
    return EncodeTelepen();
}

// 2 of 5 and POSTNET carry digits only.
static int MakeTwoOfFive() {
    if (RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    return Encode2of5();
}

static int MakePostnet() {
    if (RefuseNonDigits(gCodeData, 0, gCodeDataLength)) return 1;
    return EncodePostnet();
}

// FIM: one of the four marks A to D; anything else has no mark and would make an empty symbol.
static int MakeFim() {
    const char c = gCodeData[0];
    if (c < 'A' || c > 'D') return RefuseData(kAlertNotAllowed);
    return EncodeFim();
}

static int MakeCodablockF() {
    return EncodeCodablockF(gCodeData);
}

// The maker of each family; the stacked and two-dimensional families are filled in by
// SetFamilyMaker.
static FamilyMaker sFamilyMakers[kFamilyCount] = {
    MakeEan13,        // 0 kFamilyEan13
    MakeBookland,     // 1 kFamilyBookland
    MakeIssn,         // 2 kFamilyIssn
    MakeEan8,         // 3 kFamilyEan8
    MakeItf,          // 4 kFamilyItf
    MakeCode128,      // 5 kFamilyCode128
    EncodeCode39,     // 6 kFamilyCode39
    MakeGs1128,       // 7 kFamilyGs1128
    EncodeCodabar,    // 8 kFamilyCodabar
    MakeSmallEan,     // 9 kFamilySmallEan
    MakeUpcA,         // 10 kFamilyUpcA
    MakeUpcE,         // 11 kFamilyUpcE
    EncodeSick,       // 12 kFamilySick
    MakeMsBel,        // 13 kFamilyMsBel
    EncodeItf6,       // 14 kFamilyItf6
    MakeMsShoe,       // 15 kFamilyMsShoe
    MakeMs7,          // 16 kFamilyMs7
    EncodePharmacode, // 17 kFamilyPharmacode
    MakeNothing,      // 18 kFamilyItfHallmark
    EncodeCode11,     // 19 kFamilyCode11
    EncodePlessey,    // 20 kFamilyPlessey
    MakeTwoOfFive,    // 21 kFamilyTwoOfFive
    MakeNothing,      // 22 kFamilyItfIceland
    MakeDun16,        // 23 kFamilyDun16
    EncodeItf,        // 24 kFamilyItfEthelAustin
    MakeMothercare,   // 25 kFamilyMothercare
    MakePlusCode,     // 26 kFamilyPlusCode
    MakePip,          // 27 kFamilyPip
    EncodeCode93,     // 28 kFamilyCode93
    MakeNothing,      // 29 kFamilyIkea
    EncodeRoyalMail,  // 30 kFamilyRoyalMail
    MakePostnet,      // 31 kFamilyPostnet
    MakeFim,          // 32 kFamilyFim
    MakeNothing,      // 33 kFamilyReserved33
    MakeMsTopBottom,  // 34 kFamilyMsTopBottom
    MakeMsi,          // 35 kFamilyMsi
    MakeTelepen,      // 36 kFamilyTelepen
    nullptr,          // 37 kFamilyDataBar
    nullptr,          // 38 kFamilyDataMatrix
    MakeCodablockF,   // 39 kFamilyCodablockF
    nullptr,          // 40 kFamilyQrCode
    nullptr,          // 41 kFamilyMicroPdf417
    nullptr,          // 42 kFamilyPdf417
    nullptr,          // 43 kFamilyAztec
    nullptr,          // 44 kFamilyCodeOne
    nullptr,          // 45 kFamilyMicroQr
};

void SetFamilyMaker(int family, FamilyMaker maker) {
    if (family >= kFamilyEan13 && family < kFamilyCount) sFamilyMakers[family] = maker;
}

// The EAN-13 variant whose caption is the text the person typed above the code.
constexpr int kEan13TextAboveVariant = 11;

// A caption that an encoder derives from one code's data (ISBN, ISMN, ISSN, Plus, PIP, ITF-6,
// Halfords, the coupon) is made again for each code, so none is carried into the next code. The
// captions a person typed stay: the EAN-13 text above the code and a batch's text above the code.
static void ForgetDerivedCaption() {
    if (gTextAboveCodeMode != 0) return;
    if (gCodeFamily == kFamilyEan13 && gCodeVariant == kEan13TextAboveVariant) return;
    std::memset(gCaptionText, 0, sizeof gCaptionText);
    gCaptionLength = 0;
}

// The narrowest bar and the narrowest space the element buffer draws, in micrometres at 100 %:
// neighbouring bar codes (or space codes) make one bar (space); a matrix symbol's band codes
// draw modules of 1,000. 0 when the buffer draws none.
struct NarrowestElements {
    int32_t bar = 0;
    int32_t space = 0;
};

static NarrowestElements FindNarrowestElements() {
    NarrowestElements narrowest;
    auto keep = [](int32_t &least, int32_t run) {
        if (run > 0 && (least == 0 || run < least)) least = run;
    };
    const int32_t *widths = CurrentElementWidths();
    int32_t bar = 0, space = 0;
    const int count = std::min(gElementCount, kElementBufferSize);
    for (int i = 0; i < count; i++) {
        const uint8_t code = gElementBuffer[i];
        if (code >= kElemBandFirst && code <= kElemBandLast) {
            keep(narrowest.bar, 1000);
            keep(narrowest.space, 1000);
            continue;
        }
        const int32_t w = widths[code];
        if (w > 0 && w != kCharacterElementWidth) {
            keep(narrowest.space, space);
            space = 0;
            bar += w;
        } else if (w < 0) {
            keep(narrowest.bar, bar);
            bar = 0;
            space -= w;
        } else {
            // A row end or a text code: the runs end with it.
            keep(narrowest.bar, bar);
            keep(narrowest.space, space);
            bar = space = 0;
        }
    }
    keep(narrowest.bar, bar);
    keep(narrowest.space, space);
    return narrowest;
}

// A bar width reduction the symbol cannot take: every bar is drawn narrower by it (wider, when it
// is negative, at the cost of the spaces), so one as wide as the narrowest bar (space) at this
// size draws those bars (spaces) not at all, and the symbol reads as nothing.
static int RefuseOverlargeReduction() {
    if (gBwrMicrons == 0) return 0;
    const NarrowestElements narrowest = FindNarrowestElements();
    const bool bars = gBwrMicrons > 0;
    const double least = double(bars ? narrowest.bar : narrowest.space) * gMagnification / 100.0;
    const double reduction = bars ? gBwrMicrons : -double(gBwrMicrons);
    if (least <= 0 || reduction < least) return 0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "Bar width reduction too large: the narrowest %s of this code is %d microns at this size.",
                  bars ? "bar" : "space", int(least));
    return RefuseData(0, text);
}

static int sReuseDepth;
static unsigned sReuseSpan, sLastReuseSpan;

void BeginSymbolReuse() {
    if (sReuseDepth++ == 0) {
        if (++sLastReuseSpan == 0) sLastReuseSpan = 1;
        sReuseSpan = sLastReuseSpan;
    }
}

void EndSymbolReuse() {
    if (sReuseDepth > 0 && --sReuseDepth == 0) sReuseSpan = 0;
}

unsigned SymbolReuseSpan() {
    return sReuseSpan;
}

int MakeBarcode() {
    gElementCount = 0;
    ForgetDerivedCaption();
    if (gCodeData[0] == 0) return 1;
    gEncodingAddOn = 0;
    gElementOverflow = 0;
    ApplyRequestedSize(gRequestedWidthMm);

    // A text longer than the data can hold, cut by SplitCodeText (and not since replaced).
    const bool cut = sSplitTextCut && gCodeDataLength >= kCodeDataSize - 1;

    const int family = gCodeFamily;
    if (family < kFamilyEan13 || family >= kFamilyCount) return 0;
    const FamilyMaker maker = sFamilyMakers[family];
    if (maker == MakeNothing) return 0;
    if (!maker) return 1; // a family whose encoders were not installed makes nothing
    // The error flag starts clear for each symbol, except for families 41-45, where it is left.
    if (family < kFamilyMicroPdf417) gCodeDataError = 0;

    KeepMakerInput();
    int refused = maker();
    // A symbol the buffer could not hold whole is refused, never handed back cut.
    if (!refused && gElementOverflow) refused = RefuseData(kTooLargeAlert);
    // A symbol of the cut text would carry less than was typed: refused, unless the type has
    // already refused the text with its own message.
    if (!refused && cut) {
        char text[400];
        if (gCodeTypeName[0])
            std::snprintf(text, sizeof text, "Data too long for %.255s, please shorten it.", gCodeTypeName);
        else
            std::snprintf(text, sizeof text, "Data too long, please shorten it.");
        refused = RefuseData(0, text);
    }
    if (!refused) refused = RefuseOverlargeReduction();
    EndMakerInput();
    if (refused) return 1;
    if (family != kFamilyUpcE && family != kFamilyDataBar) CopyCodeText(gLastEncodedData, gCodeData);
    return 0;
}
