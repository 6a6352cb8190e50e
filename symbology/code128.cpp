// Code 128 and GS1-128 (ISO/IEC 15417): the symbol table, the code-set choice, function
// characters and GS1 separators, the modulo-103 check character, and the data preparation of
// the variants (GS1 "(01)"/"(00)", coupon caption, APEX Mod 23, SICI - SISAC, JC Penney,
// M&S BEL, M&S Shoe and Top&Bottom).
//
// Map: symbol table and writers | working-text operations | code-set choice and translation |
//      variant preparation | encoders.
//
// The encoders work in place on gCodeData: after preparation each byte stands for one symbol
// value (see code128.h). Data the symbol cannot carry, and data whose row does not fit the
// element buffer, are refused with an alert and write nothing.
#include "symbology/code128.h"
#include "symbology/codetypes.h"

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/gs1.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/rows.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <cstdint>
#include <cstring>

#include "symbology/code128_patterns.inc"

namespace {

// Bytes of the working text with a symbol value.
enum : uint8_t {
    kFnc3 = 128,
    kFnc2 = 129,
    kShift = 130,
    kCodeC = 131,
    kCodeB = 132, // FNC4 in set B
    kCodeA = 133, // FNC4 in set A
    kFnc1 = 134,
    kStartA = 135,
    kStartB = 136,
    kStartC = 137,
    kStopByte = 138,
};

// Bytes with a meaning before translation: code-set markers of the optimiser and function
// characters of the GS1 separators and of the keyboard.
enum : uint8_t {
    kMarkSetA = 140,
    kMarkSetC = 141,
    kMarkFnc2 = 169,
    kMarkSetB = 186,
    kMarkFnc1 = 196,
    kMarkFnc4 = 198,
    kMarkFnc3 = 250,
};

// Alerts of list 136 for data the symbol refuses.
constexpr int kAlertTooLarge = 69; // "Barcode too large for memory, reduce scale by half."

enum PrepareResult { kPrepared, kTooLong, kNotEncodable };

// Set when an operation found gCodeData full; cleared at the start of each preparation.
bool gTextOverflow;

// The display copy of GS1-128 data (the text as typed, spaces kept).
char gDisplayText[kCodeDataSize];
int gDisplayLength;

// The data as the encoder received it, put back when the data is refused.
char gEntryData[kCodeDataSize];
int gEntryDataLength;
char gEntryHuman[kCodeDataSize];
int gEntryHumanLength;

int ClampLength(int length) {
    if (length < 0) return 0;
    return length < kCodeDataSize - 1 ? length : kCodeDataSize - 1;
}

uint8_t At(int pos) {
    return uint8_t(gCodeData[pos]);
}

bool IsDigitAt(int pos) {
    return pos >= 0 && pos < gCodeDataLength && gCodeData[pos] >= '0' && gCodeData[pos] <= '9';
}

void AppendRepeated(int code, int count) {
    for (int i = 0; i < count; i++)
        AppendElement(code);
}

void SaveEntryData() {
    gEntryDataLength = ClampLength(gCodeDataLength);
    std::memcpy(gEntryData, gCodeData, size_t(gEntryDataLength));
    gEntryData[gEntryDataLength] = 0;
    gEntryHumanLength = ClampLength(gHumanTextLength);
    std::memcpy(gEntryHuman, gHumanText, size_t(gEntryHumanLength));
    gEntryHuman[gEntryHumanLength] = 0;
}

// Refuses the data with the alert that says why.
int RefuseCode128(PrepareResult reason) {
    return RefuseData(reason == kTooLong ? kAlertTooLarge : kAlertNotAllowed);
}

// ---- Working-text operations ----

void DeleteDataChar(int pos) {
    if (pos < 0 || pos >= gCodeDataLength) return;
    std::memmove(gCodeData + pos, gCodeData + pos + 1, size_t(gCodeDataLength - pos));
    gCodeDataLength--;
}

// Makes room after pos (pos -1 makes room at the front): the bytes after pos move one place
// right and position pos + 1 can be written. False when the text is full.
bool OpenDataSlot(int pos) {
    if (gCodeDataLength >= kCodeDataSize - 1) {
        gTextOverflow = true;
        return false;
    }
    if (pos < -1 || pos >= gCodeDataLength) return false;
    // Index arithmetic first: gCodeData + pos would point before the array for pos -1.
    std::memmove(gCodeData + (pos + 2), gCodeData + (pos + 1), size_t(gCodeDataLength - pos));
    gCodeDataLength++;
    return true;
}

bool InsertDataByte(int pos, int byte) {
    if (!OpenDataSlot(pos - 1)) return false;
    gCodeData[pos] = char(byte);
    return true;
}

bool AppendDataByte(int byte) {
    if (gCodeDataLength >= kCodeDataSize - 1) {
        gTextOverflow = true;
        return false;
    }
    gCodeData[gCodeDataLength++] = char(byte);
    gCodeData[gCodeDataLength] = 0;
    return true;
}

// The digit pair at pos and pos + 1 becomes one set-C byte.
void PackDigitPair(int pos) {
    gCodeData[pos] = char(32 + 10 * (gCodeData[pos] - '0') + (gCodeData[pos + 1] - '0'));
    DeleteDataChar(pos + 1);
}

// The index of the first non-digit at or after pos (the length when digits reach the end).
int FindDigitRunEnd(int pos) {
    while (IsDigitAt(pos))
        pos++;
    return pos < gCodeDataLength ? pos : gCodeDataLength;
}

void RemoveDataSpaces() {
    int out = 0;
    for (int i = 0; i < gCodeDataLength; i++)
        if (gCodeData[i] != ' ') gCodeData[out++] = gCodeData[i];
    gCodeData[out] = 0;
    gCodeDataLength = out;
}

// The text as typed, spaces kept, escapes left out (ExpandEscapes removed them from it).
void KeepDisplayCopy() {
    gDisplayLength = ClampLength(gHumanTextLength);
    std::memcpy(gDisplayText, gHumanText, size_t(gDisplayLength));
    gDisplayText[gDisplayLength] = 0;
}

void SetDataAndHumanText(const char *text, int length) {
    length = ClampLength(length);
    std::memmove(gCodeData, text, size_t(length));
    gCodeData[length] = 0;
    gCodeDataLength = length;
    std::memmove(gHumanText, text, size_t(length));
    gHumanText[length] = 0;
    gHumanTextLength = length;
}

// Rewrites the whole text as Start C followed by one byte per digit pair; an odd digit count
// gets a "0" in front. False when the text holds anything but digits.
bool PackDigitPairsStartC() {
    int n = ClampLength(gCodeDataLength);
    for (int i = 0; i < n; i++)
        if (gCodeData[i] < '0' || gCodeData[i] > '9') return false;
    if (n % 2 != 0) {
        if (!InsertDataByte(0, '0')) return false;
        n++;
    }
    // Pair i/2 lands at 1 + i/2, never ahead of digits still to be read; Start C goes last.
    for (int i = 0; i < n; i += 2) {
        const int value = 10 * (gCodeData[i] - '0') + (gCodeData[i + 1] - '0');
        gCodeData[1 + i / 2] = char(32 + value);
    }
    gCodeData[0] = char(kStartC);
    gCodeDataLength = 1 + n / 2;
    gCodeData[gCodeDataLength] = 0;
    return true;
}

// The symbol value (0-106) a working-text byte stands for, or -1 when it has none.
int Code128Value(int byte) {
    byte &= 0xFF;
    if (byte >= 32 && byte <= 138) return byte - 32;
    switch (byte) {
    case 9:
        return 73;
    case 10:
        return 74;
    case 13:
        return 77;
    case 139:
        return 101;
    case 140:
        return 100;
    case 141:
        return 99;
    default:
        return -1;
    }
}

// ---- Code-set choice and translation ----

// Chooses the code sets: digit runs of four or more in set C, everything else in set B. The
// result holds the start byte and the markers 141 (to C) and 186 (to B).
void OptimiseCode128Sets() {
    static char out[2 * kCodeDataSize];
    int o = 0;
    auto put = [&](int c) {
        if (o < int(sizeof out) - 1) out[o++] = char(c);
    };
    const int n = gCodeDataLength;
    const int k = gCodeFamily == kFamilyGs1128 ? (n < 2 ? n : 2) : (n < 1 ? n : 1);
    for (int i = 0; i < k; i++)
        put(At(i));
    int i = k;
    int run = FindDigitRunEnd(i) - i;
    if (run < 4) {
        out[0] = char(kStartB);
        for (int j = 0; j < run; j++)
            put(At(i + j));
    } else {
        out[0] = char(kStartC);
        if (run % 2 != 0) {
            for (int j = 0; j < run - 1; j++)
                put(At(i + j));
            put(kMarkSetB);
            put(At(i + run - 1));
        } else {
            for (int j = 0; j < run; j++)
                put(At(i + j));
            if (i + run < n) put(kMarkSetB);
        }
    }
    i += run;
    while (i < n) {
        while (i < n && !IsDigitAt(i))
            put(At(i++));
        run = FindDigitRunEnd(i) - i;
        if (run <= 0) continue;
        if (run <= 3) {
            for (int j = 0; j < run; j++)
                put(At(i + j));
        } else {
            int j = 0;
            if (run % 2 != 0) put(At(i + j++));
            put(kMarkSetC);
            while (j < run)
                put(At(i + j++));
            if (i + run < n) put(kMarkSetB);
        }
        i += run;
    }
    if (o > kCodeDataSize - 1) {
        gTextOverflow = true;
        return;
    }
    std::memcpy(gCodeData, out, size_t(o));
    gCodeData[o] = 0;
    gCodeDataLength = o;
}

// Turns markers and function characters into symbol bytes while following the code set.
void TranslateCode128Sets() {
    int set = 'A';
    auto switchTo = [&set](int pos, int target, int codeByte) {
        if (set == target) {
            DeleteDataChar(pos);
        } else {
            gCodeData[pos] = char(codeByte);
            pos++;
        }
        set = target;
        return pos;
    };
    for (int i = 0; i < gCodeDataLength && !gTextOverflow;) {
        const uint8_t b = At(i);
        switch (b) {
        case kStartA:
            set = 'A';
            i++;
            break;
        case kStartB:
            set = 'B';
            i++;
            break;
        case kStartC:
            set = 'C';
            i++;
            break;
        case kMarkSetC:
            i = switchTo(i, 'C', kCodeC);
            break;
        case kMarkSetB:
            i = switchTo(i, 'B', kCodeB);
            break;
        case kMarkSetA:
            i = switchTo(i, 'A', kCodeA);
            break;
        case kMarkFnc1:
            gCodeData[i++] = char(kFnc1);
            break;
        case kMarkFnc2:
            gCodeData[i++] = char(kFnc2);
            break;
        case kMarkFnc3:
            gCodeData[i++] = char(kFnc3);
            break;
        case kMarkFnc4:
        case kCodeA:
            // FNC4 ("\4" or 198) is value 101 in set A and value 100 in set B; set C has none,
            // so the symbol changes to set B first.
            if (set == 'A') {
                gCodeData[i++] = char(kCodeA);
            } else if (set == 'B') {
                gCodeData[i++] = char(kCodeB);
            } else {
                gCodeData[i] = char(kCodeB);
                if (InsertDataByte(i + 1, kCodeB)) i += 2;
                set = 'B';
            }
            break;
        case 9:
        case 10:
        case 13:
            // HT, LF and CR exist in set A only: elsewhere CODE A, the character, and back.
            if (set == 'A') {
                gCodeData[i++] = char(b + 96);
            } else {
                gCodeData[i] = char(kCodeA);
                if (InsertDataByte(i + 1, b + 96) && InsertDataByte(i + 2, set == 'B' ? kCodeB : kCodeC)) i += 3;
            }
            break;
        default:
            if (set == 'C' && IsDigitAt(i) && IsDigitAt(i + 1)) {
                PackDigitPair(i);
                i++;
            } else if (set == 'A' && b >= 96 && b <= 127) {
                // Lower-case letters and DEL are not in set A: SHIFT reads one character in B.
                if (InsertDataByte(i, kShift)) i += 2;
            } else {
                i++;
            }
            break;
        }
    }
}

// Every byte after the start byte must have a symbol value and be no start or stop byte.
bool IsEncodableText() {
    if (gCodeDataLength < 1) return false;
    for (int i = 1; i < gCodeDataLength; i++) {
        const int b = At(i);
        if (Code128Value(b) < 0 || (b >= kStartA && b <= kStopByte)) return false;
    }
    return true;
}

// ---- Variant preparation ----

// APEX Mod 23: a check letter after the first eight characters; the text ends after it.
void AppendApexCheckLetter() {
    static const char kLetters[] = "BWDFGKQVYXASTNJHRPLCZME";
    const int n = gCodeDataLength < 8 ? ClampLength(gCodeDataLength) : 8;
    long sum = 0;
    for (int i = 0, w = 22; i < n; i++, w -= 2) {
        const int c = At(i);
        sum += long(c / 10 + 48) * w + long(c % 10 + 48) * (w - 1);
    }
    const int r = 23 - int(sum % 23);
    gCodeData[n] = kLetters[r - 1];
    gCodeData[n + 1] = 0;
    gCodeDataLength = n + 1;
    std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
    gHumanTextLength = gCodeDataLength;
}

// SICI: the modulo-37 check character, added to the human-readable text only.
void AppendSiciCheckChar() {
    long sum = 0;
    for (int i = gCodeDataLength - 1, weight = 3; i >= 0; i--, weight = 4 - weight) {
        const char c = gCodeData[i];
        int value = 36;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'Z')
            value = 10 + (c - 'A');
        sum += long(value) * weight;
    }
    const int r = 37 - int(sum % 37);
    char check = '#';
    if (r <= 9)
        check = char('0' + r);
    else if (r <= 35)
        check = char('A' + r - 10);
    const int h = ClampLength(gHumanTextLength);
    std::memcpy(gCodeData, gHumanText, size_t(h) + 1);
    gCodeDataLength = h;
    if (h < kCodeDataSize - 1) {
        gHumanText[h] = check;
        gHumanText[h + 1] = 0;
        gHumanTextLength = h + 1;
    }
}

// A span of the SICI text.
struct TextSpan {
    const char *text = "";
    int length = 0;
};

const char *FindChar(TextSpan span, char c) {
    return static_cast<const char *>(std::memchr(span.text, c, size_t(span.length)));
}

TextSpan After(TextSpan span, const char *p) {
    const int used = int(p - span.text) + 1;
    return {p + 1, span.length - used};
}

// SISAC digits of a SICI text: ISSN "(" chronology ")" enumeration ";" tail. Returns false
// for a form the SISAC code does not support.
bool BuildSisacDigits(TextSpan sici, char *out, int capacity, int &length) {
    length = 0;
    auto put = [&](char c) {
        if (length < capacity - 1) out[length++] = c;
    };
    auto putDigitsOf = [&](TextSpan s) {
        for (int i = 0; i < s.length; i++)
            if (s.text[i] >= '0' && s.text[i] <= '9') put(s.text[i]);
    };
    auto putText = [&](const char *s) {
        while (*s)
            put(*s++);
    };
    const char *open = FindChar(sici, '(');
    if (!open) return false;
    const TextSpan issn{sici.text, int(open - sici.text)};
    const TextSpan afterOpen = After(sici, open);
    const char *close = FindChar(afterOpen, ')');
    if (!close) return false;
    TextSpan chronology{afterOpen.text, int(close - afterOpen.text)};
    TextSpan range;
    bool hasRange = false;
    if (const char *slash = FindChar(chronology, '/')) {
        range = After(chronology, slash);
        chronology.length = int(slash - chronology.text);
        hasRange = true;
    }

    TextSpan levels[8];
    TextSpan tail;
    TextSpan rest = After(sici, close);
    for (int level = 0; level < 8; level++) {
        if (const char *colon = FindChar(rest, ':')) {
            levels[level] = {rest.text, int(colon - rest.text)};
            rest = After(rest, colon);
        } else if (const char *semicolon = FindChar(rest, ';')) {
            levels[level] = {rest.text, int(semicolon - rest.text)};
            tail = After(rest, semicolon);
            rest = tail;
        } else {
            break;
        }
    }

    for (int i = 0; i < issn.length && i < 9; i++)
        if ((issn.text[i] >= '0' && issn.text[i] <= '9') || issn.text[i] == 'X') put(issn.text[i]);
    switch (chronology.length) {
    case 6:
        putText(hasRange ? "930" : "929");
        putDigitsOf(chronology);
        if (hasRange && range.length >= 2 && range.text[0] >= '0' && range.text[0] <= '9' && range.text[1] >= '0' &&
            range.text[1] <= '9') {
            put(range.text[0]);
            put(range.text[1]);
        }
        break;
    case 4:
        putText("901");
        putDigitsOf(chronology);
        break;
    case 5:
        putText("903");
        putDigitsOf(chronology);
        break;
    case 8:
        putText("942");
        putDigitsOf(chronology);
        break;
    case 0:
        putText("900");
        break;
    default:
        return false;
    }
    static const int kLevel1Code[7] = {0, 1, 765, 1530, 2295, 3060, 3825};
    static const int kLevel2Code[5] = {0, 4, 169, 334, 499};
    const int a = levels[0].length, b = levels[1].length;
    if (a < 1 || a > 6 || b < 1 || b > 4) return false;
    for (int level = 2; level < 8; level++)
        if (levels[level].length != 0) return false;
    const int code = kLevel1Code[a] + kLevel2Code[b];
    put(char('0' + code / 1000 % 10));
    put(char('0' + code / 100 % 10));
    put(char('0' + code / 10 % 10));
    put(char('0' + code % 10));
    for (int i = 0; i < a; i++)
        put(levels[0].text[i]);
    for (int i = 0; i < b; i++)
        put(levels[1].text[i]);
    put('0');
    if (tail.length > 0) put(tail.text[0]);
    return true;
}

void BuildSisacData() {
    static char digits[kCodeDataSize];
    int length = 0;
    if (BuildSisacDigits({gCodeData, ClampLength(gCodeDataLength)}, digits, kCodeDataSize, length)) {
        std::memcpy(gCodeData, digits, size_t(length));
        gCodeData[length] = 0;
        gCodeDataLength = length;
        return;
    }
    static const char kUnsupported[] = "Format Not Supported";
    SetDataAndHumanText(kUnsupported, int(sizeof kUnsupported) - 1);
}

// "(01)" or "(00)" and the digits with their GS1 check digit, in both texts.
void MakeGs1KeyText(const char *prefix) {
    PadToOddLength();
    AppendMod10CheckDigit();
    const int n = ClampLength(gCodeDataLength);
    if (n + 4 > kCodeDataSize - 1) {
        gTextOverflow = true;
        return;
    }
    std::memmove(gCodeData + 4, gCodeData, size_t(n) + 1);
    std::memcpy(gCodeData, prefix, 4);
    SetDataAndHumanText(gCodeData, n + 4);
}

void PrepareCode128Data() {
    const int family = gCodeFamily, variant = gCodeVariant;
    gCodeDataLength = ClampLength(gCodeDataLength);
    gCodeData[gCodeDataLength] = 0;
    if (!(family == kFamilyCode128 && variant == 13)) {
        std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
        gHumanTextLength = gCodeDataLength;
    }
    if (!InsertDataByte(0, family == kFamilyCode128 && variant == 5 ? kStartA : kStartB)) return;
    if (family == kFamilyGs1128) {
        if (!(gCodeDataLength > 1 && At(1) == kFnc1) && !InsertDataByte(1, kFnc1)) return;
        InsertGs1Separators(2, "\xC4");
    }
    if (!(family == kFamilyCode128 && (variant == 2 || variant == 5 || variant == 8))) OptimiseCode128Sets();
    if (!gTextOverflow) TranslateCode128Sets();
}

// Steps up to the translated text: escapes, the variants' data, start byte, code sets.
PrepareResult PrepareCode128Text() {
    gTextOverflow = false;
    const int family = gCodeFamily, variant = gCodeVariant;
    const bool gs1 = family == kFamilyGs1128;
    // GS1-128 shows the characters its "\d" escapes make ("(10)A\d066" shows "(10)AB").
    static char typedHuman[kCodeDataSize];
    const int typedLength = ClampLength(gHumanTextLength);
    if (gs1) std::memcpy(typedHuman, gHumanText, size_t(typedLength));
    ExpandEscapes(gCodeData);
    if (gs1) {
        // Only this symbol's element string may decide the human-readable text.
        gDataForFileName[0] = 0;
        std::memcpy(gHumanText, typedHuman, size_t(typedLength));
        gHumanTextLength = ShowEscapedText(gHumanText, typedLength);
        KeepDisplayCopy();
        RemoveDataSpaces();
        if (variant == 10 || variant == 11) MakeGs1KeyText("(01)");
        if (variant == 12) MakeGs1KeyText("(00)");
        if (variant == 14 && (gCodeDataLength == 12 || gCodeDataLength == 16)) {
            std::memcpy(gCaptionText, gCodeData + 7, 5);
            gCaptionText[5] = 0;
            gCaptionLength = 5;
        }
    }
    if (family == kFamilyCode128 && variant == 13) {
        AppendSiciCheckChar();
        BuildSisacData();
    }
    if (family == kFamilyCode128 && variant == 4) AppendApexCheckLetter();
    if (!gTextOverflow) PrepareCode128Data();
    if (gTextOverflow) return kTooLong;
    return IsEncodableText() ? kPrepared : kNotEncodable;
}

// Writes every byte of the text and the stop pattern.
void AppendCode128Symbols() {
    for (int i = 0; i < gCodeDataLength; i++)
        AppendCode128Symbol(i);
    AppendCode128Stop();
}

} // namespace

// ---- Symbol table and writers ----

static PatternCodeTable sCode128Codes = {[](int v) { return kCode128Patterns[v]; }, 107, false};

static void AppendCode128Value(int value) {
    AppendTablePattern(sCode128Codes, value);
}

void AppendCode128Symbol(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const int value = Code128Value(At(pos));
    if (value >= 0) AppendCode128Value(value);
}

void AppendCode128Stop() {
    AppendCode128Value(106);
}

void AppendCode128Check() {
    long sum = 0;
    for (int i = 0; i < gCodeDataLength; i++) {
        const int value = Code128Value(At(i));
        if (value >= 0) sum += long(value) * (i == 0 ? 1 : i);
    }
    AppendDataByte(int(sum % 103) + 32);
}

// ---- Encoders ----

int EncodeCode128() {
    const int family = gCodeFamily, variant = gCodeVariant;
    const bool gs1 = family == kFamilyGs1128;
    SaveEntryData();
    const PrepareResult prepared = PrepareCode128Text();
    if (prepared != kPrepared) {
        return RefuseCode128(prepared);
    }
    if (variant != 1) AppendCode128Check();
    AppendRepeated(kElemEanSpace1, 7);
    AppendCode128Symbols();
    AppendRepeated(kElemEanSpace1, 7);
    if (gTextOverflow || gElementCount >= kElementBufferSize) {
        return RefuseCode128(kTooLong);
    }
    ExtendBarRows(7055);
    if (gs1 && variant == 14) {
        SetDataAndHumanText(gDisplayText, gDisplayLength);
    } else if (gs1 && variant != 10 && variant != 11 && variant != 12) {
        if (gDataForFileName[0] != 0) {
            gDisplayLength = ClampLength(gHumanTextLength);
            std::memcpy(gDisplayText, gHumanText, size_t(gDisplayLength));
            gDisplayText[gDisplayLength] = 0;
        }
        SetDataAndHumanText(gDisplayText, gDisplayLength);
    }
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int EncodeCode128C() {
    SaveEntryData();
    gTextOverflow = false;
    int n = ClampLength(gCodeDataLength);
    if (n > 0 && n % 2 == 0) {
        n--;
        gCodeData[n] = 0;
        gCodeDataLength = n;
        if (gHumanTextLength > 0) gHumanText[--gHumanTextLength] = 0;
    }
    AppendDataByte('0');
    if (gTextOverflow) {
        return RefuseCode128(kTooLong);
    }
    if (!PackDigitPairsStartC()) {
        return RefuseCode128(gTextOverflow ? kTooLong : kNotEncodable);
    }
    AppendCode128Check();
    AppendCode128Symbols();
    if (gElementCount >= kElementBufferSize) {
        return RefuseCode128(kTooLong);
    }
    ExtendBarRows(3527);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

// M&S BEL: 19 digits and a modulo-10 check digit (weight 3 on the even positions).
static void AppendMsBelCheckDigit() {
    const int n = gCodeDataLength < 19 ? ClampLength(gCodeDataLength) : 19;
    int sum = 0;
    for (int i = 0; i < n; i++)
        sum += (gCodeData[i] - '0') * (i % 2 == 0 ? 3 : 1);
    const int digit = ((10 - sum % 10) % 10 + 10) % 10;
    gCodeDataLength = n;
    AppendDataByte('0' + digit);
}

int EncodeMsBel() {
    SaveEntryData();
    gTextOverflow = false;
    for (int i = 0; i < gCodeDataLength; i++) {
        if (gCodeData[i] < '0' || gCodeData[i] > '9') {
            return RefuseCode128(kNotEncodable);
        }
    }
    AppendMsBelCheckDigit();
    if (!PackDigitPairsStartC()) {
        return RefuseCode128(gTextOverflow ? kTooLong : kNotEncodable);
    }
    AppendCode128Check();
    AppendCode128Symbols();
    ExtendBarRows(3527);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int EncodeCode128Pairs() {
    SaveEntryData();
    gTextOverflow = false;
    if (!PackDigitPairsStartC()) {
        return RefuseCode128(gTextOverflow ? kTooLong : kNotEncodable);
    }
    AppendCode128Check();
    AppendRepeated(kElemEanSpace3, 3);
    AppendCode128Symbols();
    AppendRepeated(kElemEanSpace3, 3);
    ExtendBarRows(3527);
    // M&S Top Bottom shows the code data: the digits, not the symbol bytes.
    if (gCodeFamily == kFamilyMsTopBottom) SetDataAndHumanText(gEntryHuman, gEntryHumanLength);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int CountCode128SymbolCharacters() {
    static char savedFileName[kCodeDataSize];
    static char savedLast[kCodeDataSize];
    static char savedCaption[kCaptionSize];
    std::memcpy(savedFileName, gDataForFileName, sizeof savedFileName);
    std::memcpy(savedLast, gLastEncodedData, sizeof savedLast);
    std::memcpy(savedCaption, gCaptionText, sizeof savedCaption);
    const int savedCaptionLength = gCaptionLength;
    int count;
    if (gCodeFamily == kFamilyCode128 && gCodeVariant == 7) {
        int n = ClampLength(gCodeDataLength);
        if (n > 0 && n % 2 == 0) n--;
        count = 1 + (n + 1) / 2;
    } else {
        PrepareCode128Text();
        count = gCodeDataLength;
    }
    std::memcpy(gDataForFileName, savedFileName, sizeof savedFileName);
    std::memcpy(gLastEncodedData, savedLast, sizeof savedLast);
    std::memcpy(gCaptionText, savedCaption, sizeof savedCaption);
    gCaptionLength = savedCaptionLength;
    return count;
}

void AppendMsBelHumanCheckDigit() {
    // The BEL check digit over the first 19 characters of the human text (weight 3 on the even
    // positions), appended as its twentieth.
    int sum = 0;
    for (int i = 0; i < 19; i++)
        sum += (gHumanText[i] - '0') * (i % 2 == 0 ? 3 : 1);
    const int digit = ((10 - sum % 10) % 10 + 10) % 10;
    gHumanText[19] = char('0' + digit);
    gHumanText[20] = 0;
}
