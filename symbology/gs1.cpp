// GS1 element strings typed with bracketed application identifiers, turned into the form a
// symbol carries (InsertGs1Separators), the backslash escapes of the data fields
// (ExpandEscapes) and the GS1 modulo-10 check digit.
#include "symbology/gs1.h"
#include "symbology/codetypes.h"

#include "symbology/encoders.h"
#include "symbology/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Application identifiers by their leading characters (GS1 General Specifications, AI table):
// field length counted from the first AI digit with the closing bracket, whether the field
// needs a separator when another field follows, and whether GS1-128 completes a missing check
// digit (AIs 00, 01, 02). Only the AIs whose length GS1 predefines (those beginning 00-04,
// 11-20, 31-36, 41) go without a separator; the other fixed-length AIs (402, 422, 424-426,
// 7001, 7003, 8001, 8005, 8006, 8018, 8100-8102, and 243 and 255 in rows 24 and 25) are
// separated like the variable ones, their length being the most they take. Longer prefixes are
// tried first, so the rows 24 and 25 apply only to AIs the three-character rows leave over.
struct AiRow {
    const char *prefix;
    int length;
    bool separated; // a separator ends the field when another follows
    bool checkDigit;
};

constexpr AiRow kAiRows[] = {
    {"7001", 18, true, false}, {"7002", 35, true, false}, {"7003", 15, true, false}, // 0
    {"8001", 19, true, false}, {"8002", 25, true, false}, {"8003", 35, true, false},
    {"8004", 35, true, false}, {"8005", 11, true, false}, {"8006", 23, true, false}, // 5
    {"8007", 35, true, false}, {"8008", 17, true, false}, {"8018", 23, true, false},
    {"8020", 30, true, false}, {"8100", 11, true, false}, {"8101", 15, true, false}, // 10
    {"8102", 7, true, false},  {"240", 34, true, false},  {"241", 34, true, false},
    {"242", 10, true, false},  {"250", 34, true, false},  {"251", 34, true, false}, // 15
    {"253", 34, true, false},  {"254", 24, true, false},  {"390", 20, true, false},
    {"391", 23, true, false},  {"392", 20, true, false},  {"393", 20, true, false}, // 20
    {"400", 34, true, false},  {"401", 34, true, false},  {"402", 21, true, false},
    {"403", 34, true, false},  {"410", 17, false, false}, {"411", 17, false, false}, // 25
    {"412", 17, false, false}, {"413", 17, false, false}, {"414", 17, false, false},
    {"415", 17, false, false}, {"420", 13, true, false},  {"421", 16, true, false}, // 30
    {"422", 7, true, false},   {"423", 19, true, false},  {"424", 7, true, false},
    {"425", 7, true, false},   {"426", 7, true, false},   {"703", 35, true, false}, // 35
    {"00", 21, false, true},   {"01", 17, false, true},   {"02", 17, false, true},
    {"10", 23, true, false},   {"21", 23, true, false},   {"11", 9, false, false}, // 40
    {"13", 9, false, false},   {"15", 9, false, false},   {"17", 9, false, false},
    {"20", 5, false, false},   {"22", 32, true, false},   {"23", 22, true, false}, // 45
    {"24", 11, true, false},   {"25", 11, true, false},   {"30", 11, true, false},
    {"37", 11, true, false},   {"31", 11, false, false},  {"32", 11, false, false}, // 50
    {"33", 11, false, false},  {"34", 11, false, false},  {"35", 11, false, false},
    {"36", 11, false, false},  {"9", 36, true, false}, // 55
};

constexpr int kAiRowCount = int(sizeof kAiRows / sizeof kAiRows[0]);

// The rows that can match a text beginning with two given digits (prefix starting with both, or
// a one-character prefix equal to the first), in table order, built at compile time: the search
// then tries those alone and finds the row the whole table's order would.
struct AiRowIndex {
    uint8_t start[100];
    uint8_t count[100];
    uint8_t rows[2 * kAiRowCount];
    constexpr AiRowIndex() : start(), count(), rows() {
        int n = 0;
        for (int key = 0; key < 100; key++) {
            start[key] = uint8_t(n);
            const char first = char('0' + key / 10), second = char('0' + key % 10);
            for (int r = 0; r < kAiRowCount; r++) {
                const char *prefix = kAiRows[r].prefix;
                if (prefix[0] == first && (prefix[1] == 0 || prefix[1] == second)) rows[n++] = uint8_t(r);
            }
            count[key] = uint8_t(n - start[key]);
        }
    }
};
constexpr AiRowIndex kAiRowIndex;
static_assert(kAiRowCount <= 255);

bool PrefixMatches(const AiRow &row, const char *text, int available) {
    int n = 0;
    while (row.prefix[n] && n < available && text[n] == row.prefix[n])
        n++;
    return row.prefix[n] == 0;
}

// The row whose prefix the text at `text` (available characters) begins with, or null: the
// character is then a one-character fixed field of its own.
const AiRow *FindAiRow(const char *text, int available) {
    if (available >= 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9') {
        const int key = 10 * (text[0] - '0') + (text[1] - '0');
        for (int i = 0; i < kAiRowIndex.count[key]; i++) {
            const AiRow &row = kAiRows[kAiRowIndex.rows[kAiRowIndex.start[key] + i]];
            if (PrefixMatches(row, text, available)) return &row;
        }
        return nullptr;
    }
    for (const AiRow &row : kAiRows)
        if (PrefixMatches(row, text, available)) return &row;
    return nullptr;
}

// The result text, built without brackets (they are dropped from the result in any case).
struct Gs1Result {
    char text[kCodeDataSize];
    int length = 0;
    void Put(char c) {
        if (c == '(' || c == ')') return;
        if (length < kCodeDataSize - 1) text[length++] = c;
    }
};

Gs1Result gGs1Result;

// gHumanText, gLastEncodedData and gDataForFileName become the bracketed element string of
// GS1-128 data (gCodeData from position 2, after the start byte and FNC1).
void CopyElementStringToHumanText() {
    const int from = gCodeDataLength > 2 ? 2 : gCodeDataLength;
    const int n = gCodeDataLength - from;
    std::memcpy(gHumanText, gCodeData + from, size_t(n));
    gHumanText[n] = 0;
    gHumanTextLength = n;
    std::memcpy(gLastEncodedData, gHumanText, size_t(n) + 1);
    std::memcpy(gDataForFileName, gHumanText, size_t(n) + 1);
}

// The byte a one-character escape stands for, or -1.
int EscapeByte(char c) {
    switch (c) {
    case '1':
        return 134; // FNC1
    case '2':
        return 129; // FNC2
    case '3':
        return 128; // FNC3
    case '4':
        return 133; // symbol value 101 (FNC4 in Code 128 set A)
    case 'r':
        return 13;
    case 'n':
        return 10;
    case 't':
        return 9;
    default:
        return -1;
    }
}

// The value of the three characters after "\d", read as a decimal number (leading digits),
// kept to 8 bits.
int DecimalEscapeValue(const char *p) {
    int value = 0;
    for (int i = 0; i < 3 && p[i] >= '0' && p[i] <= '9'; i++)
        value = value * 10 + (p[i] - '0');
    return value & 0xFF;
}

int ClampLength(int length) {
    if (length < 0) return 0;
    return length < kCodeDataSize - 1 ? length : kCodeDataSize - 1;
}

} // namespace

char Gs1CheckDigit(const char *digits, int n) {
    int sum = 0;
    for (int i = n - 2, weight = 3; i >= 0; i--, weight = 4 - weight) {
        const char c = digits[i];
        if (c >= '0' && c <= '9') sum += (c - '0') * weight;
    }
    return char('0' + (10 - sum % 10) % 10);
}

int InsertGs1Separators(int start, const char *separator) {
    int n = ClampLength(gCodeDataLength);
    gCodeData[n] = 0;
    if (start < 0) start = 0;
    if (start > n) start = n;
    const char *sep = separator ? separator : "";
    Gs1Result &result = gGs1Result;
    result.length = 0;
    for (int i = 0; i < start; i++)
        result.Put(gCodeData[i]);

    int pos = start;
    while (pos < n) {
        if (gCodeData[pos] == '(') {
            result.Put('(');
            pos++;
            if (pos >= n) break;
        }
        const AiRow *row = FindAiRow(gCodeData + pos, n - pos);
        int length = row ? row->length : 1;
        if (row && row->separated) {
            // The field runs to the next "(" within its maximum length; when its own ")" lies
            // inside that stretch it takes the "(" along, and a separator marks its end. The "("
            // right after a field of full length counts too: it still needs its separator.
            int j = length;
            bool found = false;
            for (int k = 0; k <= length && pos + k < n; k++) {
                if (gCodeData[pos + k] == '(') {
                    j = k;
                    found = true;
                    break;
                }
            }
            const char *close = static_cast<const char *>(std::memchr(gCodeData + pos, ')', size_t(n - pos)));
            if (close && close - (gCodeData + pos) <= j) j++;
            for (int k = 0; k < j && pos + k < n; k++)
                result.Put(gCodeData[pos + k]);
            pos += j;
            if (found && pos < n)
                for (const char *s = sep; *s; s++)
                    result.Put(*s);
            continue;
        }
        // Only a bracketed AI has the field length of the table; the check digit is completed
        // only for fields typed that way ("01)" and the digits).
        if (row && row->checkDigit && gCodeFamily == kFamilyGs1128 && pos + 2 < n && gCodeData[pos + 2] == ')') {
            const int last = pos + length - 1;
            if (last < n && gCodeData[last] != '(') {
                length++;
            } else if (last <= n && n < kCodeDataSize - 1) {
                // The field lacks its check digit: insert it before the next field.
                const char digit = Gs1CheckDigit(gCodeData + pos + 3, length - 3);
                std::memmove(gCodeData + last + 1, gCodeData + last, size_t(n - last) + 1);
                gCodeData[last] = digit;
                n++;
                gCodeDataLength = n;
                length++;
            }
            CopyElementStringToHumanText();
        }
        for (int k = 0; k < length && pos + k < n; k++)
            result.Put(gCodeData[pos + k]);
        pos += length;
    }

    std::memcpy(gCodeData, result.text, size_t(result.length));
    gCodeData[result.length] = 0;
    gCodeDataLength = result.length;
    return 0;
}

// The number of digits of the application identifier that the text begins with (its first two
// digits tell), 0 when it does not begin with two digits.
static int AiDigitCount(const char *text) {
    if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return 0;
    const int two = 10 * (text[0] - '0') + (text[1] - '0');
    if (two == 23 || two == 24 || two == 25 || (two >= 40 && two <= 42) || two == 71) return 3;
    if ((two >= 31 && two <= 36) || two == 39 || two == 43 || two == 70 || two == 72 || (two >= 80 && two <= 82))
        return 4;
    return 2;
}

int BracketGs1ElementString(const char *text, char *out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (!text) return 0;
    const int n = int(strnlen(text, kCodeDataSize - 1));
    int written = 0;
    auto put = [&](char c) {
        if (written < size - 1) out[written++] = c;
    };
    if (std::memchr(text, '(', size_t(n))) {
        for (int i = 0; i < n; i++)
            put(text[i]);
    } else {
        int pos = 0;
        while (pos < n) {
            const int ai = AiDigitCount(text + pos);
            if (ai == 0 || pos + ai > n) {
                while (pos < n)
                    put(text[pos++]);
                break;
            }
            const AiRow *row = FindAiRow(text + pos, n - pos);
            int field = n - pos - ai;
            if (row && !row->separated) field = std::min(field, std::max(row->length - ai - 1, 0));
            put('(');
            for (int k = 0; k < ai; k++)
                put(text[pos++]);
            put(')');
            for (int k = 0; k < field; k++)
                put(text[pos++]);
        }
    }
    out[written] = 0;
    return written;
}

// The position of the first backslash of text (n characters), or n.
static int FirstBackslash(const char *text, int n) {
    const void *found = n > 0 ? std::memchr(text, '\\', size_t(n)) : nullptr;
    return found ? int(static_cast<const char *>(found) - text) : (n > 0 ? n : 0);
}

int ShowEscapedText(char *text, int length) {
    const int h = ClampLength(length);
    // Nothing moves before the first backslash.
    int kept = FirstBackslash(text, h);
    for (int i = kept; i < h;) {
        if (text[i] == '\\' && i + 1 < h) {
            if (text[i + 1] != 'd') {
                i += 2;
                continue;
            }
            if (i + 4 < h) {
                const int value = DecimalEscapeValue(text + i + 2);
                if ((value >= 32 && value <= 126) || value >= 160) text[kept++] = char(value);
                i += 5;
                continue;
            }
        }
        text[kept++] = text[i++];
    }
    text[kept] = 0;
    return kept;
}

void ExpandEscapes(char *text) {
    if (!text) return;
    // Data side: escapes become the bytes they stand for. An escape cut short by the end of
    // the text ("\" last, "\d" with fewer than three characters) stays as literal text.
    const int n = ClampLength(gCodeDataLength);
    text[n] = 0;
    int out = FirstBackslash(text, n);
    for (int i = out; i < n;) {
        if (text[i] == '\\' && i + 1 < n) {
            const int byte = EscapeByte(text[i + 1]);
            if (byte >= 0) {
                text[out++] = char(byte);
                i += 2;
                continue;
            }
            if (text[i + 1] == 'd' && i + 4 < n) {
                text[out++] = char(DecimalEscapeValue(text + i + 2));
                i += 5;
                continue;
            }
            if (text[i + 1] != 'd') {
                // An unknown escape: both characters stay.
                text[out++] = text[i++];
                text[out++] = text[i++];
                continue;
            }
        }
        text[out++] = text[i++];
    }
    text[out] = 0;
    gCodeDataLength = out;

    // Human-readable side: every complete escape is removed, known or not.
    const int h = ClampLength(gHumanTextLength);
    gHumanText[h] = 0;
    int kept = FirstBackslash(gHumanText, h);
    for (int i = kept; i < h;) {
        if (gHumanText[i] == '\\' && i + 1 < h) {
            if (gHumanText[i + 1] != 'd') {
                i += 2;
                continue;
            }
            if (i + 4 < h) {
                i += 5;
                continue;
            }
        }
        gHumanText[kept++] = gHumanText[i++];
    }
    gHumanText[kept] = 0;
    gHumanTextLength = kept;
}
