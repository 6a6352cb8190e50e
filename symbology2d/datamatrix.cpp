// Data Matrix ECC200 (ISO/IEC 16022): escapes, ASCII encodation, size choice, Reed-Solomon over
// GF(256), the module placement, the finder patterns and the band output (modulebands.cpp).
//
// Map: escapes - encodations (ASCII, C40/Text, Base 256, raw, automatic) - error correction - placement -
// symbol assembly - EncodeDataMatrix.
#include "symbology2d/datamatrix.h"
#include "symbology2d/reedsolomon256.h"

#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

const char kMatrixNoDataMessage[] = "No data to encode, please enter some.";
const char kDataMatrixTooLongMessage[] = "Data too long for Data Matrix, please shorten it.";

int gDataMatrixSizeIndex = -1;

// ---------------------------------------------------------------------------------------------
// Escapes

constexpr int kExpandedLimit = 2048;

// The expanded data: each position a byte, marked as a function codeword made by an escape
// (232 FNC1, 233 structured append, 234, 236, 237, 241 ECI) or as plain data.
static uint8_t sValues[kExpandedLimit];
static bool sFunction[kExpandedLimit];
static uint8_t sParameters[kExpandedLimit][4];
static uint8_t sParameterCount[kExpandedLimit];
static int sExpandedLength;

// Expands the escapes of data into sValues; false when the expansion passes its store.
static bool ExpandDataMatrixEscapes(const char *data) {
    sExpandedLength = 0;
    const int length = int(std::strlen(data));
    auto add = [&](int value, bool function) {
        if (sExpandedLength >= kExpandedLimit) return false;
        sValues[sExpandedLength] = uint8_t(value);
        sFunction[sExpandedLength] = function;
        sParameterCount[sExpandedLength] = 0;
        sExpandedLength++;
        return true;
    };
    for (int i = 0; i < length; i++) {
        const unsigned char c = (unsigned char)data[i];
        if (c != '\\') {
            if (!add(c, false)) return false;
            continue;
        }
        if (i + 1 >= length) break; // a final "\" is dropped
        const unsigned char e = (unsigned char)data[i + 1];
        const int after = length - (i + 2); // characters after the escape letter
        bool ok = true;
        if (e >= '@' && e <= 'Z') {
            ok = add(e - 64, false);
            i++;
        } else if (e == '\\') {
            ok = add('\\', false);
            i++;
        } else if (e == '1') {
            ok = add(232, true);
            i++;
        } else if (e == '2' && after >= 3) {
            ok = add(233, true);
            if (ok) {
                for (int k = 0; k < 3; k++)
                    sParameters[sExpandedLength - 1][k] = uint8_t(data[i + 2 + k]);
                sParameterCount[sExpandedLength - 1] = 3;
            }
            i += 4;
        } else if ((e == '3' || e == '5' || e == '6') && i == 0) {
            ok = add(e == '3' ? 234 : e == '5' ? 236 : 237, true);
            i++;
        } else if (e == '7' && after >= 6) {
            char digits[7];
            std::memcpy(digits, data + i + 2, 6);
            digits[6] = 0;
            const long n = std::strtol(digits, nullptr, 10);
            ok = add(241, true);
            if (ok) {
                uint8_t *p = sParameters[sExpandedLength - 1];
                int count = 0;
                if (n <= 126) {
                    p[count++] = uint8_t(n < 0 ? 1 : n + 1);
                } else if (n <= 16382) {
                    p[count++] = uint8_t((n - 127) / 254 + 128);
                    p[count++] = uint8_t((n - 127) % 254 + 1);
                } else {
                    p[count++] = uint8_t(std::min<long>((n - 16383) / 64516 + 192, 255));
                    p[count++] = uint8_t(((n - 16383) / 254) % 254 + 1);
                    p[count++] = uint8_t((n - 16383) % 254 + 1);
                }
                sParameterCount[sExpandedLength - 1] = uint8_t(count);
            }
            i += 7;
        } else if (e == 'd' && (after >= 3 || after == 2)) {
            const int digitCount = after >= 3 ? 3 : 2;
            char digits[4] = {};
            std::memcpy(digits, data + i + 2, size_t(digitCount));
            long value = std::strtol(digits, nullptr, 10);
            if (value > 255) value = 255;
            if (value < 0) value = 0;
            ok = add(int(value), false);
            i += 1 + digitCount;
        }
        // Anything else: the "\" is dropped and the next character is read as data next time.
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// ASCII encodation

constexpr int kCodewordLimit = 1558 + 10; // the largest symbol's data and a little more

static uint8_t sCodewords[1558 + 620];
static int sCodewordCount;

int gDataMatrixEncodation;

// The codewords written so far; past kCodewordLimit they are counted, not stored.
static int sWritten;

static void PutCodeword(int value) {
    if (sWritten < kCodewordLimit) sCodewords[sWritten] = uint8_t(value);
    sWritten++;
}

static bool IsDataDigit(int j) {
    return j < sExpandedLength && !sFunction[j] && sValues[j] >= '0' && sValues[j] <= '9';
}

// ASCII encodation of expanded positions from..to - 1 (ISO/IEC 16022, 5.2.3): digit pairs as
// 130 + pair, function values with their parameters, upper shift 235 for 128 and above.
static void AppendAscii(int from, int to) {
    for (int j = from; j < to && sWritten <= kCodewordLimit; j++) {
        const int v = sValues[j];
        if (IsDataDigit(j) && j + 1 < to && IsDataDigit(j + 1)) {
            PutCodeword(130 + 10 * (v - '0') + (sValues[j + 1] - '0'));
            j++;
        } else if (sFunction[j]) {
            PutCodeword(v);
            for (int k = 0; k < sParameterCount[j]; k++)
                PutCodeword(sParameters[j][k]);
        } else if (v >= 128) {
            PutCodeword(235); // upper shift
            PutCodeword(v - 127);
        } else {
            PutCodeword(v + 1);
        }
    }
}

// ASCII encodation of the expanded data; returns the codeword count or -1 past the largest size.
static int EncodeDataMatrixAscii() {
    sWritten = 0;
    AppendAscii(0, sExpandedLength);
    return sWritten > kCodewordLimit ? -1 : sWritten;
}

// The C40 (text false) or Text (text true) values of a data byte (ISO/IEC 16022, 5.2.5 and
// 5.2.6, Tables C.1 and C.2): the basic set, shift 1 (0) for controls, shift 2 (1) for the
// punctuation, shift 3 (2) for the rest of 96-127, upper shift (1, 30) before 128-255. Text is
// C40 with upper and lower case exchanged. Returns the number of values (1 to 4).
static int C40Values(int c, bool text, uint8_t *out) {
    int n = 0;
    if (c >= 128) {
        out[n++] = 1;
        out[n++] = 30;
        c -= 128;
    }
    if (text) {
        if (c >= 'A' && c <= 'Z')
            c += 32;
        else if (c >= 'a' && c <= 'z')
            c -= 32;
    }
    if (c == ' ') {
        out[n++] = 3;
    } else if (c >= '0' && c <= '9') {
        out[n++] = uint8_t(c - '0' + 4);
    } else if (c >= 'A' && c <= 'Z') {
        out[n++] = uint8_t(c - 'A' + 14);
    } else if (c < 32) {
        out[n++] = 0;
        out[n++] = uint8_t(c);
    } else if (c <= 47) {
        out[n++] = 1;
        out[n++] = uint8_t(c - 33);
    } else if (c >= 58 && c <= 64) {
        out[n++] = 1;
        out[n++] = uint8_t(c - 58 + 15);
    } else if (c >= 91 && c <= 95) {
        out[n++] = 1;
        out[n++] = uint8_t(c - 91 + 22);
    } else {
        out[n++] = 2;
        out[n++] = uint8_t(c - 96);
    }
    return n;
}

// The C40/Text values of expanded position j (FNC1 is shift 2, 27); 0 for a position C40 and
// Text cannot carry (the other function values).
static int C40ValuesAt(int j, bool text, uint8_t *out) {
    if (!sFunction[j]) return C40Values(sValues[j], text, out);
    if (sValues[j] != 232 || sParameterCount[j] != 0) return 0;
    out[0] = 1;
    out[1] = 27;
    return 2;
}

// C40 or Text encodation of positions from..to - 1 that C40ValuesAt can carry: latch (230 C40,
// 239 Text), the values packed three at a time as 1600 a + 40 b + c + 1 in two codewords, then
// the unlatch 254. When the values do not end in a whole triple, the characters at the end that
// would leave a single value over go after the unlatch in ASCII; two values over are packed
// with a third value 0 (shift 1). Returns the position reached.
static int EncodeDataMatrixC40Text(int from, int to, bool text) {
    // How far C40 reaches: up to the last character that leaves 0 or 2 values over.
    int total = 0;
    int end = from;
    int best = from, bestTotal = 0;
    for (int j = from; j < to; j++) {
        uint8_t values[4];
        const int n = C40ValuesAt(j, text, values);
        if (n == 0) break;
        total += n;
        end = j + 1;
        if (total % 3 != 1) {
            best = end;
            bestTotal = total;
        }
    }
    (void)end;
    if (best == from) return from;
    PutCodeword(text ? 239 : 230);
    uint8_t triple[3];
    int pending = 0;
    for (int j = from; j < best; j++) {
        uint8_t values[4];
        const int n = C40ValuesAt(j, text, values);
        for (int k = 0; k < n; k++) {
            triple[pending++] = values[k];
            if (pending == 3) {
                const int packed = 1600 * triple[0] + 40 * triple[1] + triple[2] + 1;
                PutCodeword(packed / 256);
                PutCodeword(packed % 256);
                pending = 0;
            }
        }
    }
    if (pending == 2) {
        const int packed = 1600 * triple[0] + 40 * triple[1] + 1;
        PutCodeword(packed / 256);
        PutCodeword(packed % 256);
    }
    (void)bestTotal;
    PutCodeword(254);
    return best;
}

// Base 256 encodation of the data bytes from..to - 1 up to the first function value (ISO/IEC
// 16022, 5.2.9): latch 231, the length as one field below 250, else two (n div 250 + 249,
// n mod 250), then the bytes; the length fields and the bytes pass through Randomise255 with
// their codeword positions. Returns the position reached.
static int EncodeDataMatrixBase256(int from, int to) {
    int end = from;
    while (end < to && !sFunction[end])
        end++;
    const int n = end - from;
    if (n == 0) return from;
    PutCodeword(231);
    if (n < 250) {
        PutCodeword(Randomise255(n, sWritten + 1));
    } else {
        PutCodeword(Randomise255(n / 250 + 249, sWritten + 1));
        PutCodeword(Randomise255(n % 250, sWritten + 1));
    }
    for (int j = from; j < end; j++)
        PutCodeword(Randomise255(sValues[j], sWritten + 1));
    return end;
}

int CopyCodewords(const uint8_t *source, uint8_t *destination, int sourceOffset, int destinationOffset, int n) {
    if (n <= 0) return 0;
    std::memmove(destination + destinationOffset, source + sourceOffset, size_t(n));
    return n;
}

// The encodation that the look-ahead from position j finds cheapest, starting in `current`
// (0 ASCII, 1 C40, 2 Text, 3 Base 256). The counts start at 0, 1, 1 and 1.25 (1, 2, 2 and 2.25
// with the current encodation's count 0 when it is not ASCII); per character ASCII adds 0.5
// for a digit, else its count becomes the rounded count + 1 (+ 2 for 128 and above); C40 and
// Text add 0.66 for a character of their basic set, 1.33 for another below 128, 2.66 above;
// Base 256 adds 1. From the fourth character on, an encodation cheaper than every other wins;
// at the end of the data the cheapest wins, ASCII on a tie.
static int ChooseDataMatrixMode(int j, int current) {
    float counts[4] = {0, 1, 1, 1.25f};
    if (current != 0) {
        for (float &c : counts)
            c += 1;
        counts[current] = 0;
    }
    for (int k = j, seen = 0; k < sExpandedLength; k++) {
        if (sFunction[k]) break;
        const int v = sValues[k];
        const bool digit = v >= '0' && v <= '9';
        if (digit)
            counts[0] += 0.5f;
        else
            counts[0] = float(RoundToInt(counts[0]) + (v >= 128 ? 3 : 1));
        const bool c40Basic = v == ' ' || digit || (v >= 'A' && v <= 'Z');
        const bool textBasic = v == ' ' || digit || (v >= 'a' && v <= 'z');
        counts[1] += c40Basic ? 0.66f : v < 128 ? 1.33f : 2.66f;
        counts[2] += textBasic ? 0.66f : v < 128 ? 1.33f : 2.66f;
        counts[3] += 1;
        if (++seen >= 4) {
            for (int m = 0; m < 4; m++) {
                bool cheapest = true;
                for (int o = 0; o < 4; o++)
                    if (o != m && counts[m] >= counts[o]) cheapest = false;
                if (cheapest) return m;
            }
        }
    }
    int best = 0;
    for (int m = 1; m < 4; m++)
        if (counts[m] < counts[best]) best = m;
    return best;
}

// Automatic encodation: digit pairs and function values in ASCII; elsewhere the look-ahead
// decides, and a run in C40, Text or Base 256 lasts while the look-ahead keeps choosing it.
static int EncodeDataMatrixAuto() {
    sWritten = 0;
    int j = 0;
    while (j < sExpandedLength && sWritten <= kCodewordLimit) {
        if (sFunction[j] || (IsDataDigit(j) && IsDataDigit(j + 1))) {
            const int step = sFunction[j] ? 1 : 2;
            AppendAscii(j, j + step);
            j += step;
            continue;
        }
        const int mode = ChooseDataMatrixMode(j, 0);
        int end = j + 1;
        if (mode != 0) {
            while (end < sExpandedLength && !sFunction[end] && ChooseDataMatrixMode(end, mode) == mode)
                end++;
            const int reached =
                mode == 3 ? EncodeDataMatrixBase256(j, end) : EncodeDataMatrixC40Text(j, end, mode == 2);
            if (reached > j) {
                j = reached;
                continue;
            }
            end = j + 1;
        }
        AppendAscii(j, end);
        j = end;
    }
    return sWritten > kCodewordLimit ? -1 : sWritten;
}

// The codewords of the expanded data in the encodation the encoder state names; -1 past the
// largest size.
static int EncodeDataMatrixCodewords() {
    switch (gDataMatrixEncodation) {
    case 1:
    case 2:
    case 3: {
        sWritten = 0;
        for (int j = 0; j < sExpandedLength && sWritten <= kCodewordLimit;) {
            const int reached = gDataMatrixEncodation == 3
                                    ? EncodeDataMatrixBase256(j, sExpandedLength)
                                    : EncodeDataMatrixC40Text(j, sExpandedLength, gDataMatrixEncodation == 2);
            if (reached > j) {
                j = reached;
                continue;
            }
            // What the encodation cannot carry (function values, a last odd character) goes in ASCII.
            AppendAscii(j, j + 1);
            j++;
        }
        return sWritten > kCodewordLimit ? -1 : sWritten;
    }
    case 4:
        sWritten = 0;
        for (int j = 0; j < sExpandedLength; j++)
            PutCodeword(sValues[j]);
        return sWritten > kCodewordLimit ? -1 : sWritten;
    case 5:
        return EncodeDataMatrixAuto();
    default:
        return EncodeDataMatrixAscii();
    }
}

int RoundToInt(float x) {
    return int(std::floor(double(x) + 0.5));
}

int Randomise253(int value, int position) {
    const int result = value + (149 * position) % 253 + 1;
    return result > 254 ? result - 254 : result;
}

int Randomise255(int value, int position) {
    const int result = value + (149 * position) % 255 + 1;
    return result >= 256 ? result - 256 : result;
}

// ---------------------------------------------------------------------------------------------
// Error correction: GF(256) with the prime polynomial 301, generator roots 2^1 .. 2^k.

static Gf256Code sDataMatrixCode = MakeGf256Code(301, 1);

// The k EC codewords of the data, highest first; k is one of the counts the sizes use.
static void ComputeDataMatrixErrorCorrection(const uint8_t *data, int count, int k, uint8_t *ec) {
    static const int kCounts[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
    if (std::find(std::begin(kCounts), std::end(kCounts), k) == std::end(kCounts)) k = 68;
    ComputeGf256ErrorCorrection(sDataMatrixCode, data, count, k, ec);
}

// ---------------------------------------------------------------------------------------------
// Placement (ISO/IEC 16022 ECC200 placement): each mapping entry 0 unset, 1 fixed dark, else
// 10 x codeword + bit (codewords from 1, bit 1 the most significant).

static int16_t sMapping[132 * 132];
static int sMappingSize = -1; // size index the mapping holds
static int sMapRows, sMapColumns;

static void PlaceModule(int row, int col, int chr, int bit) {
    if (row < 0) {
        row += sMapRows;
        col += 4 - ((sMapRows + 4) % 8);
    }
    if (col < 0) {
        col += sMapColumns;
        row += 4 - ((sMapColumns + 4) % 8);
    }
    sMapping[row * sMapColumns + col] = int16_t(10 * chr + bit);
}

static void PlaceUtah(int row, int col, int chr) {
    PlaceModule(row - 2, col - 2, chr, 1);
    PlaceModule(row - 2, col - 1, chr, 2);
    PlaceModule(row - 1, col - 2, chr, 3);
    PlaceModule(row - 1, col - 1, chr, 4);
    PlaceModule(row - 1, col, chr, 5);
    PlaceModule(row, col - 2, chr, 6);
    PlaceModule(row, col - 1, chr, 7);
    PlaceModule(row, col, chr, 8);
}

static void PlaceCorner(const int (*cells)[2], int chr) {
    for (int b = 0; b < 8; b++) {
        const int row = cells[b][0] < 0 ? sMapRows + cells[b][0] : cells[b][0];
        const int col = cells[b][1] < 0 ? sMapColumns + cells[b][1] : cells[b][1];
        PlaceModule(row, col, chr, b + 1);
    }
}

// Corner patterns: (row, column) of bits 1-8, negative = counted from the far edge.
static const int kCorner1[8][2] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
static const int kCorner2[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}};
static const int kCorner3[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
static const int kCorner4[8][2] = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}};

static void PlaceDataMatrixModules(int sizeIndex) {
    if (sMappingSize == sizeIndex) return;
    const DataMatrixSize &s = kDataMatrixSizes[sizeIndex];
    sMapRows = s.mapRows;
    sMapColumns = s.mapColumns;
    const int nrow = sMapRows, ncol = sMapColumns;
    std::memset(sMapping, 0, sizeof sMapping);
    int chr = 1, row = 4, col = 0;
    do {
        if (row == nrow && col == 0) PlaceCorner(kCorner1, chr++);
        if (row == nrow - 2 && col == 0 && ncol % 4) PlaceCorner(kCorner2, chr++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4) PlaceCorner(kCorner3, chr++);
        if (row == nrow + 4 && col == 2 && !(ncol % 8)) PlaceCorner(kCorner4, chr++);
        do { // sweep up and right
            if (row < nrow && col >= 0 && !sMapping[row * ncol + col]) PlaceUtah(row, col, chr++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        row += 1;
        col += 3;
        do { // sweep down and left
            if (row >= 0 && col < ncol && !sMapping[row * ncol + col]) PlaceUtah(row, col, chr++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);
    // The unused bottom-right square of some sizes is fixed dark.
    if (!sMapping[nrow * ncol - 1]) {
        sMapping[nrow * ncol - 1] = 1;
        sMapping[nrow * ncol - ncol - 2] = 1;
    }
    sMappingSize = sizeIndex;
}

// ---------------------------------------------------------------------------------------------
// Symbol assembly and encode

static uint8_t sGrid[144 * 144];

static void BuildDataMatrixSymbol(int sizeIndex, const uint8_t *stream) {
    const DataMatrixSize &s = kDataMatrixSizes[sizeIndex];
    const int width = s.columns;
    std::memset(sGrid, 0, size_t(s.rows) * size_t(width));
    // Finder and clock tracks of each region: solid left column and bottom row, alternating
    // top row (dark first) and right column (light first).
    const int blockRows = s.regionRows + 2, blockColumns = s.regionColumns + 2;
    for (int rr = 0; rr < s.regionRowsCount; rr++) {
        for (int rc = 0; rc < s.regionColumnsCount; rc++) {
            const int top = rr * blockRows, left = rc * blockColumns;
            for (int i = 0; i < blockRows; i++) {
                sGrid[(top + i) * width + left] = 1;
                sGrid[(top + i) * width + left + blockColumns - 1] = uint8_t(i % 2);
            }
            for (int j = 0; j < blockColumns; j++) {
                sGrid[top * width + left + j] = uint8_t(j % 2 == 0);
                sGrid[(top + blockRows - 1) * width + left + j] = 1;
            }
        }
    }
    for (int mr = 0; mr < s.mapRows; mr++) {
        const int gr = mr + 1 + 2 * (mr / s.regionRows);
        for (int mc = 0; mc < s.mapColumns; mc++) {
            const int gc = mc + 1 + 2 * (mc / s.regionColumns);
            const int entry = sMapping[mr * s.mapColumns + mc];
            int dark = 0;
            if (entry == 1)
                dark = 1;
            else if (entry >= 10)
                dark = (stream[entry / 10 - 1] >> (8 - entry % 10)) & 1;
            sGrid[gr * width + gc] = uint8_t(dark);
        }
    }
}

// Sets gDataMatrixSizeIndex from gSecondField and the encodation to ASCII.
static void ParseDataMatrixSize() {
    gDataMatrixSizeIndex = -1;
    gDataMatrixEncodation = 0;
    char name[16];
    int n = gSecondFieldLength;
    if (n <= 0 || n >= int(sizeof name)) return;
    std::memcpy(name, gSecondField, size_t(n));
    name[n] = 0;
    if (n > 0 && name[n - 1] == '\r') name[--n] = 0;
    for (int i = 0; i < kDataMatrixSizeCount; i++)
        if (std::strcmp(name, kDataMatrixSizes[i].name) == 0) gDataMatrixSizeIndex = i;
}

int GetDataMatrixCodewords(const uint8_t **codewords) {
    if (codewords) *codewords = sCodewords;
    return sCodewordCount;
}

// The last symbol made, kept within a reuse span (SymbolReuseSpan): its data, encodation and
// asked size. While it is the last made, the codewords and grid above are still its own, so the
// same input again takes them as they are.
struct KeptDataMatrix {
    unsigned span = 0; // 0: nothing kept
    std::string data;
    int encodation = 0, sizeIndex = 0, madeIndex = 0;
};
static KeptDataMatrix sKept;

void ResetDataMatrixGlobals() {
    gDataMatrixSizeIndex = -1;
    sCodewordCount = 0;
    sKept.span = 0;
}

static int EncodeParsedDataMatrix(char *data);

int EncodeDataMatrix(char *data) {
    ParseDataMatrixSize();
    return EncodeParsedDataMatrix(data);
}

int EncodeDataMatrixWith(char *data, int encodation) {
    ParseDataMatrixSize();
    gDataMatrixEncodation = encodation >= 0 && encodation <= 5 ? encodation : 0;
    return EncodeParsedDataMatrix(data);
}

static int EncodeParsedDataMatrix(char *data) {
    const unsigned span = SymbolReuseSpan();
    if (span != 0 && span == sKept.span && data && sKept.encodation == gDataMatrixEncodation &&
        sKept.sizeIndex == gDataMatrixSizeIndex && sKept.data == data) {
        const DataMatrixSize &s = kDataMatrixSizes[sKept.madeIndex];
        WriteModuleBands(sGrid, s.columns, s.rows);
        return 0;
    }
    sKept.span = 0;
    sCodewordCount = 0;
    if (!data || !ExpandDataMatrixEscapes(data)) return RefuseData(0, kDataMatrixTooLongMessage);
    if (sExpandedLength == 0) return RefuseData(0, kMatrixNoDataMessage);
    const int count = EncodeDataMatrixCodewords();
    if (count < 0) return RefuseData(0, kDataMatrixTooLongMessage);

    int index = gDataMatrixSizeIndex;
    if (index < 0 || kDataMatrixSizes[index].data < count) index = 0;
    while (index < kDataMatrixSizeCount && kDataMatrixSizes[index].data < count)
        index++;
    if (index >= kDataMatrixSizeCount) return RefuseData(0, kDataMatrixTooLongMessage);
    const DataMatrixSize &s = kDataMatrixSizes[index];

    // Pads: 129, then 129 randomised by position (from 1).
    int n = count;
    if (n < s.data) sCodewords[n++] = 129;
    while (n < s.data) {
        sCodewords[n] = uint8_t(Randomise253(129, n + 1));
        n++;
    }
    // Blocks: data codeword i to block i mod blocks; EC codeword k of block b to s.data + k x
    // blocks + b (rotated in the largest size).
    uint8_t blockData[175];
    uint8_t ec[68];
    for (int b = 0; b < s.blocks; b++) {
        int m = 0;
        for (int i = b; i < s.data; i += s.blocks)
            blockData[m++] = sCodewords[i];
        ComputeDataMatrixErrorCorrection(blockData, m, s.ecPerBlock, ec);
        // In 144 x 144 the EC codewords of the two shorter blocks lead each interleaved round.
        const int slot = s.rows == 144 ? (b + 2) % s.blocks : b;
        for (int k = 0; k < s.ecPerBlock; k++)
            sCodewords[s.data + k * s.blocks + slot] = ec[k];
    }
    sCodewordCount = s.data + s.ec;

    PlaceDataMatrixModules(index);
    BuildDataMatrixSymbol(index, sCodewords);
    WriteModuleBands(sGrid, s.columns, s.rows);
    if (span != 0) {
        sKept.data = data;
        sKept.encodation = gDataMatrixEncodation;
        sKept.sizeIndex = gDataMatrixSizeIndex;
        sKept.madeIndex = index;
        sKept.span = span;
    }
    return 0;
}
