// ISBN (ten- and thirteen-digit forms), ISMN and ISSN: the EAN-13 data formed from the
// standard number, and the number printed as a caption above the symbol, hyphenated by the
// ISBN registration-group ranges.
//
// Map: caption writer | ISBN ranges | captions | encoders.
#include "symbology/bookland.h"

#include "frame/globals/globals.h"
#include "symbology/ean.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr char kCaptionEnd = 13; // carriage return after the number

// Caption words in the symbol font's caption characters: "[" I, "_" S, "]" B, "^" N, the grave
// accent M; "%" stands for the check value ten (X).
const char kIsbnWord[] = "[_]^ ";
const char kIssnWord[] = "[__^ ";
const char kIsmnWord[] = "[_`^ ";

// ---- Caption writer ----

int gCaptionPosition;

void StartCaption(const char *word) {
    std::memset(gCaptionText, 0, 25);
    gCaptionPosition = 0;
    for (const char *p = word; *p; p++)
        gCaptionText[gCaptionPosition++] = *p;
}

void PutCaption(char c) {
    if (gCaptionPosition < kCaptionSize - 1) {
        gCaptionText[gCaptionPosition++] = c;
        gCaptionText[gCaptionPosition] = 0;
    }
}

void PutCaptionSpan(const char *text, int count) {
    for (int i = 0; i < count; i++)
        PutCaption(text[i]);
}

// Ends the caption with the carriage return; the caption length is the index of the return.
void EndCaption() {
    gCaptionLength = gCaptionPosition < kCaptionSize - 1 ? gCaptionPosition : kCaptionSize - 2;
    gCaptionText[gCaptionLength] = kCaptionEnd;
    gCaptionText[gCaptionLength + 1] = 0;
}

int DigitValue(char c) {
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

// Extends short data (accepted without a length check) to `digits` characters with zeros, so
// that nothing stale from an earlier, longer text is read.
void FillDataTo(int digits) {
    if (gCodeDataLength < 0) gCodeDataLength = 0;
    for (int i = gCodeDataLength; i < digits; i++)
        gCodeData[i] = '0';
    if (gCodeDataLength < digits) {
        gCodeDataLength = digits;
        gCodeData[digits] = 0;
    }
}

// Turns the spaces of the human text into "-"; returns the number of dashes it then holds.
int DashHumanText() {
    int dashes = 0;
    for (int i = 0; i < kCodeDataSize && gHumanText[i]; i++) {
        if (gHumanText[i] == ' ') gHumanText[i] = '-';
        if (gHumanText[i] == '-') dashes++;
    }
    return dashes;
}

// The human text as entered (the maker keeps the whole of it for these types).
int EnteredHumanLength() {
    return int(strnlen(gHumanText, kCodeDataSize - 1));
}

// ---- ISBN ranges ----

// Writes, after the caption word, the prefix and "-" (unless first is "8", the mark of the
// ten-digit form), the group, the publisher, the rest of the nine ISBN digits, the check
// character and the carriage return. number: three prefix characters and the nine digits.
void WriteHyphenatedIsbnCaption(int groupLength, int publisherLength, char check, char first, const char *number) {
    gCaptionPosition = 5;
    gCaptionText[5] = 0;
    if (first != '8') {
        PutCaptionSpan(number, 3);
        PutCaption('-');
    }
    const char *isbn = number + 3;
    PutCaptionSpan(isbn, groupLength);
    PutCaption('-');
    PutCaptionSpan(isbn + groupLength, publisherLength);
    PutCaption('-');
    PutCaptionSpan(isbn + groupLength + publisherLength, 9 - groupLength - publisherLength);
    PutCaption('-');
    PutCaption(check);
    EndCaption();
}

// Publisher length for a two-digit number n read against range limits: the limits are the
// upper ends of the ranges of lengths 2, 3, 4, ... in turn.
int ByRanges(int n, const int *limits, int count, int firstLength) {
    for (int i = 0; i < count; i++)
        if (n <= limits[i]) return firstLength + i;
    return -1;
}

// The group and publisher lengths of the registration group table; false without an entry.
bool LookUpIsbnRanges(const char *i, int &group, int &publisher) {
    auto d = [i](int n) { return DigitValue(i[n - 1]); }; // i1 .. i9
    auto number = [&d](int from, int count) {
        int value = 0;
        for (int n = from; n < from + count; n++)
            value = value * 10 + d(n);
        return value;
    };
    static const int kGroup034[] = {19, 69, 84, 89, 94, 99};
    static const int kGroup1[] = {999, 3999, 5499, 8697, 9989, 9999};
    static const int kGroup2[] = {19, 69, 83, 89, 94, 99};
    static const int kGroup90[] = {19, 49, 69, 79, 81};
    static const int kGroup965[] = {19, 69, 89, 95};
    static const int kGroup981[] = {19, 29, 40};
    publisher = -1;
    switch (i[0]) {
    case '0':
    case '3':
    case '4':
        group = 1;
        publisher = ByRanges(number(2, 2), kGroup034, 6, 2);
        break;
    case '1':
        group = 1;
        publisher = ByRanges(number(2, 4), kGroup1, 6, 2);
        break;
    case '2':
        group = 1;
        publisher = ByRanges(number(2, 2), kGroup2, 6, 2);
        break;
    case '8':
        if (i[1] != '8') return false;
        group = 2;
        switch (i[2]) {
        case '0':
        case '1':
            publisher = 2;
            break;
        case '2':
        case '3':
        case '4':
        case '5':
            publisher = 3;
            break;
        case '6':
        case '7':
            publisher = 4;
            break;
        case '8':
            publisher = d(4) <= 4 ? 4 : 5;
            break;
        case '9':
            publisher = d(4) <= 4 ? 6 : 5;
            break;
        default:
            return false;
        }
        break;
    case '9':
        if (i[1] == '0') {
            group = 2;
            publisher = ByRanges(number(3, 2), kGroup90, 5, 2);
        } else if (i[1] == '1') {
            group = 2;
            switch (i[2]) {
            case '0':
            case '1':
                publisher = 1;
                break;
            case '2':
            case '3':
            case '4':
                publisher = 2;
                break;
            case '5':
            case '6':
                publisher = 3;
                break;
            case '7':
                publisher = 4;
                break;
            case '8':
                publisher = d(4) <= 4 ? 4 : 5;
                break;
            case '9':
                publisher = d(4) <= 4 ? 5 : (d(4) <= 6 ? 4 : 6);
                break;
            default:
                return false;
            }
        } else if (i[1] == '6' && i[2] == '5') {
            group = 3;
            publisher = ByRanges(number(4, 2), kGroup965, 4, 2);
        } else if (i[1] == '8' && i[2] == '1') {
            group = 3;
            publisher = ByRanges(number(4, 2), kGroup981, 3, 2);
        } else if (std::memcmp(i + 1, "964", 3) == 0) {
            group = 4;
            if (d(5) <= 6)
                publisher = 1;
            else if (d(5) <= 8)
                publisher = 2;
            else
                publisher = d(6) <= 4 ? 2 : 3;
        } else if (std::memcmp(i + 1, "976", 3) == 0) {
            group = 4;
            if (d(5) <= 5)
                publisher = 1;
            else if (d(5) <= 8)
                publisher = 2;
            else if (d(6) <= 8)
                publisher = 3;
            else
                publisher = d(7) <= 8 ? 3 : 4;
        } else if (std::memcmp(i + 1, "982", 3) == 0) {
            group = 4;
            if (d(5) <= 7)
                publisher = 2;
            else if (d(5) == 8)
                publisher = 3;
            else
                publisher = d(6) <= 8 ? 3 : 4;
        } else {
            return false;
        }
        break;
    default:
        return false;
    }
    return publisher > 0;
}

// Looks the registration group and publisher of the number up in the range table and writes
// the caption; 0 (nothing written) when the table has no entry.
int HyphenateIsbnByRanges(const char *number, char check) {
    int group = 0, publisher = 0;
    if (!LookUpIsbnRanges(number + 3, group, publisher)) return 0;
    WriteHyphenatedIsbnCaption(group, publisher, check, number[0], number);
    return 1;
}

// Numbers without an entry: a one-digit group and a publisher length by the next digit.
void WriteShortRuleIsbnCaption(const char *number, char check) {
    const char *i = number + 3;
    int publisher = 2;
    switch (i[1]) {
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
        publisher = 3;
        break;
    case '9':
        publisher = DigitValue(i[2]) <= 4 ? 6 : 7;
        break;
    default:
        publisher = 2;
        break;
    }
    WriteHyphenatedIsbnCaption(1, publisher, check, number[0], number);
}

// ---- Captions ----

// The caption takes the human-readable font; a text font shows the caption characters as
// the letters they stand for.
void AdaptCaptionToFont() {
    for (unsigned char *name : {gCaptionFont, gHumanFontName, gSymbolFontName})
        name[0] = uint8_t(strnlen(reinterpret_cast<const char *>(name) + 1, 255));
    if (std::memcmp(gCaptionFont, gHumanFontName, size_t(gHumanFontName[0]) + 1) != 0)
        CopyPString(gCaptionFont, gHumanFontName);
    if (std::memcmp(gHumanFontName, gSymbolFontName, size_t(gSymbolFontName[0]) + 1) == 0) return;
    for (int i = 0; i < kCaptionSize && gCaptionText[i]; i++) {
        switch (gCaptionText[i]) {
        case '%':
            gCaptionText[i] = 'X';
            break;
        case '[':
            gCaptionText[i] = 'I';
            break;
        case ']':
            gCaptionText[i] = 'B';
            break;
        case '^':
            gCaptionText[i] = 'N';
            break;
        case '_':
            gCaptionText[i] = 'S';
            break;
        case '`':
            gCaptionText[i] = 'M';
            break;
        default:
            break;
        }
    }
}

// The check character of the nine digits of a ten-digit ISBN ("%" for ten).
char IsbnCheckChar(const char *digits) {
    int sum = 0;
    for (int i = 0; i < 9; i++)
        sum += (10 - i) * DigitValue(digits[i]);
    const int c = 11 - sum % 11;
    if (c == 10) return '%';
    if (c == 11) return '0';
    return char('0' + c);
}

// Keeps the EAN-13 check digit of the 12 code digits and cuts the data back to 12.
char TakeEanCheckDigit() {
    gCodeDataLength = 12;
    gCodeData[12] = 0;
    AppendMod10CheckDigit();
    const char check = gCodeData[12];
    gCodeDataLength = 12;
    gCodeData[12] = 0;
    return check;
}

void BuildIsbnCaption() {
    const bool thirteen = gCodeVariant == 3;
    const char check = thirteen ? TakeEanCheckDigit() : IsbnCheckChar(gCodeData);
    StartCaption(kIsbnWord);
    const int dashes = DashHumanText();
    if (thirteen && dashes > 0) {
        // The user's own grouping.
        PutCaptionSpan(gHumanText, EnteredHumanLength());
        PutCaption('-');
        PutCaption(check);
        EndCaption();
    } else if (thirteen) {
        if (!HyphenateIsbnByRanges(gCodeData, check)) WriteShortRuleIsbnCaption(gCodeData, check);
    } else {
        char number[13] = "878";
        std::memcpy(number + 3, gCodeData, 9);
        number[12] = 0;
        if (!HyphenateIsbnByRanges(number, check)) WriteShortRuleIsbnCaption(number, check);
    }
    AdaptCaptionToFont();
}

// The ISMN after its prefix: the publisher (its length by its first digit) and the item,
// hyphenated, from the twelve digits 9790... of gCodeData.
void PutIsmnNumber(const char *prefix) {
    static const int kPublisherLength[10] = {3, 4, 4, 4, 5, 5, 5, 6, 6, 7};
    const int publisher = kPublisherLength[DigitValue(gCodeData[4])];
    PutCaptionSpan(prefix, int(std::strlen(prefix)));
    PutCaptionSpan(gCodeData + 4, publisher);
    PutCaption('-');
    PutCaptionSpan(gCodeData + 4 + publisher, 12 - 4 - publisher);
}

void BuildIsmnCaption() {
    const char check = TakeEanCheckDigit();
    StartCaption(kIsmnWord);
    const int dashes = DashHumanText();
    if (dashes > 0) {
        PutCaptionSpan(gHumanText, EnteredHumanLength());
    } else {
        PutIsmnNumber("979-0-");
    }
    PutCaption('-');
    PutCaption(check);
    EndCaption();
    AdaptCaptionToFont();
}

void BuildIssnCaption() {
    int sum = 0;
    for (int i = 0; i < 7; i++)
        sum += (8 - i) * DigitValue(gCodeData[i]);
    const int r = sum % 11;
    const char check = r == 0 ? '0' : (r == 1 ? '%' : char('0' + 11 - r));
    StartCaption(kIssnWord);
    PutCaptionSpan(gCodeData, 4);
    PutCaption('-');
    PutCaptionSpan(gCodeData + 4, 3);
    PutCaption(check);
    EndCaption();
    gCaptionLength++; // the carriage return counts for ISSN
    AdaptCaptionToFont();
}

void WriteEan13Symbol() {
    EncodeEan13Body();
    ExtendEanRows(3527);
    if (gHumanReadable == 1) AppendEan13HumanRow();
}

} // namespace

void BuildIsmnMCaption() {
    // The older ISMN form "M-publisher-item-check": the ISMN word, then "M" in place of 979-0.
    const char check = TakeEanCheckDigit();
    StartCaption(kIsmnWord);
    PutIsmnNumber("M-");
    PutCaption('-');
    PutCaption(check);
    EndCaption();
    AdaptCaptionToFont();
}

int EncodeBookland() {
    const int variant = gCodeVariant;
    const bool tenDigit = variant != 2 && variant != 3;
    FillDataTo(tenDigit ? 9 : 12);
    if (variant == 2)
        BuildIsmnCaption();
    else
        BuildIsbnCaption();
    if (tenDigit) {
        std::memmove(gCodeData + 3, gCodeData, 9);
        std::memcpy(gCodeData, "978", 3);
        gCodeData[12] = 0;
        gCodeDataLength = 12;
    }
    WriteEan13Symbol();
    return 0;
}

int EncodeIssn() {
    FillDataTo(7);
    const int entered = gCodeDataLength;
    BuildIssnCaption();
    char issue[2] = {'0', '0'};
    if (entered > 8) {
        issue[0] = gCodeData[7];
        issue[1] = gCodeData[8];
    }
    std::memmove(gCodeData + 3, gCodeData, 7);
    std::memcpy(gCodeData, "977", 3);
    gCodeData[10] = issue[0];
    gCodeData[11] = issue[1];
    gCodeData[12] = 0;
    gCodeDataLength = 12;
    WriteEan13Symbol();
    return 0;
}
