// Decoding a measured symbol: module counts, scan direction, symbology, the characters of the
// families the verifier reads, and the current code set from them for the re-encoding.
//
// Map: pattern tables | module counts and direction | symbology | character decoders |
//      family decoders | DecodeMeasuredSymbol.
//
// w1, w2 ... are the measured slots (w1 the first bar), m1, m2 ... their module counts and
// e1, e2 ... the module counts counted from the end (e1 the last bar).
#include "verifier/decode.h"

#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "verifier/log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "symbology/code128_patterns.inc"

int32_t gElementModules[kMeasuredSlots];
int32_t gPairModules[kMeasuredSlots];
int32_t gWidthClassCount;
char gDecodedText[kDecodedTextSize];
char gDigitParity[kDecodedTextSize];
char gVerifiedTypeName[kVerifiedTypeNameSize];
int16_t gAddOnKind;

namespace {

// ---- Pattern tables ----

// The three pair sums (module counts of each element and the next) that identify an EAN digit,
// with its value and parity letter; `inner` separates the digits that share their sums (1/7,
// 2/8) by the counts of the three elements after the first. Right-half digits read as parity A.
struct EanDigitRow {
    int t1, t2, t3;
    char digit, parity;
    int inner[3]; // counts of elements 2-4 that make `alternative` instead of `digit`
    char alternative;
};
const EanDigitRow kEanDigitRows[] = {
    {5, 2, 2, '6', 'B', {0, 0, 0}, 0},   {5, 3, 2, '0', 'A', {0, 0, 0}, 0},   {4, 2, 3, '9', 'A', {0, 0, 0}, 0},
    {4, 3, 3, '2', 'B', {1, 2, 1}, '8'}, {4, 4, 3, '1', 'A', {3, 1, 2}, '7'}, {3, 3, 4, '2', 'A', {2, 1, 3}, '8'},
    {5, 4, 2, '4', 'B', {0, 0, 0}, 0},   {3, 4, 4, '1', 'B', {1, 3, 1}, '7'}, {3, 2, 4, '9', 'B', {0, 0, 0}, 0},
    {2, 3, 5, '0', 'B', {0, 0, 0}, 0},   {5, 5, 2, '3', 'A', {0, 0, 0}, 0},   {2, 5, 5, '3', 'B', {0, 0, 0}, 0},
    {2, 4, 5, '4', 'A', {0, 0, 0}, 0},   {3, 5, 4, '5', 'A', {0, 0, 0}, 0},   {4, 5, 3, '5', 'B', {0, 0, 0}, 0},
    {2, 2, 5, '6', 'A', {0, 0, 0}, 0},
};

// Parity of the twelve EAN-13 digit positions for the first digits 0-9 (ISO/IEC 15420, left
// half; the right half always reads A).
const char *const kFirstDigitParity[10] = {
    "AAAAAAAAAAAA", "AABABBAAAAAA", "AABBABAAAAAA", "AABBBAAAAAAA", "ABAABBAAAAAA", // 0
    "ABBAABAAAAAA", "ABBBAAAAAAAA", "ABABABAAAAAA", "ABABBAAAAAAA", "ABBABAAAAAAA", // 5
};

// Interleaved 2 of 5 digit patterns (ISO/IEC 16390): N narrow, W wide.
const char *const kItfDigitPatterns[10] = {
    "NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", // 0
    "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN", // 5
};

// Code 39 characters (ISO/IEC 16388): nine flags, bar first, 1 = wide. Transcribed from
// tables/code39.txt.
struct Code39Row {
    char character;
    char flags[10];
};
const Code39Row kCode39Rows[44] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, // 0
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, // 4
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"}, // 8
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"}, // 12
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"}, // 16
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, // 20
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, // 24
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"}, // 28
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"}, // 32
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"}, // 36
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"}, // 40
};

// Codabar characters (EN 798): seven flags, bar first, 1 = wide. Transcribed from
// tables/codabar.txt.
struct CodabarRow {
    char character;
    char flags[8];
};
const CodabarRow kCodabarRows[20] = {
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"}, // 0
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"}, // 5
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"}, // 10
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"}, // 15
};

// Code 128 symbol values with a meaning of their own.
enum : int {
    kCodeC = 99,
    kCodeB = 100, // FNC4 in set B
    kCodeA = 101, // FNC4 in set A
    kFnc1 = 102,
    kStartA = 103,
    kStartB = 104,
    kStartC = 105,
    kStop = 106,
};
constexpr int kFnc1Byte = 134; // FNC1 in the data after the first position

constexpr char kNoMatch = '-';

// ---- Module counts and direction ----

int Slots() {
    int c = gMeasuredCount;
    if (c < 0) c = 0;
    if (c > kMeasuredSlots - 2) c = kMeasuredSlots - 2;
    return c;
}

int32_t W(int k) {
    return k >= 0 && k < kMeasuredSlots ? gMeasuredWidths[k] : 0;
}

int32_t M(int k) {
    return k >= 0 && k < kMeasuredSlots ? gElementModules[k] : 0;
}

int32_t P(int k) {
    return k >= 0 && k < kMeasuredSlots ? gPairModules[k] : 0;
}

// Module count of the j-th slot from the end (e1 the last bar); 0 outside the symbol.
int32_t E(int j) {
    const int k = Slots() - j;
    return j >= 1 && k >= 1 ? M(k) : 0;
}

bool ModulesAre(int first, const int (&counts)[3]) {
    return M(first) == counts[0] && M(first + 1) == counts[1] && M(first + 2) == counts[2];
}

bool AllOne(int32_t (*count)(int), int first, int last) {
    for (int k = first; k <= last; k++)
        if (count(k) != 1) return false;
    return true;
}

// The adjusted width of a slot (the bar width reduction in force taken off), as the unsigned
// 32-bit value the classification compares and divides.
uint32_t AdjustedWidth(int k) {
    const uint32_t reduction = 100u * uint32_t(gBwrMicrons);
    const uint32_t w = uint32_t(W(k));
    return (k % 2 == 1) ? w - reduction : w + reduction;
}

// An EAN-13 with add-on seen from its start: the start guard and the centre guard in place.
bool EanAddOnForward() {
    return AllOne(M, 1, 3) && AllOne(M, 28, 32);
}

bool EanAddOnBackward() {
    return AllOne(E, 1, 3) && AllOne(E, 28, 32);
}

// A module count against a rule: 1 exactly one module, 2 two or more, 0 any.
bool FitsWidth(int32_t count, int rule) {
    if (rule == 1) return count == 1;
    if (rule == 2) return count >= 2;
    return count >= 1;
}

// ---- Character matching ----

// A binary pattern (flags '0' narrow, '1' wide) against counts: 1 narrow, 2 or more wide.
bool MatchesFlags(const int32_t *counts, const char *flags, int n) {
    for (int i = 0; i < n; i++) {
        if (counts[i] < 1) return false;
        if ((counts[i] >= 2) != (flags[i] == '1')) return false;
    }
    return true;
}

int MatchCode39(const int32_t counts[9]) {
    for (const Code39Row &row : kCode39Rows)
        if (MatchesFlags(counts, row.flags, 9)) return row.character;
    return kNoMatch;
}

int MatchCodabar(const int32_t counts[7]) {
    for (const CodabarRow &row : kCodabarRows)
        if (MatchesFlags(counts, row.flags, 7)) return row.character;
    return kNoMatch;
}

bool IsCodabarStartStop(int c) {
    return c >= 'A' && c <= 'D';
}

// The counts of n slots from `first`, forwards, or from the end backwards (e1, e2 ...).
void CountsFrom(int first, int n, int32_t *counts) {
    for (int i = 0; i < n; i++)
        counts[i] = M(first + i);
}

void CountsFromEnd(int n, int32_t *counts) {
    for (int i = 0; i < n; i++)
        counts[i] = E(i + 1);
}

// Code 39 measured from its far end: its first nine elements are "*" read backwards, its last
// nine "*" read from the end.
bool Code39Backward() {
    int32_t first[9], last[9];
    for (int i = 0; i < 9; i++)
        first[i] = M(9 - i);
    CountsFromEnd(9, last);
    return MatchCode39(first) == '*' && MatchCode39(last) == '*';
}

// Codabar measured from its far end: its first character is a start/stop only read backwards.
bool CodabarBackward() {
    int32_t first[7], reversed[7];
    CountsFrom(1, 7, first);
    for (int i = 0; i < 7; i++)
        reversed[i] = M(7 - i);
    if (IsCodabarStartStop(MatchCodabar(first)) || !IsCodabarStartStop(MatchCodabar(reversed))) return false;
    int32_t last[7];
    CountsFromEnd(7, last);
    return IsCodabarStartStop(MatchCodabar(last));
}

// The wide-to-narrow ratio setting nearest to a measured ratio: 0 for 2:1, 2 for 2.2:1, 5 for
// 2.5:1, 3 for 3:1.
int NearestWideRatio(double ratio) {
    static const struct {
        double value;
        int setting;
    } kRatios[] = {{2.0, 0}, {2.2, 2}, {2.5, 5}, {3.0, 3}};
    int best = 5;
    double distance = 1e300;
    for (const auto &r : kRatios) {
        const double d = std::fabs(ratio - r.value);
        if (d < distance) {
            distance = d;
            best = r.setting;
        }
    }
    return best;
}

// ---- Writing the decoded text ----

struct TextBuilder {
    char *text;
    int size;
    int length = 0;
    void Put(int c) {
        if (length < size - 1) text[length++] = char(c);
        text[length] = 0;
    }
    void Drop(int n) {
        length = n > length ? 0 : length - n;
        text[length] = 0;
    }
};

void LogLine(const char *a, const char *b = "", const char *c = "") {
    char line[kDecodedTextSize + 64];
    std::snprintf(line, sizeof line, "%s%s%s", a, b, c);
    LogVerifierText(line, int(std::strlen(line)));
}

void SetLastEncodedData(const char *text) {
    std::snprintf(gLastEncodedData, sizeof gLastEncodedData, "%s", text);
}

void SetTypeName(const char *name) {
    std::snprintf(gVerifiedTypeName, sizeof gVerifiedTypeName, "%s", name);
}

// The bar width reduction from a space and a bar of the same nominal width: half their
// difference, in micrometres; the symbol length gains half the difference.
void MeasureBarWidthReduction(int32_t space, int32_t bar) {
    const int64_t d = int64_t(space) - int64_t(bar);
    gMeasuredLength = int32_t(int64_t(gMeasuredLength) + d / 2);
    gBwrMicrons = int(d / 200);
}

// ---- Family decoders ----

// The name line and type name of an EAN-13 by the start of its data.
void NameEan13() {
    const char *data = gLastEncodedData;
    if (data[0] == '0') {
        LogLine("Code is UPCA\r");
        SetTypeName("UPCA");
    } else if (std::strncmp(data, "978", 3) == 0 || std::strncmp(data, "979", 3) == 0) {
        LogLine(std::strncmp(data, "9790", 4) == 0 ? "Code is ISMN\r" : "Code is ISBN\r");
        SetTypeName("ISBN ISMN");
    } else if (std::strncmp(data, "977", 3) == 0) {
        LogLine("Code is ISSN\r");
        SetTypeName("ISSN");
    } else {
        LogLine("Code is EAN-GS1 13\r");
        SetTypeName("EAN 13");
    }
}

void DecodeEan13() {
    gCodeFamily = kFamilyEan13;
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int position = 0; position <= 11; position++)
        text.Put(DecodeEanDigit(position, 1, 4, 0));
    const char first[2] = {char(FirstDigitFromParity()), 0};
    char data[kDecodedTextSize + 2];
    std::snprintf(data, sizeof data, "%s%s", first, gDecodedText);
    SetLastEncodedData(data);
    NameEan13();
    LogLine("Code reads ", data, "\r");
    MeasureBarWidthReduction(W(2), W(1));
}

void DecodeEan13WithAddOn(int barCount) {
    const bool five = barCount == 46;
    gAddOnKind = five ? 1 : 2;
    gCodeFamily = kFamilyEan13;
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int position = 0; position <= 11; position++)
        text.Put(DecodeEanDigit(position, five ? 3 : 4, 4, 0));
    text.Put(' ');
    const int last = five ? 16 : 13;
    for (int position = 12; position <= last; position++)
        text.Put(DecodeEanDigit(position, 3, 4, 0));
    const char first[2] = {char(FirstDigitFromParity()), 0};
    char data[kDecodedTextSize + 2];
    std::snprintf(data, sizeof data, "%s%s", first, gDecodedText);
    LogLine("Code reads ", data, "\r");
    SetLastEncodedData(data);
    NameEan13();
    MeasureBarWidthReduction(W(2), W(1));
}

void DecodeEan8() {
    LogLine("Code is EAN8 or MS7\r");
    SetTypeName("EAN8 or MS7");
    gCodeFamily = kFamilyEan8;
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int position = 0; position <= 7; position++)
        text.Put(DecodeEanDigit(position, 2, 4, 0));
    LogLine("Code reads ", gDecodedText, "\r");
    SetLastEncodedData(gDecodedText);
}

void DecodeUpcE() {
    LogLine("Code is UPCe\r");
    SetTypeName("UPCe");
    gCodeFamily = kFamilyUpcE;
}

void DecodeItf(int barCount) {
    const int pairs = (barCount - 4) / 5;
    LogLine("Code is ITF 14\r");
    SetTypeName("ITF 14");
    gCodeFamily = kFamilyItf;
    gNoCheckDigit = 1;
    const int32_t narrow = W(3);
    int32_t wide = 0;
    for (int k = 1; k <= 99; k++) {
        if (W(k) > narrow) {
            wide = W(k);
            break;
        }
    }
    // No wider element, or no narrow one: the ratio the family starts with.
    gWideRatio = (narrow > 0 && wide > 0) ? NearestWideRatio(double(wide) / double(narrow)) : 5;
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int pair = 0; pair < pairs; pair++) {
        text.Put(DecodeItfDigit(pair, 1, 0));
        text.Put(DecodeItfDigit(pair, 2, 0));
    }
    LogLine("Code reads ", gDecodedText, "\r");
    SetLastEncodedData(gDecodedText);
    MeasureBarWidthReduction(W(2), W(1));
}

void DecodeCode39() {
    gCodeFamily = kFamilyCode39;
    gNoCheckDigit = 1;
    LogLine("Code is 39\r");
    SetTypeName("Code 39");
    const int32_t narrow = (W(3) + W(4)) / 2;
    const double wide = (double(W(2)) + double(W(5))) / 2;
    gWideRatio = narrow > 0 ? NearestWideRatio(wide / double(narrow)) : 3;
    // w3 is a narrow bar and w4 a narrow space: the space is wider by twice the reduction.
    MeasureBarWidthReduction(W(4), W(3));
    const int c = Slots();
    char characters[kDecodedTextSize];
    TextBuilder all{characters, kDecodedTextSize};
    for (int slot = 1; slot < c; slot += 10)
        all.Put(DecodeCode39Char(slot, 0));
    // Without the start and stop characters.
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int i = 1; i + 1 < all.length; i++)
        text.Put(characters[i]);
    LogLine("Code reads ", gDecodedText, "\r");
    SetLastEncodedData(gDecodedText);
}

// Code 128: the symbol values up to the stop are read first, so that the check character (the
// value before the stop) is never taken for data or for a change of code set.
void DecodeCode128() {
    gCodeFamily = kFamilyCode128;
    const int c = Slots();
    int values[kMeasuredSlots / 6 + 1];
    int count = 0;
    bool stopped = false;
    for (int slot = 1; slot < c && count < int(sizeof values / sizeof values[0]); slot += 6) {
        const int character = DecodeCode128Char(slot, 0);
        const int value = character == kNoMatch ? -1 : character - 32;
        values[count++] = value;
        if (value == kStop) {
            stopped = true;
            break;
        }
    }
    // Without the stop and the check character before it.
    const int dataEnd = stopped ? (count >= 2 ? count - 2 : 0) : count;
    int set = 'A';
    bool first = true;
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int i = 0; i < dataEnd; i++) {
        const int v = values[i];
        const bool dataPosition = !(v == kStartA || v == kStartB || v == kStartC);
        if (v == kStartA) {
        } else if (v == kStartB) {
            set = 'B';
        } else if (v == kStartC) {
            set = 'C';
        } else if (v == kCodeA && set != 'A') {
            set = 'A';
        } else if (v == kCodeB && set != 'B') {
            set = 'B';
        } else if (v == kCodeC && set != 'C') {
            set = 'C';
        } else if (v == kFnc1) {
            if (first)
                gCodeFamily = kFamilyGs1128;
            else
                text.Put(kFnc1Byte);
        } else if (v < 0) {
            text.Put(kNoMatch);
        } else if (set == 'C') {
            text.Put('0' + v / 10);
            text.Put('0' + v % 10);
        } else if (set == 'A' && v >= 64 && v <= 95) {
            // Set A carries the control characters NUL-US at the values 64-95.
            if (v > 64) text.Put(v - 64);
        } else {
            text.Put(v + 32);
        }
        if (dataPosition) first = false;
    }
    if (gCodeFamily == kFamilyGs1128) {
        LogLine("Code is EAN128\r");
        SetTypeName("EAN 128");
    } else {
        LogLine("Code is 128 or MS BEL or MS SHOE\r");
        SetTypeName("Code 128");
    }
    LogLine("Code reads ", gDecodedText, "\r");
    SetLastEncodedData(gDecodedText);
    MeasureBarWidthReduction(W(2), W(3));
}

void DecodeCodabar() {
    LogLine("Code is Codabar\r");
    SetTypeName("Codabar");
    gCodeFamily = kFamilyCodabar;
    gNoCheckDigit = 1;
    const int c = Slots();
    TextBuilder text{gDecodedText, kDecodedTextSize};
    for (int slot = 1; slot < c; slot += 8)
        text.Put(DecodeCodabarChar(slot, 0));
    LogLine("Code reads ", gDecodedText, "\r");
    SetLastEncodedData(gDecodedText);
}

} // namespace

// ---- Module counts and direction ----

int ClassifyModules(int first, int last) {
    const int c = Slots();
    const int lo = first < 1 ? 1 : first;
    const int hi = (last < 0 || last > c - 1) ? c - 1 : last;
    std::memset(gElementModules, 0, sizeof gElementModules);
    std::memset(gPairModules, 0, sizeof gPairModules);
    gWidthClassCount = 0;
    if (hi < lo) return 1;
    uint32_t n = AdjustedWidth(lo);
    for (int k = lo + 1; k <= hi; k++)
        if (AdjustedWidth(k) < n) n = AdjustedWidth(k);
    // A smallest width of 0 gives no module to count in.
    if (n == 0) return 1;
    uint32_t classes[kMostWidthClasses];
    int classCount = 0;
    for (int k = lo; k <= hi; k++) {
        const uint32_t m = AdjustedWidth(k) / n;
        bool known = false;
        for (int i = 0; i < classCount && !known; i++)
            known = classes[i] == m;
        if (known) continue;
        if (classCount == kMostWidthClasses) return 1;
        classes[classCount++] = m;
    }
    gWidthClassCount = classCount;
    for (int k = 1; k <= c; k++) {
        gElementModules[k] = int32_t(AdjustedWidth(k) / n);
        gPairModules[k] = int32_t((AdjustedWidth(k) + AdjustedWidth(k + 1)) / n);
    }
    gElementModules[c] = 0;
    gElementModules[c + 1] = 0;
    return 0;
}

void ReverseMeasuredElements() {
    const int c = Slots();
    for (int i = 1, j = c - 1; i < j; i++, j--) {
        std::swap(gMeasuredWidths[i], gMeasuredWidths[j]);
        std::swap(gElementModules[i], gElementModules[j]);
    }
    for (int i = 1, j = c - 2; i < j; i++, j--)
        std::swap(gPairModules[i], gPairModules[j]);
}

// The direction rules, the first that applies deciding. The EAN rules apply only to a symbol
// that shows the EAN start guard at one of its ends, the ITF rule only to a two-width symbol with
// the ITF start at one of its ends; the Code 39 and Codabar rules recognise their start
// characters read backwards.
static bool MeasuredBackwards(int barCount) {
    const int k = gWidthClassCount;
    const int b = barCount;
    if (((k >= 3 && b == 46) || b == 37) && (EanAddOnForward() || EanAddOnBackward())) return !EanAddOnForward();
    if (k >= 3 && (b == 30 || b == 22) && (AllOne(M, 1, 3) || AllOne(E, 1, 3))) {
        DecodeEanDigit(0, 1, 4, 0);
        return gDigitParity[0] != 'A';
    }
    if (k >= 3 && b == 17) return false;
    if (k == 2 && b >= 4 && (b - 4) % 5 == 0 && (AllOne(M, 1, 4) || AllOne(E, 1, 4)))
        return AllOne(E, 1, 4) && M(1) == 1 && M(2) == 1 && M(3) >= 2;
    if (k == 2 && b % 5 == 0 && Code39Backward()) return true;
    if (k == 2 && b % 4 == 0 && CodabarBackward()) return true;
    if (k >= 3) {
        static const int kStopBackwards[7] = {2, 1, 1, 1, 3, 3, 2};
        if (E(1) != 2 || E(2) != 1 || E(3) != 1) return false;
        for (int i = 0; i < 7; i++)
            if (M(1 + i) != kStopBackwards[i]) return false;
        return true;
    }
    return false;
}

void CheckScanDirection(int barCount) {
    if (MeasuredBackwards(barCount)) ReverseMeasuredElements();
}

// ---- Symbology ----

int ClassifySymbology(int barCount) {
    gWideRatio = 0;
    const int k = gWidthClassCount;
    const int b = barCount;
    const int m1 = M(1);
    if (m1 == 1) {
        if (k == 8 && M(2) == 1) return kFamilyDataBar;
        if (k == 3 && M(2) >= 2 && M(3) >= 2 && M(4) == 1 && E(4) == 1 && E(3) >= 2 && E(2) >= 2 && E(1) == 1)
            return kFamilyCode11;
        if (M(2) == 1 && M(3) == 1) {
            if (k == 2 && M(4) == 1 && E(1) == 1 && E(2) == 1 && E(3) >= 2) return kFamilyItf;
            if ((k >= 3 && b == 30) || b == 46 || b == 37) return kFamilyEan13;
            if (k >= 3 && b == 22) return kFamilyEan8;
            if (k == 2 && AllOne(M, 4, 10) && M(11) >= 2) return kFamilyTelepen;
            return -1;
        }
        // The start/stop "*" at both ends: 1 a narrow element, 2 a wide one (2 or more modules),
        // 0 any.
        static const int kStart[9] = {1, 2, 1, 1, 2, 1, 2, 1, 1};
        static const int kEnd[9] = {1, 1, 2, 0, 2, 1, 1, 2, 1};
        if (k != 2) return -1;
        for (int i = 0; i < 9; i++) {
            if (!FitsWidth(M(1 + i), kStart[i]) || !FitsWidth(E(1 + i), kEnd[i])) return -1;
        }
        return kFamilyCode39;
    }
    if (m1 == 2) {
        if (k == 2 && M(2) == 1 && M(3) >= 2 && M(4) == 1 && M(5) == 1)
            return (E(1) == 2 && E(2) == 1 && E(3) == 2) ? kFamilyPlessey : kFamilyTwoOfFive;
        // The stop read from the end; symbols without a four-module element have three widths.
        if (k >= 3 && M(2) == 1 && M(3) == 1) {
            static const int kStop[7] = {2, 1, 1, 1, 3, 3, 2};
            bool stop = true;
            for (int i = 0; i < 7 && stop; i++)
                stop = E(1 + i) == kStop[i];
            if (stop) return kFamilyCode128;
        }
        if (k == 2 && M(2) == 1 && E(1) == 1 && E(2) == 2 && E(3) == 1) return kFamilyMsi;
        return -1;
    }
    if (m1 == 3) return -1;
    if (m1 == 5) return (k == 2 && AllOne(M, 2, 5)) ? kFamilyTwoOfFive : -1;
    return kFamilyPharmacode; // 0, 4, 6 or more
}

// ---- Character decoders ----

int DecodeEanDigit(int position, int kind, int shift, int extra) {
    const int base = shift + extra;
    int s;
    if (kind == 2)
        s = position <= 3 ? base + 4 * position : base + 5 + 4 * position;
    else if (position <= 5)
        s = base + 4 * position;
    else if (position <= 11)
        s = base + 5 + 4 * position;
    else if (position == 12)
        s = base + 12 + 4 * position;
    else
        s = base + 6 * position - 12;
    char digit = kNoMatch, parity = 'A';
    for (const EanDigitRow &row : kEanDigitRows) {
        if (P(s) != row.t1 || P(s + 1) != row.t2 || P(s + 2) != row.t3) continue;
        digit = row.digit;
        parity = row.parity;
        if (row.alternative && ModulesAre(s + 1, row.inner)) digit = row.alternative;
        break;
    }
    if (position >= 0 && position < kDecodedTextSize - 1) gDigitParity[position] = parity;
    return digit;
}

int FirstDigitFromParity() {
    for (int digit = 0; digit < 10; digit++)
        if (std::strncmp(gDigitParity, kFirstDigitParity[digit], 12) == 0) return '0' + digit;
    return kNoMatch;
}

int DecodeItfDigit(int pair, int which, int shift) {
    const int s = 10 * pair + shift + (which == 1 ? 5 : 6);
    int32_t counts[5];
    for (int i = 0; i < 5; i++)
        counts[i] = M(s + 2 * i);
    for (int digit = 0; digit < 10; digit++) {
        bool match = true;
        for (int i = 0; i < 5 && match; i++)
            match = counts[i] >= 1 && (counts[i] >= 2) == (kItfDigitPatterns[digit][i] == 'W');
        if (match) return '0' + digit;
    }
    return kNoMatch;
}

int DecodeCode128Char(int slot, int shift) {
    char counts[7];
    for (int i = 0; i < 6; i++) {
        const int32_t m = M(slot + shift + i);
        if (m < 1 || m > 4) return kNoMatch;
        counts[i] = char('0' + m);
    }
    counts[6] = 0;
    for (int value = 0; value < 107; value++)
        if (std::strncmp(kCode128Patterns[value] + 1, counts, 6) == 0) return value + 32;
    return kNoMatch;
}

int DecodeCode39Char(int slot, int shift) {
    int32_t counts[9];
    CountsFrom(slot + shift, 9, counts);
    return MatchCode39(counts);
}

int DecodeCodabarChar(int slot, int shift) {
    int32_t counts[7];
    CountsFrom(slot + shift, 7, counts);
    return MatchCodabar(counts);
}

// ---- DecodeMeasuredSymbol ----

int DecodeMeasuredSymbol(int barCount) {
    gCodeVariant = 0;
    gWideRatio = 0;
    if (ClassifyModules(-1, -1)) return 1;
    CheckScanDirection(barCount);

    // Plausibility of the first bar and space: in halves of the first bar, a start pattern never
    // exceeds 8 (a narrow bar and a space three times as wide).
    const int64_t w1 = W(1), w2 = W(2), w3 = W(3), w4 = W(4);
    const int64_t s = w2 >= 3 * w1 ? w4 : w2;
    const int64_t h = w1 / 2;
    if (h <= 0) return 1;
    int64_t q1 = (w1 + s) / h;
    if ((w1 + s) % h > h / 3) q1++;
    int64_t q2 = (s + w3) / h;
    if ((s + w3) % h > h / 3) q2++;
    gAddOnKind = 0;
    if (q1 > 8) return 1;

    gCodeFamily = ClassifySymbology(barCount);
    gNoCheckDigit = 0;

    // The EAN cases by bar count need the EAN start guard, the ITF case by bar count the ITF
    // start: symbols of other families have these bar counts too.
    const bool eanGuard = AllOne(M, 1, 3);
    const bool itfStart = AllOne(M, 1, 4);
    const bool eanSizes = q1 < 6 && q2 < 6 && eanGuard;
    if (barCount == 30 && eanSizes)
        DecodeEan13();
    else if ((barCount == 46 || barCount == 37) && eanSizes)
        DecodeEan13WithAddOn(barCount);
    else if (gCodeFamily == kFamilyEan8 || (barCount == 22 && q1 < 6 && eanGuard))
        DecodeEan8();
    else if (barCount == 17)
        DecodeUpcE();
    else if (gCodeFamily == kFamilyItf || (barCount >= 4 && (barCount - 4) % 5 == 0 && itfStart))
        DecodeItf(barCount);
    else if (gCodeFamily == kFamilyCode39)
        DecodeCode39();
    else if (gCodeFamily == kFamilyCode128)
        DecodeCode128();
    else if (barCount % 4 == 0)
        DecodeCodabar();

    // Hand-over: the data decoded (or, when nothing was, of the last symbol made or decoded)
    // becomes the current data.
    if (std::strcmp(gCodeData, gLastEncodedData) != 0 || gCodeData[0] == 0)
        std::snprintf(gCodeData, kCodeDataSize, "%s", gLastEncodedData);
    gCodeDataLength = int(std::strlen(gCodeData));
    std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
    gHumanTextLength = gCodeDataLength;
    if (gAddOnKind == 1) gMeasuredCount = int16_t(gMeasuredCount - 32);
    if (gAddOnKind == 2) gMeasuredCount = int16_t(gMeasuredCount - 14);
    return 0;
}

void ResetVerifierDecodeGlobals() {
    std::memset(gElementModules, 0, sizeof gElementModules);
    std::memset(gPairModules, 0, sizeof gPairModules);
    gWidthClassCount = 0;
    std::memset(gDecodedText, 0, sizeof gDecodedText);
    std::memset(gDigitParity, 0, sizeof gDigitParity);
    std::memset(gVerifiedTypeName, 0, sizeof gVerifiedTypeName);
    gAddOnKind = 0;
}
