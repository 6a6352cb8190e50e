// GS1 DataBar: the front end EncodeDataBar (parameters, dispatch, human-readable row and data
// texts) and the linear symbols of ISO/IEC 24724 (DataBar, Truncated, Stacked, Stacked
// Omnidirectional, Limited). The row writer and the separator rows are in databarrows.cpp.
//
// Map: globals; EncodeDataBar; element widths (GetDataBarWidths); DataBar and Limited widths;
// the four encoders.
#include "symbology2d/databar.h"

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/rows.h"
#include "symbology/settings.h"
#include "symbology2d/composite.h"
#include "symbology2d/databar.h"
#include "symbology2d/databarexpanded.h"
#include "symbology2d/databartables.h"
#include "symbology2d/gs1128composite.h"
#include "symbology2d/micropdf417.h"
#include "toolbox/strings.h"

#include <cstdlib>
#include <cstring>

int gDataBarError;
int gCompositeRowCount;

// Alerts of list 136: 69 "Barcode too large for memory, reduce scale by half.", 71 "Primary
// data exceeds 13 digits, please enter 13 digits only."
constexpr int kTooLargeAlert = 69;
constexpr int kPrimaryTooLongAlert = 71;

// ---------------------------------------------------------------------------------------------
// Front end

int InitDataBarParams(DataBarParams *p) {
    p->symbolType = 1;
    p->dataSource = 0;
    p->moduleUnit = 1;
    p->horizontalUndercut = 0;
    p->verticalUndercut = 0;
    p->separatorHeight = 1;
    p->bitmapOutput = 0;
    p->outputStream = nullptr;
    std::memset(p->dataFileName, 0, sizeof p->dataFileName);
    std::memset(p->outputFileName, 0, sizeof p->outputFileName);
    std::memset(p->dataText, 0, sizeof p->dataText);
    size_t n = strnlen(gCodeData, kCodeDataSize);
    if (n > sizeof p->dataText - 1) n = sizeof p->dataText - 1;
    std::memcpy(p->dataText, gCodeData, n);
    return 0;
}

// Coupon caption: company prefix (n + 6 digits, n the digit after AI 8110), "-", offer code.
static void MakeCouponCaption() {
    const int length = int(strnlen(gCodeData, kCodeDataSize));
    gCaptionText[0] = 0;
    gCaptionLength = 0;
    if (length < 5 || gCodeData[4] < '0' || gCodeData[4] > '9') return;
    const int n = gCodeData[4] - '0';
    int out = 0;
    for (int i = 5; i < 5 + n + 6 && i < length; i++)
        gCaptionText[out++] = gCodeData[i];
    gCaptionText[out++] = '-';
    for (int i = n + 11; i < n + 17 && i < length; i++)
        gCaptionText[out++] = gCodeData[i];
    if (out > n + 13) out = n + 13;
    gCaptionText[out] = 0;
    gCaptionLength = out;
}

// The data text of Expanded after encoding: the element string as typed, in brackets, before
// any "|".
static void MakeElementStringDataText() {
    int length = 0;
    while (length < kCodeDataSize - 1 && gHumanText[length] && gHumanText[length] != '|')
        length++;
    std::memmove(gCodeData, gHumanText, size_t(length));
    gCodeData[length] = 0;
    gCodeDataLength = length;
}

// Expanded packs the GTIN of an element string that opens with AI 01 (and is longer than it)
// without its check digit: a reader works the digit out from the other thirteen. The text as
// typed shows that digit in its place, so that text and bars say the same (a wrong digit typed
// would otherwise stand under bars that carry the right one).
static void ShowCarriedGtinCheckDigit() {
    const char *t = gCodeData;
    int length = 0;
    while (length < kCodeDataSize - 1 && t[length] && t[length] != '|')
        length++;
    auto digits = [](const char *text, int count) {
        for (int i = 0; i < count; i++)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    if (length <= 15 || t[0] != '0' || t[1] != '1' || !digits(t + 2, 14)) return;
    int sum = 0;
    for (int i = 14, weight = 3; i >= 2; i--, weight = 4 - weight)
        sum += (t[i] - '0') * weight;
    const char check = char('0' + (10 - sum % 10) % 10);
    // The GTIN in the typed text: after "(01)" or "01" at its start.
    const int at = std::strncmp(gHumanText, "(01)", 4) == 0 ? 4 : std::strncmp(gHumanText, "01", 2) == 0 ? 2 : -1;
    if (at < 0 || int(strnlen(gHumanText, kCodeDataSize)) < at + 14 || !digits(gHumanText + at, 14)) return;
    gHumanText[at + 13] = check;
}

// Human-readable row and data texts after encoding. Types 1 to 5 end with the 14-digit GTIN,
// Expanded with its bracketed element string; the other types keep their data as it stands.
static void FinishDataTexts(int type) {
    if (gHumanReadable == 1) AppendHumanReadable();
    if (type >= kDataBar14 && type <= kDataBarExpanded) {
        if (gHumanReadable != 1) {
            if (type == kDataBarExpanded)
                MakeElementStringDataText();
            else
                MakeGtinDataText();
        }
        gCodeDataLength = int(strnlen(gCodeData, kCodeDataSize - 1));
        std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
        gHumanTextLength = gCodeDataLength;
    }
}

// Segments per row of Expanded Stacked from the second field: 4 when empty, 0 when it is no
// number of at least 1. An odd count is taken up to the next even one: rows of an odd number
// of segments put the finders in an order no reader accepts.
static int ReadSegmentsPerRow() {
    if (gSecondFieldLength <= 0 || gSecondField[0] == 0) return 4;
    char *end = nullptr;
    const long value = std::strtol(gSecondField, &end, 10);
    if (end == gSecondField || value < 1) return 0;
    if (value >= 22) return 22;
    return int(value + value % 2);
}

// The alert or message of the failure noted last (see NoteDataBarRefusal).
static int sRefusalAlert;
static const char *sRefusalMessage;

void NoteDataBarRefusal(int alert, const char *message) {
    gDataBarError = 1;
    sRefusalAlert = alert;
    sRefusalMessage = message;
}

static void EncodeDataBar14(DataBarParams *params);
static void EncodeDataBarStacked(DataBarParams *params);
static void EncodeDataBarStackedOmni(DataBarParams *params);
static void EncodeDataBarLimited(DataBarParams *params);

int EncodeDataBar(int symbolType) {
    gElementBuffer[0] = 0;
    gElementCount = 0;
    // Nothing of the symbol before: its composite rows are counted again by the encoder that has them.
    gCompositeRowCount = 0;
    BeginDataBarRows();
    sRefusalAlert = 0;
    sRefusalMessage = nullptr;
    if (gCodeVariant == 7 && gHumanReadable == 1) MakeCouponCaption();

    static DataBarParams params;
    params.segmentsPerRow = 22;
    params.linearHeight = 25;
    InitDataBarParams(&params);
    params.symbolType = symbolType;
    gDataBarError = 0;

    switch (symbolType) {
    case kDataBar14:
    case kDataBarTruncated:
        EncodeDataBar14(&params);
        break;
    case kDataBarStacked:
        EncodeDataBarStacked(&params);
        break;
    case kDataBarStackedOmni:
        EncodeDataBarStackedOmni(&params);
        break;
    case kDataBarLimited:
        EncodeDataBarLimited(&params);
        break;
    case kDataBarExpanded:
        if (gCodeVariant == 6 || gCodeVariant == 7) params.segmentsPerRow = ReadSegmentsPerRow();
        if (params.segmentsPerRow < 1) {
            gCompositeRowCount = 0;
            gDataBarError = 1;
            break;
        }
        EncodeDataBarExpanded(&params);
        break;
    case kCompositeUpcA:
    case kCompositeUpcE:
    case kCompositeEan13:
    case kCompositeEan8:
        break;
    case kGs1128CompositeAB:
        EncodeGs1128CompositeAB(&params);
        break;
    case kGs1128CompositeC:
        EncodeGs1128CompositeC(&params);
        break;
    case kMicroPdf417:
        EncodeMicroPdf417(&params);
        break;
    default:
        gDataBarError = 1;
        break;
    }

    if (DataBarRowsOverflowed()) {
        // A symbol that does not fit the element buffer is refused whole, never cut short.
        gCompositeRowCount = 0;
        NoteDataBarRefusal(kTooLargeAlert, nullptr);
    }
    if (symbolType == kDataBarExpanded && !gDataBarError) ShowCarriedGtinCheckDigit();
    FinishDataTexts(symbolType);
    return gDataBarError ? RefuseData(sRefusalAlert, sRefusalMessage) : 0;
}

// ---------------------------------------------------------------------------------------------
// Element widths

// Pascal's triangle up to n = 40, built at compile time: the width computation asks for the
// same small coefficients many times per character.
struct CombinationTable {
    int64_t c[41][41];
    constexpr CombinationTable() : c() {
        for (int n = 0; n <= 40; n++) {
            c[n][0] = 1;
            for (int r = 1; r <= n; r++)
                c[n][r] = c[n - 1][r - 1] + (r <= n - 1 ? c[n - 1][r] : 0);
        }
    }
};
static constexpr CombinationTable kCombinations;

// The binomial coefficient C(n, r), 0 when r < 0 or r > n.
static int64_t CountCombinations(int n, int r) {
    if (r < 0 || n < 0 || r > n) return 0;
    if (n <= 40) return kCombinations.c[n][r];
    if (r > n - r) r = n - r;
    int64_t value = 1;
    for (int i = 1; i <= r; i++)
        value = value * (n - r + i) / i;
    return value;
}

void GetDataBarWidths(int value, int n, int elements, int maxWidth, int noNarrow, int *widths) {
    int64_t v = value;
    int narrowMask = 0;
    int e = 0;
    for (; e < elements - 1; e++) {
        int width = 1;
        int64_t sub = 0;
        narrowMask |= 1 << e;
        for (;; width++, narrowMask &= ~(1 << e)) {
            sub = CountCombinations(n - width - 1, elements - e - 2);
            if (!noNarrow && !narrowMask && n - width - (elements - e - 1) >= elements - e - 1)
                sub -= CountCombinations(n - width - (elements - e), elements - e - 2);
            if (elements - e - 1 > 1) {
                // The sets whose widest element passes maxWidth: the sum over that width w of
                // C(n - width - w - 1, r), w from maxWidth + 1 up, is a sum of C(k, r) for k from r
                // to n - width - maxWidth - 2, which is C(n - width - maxWidth - 1, r + 1).
                const int r = elements - e - 3;
                const int64_t less = r < 0 ? 0 : CountCombinations(n - width - maxWidth - 1, r + 1);
                sub -= less * (elements - 1 - e);
            } else if (n - width > maxWidth) {
                sub--;
            }
            v -= sub;
            if (v < 0 || width > n) break;
        }
        v += sub;
        n -= width;
        widths[e] = width;
    }
    widths[e] = n;
}

// Widths of one character of value v from a group table: first set at first[0..3], second
// set at second[0..3] (positions in the element list).
static void PlaceCharacter(const int (*groups)[6], int groupCount, int v, int elements, uint8_t *list,
                           const int *firstAt, const int *secondAt) {
    int g = 0;
    while (g < groupCount - 1 && v >= groups[g][5]) {
        v -= groups[g][5];
        g++;
    }
    const int *group = groups[g];
    const int firstValue = v / group[4];
    const int secondValue = v - firstValue * group[4];
    int first[8], second[8];
    GetDataBarWidths(firstValue, group[0], elements, group[1], 1, first);
    GetDataBarWidths(secondValue, group[2], elements, group[3], 0, second);
    for (int i = 0; i < elements; i++) {
        list[firstAt[i]] = uint8_t(first[i]);
        list[secondAt[i]] = uint8_t(second[i]);
    }
}

// The 13 characters (left-padded with zeros) read as a decimal number, up to the first
// character that is no digit.
static int64_t ReadThirteenDigits(const char *number) {
    int64_t v = 0;
    for (int i = 0; i < 13 && number[i] >= '0' && number[i] <= '9'; i++)
        v = v * 10 + (number[i] - '0');
    return v;
}

int ComputeDataBar14Widths(const char *number, uint8_t *w, int composite) {
    int64_t v = ReadThirteenDigits(number);
    if (composite) v += 10000000000000LL;
    const int64_t left = v / 4537077, right = v % 4537077;
    const int c1 = int(left / 1597), c2 = int(left % 1597);
    const int c3 = int(right / 1597), c4 = int(right % 1597);

    static const int k1First[] = {0, 2, 4, 6}, k1Second[] = {1, 3, 5, 7};
    static const int k2First[] = {19, 17, 15, 13}, k2Second[] = {20, 18, 16, 14};
    static const int k3First[] = {41, 39, 37, 35}, k3Second[] = {40, 38, 36, 34};
    static const int k4First[] = {22, 24, 26, 28}, k4Second[] = {21, 23, 25, 27};
    PlaceCharacter(kDataBarOutsideGroups, 5, c1, 4, w, k1First, k1Second);
    PlaceCharacter(kDataBarInsideGroups, 4, c2, 4, w, k2First, k2Second);
    PlaceCharacter(kDataBarOutsideGroups, 5, c3, 4, w, k3First, k3Second);
    PlaceCharacter(kDataBarInsideGroups, 4, c4, 4, w, k4First, k4Second);

    // Checksum over the characters in reading order: 0-7, 20-13, 41-34, 21-28.
    int sum = 0;
    for (int e = 0; e < 8; e++) {
        sum += kDataBarWeights[0][e] * w[e];
        sum += kDataBarWeights[1][e] * w[20 - e];
        sum += kDataBarWeights[2][e] * w[41 - e];
        sum += kDataBarWeights[3][e] * w[21 + e];
    }
    int t = sum % 79;
    if (t >= 8) t++;
    if (t >= 72) t++;
    const uint8_t *leftFinder = kDataBarFinders[t / 9];
    const uint8_t *rightFinder = kDataBarFinders[t % 9];
    w[8] = leftFinder[0];
    w[9] = leftFinder[1];
    w[10] = leftFinder[2];
    w[11] = 1;
    w[12] = 1;
    w[29] = 1;
    w[30] = 1;
    w[31] = rightFinder[2];
    w[32] = rightFinder[1];
    w[33] = rightFinder[0];
    return 1;
}

// The 42 widths of Limited; returns 1, or 0 when the value is above 1999999999999.
static int ComputeLimitedWidths(const char *number, uint8_t *w, int composite) {
    int64_t v = ReadThirteenDigits(number);
    if (v > 1999999999999LL) return 0;
    if (composite) v += 2015133531096LL;
    const int left = int(v / 2013571), right = int(v % 2013571);
    static const int kLeftFirst[] = {0, 2, 4, 6, 8, 10, 12}, kLeftSecond[] = {1, 3, 5, 7, 9, 11, 13};
    static const int kRightFirst[] = {28, 30, 32, 34, 36, 38, 40}, kRightSecond[] = {29, 31, 33, 35, 37, 39, 41};
    PlaceCharacter(kLimitedGroups, 7, left, 7, w, kLeftFirst, kLeftSecond);
    PlaceCharacter(kLimitedGroups, 7, right, 7, w, kRightFirst, kRightSecond);
    int sum = 0;
    for (int e = 0; e < 14; e++) {
        sum += kLimitedWeights[0][e] * w[e];
        sum += kLimitedWeights[1][e] * w[28 + e];
    }
    const uint8_t *check = kLimitedCheckPatterns[sum % 89];
    for (int e = 0; e < 14; e++)
        w[14 + e] = check[e];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Encoders of types 1 to 5

// Splits the parameter text at its first "|": returns the 2-D part (nullptr when there is
// none) and leaves the linear part terminated.
static char *SplitComposite(char *text) {
    char *bar = std::strchr(text, '|');
    if (!bar) return nullptr;
    *bar = 0;
    return bar + 1;
}

// Common input handling: the 13-digit number of the linear part, or false (after alert 71)
// when it is too long. `cc` receives the 2-D part.
static bool ReadLinearNumber(DataBarParams *p, char *number, char **cc) {
    *cc = SplitComposite(p->dataText);
    const int length = int(std::strlen(p->dataText));
    if (length > 13) {
        NoteDataBarRefusal(kPrimaryTooLongAlert, nullptr);
        return false;
    }
    std::memset(number, '0', 13);
    std::memcpy(number + 13 - length, p->dataText, size_t(length));
    number[13] = 0;
    return true;
}

static CcRowBuffer sCcRows;

// Builds the 2-D component in `columns` columns and appends its rows. False when rows were
// built but an error stands: then nothing is written and the symbol stops.
static bool AppendComponent(DataBarParams *p, char *cc, int columns) {
    int widthsPerRow = 0;
    int count = 0;
    if (columns == 2) count = EncodeCompositeAB2(cc, sCcRows, &widthsPerRow);
    if (columns == 3) count = EncodeCompositeAB3(cc, sCcRows, &widthsPerRow);
    if (columns == 4) count = EncodeCompositeAB4(cc, sCcRows, &widthsPerRow);
    if (count > 0 && gDataBarError != 0) return false;
    AppendCompositeRows(p, sCcRows, count, widthsPerRow);
    return true;
}

static void EncodeDataBar14(DataBarParams *p) {
    char number[14];
    char *cc = nullptr;
    if (!ReadLinearNumber(p, number, &cc)) return;
    static uint8_t w[42];
    ComputeDataBar14Widths(number, w, cc != nullptr);
    const RowPattern linear{42, 0, 0, 1, 25, 1, 0, w};
    if (cc) {
        if (!AppendComponent(p, cc, 4)) return;
        AppendDataBarRow(p, MakeCompositeSeparator(p, &linear, 0, 42), 0);
    }
    AppendDataBarRow(p, &linear, 1);
}

static void EncodeDataBarStacked(DataBarParams *p) {
    char number[14];
    char *cc = nullptr;
    if (!ReadLinearNumber(p, number, &cc)) return;
    static uint8_t w[42];
    ComputeDataBar14Widths(number, w, cc != nullptr);
    const RowPattern top{21, 0, 0, 1, 5, 1, 0, w};
    const RowPattern bottom{21, 0, 0, 1, 7, 0, 0, w + 21};
    const RowPattern whole{42, 0, 0, 1, 12, 1, 0, w};
    if (cc) {
        if (!AppendComponent(p, cc, 2)) return;
        AppendDataBarRow(p, MakeCompositeSeparator(p, &top, 0, 42), 0);
    }
    AppendDataBarRow(p, &top, 0);
    AppendDataBarRow(p, MakeStackedSeparator(p, &whole), 0);
    AppendDataBarRow(p, &bottom, 1);
}

// The middle pattern of Stacked Omnidirectional: light 5, 41 single modules from dark, light 4.
static const uint8_t kStackedOmniMiddle[43] = {
    5, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 10
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 20
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 30
    1, 1, 4,                      // 40
};

// ---- Linear DataBar symbols ----
static void EncodeDataBarStackedOmni(DataBarParams *p) {
    char number[14];
    char *cc = nullptr;
    if (!ReadLinearNumber(p, number, &cc)) return;
    static uint8_t w[42];
    ComputeDataBar14Widths(number, w, cc != nullptr);
    const RowPattern top{21, 0, 0, 1, 33, 1, 0, w};
    const RowPattern bottom{21, 0, 0, 1, 33, 0, 0, w + 21};
    const RowPattern middle{43, 0, 0, 0, 1, 1, 0, kStackedOmniMiddle};
    if (cc) {
        if (!AppendComponent(p, cc, 2)) return;
        AppendDataBarRow(p, MakeCompositeSeparator(p, &top, 0, 42), 0);
    }
    AppendDataBarRow(p, &top, 0);
    AppendDataBarRow(p, MakeCompositeSeparator(p, &top, 0, 42), 0);
    AppendDataBarRow(p, &middle, 0);
    AppendDataBarRow(p, MakeCompositeSeparator(p, &bottom, 21, 42), 0);
    AppendDataBarRow(p, &bottom, 1);
}

static void EncodeDataBarLimited(DataBarParams *p) {
    char number[14];
    char *cc = nullptr;
    if (!ReadLinearNumber(p, number, &cc)) return;
    static uint8_t w[42];
    if (!ComputeLimitedWidths(number, w, cc != nullptr)) {
        // Limited carries numbers up to 1999999999999 only (a leading 0 or 1): the person is told
        // why no symbol came, rather than being shown nothing.
        NoteDataBarRefusal(kAlertNotAllowed, nullptr);
        return;
    }
    const RowPattern linear{42, 0, 0, 1, 10, 1, 0, w};
    if (cc) {
        if (!AppendComponent(p, cc, 3)) return;
        AppendDataBarRow(p, MakeLimitedSeparator(p, &linear), 0);
    }
    AppendDataBarRow(p, &linear, 1);
}

void ResetDataBarGlobals() {
    gDataBarError = 0;
    gCompositeRowCount = 0;
    BeginDataBarRows();
}
