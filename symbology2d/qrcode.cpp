// QR Code (ISO/IEC 18004): segmentation, version choice, Reed-Solomon over GF(256), function
// patterns, codeword placement, masking by penalty, format and version information, bands.
//
// Map: bit stream - segmentation - error correction - module matrix - penalty - encode.
#include "symbology2d/qrcode.h"
#include "symbology2d/reedsolomon256.h"

#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "symbology2d/datamatrix.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kQrTooLongMessage[] = "Data too long for QR Code, please shorten it.";

// ---------------------------------------------------------------------------------------------
// Bit stream

constexpr int kQrMaxBits = 23648; // 2,956 data codewords of version 40-L

static uint8_t sStream[kQrMaxBits / 8 + 1];
static int sBits; // -1 once it overflowed

static void QrAppendBits(uint32_t value, int count) {
    if (sBits < 0) return;
    if (sBits + count > kQrMaxBits) {
        sBits = -1;
        return;
    }
    for (int i = count - 1; i >= 0; i--) {
        if ((value >> i) & 1)
            sStream[sBits >> 3] |= uint8_t(0x80 >> (sBits & 7));
        else
            sStream[sBits >> 3] &= uint8_t(~(0x80 >> (sBits & 7)));
        sBits++;
    }
}

// ---------------------------------------------------------------------------------------------
// Segmentation

enum QrMode { kQrNumeric = 1, kQrAlphanumeric = 2, kQrByte = 4 };

// Thresholds by version group (1-9, 10-26, 27-40).
static const int kCountBitsNumeric[3] = {10, 12, 14};
static const int kCountBitsAlpha[3] = {9, 11, 13};
static const int kCountBitsByte[3] = {8, 16, 16};
static const int kByteEndsBeforeDigits[3] = {6, 8, 9};
static const int kByteEndsBeforeAlpha[3] = {11, 15, 16};
static const int kAlphaEndsBeforeDigits[3] = {13, 15, 17};
static const int kNewAlphaRun[3] = {6, 7, 8};
static const int kNewDigitByteWithin[3] = {4, 4, 5};
static const int kNewDigitAlphaWithin[3] = {7, 8, 9};

static const unsigned char *sData;
static int sLength;
static bool sGs1;

static int QrAlphaValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // In FNC1 mode a "%" of the alphanumeric mode stands for the separator, so GS1 data sends
    // its "%" characters as bytes.
    static const char kSymbols[] = " $%*+-./:";
    if (c == 0 || (sGs1 && c == '%')) return -1;
    const char *p = std::strchr(kSymbols, c);
    return p ? 36 + int(p - kSymbols) : -1;
}

static bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Length of the run of digits (alpha false) or of alphanumeric characters (alpha true) at p.
static int QrCountRun(int p, bool alpha) {
    int n = 0;
    while (p + n < sLength && (alpha ? QrAlphaValue(sData[p + n]) >= 0 : IsDigit(sData[p + n])))
        n++;
    return n;
}

// The mode of a segment starting at p. Windows-1252 text is never Shift JIS, so no Kanji mode.
static QrMode QrInitialMode(int p, int group) {
    const unsigned char c = sData[p];
    if (QrAlphaValue(c) < 0) return kQrByte;
    if (!IsDigit(c)) {
        const int run = QrCountRun(p, true);
        return run >= kNewAlphaRun[group] || p + run == sLength ? kQrAlphanumeric : kQrByte;
    }
    for (int q = p; q < sLength && q < p + kNewDigitByteWithin[group]; q++)
        if (QrAlphaValue(sData[q]) < 0) return kQrByte;
    for (int q = p; q < sLength && q < p + kNewDigitAlphaWithin[group]; q++)
        if (QrAlphaValue(sData[q]) >= 0 && !IsDigit(sData[q])) return kQrAlphanumeric;
    return kQrNumeric;
}

static char sSegments[256];
static int sSegmentsLength;

static void NoteSegment(char mode, int count) {
    if (sSegmentsLength > int(sizeof sSegments) - 16) return;
    sSegmentsLength += std::snprintf(sSegments + sSegmentsLength, sizeof sSegments - size_t(sSegmentsLength), "%s%c%d",
                                     sSegmentsLength ? " " : "", mode, count);
}

// Writes the data as segments with the count bits of the group; false when a count does not
// fit its field (no version of the group holds it) or the stream overflowed.
static bool QrEncodeSegments(int group) {
    sBits = 0;
    sSegmentsLength = 0;
    sSegments[0] = 0;
    if (sGs1) QrAppendBits(5, 4); // FNC1 in first position
    int p = 0;
    while (p < sLength && sBits >= 0) {
        const QrMode mode = QrInitialMode(p, group);
        int end = p + 1;
        if (mode == kQrByte) {
            while (end < sLength && QrCountRun(end, false) < kByteEndsBeforeDigits[group] &&
                   QrCountRun(end, true) < kByteEndsBeforeAlpha[group])
                end++;
        } else if (mode == kQrAlphanumeric) {
            while (end < sLength && QrAlphaValue(sData[end]) >= 0 &&
                   QrCountRun(end, false) < kAlphaEndsBeforeDigits[group])
                end++;
        } else {
            while (end < sLength && IsDigit(sData[end]))
                end++;
        }
        const int count = end - p;
        const int countBits = mode == kQrByte           ? kCountBitsByte[group]
                              : mode == kQrAlphanumeric ? kCountBitsAlpha[group]
                                                        : kCountBitsNumeric[group];
        if (count >= (1 << countBits)) return false;
        QrAppendBits(uint32_t(mode), 4);
        QrAppendBits(uint32_t(count), countBits);
        if (mode == kQrByte) {
            NoteSegment('B', count);
            for (int i = p; i < end; i++)
                QrAppendBits(sData[i], 8);
        } else if (mode == kQrAlphanumeric) {
            NoteSegment('A', count);
            int i = p;
            for (; i + 1 < end; i += 2)
                QrAppendBits(uint32_t(45 * QrAlphaValue(sData[i]) + QrAlphaValue(sData[i + 1])), 11);
            if (i < end) QrAppendBits(uint32_t(QrAlphaValue(sData[i])), 6);
        } else {
            NoteSegment('N', count);
            int i = p;
            for (; i + 2 < end; i += 3)
                QrAppendBits(uint32_t((sData[i] - '0') * 100 + (sData[i + 1] - '0') * 10 + (sData[i + 2] - '0')), 10);
            if (end - i == 2) QrAppendBits(uint32_t((sData[i] - '0') * 10 + (sData[i + 1] - '0')), 7);
            if (end - i == 1) QrAppendBits(uint32_t(sData[i] - '0'), 4);
        }
        p = end;
    }
    return sBits >= 0;
}

// ---------------------------------------------------------------------------------------------
// Error correction: GF(256) with the polynomial 285, generator roots 2^0 .. 2^(k-1).

static Gf256Code sQrCode = MakeGf256Code(285, 0);

// ---------------------------------------------------------------------------------------------
// Module matrix: one byte per module, row-major.

enum : uint8_t { kFunction = 1, kFunctionDark = 2, kDataBit = 4 };

constexpr int kQrMaxSize = 177;
static uint8_t sMatrix[kQrMaxSize * kQrMaxSize];
static uint8_t sModules[kQrMaxSize * kQrMaxSize]; // the finished symbol, 1 dark
static int sSize;
static int sVersion, sLevel, sMask;

static void SetFunction(int row, int col, bool dark) {
    sMatrix[row * sSize + col] = uint8_t(kFunction | (dark ? kFunctionDark : 0));
}

static bool IsFunction(int row, int col) {
    return sMatrix[row * sSize + col] & kFunction;
}

static void PlaceFinder(int top, int left) {
    for (int r = -1; r <= 7; r++) {
        for (int c = -1; c <= 7; c++) {
            const int row = top + r, col = left + c;
            if (row < 0 || col < 0 || row >= sSize || col >= sSize) continue;
            const bool inside = r >= 0 && r <= 6 && c >= 0 && c <= 6;
            const bool dark =
                inside && (r == 0 || r == 6 || c == 0 || c == 6 || (r >= 2 && r <= 4 && c >= 2 && c <= 4));
            SetFunction(row, col, dark);
        }
    }
}

// Version information (ISO/IEC 18004:2015, 7.10, Annex D): the six version bits and the twelve
// remainder bits of the (18, 6) BCH code with generator 0x1F25 (7973).
static uint32_t QrVersionBits(int version) {
    uint32_t rem = uint32_t(version);
    for (int i = 0; i < 12; i++)
        rem = (rem << 1) ^ ((rem >> 11) * 7973);
    return uint32_t(version) << 12 | rem;
}

// Format information (ISO/IEC 18004:2015, 7.9, Annex C): the level and mask bits, the ten
// remainder bits of the (15, 5) BCH code with generator 0x537 (1335), then XOR with the mask
// 101010000010010 (21522).
static uint32_t QrFormatBits(int level, int mask) {
    static const int kLevelBits[4] = {1, 0, 3, 2}; // L 01, M 00, Q 11, H 10
    const uint32_t data = uint32_t(kLevelBits[level] << 3 | mask);
    uint32_t rem = data;
    for (int i = 0; i < 10; i++)
        rem = (rem << 1) ^ ((rem >> 9) * 1335);
    return (data << 10 | rem) ^ 21522;
}

static void QrPlaceFunctionPatterns(int version) {
    std::memset(sMatrix, 0, size_t(sSize) * size_t(sSize));
    PlaceFinder(0, 0);
    PlaceFinder(0, sSize - 7);
    PlaceFinder(sSize - 7, 0);
    // Format information areas, light until the mask is known, and the dark module.
    for (int i = 0; i <= 8; i++) {
        SetFunction(8, i, false);
        SetFunction(i, 8, false);
    }
    for (int i = 0; i < 8; i++) {
        SetFunction(8, sSize - 1 - i, false);
        SetFunction(sSize - 1 - i, 8, false);
    }
    if (version >= 7) {
        const uint32_t bits = QrVersionBits(version);
        for (int i = 0; i < 18; i++) {
            const bool dark = (bits >> i) & 1;
            SetFunction(i / 3, sSize - 11 + i % 3, dark);
            SetFunction(sSize - 11 + i % 3, i / 3, dark);
        }
    }
    const QrVersion &v = kQrVersions[version - 1];
    for (int a = 0; a < v.alignCount; a++) {
        for (int b = 0; b < v.alignCount; b++) {
            const int row = v.align[a], col = v.align[b];
            if (IsFunction(row, col)) continue;
            for (int r = -2; r <= 2; r++)
                for (int c = -2; c <= 2; c++)
                    SetFunction(row + r, col + c, r == -2 || r == 2 || c == -2 || c == 2 || (r == 0 && c == 0));
        }
    }
    for (int i = 8; i <= sSize - 9; i++) {
        if (!IsFunction(6, i)) SetFunction(6, i, i % 2 == 0);
        if (!IsFunction(i, 6)) SetFunction(i, 6, i % 2 == 0);
    }
}

// The codeword bits, most significant first, in the two-column zigzag from the bottom right.
static void QrPlaceCodewords(const uint8_t *codewords, int count) {
    const int totalBits = count * 8;
    int bit = 0;
    for (int right = sSize - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int v = 0; v < sSize; v++) {
            const int row = upward ? sSize - 1 - v : v;
            for (int j = 0; j < 2; j++) {
                const int col = right - j;
                if (IsFunction(row, col)) continue;
                if (bit < totalBits && (codewords[bit >> 3] >> (7 - (bit & 7))) & 1)
                    sMatrix[row * sSize + col] |= kDataBit;
                bit++;
            }
        }
    }
}

// The mask conditions of ISO/IEC 18004:2015, 7.8.2, Table 10 (i the row, j the column).
static inline bool MaskCondition(int mask, int i, int j) {
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    }
}

// The eight mask patterns of the current size (ISO/IEC 18004:2015, 7.8.2, Table 10), one byte
// per module, 1 where the mask inverts; built when the size changes, not for every symbol.
static uint8_t sMaskGrid[8][kQrMaxSize * kQrMaxSize];
static int sMaskGridSize;

static void PrepareMaskGrids() {
    if (sMaskGridSize == sSize) return;
    for (int mask = 0; mask < 8; mask++)
        for (int i = 0; i < sSize; i++)
            for (int j = 0; j < sSize; j++)
                sMaskGrid[mask][i * sSize + j] = MaskCondition(mask, i, j) ? 1 : 0;
    sMaskGridSize = sSize;
}

// The symbol with the mask applied, into sModules (format information light).
static void QrApplyMask(int mask) {
    PrepareMaskGrids();
    const int count = sSize * sSize;
    const uint8_t *grid = sMaskGrid[mask & 7];
    for (int i = 0; i < count; i++) {
        const uint8_t m = sMatrix[i];
        sModules[i] = (m & kFunction) ? uint8_t((m & kFunctionDark) != 0) : uint8_t(((m & kDataBit) != 0) ^ grid[i]);
    }
}

// Runs and finder-like patterns of one line (ISO/IEC 18004:2015, 7.8.3.1, Table 11, features 1
// and 3, as this encoder scores them), from the lengths of its runs in order and the colour of
// the first (1 dark): a run of six or more adds its length - 2 (a run of five adds nothing);
// 1011101 with a light module or the edge on each side adds 40. The pattern is found on the
// runs: dark 1, light 1, dark 3, light 1, dark 1; runs are maximal, so the run before them is
// light or the edge, and the run after is light or the line ends.
static int QrRunPenalty(const int *runs, int count, int firstColour) {
    int penalty = 0;
    for (int r = 0; r < count; r++) {
        if (runs[r] >= 6) penalty += runs[r] - 2;
        // Colours alternate: run r - 4 is dark when it has the first run's colour and that is
        // dark, or the other colour and the first is light.
        if (r >= 4 && runs[r - 2] == 3 && runs[r] == 1 && runs[r - 1] == 1 && runs[r - 3] == 1 && runs[r - 4] == 1 &&
            (firstColour ^ ((r - 4) & 1)) == 1)
            penalty += 40;
    }
    return penalty;
}

// The modules of a symbol as bits (bit p of word p / 64 is module p), by row and by column.
constexpr int kQrLineWords = (kQrMaxSize + 63) / 64;
struct QrBitLines {
    uint64_t rows[kQrMaxSize][kQrLineWords];
    uint64_t columns[kQrMaxSize][kQrLineWords];
};

// The run penalty of a line of n modules held as bits: the runs end where a module differs
// from the one before, found word by word.
static int QrBitLinePenalty(const uint64_t *bits, int n) {
    int runs[kQrMaxSize];
    int count = 0, start = 0;
    const int words = (n + 63) / 64;
    uint64_t carry = 0; // the last module of the word before
    for (int w = 0; w < words; w++) {
        uint64_t t = bits[w] ^ ((bits[w] << 1) | carry);
        carry = bits[w] >> 63;
        if (w == 0) t &= ~uint64_t(1); // module 0 begins the first run
        if (w == words - 1 && n % 64 != 0) t &= (uint64_t(1) << (n % 64)) - 1;
        while (t) {
            const int p = 64 * w + std::countr_zero(t);
            runs[count++] = p - start;
            start = p;
            t &= t - 1;
        }
    }
    runs[count++] = n - start;
    return QrRunPenalty(runs, count, int(bits[0] & 1));
}

// Bit p of word p / 64 of each line set where (bytes[module] & bit) != 0, for an n x n
// row-major byte matrix.
static void PackBitLines(const uint8_t *bytes, uint8_t bit, int n, QrBitLines &lines) {
    const int words = (n + 63) / 64;
    for (int i = 0; i < n; i++)
        for (int w = 0; w < words; w++)
            lines.rows[i][w] = lines.columns[i][w] = 0;
    for (int i = 0; i < n; i++) {
        const uint8_t *row = bytes + i * n;
        for (int j = 0; j < n; j++) {
            const uint64_t set = (row[j] & bit) != 0;
            lines.rows[i][j / 64] |= set << (j % 64);
            lines.columns[j][i / 64] |= set << (i % 64);
        }
    }
}

// The penalty of a symbol of n x n modules held as bit lines (ISO/IEC 18004:2015, 7.8.3.1,
// Table 11): the runs and finder-like patterns of every row and column, 3 for each 2 x 2 square
// of one colour, and the proportion of dark modules.
static int QrScoreBitLines(const QrBitLines &lines, int n) {
    const int words = (n + 63) / 64;
    int penalty = 0;
    int dark = 0;
    for (int i = 0; i < n; i++) {
        const uint64_t *a = lines.rows[i];
        for (int w = 0; w < words; w++)
            dark += std::popcount(a[w]);
        penalty += QrBitLinePenalty(a, n);
        penalty += QrBitLinePenalty(lines.columns[i], n);
        if (i + 1 < n) {
            // Module j of both rows equal to module j + 1 of both, for j up to n - 2.
            const uint64_t *b = lines.rows[i + 1];
            for (int w = 0; w < words; w++) {
                const uint64_t nextA = w + 1 < words ? a[w + 1] << 63 : 0;
                const uint64_t nextB = w + 1 < words ? b[w + 1] << 63 : 0;
                uint64_t same = ~(a[w] ^ b[w]) & ~(a[w] ^ ((a[w] >> 1) | nextA)) & ~(b[w] ^ ((b[w] >> 1) | nextB));
                const int last = n - 2 - 64 * w; // the last j of this word, counted from its first bit
                if (last < 0) break;
                if (last < 63) same &= (uint64_t(2) << last) - 1;
                penalty += 3 * std::popcount(same);
            }
        }
    }
    const int light = n * n - dark;
    penalty += 10 * (std::abs(50 - 100 * light / (n * n)) / 5);
    return penalty;
}

// Penalty of sModules (sSize x sSize).
static int QrCountPenalty() {
    static QrBitLines lines;
    PackBitLines(sModules, 1, sSize, lines);
    return QrScoreBitLines(lines, sSize);
}

// The mask choice works on bit lines alone: the matrix's data, function and dark function
// modules packed once per symbol, the mask grids once per size; a masked symbol is then
// (data ^ mask) & ~function | dark function, a word at a time, as QrApplyMask would make it
// with the format information light.
static QrBitLines sDataBits, sFunctionBits, sFunctionDarkBits;
static QrBitLines sMaskBits[8];
static int sMaskBitsSize;

static int QrMaskPenalty(int mask) {
    const int n = sSize, words = (n + 63) / 64;
    static QrBitLines lines;
    const QrBitLines &grid = sMaskBits[mask & 7];
    for (int i = 0; i < n; i++) {
        for (int w = 0; w < words; w++) {
            lines.rows[i][w] =
                ((sDataBits.rows[i][w] ^ grid.rows[i][w]) & ~sFunctionBits.rows[i][w]) | sFunctionDarkBits.rows[i][w];
            lines.columns[i][w] = ((sDataBits.columns[i][w] ^ grid.columns[i][w]) & ~sFunctionBits.columns[i][w]) |
                                  sFunctionDarkBits.columns[i][w];
        }
    }
    return QrScoreBitLines(lines, n);
}

// The mask of the lowest penalty, the first of equal ones.
static int QrChooseMask() {
    PrepareMaskGrids();
    if (sMaskBitsSize != sSize) {
        for (int m = 0; m < 8; m++)
            PackBitLines(sMaskGrid[m], 1, sSize, sMaskBits[m]);
        sMaskBitsSize = sSize;
    }
    PackBitLines(sMatrix, kDataBit, sSize, sDataBits);
    PackBitLines(sMatrix, kFunction, sSize, sFunctionBits);
    PackBitLines(sMatrix, kFunctionDark, sSize, sFunctionDarkBits);
    int best = 0, bestPenalty = -1;
    for (int m = 0; m < 8; m++) {
        const int penalty = QrMaskPenalty(m);
        if (bestPenalty < 0 || penalty < bestPenalty) {
            bestPenalty = penalty;
            best = m;
        }
    }
    return best;
}

// The mask chosen last, kept within a reuse span (SymbolReuseSpan) with the matrix it was chosen
// for: the choice depends on the placed matrix alone, so the same matrix takes the same mask.
static unsigned sKeptMaskSpan;
static int sKeptMaskSize, sKeptMask;
static uint8_t sKeptMatrix[kQrMaxSize * kQrMaxSize];

static int QrChooseKeptMask() {
    const unsigned span = SymbolReuseSpan();
    const size_t cells = size_t(sSize) * size_t(sSize);
    if (span != 0 && span == sKeptMaskSpan && sKeptMaskSize == sSize && std::memcmp(sKeptMatrix, sMatrix, cells) == 0)
        return sKeptMask;
    const int mask = QrChooseMask();
    sKeptMaskSpan = span;
    if (span != 0) {
        sKeptMaskSize = sSize;
        sKeptMask = mask;
        std::memcpy(sKeptMatrix, sMatrix, cells);
    }
    return mask;
}

static void QrPlaceFormatInfo(int level, int mask) {
    const uint32_t bits = QrFormatBits(level, mask);
    auto bit = [&](int i) { return uint8_t((bits >> i) & 1); };
    for (int i = 0; i <= 5; i++)
        sModules[i * sSize + 8] = bit(i);
    sModules[7 * sSize + 8] = bit(6);
    sModules[8 * sSize + 8] = bit(7);
    sModules[8 * sSize + 7] = bit(8);
    for (int i = 9; i < 15; i++)
        sModules[8 * sSize + 14 - i] = bit(i);
    for (int i = 0; i < 8; i++)
        sModules[8 * sSize + sSize - 1 - i] = bit(i);
    for (int i = 8; i < 15; i++)
        sModules[(sSize - 15 + i) * sSize + 8] = bit(i);
    sModules[(sSize - 8) * sSize + 8] = 1;
}

// ---------------------------------------------------------------------------------------------
// Encode

// The smallest version from the requested group on whose data codewords hold the stream.
static int QrChooseVersion(int level, int requested) {
    int group = requested >= 27 ? 2 : requested >= 10 ? 1 : 0;
    static const int kFirst[3] = {1, 10, 27}, kLast[3] = {9, 26, 40};
    for (; group < 3; group++) {
        if (!QrEncodeSegments(group)) continue;
        const int needed = (sBits + 7) / 8;
        for (int v = kFirst[group]; v <= kLast[group]; v++)
            if (kQrVersions[v - 1].levels[level].data >= needed) return v;
    }
    return 0;
}

static int QrEncodeData(const unsigned char *data, int length, int level, int version, int allowLarger, int mask) {
    sData = data;
    sLength = length;
    if (length <= 0) return 0;
    if (level < 0 || level > 3) level = 0;
    if (version < 0 || version > 40) version = 0;
    const int chosen = QrChooseVersion(level, version);
    if (chosen == 0) return 0;
    int use = chosen;
    if (version >= chosen) {
        use = version;
    } else if (version > 0 && !allowLarger) {
        return 0;
    }
    // The stream was made with the count bits of the chosen version's group, which is the
    // requested version's group whenever the requested version is used.
    const QrVersion &v = kQrVersions[use - 1];
    const QrLevelBlocks &lb = v.levels[level];
    const int dataBits = lb.data * 8;
    const int terminator = dataBits - sBits < 4 ? dataBits - sBits : 4;
    if (terminator > 0) QrAppendBits(0, terminator);
    if (sBits % 8) QrAppendBits(0, 8 - sBits % 8);
    for (int pad = 0; sBits >= 0 && sBits < dataBits; pad++)
        QrAppendBits(pad % 2 == 0 ? 236 : 17, 8);
    if (sBits != dataBits) return 0;

    // Interleave data and EC codewords of the blocks.
    static uint8_t interleaved[3706];
    uint8_t ec[30];
    const int blocks = lb.blocks1 + lb.blocks2;
    int offset = 0;
    for (int b = 0; b < blocks; b++) {
        const int n = lb.data1 + (b >= lb.blocks1 ? 1 : 0);
        for (int k = 0; k < n; k++) {
            const int position = k < lb.data1 ? b + blocks * k : blocks * lb.data1 + (b - lb.blocks1);
            interleaved[position] = sStream[offset + k];
        }
        ComputeGf256ErrorCorrection(sQrCode, sStream + offset, n, lb.ecPerBlock, ec);
        for (int k = 0; k < lb.ecPerBlock; k++)
            interleaved[lb.data + b + blocks * k] = ec[k];
        offset += n;
    }

    sVersion = use;
    sLevel = level;
    sSize = 4 * use + 17;
    QrPlaceFunctionPatterns(use);
    QrPlaceCodewords(interleaved, v.total);
    if (mask < 0 || mask > 7) mask = QrChooseKeptMask();
    sMask = mask;
    QrApplyMask(mask);
    QrPlaceFormatInfo(level, mask);
    return 1;
}

int EncodeQrCode(char *data, int length, int level, int version, int allowLarger, int mask, int gs1) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
    static unsigned char gs1Data[kQrMaxBits / 8 + 2];
    sGs1 = gs1 != 0;
    if (sGs1 && data && length > 0) {
        // The leading FNC1 becomes the mode indicator; later ones the GS separator.
        int n = 0;
        for (int i = (bytes[0] == 134 ? 1 : 0); i < length && n < int(sizeof gs1Data); i++)
            gs1Data[n++] = bytes[i] == 134 ? 29 : bytes[i];
        bytes = gs1Data;
        length = n;
    }
    if (!data || length <= 0) {
        sGs1 = false;
        return RefuseData(0, kMatrixNoDataMessage);
    }
    const int ok = QrEncodeData(bytes, length, level, version, allowLarger, mask);
    sGs1 = false;
    if (!ok) return RefuseData(0, kQrTooLongMessage);
    WriteModuleBands(sModules, sSize, sSize);
    return 0;
}

void GetQrSymbolInfo(int *version, int *level, int *mask) {
    if (version) *version = sVersion;
    if (level) *level = sLevel;
    if (mask) *mask = sMask;
}

const char *GetQrSegments() {
    return sSegments;
}

int QrPenaltyOf(const uint8_t *modules, int size) {
    if (size < 1 || size > kQrMaxSize) return -1;
    const int savedSize = sSize;
    static uint8_t saved[kQrMaxSize * kQrMaxSize];
    std::memcpy(saved, sModules, sizeof saved);
    sSize = size;
    std::memcpy(sModules, modules, size_t(size) * size_t(size));
    const int penalty = QrCountPenalty();
    std::memcpy(sModules, saved, sizeof saved);
    sSize = savedSize;
    return penalty;
}

void ResetQrCodeGlobals() {
    sVersion = sLevel = sMask = sSize = 0;
    sSegments[0] = 0;
    sSegmentsLength = 0;
    sGs1 = false;
    sKeptMaskSpan = 0;
}
