// ExtendBarRows repeats the first row of a linear symbol to its bar height; AppendHumanReadable
// writes the human-readable line after the rows.
#include "symbology/rows.h"
#include "symbology/codetypes.h"

#include "frame/globals/globals.h"
#include "symbology/code128.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>

// Builds the element buffer of a linear symbol from its first row: the row is closed with a row
// end and copied until the bar height is reached, then the text line goes behind the copies. The
// bars must come first, because the copying takes everything from the start of the buffer as the
// row. Some text layouts also rewrite gCodeData or gHumanText and their lengths, so a caller that
// needs the old contents has to save them beforehand.
int ExtendBarRows(int pitch) {
    // Heights are counted in hundredths of a micrometre, the product of micrometres and percent.
    // With pitch 3527 at 100 % and 20 mm, limit is 2000000 and step 352700; e starts at 705400,
    // the height with one copy added, and four copies are made before it reaches 2116200. That
    // leaves five rows, or 17.635 mm.
    const long long limit = (long long)(gBarHeight * 100000);
    long long e = (long long)(2.0 * pitch * gMagnification);
    const long long step = (long long)(double(pitch) * gMagnification);
    const int n = gElementCount;

    // The first code of the last bar of the first row.
    int i = n - 1;
    // Trailing codes without width are skipped, then the run of codes with width is followed back
    // to its start. Six codes with width only at 1, 3 and 4 give index 3; a row without bars gives
    // 0.
    while (i >= 0 && !HasPositiveWidth(gElementBuffer[i]))
        i--;
    while (i >= 0 && HasPositiveWidth(gElementBuffer[i]))
        i--;
    gLastBarIndex = i + 1;

    AppendElement(kRowEnd);
    if (e < limit && n >= 0) {
        const int rowLength = n + 1;
        do {
            // A row that no longer fits would leave the bars short: the maker refuses the symbol.
            if (gElementCount + rowLength > kElementBufferSize) {
                gElementOverflow = 1;
                break;
            }
            std::memcpy(gElementBuffer + gElementCount, gElementBuffer, size_t(rowLength));
            gElementCount += rowLength;
            // A pitch times magnification below 1 gives a step of 0 and e would never pass the
            // limit, hence the test of step in the loop condition.
            e += step;
        } while (e <= limit && step > 0);
    }
    if (gCodeFamily == kFamilyItf6 && gElementCount > 0) gElementCount--;
    return 0;
}

// Both names are counted strings: the length byte and that many characters are compared, so
// leftover bytes behind the name do not matter.
static bool HumanFontIsSymbolFont() {
    return std::memcmp(gHumanFontName, gSymbolFontName, size_t(gSymbolFontName[0]) + 1) == 0;
}

static void AppendRepeated(int code, int count) {
    for (int i = 0; i < count; i++)
        AppendElement(code);
}

static void AppendCode128HumanRow() {
    const bool symbolFont = HumanFontIsSymbolFont();
    for (int i = 0; i < gHumanTextLength && i < kCodeDataSize; i++) {
        char c = gHumanText[i];
        if (symbolFont && c == '(')
            c = '>';
        else if (symbolFont && c == ')')
            c = '<';
        AppendElement(uint8_t(c));
    }
}

static void AppendMsBelHumanRow() {
    if (gHumanTextLength < 19) {
        AppendElement('=');
        for (int i = 0; i < gHumanTextLength; i++)
            AppendElement(uint8_t(gHumanText[i]));
        return;
    }
    AppendMsBelHumanCheckDigit();
    AppendElement('=');
    for (int i = 0; i < 20; i++)
        AppendElement(uint8_t(gHumanText[i]));
    // Twenty characters were written, but the length is left at 19, so code that goes by
    // gHumanTextLength does not count the last one.
    gHumanTextLength = 19;
}

// The last character picks the letter: 1 or 2 gives L or R in styles 0 and 1, T or B in the
// others; anything else gives "=". Styles 0 and 2 put it at both ends, the others three codes
// further in, so the row is equally long either way.
static void AppendMsShoeHumanRow() {
    const int style = gMsShoeStyle;
    const char last = gHumanTextLength > 0 ? gHumanText[gHumanTextLength - 1] : 0;
    int a = '=';
    if (style == 0 || style == 1) {
        if (last == '1')
            a = 'L';
        else if (last == '2')
            a = 'R';
    } else {
        if (last == '1')
            a = 'T';
        else if (last == '2')
            a = 'B';
    }
    const bool outer = style == 0 || style == 2;
    auto digit = [](char c) { return uint8_t(c + 126); };
    if (outer) AppendElement(a);
    AppendRepeated('=', 3);
    if (!outer) AppendElement(a);
    AppendRepeated('=', 3);
    // The first character and the last two are not written as digits: a text of 12 gives indexes 1
    // to 4 here and 5 to 9 below.
    for (int i = 1; i <= 4 && i < gHumanTextLength; i++)
        AppendElement(digit(gHumanText[i]));
    AppendRepeated('=', 2);
    for (int i = 5; i <= gHumanTextLength - 3; i++)
        AppendElement(digit(gHumanText[i]));
    AppendRepeated('=', 4);
    if (!outer) AppendElement(a);
    AppendRepeated('=', 3);
    if (outer) AppendElement(a);
}

static void AppendItfHumanRow(int n) {
    const int v = gCodeVariant;
    if (n >= 0 && n < kCodeDataSize) {
        // The last data character is saved before the human text overwrites gCodeData. Thirteen
        // characters of human text plus this one give 14, and n becomes 13; the length limit keeps
        // room for it and the terminator.
        const char c = gCodeData[n];
        if (gPalettePage != 1) {
            int length = gHumanTextLength;
            if (length > kCodeDataSize - 2) length = kCodeDataSize - 2;
            std::memmove(gCodeData, gHumanText, size_t(length));
            if (gNoCheckDigit != 1) gCodeData[length++] = c;
            gCodeData[length] = 0;
            gCodeDataLength = length;
            n = gCodeDataLength - 1;
        }
    }
    if (v == 1) {
        AppendElement(kElemWideSpace);
        if (gAddOnLength >= 2) AppendElement(uint8_t(gSecondField[1] - 60));
    }
    // The last character is held back from the loop; variant 3 writes it after a space below,
    // variant 4 leaves it out.
    if (v == 3 || v == 4) n--;
    for (int i = 0; i <= n && i < kCodeDataSize; i++) {
        AppendElement(uint8_t(gCodeData[i]));
        if (v == 14) {
            if (i == 2 || i == 5) AppendElement('-');
        } else if (gCodeFamily != kFamilyItfEthelAustin && i != n && v != 3 && v != 5 && v != 13) {
            AppendElement('?');
        }
        // With grouping on, 14 digits are set apart as 3, 5, 5 and 1; variant 13 always splits
        // them as 1, 2, 5, 5 and 1.
        if (v != 13 && gGroupItfDigits == 1 && (i == 2 || i == 7 || i == 12)) AppendRepeated('?', 2);
        if (v == 13 && (i == 0 || i == 2 || i == 7 || i == 12)) AppendElement('?');
    }
    if (v == 3 && n + 1 >= 0 && n + 1 < kCodeDataSize) {
        AppendElement(' ');
        AppendElement(uint8_t(gCodeData[n + 1]));
    }
    if (gAddOnLength >= 2) AppendElement(uint8_t(gSecondField[2] - 60));
}

void MakeGtinDataText() {
    // The GTIN digits before any "|", zero-padded in front to 13 digits as the encoder reads
    // them, so that the check digit is computed over the data itself and never over stale bytes.
    int length = 0;
    while (length < 13 && length < gCodeDataLength && gCodeData[length] && gCodeData[length] != '|')
        length++;
    // "12345|AB" becomes 0000000012345. The digits are assembled aside because zeros written
    // straight into gCodeData would overwrite them. Input is cut at 13, so a 14th digit that was
    // typed gives way to the computed one.
    char digits[14];
    const int pad = 13 - length;
    std::memset(digits, '0', size_t(pad));
    std::memcpy(digits + pad, gCodeData, size_t(length));
    std::memcpy(gCodeData, digits, 13);
    gCodeData[13] = 0;
    gCodeDataLength = 13;
    AppendMod10CheckDigit();
}

static void AppendDataBarHumanRow() {
    if (gCodeVariant >= 5 && gCodeVariant <= 7) {
        // Expanded, Expanded Stacked and Coupon: the element string as typed, with its AIs in
        // brackets, up to the 2-D part; it also becomes the data text.
        int length = 0;
        while (length < kCodeDataSize - 1 && gHumanText[length] && gHumanText[length] != '|')
            length++;
        std::memmove(gCodeData, gHumanText, size_t(length));
        gCodeData[length] = 0;
        gCodeDataLength = length;
        for (int i = 0; i < length; i++)
            AppendElement(uint8_t(gCodeData[i]));
        return;
    }
    MakeGtinDataText();
    std::memcpy(gHumanText, gCodeData, 14);
    // The human text keeps 13 digits without the check digit, while gCodeData and the drawn row
    // have all 14.
    gHumanText[13] = 0;
    gHumanTextLength = 13;
    AppendElement('(');
    AppendElement('0');
    AppendElement('1');
    AppendElement(')');
    for (int i = 0; i < 14; i++)
        AppendElement(uint8_t(gCodeData[i]));
}

int AppendHumanReadable() {
    int n = gCodeDataLength - 1;
    if (gCodeFamily == kFamilyRoyalMail && gCodeVariant == 1) n = gCodeDataLength;
    switch (gCodeFamily) {
    case kFamilyCode128:
    case kFamilyGs1128:
        AppendCode128HumanRow();
        return 0;
    case kFamilyMsBel:
        AppendMsBelHumanRow();
        return 0;
    case kFamilyMsShoe:
        AppendMsShoeHumanRow();
        return 0;
    case kFamilyItf:
    case kFamilyItfEthelAustin:
        AppendItfHumanRow(n);
        return 0;
    case kFamilyDataBar:
        AppendDataBarHumanRow();
        return 0;
    default:
        break;
    }
    const bool stars = gCodeFamily == kFamilyCode39 && (gCodeVariant == 1 || gCodeVariant == 6 || gCodeVariant == 7);
    if (stars) AppendElement('*');
    const bool msiDash = gCodeFamily == kFamilyMsi && gCodeVariant == 1;
    const bool plesseySpaces = gCodeFamily == kFamilyPlessey && gCodeVariant == 1;
    if (!msiDash && !plesseySpaces) {
        // The characters as they are, in one copy.
        const int count = n + 1 < kCodeDataSize ? n + 1 : kCodeDataSize;
        if (count > 0) AppendElements(reinterpret_cast<const uint8_t *>(gCodeData), count);
    } else {
        for (int i = 0; i <= n && i < kCodeDataSize; i++) {
            AppendElement(uint8_t(gCodeData[i]));
            // With the data 12345678, MSI gives 1234-5678 and Plessey 123 456 78.
            if (msiDash && i == 3) AppendElement('-');
            if (plesseySpaces && (i == 2 || i == 5)) AppendElement(' ');
        }
    }
    // Dutch: the modulo-43 character after the data, when there is one (never the terminator).
    if (gCodeFamily == kFamilyCode39 && gCodeVariant == 6 && gCodeDataLength >= 0 && gCodeDataLength < kCodeDataSize &&
        gCodeData[gCodeDataLength] != 0)
        AppendElement(uint8_t(gCodeData[gCodeDataLength]));
    if (stars) AppendElement('*');
    return 0;
}
