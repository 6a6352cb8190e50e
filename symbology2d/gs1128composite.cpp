// GS1-128 composite symbols: a Code 128 encoder of its own that yields module widths and
// places the composite linkage character (ISO/IEC 24723), the 2-D component above it, and the
// separator row between them.
#include "symbology2d/gs1128composite.h"

#include "symbology/encoders.h"
#include "symbology2d/composite.h"
#include "symbology2d/databar.h"
#include "symbology2d/gs1bits.h"

#include <cstring>

#include "symbology/code128_patterns.inc"

constexpr int kFnc1 = 129;
constexpr int kMaxValues = 43;         // start and 42 data values
constexpr int kMaxWidths = 6 * 47 + 3; // 43 values, linkage, check, stop

// Linkage characters by last code set (A, B, C): [0] CC-A/CC-B, [1] CC-C.
static const int kLinkage[3][2] = {{100, 99}, {99, 101}, {101, 100}};

static bool IsDigitByte(int c) {
    return c >= '0' && c <= '9';
}

// Digits in a row from position.
static int DigitRun(const unsigned char *t, int p) {
    int n = 0;
    while (IsDigitByte(t[p + n]))
        n++;
    return n;
}

// Set for the rest of the text from p: A when a control character (or 128, or the end) comes
// before any byte of 96 to 127, else B.
static int LookAheadSet(const unsigned char *t, int p) {
    for (;; p++) {
        const int c = t[p];
        if (c == 0 || c < 32 || c == 128) return 0;
        if (c >= 96 && c <= 127) return 1;
    }
}

static int AddCode128SetA(const unsigned char *t, int *p, int *values, int *count, int set) {
    (void)set;
    const int c = t[*p];
    const int run = DigitRun(t, *p);
    if (run >= 4 && run % 2 == 0) {
        values[(*count)++] = 99;
        return 2;
    }
    if (c >= 96 && c <= 127) {
        values[(*count)++] = 100;
        return 1;
    }
    if (c == kFnc1)
        values[(*count)++] = 102;
    else if (c < 32)
        values[(*count)++] = c + 64;
    else if (c <= 95)
        values[(*count)++] = c - 32;
    else
        return -1;
    (*p)++;
    return 0;
}

static int AddCode128SetB(const unsigned char *t, int *p, int *values, int *count, int set) {
    (void)set;
    const int c = t[*p];
    const int run = DigitRun(t, *p);
    if (run >= 4 && run % 2 == 0) {
        values[(*count)++] = 99;
        return 2;
    }
    if (c < 32) {
        values[(*count)++] = 101;
        return 0;
    }
    if (c == kFnc1)
        values[(*count)++] = 102;
    else if (c <= 127)
        values[(*count)++] = c - 32;
    else
        return -1;
    (*p)++;
    return 1;
}

// Adds one value (or a code-set change) in the current set; returns the new set (0 A, 1 B,
// 2 C), or -1 for a byte no set holds. *position moves past what was encoded.
static int AddCode128SetC(const unsigned char *t, int *p, int *values, int *count, int set) {
    (void)set;
    const int c = t[*p];
    if (IsDigitByte(c) && IsDigitByte(t[*p + 1])) {
        values[(*count)++] = (c - '0') * 10 + (t[*p + 1] - '0');
        *p += 2;
        return 2;
    }
    if (c == kFnc1) {
        values[(*count)++] = 102;
        (*p)++;
        return 2;
    }
    const int next = LookAheadSet(t, *p);
    values[(*count)++] = next == 0 ? 101 : 100;
    return next;
}

// The widths of one pattern of the generated table ("p212222": a Str255 literal).
static int AppendPattern(int value, unsigned char *widths, int n) {
    const char *pattern = kCode128Patterns[value] + 1;
    for (int i = 0; i < 6; i++)
        widths[n++] = static_cast<unsigned char>(pattern[i] - '0');
    return n;
}

// Width list of a value list ended by -1; returns the number of widths.
static int Code128ValuesToWidths(const int *values, unsigned char *widths) {
    int n = 0;
    widths[n++] = 10;
    for (int i = 0; values[i] >= 0; i++)
        n = AppendPattern(values[i], widths, n);
    widths[n++] = 2;
    widths[n++] = 10;
    return n;
}

int EncodeCode128Widths(const char *text, unsigned char *widths, int linkage) {
    unsigned char t[64];
    int length = 0;
    for (; text[length] && length < 63; length++)
        t[length] = text[length] == '#' ? kFnc1 : static_cast<unsigned char>(text[length]);
    t[length] = 0;

    int p = t[0] == kFnc1 ? 1 : 0;
    int set;
    const int run = DigitRun(t, p);
    if (run >= 4 || (run == 2 && t[p + 2] == 0))
        set = 2;
    else
        set = LookAheadSet(t, p);

    int values[kMaxValues + 4];
    int count = 0;
    values[count++] = 103 + set;
    p = 0;
    while (t[p] && count < kMaxValues) {
        if (set == 0)
            set = AddCode128SetA(t, &p, values, &count, set);
        else if (set == 1)
            set = AddCode128SetB(t, &p, values, &count, set);
        else
            set = AddCode128SetC(t, &p, values, &count, set);
        if (set < 0) return 0;
    }
    // Text left over would be lost: the linear component cannot hold it.
    if (t[p]) return 0;
    if (linkage == 1 || linkage == 2) values[count++] = kLinkage[set][linkage - 1];
    int check = values[0];
    for (int i = 1; i < count; i++)
        check += values[i] * i;
    values[count++] = check % 103;
    values[count++] = 106;
    values[count] = -1;
    Code128ValuesToWidths(values, widths);
    return count;
}

// Cuts the data text at "|" and makes the linear text; false (error set) when too long.
static bool PrepareLinear(DataBarParams *p, char *linear, char **cc) {
    char *bar = std::strchr(p->dataText, '|');
    *cc = nullptr;
    if (bar) {
        *bar = 0;
        *cc = bar + 1;
    }
    const int length = int(std::strlen(p->dataText));
    if (length > 48) {
        gDataBarError = 1;
        return false;
    }
    int n = 0;
    if (p->dataText[0] != '#') linear[n++] = '#';
    std::memcpy(linear + n, p->dataText, size_t(length) + 1);
    return true;
}

// The separator: the linear row's widths from its first bar, without the quiet zones, light
// first, so that it is the complement of the symbol.
static void AppendSeparatorAndLinear(DataBarParams *p, const unsigned char *widths, int count) {
    const RowPattern separator{6 * count + 1, 0, 0, 0, 1, 1, 0, widths + 1};
    const RowPattern linear{6 * count + 3, 0, 0, 0, 25, 1, 0, widths};
    AppendDataBarRow(p, &separator, 0);
    AppendDataBarRow(p, &linear, 1);
}

void EncodeGs1128CompositeAB(DataBarParams *p) {
    char linear[64];
    char *cc = nullptr;
    if (!PrepareLinear(p, linear, &cc)) return;
    static unsigned char widths[kMaxWidths];
    const int count = EncodeCode128Widths(linear, widths, cc ? 1 : 0);
    if (count == 0) {
        gDataBarError = 1;
        return;
    }
    const RowPattern linearRow{6 * count + 3, 0, 0, 0, 25, 1, 0, widths};
    if (!cc) {
        AppendDataBarRow(p, &linearRow, 1);
        return;
    }
    static CcRowBuffer rows;
    int widthsPerRow = 0;
    const int rowCount = EncodeCompositeAB4(cc, rows, &widthsPerRow);
    if (rowCount > 0 && gDataBarError) return;
    if (count < 9) {
        gDataBarError = 1;
        return;
    }
    AppendCompositeRows(p, rows, rowCount, widthsPerRow);
    AppendSeparatorAndLinear(p, widths, count);
}

void EncodeGs1128CompositeC(DataBarParams *p) {
    char linear[64];
    char *cc = nullptr;
    if (!PrepareLinear(p, linear, &cc)) return;
    static unsigned char widths[kMaxWidths];
    const int count = EncodeCode128Widths(linear, widths, cc ? 2 : 0);
    if (count == 0) {
        gDataBarError = 1;
        return;
    }
    gCccColumns = (11 * count + 16) / 17 - 4;
    if (gCccColumns <= 0) {
        gDataBarError = 1;
        return;
    }
    const RowPattern linearRow{6 * count + 3, 0, 0, 0, 25, 1, 0, widths};
    if (!cc) {
        AppendDataBarRow(p, &linearRow, 1);
        return;
    }
    static CccRowBuffer rows;
    if (EncodeCompositeC(cc, rows)) {
        for (int r = 0; r < gCccRows; r++) {
            const RowPattern row{8 * gCccColumns + 35, 0, 0, 0, 3, 1, 0, rows[r]};
            AppendDataBarRow(p, &row, 0);
        }
    } else {
        gDataBarError = 1;
    }
    AppendSeparatorAndLinear(p, widths, count);
}
