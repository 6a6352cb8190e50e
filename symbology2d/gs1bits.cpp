// GS1 data bit-field compaction shared by GS1 DataBar Expanded and the composite components:
// the composite method header, general-purpose compaction (ISO/IEC 24723 and 24724, with this
// program's own values for its symbol separator "^"), pad bits and the size rules.
//
// Map: character classes; bit buffer; size rules; composite method header and the AI 90
// field; numeric, alphanumeric, ISO/IEC 646 and alpha modes; padding; CompactGs1Data.
#include "symbology2d/gs1bits.h"

#include "symbology/encoders.h"
#include "symbology2d/databar.h"
#include "symbology2d/databarexpanded.h"

#include <cstring>

// Packs GS1 text into a bit string and finds the smallest symbol size that holds it. A method
// header goes first, then a state machine in which each mode function writes some bits, moves the
// text position and names the next mode, and padding fills the chosen size. The modes also ask the
// size rules for the room left, because the last digit and the closing bits depend on it. Callers
// set gCompactionMode (1 Expanded, 0 CC-A/CC-B, -1 CC-C) and the size inputs of that mode first;
// failures show in gDataBarError. The text is changed while it is encoded, so it must be writable.
int gCompactionMode;
const int *gCcCapacityTable;
int gSegmentsPerRow;
int gCccColumns;
int gCccRows;
int gCccEccCount;

// Size found by the last AppendPadBits.
static int sFoundSize;

// ---------------------------------------------------------------------------------------------
// Character classes

enum : uint8_t { kClassNumeric = 1, kClassFnc1 = 2, kClassAlnum = 4, kClassIso646 = 8, kClassEnd = 128 };

static uint8_t ClassOf(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // strchr also finds a string's terminator, so without this test a NUL would count as
    // alphanumeric.
    if (c == 0) return kClassEnd;
    if (c >= '0' && c <= '9') return kClassNumeric | kClassAlnum | kClassIso646;
    if (c == '#') return kClassNumeric | kClassFnc1 | kClassAlnum | kClassIso646;
    if ((c >= 'A' && c <= 'Z') || std::strchr("*,-./^", c)) return kClassAlnum | kClassIso646;
    if ((c >= 'a' && c <= 'z') || std::strchr(" \"!%&'()+:;<=>?_", c)) return kClassIso646;
    return 0;
}

static bool IsNumericChar(char c) {
    return (ClassOf(c) & kClassNumeric) != 0;
}
static bool IsAlnumChar(char c) {
    return (ClassOf(c) & kClassAlnum) != 0;
}
static bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int FindInvalidCharacter(const char *text) {
    for (int i = 0; text[i]; i++)
        if (ClassOf(text[i]) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Bit buffer

static int BufferBits() {
    // The limit follows the current mode, so gCompactionMode must match the buffer passed before
    // any bit is written.
    return 8 * (gCompactionMode == -1 ? kCccBitBufferBytes : kGs1BitBufferBytes);
}

// Writes the low count bits of value, highest first, bit 0 being the top bit of byte 0. Zero bits
// are cleared as well as ones set, so the buffer need not be zeroed. A field that would pass the
// end is dropped whole and sets gDataBarError.
void PutBits(uint8_t *buffer, int position, int count, int value) {
    if (count < 0 || count > 16 || position < 0 || position + count > BufferBits()) {
        gDataBarError = 1;
        return;
    }
    for (int i = 0; i < count; i++) {
        const int bit = (value >> (count - 1 - i)) & 1;
        const int at = position + i;
        const uint8_t mask = uint8_t(0x80 >> (at & 7));
        if (bit)
            buffer[at >> 3] |= mask;
        else
            buffer[at >> 3] &= uint8_t(~mask);
    }
}

int GetBit(const uint8_t *buffer, int position) {
    return (buffer[position >> 3] >> (7 - (position & 7))) & 1;
}

static void Put(CompactionState *s, int count, int value) {
    PutBits(s->bits, s->bitCount, count, value);
    // The count advances even when PutBits refused the field, so gDataBarError must be checked as
    // well as the returned size.
    s->bitCount += count;
}

// ---------------------------------------------------------------------------------------------
// Size rules

// Bytes that h codewords of byte compaction hold.
static int BytesInCodewords(int h) {
    return 6 * (h / 5) + h % 5;
}

// Returns how many bits stay free in the smallest size that takes bitsWritten, or -1 when none
// does; *size is set only on success. It is called in mid-compaction as well as for the final
// padding.
int GetUnusedBits(int bitsWritten, int *size) {
    const int b = bitsWritten;
    if (gCompactionMode == 1) {
        if (b > 252 || gSegmentsPerRow < 1) return -1;
        // Twelve bits per data character, rounded up. With 4 segments per row, 90 bits give 8
        // characters; the extra character of the symbol makes 9, which would leave one alone in
        // the last row, so 9 are used and 108 - 90 = 18 bits are free.
        int count = (b + 11) / 12;
        if (count < 3) count = 3;
        // No last row of a stacked symbol may hold a single symbol character.
        if ((count + 1) % gSegmentsPerRow == 1) count++;
        // An odd segment count can raise 21 data characters to 22, which no finder sequence
        // holds: no size.
        if (count > 21) return -1;
        *size = count;
        return count * 12 - b;
    }
    if (gCompactionMode == 0) {
        if (!gCcCapacityTable) return -1;
        // The table ends with 0 and the first entry that fits wins, so its entries must rise for
        // that to be the smallest size. The index found can be 0, which is a valid size.
        for (int i = 0; gCcCapacityTable[i] != 0; i++) {
            if (gCcCapacityTable[i] >= b) {
                *size = i;
                return gCcCapacityTable[i] - b;
            }
        }
        return -1;
    }
    // CC-C.
    const int bytes = (b + 7) / 8;
    // Six bytes take five codewords and each leftover byte takes one: 20 bytes need 5 * 3 + 2 =
    // 17.
    const int c = 5 * (bytes / 6) + bytes % 6;
    int ecc = 8;
    for (;;) {
        // Error correction doubles from 8 to 64 codewords as the data grows; each limit counts
        // data and correction together, so 8 serves up to 40 data codewords and 16 up to 160. Past
        // 64 there is no size.
        const int limit = ecc == 8 ? 48 : ecc == 16 ? 176 : ecc == 32 ? 352 : 927;
        if (ecc > 64 || c + ecc <= limit) break;
        ecc *= 2;
    }
    if (ecc > 64) return -1;
    int columns = gCccColumns;
    if (columns < 1) return -1;
    // The 3 are codewords needed besides data and error correction; the same 3 come off again
    // below when the free space is worked out.
    const int needed = c + ecc + 3;
    int rows = 0;
    for (;;) {
        rows = (needed + columns - 1) / columns;
        if (rows < 3) rows = 3;
        // Narrows the component until columns + 4 is at most 4 * rows. With 28 codewords and 10
        // columns, 3 rows fail (14 > 12), then 9 columns give 4 rows and pass (13 <= 16).
        if (columns + 4 <= 4 * rows || columns <= 1) break;
        columns--;
    }
    if (rows > 90) return -1;
    // The row minimum can leave a wide, partly empty symbol, so the width is cut to what three
    // rows need: 20 codewords in 8 columns become 7 columns.
    if (rows == 3) {
        columns = (needed + 2) / 3;
        if (columns < 4) columns = 4;
    }
    // The input width is overwritten here, so the next call starts from the narrowed value. The
    // caller must set gCccColumns afresh for each symbol.
    gCccColumns = columns;
    gCccRows = rows;
    gCccEccCount = ecc;
    *size = 1;
    const int h = columns * rows - ecc - 3;
    return 8 * BytesInCodewords(h) - b;
}

// ---------------------------------------------------------------------------------------------
// Composite method header

int PackDate(const char *text) {
    const int yy = (text[0] - '0') * 10 + (text[1] - '0');
    const int mm = (text[2] - '0') * 10 + (text[3] - '0');
    const int dd = (text[4] - '0') * 10 + (text[5] - '0');
    return yy * 384 + (mm - 1) * 32 + dd;
}

// "90" followed by 0 to 3 digits and an upper-case letter: true with the number, the letter
// and the position after the letter.
static bool ParseAi90Prefix(const char *text, int *number, char *letter, int *end) {
    if (text[0] != '9' || text[1] != '0') return false;
    int i = 2, n = 0;
    // At most three digits are read, so "901234A" stops at the 4, fails the letter test and is
    // left to the general method. "90A" gives number 0.
    while (i < 5 && IsDigit(text[i])) {
        n = n * 10 + (text[i] - '0');
        i++;
    }
    if (!(text[i] >= 'A' && text[i] <= 'Z')) return false;
    *number = n;
    *letter = text[i];
    *end = i + 1;
    return true;
}

// The steps of the compaction; each returns the mode to continue in.
static int EncodeNumericMode(CompactionState *state);
static int EncodeAlphanumericMode(CompactionState *state);
static int EncodeIso646Mode(CompactionState *state);
static int EncodeAlphaMode(CompactionState *state);

static int RunMode(CompactionState *s, int mode) {
    switch (mode) {
    case kModeNumeric:
        return EncodeNumericMode(s);
    case kModeAlphanumeric:
        return EncodeAlphanumericMode(s);
    case kModeIso646:
        return EncodeIso646Mode(s);
    case kModeAlpha:
        return EncodeAlphaMode(s);
    default:
        return -1;
    }
}

// The AI 90 field after the method bits 11 (ISO/IEC 24723 encodation method "11").
static int EncodeAi90Field(CompactionState *s) {
    char *t = s->text;
    const int start = s->position;

    // Scan the field: first non-digit and the balance of upper-case letters over digits.
    int p = start, firstNonDigit = -1, balance = 0;
    bool otherSeen = false;
    for (; t[p] && t[p] != '#' && t[p] != '^'; p++) {
        if (IsDigit(t[p])) {
            balance--;
            continue;
        }
        if (firstNonDigit < 0) firstNonDigit = p;
        if (t[p] >= 'A' && t[p] <= 'Z')
            balance++;
        else
            otherSeen = true;
    }
    // Alpha mode holds only upper-case letters and digits, so any other character rules it out,
    // whatever the balance.
    if (otherSeen) balance = -1;
    s->followingAi = 0;
    if (t[p] == '#') {
        if (t[p + 1] == '2' && t[p + 2] == '1')
            s->followingAi = 2;
        else if (std::strncmp(t + p + 1, "8004", 4) == 0)
            s->followingAi = 3;
    }

    int mode;
    if (balance >= 1) {
        Put(s, 2, 3);
        mode = kModeAlpha;
    } else if (firstNonDigit >= 0 && firstNonDigit - start < 4) {
        Put(s, 1, 0);
        mode = kModeAlphanumeric;
    } else {
        Put(s, 2, 2);
        mode = kModeNumeric;
    }
    if (s->followingAi == 0)
        Put(s, 1, 0);
    else
        Put(s, 2, s->followingAi);

    static const char kLetters[] = "BDHIJKLNPQRSTVWZ";
    const char *place = std::strchr(kLetters, s->ai90Letter);
    // The short form takes 9 bits: "9012D" writes 12, then index 1. The value 31 in the first five
    // bits marks the 20-bit long form, so "90123A" writes 31, 123 and 0.
    if (s->ai90Number <= 30 && place && s->ai90Letter) {
        Put(s, 5, s->ai90Number);
        Put(s, 4, int(place - kLetters));
    } else {
        Put(s, 5, 31);
        Put(s, 10, s->ai90Number);
        Put(s, 5, s->ai90Letter - 'A');
    }

    const int length = int(std::strlen(t));
    for (int guard = 0; guard < 4 * length + 16; guard++) {
        const int before = s->position;
        // For "#21X" the text becomes "#X1X", so numeric mode can pair the FNC1 with X. If X is
        // not numeric, the mode leaves the pair alone and the FNC1 is encoded by itself.
        if (mode == kModeNumeric && t[before] == '#' && s->followingAi != 0) {
            // The implied AI's digits are not encoded: its first data character takes their place.
            t[before + 1] = t[before + (s->followingAi == 2 ? 3 : 5)];
        }
        mode = RunMode(s, mode);
        if (mode < 0 || mode == kModeFinished) break;
        if (s->position > before) {
            const char last = t[s->position - 1];
            // The field ends once its separator is consumed, either as the last character or as
            // the first of a numeric pair.
            if (last == '#' || last == '^') break;
            if (s->position >= 2 && t[s->position - 2] == '#') break;
        }
    }
    if (s->followingAi != 0 && mode != kModeFinished && mode >= 0) {
        // Steps over the implied AI. In "#21X", a FNC1 encoded alone leaves the position at 1 and
        // moves it to X at 3; a pair leaves it at 2 and moves it past X to 4.
        s->position += s->followingAi == 2 ? 2 : 4;
        if (s->position > length) s->position = length;
    }
    return mode;
}

// Picks the header by the first AI and sets the position where general compaction takes over. Text
// with neither a leading date nor a matching AI 90 prefix gets a single 0 bit and is compacted
// from its start.
static int EncodeCompositeMethod(CompactionState *s) {
    char *t = s->text;
    const int length = int(std::strlen(t));
    if (length >= 8 && t[0] == '1' && (t[1] == '1' || t[1] == '7')) {
        // Method 10: production or expiry date, optionally followed by a batch number.
        Put(s, 2, 2);
        Put(s, 16, PackDate(t + 2));
        Put(s, 1, t[1] == '7' ? 1 : 0);
        if (t[8] == '1' && t[9] == '0' && t[10] != '#') {
            s->position = 10;
        } else {
            // The last day digit is already packed in the date, so its place is reused for a FNC1
            // that separates the date from what follows.
            t[7] = '#';
            s->position = 7;
        }
        return kModeNumeric;
    }
    int number = 0, end = 0;
    char letter = 0;
    if (ParseAi90Prefix(t, &number, &letter, &end)) {
        Put(s, 2, 3);
        s->ai90Number = number;
        s->ai90Letter = letter;
        s->position = end;
        return EncodeAi90Field(s);
    }
    Put(s, 1, 0);
    s->position = 0;
    return kModeNumeric;
}

// ---------------------------------------------------------------------------------------------
// Compaction modes

static int NumericValue(char c) {
    return c == '#' ? 10 : c - '0';
}

// Packs two characters in 7 bits, FNC1 counting as 10: "12" gives 1 * 11 + 2 + 8 = 21. The 8 keeps
// the top four bits from being 0000, which is the switch to alphanumeric mode.
static int EncodeNumericMode(CompactionState *s) {
    const char *t = s->text;
    const char c = t[s->position];
    const char d = c ? t[s->position + 1] : 0;
    int size = 0;
    if (c == 0) {
        const int u = GetUnusedBits(s->bitCount, &size);
        if (u > 0) Put(s, u < 4 ? u : 4, 0);
        return kModeFinished;
    }
    if (!IsNumericChar(c)) {
        Put(s, 4, 0);
        return kModeAlphanumeric;
    }
    if (IsDigit(c) && d == 0) {
        const int u = GetUnusedBits(s->bitCount, &size);
        // A lone last digit takes 4 bits when only 4 to 6 are free: "7" with 5 free writes 8, then
        // one 0. Otherwise it is paired with a FNC1, 7 * 11 + 18 = 95, and up to four 0 bits
        // follow before the padding.
        if (u >= 4 && u <= 6) {
            Put(s, 4, c - '0' + 1);
            Put(s, u - 4, 0);
        } else {
            Put(s, 7, (c - '0') * 11 + 18);
            const int z = u - 7;
            Put(s, z >= 0 && z <= 4 ? z : 4, 0);
        }
        s->position++;
        return kModeFinished;
    }
    // Nothing is consumed here; the same character is read again in alphanumeric mode, which can
    // encode it singly.
    if ((c == '#' && d == '#') || !IsNumericChar(d)) {
        Put(s, 4, 0);
        return kModeAlphanumeric;
    }
    Put(s, 7, NumericValue(c) * 11 + NumericValue(d) + 8);
    s->position += 2;
    return kModeNumeric;
}

// Length of the run of characters from `from` on that pass `test`, looking at most `limit`.
static int RunLength(const char *t, int from, bool (*test)(char), int limit) {
    int n = 0;
    while (n < limit && t[from + n] && test(t[from + n]))
        n++;
    return n;
}

// The steps of the compaction; each returns the mode to continue in.
static int EncodeAlphanumericMode(CompactionState *s) {
    const char *t = s->text;
    const char c = t[s->position];
    if (c == 0) return kModeFinished;
    if (!IsAlnumChar(c)) {
        Put(s, 5, 4);
        return kModeIso646;
    }
    if (IsDigit(c) && t[s->position + 1] != '#') {
        const int run = RunLength(t, s->position, IsNumericChar, 6);
        // The switch to numeric pays only for a long run: six numeric characters, or four if they
        // end the text.
        if (run >= 6 || (t[s->position + run] == 0 && run >= 4)) {
            Put(s, 3, 0);
            return kModeNumeric;
        }
    }
    s->position++;
    // Digits and FNC1 take 5 bits with values 5 to 15, so they start with 0; the 6-bit characters
    // start at 32, so they start with 1. The small values left over are the mode switches.
    if (IsDigit(c)) {
        Put(s, 5, c - '0' + 5);
        return kModeAlphanumeric;
    }
    if (c == '#') {
        Put(s, 5, 15);
        return kModeNumeric;
    }
    if (c >= 'A' && c <= 'Z') {
        Put(s, 6, c - 'A' + 32);
        return kModeAlphanumeric;
    }
    if (c == '^') {
        Put(s, 6, 63);
        return kModeNumeric;
    }
    Put(s, 6, 58 + int(std::strchr("*,-./", c) - "*,-./"));
    return kModeAlphanumeric;
}

static int EncodeIso646Mode(CompactionState *s) {
    const char *t = s->text;
    const char c = t[s->position];
    if (c == 0) return kModeFinished;
    // Leaves this mode only when ten alphanumeric characters follow, or five that end the text,
    // and goes straight to numeric if the first four are numeric.
    if (IsAlnumChar(c) && c != '#') {
        const int alnum = RunLength(t, s->position, IsAlnumChar, 10);
        const int numeric = RunLength(t, s->position, IsNumericChar, 4);
        if (alnum >= 10 || (t[s->position + alnum] == 0 && alnum >= 5)) {
            if (numeric >= 4) {
                Put(s, 3, 0);
                return kModeNumeric;
            }
            Put(s, 5, 4);
            return kModeAlphanumeric;
        }
    }
    s->position++;
    if (IsDigit(c)) {
        Put(s, 5, c - '0' + 5);
        return kModeIso646;
    }
    if (c == '#') {
        Put(s, 5, 15);
        return kModeNumeric;
    }
    if (c >= 'A' && c <= 'Z') {
        // Upper case maps to 64 to 89 and lower case to 90 to 115 in 7 bits. The 8-bit codes start
        // at 232, whose top seven bits are 116, so the two lengths cannot be confused.
        Put(s, 7, c - 1);
        return kModeIso646;
    }
    if (c >= 'a' && c <= 'z') {
        Put(s, 7, c - 7);
        return kModeIso646;
    }
    if (c == '^') {
        Put(s, 8, 253);
        return kModeNumeric;
    }
    static const char kIsoSpecials[] = "!\"%&'()*+,-./:;<=>?_ ";
    const char *p = std::strchr(kIsoSpecials, c);
    // The order of the string fixes the codes, from 232 for "!" to 252 for the space. The search
    // succeeds because CompactGs1Data has already refused characters outside the set.
    Put(s, 8, 232 + int(p - kIsoSpecials));
    return kModeIso646;
}

// Letters take 5 bits (0 to 25) and digits 6 bits (52 to 61, whose top five bits are 26 to 30),
// which leaves 31 for FNC1 and for leaving the mode.
static int EncodeAlphaMode(CompactionState *s) {
    const char c = s->text[s->position];
    if (c >= 'A' && c <= 'Z') {
        Put(s, 5, c - 'A');
        s->position++;
        return kModeAlpha;
    }
    if (IsDigit(c)) {
        Put(s, 6, c - '0' + 52);
        s->position++;
        return kModeAlpha;
    }
    if (c == '#') {
        Put(s, 5, 31);
        s->position++;
        return kModeNumeric;
    }
    int size = 0;
    const int u = GetUnusedBits(s->bitCount, &size);
    // At the end of the text, or at a character this mode cannot hold, the leaving code is cut to
    // the room left and the character is not consumed.
    if (u > 0) Put(s, u < 5 ? u : 5, 31);
    return kModeNumeric;
}

// Pads the field to the end of its size with 00100 repeated; -1 when no size holds it.
static int AppendPadBits(CompactionState *s) {
    int size = 0;
    int u = GetUnusedBits(s->bitCount, &size);
    if (u < 0) return -1;
    while (u > 4) {
        // 00100 is also the switch between alphanumeric and ISO/IEC 646 modes, so the padding
        // carries no characters.
        Put(s, 5, 4);
        u -= 5;
    }
    // The last piece is the front of the same pattern: 3 bits left give 4 >> 2 = 1, written 001.
    if (u > 0) Put(s, u, 4 >> (5 - u));
    sFoundSize = size;
    return 0;
}

// ---------------------------------------------------------------------------------------------

int CompactGs1Data(char *text, uint8_t *bits) {
    if (FindInvalidCharacter(text) >= 0) {
        gDataBarError = 1;
        return -1;
    }
    CompactionState s{};
    s.text = text;
    s.bits = bits;
    s.bitCount = gCompactionMode == 1 ? 1 : 0;
    int mode;
    if (gCompactionMode == 1)
        mode = EncodeExpandedMethod(text, &s.position, bits, &s.bitCount);
    else
        mode = EncodeCompositeMethod(&s);

    const int length = int(std::strlen(text));
    for (int guard = 0; mode != kModeFinished; guard++) {
        // The step limit stops a sequence of mode switches that makes no progress, and an unknown
        // mode fails here too.
        if (mode < kModeNumeric || mode > kModeIso646 || guard > 4 * length + 16) {
            gDataBarError = 1;
            return -1;
        }
        mode = RunMode(&s, mode);
    }
    if (AppendPadBits(&s) < 0) {
        gDataBarError = 1;
        return -1;
    }
    // The padding has filled the size, which for CC-C is a whole number of bytes, so the division
    // is exact.
    if (gCompactionMode == -1) return s.bitCount / 8;
    return sFoundSize;
}

void ResetGs1BitsGlobals() {
    gCompactionMode = 0;
    gCcCapacityTable = nullptr;
    // With 22 per row, no permitted segment count spills into a second row, so the last-row rule
    // has no effect. The null table and zero columns make GetUnusedBits report no size until a
    // caller sets them.
    gSegmentsPerRow = 22;
    gCccColumns = 0;
    gCccRows = 0;
    gCccEccCount = 0;
    sFoundSize = 0;
}
