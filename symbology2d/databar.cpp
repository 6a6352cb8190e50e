// GS1 DataBar: the front end EncodeDataBar (parameters, dispatch, human-readable row and data
// texts), the one row writer every stacked DataBar and composite row goes through, and the
// linear symbols of ISO/IEC 24724 (DataBar, Truncated, Stacked, Stacked Omnidirectional,
// Limited) with their separator rows.
//
// Map: globals and row output; EncodeDataBar; element widths (GetDataBarWidths); DataBar and
// Limited widths; separators; the four encoders.
#include "symbology2d/databar.h"

#include "symbology/elements.h"
#include "symbology/refusal.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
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

// Set when a row did not fit into the element buffer; the symbol is then refused as a whole.
static int sRowOverflow;

// Alerts of list 136: 69 "Barcode too large for memory, reduce scale by half.", 71 "Primary
// data exceeds 13 digits, please enter 13 digits only."
constexpr int kTooLargeAlert = 69;
constexpr int kPrimaryTooLongAlert = 71;
constexpr int kMaxRowModules = 2048; // widest row: a 30-column CC-C is 8 * 17 + 30 * 17 + 5 modules

// ---------------------------------------------------------------------------------------------
// Row output

void AppendDataBarModules(int count, int dark) {
    for (int i = 0; i < count; i++)
        AppendElement(dark ? kDarkModule : kLightModule);
}

// Expands a row into modules (1 dark) as AppendDataBarRow writes them; returns the module
// count, or -1 when the row is wider than capacity.
static int ExpandRow(const DataBarParams *params, const RowPattern *row, uint8_t *modules, int capacity) {
    const int m = params ? params->moduleUnit : 1;
    const int n = row->elementCount;
    bool firstDark = row->lightFirst == 0;
    if (row->reversed && n % 2 == 0) firstDark = !firstDark;
    const int u = (params ? params->horizontalUndercut : 0) * (firstDark ? 1 : -1);
    int count = 0;
    bool overflow = false;
    auto run = [&](int length, bool dark) {
        for (int i = 0; i < length; i++) {
            if (count >= capacity) {
                overflow = true;
                return;
            }
            modules[count++] = dark ? 1 : 0;
        }
    };
    auto width = [&](int k) { return int(row->elements[row->reversed ? n - 1 - k : k]); };
    if (row->guards) {
        run(m + u, firstDark);
        run(m - u, !firstDark);
    }
    int k = 0;
    for (; k + 1 < n; k += 2) {
        run(width(k) * m + u, firstDark);
        run(width(k + 1) * m - u, !firstDark);
    }
    if (k < n) {
        run(width(k) * m + u, firstDark);
        if (row->guards) {
            run(m - u, !firstDark);
            run(m, firstDark);
        }
    } else if (row->guards) {
        run(m + u, firstDark);
        run(m - u, !firstDark);
    }
    return overflow ? -1 : count;
}

void AppendDataBarRow(const DataBarParams *params, const RowPattern *row, int lastRow) {
    (void)lastRow;
    if (sRowOverflow) return;
    static uint8_t modules[kMaxRowModules];
    const int count = ExpandRow(params, row, modules, kMaxRowModules);
    const int rowEnds = 1 + (params ? params->verticalUndercut : 0);
    if (count < 0 || gElementCount < 0 || gElementCount + count + rowEnds > kElementBufferSize) {
        sRowOverflow = 1;
        gDataBarError = 1;
        return;
    }
    for (int i = 0; i < count; i++)
        gElementBuffer[gElementCount++] = modules[i] ? kDarkModule : kLightModule;
    for (int i = 0; i < rowEnds; i++)
        gElementBuffer[gElementCount++] = kRowEnd;
}

void AppendCompositeRows(const DataBarParams *params, const uint8_t (*rows)[53], int rowCount, int widthsPerRow) {
    for (int r = 0; r < rowCount; r++) {
        RowPattern row{widthsPerRow, 0, 0, 0, 1, 1, 0, rows[r]};
        AppendDataBarRow(params, &row, 0);
    }
}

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

int EncodeDataBar(int symbolType) {
    gElementBuffer[0] = 0;
    gElementCount = 0;
    sRowOverflow = 0;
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

    if (sRowOverflow) {
        // A symbol that does not fit the element buffer is refused whole, never cut short.
        gCompositeRowCount = 0;
        NoteDataBarRefusal(kTooLargeAlert, nullptr);
    }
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

int64_t CountCombinations(int n, int r) {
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
                int64_t less = 0;
                for (int widest = n - width - (elements - e - 2); widest > maxWidth; widest--)
                    less += CountCombinations(n - width - widest - 1, elements - e - 3);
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

int ComputeLimitedWidths(const char *number, uint8_t *w, int composite) {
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
// Separators

constexpr int kMaxSeparatorWidths = 1024;

// Start rule: the first widths of the list (after `s` modules of guard) up to more than 4
// modules become light 4 and the dark rest, or one light run. Returns the widths taken.
static int StartSeparator(const uint8_t *w, int n, int lightFirst, int s, uint8_t *out, int *length) {
    int k = 0;
    while (k < n && s <= 4)
        s += w[k++];
    const bool lastLight = lightFirst ? k % 2 == 1 : k % 2 == 0;
    if (lastLight && s > 4) {
        out[(*length)++] = 4;
        out[(*length)++] = uint8_t(s - 4);
    } else {
        out[(*length)++] = uint8_t(s);
    }
    return k;
}

// End rule: the last widths (with `s` modules of guard) up to more than 4 modules become the
// dark rest and light 4, or one light run, so the row always ends with 4 light modules.
static void EndSeparator(int s, uint8_t *out, int *length) {
    int removed = 0;
    while (*length - removed > 1 && s <= 4)
        s += out[*length - 1 - removed++];
    const int first = *length - removed; // earliest removed width, where the new run begins
    *length = first;
    if (first % 2 == 1 && s > 4) {
        out[(*length)++] = uint8_t(s - 4);
        out[(*length)++] = 4;
    } else {
        out[(*length)++] = uint8_t(s);
    }
}

const RowPattern *MakeCompositeSeparator(const DataBarParams *params, const RowPattern *row, int listOffset,
                                         int listLength) {
    (void)params;
    static uint8_t widths[kMaxSeparatorWidths];
    static RowPattern result;
    const uint8_t *w = row->elements;
    const int n = row->elementCount;
    int available = listLength - listOffset;
    if (available < n) available = n;
    // Only the three wide widths of a finder sum to 13 there; elsewhere data characters may.
    auto finderAt = [&](int i) {
        const int k = (listOffset + i) % 21;
        return k == 8 || k == 10;
    };
    auto at = [&](int i) { return i < available ? int(w[i]) : -100; };
    int length = 0;
    auto push = [&](int value) {
        if (length < kMaxSeparatorWidths - 4) widths[length++] = uint8_t(value);
    };
    auto addAfterOnes = [&](int ones, int value) {
        // A run of single modules that began dark ends dark when odd: the next width is new.
        if (ones % 2 == 1)
            push(value);
        else if (length > 0)
            widths[length - 1] = uint8_t(widths[length - 1] + value);
    };

    int i = StartSeparator(w, n, row->lightFirst, 2, widths, &length);
    while (i < n) {
        push(w[i]);
        const int a = at(i), b = at(i + 1), c = at(i + 2);
        if (b < 0 || c < 0 || a + b + c != 13 || !finderAt(i)) {
            i++;
            continue;
        }
        if ((length - 1) % 2 == 1) {
            // Dark element of the separator over a light finder element: alternate.
            length--;
            for (int j = 0; j < a; j++)
                push(1);
            addAfterOnes(a, b);
            for (int j = 0; j < c; j++)
                push(1);
            if (at(i + 3) >= 0) addAfterOnes(c, at(i + 3));
            i += 4;
        } else if (b == 1) {
            widths[length - 1] = 10;
            push(1);
            push(2);
            i += 3;
        } else {
            for (int j = 0; j < b; j++)
                push(1);
            addAfterOnes(b, c);
            i += 3;
        }
    }
    EndSeparator(2, widths, &length);
    result = RowPattern{length, row->leftPad, row->rightPad, 0, 1, 1, row->reversed, widths};
    return &result;
}

const RowPattern *MakeStackedSeparator(const DataBarParams *params, const RowPattern *list) {
    static uint8_t widths[64];
    static RowPattern result;
    uint8_t top[64], bottom[64];
    const RowPattern topRow{21, 0, 0, 1, 1, 1, 0, list->elements};
    const RowPattern bottomRow{21, 0, 0, 1, 1, 0, 0, list->elements + 21};
    const int nt = ExpandRow(params, &topRow, top, 64);
    const int nb = ExpandRow(params, &bottomRow, bottom, 64);
    uint8_t sep[50];
    sep[0] = 0;
    sep[1] = 1;
    for (int i = 2; i < 48; i++) {
        const int t = i < nt ? top[i] : 0, b = i < nb ? bottom[i] : 0;
        sep[i] = t == b ? uint8_t(!t) : uint8_t(!sep[i - 1]);
    }
    sep[48] = uint8_t(!sep[47]);
    sep[49] = uint8_t(!sep[48]);
    for (int i = 0; i < 4; i++)
        sep[i] = sep[46 + i] = 0;
    int length = 0;
    for (int i = 0; i < 50;) {
        int j = i;
        while (j < 50 && sep[j] == sep[i])
            j++;
        widths[length++] = uint8_t(j - i);
        i = j;
    }
    result = RowPattern{length, 0, 0, 0, 1, 1, 0, widths};
    return &result;
}

const RowPattern *MakeLimitedSeparator(const DataBarParams *params, const RowPattern *row) {
    (void)params;
    static uint8_t widths[64];
    static RowPattern result;
    uint8_t list[46];
    list[0] = list[1] = 1;
    for (int i = 0; i < 42 && i < row->elementCount; i++)
        list[2 + i] = row->elements[i];
    list[44] = list[45] = 1;
    int length = 0;
    int k = StartSeparator(list, 46, 1, 0, widths, &length);
    for (; k < 46; k++)
        widths[length++] = list[k];
    EndSeparator(0, widths, &length);
    result = RowPattern{length, row->leftPad, row->rightPad, 0, 1, 1, row->reversed, widths};
    return &result;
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

void EncodeDataBar14(DataBarParams *p) {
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

void EncodeDataBarStacked(DataBarParams *p) {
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

void EncodeDataBarStackedOmni(DataBarParams *p) {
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

void EncodeDataBarLimited(DataBarParams *p) {
    char number[14];
    char *cc = nullptr;
    if (!ReadLinearNumber(p, number, &cc)) return;
    static uint8_t w[42];
    if (!ComputeLimitedWidths(number, w, cc != nullptr)) {
        gDataBarError = 1;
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
    sRowOverflow = 0;
}
