// PDF417 (ISO/IEC 15438): compaction, Macro PDF417 control block, GF(929) error correction,
// row indicators and the row writers; the delimited-field helpers.
//
// Map: shared building blocks (error correction, compaction) - delimited fields - encoder
// state - Macro block - row writers - EncodePdf417.
#include "symbology2d/pdf417.h"

#include "symbology/elements.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int gPdf417Compaction = 0;

// ---------------------------------------------------------------------------------------------
// Error correction

// The coefficients a0..a(k-1) of the generator for k error-correction codewords, or nullptr
// when k is not one of 2, 4, ..., 512.
static const int16_t *GetPdf417Coefficients(int ecCount) {
    int offset = 0;
    for (int k = 2; k <= 512; k *= 2) {
        if (k == ecCount) return kPdf417Coefficients + offset;
        offset += k;
    }
    return nullptr;
}

void ComputeGf929ErrorCorrection(const int *data, int count, const int16_t *coefficients, int ecCount, int *out) {
    // The standard's division: registers c(0..k-1); for each codeword t = (d + c(k-1)) mod 929,
    // c(j) = c(j-1) - t x a(j), c(0) = -t x a(0). The registers are kept in out in reverse order
    // (out[k-1-j] = c(j)), so that the final complement needs no reordering, and the negated
    // coefficients are taken once so that each step is one multiply-add. The registers are
    // reduced mod 929 only where read (the first, for t) and at the end: each holds a sum of at
    // most one product below 929 x 929 per codeword, far inside 64 bits.
    if (ecCount <= 0 || ecCount > 512) return;
    static uint64_t negated[512];
    static uint64_t registers[512];
    for (int j = 0; j < ecCount; j++) {
        negated[j] = uint64_t((929 - coefficients[j] % 929) % 929);
        registers[j] = 0;
    }
    for (int i = 0; i < count; i++) {
        const uint64_t t = (uint64_t(data[i]) + registers[0]) % 929;
        for (int j = ecCount - 1; j >= 1; j--)
            registers[ecCount - 1 - j] = registers[ecCount - j] + t * negated[j];
        registers[ecCount - 1] = t * negated[0];
    }
    for (int j = 0; j < ecCount; j++)
        out[j] = int((929 - registers[j] % 929) % 929);
}

int ComputePdf417ErrorCorrection(const int *data, int count, int ecCount, int *out) {
    const int16_t *coefficients = GetPdf417Coefficients(ecCount);
    if (!coefficients) return -1;
    ComputeGf929ErrorCorrection(data, count, coefficients, ecCount, out);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Compaction

// Sub-mode bits of the text compaction (ISO/IEC 15438 text compaction tables).
enum : int { kSubUpper = 8, kSubLower = 4, kSubMixed = 2, kSubPunct = 1, kSubByte = 16 };

// Class (sub-mode bits) and value of one character in text compaction. Characters with no text
// value (controls other than CR, LF, tab; 127; 128-255) are class byte, value = their code.
static int ClassifyTextCharacter(unsigned char c, int *value) {
    static const char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
    static const char kPunct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
    if (c >= 'A' && c <= 'Z') {
        *value = c - 'A';
        return kSubUpper;
    }
    if (c >= 'a' && c <= 'z') {
        *value = c - 'a';
        return kSubLower;
    }
    if (c == ' ') {
        *value = 26;
        return kSubUpper | kSubLower | kSubMixed;
    }
    if (c != 0) {
        // Characters in both the mixed and the punctuation table are classed as mixed only.
        if (const char *p = std::strchr(kMixed, c)) {
            *value = int(p - kMixed);
            return kSubMixed;
        }
        if (const char *p = std::strchr(kPunct, c)) {
            *value = int(p - kPunct);
            return kSubPunct;
        }
    }
    *value = c;
    return kSubByte;
}

// A bounded list of codewords the compaction routines append to.
struct CodewordSink {
    int *out;
    int capacity;
    int count;
    bool overflow;
    void Add(int codeword) {
        if (count < capacity)
            out[count++] = codeword;
        else
            overflow = true;
    }
};

int CompactBytes(const unsigned char *data, int length, int *out, int capacity) {
    CodewordSink sink{out, capacity, 0, false};
    if (length <= 0) return 0;
    if (length == 1) {
        sink.Add(913);
        sink.Add(data[0]);
        return sink.overflow ? -1 : sink.count;
    }
    sink.Add(length % 6 == 0 ? 924 : 901);
    int i = 0;
    for (; i + 6 <= length; i += 6) {
        uint64_t value = 0;
        for (int j = 0; j < 6; j++)
            value = value * 256 + data[i + j];
        int digits[5];
        for (int j = 4; j >= 0; j--) {
            digits[j] = int(value % 900);
            value /= 900;
        }
        for (int j = 0; j < 5; j++)
            sink.Add(digits[j]);
    }
    for (; i < length; i++)
        sink.Add(data[i]);
    return sink.overflow ? -1 : sink.count;
}

// One group of 1-44 digits: "1" + digits read in base 900, most significant digit first.
static void EncodeNumericGroup(const char *digits, int length, CodewordSink &sink) {
    // Decimal number as an array of digits, divided by 900 repeatedly.
    int number[45];
    int n = 0;
    number[n++] = 1;
    for (int i = 0; i < length; i++)
        number[n++] = digits[i] - '0';
    int result[16];
    int resultCount = 0;
    int start = 0;
    while (start < n) {
        int remainder = 0;
        int next = n; // first non-zero digit of the quotient
        for (int i = start; i < n; i++) {
            const int value = remainder * 10 + number[i];
            number[i] = value / 900;
            remainder = value % 900;
            if (number[i] != 0 && next == n) next = i;
        }
        result[resultCount++] = remainder;
        start = next;
    }
    for (int i = resultCount - 1; i >= 0; i--)
        sink.Add(result[i]);
}

int CompactNumeric(const char *digits, int length, int *out, int capacity) {
    CodewordSink sink{out, capacity, 0, false};
    for (int i = 0; i < length; i++)
        if (digits[i] < '0' || digits[i] > '9') return -1;
    int i = 0;
    while (length - i > 44) {
        EncodeNumericGroup(digits + i, 44, sink);
        i += 44;
    }
    if (length - i > 0) EncodeNumericGroup(digits + i, length - i, sink);
    return sink.overflow ? -1 : sink.count;
}

constexpr int kTextValueLimit = 3000; // base-30 values of one text compaction
constexpr int kByteRunLimit = 2047;

int CompactText(const unsigned char *data, int length, int *out, int capacity) {
    static int values[kTextValueLimit];
    int count = 0;
    bool overflow = false;
    auto add = [&](int v) {
        if (count < kTextValueLimit)
            values[count++] = v;
        else
            overflow = true;
    };
    int sub = kSubUpper;
    for (int i = 0; i < length && !overflow; i++) {
        int value;
        const int cls = ClassifyTextCharacter(data[i], &value);
        if (cls & sub) {
            add(value);
            continue;
        }
        switch (cls) {
        case kSubPunct:
            add(29);
            add(value);
            break;
        case kSubMixed:
            add(28);
            add(value);
            sub = kSubMixed;
            break;
        case kSubLower:
            add(27);
            add(value);
            sub = kSubLower;
            break;
        case kSubUpper:
            if (sub == kSubMixed) {
                add(28);
                sub = kSubUpper;
            } else {
                add(27); // alpha shift from lower: the sub-mode stays lower
            }
            add(value);
            break;
        default: {
            // A byte with no text value: the shift or latch must start a codeword.
            if (count % 2 == 1) add(29);
            int run = 1;
            int ignored;
            while (i + run < length && run < kByteRunLimit &&
                   ClassifyTextCharacter(data[i + run], &ignored) == kSubByte)
                run++;
            if (run >= 2) {
                int codewords[kByteRunLimit / 6 * 5 + 6];
                const int n = CompactBytes(data + i, run, codewords, int(sizeof codewords / sizeof codewords[0]));
                for (int j = 0; j < n; j++) {
                    add(codewords[j] / 30);
                    add(codewords[j] % 30);
                }
                add(30); // 900: back to text compaction, alpha sub-mode
                add(0);
                sub = kSubUpper;
                i += run - 1;
            } else {
                add(30); // 913: byte shift, the sub-mode stays
                add(13);
                add(value / 30);
                add(value % 30);
            }
            break;
        }
        }
    }
    if (count % 2 == 1) add(29);
    if (overflow) return -1;
    CodewordSink sink{out, capacity, 0, false};
    for (int i = 0; i + 1 < count; i += 2)
        sink.Add(30 * values[i] + values[i + 1]);
    return sink.overflow ? -1 : sink.count;
}

// ---------------------------------------------------------------------------------------------
// Delimited fields

int GetDelimitedField(const char *text, char *out, char separator, int n, int outSize) {
    if (!out || outSize <= 0) return 0;
    out[0] = 0;
    if (!text) return 0;
    if (n < 1) n = 1;
    const char *start = text;
    for (int field = 1; field < n; field++) {
        const char *next = std::strchr(start, separator);
        if (!next || separator == 0) break; // fewer fields: the last one
        start = next + 1;
    }
    const char *end = separator ? std::strchr(start, separator) : nullptr;
    int length = end ? int(end - start) : int(std::strlen(start));
    if (length > outSize - 1) length = outSize - 1;
    std::memcpy(out, start, size_t(length));
    out[length] = 0;
    return 0;
}

int CountDelimitedFields(const char *text, char separator) {
    int count = 1;
    for (const char *p = text; p && *p; p++)
        if (*p == separator) count++;
    return count;
}

int CopyTextBeforeChar(const char *text, char *out, char ch, int outSize) {
    if (!out || outSize <= 0) return 0;
    out[0] = 0;
    if (!text) return 0;
    const char *end = std::strchr(text, ch);
    if (!end || ch == 0) return 0;
    int length = int(end - text);
    if (length > outSize - 1) length = outSize - 1;
    std::memcpy(out, text, size_t(length));
    out[length] = 0;
    return length;
}

// ---------------------------------------------------------------------------------------------
// Encoder state

constexpr int kMacroLimit = 200;   // Macro block codewords
constexpr int kControlLimit = 200; // control text and each field: 199 characters + NUL
constexpr int kMaxSymbolCodewords = 928;

static int sCodewords[kPdf417MaxCodewords];
static int sCodewordCount;
static int sMacro[kMacroLimit];
static int sMacroCount;
static int sRows, sDataColumns, sLevel;

void ResetPdf417Globals() {
    gPdf417Compaction = 0;
    sCodewordCount = 0;
    sMacroCount = 0;
    sRows = sDataColumns = sLevel = 0;
}

int GetPdf417Codewords(const int **codewords) {
    if (codewords) *codewords = sCodewords;
    return sCodewordCount;
}

void GetPdf417Size(int *rows, int *dataColumns) {
    if (rows) *rows = sRows;
    if (dataColumns) *dataColumns = sDataColumns;
}

// Reads the Macro PDF417 control text ("index;fileid\fileid...") into sMacro. Returns 0, or
// kPdf417BadMacro for a segment index that is not 0-99998 or a block past its limit.
static int BuildMacroBlock(const char *control, bool last) {
    CodewordSink sink{sMacro, kMacroLimit, 0, false};
    sink.Add(928);
    char field[kControlLimit];
    const int fields = CountDelimitedFields(control, ';');
    GetDelimitedField(control, field, ';', 1, sizeof field);
    if (fields >= 1 && field[0]) {
        // The segment index is five digits, numerically compacted into two codewords.
        const int n = int(std::strlen(field));
        if (n > 5) return kPdf417BadMacro;
        for (int i = 0; i < n; i++)
            if (field[i] < '0' || field[i] > '9') return kPdf417BadMacro;
        const int index = std::atoi(field);
        if (index > 99998) return kPdf417BadMacro;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%05d", index);
        int codewords[4];
        const int count = CompactNumeric(digits, 5, codewords, 4);
        for (int i = 0; i < count; i++)
            sink.Add(codewords[i]);
    }
    if (fields < 2) {
        sink.Add(1); // file ID
    } else {
        GetDelimitedField(control, field, ';', 2, sizeof field);
        const char *p = field;
        while (*p) {
            const char *end = std::strchr(p, '\\');
            const int length = end ? int(end - p) : int(std::strlen(p));
            if (length > 0) {
                long value = std::strtol(p, nullptr, 10);
                if (value > 899) value = 899;
                if (value < 0) value = 0;
                sink.Add(int(value));
            }
            p += length;
            if (*p) p++;
        }
    }
    if (last) sink.Add(922);
    if (sink.overflow) return kPdf417BadMacro;
    sMacroCount = sink.count;
    return 0;
}

// Compacts the message into sCodewords after the descriptor placeholder; returns 0 or -1 when
// the codeword list is full.
static int CompactPdf417Data(const unsigned char *message, int length) {
    if (length <= 0) return 0;
    int *out = sCodewords + sCodewordCount;
    const int room = kPdf417MaxCodewords - sCodewordCount;
    int n;
    if (gPdf417Compaction == 2 && room > 0 && CompactNumeric((const char *)message, length, out + 1, room - 1) >= 0) {
        out[0] = 902;
        n = 1 + CompactNumeric((const char *)message, length, out + 1, room - 1);
    } else if (gPdf417Compaction == 1) {
        n = CompactBytes(message, length, out, room);
    } else {
        // Text compaction (also numeric data with a non-digit, which numeric compaction cannot hold).
        n = CompactText(message, length, out, room);
    }
    if (n < 0) return -1;
    sCodewordCount += n;
    return 0;
}

// Parses the Macro prefix and compacts the data; on success sCodewords holds the placeholder
// descriptor and the data codewords, sMacro the control block.
static int CompactPdf417Message(const char *data) {
    sCodewordCount = 0;
    sMacroCount = 0;
    const char *message = data;
    if (data[0] == '*') {
        const bool last = data[1] == 'L';
        const char *control = data + (last ? 2 : 1);
        char text[kControlLimit];
        const int length = CopyTextBeforeChar(control, text, '*', sizeof text);
        if (length == 0) return kPdf417BadMacro;
        if (control[length] != '*') return kPdf417BadMacro; // control text longer than 199 characters
        const int result = BuildMacroBlock(text, last);
        if (result) return result;
        message = control + length + 1;
    }
    sCodewords[sCodewordCount++] = 0; // symbol length descriptor, filled in later
    if (CompactPdf417Data((const unsigned char *)message, int(std::strlen(message)))) return kPdf417DataTooLong;
    return 0;
}

int MeasurePdf417Message(const char *data) {
    if (!data) return kPdf417BadMacro;
    const int result = CompactPdf417Message(data);
    if (result) return result;
    return sCodewordCount + sMacroCount;
}

// Row indicator values for row r of a symbol of R rows, C data columns at level s.
static int LeftRowIndicator(int r, int rows, int columns, int level) {
    const int base = 30 * (r / 3);
    switch (r % 3) {
    case 0:
        return base + (rows - 1) / 3;
    case 1:
        return base + 3 * level + (rows - 1) % 3;
    default:
        return base + columns - 1;
    }
}

static int RightRowIndicator(int r, int rows, int columns, int level) {
    const int base = 30 * (r / 3);
    switch (r % 3) {
    case 0:
        return base + columns - 1;
    case 1:
        return base + (rows - 1) / 3;
    default:
        return base + 3 * level + (rows - 1) % 3;
    }
}

// The 17-bit patterns of one row: start, left indicator, data, right indicator, stop (first 17
// modules), in order; the truncated form has no right indicator and no stop. Returns the count.
constexpr uint32_t kStartPattern = 0x1FEA8; // 8 1 1 1 1 1 1 3: 11111111 0 1 0 1 0 1 000
constexpr uint32_t kStopPattern = 0x1FD14;  // 7 1 1 3 1 1 1 2 (1): 1111111 0 1 000 1 0 1 00, then 1
static int RowPatterns(int r, int truncated, uint32_t *patterns) {
    const int cluster = r % 3;
    int n = 0;
    patterns[n++] = kStartPattern;
    patterns[n++] = kPdf417Patterns[cluster][LeftRowIndicator(r, sRows, sDataColumns, sLevel)];
    for (int j = 0; j < sDataColumns; j++)
        patterns[n++] = kPdf417Patterns[cluster][sCodewords[r * sDataColumns + j]];
    if (!truncated) {
        patterns[n++] = kPdf417Patterns[cluster][RightRowIndicator(r, sRows, sDataColumns, sLevel)];
        patterns[n++] = kStopPattern;
    }
    return n;
}

// The codes of eight modules (a byte of a pattern, its high bit first: 190 dark, 59 light) as
// one little-endian number, for every byte, built at compile time.
static_assert(std::endian::native == std::endian::little, "the module codes are read as little-endian numbers");
struct ModuleByteCodes {
    uint64_t codes[256];
    constexpr ModuleByteCodes() : codes() {
        for (int v = 0; v < 256; v++)
            for (int bit = 7; bit >= 0; bit--)
                codes[v] |= uint64_t((v >> bit) & 1 ? kElemEanBar1 : kElemEanSpace1) << (8 * (7 - bit));
    }
};
static constexpr ModuleByteCodes kModuleByteCodes;

// Row mode 60: one code per module, 190 dark, 59 light, the final dark module and 13. Each row
// is put together eight modules at a time and appended in one run.
static void WritePdf417Rows(int truncated) {
    uint32_t patterns[34];
    uint8_t row[34 * 17 + 8];
    for (int r = 0; r < sRows; r++) {
        const int n = RowPatterns(r, truncated, patterns);
        int m = 0;
        for (int p = 0; p < n; p++) {
            // 17 modules: the top bit, then two bytes.
            row[m++] = (patterns[p] >> 16) & 1 ? kElemEanBar1 : kElemEanSpace1;
            std::memcpy(row + m, &kModuleByteCodes.codes[(patterns[p] >> 8) & 0xFF], 8);
            std::memcpy(row + m + 8, &kModuleByteCodes.codes[patterns[p] & 0xFF], 8);
            m += 16;
        }
        row[m++] = kElemEanBar1;
        row[m++] = kRowEnd;
        AppendElements(row, m);
    }
}

// Row modes other than 60: each group of three rows becomes one line of glyph codes
// base + 48 + 4 x top + 2 x middle + bottom (base + 56 + ... at odd bit positions in mode 30).
static void WritePdf417TripleRows(int base, int truncated, bool alternating) {
    uint32_t patterns[3][34];
    for (int r0 = 0; r0 < sRows; r0 += 3) {
        const int present = sRows - r0 < 3 ? sRows - r0 : 3;
        int n = 0;
        for (int k = 0; k < present; k++)
            n = RowPatterns(r0 + k, truncated, patterns[k]);
        for (int p = 0; p < n; p++) {
            for (int bit = 16; bit >= 0; bit--) {
                int sum = 0;
                for (int k = 0; k < present; k++)
                    sum |= int((patterns[k][p] >> bit) & 1) << (2 - k);
                AppendElement(base + (alternating && bit % 2 == 1 ? 56 : 48) + sum);
            }
        }
        const int finalModules = (present >= 1 ? 4 : 0) | (present >= 2 ? 2 : 0) | (present >= 3 ? 1 : 0);
        AppendElement(base + 48 + finalModules);
        AppendElement(kRowEnd);
    }
}

// Element codes the row writer will need for the symbol (without the closing NUL).
static long CountPdf417Elements(int rows, int dataColumns, int truncated, int rowMode) {
    const long perRow = 17L * (dataColumns + (truncated ? 2 : 4)) + 2;
    const long lines = rowMode == 60 ? rows : (rows + 2) / 3;
    return lines * perRow;
}

int EncodePdf417(int glyphSet, const char *firstText, const char *secondText, int rows, int dataColumns, int level,
                 char *data, uint8_t *elementBuffer, int truncated, int rowMode) {
    (void)firstText;
    (void)secondText;
    (void)elementBuffer; // the output always goes to gElementBuffer
    if (level < 1 || level > 8) level = 5;
    if (rows > 90) rows = 89;
    int columns = dataColumns + 2;
    if (columns > 30) columns = 29;
    if (rows < 1) rows = 3;
    if (columns < 1) columns = 3;
    dataColumns = columns - 2;
    const int capacity = rows * dataColumns;
    const int ecCount = 2 << level;

    const int compacted = CompactPdf417Message(data ? data : "");
    if (compacted) {
        sCodewordCount = 0;
        return compacted;
    }
    // Pads between the data and the Macro block fill the symbol.
    const int pads = capacity - sCodewordCount - ecCount - sMacroCount;
    if (sCodewordCount + sMacroCount + (pads > 0 ? pads : 0) > kPdf417MaxCodewords || capacity > kMaxSymbolCodewords) {
        // A symbol holds at most 928 codewords: a larger matrix cannot be read.
        sCodewordCount = 0;
        return kPdf417DataTooLong;
    }
    for (int i = 0; i < pads; i++)
        sCodewords[sCodewordCount++] = 900;
    for (int i = 0; i < sMacroCount; i++)
        sCodewords[sCodewordCount++] = sMacro[i];
    sCodewords[0] = sCodewordCount;
    if (sCodewordCount > capacity) {
        sCodewordCount = 0;
        return kPdf417DataTooLong;
    }
    if (capacity - sCodewordCount < ecCount) {
        sCodewordCount = 0;
        return kPdf417NoRoomForCorrection;
    }
    if (gElementCount < 0 ||
        CountPdf417Elements(rows, dataColumns, truncated, rowMode) + 1 > kElementBufferSize - gElementCount) {
        sCodewordCount = 0;
        return kPdf417DataTooLong;
    }
    ComputePdf417ErrorCorrection(sCodewords, sCodewordCount, ecCount, sCodewords + sCodewordCount);
    sCodewordCount += ecCount;
    sRows = rows;
    sDataColumns = dataColumns;
    sLevel = level;

    if (rowMode == 60) {
        WritePdf417Rows(truncated);
    } else {
        const int base = glyphSet == 2 ? 20 : glyphSet == 4 ? 10 : glyphSet == 32 ? 32 : 0;
        WritePdf417TripleRows(base, truncated, rowMode == 30);
    }
    gElementBuffer[gElementCount] = 0; // room checked above
    return 0;
}
