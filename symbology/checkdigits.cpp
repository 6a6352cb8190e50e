// The data checks and rewrites the encoders share: the length check of the fixed-length types,
// padding to odd or even length, the GS1 modulo-10 check digit and the small string helpers.
#include "frame/globals/globals.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

static void ClearAddOn() {
    gAddOnLength = 0;
    gSecondFieldLength = 0;
    gSecondField[0] = 0;
}

int CheckDataLength(const char *name, int digits, int addOnA, int addOnB) {
    if (gCodeDataLength >= digits && gCodeFamily != kFamilyIssn && digits >= 0 && digits < kCodeDataSize) {
        gCodeDataLength = digits;
        gCodeData[digits] = 0;
        if (gCodeFamily == kFamilyBookland) {
            gHumanTextLength = digits;
        } else {
            // The human text may be shorter than the data (Halfords shows only the item code the
            // maker put its prefix in front of): its length is never counted past its end, where
            // an earlier code's text may still stand.
            gHumanTextLength = std::min(digits, int(strnlen(gHumanText, size_t(digits))));
            gHumanText[digits] = 0;
        }
    }
    if (gCodeFamily == kFamilyIssn && gCodeDataLength == 9) return 0;
    if (gNoLengthCheck != 1 && gCodeDataLength < digits) {
        char text[300];
        std::snprintf(text, sizeof text, "%s needs %d digits.", name && name[0] ? name + 1 : "", digits);
        return RefuseData(0, text);
    }
    if (addOnA != 0 && gNoLengthCheck != 1 && gSecondFieldLength > 0 && gSecondFieldLength != addOnA &&
        gSecondFieldLength != addOnB)
        ClearAddOn();
    return 0;
}

int RefuseNonDigits(const char *text, int from, int to) {
    return RefuseUncarriedCharacters(text, from, to, [](char c) { return c >= '0' && c <= '9'; });
}

// The text right-aligned in width characters with "0" on the left; a longer text keeps its first
// width characters. Its new length.
static int PadWithZeros(char *text, int length, int width) {
    length = std::clamp(length, 0, kCodeDataSize - 1);
    width = std::clamp(width, 0, kCodeDataSize - 1);
    length = int(strnlen(text, size_t(length)));
    if (length < width) {
        std::memmove(text + (width - length), text, size_t(length));
        std::memset(text, '0', size_t(width - length));
    }
    text[width] = 0;
    return width;
}

int RefuseOverlongData(const char *record) {
    const int digits = gExpectedDigits;
    if (digits <= 0 || digits >= kCodeDataSize - 1) return 0;
    if (gCodeDataLength <= digits + 1) return 0;
    char text[600];
    if (record)
        std::snprintf(text, sizeof text, "%.255s needs %d digits. (%.255s)", gCodeTypeName, digits, record);
    else
        std::snprintf(text, sizeof text, "%.255s needs %d digits.", gCodeTypeName, digits);
    return RefuseData(0, text);
}

int FitDataToCodeType() {
    if (gUnknownCodeTypeName[0]) {
        char text[600];
        std::snprintf(text, sizeof text, "%s is not a code type.", gUnknownCodeTypeName);
        return RefuseData(0, text);
    }
    if (RefuseOverlongData() != 0) return 1;
    const int digits = gExpectedDigits;
    if (digits <= 0 || digits >= kCodeDataSize - 1) return 0;
    gCodeDataLength = PadWithZeros(gCodeData, gCodeDataLength, digits);
    gHumanTextLength = PadWithZeros(gHumanText, gHumanTextLength, digits);
    return 0;
}

// Shifts a text one place right, with its terminator, and puts c in front.
static void PrependChar(char *text, int &length, char c) {
    if (length < 0 || length >= kCodeDataSize - 1) return;
    std::memmove(text + 1, text, size_t(length) + 1);
    text[0] = c;
    length++;
}

void PadToOddLength() {
    if (gCodeDataLength % 2 == 0) PrependChar(gCodeData, gCodeDataLength, '0');
}

void PadToEvenLength() {
    if (gCodeDataLength % 2 != 0) PrependChar(gCodeData, gCodeDataLength, '0');
}

void AppendMod10CheckDigit() {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1) return;
    int sum = 0;
    for (int i = n - 1, weight = 3; i >= 0; i--, weight = 4 - weight)
        sum += (gCodeData[i] - '0') * weight;
    int digit = (10 - sum % 10) % 10;
    if (digit < 0) digit += 10;
    gCodeData[n] = char('0' + digit);
    gCodeData[n + 1] = 0;
    gCodeDataLength = n + 1;
}

void CopyPString(unsigned char *destination, const unsigned char *source) {
    std::memmove(destination, source, size_t(source[0]) + 1);
}

void RemoveDataSeparators() {
    int out = 0;
    for (int i = 0; i < gCodeDataLength && gCodeData[i]; i++)
        if (gCodeData[i] != '-' && gCodeData[i] != ' ') gCodeData[out++] = gCodeData[i];
    gCodeData[out] = 0;
    gCodeDataLength = out;
}
