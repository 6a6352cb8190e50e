// Data Matrix ECC200 (ISO/IEC 16022): escapes, ASCII encodation, size choice, Reed-Solomon over
// GF(256), the module placement, the finder patterns and the band output. The band writer and
// the refusal report that the other matrix encoders share live here too.
//
// Map: shared band writer - escapes - ASCII encodation - error correction - placement -
// symbol assembly - EncodeDataMatrix.
#include "symbology2d/datamatrix.h"
#include "symbology2d/reedsolomon256.h"

#include "symbology/elements.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

const char kMatrixNoDataMessage[] = "No data to encode, please enter some.";
const char kDataMatrixTooLongMessage[] = "Data too long for Data Matrix, please shorten it.";

int gDataMatrixSizeIndex = -1;

// ---------------------------------------------------------------------------------------------
// Shared by the matrix encoders

void WriteModuleBands(const uint8_t *grid, int width, int rows) {
    gElementCount = 0;
    for (int r = 0; r < rows; r += 4) {
        for (int c = 0; c < width; c++) {
            int mask = 0;
            for (int k = 0; k < 4; k++)
                if (r + k < rows && grid[(r + k) * width + c]) mask |= 8 >> k;
            AppendElement(kElemBandFirst + mask);
        }
        AppendElement(kRowEnd);
    }
    if (gElementCount < kElementBufferSize) gElementBuffer[gElementCount] = 0;
}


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

// ASCII encodation of the expanded data; returns the codeword count or -1 past the largest size.
static int EncodeDataMatrixAscii() {
    int n = 0;
    auto add = [&](int value) {
        if (n < kCodewordLimit) sCodewords[n] = uint8_t(value);
        n++;
    };
    for (int j = 0; j < sExpandedLength && n <= kCodewordLimit; j++) {
        const int v = sValues[j];
        const bool digit = !sFunction[j] && v >= '0' && v <= '9';
        if (digit && j + 1 < sExpandedLength && !sFunction[j + 1] && sValues[j + 1] >= '0' && sValues[j + 1] <= '9') {
            add(130 + 10 * (v - '0') + (sValues[j + 1] - '0'));
            j++;
        } else if (sFunction[j]) {
            add(v);
            for (int k = 0; k < sParameterCount[j]; k++)
                add(sParameters[j][k]);
        } else if (v >= 128) {
            add(235); // upper shift
            add(v - 127);
        } else {
            add(v + 1);
        }
    }
    return n > kCodewordLimit ? -1 : n;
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

void ParseDataMatrixSize() {
    gDataMatrixSizeIndex = -1;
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

void ResetDataMatrixGlobals() {
    gDataMatrixSizeIndex = -1;
    sCodewordCount = 0;
}

int EncodeDataMatrix(char *data) {
    ParseDataMatrixSize();
    sCodewordCount = 0;
    if (!data || !ExpandDataMatrixEscapes(data)) return RefuseData(0, kDataMatrixTooLongMessage);
    if (sExpandedLength == 0) return RefuseData(0, kMatrixNoDataMessage);
    const int count = EncodeDataMatrixAscii();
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
    return 0;
}
