// 2 of 5 (family 21): Industrial 2 of 5 (variant 0), the same digits with the IATA start and
// stop (variant 1), and Matrix 2 of 5 (variant 2). Fixed ratio 2.5:1, no check digit.
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

// The five widths of each digit, 1 = wide (the digit table shared by the 2 of 5 symbologies).
static const char kTwoOfFiveDigits[10][6] = {
    "00110", "10001", "01001", "11000", "00101", // 0
    "10100", "01100", "00011", "10010", "01010", // 5
};

// N/W a narrow or wide bar, n/w a narrow or wide space.
static void AppendElements(const char *elements) {
    const int k = gBwrLevel;
    for (const char *p = elements; *p; p++) {
        switch (*p) {
        case 'N':
            AppendElement(kElemNarrowBar + k);
            break;
        case 'W':
            AppendElement(kElemWideBar + k);
            break;
        case 'n':
            AppendElement(kElemNarrowSpace);
            break;
        case 'w':
            AppendElement(kElemWideSpace);
            break;
        default:
            break;
        }
    }
}

static void Append2of5Char(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const char c = gCodeData[pos];
    if (c == '*') {
        AppendElements("WnNnWn");
    } else if (c == '-') {
        AppendElements("WnWnNn");
    } else if (c >= '0' && c <= '9') {
        // Industrial and IATA: the bars carry the digit, each followed by a narrow space.
        for (int i = 0; i < 5; i++)
            AppendElements(kTwoOfFiveDigits[c - '0'][i] == '1' ? "Wn" : "Nn");
    }
}

static void AppendMatrix2of5Char(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const char c = gCodeData[pos];
    if (c < '0' || c > '9') return;
    const char *widths = kTwoOfFiveDigits[c - '0'];
    const int k = gBwrLevel;
    for (int i = 0; i < 5; i++) {
        const bool wide = widths[i] == '1';
        if (i % 2 == 0)
            AppendElement((wide ? kElemWideBar : kElemNarrowBar) + k);
        else
            AppendElement(wide ? kElemWideSpace : kElemNarrowSpace);
    }
    AppendElement(kElemNarrowSpace);
}

int Encode2of5() {
    static const char *const kStarts[3] = {"WnWnNn", "NnNn", "WnNnNn"};
    static const char *const kStops[3] = {"WnNnWn", "WnN", "WnNnN"};
    const int v = gCodeVariant;
    const bool known = v >= 0 && v <= 2;
    const int start = gElementCount;
    if (known) AppendElements(kStarts[v]);
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++) {
        if (v == 2)
            AppendMatrix2of5Char(i);
        else
            Append2of5Char(i);
    }
    if (known) AppendElements(kStops[v]);
    if (RefuseOverfullRow(start)) return 1;
    ExtendBarRows(3527);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}
