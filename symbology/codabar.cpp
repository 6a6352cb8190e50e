// Codabar (family 8: plain, Film, Dynix, Ameritech and MSI forms) and the library check digits,
// start/stop wrappers and grouped human-readable layouts shared with Code 39, MSI and Telepen.
//
// Map: Codabar patterns | check digits | wrappers and layouts | EncodeCodabar.
#include "symbology/codabar.h"

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <algorithm>
#include <cstring>

// Codabar characters (EN 798 / AIM USS-Codabar), two-width form: bar, space, bar, space, bar,
// space, bar; 1 = wide. Transcribed from tables/codabar.txt.
struct CodabarPattern {
    char character;
    char flags[8];
};
static constexpr CodabarPattern kCodabarPatterns[20] = {
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"}, // 0
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"}, // 5
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"}, // 10
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"}, // 15
};

// The seven codes of every byte's character at bar-width level 0 (bars raised by the level when
// written), with their number (0 for a byte without one), built once at compile time. The
// alternative start/stop names T, N, * and E draw as A, B, C and D.
struct CodabarCodeTable {
    uint8_t codes[256][7];
    uint8_t count[256];
    constexpr CodabarCodeTable() : codes(), count() {
        for (int b = 0; b < 256; b++) {
            char c = char(b);
            if (c == 'T') c = 'A';
            if (c == 'N') c = 'B';
            if (c == '*') c = 'C';
            if (c == 'E') c = 'D';
            for (const auto &p : kCodabarPatterns) {
                if (p.character != c) continue;
                for (int i = 0; i < 7; i++) {
                    const bool wide = p.flags[i] == '1';
                    codes[b][i] = i % 2 == 0 ? (wide ? kElemWideBar : kElemNarrowBar)
                                             : (wide ? kElemWideSpace : kElemNarrowSpace);
                }
                count[b] = 7;
            }
        }
    }
};
static constexpr CodabarCodeTable kCodabarCodes;

// Appends the elements of the Codabar character at pos of gCodeData and the gap after it.
static void AppendCodabarChar(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const int k = gBwrLevel;
    const uint8_t b = uint8_t(gCodeData[pos]);
    uint8_t codes[10];
    int n = kCodabarCodes.count[b];
    for (int i = 0; i < n; i++)
        codes[i] = uint8_t(kCodabarCodes.codes[b][i] + (i % 2 == 0 ? k : 0));
    // The inter-character gap follows every character, drawn or not; Film widens it.
    codes[n++] = kElemNarrowSpace;
    if (gCodeVariant == 1) {
        codes[n++] = kElemWideSpace;
        codes[n++] = kElemEanSpace1;
    }
    AppendElements(codes, n);
}

// ---- Check digits ----
// Each character counts with its code minus 48 (a digit's value); remainders truncate.

static bool AppendCheckCharacter(int digit) {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1) return false;
    gCodeData[n] = char('0' + digit);
    gCodeData[n + 1] = 0;
    gCodeDataLength = n + 1;
    return true;
}

static int Mod10Digit(int sum) {
    return (10 - sum % 10) % 10;
}

void AppendDynixCheckDigit() {
    int sum = 0, position = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++) {
        const char c = gCodeData[i];
        if (c == ' ') continue;
        const int v = c - 48;
        if (position % 2 == 1) {
            sum += v;
        } else {
            sum += (2 * v) % 10;
            if (c > '4') sum += 1;
        }
        position++;
    }
    AppendCheckCharacter(Mod10Digit(sum));
}

void AppendAmeritechCheckDigit() {
    int sum = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++) {
        const int v = gCodeData[i] - 48;
        if (i % 2 == 0)
            sum += 2 * v >= 10 ? 2 * v - 9 : 2 * v;
        else
            sum += v;
    }
    AppendCheckCharacter(Mod10Digit(sum));
}

void AppendMsiCheckDigit(char *text) {
    const int n = int(strnlen(text, kCodeDataSize));
    if (n >= kCodeDataSize - 1) return;
    int sum = 0;
    for (int i = n - 1, position = 1; i >= 0; i--, position++) {
        const int v = text[i] - 48;
        if (position % 2 == 1)
            sum += 2 * v < 10 ? 2 * v : 2 * v - 9;
        else
            sum += v;
    }
    text[n] = char('0' + Mod10Digit(sum));
    text[n + 1] = 0;
    gCodeDataLength++;
    // The human text's length never passes its array (characters the data dropped still count).
    if (gHumanTextLength < kCodeDataSize - 1) gHumanTextLength++;
}

// ---- Start/stop wrappers and grouped layouts ----

static void Wrap(char front, char back) {
    const int n = gCodeDataLength;
    if (n < 0 || n + 3 > kCodeDataSize) return;
    std::memmove(gCodeData + 1, gCodeData, size_t(n));
    gCodeData[0] = front;
    gCodeData[n + 1] = back;
    gCodeData[n + 2] = 0;
    gCodeDataLength = n + 2;
}

void WrapStartStopAB() {
    Wrap('A', 'B');
}

void WrapStartStopBA() {
    Wrap('B', 'A');
}

int CountHumanTextSpaces() {
    int count = 0;
    for (int i = 0; i < kCodeDataSize && gHumanText[i]; i++)
        if (gHumanText[i] == ' ') count++;
    return count;
}

// Two spaces before the character at pos, when that character exists and there is room.
static void InsertTwoSpaces(int pos) {
    const int n = gCodeDataLength;
    if (pos < 0 || pos >= n || n + 3 > kCodeDataSize) return;
    std::memmove(gCodeData + pos + 2, gCodeData + pos, size_t(n - pos) + 1);
    gCodeData[pos] = ' ';
    gCodeData[pos + 1] = ' ';
    gCodeDataLength = n + 2;
}

static void LayoutGroupedHumanText(int first, int second, int third) {
    // Step 1: drop the start and stop characters (or the two placeholders).
    int n = gCodeDataLength - 2;
    if (n < 0) n = 0;
    if (n > kCodeDataSize - 1) n = kCodeDataSize - 1;
    if (gCodeDataLength >= 2) std::memmove(gCodeData, gCodeData + 1, size_t(n));
    gCodeData[n] = 0;
    gCodeDataLength = n;

    if (CountHumanTextSpaces() == 0) {
        // Later positions first, so that the earlier ones keep their places.
        InsertTwoSpaces(third);
        InsertTwoSpaces(second);
        InsertTwoSpaces(first);
        return;
    }
    // The text follows the spaces of gHumanText, with one more position for the check digit.
    char laid[kCodeDataSize];
    const int patternLength = int(strnlen(gHumanText, kCodeDataSize - 2));
    int out = 0, next = 0;
    for (int j = 0; j <= patternLength && out < kCodeDataSize - 1; j++) {
        if (j < patternLength && gHumanText[j] == ' ') {
            laid[out++] = ' ';
        } else {
            if (next >= n) break;
            laid[out++] = gCodeData[next++];
        }
    }
    std::memcpy(gCodeData, laid, size_t(out));
    gCodeData[out] = 0;
    gCodeDataLength = out;
}

void LayoutDynixHumanText() {
    LayoutGroupedHumanText(1, 5, 13);
}

void LayoutMod10HumanText() {
    LayoutGroupedHumanText(1, 5, 10);
}

// ---- EncodeCodabar ----

static bool IsCodabarStartStop(char c) {
    return (c >= 'A' && c <= 'E') || c == 'T' || c == 'N' || c == '*';
}

// True when the text to be drawn (start/stop characters in place) holds a byte without a pattern,
// or a start/stop character anywhere but first or last, where a reader stops.
static bool HasCodabarDataFault() {
    const int n = std::min(gCodeDataLength, kCodeDataSize - 1);
    for (int i = 0; i < n && gCodeData[i]; i++) {
        const char c = gCodeData[i];
        if (kCodabarCodes.count[uint8_t(c)] == 0) return true;
        if (IsCodabarStartStop(c) && i != 0 && i != n - 1) return true;
    }
    return false;
}

int EncodeCodabar() {
    // The check digits, start/stop characters and the grouped text go into gCodeData for the bars
    // and the text row only: the data is put back afterwards. They reach at most a few bytes past
    // the longer of the data and the human text (whose spaces the grouping follows), so only the
    // bytes up to there are kept.
    char saved[kCodeDataSize];
    const size_t reach = std::max(strnlen(gCodeData, kCodeDataSize), strnlen(gHumanText, kCodeDataSize));
    const size_t kept = std::min(sizeof saved, reach + 16);
    std::memcpy(saved, gCodeData, kept);
    const int savedLength = gCodeDataLength;
    const int savedHumanLength = gHumanTextLength;
    const int v = gCodeVariant;
    const int start = gElementCount;

    if (v == 0 && gNoCheckDigit == 0) {
        AppendDynixCheckDigit();
        WrapStartStopAB();
    } else if (v == 2) {
        AppendAmeritechCheckDigit();
        WrapStartStopAB();
    } else if (v == 3) {
        AppendMsiCheckDigit(gCodeData);
        WrapStartStopBA();
    }
    if (HasCodabarDataFault()) {
        std::memcpy(gCodeData, saved, kept);
        gCodeDataLength = savedLength;
        gHumanTextLength = savedHumanLength;
        return RefuseData(kAlertNotAllowed);
    }
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        AppendCodabarChar(i);

    const bool refused = RefuseOverfullRow(start);
    if (!refused) {
        ExtendBarRows(7055);
        if (v == 0 && gNoCheckDigit == 0)
            LayoutDynixHumanText();
        else if (v == 2 || v == 3)
            LayoutMod10HumanText();
        if (gHumanReadable == 1) AppendHumanReadable();
    }

    std::memcpy(gCodeData, saved, kept);
    gCodeDataLength = savedLength;
    gHumanTextLength = savedHumanLength;
    return refused ? 1 : 0;
}
