// Code 93 (family 28): start, one nine-module pattern per character, the modulo-47 check
// characters C and K, stop with its termination bar. The four shift characters are typed as
// the bytes 162, 176, 214 and 173; the data gets no Full ASCII conversion.

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <cstdint>

// Module widths by value (AIM USS-93), bar first, with a placeholder for the length byte;
// values 43 to 46 are the shift characters ($), (%), (/), (+). Transcribed from
// tables/code93.txt.
static const char *const kCode93Patterns[47] = {
    "p131112", "p111213", "p111312", "p111411", "p121113", // 0
    "p121212", "p121311", "p111114", "p131211", "p141111", // 5
    "p211113", "p211212", "p211311", "p221112", "p221211", // 10
    "p231111", "p112113", "p112212", "p112311", "p122112", // 15
    "p132111", "p111123", "p111222", "p111321", "p121122", // 20
    "p131121", "p212112", "p212211", "p211122", "p211221", // 25
    "p221121", "p222111", "p112122", "p112221", "p122121", // 30
    "p123111", "p121131", "p311112", "p311211", "p321111", // 35
    "p112131", "p113121", "p211131", "p121221", "p312111", // 40
    "p311121", "p122211",                                  // 45
};
static const char kCode93Start[] = "p111141";
static const char kCode93Stop[] = "p1111411"; // the start pattern and the termination bar

static constexpr char kCode93Characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
static constexpr uint8_t kCode93ShiftBytes[4] = {162, 176, 214, 173};

// Value 0-46 of every byte, -1 for a byte Code 93 has no data pattern for (the start/stop "*"
// among them).
struct Code93ValueTable {
    int8_t value[256];
    constexpr Code93ValueTable() : value() {
        for (int b = 0; b < 256; b++)
            value[b] = -1;
        for (int i = 0; i < 43; i++)
            value[uint8_t(kCode93Characters[i])] = int8_t(i);
        for (int i = 0; i < 4; i++)
            value[kCode93ShiftBytes[i]] = int8_t(43 + i);
    }
};
static constexpr Code93ValueTable kCode93Values;

static int Code93Value(uint8_t b) {
    return kCode93Values.value[b];
}

static uint8_t Code93Byte(int value) {
    return value < 43 ? uint8_t(kCode93Characters[value]) : kCode93ShiftBytes[value - 43];
}

// The 47 character patterns, then the start and the stop.
static const char *Code93PatternAt(int index) {
    return index < 47 ? kCode93Patterns[index] : index == 47 ? kCode93Start : kCode93Stop;
}
static PatternCodeTable sCode93Codes = {Code93PatternAt, 49, false};

// Writes the pattern of gCodeData[pos]; nothing for a byte without one.
static void AppendCode93Char(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const int value = Code93Value(uint8_t(gCodeData[pos]));
    if (value >= 0) AppendTablePattern(sCode93Codes, value);
}

// Appends one modulo-47 check character over the drawn characters of gCodeData, weights 1 to
// weightLimit from the last one backwards (20 for C, 15 for K); gCodeDataLength + 1.
static void AppendCode93Check(int weightLimit) {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1 || weightLimit < 1) return;
    // Weights run from the last drawn character backwards; bytes that draw nothing take no
    // weight, so that the reader computes the same sum.
    int sum = 0, weight = 1;
    for (int i = n - 1; i >= 0; i--) {
        const int value = Code93Value(uint8_t(gCodeData[i]));
        if (value < 0) continue;
        sum += value * weight;
        weight = weight == weightLimit ? 1 : weight + 1;
    }
    gCodeData[n] = char(Code93Byte(sum % 47));
    gCodeData[n + 1] = 0;
    gCodeDataLength = n + 1;
}

int EncodeCode93() {
    // A byte without a pattern (lower case, most signs) has no bars: the symbol would carry
    // other data than typed. "*", the start and stop character, is still left out.
    if (RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength,
                                  [](char c) { return Code93Value(uint8_t(c)) >= 0 || c == '*'; }))
        return 1;
    const int start = gElementCount;
    AppendQuietZone(8);
    const int before = gCodeDataLength;
    if (gNoCheckDigit == 0) {
        AppendCode93Check(20);
        AppendCode93Check(15);
    }
    const int added = gCodeDataLength - before;
    AppendTablePattern(sCode93Codes, 47);
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        AppendCode93Char(i);
    AppendTablePattern(sCode93Codes, 48);
    AppendQuietZone(8);
    if (RefuseOverfullRow(start)) {
        gCodeDataLength = before;
        gCodeData[before] = 0;
        return 1;
    }
    ExtendBarRows(3527);
    gCodeDataLength -= added;
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}
