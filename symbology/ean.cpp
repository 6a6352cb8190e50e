// EAN-13 and EAN-8: number sets A, B and C, the parity of the left half, the 2- and 5-digit
// add-ons, row repetition and the human-readable rows of the retailer and press variants.
//
// Map: number sets and blanks | add-ons | EAN-13 bar row and rows | EAN-13 human rows |
//      EAN-8 bar row and human rows.
#include "symbology/ean.h"
#include "symbology/codetypes.h"

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <initializer_list>

// A 3X bar written as 254 at level 0 and as 202 + k above it (sets B and C).
constexpr uint8_t k3X = 254;

// Number sets of EAN/UPC (ISO/IEC 15420), in the symbol font's glyphs. Digits 1, 2, 7 and 8
// carry the 30-micrometre correction (narrowed 214/220/46/42, widened 227/232/43/44).
// Set A: odd parity, left half; space, bar, space, bar.
static constexpr uint8_t kEanSetA[10][4] = {
    {61, 196, 59, 190}, {43, 220, 43, 214}, {43, 214, 43, 220}, {59, 208, 59, 190}, {59, 190, 61, 196}, // 0
    {59, 196, 61, 190}, {59, 190, 59, 208}, {46, 232, 46, 227}, {46, 227, 46, 232}, {61, 190, 59, 196}, // 5
};
// Set B: even parity, left half; space, bar, space, bar.
static constexpr uint8_t kEanSetB[10][4] = {
    {59, 190, 58, k3X}, {46, 227, 42, 227}, {42, 227, 46, 227}, {59, 190, 63, 190}, {58, k3X, 59, 190}, // 0
    {59, k3X, 58, 190}, {63, 190, 59, 190}, {43, 214, 44, 214}, {44, 214, 43, 214}, {58, 190, 59, k3X}, // 5
};
// Set C: right half; bar, space, bar, space.
static constexpr uint8_t kEanSetC[10][4] = {
    {k3X, 58, 190, 59}, {227, 42, 227, 46}, {227, 46, 227, 42}, {190, 63, 190, 59}, {190, 59, k3X, 58}, // 0
    {190, 58, k3X, 59}, {190, 59, 190, 63}, {214, 44, 214, 43}, {214, 43, 214, 44}, {k3X, 59, 190, 58}, // 5
};

// Parity of the EAN-13 left half (positions 1-6), by the first digit: 'A' or 'B'.
static const char *const kEan13Parity[10] = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", // 0
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA", // 5
};
// Parity of the 5-digit add-on by its checksum, and of the 2-digit add-on by value mod 4.
static const char *const kFiveDigitParity[10] = {
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", // 0
    "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB", // 5
};
static const char *const kTwoDigitParity[4] = {"AA", "AB", "BA", "BB"};

// A bar code raised by the bar-width-reduction level k.
static uint8_t RaisedBar(int code, int k) {
    if (code == k3X) return uint8_t(k == 0 ? k3X : kElemEanBar3 + k);
    return uint8_t(code + k);
}

static void AppendRepeated(int code, int count) {
    for (int i = 0; i < count; i++)
        AppendElement(code);
}

// The four elements of a digit into out; bars are raised by the bar-width-reduction level k.
// The bars stand at 1 and 3 in sets A and B, at 0 and 2 in set C.
static void DigitCodes(const uint8_t elements[4], int firstBar, int k, uint8_t *out) {
    for (int i = 0; i < 4; i++)
        out[i] = elements[i];
    out[firstBar] = RaisedBar(elements[firstBar], k);
    out[firstBar + 2] = RaisedBar(elements[firstBar + 2], k);
}

static void AppendDigitElements(const uint8_t elements[4], int firstBar) {
    uint8_t codes[4];
    DigitCodes(elements, firstBar, gBwrLevel, codes);
    AppendElements(codes, 4);
}

// The space glyph of the same width as a bar glyph (for the blank forms of the sets).
static constexpr int SpaceOfBarWidth(int bar) {
    switch (bar) {
    case 190:
        return 59;
    case 196:
        return 58;
    case 202:
    case k3X:
        return 61;
    case 208:
        return 63;
    case 214:
        return 46;
    case 220:
        return 42;
    case 227:
        return 43;
    case 232:
        return 44;
    default:
        return bar;
    }
}

// The blank forms of sets A and C (every bar as the space of its width), built at compile time.
struct EanBlankTable {
    uint8_t setA[10][4];
    uint8_t setC[10][4];
    constexpr EanBlankTable() : setA(), setC() {
        for (int d = 0; d < 10; d++) {
            for (int i = 0; i < 4; i++) {
                setA[d][i] = uint8_t(i % 2 == 1 ? SpaceOfBarWidth(kEanSetA[d][i]) : kEanSetA[d][i]);
                setC[d][i] = uint8_t(i % 2 == 0 ? SpaceOfBarWidth(kEanSetC[d][i]) : kEanSetC[d][i]);
            }
        }
    }
};
static constexpr EanBlankTable kEanBlanks;

// The digit at a position: from the add-on while an add-on symbol is written (sets A and B).
static int DigitAt(int position, bool addOnAware) {
    if (position < 0 || position >= kCodeDataSize) return -1;
    const char c = (addOnAware && gEncodingAddOn == 1) ? gSecondField[position] : gCodeData[position];
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

void AppendSetADigit(int position) {
    const int d = DigitAt(position, true);
    if (d >= 0) AppendDigitElements(kEanSetA[d], 1);
}

void AppendSetBDigit(int position) {
    const int d = DigitAt(position, true);
    if (d >= 0) AppendDigitElements(kEanSetB[d], 1);
}

void AppendSetCDigit(int position) {
    const int d = DigitAt(position, false);
    if (d >= 0) AppendDigitElements(kEanSetC[d], 0);
}

void AppendSetABlank(int position) {
    const int d = DigitAt(position, true);
    if (d >= 0) AppendElements(kEanBlanks.setA[d], 4);
}

// A set B blank has the width of the set A blank of the same digit: both are seven modules.
static void AppendSetBBlank(int position) {
    AppendSetABlank(position);
}

void AppendSetCBlank(int position) {
    const int d = DigitAt(position, false);
    if (d >= 0) AppendElements(kEanBlanks.setC[d], 4);
}

// The parity set of a left-half position (1-6), from the first digit: 'A', 'B' or 0.
static char LeftParity(int position) {
    if (position < 1 || position > 6) return 0;
    const int first = DigitAt(0, false);
    if (first < 0) return 0;
    return kEan13Parity[first][position - 1];
}

static void AppendLeftBlank(int position) {
    const char parity = LeftParity(position);
    if (parity == 'A')
        AppendSetABlank(position);
    else if (parity == 'B')
        AppendSetBBlank(position);
}

void AppendSevenModuleSpace() {
    AppendElement(63);
    AppendElement(58);
    AppendElement(59);
}

// ---- Add-ons (ISO/IEC 15420 annex) ----

static void AppendAddOnSymbol(const char *parity, int digits) {
    gEncodingAddOn = 1;
    const int k = gBwrLevel;
    // Start: a 1X bar, a 1X space and a 2X bar written as two 1X codes, the first not raised.
    AppendElement(kElemEanBar1 + k);
    AppendElement(59);
    AppendElement(kElemEanBar1);
    AppendElement(kElemEanBar1 + k);
    for (int i = 0; i < digits; i++) {
        if (i > 0) {
            AppendElement(59);
            AppendElement(kElemEanBar1 + k);
        }
        if (parity[i] == 'A')
            AppendSetADigit(i);
        else
            AppendSetBDigit(i);
    }
    AppendElement(61);
    AppendElement(63);
}

static int AddOnDigit(int i) {
    const char c = gSecondField[i];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

void AppendFiveDigitAddOn() {
    const int c = (3 * (AddOnDigit(0) + AddOnDigit(2) + AddOnDigit(4)) + 9 * (AddOnDigit(1) + AddOnDigit(3))) % 10;
    AppendAddOnSymbol(kFiveDigitParity[c], 5);
}

void AppendTwoDigitAddOn() {
    const int v = (10 * AddOnDigit(0) + AddOnDigit(1)) % 4;
    AppendAddOnSymbol(kTwoDigitParity[v], 2);
}

// The add-on digits beside the first row, the end of that row and the start of the second
// row (a copy of the main symbol's 67 codes, to which the add-on bars are then appended).
static void AppendAddOnTextRow() {
    AppendRepeated(59, 4);
    for (int i = 0; i < gSecondFieldLength; i++) {
        if (i > 0) AppendRepeated(59, 2);
        AppendElement(uint8_t(gSecondField[i]));
    }
    AppendElement(gLightMarginMarks == 1 ? 60 : 59);
    AppendElement(kRowEnd);
    if (gElementCount + 67 <= kElementBufferSize) {
        std::memmove(gElementBuffer + gElementCount, gElementBuffer, 67);
        gElementCount += 67;
    }
}

// ---- EAN-13 bar row and rows ----

void EncodeEan13Body() {
    const int k = gBwrLevel;
    AppendMod10CheckDigit();
    // The bar row is put together here and appended in one go.
    const uint8_t bar = uint8_t(kElemEanBar1 + k);
    uint8_t row[67];
    int n = 0;
    auto put = [&row, &n](std::initializer_list<uint8_t> codes) {
        for (const uint8_t code : codes)
            row[n++] = code;
    };
    // Quiet zone of 11 modules, left guard.
    put({63, 61, 59, 59, 59, 59, bar, 59, bar});
    const int first = DigitAt(0, false);
    for (int position = 1; position <= 6 && first >= 0; position++) {
        const int d = DigitAt(position, true);
        if (d < 0) continue;
        const bool setA = kEan13Parity[first][position - 1] == 'A';
        DigitCodes(setA ? kEanSetA[d] : kEanSetB[d], 1, k, row + n);
        n += 4;
    }
    // Centre guard.
    put({59, bar, 59, bar, 59});
    for (int position = 7; position <= 12; position++) {
        const int d = DigitAt(position, false);
        if (d < 0) continue;
        DigitCodes(kEanSetC[d], 0, k, row + n);
        n += 4;
    }
    // Right guard and a 7-module quiet zone: 67 codes.
    put({bar, 59, bar, 63, 61});
    AppendElements(row, n);
    if (gCodeFamily == kFamilyUpcA && gCodeVariant != 3 && gCodeVariant != 4 && gSecondFieldLength == 0)
        AppendRepeated(59, 3);
    if (gSecondFieldLength == 2 || gSecondFieldLength == 5) {
        if (gCodeVariant < 255) AppendAddOnTextRow();
        if (gSecondFieldLength == 2)
            AppendTwoDigitAddOn();
        else
            AppendFiveDigitAddOn();
    }
}

void ExtendEanRows(int pitch) {
    const long long height = (long long)(gBarHeight * 100000);
    const long long step = (long long)(double(pitch) * gMagnification);
    AppendElement(kRowEnd);
    const int n = gElementCount - 1;
    int first = 0, last = n;
    long long running = step;
    if (gCodeVariant < 255 && gSecondFieldLength == 5) {
        first = 86, last = 187, running = 2 * step;
    } else if (gCodeVariant < 255 && gSecondFieldLength == 2) {
        first = 77, last = 160, running = 2 * step;
    }
    const int length = last - first + 1;
    if (last >= gElementCount || length <= 0) return;
    do {
        // A row that no longer fits would leave the bars short: the maker refuses the symbol.
        if (gElementCount + length > kElementBufferSize) {
            gElementOverflow = 1;
            break;
        }
        std::memmove(gElementBuffer + gElementCount, gElementBuffer + first, size_t(length));
        gElementCount += length;
        running += step;
    } while (running <= height && step > 0);
}

int LastRowStart() {
    if (gElementCount < 2) return gElementCount - 1;
    const void *end = memrchr(gElementBuffer, kRowEnd, size_t(gElementCount - 1));
    return end ? int(static_cast<const uint8_t *>(end) - gElementBuffer) + 1 : 0;
}

// Marks the bar at index `offset` of the last bar row as a guard bar reaching below the others.
static void MarkGuardBar(int rowStart, int offset) {
    const int i = rowStart + offset;
    if (i >= 0 && i < gElementCount) gElementBuffer[i] = uint8_t(kElemEanGuardBar + gBwrLevel);
}

static void AppendDigits(int from, int to) {
    for (int i = from; i <= to; i++)
        AppendElement(uint8_t(gCodeData[i]));
}

// ---- EAN-13 human-readable rows ----

void AppendEan13HumanRow() {
    const int rowStart = LastRowStart();
    const bool family0 = gCodeFamily == kFamilyEan13;
    const bool twoRunForm = gCodeFamily == kFamilyMothercare || (family0 && gCodeVariant == 12);
    if (gAddOnLength == 0) {
        if (gGuardBarsExtended == 1) {
            MarkGuardBar(rowStart, 6);
            MarkGuardBar(rowStart, 8);
            if (!twoRunForm) {
                MarkGuardBar(rowStart, 34);
                MarkGuardBar(rowStart, 36);
            }
            MarkGuardBar(rowStart, 62);
            MarkGuardBar(rowStart, 64);
        }
        if (twoRunForm) {
            AppendRepeated(59, 7);
            AppendDigits(0, 5);
            AppendRepeated(59, 5);
            AppendDigits(6, 12);
            AppendRepeated(59, 3);
        } else if (family0 && gCodeVariant == 3) {
            // Debenhams: digits 3 to 12 in groups of 1-4-3-2.
            for (int i = 3; i <= 12; i++) {
                AppendElement(uint8_t(gCodeData[i]));
                if (i == 3 || i == 7 || i == 10) AppendRepeated(59, 5);
            }
        } else {
            const bool between = gHumanTextStyle == 0;
            AppendDigits(0, 0);
            if (between) AppendRepeated(59, family0 ? 7 : 8);
            AppendDigits(1, 6);
            if (between) AppendRepeated(59, family0 ? 5 : 4);
            AppendDigits(7, 12);
            if (between) AppendRepeated(59, 3);
            if (gLightMarginMarks == 1) AppendElement(60);
        }
        return;
    }
    if (gGuardBarsExtended == 1) {
        for (int offset : {6, 8, 34, 36, 62, 64})
            MarkGuardBar(rowStart, offset);
    }
    AppendDigits(0, 0);
    AppendRepeated(59, family0 ? 7 : 8);
    AppendDigits(1, 6);
    AppendRepeated(59, family0 ? 5 : 4);
    AppendDigits(7, 12);
    AppendRepeated(59, 3);
    AppendElement(63);
    AppendElement(61);
    AppendElement(63);
    AppendElement(61);
}

// The guard row of Quarry 13 and CADW: blanks the width of the digits, with only the guard
// bars drawn, so that they reach below the others as a row of their own.
static void AppendGuardRow() {
    const int k = gBwrLevel;
    auto guard = [k]() {
        if (gGuardBarsExtended == 1) {
            AppendElement(kElemEanBar1 + k);
            AppendElement(59);
            AppendElement(kElemEanBar1 + k);
        } else {
            AppendRepeated(59, 3);
        }
    };
    AppendSevenModuleSpace();
    AppendRepeated(59, 4);
    guard();
    for (int position = 1; position <= 6; position++)
        AppendLeftBlank(position);
    AppendRepeated(59, 5);
    for (int position = 7; position <= 12; position++)
        AppendSetCBlank(position);
    guard();
}

static void AppendGuardRowAndHumanRow() {
    if (gAddOnLength == 0) {
        AppendGuardRow();
        AppendElement(kRowEnd);
        const bool between = gHumanTextStyle == 0;
        AppendSevenModuleSpace();
        AppendRepeated(59, 4);
        AppendDigits(0, 0);
        if (between) AppendRepeated(59, 6);
        for (int i = 1; i <= 6; i++) {
            AppendElement(uint8_t(gCodeData[i]));
            if (!between && (i == 2 || i == 4)) AppendElement(59);
        }
        if (between) AppendRepeated(59, 4);
        AppendElement(59);
        for (int i = 7; i <= 12; i++) {
            AppendElement(uint8_t(gCodeData[i]));
            if (!between && (i == 7 || i == 9 || i == 11)) AppendElement(59);
        }
        if (between) AppendRepeated(59, 3);
        if (gLightMarginMarks == 1) AppendElement(60);
        return;
    }
    gEncodingAddOn = 0;
    const int rowStart = LastRowStart();
    if (gGuardBarsExtended == 1) {
        MarkGuardBar(rowStart, 34);
        MarkGuardBar(rowStart, 36);
    }
    AppendGuardRow();
    AppendElement(63);
    AppendElement(61);
    // The add-on bars of the last bar row follow the main symbol's 67 codes.
    const int addOnCodes = gAddOnLength == 5 ? 32 : 15;
    const int from = rowStart + 67;
    for (int i = 0; i < addOnCodes && from + i < gElementCount; i++)
        AppendElement(gElementBuffer[from + i]);
    AppendElement(kRowEnd);
    AppendDigits(0, 0);
    AppendRepeated(59, 8);
    AppendDigits(1, 6);
    AppendRepeated(59, 4);
    AppendDigits(7, 12);
    AppendRepeated(59, 3);
    AppendElement(63);
    AppendElement(61);
}

int EncodeEan13() {
    EncodeEan13Body();
    ExtendEanRows(3527);
    if (gHumanReadable != 1) return 0;
    if (gCodeFamily == kFamilyEan13 && (gCodeVariant == 2 || gCodeVariant == 9))
        AppendGuardRowAndHumanRow();
    else
        AppendEan13HumanRow();
    return 0;
}

// ---- EAN-8 ----

void PrependDigit(char c) {
    if (gCodeDataLength < 0 || gCodeDataLength >= kCodeDataSize - 1) return;
    if (gHumanTextLength < 0 || gHumanTextLength >= kCodeDataSize - 1) return;
    std::memmove(gCodeData + 1, gCodeData, size_t(gCodeDataLength) + 1);
    gCodeData[0] = c;
    gCodeDataLength++;
    std::memmove(gHumanText + 1, gHumanText, size_t(gHumanTextLength) + 1);
    gHumanText[0] = c;
    gHumanTextLength++;
}

void PrependZeroDigit() {
    PrependDigit('0');
}

static void AppendEan8HumanRow();

int EncodeEan8() {
    const int k = gBwrLevel;
    const bool ms7 = gCodeFamily == kFamilyMs7;
    const bool wickes = gCodeFamily == kFamilyEan8 && gCodeVariant == 2;
    if (gCodeFamily == kFamilyEan8 && gCodeVariant == 1) {
        PrependZeroDigit();
        PrependZeroDigit();
    }
    // Variants without a length check may hold fewer than seven characters: the missing ones
    // count as zeros instead of whatever an earlier, longer text left behind.
    const int typed = int(strnlen(gCodeData, 7));
    for (int i = typed; i < 7; i++)
        gCodeData[i] = '0';
    gCodeDataLength = 7;
    gHumanTextLength = 7;
    gSecondFieldLength = 0;
    gAddOnLength = 0;
    AppendMod10CheckDigit();

    AppendElement(63);
    AppendElement(61);
    if (ms7) AppendRepeated(59, 3);
    if (wickes) AppendElement(63);
    AppendElement(kElemEanBar1 + k);
    AppendElement(59);
    AppendElement(kElemEanBar1 + k);
    for (int position = 0; position <= 3; position++) {
        const int d = DigitAt(position, false);
        if (d >= 0) AppendDigitElements(kEanSetA[d], 1);
    }
    AppendElement(59);
    AppendElement(kElemEanBar1 + k);
    AppendElement(59);
    AppendElement(kElemEanBar1 + k);
    AppendElement(59);
    for (int position = 4; position <= 7; position++)
        AppendSetCDigit(position);
    AppendElement(kElemEanBar1 + k);
    AppendElement(59);
    AppendElement(kElemEanBar1 + k);
    if (ms7 || wickes) AppendRepeated(59, 3);
    AppendElement(63);
    AppendElement(61);
    if (wickes) AppendRepeated(63, 2);

    ExtendEanRows(3527);
    if (gHumanReadable == 1) AppendEan8HumanRow();
    return 0;
}

static void AppendMs7HumanRow(int rowStart) {
    const int v = gCodeVariant;
    const int shift = (v == 0 || v == 5) ? 0 : 126;
    auto digits = [shift](int from, int to) {
        for (int i = from; i <= to; i++)
            AppendElement(uint8_t(gCodeData[i] + shift));
    };
    if (gGuardBarsExtended == 1) {
        for (int offset : {5, 7, 45, 47})
            MarkGuardBar(rowStart, offset);
    }
    if (v == 1 || v == 6) {
        AppendElement(77);
    } else if (v == 3 || v == 7) {
        AppendElement(59);
        AppendElement(39);
        AppendElement(59);
        if (v == 3) AppendElement(59);
    } else {
        AppendElement(96);
        AppendRepeated(59, 2);
    }
    AppendRepeated(59, 2);
    if (v < 5) {
        AppendRepeated(59, 4);
        digits(1, 4);
        AppendRepeated(59, 5);
        digits(5, 7);
    } else {
        AppendRepeated(59, 3);
        digits(0, 3);
        AppendRepeated(59, 4);
        digits(4, 7);
    }
    AppendRepeated(59, 3);
    if (v < 5) AppendRepeated(59, 4);
    AppendElement(59);
    if (v == 1 || v == 6) {
        if (v == 1) AppendRepeated(59, 2);
        AppendElement(83);
    } else if (v == 3 || v == 7) {
        AppendElement(38);
    } else {
        if (v == 0) AppendElement(59);
        AppendRepeated(59, 2);
        AppendElement(95);
    }
}

static void AppendEan8HumanRow() {
    const int rowStart = LastRowStart();
    if (gCodeFamily == kFamilyMs7) {
        AppendMs7HumanRow(rowStart);
        return;
    }
    const int v = gCodeVariant;
    const int shift = v == 2 ? 1 : 0; // Wickes 8 has a wider left quiet zone
    if (gGuardBarsExtended == 1) {
        MarkGuardBar(rowStart, 2 + shift);
        MarkGuardBar(rowStart, 4 + shift);
        if (v != 1 && v != 2 && v != 8) {
            MarkGuardBar(rowStart, 22);
            MarkGuardBar(rowStart, 24);
        }
        MarkGuardBar(rowStart, 42 + shift);
        MarkGuardBar(rowStart, 44 + shift);
    }
    // Left mark.
    if (v == 2 || v == 3)
        AppendElement(87);
    else if (v == 4)
        AppendElement(uint8_t(gSecondField[0]));
    else if (gLightMarginMarks == 1)
        AppendElement(62);
    else
        AppendSevenModuleSpace();
    AppendRepeated(59, v == 0 ? 4 : 3);
    // Left digits.
    if (v == 2) {
        AppendSevenModuleSpace();
        AppendElement(61);
        AppendElement(59);
        AppendDigits(1, 3);
    } else if (v == 1) {
        AppendSevenModuleSpace();
        AppendRepeated(59, 3);
        AppendDigits(2, 3);
    } else {
        if (v == 8) AppendRepeated(59, 6);
        AppendDigits(0, 3);
    }
    // Centre gap.
    if (v == 0 || v == 3 || v == 4)
        AppendRepeated(59, 4);
    else if (v == 2 || v == 5 || v == 6 || v == 7)
        AppendRepeated(59, 5);
    // Right digits; Wickes 8 and Primark 7 do not show the check digit.
    AppendDigits(4, (v == 2 || v == 8) ? 6 : 7);
    AppendRepeated(59, 3);
    // Right mark.
    if (v == 2) {
        AppendSevenModuleSpace();
        AppendRepeated(59, 2);
        AppendElement(87);
    } else if (v == 3) {
        AppendElement(87);
    } else if (v == 4) {
        AppendElement(uint8_t(gSecondField[1]));
    } else if (gLightMarginMarks == 1) {
        AppendElement(60);
    } else {
        AppendSevenModuleSpace();
    }
}
