// Code 16K (EN 12323): character values, padding, mode character, the two check characters and
// the rows of start pattern, separator bar, five inverted Code 128 characters and stop pattern.
#include "symbology2d/code16k.h"

#include "symbology/elements.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "symbology2d/datamatrix.h"

#include <cstring>

int gCode16KMode = 1;

const char kCode16KTooLongMessage[] = "Data too long for Code 16K, please shorten it.";

constexpr int kMaxRows = 16;
constexpr int kPad = 103;

void ResetCode16KGlobals() {
    gCode16KMode = 1;
}

// Appends one code per width digit, coloured by the matching letter of colours ("b" bar, "w"
// space): bars 1-4 as 190, 196, 202, 208 plus gBwrLevel (254 for 3 at level 0); spaces 1-4 as
// 59, 59 59, 61, 63.
static void AppendCode16KPattern(const char *colours, const char *widths) {
    for (int i = 0; colours[i] && widths[i]; i++) {
        const int w = widths[i] - '0';
        if (colours[i] == 'b') {
            static const int kBars[5] = {0, kElemEanBar1, kElemEanBar2, kElemEanBar3, kElemEanBar4};
            if (w < 1 || w > 4) continue;
            AppendElement(w == 3 && gBwrLevel == 0 ? kElemEanBar3Plain : kBars[w] + gBwrLevel);
        } else {
            switch (w) {
            case 1:
                AppendElement(kElemEanSpace1);
                break;
            case 2:
                AppendElement(kElemEanSpace1);
                AppendElement(kElemEanSpace1);
                break;
            case 3:
                AppendElement(kElemEanSpace3);
                break;
            case 4:
                AppendElement(kElemEanSpace4);
                break;
            default:
                break;
            }
        }
    }
}

static void AppendRowStart(int n) {
    AppendCode16KPattern("bwbw", kCode16KStartPatterns[n - 1]);
    AppendCode16KPattern("b", "1");
}

// Appends the stop pattern of row n, 13 and the start pattern and bar of row n + 1; returns n + 1.
static int StartCode16KRow(int n) {
    AppendCode16KPattern("wbwb", kCode16KStopPatterns[n - 1]);
    AppendElement(kRowEnd);
    AppendRowStart(n + 1);
    return n + 1;
}

int EncodeCode16K() {
    // Character values in symbol order: the mode character first, then data, pads, checks.
    int values[kMaxRows * 5 + 8];
    int n = 1;
    const int limit = kMaxRows * 5;
    bool tooLong = false;
    auto add = [&](int v) {
        if (n < limit)
            values[n++] = v;
        else
            tooLong = true;
    };
    const int length = int(std::strlen(gCodeData));
    for (int i = 0; i < length && !tooLong; i++) {
        const unsigned char c = (unsigned char)gCodeData[i];
        if (gCode16KMode == 2) {
            const bool digit = c >= '0' && c <= '9';
            const bool pair = digit && i + 1 < length && gCodeData[i + 1] >= '0' && gCodeData[i + 1] <= '9';
            if (pair) {
                add((c - '0') * 10 + (gCodeData[i + 1] - '0'));
                i++;
            } else if (digit) {
                add(100); // Code B for the final single digit
                add(c - 32);
            }
            continue;
        }
        // Sets A and B: characters below space and past the 96 set-B characters have no value.
        if (c < 32 || c > 127) continue;
        add(c - 32);
    }
    // Pads: a one-row symbol is filled to five, then the last row is filled to three, leaving
    // its last two places to the checks.
    if (n <= 5) {
        while (n < 5)
            add(kPad);
    }
    while (!tooLong && n % 5 != 3)
        add(kPad);
    if (tooLong || n + 2 > limit) {
        return RefuseData(0, kCode16KTooLongMessage);
    }
    const int rows = (n + 2) / 5;
    values[0] = 7 * (rows - 2) + gCode16KMode;
    int sum1 = 0, sum2 = 0;
    for (int k = 1; k <= n; k++) {
        sum1 += (k + 1) * values[k - 1];
        sum2 += k * values[k - 1];
    }
    const int c1 = sum1 % 107;
    const int c2 = (sum2 + (n + 1) * c1) % 107;
    values[n++] = c1;
    values[n++] = c2;

    int row = 1;
    AppendRowStart(row);
    for (int i = 0; i < n; i++) {
        if (i > 0 && i % 5 == 0) row = StartCode16KRow(row);
        AppendCode16KPattern("wbwbwb", kCode16KCharacters[values[i]]);
    }
    AppendCode16KPattern("wbwb", kCode16KStopPatterns[row - 1]);
    return 0;
}

int FindCharacter(const char *text, char character) {
    if (!text) return -1;
    for (int i = 0; text[i]; i++)
        if (text[i] == character) return i;
    return -1;
}
