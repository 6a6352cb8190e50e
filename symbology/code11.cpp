// Code 11 (family 19): the data is drawn as typed, its start/stop characters "*" included; no
// check digit is added.
#include "symbology/codabar.h"

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

// Code 11 characters (USD-8): bar, space, bar, space, bar; 1 = wide. Transcribed from
// tables/code11.txt.
struct Code11Pattern {
    char character;
    char flags[6];
};
static const Code11Pattern kCode11Patterns[12] = {
    {'0', "00001"}, {'1', "10001"}, {'2', "01001"}, {'3', "11000"}, {'4', "00101"}, // 0
    {'5', "10100"}, {'6', "01100"}, {'7', "00011"}, {'8', "10010"}, {'9', "10000"}, // 5
    {'-', "00100"}, {'*', "00110"},                                                 // 10
};

// Appends the elements of the Code 11 character at pos of gCodeData and its gap; nothing for a
// character Code 11 does not have.
static void AppendCode11Char(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const char c = gCodeData[pos];
    const int k = gBwrLevel;
    for (const auto &p : kCode11Patterns) {
        if (p.character != c) continue;
        for (int i = 0; i < 5; i++) {
            const bool wide = p.flags[i] == '1';
            if (i % 2 == 0)
                AppendElement((wide ? kElemWideBar : kElemNarrowBar) + k);
            else
                AppendElement(wide ? kElemWideSpace : kElemNarrowSpace);
        }
        AppendElement(kElemNarrowSpace);
        return;
    }
}

static bool HasCode11Pattern(char c) {
    for (const auto &p : kCode11Patterns)
        if (p.character == c) return true;
    return false;
}

int EncodeCode11() {
    // A character without a pattern has no bars: the symbol would carry other data than typed.
    if (RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength, HasCode11Pattern)) return 1;
    const int start = gElementCount;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        AppendCode11Char(i);
    if (RefuseOverfullRow(start)) return 1;
    ExtendBarRows(3527);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}
