// Pharmacode (family 17: Laetus standard, miniature and bar input) and the SICK binary code
// (family 12): bars only, narrow and wide, each followed by one space.
#include "symbology/pharmacode.h"
#include "symbology/codetypes.h"

#include "output/globals/colours.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <climits>
#include <cstdio>
#include <cstring>

constexpr int kPharmacodeMax = 4194302; // 21 wide bars
constexpr int kSickMax = 32767;         // 15 bars

static bool IsMiniature() {
    return gCodeFamily == kFamilyPharmacode && gCodeVariant == 1;
}

static void AppendNarrowBar() {
    const int k = gBwrLevel;
    AppendElement(IsMiniature() ? kElemEanBar1 + k : kElemModuleBar + k);
    AppendElement(IsMiniature() ? kElemEanSpace2 : kElemTwoModuleSpace);
}

static void AppendWideBar() {
    const int k = gBwrLevel;
    if (IsMiniature()) {
        AppendElement(kElemEanBar3 + k);
        AppendElement(kElemEanSpace2);
        return;
    }
    AppendElement(kElemModuleBar);
    AppendElement(kElemModuleBar);
    AppendElement(kElemModuleBar + k);
    AppendElement(kElemTwoModuleSpace);
}

// A signed 32-bit decimal number at the start of text (up to length characters), as "%d"
// reads it; false when there is none or it does not fit.
static bool ReadDecimal(const char *text, int length, int *value) {
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long n = 0;
    const int first = i;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; i++) {
        n = n * 10 + (text[i] - '0');
        if (n > (long long)INT_MAX + 1) return false;
    }
    if (i == first) return false;
    if (negative) n = -n;
    if (n < INT_MIN || n > INT_MAX) return false;
    *value = int(n);
    return true;
}

// The number written in the first length characters of text when they are all digits (at least
// one) and it is from 1 to max, a value the code has bars for; false otherwise.
static bool ReadCarriedValue(const char *text, int length, int max, int *value) {
    if (length <= 0) return false;
    for (int i = 0; i < length; i++)
        if (text[i] < '0' || text[i] > '9') return false;
    return ReadDecimal(text, length, value) && *value >= 1 && *value <= max;
}

// Appends the bars and spaces of the one-track Pharmacode of n, in the size of the current
// variant; nothing for n below 1 or above 4,194,302.
static void AppendPharmacodeBars(int n) {
    if (n < 1 || n > kPharmacodeMax) return;
    // n = sum of w_i 2^i with every w_i 1 or 2, found from the lowest bar up; drawn highest first.
    bool wide[24];
    int count = 0;
    while (n > 0 && count < 24) {
        wide[count] = n % 2 == 0;
        n = wide[count] ? (n - 2) / 2 : (n - 1) / 2;
        count++;
    }
    for (int i = count - 1; i >= 0; i--) {
        if (wide[i])
            AppendWideBar();
        else
            AppendNarrowBar();
    }
}

int PharmacodeFromBars(const char *text, int length) {
    if (length > 30) return 0;
    long long n = 0;
    for (int i = 0; i < length; i++) {
        const int p = length - 1 - i;
        n += (text[i] == '0' ? 1LL : 2LL) << p;
    }
    return n > INT_MAX ? 0 : int(n);
}

// On a transparent label over a strongly cyan or magenta background the space before the last
// bar is widened.
static void WidenSpaceBeforeLastBar(int start) {
    int i = gElementCount - 1;
    while (i >= start && !HasPositiveWidth(gElementBuffer[i]))
        i--;
    while (i >= start && HasPositiveWidth(gElementBuffer[i]))
        i--;
    if (i >= start && !HasPositiveWidth(gElementBuffer[i]))
        gElementBuffer[i] = IsMiniature() ? kElemEanSpace3 : kElemThreeModuleSpace;
}

int EncodePharmacode() {
    const int start = gElementCount;
    const int length = gCodeDataLength < kCodeDataSize ? gCodeDataLength : kCodeDataSize - 1;
    int end = 0;
    while (end < length && gCodeData[end] != ' ')
        end++;
    int next = end;
    while (next < length && gCodeData[next] == ' ')
        next++;
    gCodeDataLength = next;

    // The first number must be one the code has bars for (as bars typed as 0 and 1 in the bar
    // input form): anything else made no bars, or the bars of another number, yet counted as made.
    if (gCodeVariant == 2) {
        for (int i = 0; i < end; i++)
            if (gCodeData[i] != '0' && gCodeData[i] != '1') return RefuseData(kAlertNotAllowed);
        if (end == 0 || end > 21) return RefuseData(kAlertNotAllowed);
    } else {
        int value = 0;
        if (!ReadCarriedValue(gCodeData, end, kPharmacodeMax, &value)) return RefuseData(kAlertNotAllowed);
    }
    // The second code of the add-on field likewise.
    if (gSecondFieldLength > 0) {
        int value = 0;
        if (!ReadCarriedValue(gSecondField, gSecondFieldLength, kPharmacodeMax, &value))
            return RefuseData(kAlertNotAllowed);
    }
    int number = 0;
    if (gCodeVariant == 2) {
        number = PharmacodeFromBars(gCodeData, end);
        std::snprintf(gCodeData, kCodeDataSize, "%d", number);
        gCodeDataLength = int(std::strlen(gCodeData));
        gHumanTextLength = gCodeDataLength;
    } else if (!ReadDecimal(gCodeData, end, &number)) {
        number = 0;
    }
    AppendPharmacodeBars(number);

    int second = 0;
    if (gSecondFieldLength > 0 && ReadDecimal(gSecondField, gSecondFieldLength, &second)) AppendPharmacodeBars(second);

    if (gTransparent == 1 && (gBackgroundCyan > 60 || gBackgroundMagenta > 60)) WidenSpaceBeforeLastBar(start);
    ExtendBarRows(7055);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int EncodeSick() {
    int value = 0;
    // A value the code has no bars for (not a number, 0, above 32767) made an empty symbol.
    if (!ReadCarriedValue(gCodeData, gCodeDataLength, kSickMax, &value)) return RefuseData(kAlertNotAllowed);
    int topWeight = 0;
    for (int w = 1; w <= 16384 && w <= value; w *= 2)
        topWeight = w;
    // A number in the add-on field asks for a wider code: its largest power of two (at most
    // 16384) becomes the top weight when that is above the value's own, giving leading 0 bars.
    int asked = 0;
    if (value > 0 && gSecondFieldLength > 0 && ReadDecimal(gSecondField, gSecondFieldLength, &asked))
        for (int w = 1; w <= 16384 && w <= asked; w *= 2)
            if (w > topWeight) topWeight = w;
    for (int weight = topWeight; weight >= 1; weight /= 2) {
        if (value >= weight) {
            AppendWideBar();
            value -= weight;
        } else {
            AppendNarrowBar();
        }
    }
    ExtendBarRows(7055);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}
