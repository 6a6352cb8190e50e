// MSI (family 35: MSI, Belgian MSI, MSI 10-10) and Plessey (family 20): each character is four
// bits, one bar-space pair per bit; MSI checks with MSI modulo-10 digits, Plessey with an
// 8-bit CRC written as two more characters.
#include "symbology/msi.h"

#include "symbology/codabar.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/rowlimit.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <cstring>

// The value 0-15 of a hexadecimal data character, -1 for any other (lower case included).
static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character without a value has no bits: the symbol would carry other data than typed.
static int RefuseCharactersWithoutValue() {
    return RefuseUncarriedCharacters(gCodeData, 0, gCodeDataLength, [](char c) { return HexValue(c) >= 0; });
}

static char HexCharacter(int value) {
    return "0123456789ABCDEF"[value & 15];
}

static void AppendMsiBit0() {
    AppendElement(kElemNarrowBar + gBwrLevel);
    AppendElement(kElemWideSpace);
}

// The two elements of a 0 bit (narrow bar, wide space) or a 1 bit (wide bar, narrow space).
static void AppendMsiBit1() {
    AppendElement(kElemWideBar + gBwrLevel);
    AppendElement(kElemNarrowSpace);
}

static void AppendBit(int bit) {
    if (bit)
        AppendMsiBit1();
    else
        AppendMsiBit0();
}

// MSI: the four bits most significant first.
static void AppendMsiChar(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const int value = HexValue(gCodeData[pos]);
    if (value < 0) return;
    for (int bit = 3; bit >= 0; bit--)
        AppendBit((value >> bit) & 1);
}

// Plessey: the four bits least significant first.
static void AppendPlesseyChar(int pos) {
    if (pos < 0 || pos >= kCodeDataSize) return;
    const int value = HexValue(gCodeData[pos]);
    if (value < 0) return;
    for (int bit = 0; bit < 4; bit++)
        AppendBit((value >> bit) & 1);
}

void AppendPlesseyCrc(char *text) {
    const int n = int(strnlen(text, kCodeDataSize));
    if (n + 3 > kCodeDataSize) return;
    // Polynomial division by x^8 + x^7 + x^6 + x^5 + x^3 + 1 (bits 111101001) of the data bits,
    // each character least significant bit first, followed by eight zero bits.
    constexpr unsigned kGenerator = 0x1E9;
    unsigned reg = 0;
    auto feed = [&reg](int bit) {
        reg = ((reg << 1) | unsigned(bit)) & 0x1FF;
        if (reg & 0x100) reg ^= kGenerator;
    };
    for (int i = 0; i < n; i++) {
        const int value = HexValue(text[i]);
        if (value < 0) continue;
        for (int bit = 0; bit < 4; bit++)
            feed((value >> bit) & 1);
    }
    for (int i = 0; i < 8; i++)
        feed(0);
    // r1..r8 are the register's bits 7..0; each character takes four of them, r1 (bit 7) as
    // the lowest bit of the first character's value.
    int first = 0, second = 0;
    for (int i = 0; i < 4; i++) {
        first |= int((reg >> (7 - i)) & 1) << i;
        second |= int((reg >> (3 - i)) & 1) << i;
    }
    text[n] = HexCharacter(first);
    text[n + 1] = HexCharacter(second);
    text[n + 2] = 0;
    gCodeDataLength += 2;
    gHumanTextLength = gHumanTextLength + 2 < kCodeDataSize ? gHumanTextLength + 2 : kCodeDataSize - 1;
}

// Takes the characters without a value out of gCodeData, so that the check digits are computed
// over exactly the characters the bars carry.
static void RemoveCharactersWithoutValue() {
    int out = 0;
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        if (HexValue(gCodeData[i]) >= 0) gCodeData[out++] = gCodeData[i];
    gCodeData[out] = 0;
    gCodeDataLength = out;
}

int EncodeMsi() {
    if (RefuseCharactersWithoutValue()) return 1;
    const int start = gElementCount;
    RemoveCharactersWithoutValue();
    const int before = gCodeDataLength;
    if (gNoCheckDigit == 0) {
        AppendMsiCheckDigit(gCodeData);
        if (gCodeVariant == 1 || gCodeVariant == 2) AppendMsiCheckDigit(gCodeData);
    }
    const bool checked = gCodeDataLength > before;
    AppendMsiBit1();
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        AppendMsiChar(i);
    AppendMsiBit0();
    AppendMsiBit0();
    if (RefuseOverfullRow(start)) return 1;
    ExtendBarRows(3527);
    // The last check digit is not shown (the first of two stays in view).
    if (checked) {
        gCodeDataLength--;
        gHumanTextLength--;
    }
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

int EncodePlessey() {
    if (RefuseCharactersWithoutValue()) return 1;
    const int start = gElementCount;
    const int before = gCodeDataLength;
    if (gNoCheckDigit == 0) AppendPlesseyCrc(gCodeData);
    const bool checked = gCodeDataLength > before;
    AppendBit(1);
    AppendBit(1);
    AppendBit(0);
    AppendBit(1);
    for (int i = 0; i < gCodeDataLength && i < kCodeDataSize; i++)
        AppendPlesseyChar(i);
    // Termination: wide bar and wide space, a 0 bit, narrow bar and narrow space, two 1 bits.
    AppendElement(kElemWideBar + gBwrLevel);
    AppendElement(kElemWideSpace);
    AppendBit(0);
    AppendElement(kElemNarrowBar + gBwrLevel);
    AppendElement(kElemNarrowSpace);
    AppendBit(1);
    AppendBit(1);
    if (RefuseOverfullRow(start)) return 1;
    ExtendBarRows(3527);
    if (checked) {
        gCodeDataLength -= 2;
        gHumanTextLength -= 2;
    }
    if (gHumanReadable == 1) AppendHumanReadable();
    return 0;
}

void AppendCodeSumCheckDigit(char *text) {
    const int n = int(strnlen(text, kCodeDataSize));
    if (n >= kCodeDataSize - 1) return;
    int sum = 0;
    for (int i = 0; i < n; i++)
        sum += uint8_t(text[i]);
    text[n] = char('0' + sum % 10);
    text[n + 1] = 0;
    gCodeDataLength++;
    if (gHumanTextLength < kCodeDataSize - 1) gHumanTextLength++;
}
