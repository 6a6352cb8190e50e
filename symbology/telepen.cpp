// Telepen (family 36): full-ASCII Telepen, the numeric (double-density) forms 12, 14, 15, 16 and
// 17, and the library forms with the Dynix and Limerick check digits; every form ends with the
// modulo-127 check character unless the data carries its own.
//
// Map: character patterns | check characters | compaction | EncodeTelepen.
#include "symbology/telepen.h"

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

// Start and stop patterns in modules, bar first, with a placeholder for the length byte: the
// characters "_" and "z" for all forms but numeric 12, which has its own.
static const char kTelepenStart[] = "p111111111133";
static const char kTelepenStop[] = "p331111111111";
static const char kNumeric12Start[] = "p111111113113";
static const char kNumeric12Stop[] = "p311311111111";

// A byte of the compacted data that stands for no symbol character (a pair that is not two
// digits or a digit and "X").
constexpr uint8_t kNoSymbolCharacter = 255;

// The module pattern of symbol character c (the published Telepen rule): c with an even-parity
// bit 7, read from the least significant bit; a 1 bit is 1,1; two 0 bits with j one bits
// between them are 3,1 (j = 0), 3,3 (j = 1) or 1,3, (j - 2) times 1,1, 1,3.
static void TelepenPattern(int c, char *pattern) {
    int byte = c & 0x7F;
    int ones = 0;
    for (int b = byte; b; b >>= 1)
        ones += b & 1;
    if (ones % 2) byte |= 0x80;
    int out = 0;
    pattern[out++] = 'p';
    auto put = [&](char a, char b) {
        pattern[out++] = a;
        pattern[out++] = b;
    };
    for (int i = 0; i < 8;) {
        if ((byte >> i) & 1) {
            put('1', '1');
            i++;
            continue;
        }
        int j = i + 1;
        while (j < 8 && ((byte >> j) & 1))
            j++;
        const int between = j - i - 1;
        if (between == 0) {
            put('3', '1');
        } else if (between == 1) {
            put('3', '3');
        } else {
            put('1', '3');
            for (int m = 0; m < between - 2; m++)
                put('1', '1');
            put('1', '3');
        }
        i = j + 1;
    }
    pattern[out] = 0;
}

static const char *TelepenPatternAt(int value) {
    static char pattern[40];
    TelepenPattern(value, pattern);
    return pattern;
}
static PatternCodeTable sTelepenCodes = {TelepenPatternAt, 128, false};

static void AppendTelepenValue(int value) {
    AppendTablePattern(sTelepenCodes, value);
}

void AppendTelepenChar(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    AppendTelepenValue(uint8_t(gCodeData[pos]));
}

// ---- Check characters ----

static bool AppendDataByte(uint8_t b) {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1) return false;
    gCodeData[n] = char(b);
    gCodeData[n + 1] = 0;
    gCodeDataLength = n + 1;
    return true;
}

void AppendTelepenCheck() {
    // Only the characters that are drawn count, so that a reader finds the same sum.
    int sum = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++) {
        const int value = uint8_t(gCodeData[i]);
        if (value <= 127) sum += value;
    }
    const int r = sum % 127;
    AppendDataByte(uint8_t(r == 0 ? (sum == 0 ? 127 : 0) : 127 - r));
}

// 11 - (sum mod 11) as a character: 11 gives "0", 10 gives "X".
static char Mod11Character(int sum) {
    const int v = 11 - ((sum % 11) + 11) % 11;
    return v == 11 ? '0' : v == 10 ? 'X' : char('0' + v);
}

char AppendLimerickCheckDigit() {
    int sum = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        sum += (8 - i) * (gCodeData[i] - 48);
    const char digit = Mod11Character(sum);
    AppendDataByte(uint8_t(digit));
    return digit;
}

char AppendTelepenMod11CheckDigit() {
    static const int kWeights[8] = {7, 8, 4, 6, 3, 5, 2, 1};
    int sum = 0;
    for (int i = 1; i < gCodeDataLength && i < kCodeDataSize; i++)
        sum += (i <= 8 ? kWeights[i - 1] : 1) * (gCodeData[i] - 48);
    const char digit = Mod11Character(sum);
    AppendDataByte(uint8_t(digit));
    return digit;
}

// ---- Numeric compaction ----

static bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void CompactTelepenDigits() {
    int out = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i += 2) {
        const char a = gCodeData[i];
        uint8_t value = kNoSymbolCharacter;
        if (i + 1 >= gCodeDataLength) {
            // A lone last character (odd count in form 17) goes as its ASCII character.
            if (uint8_t(a) <= 127) value = uint8_t(a);
        } else {
            const char b = gCodeData[i + 1];
            if (IsDigit(a) && b == 'X')
                value = uint8_t(a - '0' + 17);
            else if (IsDigit(a) && IsDigit(b))
                value = uint8_t(10 * (a - '0') + (b - '0') + 27);
        }
        gCodeData[out++] = char(value);
    }
    gCodeData[out] = 0;
    gCodeDataLength = out;
}

// ---- EncodeTelepen ----

enum TelepenForm { kAscii, kLimerick, kNumeric12, kNumeric15, kNumeric14, kNumeric16, kNumeric17 };

static TelepenForm ChooseTelepenForm() {
    const int v = gCodeVariant;
    const char addOn = gSecondFieldLength > 0 ? gSecondField[0] : 0;
    if (v == 3) return kLimerick;
    if (addOn == '2' || v == 12) return kNumeric12;
    if (addOn == '5' || v == 15) return kNumeric15;
    if (addOn == '4' || v == 14) return kNumeric14;
    if (addOn == '6' || v == 16) return kNumeric16;
    if (addOn == '7' || v == 17) return kNumeric17;
    return kAscii;
}

static void PrefixSymbolCharacters(uint8_t first, uint8_t second) {
    const int n = gCodeDataLength;
    if (n < 0 || n + 3 > kCodeDataSize) return;
    std::memmove(gCodeData + 2, gCodeData, size_t(n) + 1);
    gCodeData[0] = char(first);
    gCodeData[1] = char(second);
    gCodeDataLength = n + 2;
}

// gCodeData becomes text (length characters).
static void SetDataText(const char *text, int length) {
    if (length < 0) length = 0;
    if (length > kCodeDataSize - 1) length = kCodeDataSize - 1;
    std::memmove(gCodeData, text, size_t(length));
    gCodeData[length] = 0;
    gCodeDataLength = length;
}

// The form-16 text row: the first three characters, a space, the fourth to the ninth, a space
// and the rest (for nine digits and the check digit: ddd dddddd c).
static void LayoutNumeric16Text(const char *kept, int keptLength) {
    char text[kCodeDataSize];
    int out = 0;
    for (int i = 0; i < keptLength && out < kCodeDataSize - 1; i++) {
        if ((i == 3 || i == 9) && out < kCodeDataSize - 2) text[out++] = ' ';
        text[out++] = kept[i];
    }
    SetDataText(text, out);
}

// The form-17 text row: "WP P", the data, a space and the Limerick digit.
static void LayoutNumeric17Text(const char *kept, int dataLength, char digit) {
    char text[kCodeDataSize];
    int out = 0;
    for (const char *p = "WP P"; *p; p++)
        text[out++] = *p;
    for (int i = 0; i < dataLength && out < kCodeDataSize - 3; i++)
        text[out++] = kept[i];
    text[out++] = ' ';
    text[out++] = digit;
    SetDataText(text, out);
}

int EncodeTelepen() {
    const int v = gCodeVariant;
    const int start = gElementCount;
    const TelepenForm form = ChooseTelepenForm();
    // The full form carries ASCII (0-127), the numeric forms digits: any other byte has no bars
    // (or gives the bars of other digits).
    if (form == kAscii
            ? RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength, [](char c) { return uint8_t(c) <= 127; })
            : RefuseNonDigits(gCodeData, 0, gCodeDataLength))
        return 1;
    char entered[kCodeDataSize];
    std::memcpy(entered, gCodeData, sizeof entered);
    const int enteredLength = gCodeDataLength;

    for (int i = 0; i < 7; i++)
        AppendElement(kElemEanSpace1);
    if (v == 2) {
        AppendDynixCheckDigit();
        int out = 0;
        for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
            if (gCodeData[i] != ' ') gCodeData[out++] = gCodeData[i];
        gCodeData[out] = 0;
        gCodeDataLength = out;
    }
    char kept[kCodeDataSize];
    std::memcpy(kept, gCodeData, sizeof kept);
    int keptLength = gCodeDataLength;

    AppendWidthPattern(form == kNumeric12 ? kNumeric12Start : kTelepenStart);
    char digit = 0;
    switch (form) {
    case kLimerick:
        PadToOddLength();
        digit = AppendLimerickCheckDigit();
        CompactTelepenDigits();
        break;
    case kNumeric12:
    case kNumeric15:
    case kNumeric14:
        PadToEvenLength();
        CompactTelepenDigits();
        break;
    case kNumeric16:
        digit = AppendTelepenMod11CheckDigit();
        if (keptLength < kCodeDataSize - 1) kept[keptLength++] = digit;
        PadToEvenLength();
        CompactTelepenDigits();
        break;
    case kNumeric17:
        digit = AppendLimerickCheckDigit();
        if (keptLength < kCodeDataSize - 1) kept[keptLength++] = digit;
        CompactTelepenDigits();
        PrefixSymbolCharacters(103, 15);
        break;
    case kAscii:
        break;
    }
    const int beforeCheck = gCodeDataLength;
    if (gNoCheckDigit == 0) AppendTelepenCheck();
    const bool checked = gCodeDataLength > beforeCheck;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        AppendTelepenChar(i);
    AppendWidthPattern(form == kNumeric12 ? kNumeric12Stop : kTelepenStop);

    switch (form) {
    case kLimerick: {
        char text[kCodeDataSize];
        std::memcpy(text, kept, sizeof text);
        if (keptLength < kCodeDataSize - 1) text[keptLength] = digit;
        SetDataText(text, keptLength + 1);
        break;
    }
    case kNumeric12:
    case kNumeric15:
    case kNumeric14:
        SetDataText(kept, keptLength);
        break;
    case kNumeric16:
        LayoutNumeric16Text(kept, keptLength);
        break;
    case kNumeric17:
        LayoutNumeric17Text(kept, keptLength - 1, digit);
        break;
    case kAscii:
        if (checked) gCodeDataLength--;
        break;
    }
    for (int i = 0; i < 7; i++)
        AppendElement(kElemEanSpace1);

    const bool refused = RefuseOverfullRow(start);
    if (!refused) {
        ExtendBarRows(3527);
        if (v == 2) {
            WrapStartStopAB();
            LayoutDynixHumanText();
        }
        if (gHumanReadable == 1) AppendHumanReadable();
    }

    if (v == 2)
        SetDataText(entered, enteredLength);
    else if (v == 3 || v == 7)
        SetDataText(kept, keptLength);
    return refused ? 1 : 0;
}
