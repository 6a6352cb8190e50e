// Interleaved 2 of 5 in the forms the system offers: ITF-14 and its retailer variants, DUN-16,
// ITF Ethel Austin (EncodeItf) and the ITF-6 frame (EncodeItf6). Bearer bars are added by the
// drawing, not here.
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/rows.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <cstring>

namespace {

// Interleaved 2 of 5 digit patterns (ISO/IEC 16390): N narrow, W wide. The five elements are
// a digit's bars when it stands first in a pair and its spaces when it stands second.
const char *const kItfPatterns[10] = {
    "NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", // 0
    "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN", // 5
};

constexpr int kQuietSpace = 160; // 1 mm of quiet zone
constexpr int kShortSpace = 41;  // 0.3 mm

constexpr int kAlertTooLarge = 69; // "Barcode too large for memory, reduce scale by half."

// The entered data (restored for Next, Next 9 and Accessorize10, and when data is refused).
char gEntryData[kCodeDataSize];
int gEntryDataLength;
int gEntryHumanLength;

void AppendRepeated(int code, int count) {
    for (int i = 0; i < count; i++)
        AppendElement(code);
}

// The wide-to-narrow ratio code in force: the ITF types set 5 (2.5:1); the value -1 follows
// the magnification as the binary patterns do; any other value is taken as 2.5:1 so that a
// symbol always has its wide elements.
int ItfRatio() {
    switch (gWideRatio) {
    case 0:
    case 2:
    case 3:
    case 5:
        return gWideRatio;
    case -1:
        if (gMagnification >= 100) return 3;
        if (gMagnification >= 75) return 5;
        if (gMagnification >= 50) return 0;
        return 2;
    default:
        return 5;
    }
}

int DigitAt(int position) {
    if (position < 0 || position >= gCodeDataLength) return -1;
    const char c = gCodeData[position];
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

bool HasOnlyDigits() {
    for (int i = 0; i < gCodeDataLength; i++)
        if (DigitAt(i) < 0) return false;
    return true;
}

// Appends c to gCodeData (and to gHumanText when withHuman); both lengths grow by one.
void AppendDataChar(char c, bool withHuman) {
    if (gCodeDataLength >= 0 && gCodeDataLength < kCodeDataSize - 1) {
        gCodeData[gCodeDataLength++] = c;
        gCodeData[gCodeDataLength] = 0;
    }
    if (gHumanTextLength >= 0 && gHumanTextLength < kCodeDataSize - 1) {
        if (withHuman) gHumanText[gHumanTextLength] = c;
        gHumanTextLength++;
        if (withHuman) gHumanText[gHumanTextLength] = 0;
    }
}

void PrependDataChar(char c) {
    if (gCodeDataLength < 0 || gCodeDataLength >= kCodeDataSize - 1) return;
    std::memmove(gCodeData + 1, gCodeData, size_t(gCodeDataLength) + 1);
    gCodeData[0] = c;
    gCodeDataLength++;
}

void SaveEntryData() {
    gEntryDataLength =
        gCodeDataLength < 0 ? 0 : (gCodeDataLength < kCodeDataSize ? gCodeDataLength : kCodeDataSize - 1);
    std::memcpy(gEntryData, gCodeData, size_t(gEntryDataLength));
    gEntryData[gEntryDataLength] = 0;
    gEntryHumanLength = gHumanTextLength;
}

// Puts the entered data back, optionally followed by the check digit.
void RestoreEntryData(char check) {
    std::memcpy(gCodeData, gEntryData, size_t(gEntryDataLength) + 1);
    gCodeDataLength = gEntryDataLength;
    if (check) {
        gCodeData[gCodeDataLength++] = check;
        gCodeData[gCodeDataLength] = 0;
    }
}

// The digit pairs of gCodeData: the first digit's bars interleaved with the second's spaces.
// The codes of one wide bar or wide space at the ratio in force, into out; returns their number.
static int ItfWideCodes(bool bar, int ratio, int k, uint8_t *out) {
    switch (ratio) {
    case 0:
        out[0] = bar ? kElemNarrowBar : kElemNarrowSpace;
        out[1] = uint8_t(bar ? kElemNarrowBar + k : kElemNarrowSpace);
        return 2;
    case 2:
        out[0] = uint8_t(bar ? kElemWideBar22 + k : kElemWideSpace22);
        return 1;
    case 3:
        out[0] = bar ? kElemNarrowBar : kElemNarrowSpace;
        out[1] = bar ? kElemNarrowBar : kElemNarrowSpace;
        out[2] = uint8_t(bar ? kElemNarrowBar + k : kElemNarrowSpace);
        return 3;
    default:
        out[0] = uint8_t(bar ? kElemWideBar + k : kElemWideSpace);
        return 1;
    }
}

void AppendDigitPairs() {
    // Each pair is built in a small row of codes and appended at once.
    const int ratio = ItfRatio();
    const int k = gBwrLevel;
    uint8_t codes[5 * 6];
    for (int p = 0; p + 1 < gCodeDataLength; p += 2) {
        const int first = DigitAt(p), second = DigitAt(p + 1);
        int n = 0;
        for (int element = 0; element < 5; element++) {
            if (first >= 0) {
                if (kItfPatterns[first][element] == 'W')
                    n += ItfWideCodes(true, ratio, k, codes + n);
                else
                    codes[n++] = uint8_t(kElemNarrowBar + k);
            }
            if (second >= 0) {
                if (kItfPatterns[second][element] == 'W')
                    n += ItfWideCodes(false, ratio, k, codes + n);
                else
                    codes[n++] = kElemNarrowSpace;
            }
        }
        AppendElements(codes, n);
    }
}

void AppendStartPattern() {
    const int k = gBwrLevel;
    AppendElement(kElemNarrowBar + k);
    AppendElement(kElemNarrowSpace);
    AppendElement(kElemNarrowBar + k);
    AppendElement(kElemNarrowSpace);
}

void AppendQuietZoneItf() {
    AppendRepeated(kQuietSpace, 10);
    if (gHGauges != 0) AppendRepeated(kQuietSpace, 3);
    AppendRepeated(kShortSpace, 3);
}

} // namespace

// A wide bar in the form the wide-to-narrow ratio (gWideRatio) chooses.
static void AppendItfWideBar() {
    const int k = gBwrLevel;
    switch (ItfRatio()) {
    case 0:
        AppendElement(kElemNarrowBar);
        AppendElement(kElemNarrowBar + k);
        break;
    case 2:
        AppendElement(kElemWideBar22 + k);
        break;
    case 3:
        AppendElement(kElemNarrowBar);
        AppendElement(kElemNarrowBar);
        AppendElement(kElemNarrowBar + k);
        break;
    default:
        AppendElement(kElemWideBar + k);
        break;
    }
}

// The Next prefix: the first character of text (gCodeData) becomes two digits ("M" 23, "N" 24,
// "0" 00, "1" 01, "2" 02, "9" 09, "A" 11, "B" 12, "Z" 36); both lengths grow by one. Any other
// first character leaves the text as it is.
static void MapItfPrefixLetter(char *text) {
    static const struct {
        char letter;
        const char *digits;
    } kPrefixes[] = {
        {'M', "23"}, {'N', "24"}, {'0', "00"}, {'1', "01"}, {'2', "02"},
        {'9', "09"}, {'A', "11"}, {'B', "12"}, {'Z', "36"},
    };
    if (text != gCodeData || gCodeDataLength < 1 || gCodeDataLength >= kCodeDataSize - 1) return;
    for (const auto &prefix : kPrefixes) {
        if (text[0] != prefix.letter) continue;
        std::memmove(text + 1, text, size_t(gCodeDataLength) + 1);
        text[0] = prefix.digits[0];
        text[1] = prefix.digits[1];
        gCodeDataLength++;
        gHumanTextLength++;
        return;
    }
}

int EncodeItf() {
    const int variant = gCodeVariant;
    const int k = gBwrLevel;
    SaveEntryData();

    // Variant data: Next maps its prefix letter, Next 9 puts "9" in front, the Accessorize
    // types append "0" (to the human text as well, which shows what the symbol carries).
    if (variant == 2) MapItfPrefixLetter(gCodeData);
    if (variant == 16) {
        PrependDataChar('9');
        gHumanTextLength++;
    }
    if (variant == 7 || variant == 8) AppendDataChar('0', true);
    if (gNoCheckDigit == 0) {
        PadToOddLength();
        AppendMod10CheckDigit();
    } else {
        PadToEvenLength();
    }
    if (!HasOnlyDigits()) {
        return RefuseData(kAlertNotAllowed);
    }

    if (variant == 1) AppendElement(kElemWideBar);
    AppendQuietZoneItf();
    AppendStartPattern();
    AppendDigitPairs();
    AppendItfWideBar();
    AppendElement(kElemNarrowSpace);
    AppendElement(kElemNarrowBar + k);
    AppendQuietZoneItf();
    if (variant == 1) AppendElement(kElemWideBar);
    if (gElementCount >= kElementBufferSize) {
        return RefuseData(kAlertTooLarge);
    }
    ExtendBarRows(gCodeFamily == kFamilyItfEthelAustin ? 3527 : 7055);

    // The human-readable row reads the check digit at the end of gCodeData: it is taken
    // before the entered text is put back, and follows that text.
    const char check = (gNoCheckDigit == 0 && gCodeDataLength > 0) ? gCodeData[gCodeDataLength - 1] : 0;
    if (variant == 2 || variant == 16 || variant == 7) {
        // The check digit follows the entered text only for the text row, which reads it there;
        // without the row Next and Next 9 keep the entered text alone.
        const bool next = variant == 2 || variant == 16;
        RestoreEntryData(next && gHumanReadable != 1 ? 0 : check);
        gHumanTextLength = gEntryHumanLength;
        if (gHumanTextLength >= 0 && gHumanTextLength < kCodeDataSize) gHumanText[gHumanTextLength] = 0;
    }
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int EncodeItf6() {
    const int k = gBwrLevel;
    SaveEntryData();
    PadToEvenLength();
    if (!HasOnlyDigits()) {
        return RefuseData(kAlertNotAllowed);
    }
    const int captionLength = gCodeDataLength < 6 ? gCodeDataLength : 6;
    std::memcpy(gCaptionText, gCodeData, size_t(captionLength));
    gCaptionText[captionLength] = 0;
    gCaptionLength = captionLength;

    AppendRepeated(kQuietSpace, 2);
    AppendStartPattern();
    AppendDigitPairs();
    AppendElement(kElemWideBar + k); // the 2.5:1 wide bar whatever the ratio
    AppendElement(kElemNarrowSpace);
    AppendElement(kElemNarrowBar + k);
    AppendRepeated(kQuietSpace, 2);
    if (gElementCount >= kElementBufferSize) {
        return RefuseData(kAlertTooLarge);
    }
    ExtendBarRows(1763);
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}
