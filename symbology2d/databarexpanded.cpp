// GS1 DataBar Expanded and Expanded Stacked (ISO/IEC 24724): the encodation-method header,
// symbol characters, finder patterns and check character, and the cutting of the symbol into
// rows with their separators and middle patterns.
#include "symbology2d/databarexpanded.h"

#include "symbology/elements.h"
#include "symbology2d/composite.h"
#include "symbology2d/databar.h"
#include "symbology2d/databartables.h"
#include "symbology2d/gs1bits.h"
#include "toolbox/strings.h"

#include <cstring>

// Bit position of the two length bits of the variable-length methods, -1 for the others.
static int sLengthBitsAt = -1;

// The 12-bit value of data character k.
static int GetTwelveBits(const uint8_t *bits, int k) {
    // Bits come most significant first, 12 * k being the first: character 1 is bits 12 to 23, so
    // the result lies in 0 to 4095.
    int value = 0;
    for (int i = 0; i < 12; i++)
        value = value * 2 + GetBit(bits, 12 * k + i);
    return value;
}

// Position of the first "^", or -1.
static int FindSymbolSeparator(const char *text) {
    const char *p = std::strchr(text, '^');
    return p ? int(p - text) : -1;
}

// Does no checking itself: the callers have already run AllDigits over these positions, so the
// result is 0 to 999 and fits a 10-bit field.
static int ThreeDigits(const char *t) {
    return (t[0] - '0') * 100 + (t[1] - '0') * 10 + (t[2] - '0');
}

// Writes 40 bits and moves *bitCount past them. EncodeExpandedMethod calls it with position 3,
// which takes digits 3 to 14 and leaves out the check digit at 15.
static void PackGtin12Digits(const char *text, int position, uint8_t *bits, int *bitCount) {
    for (int g = 0; g < 4; g++) {
        PutBits(bits, *bitCount, 10, ThreeDigits(text + position + 3 * g));
        *bitCount += 10;
    }
}

// The 13 digits of a GTIN less its check digit (4 bits and four 10-bit groups), or the 12
// digits after its indicator digit (four 10-bit groups), from text + position.
static void PackGtin13Digits(const char *text, int position, uint8_t *bits, int *bitCount) {
    PutBits(bits, *bitCount, 4, text[position] - '0');
    *bitCount += 4;
    PackGtin12Digits(text, position + 1, bits, bitCount);
}

// Stops at the first non-digit, the terminating null included. Callers test the length first, so
// that `from` lies inside the text.
static bool AllDigits(const char *t, int from, int count) {
    for (int i = from; i < from + count; i++)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

static int SixDigitValue(const char *t) {
    int v = 0;
    for (int i = 0; i < 6; i++)
        v = v * 10 + (t[i] - '0');
    return v;
}

// Tries the most specific header first and returns at the first one that fits, so the order of the
// tests matters: a weight too large for one method falls through to a more general one below. Text
// positions 0 to 15 hold AI 01 with its GTIN, and the next AI starts at 16.
int EncodeExpandedMethod(const char *t, int *position, uint8_t *bits, int *bitCount) {
    const int length = int(std::strlen(t));
    auto put = [&](int count, int value) {
        PutBits(bits, *bitCount, count, value);
        *bitCount += count;
    };
    // The fixed-length methods leave this at -1, which tells ComputeExpandedWidths that there are
    // no length bits to fill in.
    sLengthBitsAt = -1;
    // AI 01 whose GTIN starts with the indicator digit 9 (and whose fixed fields are digits).
    const bool gtin = length > 15 && t[0] == '0' && t[1] == '1' && AllDigits(t, 2, 14);
    const bool ai01With9 = gtin && t[2] == '9';
    // Ten digits from 16: a four-digit AI and its six-digit value, which starts at 20.
    const bool weight = length >= 26 && AllDigits(t, 16, 10);
    const int w = weight ? SixDigitValue(t + 20) : 0;

    // These methods have no room for further data, so the text must end with the weight, at
    // exactly 26 characters.
    if (ai01With9 && length == 26 && weight) {
        int method = 0, value = 0;
        // The weight goes into 15 bits, hence the limit of 32767.
        if (std::strncmp(t + 16, "3103", 4) == 0 && w <= 32767) {
            method = 4;
            value = w;
        } else if (std::strncmp(t + 16, "3202", 4) == 0 && w <= 9999) {
            method = 5;
            value = w;
        } else if (std::strncmp(t + 16, "3203", 4) == 0 && w <= 22767) {
            // 3202 and 3203 share method 5, so 3203 is moved above the 0 to 9999 that 3202 uses. A
            // 3203 weight of 001750 is stored as 11750, and the limit 22767 becomes 32767, the
            // most 15 bits hold.
            method = 5;
            value = w + 10000;
        }
        if (method) {
            put(4, method);
            PackGtin12Digits(t, 3, bits, bitCount);
            put(15, value);
            *position = length;
            return kModeNumeric;
        }
    }
    // The last digit of the AI must be 0 to 3 because it is stored in two bits.
    const bool priceDigit = length >= 20 && t[19] >= '0' && t[19] <= '3';
    if (ai01With9 && length >= 21 && std::strncmp(t + 16, "392", 3) == 0 && priceDigit) {
        put(5, 12); // 01100
        // The number of data characters is not known until compaction ends, so the place is noted
        // here and two zero bits hold it.
        sLengthBitsAt = *bitCount;
        put(2, 0);
        PackGtin12Digits(t, 3, bits, bitCount);
        put(2, t[19] - '0');
        *position = 20;
        return kModeNumeric;
    }
    // Needs 24 characters: the three digits after the AI go into the header as a 10-bit group, and
    // at least one character must remain for compaction from position 23.
    if (ai01With9 && length >= 24 && std::strncmp(t + 16, "393", 3) == 0 && priceDigit && AllDigits(t, 20, 3)) {
        put(5, 13); // 01101
        sLengthBitsAt = *bitCount;
        put(2, 0);
        PackGtin12Digits(t, 3, bits, bitCount);
        put(2, t[19] - '0');
        put(10, ThreeDigits(t + 20));
        *position = 23;
        return kModeNumeric;
    }
    const bool is310 = std::strncmp(t + 16, "310", 3) == 0, is320 = std::strncmp(t + 16, "320", 3) == 0;
    // The weight must stay below 100000 because the last AI digit is placed in front of it as a
    // sixth digit.
    if (ai01With9 && weight && (is310 || is320) && w <= 99999) {
        if (length == 26) {
            put(7, is310 ? 56 : 57);
            PackGtin12Digits(t, 3, bits, bitCount);
            // The 20-bit number is split into two 10-bit halves. For 3102 with 001750 it is
            // 201750, giving 197 and then 22 (197 * 1024 + 22).
            put(10, (w + 100000 * (t[19] - '0')) >> 10);
            put(10, (w + 100000 * (t[19] - '0')) & 1023);
            // Fills the 16-bit field that the dated form below takes from PackDate, as no date
            // follows the weight here.
            put(16, 38400);
            *position = length;
            return kModeNumeric;
        }
        // 34 characters are the 26 up to the weight, a two-digit AI (11, 13, 15 or 17) and six
        // date digits.
        if (length == 34 && t[26] == '1' && std::strchr("1357", t[27]) && t[27] && AllDigits(t, 28, 6)) {
            // The second AI digit adds 0, 2, 4 or 6 and 320 adds 1, so the values run from 56 to
            // 63: 320 with AI 15 gives 56 + 4 + 1 = 61.
            put(7, 56 + (t[27] - '1') + (is320 ? 1 : 0));
            PackGtin12Digits(t, 3, bits, bitCount);
            put(10, (w + 100000 * (t[19] - '0')) >> 10);
            put(10, (w + 100000 * (t[19] - '0')) & 1023);
            put(16, PackDate(t + 28));
            *position = length;
            return kModeNumeric;
        }
    }
    // General GTIN case: the indicator digit may be anything, so it is packed too, and compaction
    // resumes after the check digit at 16.
    if (gtin) {
        put(1, 1);
        sLengthBitsAt = *bitCount;
        put(2, 0);
        PackGtin13Digits(t, 2, bits, bitCount);
        *position = 16;
        return kModeNumeric;
    }
    // No leading GTIN to shorten: the header carries no data and compaction starts at the first
    // character.
    put(2, 0);
    sLengthBitsAt = *bitCount;
    put(2, 0);
    *position = 0;
    return kModeNumeric;
}

// Fills the 8 widths of one symbol character (forward: odd widths at 0, 2, 4, 6; reversed: at
// 7, 5, 3, 1) and returns the running checksum with the character's weights added.
// The odd and even widths of a character value, from its group's element sets.
static void ExpandedCharacterWidths(int value, int *odd, int *even) {
    int g = 0;
    // Column 5 is the number of values in a group; taking it off leaves the value's offset within
    // its own group. The bound on g keeps the index inside the five groups.
    while (g < 4 && value >= kExpandedGroups[g][5]) {
        value -= kExpandedGroups[g][5];
        g++;
    }
    const int *group = kExpandedGroups[g];
    // Quotient and remainder by group[4] give every value of the group its own pair of odd and
    // even patterns.
    const int oddValue = value / group[4];
    const int evenValue = value - oddValue * group[4];
    GetDataBarWidths(oddValue, group[0], 4, group[1], 0, odd);
    GetDataBarWidths(evenValue, group[2], 4, group[3], 1, even);
}

// The widths of every character value (0 to 4191, the five groups), odd then even, worked out
// once, at the first symbol (about a millisecond): a value's widths never change.
constexpr int kExpandedValues = 4192;
static const uint8_t (*ExpandedWidthTable())[8] {
    static uint8_t table[kExpandedValues][8];
    static bool built = false;
    if (!built) {
        for (int value = 0; value < kExpandedValues; value++) {
            int odd[4], even[4];
            ExpandedCharacterWidths(value, odd, even);
            for (int e = 0; e < 4; e++) {
                table[value][e] = uint8_t(odd[e]);
                table[value][4 + e] = uint8_t(even[e]);
            }
        }
        built = true;
    }
    return table;
}

static int ComputeExpandedCharacter(uint8_t *block, int value, int checksum, int firstWeight, int forward) {
    int odd[4], even[4];
    // Only values inside the table are looked up; any other is worked out directly, so the index
    // cannot leave the table.
    if (value >= 0 && value < kExpandedValues) {
        const uint8_t *known = ExpandedWidthTable()[value];
        for (int e = 0; e < 4; e++) {
            odd[e] = known[e];
            even[e] = known[4 + e];
        }
    } else {
        ExpandedCharacterWidths(value, odd, even);
    }
    // Weights are successive powers of 3 modulo 211 times the first one, taken odd, even, odd,
    // even. From 1 they run 1, 3, 9, 27, 81, 32, 96, 77. The order is the same in both directions;
    // only the places in the block are mirrored.
    int weight = firstWeight;
    for (int e = 0; e < 4; e++) {
        checksum = (checksum + weight * odd[e]) % 211;
        weight = weight * 3 % 211;
        checksum = (checksum + weight * even[e]) % 211;
        weight = weight * 3 % 211;
        if (forward) {
            block[2 * e] = uint8_t(odd[e]);
            block[2 * e + 1] = uint8_t(even[e]);
        } else {
            block[7 - 2 * e] = uint8_t(odd[e]);
            block[6 - 2 * e] = uint8_t(even[e]);
        }
    }
    return checksum;
}

int ComputeExpandedWidths(char *text, uint8_t *widths, int linkage) {
    gCompactionMode = 1;
    // "^" is refused along with the invalid characters.
    if (FindInvalidCharacter(text) >= 0 || FindSymbolSeparator(text) >= 0) {
        gDataBarError = 1;
        return 0;
    }
    uint8_t bits[kGs1BitBufferBytes] = {};
    // The linkage flag takes bit 0, so the method header starts at bit 1.
    PutBits(bits, 0, 1, linkage ? 1 : 0);
    sLengthBitsAt = -1;
    const int d = CompactGs1Data(text, bits);
    // d counts the data characters, without the check character; fewer than three are refused.
    if (d < 3) {
        gDataBarError = 1;
        return 0;
    }
    // The first bit is set when the total d + 1 is odd, the second when it exceeds 14. With d = 6
    // there are 7 symbol characters and the bits are 1 and 0.
    if (sLengthBitsAt >= 0) {
        PutBits(bits, sLengthBitsAt, 1, d % 2 == 0 ? 1 : 0);
        PutBits(bits, sLengthBitsAt + 1, 1, d >= 14 ? 1 : 0);
    }

    // An even d and the odd one after it need the same number of finders and share a sequence: d =
    // 4 and d = 5 both use entry 1.
    const int8_t *sequence = kExpandedSequences[(d - 2) / 2];
    int checksum = 0;
    // Each block is a left character (8 widths), a finder (5) and a right character (8). Data
    // character 2i - 1 goes left and 2i right; the left place of block 0 is kept for the check
    // character.
    for (int i = 0; 2 * i <= d; i++) {
        const int e = sequence[i];
        // The sign of an entry tells whether the finder is mirrored and its size, counted from 1,
        // which finder it is. Each finder has two weight rows: 3 gives finder 2 and row 4, -3
        // gives finder 2 and row 5.
        const int finder = (e > 0 ? e : -e) - 1;
        const int entry = 2 * finder + (e < 0 ? 1 : 0);
        uint8_t *block = widths + 21 * i;
        if (i > 0)
            checksum = ComputeExpandedCharacter(block, GetTwelveBits(bits, 2 * i - 1), checksum,
                                                kExpandedFirstWeights[entry][0], 1);
        const uint8_t *f = kExpandedFinders[finder];
        if (e > 0) {
            block[8] = f[0];
            block[9] = f[1];
            block[10] = f[2];
            block[11] = 1;
            block[12] = 1;
        } else {
            block[8] = 1;
            block[9] = 1;
            block[10] = f[2];
            block[11] = f[1];
            block[12] = f[0];
        }
        // With an even d the last block stops after its finder, which makes it 13 widths long.
        if (2 * i < d)
            checksum = ComputeExpandedCharacter(block + 13, GetTwelveBits(bits, 2 * i), checksum,
                                                kExpandedFirstWeights[entry][1], 0);
    }
    // Written last because it needs the checksum over all data characters. It also carries their
    // number: d = 6 with checksum 100 gives 211 * 3 + 100 = 733. The zero weight and the dropped
    // return value keep it out of the sum.
    ComputeExpandedCharacter(widths, 211 * (d - 3) + checksum, 0, 0, 1);
    return d + 1;
}

static CcRowBuffer sCcRows;

void EncodeDataBarExpanded(DataBarParams *p) {
    gCompositeRowCount = 0;
    const int segments = p->segmentsPerRow;
    // The text is cut in place at the first "|", so the caller's buffer is changed.
    char *bar = std::strchr(p->dataText, '|');
    char *cc = nullptr;
    if (bar) {
        *bar = 0;
        cc = bar + 1;
        // The separators of the whole text mark the "|" after a variable-length last field
        // of the linear part with an FNC1; it carries nothing at the start of the 2-D data.
        if (*cc == '#') cc++;
    }
    if (cc && segments < 4) {
        NoteDataBarRefusal(0, "Composite must be at least 4 segments wide");
        return;
    }
    gSegmentsPerRow = segments;
    // Room for 11 blocks, that is 22 symbol characters.
    static uint8_t list[11 * 21];
    const int n = ComputeExpandedWidths(p->dataText, list, cc != nullptr);
    if (n == 0) return;
    const int listLength = (n / 2) * 21 + (n % 2) * 13;

    // The 2-D rows stand above the linear part, so they are appended before any of its rows.
    if (cc) {
        int widthsPerRow = 0;
        const int rows = EncodeCompositeAB4(cc, sCcRows, &widthsPerRow);
        if (rows > 0) {
            gCompositeRowCount = rows;
            if (gDataBarError) return;
        }
        AppendCompositeRows(p, sCcRows, rows, widthsPerRow);
    }

    const int full = segments < n ? segments : n;
    // A pair with its finder is 49 modules wide, a single character with its finder 32, and the
    // guards add 4. Four segments make 2 * 49 + 4 = 102.
    const int fullModules = (full / 2) * 49 + (full % 2) * 32 + 4;
    static uint8_t middle[2 + 21 * 11 * 3];
    int middleCount = 0;
    middle[middleCount++] = 5;
    // The count of single modules is odd for either parity, so the run starts and ends dark
    // between the light ends: 102 modules give 5 + 93 + 4, and 151 give 5 + 141 + 5.
    const int singles = fullModules - 5 - (fullModules % 2 == 1 ? 5 : 4);
    for (int i = 0; i < singles && middleCount < int(sizeof middle) - 1; i++)
        middle[middleCount++] = 1;
    middle[middleCount++] = uint8_t(fullModules % 2 == 1 ? 5 : 4);
    const RowPattern middleRow{middleCount, 0, 0, 0, 1, 1, 0, middle};

    const int rowCount = (n + segments - 1) / segments;
    for (int r = 0; r < rowCount; r++) {
        const int s = r * segments;
        const int chars = n - s < segments ? n - s : segments;
        const int start = (s / 2) * 21 + (s % 2) * 8;
        int count = (chars / 2) * 21 + (chars % 2) * 13;
        if (start + count > listLength) count = listLength - start;
        const int g = s / 2;
        // A block has 21 elements, an odd number, so the colour of the first element changes from
        // one block to the next. With four segments, row 1 starts at block 2 and is reversed,
        // since the parities of block and row differ.
        RowPattern row{count, 0, 0, 1, 34, g % 2 == 0 ? 1 : 0, (g % 2) != (r % 2) ? 1 : 0, list + start};
        const bool last = r == rowCount - 1;
        if (last && row.reversed && ((n % 2) + (g % 2) + ((n / 2) % 2)) % 2 == 1) {
            row.reversed = 0;
            row.leftPad = 1;
        }
        if (r > 0) AppendDataBarRow(p, &middleRow, 0);
        // Between two rows come the separator of the upper one, the middle pattern and the
        // separator of the lower one; a composite also gets a separator above row 0.
        // MakeCompositeSeparator returns static storage that its next call overwrites, so each
        // result is appended at once.
        if (r > 0 || cc) AppendDataBarRow(p, MakeCompositeSeparator(p, &row, start, listLength), 0);
        AppendDataBarRow(p, &row, last ? 1 : 0);
        if (!last) AppendDataBarRow(p, MakeCompositeSeparator(p, &row, start, listLength), 0);
    }
}
