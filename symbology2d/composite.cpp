// The 2-D components of GS1 composite symbols (ISO/IEC 24723): codewords from the GS1 bit
// field, Reed-Solomon error correction over GF(929), and the row element lists of CC-A and
// CC-B (MicroPDF417 rows, ISO/IEC 24728) and CC-C (PDF417 rows, ISO/IEC 15438). The codeword
// patterns, the byte compaction and the error-correction division are the PDF417 encoder's.
//
// Map: size tables; arithmetic (base 928, GF(929)); compaction and error correction; rows;
// the CC-A/CC-B and CC-C encoders.
#include "symbology2d/composite.h"

#include "symbology/encoders.h"
#include "symbology2d/databar.h"
#include "symbology2d/databartables.h"
#include "symbology2d/gs1bits.h"
#include "symbology2d/pdf417.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Component sizes (ISO/IEC 24723 CC-A sizes; CC-B uses the MicroPDF417 sizes of 2-4 columns).
// Per column count, by size index: CC-A sizes first, then CC-B sizes.

struct CcSizes {
    // Also the index of the first CC-B size: in the tables below, entries under ccaCount are CC-A
    // and the rest CC-B, while offset is indexed from the first CC-B size.
    int ccaCount;        // number of CC-A sizes
    const int *capacity; // bits per size, ended by 0 (gCcCapacityTable)
    const int *rows;
    const int *dataCodewords;
    const int *ecCodewords;
    const int *start;  // starting row address (1-52)
    const int *offset; // centre/right pattern offset of the CC-B sizes
};

// The parallel tables must agree entry by entry: rows times columns equals data plus
// error-correction codewords. Here the first size has 5 * 2 = 6 + 4 and the first CC-B size (index
// 7) has 17 * 2 = 24 + 10.
static const int kCc2Capacity[] = {59, 78, 88, 108, 118, 138, 167, 208, 256, 296, 336, 0};
static const int kCc2Rows[] = {5, 6, 7, 8, 9, 10, 12, 17, 20, 23, 26};
static const int kCc2Data[] = {6, 8, 9, 11, 12, 14, 17, 24, 29, 33, 37};
static const int kCc2Ec[] = {4, 4, 5, 5, 6, 6, 7, 10, 11, 13, 15};
static const int kCc2Start[] = {39, 1, 32, 8, 14, 43, 20, 36, 19, 9, 27};
static const int kCc2Offset[] = {0, 0, 8, 8};

static const int kCc3Capacity[] = {78, 98, 118, 138, 167, 208, 304, 416, 536, 648, 768, 0};
static const int kCc3Rows[] = {4, 5, 6, 7, 8, 15, 20, 26, 32, 38, 44};
static const int kCc3Data[] = {8, 10, 12, 14, 17, 24, 34, 46, 58, 70, 82};
static const int kCc3Ec[] = {4, 5, 6, 7, 7, 21, 26, 32, 38, 44, 50};
static const int kCc3Start[] = {11, 1, 5, 15, 21, 37, 1, 1, 21, 15, 1};
static const int kCc3Offset[] = {0, 16, 8, 8, 16, 24};

static const int kCc4Capacity[] = {78, 108, 138, 167, 197, 208, 264, 352, 496, 672, 840, 1016, 1184, 0};
static const int kCc4Rows[] = {3, 4, 5, 6, 7, 10, 12, 15, 20, 26, 32, 38, 44};
static const int kCc4Data[] = {8, 11, 14, 17, 20, 24, 30, 39, 54, 72, 90, 108, 126};
static const int kCc4Ec[] = {4, 5, 6, 7, 8, 16, 18, 21, 26, 32, 38, 44, 50};
static const int kCc4Start[] = {40, 43, 46, 34, 29, 15, 25, 37, 1, 1, 21, 15, 1};
static const int kCc4Offset[] = {0, 0, 0, 16, 8, 8, 16, 24};

// Indexed directly by column count, so entries 0 and 1 are empty with null table pointers; callers
// may pass 2, 3 or 4 only.
static const CcSizes kCcSizes[5] = {
    {},
    {},
    {7, kCc2Capacity, kCc2Rows, kCc2Data, kCc2Ec, kCc2Start, kCc2Offset},
    {5, kCc3Capacity, kCc3Rows, kCc3Data, kCc3Ec, kCc3Start, kCc3Offset},
    {5, kCc4Capacity, kCc4Rows, kCc4Data, kCc4Ec, kCc4Start, kCc4Offset},
};

// Widths in modules, bar first. The start pattern adds up to 17 modules; the stop pattern has a
// ninth element, so it ends in a bar and adds up to 18.
static const uint8_t kPdf417Start[8] = {8, 1, 1, 1, 1, 1, 1, 3};
static const uint8_t kPdf417Stop[9] = {7, 1, 1, 3, 1, 1, 1, 2, 1};

// Codeword list of the component being built: descriptor, data and error correction.
constexpr int kMaxCodewords = kCccMaxRows * kCccMaxColumns + 8;
// Shared by the encoders below; each new encoding overwrites the list.
static int sCodewords[kMaxCodewords];
static int sCodewordCount;

// Hands out the static list itself, not a copy, so the pointer shows the codewords of the latest
// encoding. After a failed one the count is 0.
int GetCompositeCodewords(const int **codewords) {
    *codewords = sCodewords;
    return sCodewordCount;
}

// index counts the four-column CC-B sizes from 0, after the five CC-A entries of the tables. Index
// 0 gives 10 rows, 208 / 8 = 26 bytes, 24 data and 16 error-correction codewords. Outside 0-7 the
// outputs stay unwritten.
int GetCcb4Size(int index, int *rows, int *bytes, int *dataCodewords, int *ecCodewords) {
    if (index < 0 || index > 7) return 0;
    const int i = 5 + index;
    *rows = kCc4Rows[i];
    *bytes = kCc4Capacity[i] / 8;
    *dataCodewords = kCc4Data[i];
    *ecCodewords = kCc4Ec[i];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

// 2^j in base 928 (most significant digit first) and the powers and logarithms of 3 in GF(929),
// built once, when the program is compiled.
struct CompositeTables {
    // 69 powers and seven digits belong together: 2^69 is just below 928^7, so any 69-bit group
    // fits in seven base-928 digits.
    int base928Powers[69][7];
    int gfPower[928];
    int gfLog[929];
    constexpr CompositeTables() : base928Powers(), gfPower(), gfLog() {
        int p[7] = {0, 0, 0, 0, 0, 0, 1};
        for (int j = 0; j < 69; j++) {
            for (int d = 0; d < 7; d++)
                base928Powers[j][d] = p[d];
            int carry = 0;
            for (int d = 6; d >= 0; d--) {
                // A doubled digit plus carry is at most 2 * 927 + 1 = 1855, so subtracting 928
                // once is enough.
                int v = p[d] * 2 + carry;
                carry = v >= 928 ? 1 : 0;
                if (carry) v -= 928;
                p[d] = v;
            }
        }
        // 3 generates the nonzero residues modulo 929, so the 928 powers are all different and the
        // loop after this one fills each gfLog entry from 1 to 928.
        int power = 1;
        for (int i = 0; i < 928; i++) {
            gfPower[i] = power;
            power = power * 3 % 929;
        }
        for (int i = 0; i < 928; i++)
            gfLog[gfPower[i]] = i;
        // Zero has no logarithm; this is a filler that Gf929Multiply avoids by testing for zero
        // first.
        gfLog[0] = 0;
    }
};
static constexpr CompositeTables kCompositeTables;
static constexpr const int (*sBase928Powers)[7] = kCompositeTables.base928Powers;
static constexpr const int *sGfPower = kCompositeTables.gfPower;
static constexpr const int *sGfLog = kCompositeTables.gfLog;

static int Gf929Multiply(int a, int b) {
    if (a == 0 || b == 0) return 0;
    // Adds logarithms modulo 928 because 3^928 is 1 in this field. For 3 * 3 the logarithms 1 + 1
    // give gfPower[2] = 9.
    return sGfPower[(sGfLog[a % 929] + sGfLog[b % 929]) % 928];
}

// Base-928 compaction of a CC-A bit field of bitCount bits; returns the codeword count.
static int CompactBitsBase928(const uint8_t *bits, int *codewords, int bitCount) {
    int count = 0;
    // Each group of up to 69 bits is converted on its own. 167 bits split into 69, 69 and 29,
    // giving 7 + 7 + 3 = 17 codewords, the tabled data count for that two-column size.
    for (int start = 0; start < bitCount; start += 69) {
        const int n = bitCount - start < 69 ? bitCount - start : 69;
        const int digits = n == 69 ? 7 : n / 10 + 1;
        int value[7] = {};
        for (int b = 0; b < n; b++) {
            if (!GetBit(bits, start + b)) continue;
            // The first bit of a group is its most significant, so bit b weighs 2^(n - 1 - b).
            const int *power = sBase928Powers[n - 1 - b];
            int carry = 0;
            for (int d = 6; d >= 0; d--) {
                int v = value[d] + power[d] + carry;
                carry = v >= 928 ? 1 : 0;
                if (carry) v -= 928;
                value[d] = v;
            }
        }
        // A short group has fewer codewords; the leading digits skipped here are zero, since n
        // bits stay below 928^digits.
        for (int d = 7 - digits; d < 7; d++)
            codewords[count++] = value[d];
    }
    return count;
}

// Byte compaction without its mode codeword: five base-900 codewords per six bytes, one per
// remaining byte. Returns the codeword count.
static int CompactBytesBase900(const uint8_t *bytes, int *codewords, int byteCount) {
    if (byteCount <= 0) return 0;
    // The PDF417 byte compaction writes its mode codeword first; here only the data is wanted.
    static int work[kMaxCodewords + 2];
    const int n = CompactBytes(bytes, byteCount, work, kMaxCodewords + 2);
    if (n <= 1) return 0;
    std::memcpy(codewords, work + 1, sizeof(int) * size_t(n - 1));
    return n - 1;
}

// codewords needs room for dataCount + ecCount entries, as the check codewords go right behind the
// data. ecCount may be at most 512, the size of the coefficient array.
void ComputeCompositeEcc(int dataCount, int ecCount, int *codewords) {
    // Generator polynomial (x - 3)(x - 3^2)...(x - 3^k), coefficients a0..a(k-1) (a(k) = 1).
    int g[513] = {1};
    for (int i = 1; i <= ecCount; i++) {
        const int root = sGfPower[i % 928];
        // Multiplies the polynomial by (x - root) in place. Going downwards keeps g[j - 1] at its
        // old value until it is used. After root 3, g is {926, 1}; after root 9 it is {27, 917,
        // 1}, which is x^2 - 12x + 27 modulo 929.
        for (int j = i; j >= 0; j--) {
            const int higher = j > 0 ? g[j - 1] : 0;
            g[j] = (higher + 929 - Gf929Multiply(root, g[j])) % 929;
        }
    }
    // The leading coefficient 1 is left out, so exactly ecCount values are passed on.
    int16_t coefficients[512];
    for (int i = 0; i < ecCount; i++)
        coefficients[i] = int16_t(g[i]);
    ComputeGf929ErrorCorrection(codewords, dataCount, coefficients, ecCount, codewords + dataCount);
}

// ---------------------------------------------------------------------------------------------
// Rows

// The 8 widths of a codeword's pattern in cluster 0, 3 or 6 (index 0, 1, 2).
static void GetCodewordWidths(int cluster, int codeword, uint8_t *widths) {
    const uint32_t bits = kPdf417Patterns[cluster][codeword];
    int k = 0, run = 0, colour = 1;
    // Reads the 17 modules from the highest bit and stores the length of each run, starting with a
    // bar. A run is stored when the colour changes, so the last one has to be stored after the
    // loop.
    for (int m = 16; m >= 0; m--) {
        const int module = (bits >> m) & 1;
        if (module == colour) {
            run++;
        } else {
            widths[k++] = uint8_t(run);
            run = 1;
            colour = module;
        }
    }
    widths[k] = uint8_t(run);
}

// Unpacks six widths of three bits each, highest first: octal 221311 becomes 2, 2, 1, 3, 1, 1.
// Returns the next free position.
static int AppendPacked(uint8_t *out, int n, uint32_t pattern) {
    for (int k = 5; k >= 0; k--)
        out[n++] = uint8_t((pattern >> (3 * k)) & 7);
    return n;
}

static int AppendCodeword(uint8_t *out, int n, int cluster, int codeword) {
    GetCodewordWidths(cluster, codeword, out + n);
    return n + 8;
}

// Rows of a CC-A (ccb false) or CC-B component of `columns` columns, size index within its kind.
static int BuildCcRows(int columns, bool ccb, int size, const int *cw, CcRowBuffer rows, int *widthsPerRow) {
    const CcSizes &t = kCcSizes[columns];
    const int index = ccb ? t.ccaCount + size : size;
    const int rowCount = t.rows[index];
    const int start = t.start[index];
    // For CC-A the centre pattern lies 32 addresses after the row's own and the right one 64,
    // which is 12 after the wrap at 52. CC-B takes its distance from the table.
    const int offset = ccb ? t.offset[size] : 32;
    const int rightOffset = ccb || columns != 2 ? 2 * offset : 32;
    for (int i = 0; i < rowCount; i++) {
        // Zero-based row address, which also selects the cluster. The tabled starts and row counts
        // keep it within 0-51, so the wrap matters for the centre and right addresses.
        const int a = (start - 1 + i) % 52;
        const int cluster = a % 3;
        const int *c = cw + i * columns;
        uint8_t *out = rows[i];
        int n = 0;
        // Widths alternate from a space, so this is a one-module space at the left edge; the two
        // closing ones are a bar and a space.
        out[n++] = 1;
        if (columns == 2) {
            n = AppendPacked(out, n, kMicroPdf417SideRaps[a]);
            n = AppendCodeword(out, n, cluster, c[0]);
            n = AppendCodeword(out, n, cluster, c[1]);
            n = AppendPacked(out, n, kMicroPdf417SideRaps[(a + (ccb ? offset : 32)) % 52]);
        } else if (columns == 3) {
            // A three-column CC-A row has no left address pattern and starts with its first
            // codeword, giving 39 widths instead of 45.
            if (ccb) n = AppendPacked(out, n, kMicroPdf417SideRaps[a]);
            n = AppendCodeword(out, n, cluster, c[0]);
            n = AppendPacked(out, n, kMicroPdf417CentreRaps[(a + offset) % 52]);
            n = AppendCodeword(out, n, cluster, c[1]);
            n = AppendCodeword(out, n, cluster, c[2]);
            n = AppendPacked(out, n, kMicroPdf417SideRaps[(a + rightOffset) % 52]);
        } else {
            n = AppendPacked(out, n, kMicroPdf417SideRaps[a]);
            n = AppendCodeword(out, n, cluster, c[0]);
            n = AppendCodeword(out, n, cluster, c[1]);
            n = AppendPacked(out, n, kMicroPdf417CentreRaps[(a + offset) % 52]);
            n = AppendCodeword(out, n, cluster, c[2]);
            n = AppendCodeword(out, n, cluster, c[3]);
            n = AppendPacked(out, n, kMicroPdf417SideRaps[(a + rightOffset) % 52]);
        }
        out[n++] = 1;
        out[n++] = 1;
        if (widthsPerRow) *widthsPerRow = n;
    }
    return rowCount;
}

// size counts from the first CC-B size, as in GetCcb4Size, and cw must hold four codewords for
// each row.
int BuildCcbRows4(int size, const int *cw, CcRowBuffer rows) {
    return BuildCcRows(4, true, size, cw, rows, nullptr);
}

static int BuildCccRows(const int *cw, CccRowBuffer rows) {
    const int columns = gCccColumns, rowCount = gCccRows;
    // Finds the level whose codeword count is 2^(level + 1): 8 gives 2, and 64 gives 5 after three
    // doublings.
    int level = 2;
    for (int e = 8; e < gCccEccCount; e *= 2)
        level++;
    // Row count, error level and column count are spread over three successive rows, with the
    // right indicator using a different value from the left. With 10 rows, 3 columns and level 2,
    // l is {3, 6, 2}; row 4 then has 30 + 6 = 36 on the left and 30 + 3 = 33 on the right.
    const int l[3] = {(rowCount - 1) / 3, 3 * level + (rowCount - 1) % 3, columns - 1};
    for (int r = 0; r < rowCount; r++) {
        const int cluster = r % 3;
        uint8_t *out = rows[r];
        int n = 0;
        out[n++] = 2;
        for (uint8_t w : kPdf417Start)
            out[n++] = w;
        n = AppendCodeword(out, n, cluster, 30 * (r / 3) + l[r % 3]);
        for (int c = 0; c < columns; c++)
            n = AppendCodeword(out, n, cluster, cw[r * columns + c]);
        n = AppendCodeword(out, n, cluster, 30 * (r / 3) + l[(r + 2) % 3]);
        for (uint8_t w : kPdf417Stop)
            out[n++] = w;
        out[n++] = 2;
    }
    return rowCount;
}

// ---------------------------------------------------------------------------------------------
// Encoders

static int EncodeCompositeAB(int columns, char *text, CcRowBuffer rows, int *widthsPerRow) {
    const CcSizes &t = kCcSizes[columns];
    gCompactionMode = 0;
    gCcCapacityTable = t.capacity;
    uint8_t bits[kGs1BitBufferBytes] = {};
    const int size = CompactGs1Data(text, bits);
    // Cleared before the checks so that a failure leaves an empty codeword list.
    sCodewordCount = 0;
    if (size < 0) {
        gDataBarError = 1;
        return 0;
    }
    int count = 0;
    if (size < t.ccaCount) {
        count = CompactBitsBase928(bits, sCodewords, t.capacity[size]);
    } else {
        const int bytes = t.capacity[size] / 8;
        sCodewords[count++] = 920;
        // Byte compaction uses 924 when the byte count divides by six and 901 otherwise. For 26
        // bytes that is 920, 901, four groups of five and two single bytes: 24 codewords.
        sCodewords[count++] = bytes % 6 == 0 ? 924 : 901;
        count += CompactBytesBase900(bits, sCodewords + count, bytes);
    }
    // The compaction must fill the size exactly, because the error correction and the rows are
    // laid out from the tabled counts. On a mismatch the result is 0 and rows stays untouched.
    if (count != t.dataCodewords[size]) {
        gDataBarError = 1;
        return 0;
    }
    ComputeCompositeEcc(count, t.ecCodewords[size], sCodewords);
    sCodewordCount = count + t.ecCodewords[size];
    const bool ccb = size >= t.ccaCount;
    return BuildCcRows(columns, ccb, ccb ? size - t.ccaCount : size, sCodewords, rows, widthsPerRow);
}

int EncodeCompositeAB2(char *text, CcRowBuffer rows, int *widthsPerRow) {
    return EncodeCompositeAB(2, text, rows, widthsPerRow);
}
int EncodeCompositeAB3(char *text, CcRowBuffer rows, int *widthsPerRow) {
    return EncodeCompositeAB(3, text, rows, widthsPerRow);
}
int EncodeCompositeAB4(char *text, CcRowBuffer rows, int *widthsPerRow) {
    return EncodeCompositeAB(4, text, rows, widthsPerRow);
}

int EncodeCompositeC(char *text, CccRowBuffer rows) {
    gCompactionMode = -1;
    static uint8_t bits[kCccBitBufferBytes];
    // The buffer is static and keeps the bits of the previous call, so it is cleared each time.
    std::memset(bits, 0, sizeof bits);
    sCodewordCount = 0;
    if (gCccColumns > kCccMaxColumns) gCccColumns = kCccMaxColumns;
    // Here the result is used as a byte count, whereas EncodeCompositeAB uses it as a size index.
    const int bytes = CompactGs1Data(text, bits);
    if (bytes < 0 || gCccColumns < 1 || gCccRows > kCccMaxRows) {
        gDataBarError = 1;
        return 0;
    }
    const int total = gCccColumns * gCccRows;
    int count = 0;
    // The length descriptor counts itself and the other data codewords but not the error
    // correction. With 30 codewords in total and 16 for correction it is 14: three leading
    // codewords plus 11 for 13 bytes.
    sCodewords[count++] = total - gCccEccCount;
    sCodewords[count++] = 920;
    sCodewords[count++] = bytes % 6 == 0 ? 924 : 901;
    count += CompactBytesBase900(bits, sCodewords + count, bytes);
    if (count != total - gCccEccCount) {
        gDataBarError = 1;
        return 0;
    }
    ComputeCompositeEcc(count, gCccEccCount, sCodewords);
    sCodewordCount = total;
    BuildCccRows(sCodewords, rows);
    // Success is reported as 1, not as the row count that the CC-A/CC-B encoders return; the
    // number of rows is gCccRows.
    return 1;
}
