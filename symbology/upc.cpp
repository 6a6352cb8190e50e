// UPC-A with its NDC and GAP variants (the EAN-13 symbol of the data with "0" in front, its
// own guard row and human-readable rows) and UPC-E (zero suppression, parity by the check
// digit, the six-bar end guard), each with an optional 2- or 5-digit add-on.
//
// Map: UPC-A | UPC-E expansion and zero suppression | UPC-E rows.
#include "symbology/ean.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int kAlertNotUpcE = 65; // "Not a valid UPC-e"

void AppendRepeated(int code, int count) {
    for (int i = 0; i < count; i++)
        AppendElement(code);
}

void MarkGuardBar(int rowStart, int offset) {
    const int i = rowStart + offset;
    if (i >= 0 && i < gElementCount) gElementBuffer[i] = uint8_t(kElemEanGuardBar + gBwrLevel);
}

void AppendCodeDataChars(int from, int to) {
    if (to >= kCodeDataSize) to = kCodeDataSize - 1;
    if (from >= 0 && to >= from) AppendElements(reinterpret_cast<const uint8_t *>(gCodeData) + from, to - from + 1);
}

void AppendGuardBars() {
    const int k = gBwrLevel;
    AppendElement(kElemEanBar1 + k);
    AppendElement(kElemEanSpace1);
    AppendElement(kElemEanBar1 + k);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ---- UPC-A human-readable rows ----

// The standard text row: D1, the left digits, the right digits, D12.
void AppendUpcATextRow() {
    AppendCodeDataChars(1, 1);
    AppendRepeated(kElemEanSpace1, 8);
    AppendSevenModuleSpace();
    AppendCodeDataChars(2, 6);
    AppendRepeated(kElemEanSpace1, 4);
    AppendCodeDataChars(7, 11);
    AppendSevenModuleSpace();
    AppendRepeated(kElemEanSpace1, 3);
    AppendCodeDataChars(12, 12);
}

void AppendUpcAHumanRows() {
    const int rowStart = LastRowStart();
    if (gAddOnLength != 0) gEncodingAddOn = 0;
    if (gGuardBarsExtended == 1) {
        MarkGuardBar(rowStart, 34);
        MarkGuardBar(rowStart, 36);
    }
    // Guard row: the outer guards and the first and last symbol characters reach one row
    // further down than the other bars.
    AppendSevenModuleSpace();
    AppendRepeated(kElemEanSpace1, 4);
    AppendGuardBars();
    AppendSetADigit(1);
    for (int position = 2; position <= 6; position++)
        AppendSetABlank(position);
    AppendRepeated(kElemEanSpace1, 5);
    for (int position = 7; position <= 11; position++)
        AppendSetCBlank(position);
    AppendSetCDigit(12);
    AppendGuardBars();
    if (gAddOnLength == 5 || gAddOnLength == 2) {
        AppendElement(kElemEanSpace4);
        AppendElement(kElemEanSpace3);
        // The add-on bars of the last bar row follow the main symbol's 67 codes.
        const int addOnCodes = gAddOnLength == 5 ? 32 : 15;
        const int from = rowStart + 67;
        for (int i = 0; i < addOnCodes && from + i < gElementCount; i++)
            AppendElement(gElementBuffer[from + i]);
    }
    AppendElement(kRowEnd);

    if (gAddOnLength != 0) {
        AppendUpcATextRow();
        return;
    }
    switch (gCodeVariant) {
    case 2: // GAP
        AppendCodeDataChars(1, 1);
        AppendRepeated(kElemEanSpace1, 8);
        AppendSevenModuleSpace();
        AppendSevenModuleSpace();
        AppendRepeated(kElemEanSpace1, 2);
        AppendCodeDataChars(2, 6);
        AppendRepeated(kElemEanSpace1, 4);
        AppendSevenModuleSpace();
        AppendCodeDataChars(7, 11);
        AppendSevenModuleSpace();
        AppendRepeated(kElemEanSpace1, 4);
        AppendSevenModuleSpace();
        AppendRepeated(kElemEanSpace1, 3);
        AppendCodeDataChars(12, 12);
        break;
    case 3: // NDC 5-3-2
        AppendCodeDataChars(1, 1);
        AppendRepeated(kElemEanSpace1, 5);
        AppendSevenModuleSpace();
        AppendCodeDataChars(2, 6);
        AppendElement('-');
        AppendCodeDataChars(7, 9);
        AppendElement('-');
        AppendCodeDataChars(10, 11);
        AppendSevenModuleSpace();
        AppendCodeDataChars(12, 12);
        break;
    case 4: // NDC 4-4-2
        AppendCodeDataChars(1, 1);
        AppendRepeated(kElemEanSpace1, 5);
        AppendSevenModuleSpace();
        AppendCodeDataChars(2, 5);
        AppendElement('-');
        AppendCodeDataChars(6, 9);
        AppendElement('-');
        AppendCodeDataChars(10, 11);
        AppendSevenModuleSpace();
        AppendCodeDataChars(12, 12);
        break;
    case 5: // NDC 5-5
        AppendCodeDataChars(1, 1);
        AppendRepeated(kElemEanSpace1, 6);
        AppendSevenModuleSpace();
        AppendCodeDataChars(2, 6);
        AppendElement('-');
        AppendCodeDataChars(7, 11);
        AppendSevenModuleSpace();
        AppendRepeated(kElemEanSpace1, 3);
        AppendCodeDataChars(12, 12);
        break;
    default:
        AppendUpcATextRow();
        break;
    }
}

// ---- UPC-E ----

// Parity of the six UPC-E digits by the check digit, number system 0 (number system 1 is
// its complement).
const char *const kUpcEParityNs0[10] = {
    "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", // 0
    "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB", // 5
};
const char *const kUpcEParityNs1[10] = {
    "AAABBB", "AABABB", "AABBAB", "AABBBA", "ABAABB", // 0
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA", // 5
};

void AppendUpcEDigit(int position, const char *const parity[10]) {
    if (position < 1 || position > 6) return;
    const char c = gCodeData[7];
    if (!IsDigit(c)) return;
    if (parity[c - '0'][position - 1] == 'A')
        AppendSetADigit(position);
    else
        AppendSetBDigit(position);
}

void AppendUpcEDigitNs0(int position) {
    AppendUpcEDigit(position, kUpcEParityNs0);
}

void AppendUpcEDigitNs1(int position) {
    AppendUpcEDigit(position, kUpcEParityNs1);
}

// The 12 characters "0", NS, M1-M5, P1-P5 and the check digit C become NS, the six UPC-E
// digits and C. Returns 1 when a suppression rule fits, else 0 with the data unchanged.
int SuppressUpcEZeros() {
    if (gCodeDataLength < 13) return 0;
    const char *d = gCodeData;
    for (int i = 0; i < 13; i++)
        if (!IsDigit(d[i])) return 0;
    if (d[0] != '0' || (d[1] != '0' && d[1] != '1')) return 0;
    const char m1 = d[2], m2 = d[3], m3 = d[4], m4 = d[5], m5 = d[6];
    const char p1 = d[7], p2 = d[8], p3 = d[9], p4 = d[10], p5 = d[11];
    char six[6];
    if (m3 <= '2' && m4 == '0' && m5 == '0' && p1 == '0' && p2 == '0') {
        const char r[6] = {m1, m2, p3, p4, p5, m3};
        std::memcpy(six, r, 6);
    } else if (m4 == '0' && m5 == '0' && p1 == '0' && p2 == '0' && p3 == '0' && m3 > '2') {
        const char r[6] = {m1, m2, m3, p4, p5, '3'};
        std::memcpy(six, r, 6);
    } else if (m4 >= '1' && m5 == '0' && p1 == '0' && p2 == '0' && p3 == '0' && p4 == '0') {
        const char r[6] = {m1, m2, m3, m4, p5, '4'};
        std::memcpy(six, r, 6);
    } else if (m5 >= '1' && p1 == '0' && p2 == '0' && p3 == '0' && p4 == '0' && p5 >= '5') {
        const char r[6] = {m1, m2, m3, m4, m5, p5};
        std::memcpy(six, r, 6);
    } else {
        return 0;
    }
    const char ns = d[1], check = d[12];
    gCodeData[0] = ns;
    std::memcpy(gCodeData + 1, six, 6);
    gCodeData[7] = check;
    gCodeData[8] = 0;
    gCodeDataLength = 8;
    return 1;
}

// The add-on digits beside the main bars, the end of that row and the start of the next: a
// copy of the first 39 (5-digit add-on) or 40 (2-digit) codes, the main row and its spaces.
void AppendUpcEAddOnTextRow() {
    AppendRepeated(kElemEanSpace1, 4);
    for (int i = 0; i < gSecondFieldLength; i++) {
        if (i > 0) AppendRepeated(kElemEanSpace1, 2);
        AppendElement(uint8_t(gSecondField[i]));
    }
    AppendElement(60);
    AppendElement(kRowEnd);
    const int copy = gSecondFieldLength == 5 ? 39 : 40;
    if (gElementCount + copy <= kElementBufferSize) {
        std::memmove(gElementBuffer + gElementCount, gElementBuffer, size_t(copy));
        gElementCount += copy;
    }
}

// Ends the first row and repeats the bar row (the row after the add-on text row when there
// is one) to the bar height.
void ExtendUpcERows(int pitch) {
    const long long height = (long long)(gBarHeight * 100000);
    const long long step = (long long)(double(pitch) * gMagnification);
    AppendElement(kRowEnd);
    const bool addOn = gSecondFieldLength == 2 || gSecondFieldLength == 5;
    const int first = addOn ? LastRowStart() : 0;
    const int length = gElementCount - first;
    long long running = addOn ? 2 * step : step;
    if (length <= 0) return;
    do {
        if (gElementCount + length > kElementBufferSize) break;
        std::memmove(gElementBuffer + gElementCount, gElementBuffer + first, size_t(length));
        gElementCount += length;
        running += step;
    } while (running <= height && gElementCount < kElementBufferSize && step > 0);
}

void AppendUpcEHumanRow() {
    const int rowStart = LastRowStart();
    if (gGuardBarsExtended == 1) {
        for (int offset : {2, 4, 30, 32, 34})
            MarkGuardBar(rowStart, offset);
    }
    AppendCodeDataChars(0, 0);
    AppendRepeated(kElemEanSpace1, 4);
    AppendCodeDataChars(1, 6);
    AppendRepeated(kElemEanSpace1, 6);
    AppendCodeDataChars(7, 7);
}

} // namespace

int EncodeUpcA() {
    if (gCodeVariant >= 3 && gCodeVariant <= 6) PrependDigit('3');
    PrependZeroDigit();
    EncodeEan13Body();
    ExtendEanRows(3527);
    if (gHumanReadable == 1) AppendUpcAHumanRows();
    return 0;
}

void ExpandUpcE() {
    // Seven characters (number system and six digits) are needed; the check character, when
    // typed, is dropped. Shorter entries stay as they are and fail the length check.
    if (gCodeDataLength < 7 || gCodeDataLength >= kCodeDataSize) return;
    const char *d = gCodeData;
    const char ns = d[0] == '1' ? '1' : '0';
    const char x1 = d[1], x2 = d[2], x3 = d[3], x4 = d[4], x5 = d[5], x6 = d[6];
    char ten[10];
    if (x6 == '0' || x6 == '1' || x6 == '2') {
        const char r[10] = {x1, x2, x6, '0', '0', '0', '0', x3, x4, x5};
        std::memcpy(ten, r, 10);
    } else if (x6 == '3') {
        const char r[10] = {x1, x2, x3, '0', '0', '0', '0', '0', x4, x5};
        std::memcpy(ten, r, 10);
    } else if (x6 == '4') {
        const char r[10] = {x1, x2, x3, x4, '0', '0', '0', '0', '0', x5};
        std::memcpy(ten, r, 10);
    } else {
        const char r[10] = {x1, x2, x3, x4, x5, '0', '0', '0', '0', x6};
        std::memcpy(ten, r, 10);
    }
    gCodeData[0] = ns;
    std::memcpy(gCodeData + 1, ten, 10);
    gCodeData[11] = 0;
    gCodeDataLength = 11;
    std::memcpy(gHumanText, gCodeData, 12);
    gHumanTextLength = 11;
}

int EncodeUpcE() {
    PrependZeroDigit();
    AppendMod10CheckDigit();
    // Nothing is written; the data goes back to what was entered.
    if (!SuppressUpcEZeros()) return RefuseData(kAlertNotUpcE);
    const int k = gBwrLevel;
    AppendElement(kElemEanSpace4);
    AppendElement(kElemEanSpace3);
    AppendGuardBars();
    const bool ns1 = gCodeData[0] == '1';
    for (int position = 1; position <= 6; position++) {
        if (ns1)
            AppendUpcEDigitNs1(position);
        else
            AppendUpcEDigitNs0(position);
    }
    for (int i = 0; i < 3; i++) {
        AppendElement(kElemEanSpace1);
        AppendElement(kElemEanBar1 + k);
    }
    AppendElement(kElemEanSpace4);
    AppendElement(kElemEanSpace3);
    if (gSecondFieldLength == 2 || gSecondFieldLength == 5) {
        AppendUpcEAddOnTextRow();
        if (gSecondFieldLength == 2)
            AppendTwoDigitAddOn();
        else
            AppendFiveDigitAddOn();
    }
    ExtendUpcERows(3527);
    if (gHumanReadable == 1) AppendUpcEHumanRow();
    return 0;
}
