// Code 39 (family 6) and its variants: plain, with stars shown, Full ASCII, Dynix, Code 32,
// PZN7/PZN8, HIBC, Dutch and Portuguese pharmaceutical, ACT 39, ALICE, RSA CARL 39, Ameritech
// and MSI modulo 10, CIP7.
//
// Map: patterns and Full ASCII | modulo 43 | variant preparations | EncodeCode39.
#include "symbology/code39.h"

#include "symbology/codabar.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <cstdint>
#include <cstring>

// The 43 data characters in the order of their modulo-43 values (ISO/IEC 16388).
static constexpr char kCode39Characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kCode39StartStop = 43;

// Patterns by value (ISO/IEC 16388), the start/stop "*" last: a placeholder for the length byte,
// nine flags bar first (1 = wide), then the narrow inter-character gap. Transcribed from
// tables/code39.txt.
static const char *const kCode39Patterns[44] = {
    "p0001101000", "p1001000010", "p0011000010", "p1011000000", "p0001100010", // 0
    "p1001100000", "p0011100000", "p0001001010", "p1001001000", "p0011001000", // 5
    "p1000010010", "p0010010010", "p1010010000", "p0000110010", "p1000110000", // 10
    "p0010110000", "p0000011010", "p1000011000", "p0010011000", "p0000111000", // 15
    "p1000000110", "p0010000110", "p1010000100", "p0000100110", "p1000100100", // 20
    "p0010100100", "p0000001110", "p1000001100", "p0010001100", "p0000101100", // 25
    "p1100000010", "p0110000010", "p1110000000", "p0100100010", "p1100100000", // 30
    "p0110100000", "p0100001010", "p1100001000", "p0110001000", "p0101010000", // 35
    "p0101000100", "p0100010100", "p0001010100", "p0100101000",                // 40
};

// Variant numbers of the family.
enum {
    kDynix = 2,
    kCode32 = 3,
    kPzn7 = 4,
    kHibc = 5,
    kDutch = 6,
    kPortuguese = 7,
    kAct = 8,
    kAlice = 9,
    kFullAscii = 10,
    kCarl = 11,
    kAmeritech = 12,
    kMsi = 13,
    kPzn8 = 14,
};

// Value 0-42 of every byte, -1 for the bytes outside the 43 characters ("*" among them).
struct Code39ValueTable {
    int8_t value[256];
    constexpr Code39ValueTable() : value() {
        for (int b = 0; b < 256; b++)
            value[b] = -1;
        for (int i = 0; i < 43; i++)
            value[uint8_t(kCode39Characters[i])] = int8_t(i);
    }
};
static constexpr Code39ValueTable kCode39Values;

static int Code39Value(char c) {
    return kCode39Values.value[uint8_t(c)];
}

// The one or two Code 39 characters of the Full ASCII table for byte b (ISO/IEC 16388 annex);
// returns their number, 0 for bytes above 127.
static int FullAsciiPair(unsigned char b, char out[2]) {
    auto pair = [out](char shift, char letter) {
        out[0] = shift;
        out[1] = letter;
        return 2;
    };
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == ' ' || b == '-' || b == '.') {
        out[0] = char(b);
        return 1;
    }
    if (b == 0) return pair('%', 'U');
    if (b <= 26) return pair('$', char('A' + b - 1));
    if (b <= 31) return pair('%', char('A' + b - 27));
    if (b >= '!' && b <= ',') return pair('/', char('A' + b - '!'));
    if (b == '/') return pair('/', 'O');
    if (b == ':') return pair('/', 'Z');
    if (b >= ';' && b <= '?') return pair('%', char('F' + b - ';'));
    if (b == '@') return pair('%', 'V');
    if (b >= '[' && b <= '_') return pair('%', char('K' + b - '['));
    if (b == '`') return pair('%', 'W');
    if (b >= 'a' && b <= 'z') return pair('+', char(b - 'a' + 'A'));
    if (b >= '{' && b <= 127) return pair('%', char('P' + b - '{'));
    return 0;
}

static PatternCodeTable sCode39Codes = {[](int v) { return kCode39Patterns[v]; }, kCode39StartStop + 1, true};

static void AppendCode39Value(int value) {
    AppendTablePattern(sCode39Codes, value);
}

static void AppendCode39Char(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    AppendCode39Value(Code39Value(gCodeData[pos]));
}

// Write the Code 39 pattern (or, for Full ASCII, the one or two patterns) of gCodeData[pos];
// nothing for a byte without one.
static void AppendCode39FullAsciiChar(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    char pair[2];
    const int n = FullAsciiPair(uint8_t(gCodeData[pos]), pair);
    for (int i = 0; i < n; i++)
        AppendCode39Value(Code39Value(pair[i]));
}

// ---- Modulo 43 ----

// Appends the modulo-43 check character of the text (always gCodeData) over the characters
// that are drawn; gCodeDataLength and gHumanTextLength + 1.
static void AppendCode39Check(char *text) {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1) return;
    // Only the characters that are drawn count, so that a reader finds the same sum: in Full
    // ASCII the characters of each byte's pair, otherwise the bytes that have a pattern.
    int sum = 0;
    for (int i = 0; i < n; i++) {
        if (gCodeVariant == kFullAscii) {
            char pair[2];
            const int count = FullAsciiPair(uint8_t(text[i]), pair);
            for (int j = 0; j < count; j++)
                sum += Code39Value(pair[j]);
        } else {
            const int v = Code39Value(text[i]);
            if (v >= 0) sum += v;
        }
    }
    text[n] = kCode39Characters[sum % 43];
    text[n + 1] = 0;
    gCodeDataLength++;
    gHumanTextLength++;
}

// ---- Variant preparations ----

static int DigitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

void AppendCode32CheckDigit(char *text) {
    int sum = 0;
    for (int i = 1; i <= 8; i++) {
        const int v = DigitValue(text[i]);
        if (i % 2 == 1) {
            sum += v;
        } else {
            sum += (2 * v) / 10 + (2 * v) % 10;
        }
    }
    text[9] = char('0' + sum % 10);
    text[10] = 0;
    gCodeDataLength = 10;
    gHumanTextLength = 10;
}

void ConvertCode32ToBase32(char *text) {
    static const char kBase32Digits[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    long long number = 0;
    for (int i = 1; i <= 9; i++)
        number = number * 10 + DigitValue(text[i]);
    for (int i = 5; i >= 0; i--) {
        text[i] = kBase32Digits[number % 32];
        number /= 32;
    }
    text[6] = 0;
    gCodeDataLength = 6;
}

// PZN7/PZN8: "PZN-1234567" becomes "-1234567" (8 characters; 9 for PZN8).
static void PreparePznData(char *text) {
    const int keep = gCodeVariant == kPzn8 ? 9 : 8;
    const int n = int(strnlen(text, kCodeDataSize - 1));
    int length = n > 3 ? n - 3 : 0;
    std::memmove(text, text + (n > 3 ? 3 : n), size_t(length));
    if (length > keep) length = keep;
    if (length > 0) text[0] = '-';
    text[length] = 0;
    gCodeDataLength = length;
    gHumanTextLength = length;
}

// RSA CARL 39: appends the weighted modulo-10 digit; both lengths + 1.
static void AppendCarlCheckDigit(char *text) {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1) return;
    int weight = n == 9 ? 9 : 11;
    int sum = 0;
    for (int i = 0; i < n; i++) {
        if (text[i] < '0' || text[i] > '9') continue;
        sum += weight * (text[i] - '0');
        weight--;
    }
    text[n] = char('0' + (10 - sum % 10) % 10);
    text[n + 1] = 0;
    gCodeDataLength++;
    gHumanTextLength++;
}

// gHumanText becomes a copy of gCodeData, both lengths `length`.
static void CopyDataToHumanText(int length) {
    gCodeData[length] = 0;
    std::memcpy(gHumanText, gCodeData, size_t(length) + 1);
    gCodeDataLength = length;
    gHumanTextLength = length;
}

// ACT 39 and ALICE check letters, written into gCodeData; gHumanText becomes a copy.
static void AppendActCheckLetter() {
    static const char kActLetters[] = "BWDFGKQVYXASTNJHRPLCZME";
    int sum = 0;
    for (int i = 0; i <= 8; i++)
        sum += (22 - i) * (gCodeData[i] - 48);
    const int r = 23 - ((sum % 23) + 23) % 23; // 1 to 23
    gCodeData[8] = kActLetters[r - 1];
    CopyDataToHumanText(9);
}

static void SetAliceCheckLetter() {
    // Remainders 1 to 10 take the letters in order; 0 takes the eleventh, "A".
    static const char kAliceLetters[] = "KLMNPFWXYJA";
    int sum = 0;
    for (int i = 1; i <= 5; i++)
        sum += gCodeData[i] - 48;
    const int r = ((sum % 11) + 11) % 11;
    gCodeData[6] = kAliceLetters[r == 0 ? 10 : r - 1];
    CopyDataToHumanText(11);
}

// RSA CARL 39 after the bars: gHumanText = gCodeData, and two spaces go into gCodeData after
// its fifth or sixth character.
static void LayoutCarlHumanText() {
    const int n = gCodeDataLength;
    if (n < 0 || n + 3 > kCodeDataSize) return;
    gCodeData[n] = 0;
    std::memcpy(gHumanText, gCodeData, size_t(n) + 1);
    gHumanTextLength = n;
    const int at = n == 10 ? 5 : 6;
    if (at >= n) return;
    std::memmove(gCodeData + at + 2, gCodeData + at, size_t(n - at) + 1);
    gCodeData[at] = ' ';
    gCodeData[at + 1] = ' ';
    gCodeDataLength = n + 2;
}

// Cuts gCodeData and gHumanText to length characters when they are longer.
static void CutData(int length) {
    if (gCodeDataLength <= length) return;
    gCodeData[length] = 0;
    gHumanText[length] = 0;
    gCodeDataLength = length;
    gHumanTextLength = length;
}

// The fixed-length variants read their data by position, so short data gets the type's
// " needs ... digits." message; with the length check off it is filled up with zeros instead.
static bool RequireLength(const char *name, int length) {
    if (CheckDataLength(name, length, 0, 0)) return false;
    while (gCodeDataLength < length)
        gCodeData[gCodeDataLength++] = '0';
    gCodeData[length] = 0;
    return true;
}

static void SetWideRatioFromSecondField() {
    if (gSecondFieldLength <= 0) return;
    const char *s = gSecondField;
    if (s[0] == '3')
        gWideRatio = 3;
    else if (gSecondFieldLength > 2 && s[0] == '2' && s[2] == '5')
        gWideRatio = 5;
    else if (gSecondFieldLength > 2 && s[0] == '2' && s[2] == '2')
        gWideRatio = 2;
    else
        gWideRatio = 0;
}

static void RemoveSpaces() {
    int out = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        if (gCodeData[i] != ' ') gCodeData[out++] = gCodeData[i];
    gCodeData[out] = 0;
    gCodeDataLength = out;
}

// ---- EncodeCode39 ----

int EncodeCode39() {
    const int v = gCodeVariant;
    const int start = gElementCount;
    char copy[kCodeDataSize];
    int copyLength = 0;
    auto keepCopy = [&] {
        std::memcpy(copy, gCodeData, sizeof copy);
        copyLength = gCodeDataLength;
    };
    // gCodeData becomes the copy again; shown lengths `shown` (the copy's own when -1).
    auto restoreCopy = [&](int shown) {
        std::memcpy(gCodeData, copy, sizeof copy);
        gCodeDataLength = shown < 0 ? copyLength : shown;
        gHumanTextLength = gCodeDataLength;
    };

    SetWideRatioFromSecondField();
    switch (v) {
    case kDynix:
        keepCopy();
        AppendDynixCheckDigit();
        RemoveSpaces();
        break;
    case kCode32:
        if (!RequireLength("pCode 32", 9)) return 1;
        // The eight digits after the leading character make the number the symbol carries.
        if (RefuseNonDigits(gCodeData, 1, 9)) return 1;
        AppendCode32CheckDigit(gCodeData);
        keepCopy();
        ConvertCode32ToBase32(gCodeData);
        break;
    case kPzn7:
    case kPzn8:
        if (!RequireLength(v == kPzn7 ? "pPZN7" : "pPZN8", v == kPzn7 ? 11 : 12)) return 1;
        keepCopy();
        PreparePznData(gCodeData);
        break;
    case kDutch:
        CutData(13);
        break;
    case kPortuguese:
        CutData(7);
        break;
    case kAct:
        if (!RequireLength("pACT 39", 9)) return 1;
        AppendActCheckLetter();
        break;
    case kAlice:
        if (!RequireLength("pALICE", 11)) return 1;
        SetAliceCheckLetter();
        break;
    case kFullAscii:
        // Full ASCII has characters for bytes 0-127 only: other bytes are refused, not dropped.
        for (int i = 0; i < gCodeDataLength; i++)
            if (uint8_t(gCodeData[i]) >= 128) return RefuseData(kAlertNotAllowed);
        break;
    case kCarl:
        AppendCarlCheckDigit(gCodeData);
        break;
    case kAmeritech:
        AppendAmeritechCheckDigit();
        break;
    case kMsi:
        AppendMsiCheckDigit(gCodeData);
        break;
    default:
        break;
    }

    // A character outside the 43 has no bars: the symbol would carry other data than typed (and a
    // check character made over data it does not carry). "*", the start and stop character that
    // people type around the data, is still left out.
    if (v != kFullAscii && RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength,
                                                     [](char c) { return Code39Value(c) >= 0 || c == '*'; }))
        return 1;

    int checkPosition = -1;
    if (gNoCheckDigit == 0) {
        const int before = gCodeDataLength;
        AppendCode39Check(gCodeData);
        if (gCodeDataLength > before) checkPosition = before;
    }

    AppendQuietZone(8);
    AppendCode39Value(kCode39StartStop);
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++) {
        // The check character is one of the 43 and is drawn as itself, also in Full ASCII.
        if (v == kFullAscii && i != checkPosition)
            AppendCode39FullAsciiChar(i);
        else if (v == kDynix && gCodeData[i] == ' ')
            continue;
        else
            AppendCode39Char(i);
    }
    AppendCode39Value(kCode39StartStop);
    AppendQuietZone(8);

    if (RefuseOverfullRow(start)) {
        if (v == kDynix || v == kCode32 || v == kPzn7 || v == kPzn8) restoreCopy(-1);
        return 1;
    }
    ExtendBarRows(7055);

    // The modulo-43 character is not shown. The grouped layouts come after it is taken off: a
    // layout that follows the spaces of the typed text ends with the library check digit, so
    // dropping the last character after it would hide that digit instead. The CARL layout
    // counts the modulo-43 character when it chooses where its spaces go.
    const bool grouped = v == kDynix || v == kAmeritech || v == kMsi;
    if (checkPosition >= 0 && grouped) {
        gCodeDataLength--;
        gHumanTextLength--;
        gCodeData[gCodeDataLength] = 0;
    }
    if (v == kDynix) {
        WrapStartStopAB();
        LayoutDynixHumanText();
    } else if (v == kAmeritech || v == kMsi) {
        WrapStartStopAB();
        LayoutMod10HumanText();
    } else if (v == kCarl) {
        LayoutCarlHumanText();
    }
    if (checkPosition >= 0 && !grouped) {
        gCodeDataLength--;
        gHumanTextLength--;
    }
    if (v == kCode32)
        restoreCopy(10);
    else if (v == kPzn7)
        restoreCopy(11);
    else if (v == kPzn8)
        restoreCopy(12);
    else if (v == kHibc && checkPosition >= 0) {
        gCodeDataLength++;
        gHumanTextLength++;
    }

    if (gHumanReadable == 1) AppendHumanReadable();

    if (v == kDynix) restoreCopy(-1);
    return 0;
}
