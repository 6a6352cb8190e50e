// Postal codes: RM4SCC and KIX (family 30), POSTNET (family 31) and the facing identification
// marks (family 32). The height-modulated codes are written as one element row per height band
// (upper, middle, lower), each bar position a bar and a space or two spaces, so that all rows
// keep the same horizontal layout.

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <bit>
#include <cstdint>
#include <cstring>

// RM4SCC characters (Royal Mail 4-state customer code) in matrix order: row r, column c at 6r + c.
static constexpr char kRoyalMailCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Which of the four bars carry an ascender (by matrix row) or a descender (by column).
static constexpr char kRoyalMailHalves[6][5] = {"0011", "0101", "0110", "1001", "1010", "1100"};

// POSTNET digits (weights 7, 4, 2, 1, 0): 3 = tall bar, 1 = short bar.
static const char kPostnetDigits[10][6] = {
    "33111", "11133", "11313", "11331", "13113", // 0
    "13131", "13311", "31113", "31131", "31311", // 5
};

// FIM A to D as positions of the mark, 1 = bar (USPS facing identification marks). Each
// position is a bar or a blank of the same pitch.
static const char kFimPositions[4][10] = {"110010011", "101101101", "110101011", "111010111"};

// Writes, for each state digit "1" to "4" of states, that bar's part in row 0 (upper), 1
// (middle) or 2 (lower): a bar and a space, or two spaces; other characters are ignored.
static void AppendFourStateBars(const char *states, int row) {
    const int k = gBwrLevel;
    uint8_t codes[16];
    int n = 0;
    for (const char *p = states; *p; p++) {
        if (*p < '1' || *p > '4') continue;
        if (n > int(sizeof codes) - 2) {
            AppendElements(codes, n);
            n = 0;
        }
        const int s = *p - '0';
        // Upper band: ascenders (3) and full bars (4); middle: every bar; lower: descenders
        // (2) and full bars.
        const bool present = row == 1 || (row == 0 && s >= 3) || (row == 2 && (s == 2 || s == 4));
        codes[n++] = uint8_t(present ? kElemWideBar + k : kElemWideSpace);
        codes[n++] = kElemWideSpace;
    }
    AppendElements(codes, n);
}

// Index 0-35 of every byte in the RM4SCC matrix; "-" is drawn as "X"; -1 for the others.
struct RoyalMailIndexTable {
    int8_t index[256];
    constexpr RoyalMailIndexTable() : index() {
        for (int b = 0; b < 256; b++)
            index[b] = -1;
        for (int i = 0; i < 36; i++)
            index[uint8_t(kRoyalMailCharacters[i])] = int8_t(i);
        index[uint8_t('-')] = index[uint8_t('X')];
    }
};
static constexpr RoyalMailIndexTable kRoyalMailIndex;

static int RoyalMailIndex(char c) {
    return kRoyalMailIndex.index[uint8_t(c)];
}

// The four bar states ("1" to "4") of each of the 36 characters, from its row and column halves.
struct RoyalMailStateTable {
    char states[36][5];
    constexpr RoyalMailStateTable() : states() {
        for (int i = 0; i < 36; i++) {
            for (int b = 0; b < 4; b++)
                states[i][b] = char('1' + (kRoyalMailHalves[i % 6][b] == '1' ? 1 : 0) +
                                    (kRoyalMailHalves[i / 6][b] == '1' ? 2 : 0));
            states[i][4] = 0;
        }
    }
};
static constexpr RoyalMailStateTable kRoyalMailStates;

// What AppendFourStateBars writes for every byte's RM4SCC/KIX bars ("(" and ")" the start and
// stop bars) in each row, built at compile time: the eight codes at bar-width level 0 as one
// little-endian number (a bar's two codes: the bar or a space, then a space), a number with 1
// in each drawn bar's byte (raised by the level when written), and the count of codes (8, 2
// for the start and stop, 0 for a byte without bars).
static_assert(std::endian::native == std::endian::little, "the code table is read as little-endian numbers");
struct RoyalMailCodeTable {
    uint64_t codes[256][3];
    uint64_t bars[256][3];
    uint8_t count[256];
    constexpr RoyalMailCodeTable() : codes(), bars(), count() {
        for (int b = 0; b < 256; b++) {
            const char *states = b == '(' ? "3" : b == ')' ? "4" : nullptr;
            if (!states && kRoyalMailIndex.index[b] >= 0) states = kRoyalMailStates.states[kRoyalMailIndex.index[b]];
            if (!states) continue;
            int n = 0;
            for (const char *p = states; *p; p++, n += 2) {
                const int s = *p - '0';
                for (int row = 0; row < 3; row++) {
                    // Upper band: ascenders (3) and full bars (4); middle: every bar; lower:
                    // descenders (2) and full bars.
                    const bool present = row == 1 || (row == 0 && s >= 3) || (row == 2 && (s == 2 || s == 4));
                    codes[b][row] |= uint64_t(present ? kElemWideBar : kElemWideSpace) << (8 * n);
                    codes[b][row] |= uint64_t(kElemWideSpace) << (8 * (n + 1));
                    if (present) bars[b][row] |= uint64_t(1) << (8 * n);
                }
            }
            count[b] = uint8_t(n);
        }
    }
};
static constexpr RoyalMailCodeTable kRoyalMailCodes;

// One row (0 upper, 1 middle, 2 lower): three spaces, the bars of gCodeData[0..last], between
// the start and stop bars when startStop, as AppendFourStateBars writes each character's states
// (copied from kRoyalMailCodes), and the row end; appended as one run.
static void AppendRoyalMailRow(int last, int row, bool startStop) {
    const int level = gBwrLevel;
    const uint64_t k = uint64_t(level & 0xFF);
    // A level that would carry a bar's byte past 255 is added byte by byte.
    const bool whole = level >= 0 && kElemWideBar + level <= 255;
    uint8_t codes[256 + 8];
    codes[0] = codes[1] = codes[2] = kElemWideSpace;
    int n = 3;
    auto put = [&](uint8_t b) {
        const uint64_t base = kRoyalMailCodes.codes[b][row], bars = kRoyalMailCodes.bars[b][row];
        if (whole) {
            const uint64_t value = base + k * bars;
            std::memcpy(codes + n, &value, 8);
        } else {
            for (int j = 0; j < 8; j++)
                codes[n + j] = uint8_t((base >> (8 * j)) + k * ((bars >> (8 * j)) & 1));
        }
        n += kRoyalMailCodes.count[b];
        if (n >= 256) {
            AppendElements(codes, n);
            n = 0;
        }
    };
    if (startStop) put('(');
    const uint8_t *data = reinterpret_cast<const uint8_t *>(gCodeData);
    const int end = last < kCodeDataSize ? last : kCodeDataSize - 1;
    if (whole && level == 0) {
        // Level 0, the usual case: the table's codes as they are.
        for (int i = 0; i <= end; i++) {
            std::memcpy(codes + n, &kRoyalMailCodes.codes[data[i]][row], 8);
            n += kRoyalMailCodes.count[data[i]];
            if (n >= 256) {
                AppendElements(codes, n);
                n = 0;
            }
        }
    } else {
        for (int i = 0; i <= end; i++)
            put(data[i]);
    }
    if (startStop) put(')');
    codes[n++] = kRowEnd;
    AppendElements(codes, n);
}

// Row and column numbers 1-5 of the matrix, 0 for the sixth (the same modulo 6) and for
// characters without bars. "-" counts as the "X" it is drawn as, so the check matches the bars.
static int RoyalMailRowValue(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return 0;
    const int i = RoyalMailIndex(gCodeData[pos]);
    return i < 0 ? 0 : (i / 6 + 1) % 6;
}

// Row and column numbers of gCodeData[pos] in the RM4SCC matrix for the check character: 1 to
// 5, and 0 for the sixth and for characters without a pattern.
static int RoyalMailColumnValue(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return 0;
    const int i = RoyalMailIndex(gCodeData[pos]);
    return i < 0 ? 0 : (i % 6 + 1) % 6;
}

static void AppendPostnetDigit(int pos, int row) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const char c = gCodeData[pos];
    if (c < '0' || c > '9') return;
    AppendFourStateBars(kPostnetDigits[c - '0'], row);
}

// The facing identification mark "A" to "D"; nothing for other characters.
static void AppendFimPattern(char c) {
    if (c < 'A' || c > 'D') return;
    const char *positions = kFimPositions[c - 'A'];
    const int k = gBwrLevel;
    const int n = int(std::strlen(positions));
    for (int i = 0; i < n; i++) {
        if (positions[i] == '1')
            AppendElement(kElemWideBar + k);
        else
            AppendElement(kElemWideSpace);
        if (i < n - 1) AppendElement(kElemWideSpace);
    }
}

static void UppercaseData() {
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        if (gCodeData[i] >= 'a' && gCodeData[i] <= 'z') gCodeData[i] = char(gCodeData[i] - 'a' + 'A');
}

int EncodeRoyalMail() {
    const int v = gCodeVariant;
    const int start = gElementCount;
    UppercaseData();
    // A character outside the 36 has no bars (and would count 0 in the check character); a space
    // typed inside a postcode is left out.
    if (RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength,
                                  [](char c) { return RoyalMailIndex(c) >= 0 || c == ' '; }))
        return 1;
    if (v == 0 && gCodeDataLength >= 0 && gCodeDataLength < kCodeDataSize - 1) {
        int rows = 0, columns = 0;
        for (int i = 0; i < gCodeDataLength; i++) {
            rows += RoyalMailRowValue(i);
            columns += RoyalMailColumnValue(i);
        }
        int r = rows % 6, c = columns % 6;
        if (r == 0) r = 6;
        if (c == 0) c = 6;
        gCodeData[gCodeDataLength] = kRoyalMailCharacters[6 * (r - 1) + (c - 1)];
        gCodeData[gCodeDataLength + 1] = 0;
    } else if (v == 1) {
        gCodeDataLength--;
    }
    for (int row = 0; row < 3; row++) {
        AppendRoyalMailRow(gCodeDataLength, row, v == 0);
    }
    if (RefuseOverfullRow(start)) return 1;
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int EncodePostnet() {
    const int start = gElementCount;
    if (gCodeDataLength < 0 || gCodeDataLength >= kCodeDataSize - 1) return 0;
    int sum = 0;
    for (int i = 0; i < gCodeDataLength; i++)
        if (gCodeData[i] >= '0' && gCodeData[i] <= '9') sum += gCodeData[i] - '0';
    gCodeData[gCodeDataLength] = char('0' + (10 - sum % 10) % 10);
    gCodeData[gCodeDataLength + 1] = 0;
    for (int row = 0; row < 2; row++) {
        AppendFourStateBars("3", row);
        for (int i = 0; i <= gCodeDataLength; i++)
            AppendPostnetDigit(i, row);
        AppendFourStateBars("3", row);
        AppendElement(kRowEnd);
    }
    return RefuseOverfullRow(start) ? 1 : 0;
}

int EncodeFim() {
    const int start = gElementCount;
    AppendFimPattern(gCodeData[0]);
    // A first character other than A to D gives no mark and no rows.
    if (gElementCount == start) return 0;
    ExtendBarRows(3527);
    return 0;
}
