// The data fields' key filters, one per group of code types.
#include "frame/datakeys.h"

#include <cstring>

#include "frame/eventloop.h"
#include "frame/globals/globals.h"
#include "layout/items.h"
#include "symbology/codetypes.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/numbers.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"

// Which field the key is aimed at: the data column of the filters' rules (page 0 focus 0, page 5),
// the add-on field of page 0, or the focused field of the serial page.
enum KeyTarget { kTargetData, kTargetAddOn, kTargetSerial };

static const int kEscapeCharacter = 27; // what the Escape key types

// FilterDataKey fills one of these per key and passes it by const reference through the filters.
// The length is measured once, after any selection is gone, and isn't updated as characters are
// typed, so a filter must settle its length checks before its first TEKey.
struct DataKey {
    WindowPtr field;
    KeyTarget target;
    int key;
    int length; // characters in the field before the key is typed
};

static bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

static bool InRange(int c, int first, int last) {
    return c >= first && c <= last;
}

// Both bounds matter: strchr also matches the terminating zero, so a key of 0 would count as a
// member of the set, and a value above 255 would be cut down to a char and could match by accident
// (0x12A would become '*').
static bool OneOf(int c, const char *set) {
    return c > 0 && c < 256 && std::strchr(set, c) != nullptr;
}

static void Type(const DataKey &k) {
    TEKey(k.key, k.field);
}

// The field grows by two here, so the maximum a caller compares with must include the hyphens
// typed this way.
static void TypeWithHyphen(const DataKey &k) {
    TEKey(k.key, k.field);
    TEKey('-', k.field);
}

static void Beep() {
    SysBeep(1);
}

// Beeps once the field holds `maximum` characters; else types the key, with a hyphen after it
// when the field holds `hyphenAfter` characters (-1: never).
static void TypeUpTo(const DataKey &k, int maximum, int hyphenAfter) {
    // The maximum is tested first, so a hyphenAfter equal to the maximum never takes effect. With
    // 13 and 6, the seventh digit brings its hyphen and makes 8 characters, then five more fit: 12
    // digits and one hyphen.
    if (k.length >= maximum)
        Beep();
    else if (k.length == hyphenAfter)
        TypeWithHyphen(k);
    else
        Type(k);
}

// Blanks and hyphens already in the field (the separators the user typed).
static int SeparatorCount(WindowPtr field) {
    char text[256];
    TEGetText(text, sizeof text, field);
    int count = 0;
    for (const char *p = text; *p; ++p)
        if (*p == ' ' || *p == '-') ++count;
    return count;
}

// True already when the length equals gExpectedDigits, because the length is taken before the key
// is typed: with 8 expected, the ninth character is the first one stopped. An expected count of 0
// means no limit. Separators in the field count as characters here.
static bool OverExpected(int length) {
    return gExpectedDigits != 0 && length >= gExpectedDigits;
}

// Code 39's add-on field holds the code type's second value: kept in gSecondField and in the
// selected items at once.
static void StoreCode39AddOn() {
    // The whole field is read back rather than the key added to the old value, so the caller must
    // have typed or deleted first; otherwise the stored value lags one key behind the field.
    char text[256];
    TEGetText(text, sizeof text, gAddOnField);
    std::strncpy(gSecondField, text, 255);
    // strncpy writes no terminator when it copies all 255 characters.
    gSecondField[255] = 0;
    StoreSettingsInSelection(2);
}

static void FilterEan13Key(const DataKey &k) {
    if (!IsDigit(k.key) && k.key != '|' && k.key != '#') return;
    if (k.target == kTargetAddOn) {
        k.length >= 5 ? Beep() : Type(k);
        return;
    }
    if (k.target == kTargetSerial && gCodeVariant == 6) {
        Beep();
        AlertListString(kAlertNotAllowed);
        return;
    }
    // Variant 6 stops at 6 before the hyphen is ever due. Variant 12 stops at 9, which is eight
    // digits and the hyphen after the seventh; the others stop at 13, twelve digits and that
    // hyphen.
    TypeUpTo(k, gCodeVariant == 6 ? 6 : gCodeVariant == 12 ? 9 : 13, 6);
}

static void FilterBooklandKey(const DataKey &k) {
    // Variant 2 takes any character at all as the first one of an empty field; from the second on,
    // only digits, blanks and hyphens pass.
    const bool anyFirst = gCodeVariant == 2 && k.length == 0;
    if (!anyFirst && !IsDigit(k.key) && k.key != ' ' && k.key != '-') return;
    const bool thirteen = gCodeVariant == 2 || gCodeVariant == 3;
    const int digits = thirteen ? 12 : 9;
    const int separators = thirteen ? 3 : 2;
    switch (k.target) {
    case kTargetAddOn:
        k.length >= 5 ? Beep() : Type(k);
        break;
    case kTargetSerial:
        // The first key brings its hyphen, so the limit is digits + 1: with nine digits, two
        // characters after the first key and eight more to reach 10. A separator typed by the user
        // uses up a digit's place here, unlike in the data field.
        if (k.length == 0)
            TypeWithHyphen(k);
        else if (k.length >= digits + 1)
            Beep();
        else
            Type(k);
        break;
    case kTargetData: {
        const int count = SeparatorCount(k.field);
        // Separators are added to the limit, so only the other characters are counted:
        // "0-123-45678" has length 11 and two separators, 2 + 9 = 11, and is full. Once the
        // allowed separators are in, further ones are refused while digits still pass.
        if (k.length >= count + digits || (count >= separators && (k.key == '-' || k.key == ' ')))
            Beep();
        else
            Type(k);
        break;
    }
    }
}

static void FilterIssnKey(const DataKey &k) {
    if (!IsDigit(k.key) && k.key != '|' && k.key != '#') return;
    if (k.target == kTargetAddOn) {
        k.length >= 5 ? Beep() : Type(k);
        return;
    }
    // Two hyphens are typed along the way, after the fourth and the seventh digit, giving the
    // shape 1234-567-89: nine digits and two hyphens make the 11.
    if (k.length >= 11)
        Beep();
    else if (k.length == 3 || k.length == 7)
        TypeWithHyphen(k);
    else
        Type(k);
}

static void FilterEan8Key(const DataKey &k) {
    // This stands before the digit test so that the second value may hold characters other than
    // digits. Once two are in, a further digit beeps and anything else is dropped silently.
    if (gCodeVariant == 4 && k.target == kTargetAddOn && k.length < 2) {
        Type(k); // the variant's two-character second value
        return;
    }
    if (!IsDigit(k.key)) return;
    if (k.target == kTargetAddOn) {
        Beep();
        return;
    }
    if (gCodeFamily == kFamilyEan8 && gCodeVariant == 1) {
        k.length >= 5 ? Beep() : Type(k);
        return;
    }
    // The fourth digit brings the hyphen, so 8 characters are seven digits and one hyphen.
    TypeUpTo(k, 8, 3);
}

// Peacocks ITF and ITF-6: eight digits.
static void FilterEightDigitsKey(const DataKey &k) {
    if (!IsDigit(k.key)) return;
    k.target == kTargetAddOn ? Beep() : TypeUpTo(k, 8, -1);
}

static void FilterItfKey(const DataKey &k) {
    if (!IsDigit(k.key) && k.key != ' ' && k.key != '-' && !(gCodeVariant == 2 && (k.key == 'M' || k.key == 'N')))
        return;
    switch (k.target) {
    case kTargetAddOn:
        if (k.length >= 3) {
            Beep();
        } else {
            // Here the hyphen goes before the key, not after it: "1" then "2" gives "1-2", whose
            // length of 3 refuses the next key.
            if (k.length >= 1) TEKey('-', k.field);
            Type(k);
        }
        break;
    case kTargetSerial:
        if (k.length >= 20)
            Beep();
        else if (!OverExpected(k.length))
            Type(k);
        break;
    case kTargetData:
        // The hard limits beep, while reaching the expected digit count refuses silently. That
        // count leaves out separators: with 14 expected and two blanks typed, digits stop at 16
        // characters, but a blank may still be added up to 20.
        if (k.length >= 20 || (gCodeVariant == 2 && k.length >= 9))
            Beep();
        else if (!(gExpectedDigits != 0 && k.length >= gExpectedDigits + SeparatorCount(k.field) && k.key != ' '))
            Type(k);
        break;
    }
}

// Pharmacode is the one family whose add-on field takes digits here, under the same maximum as its
// data field.
static void FilterFixedLengthKey(const DataKey &k, int maximum) {
    if (!IsDigit(k.key)) return;
    if (k.target == kTargetAddOn && gCodeFamily != kFamilyPharmacode)
        Beep();
    else if (k.length >= maximum)
        Beep();
    else
        Type(k);
}

static bool IsCode39Character(int c) {
    return IsDigit(c) || InRange(c, 'A', 'Z') || OneOf(c, "*+$% .-/");
}

static void FilterCode39Key(const DataKey &k) {
    if (!IsCode39Character(k.key)) return;
    if (k.target == kTargetAddOn) {
        // Add-on keys are refused without a beep, and only digits and the point pass, four
        // characters at most.
        if (k.length >= 4 || !(IsDigit(k.key) || k.key == '.')) return;
        Type(k);
        StoreCode39AddOn();
        return;
    }
    if (k.target == kTargetData) {
        // Pairs of variant and longest data length, refused silently. A variant not listed, and a
        // listed one still below its limit, goes on to the expected-digits test.
        static const int kVariantLimits[][2] = {{3, 10}, {4, 11}, {5, 21}};
        for (const auto &limit : kVariantLimits)
            if (gCodeVariant == limit[0] && k.length >= limit[1]) return;
    }
    if (!OverExpected(k.length)) Type(k);
}

static void FilterCode93Key(const DataKey &k) {
    if (!IsCode39Character(k.key) && k.key != 0xA2 && k.key != 0xAD && k.key != 0xB0 && k.key != 0xD6) return;
    if (k.target == kTargetAddOn)
        Beep();
    else if (!OverExpected(k.length))
        Type(k);
}

// Codabar, Code 11, 2 of 5 and POSTNET: any length of their characters, no add-on.
static void FilterFreeLengthKey(const DataKey &k, bool allowed) {
    // The caller judges the key, since each family has its own character set; a foreign key is
    // dropped silently even in the add-on field.
    if (!allowed) return;
    k.target == kTargetAddOn ? Beep() : Type(k);
}

static void FilterUpcKey(const DataKey &k, int shortForm) {
    if (!IsDigit(k.key)) return;
    if (k.target == kTargetAddOn) {
        k.length >= (gCodeFamily == kFamilyUpcE ? 2 : 5) ? Beep() : Type(k);
        return;
    }
    // The sixth digit brings the hyphen: 8 characters are seven digits, 12 are eleven.
    TypeUpTo(k, shortForm ? 8 : 12, 5);
}

static void FilterNdcKey(const DataKey &k) {
    if (!IsDigit(k.key) && k.key != '-') return;
    switch (k.target) {
    case kTargetAddOn:
        k.length >= 5 ? Beep() : Type(k);
        break;
    case kTargetSerial:
        if (k.length == 0)
            TypeWithHyphen(k);
        else if (k.length >= 11)
            Beep();
        else
            Type(k);
        break;
    case kTargetData: {
        const int count = SeparatorCount(k.field);
        // Ten digits plus the hyphens already typed, two at most: "12345-678-90" has length 12 and
        // two hyphens, 2 + 10 = 12, and is full.
        if (k.length >= count + 10 || (count >= 2 && k.key == '-'))
            Beep();
        else
            Type(k);
        break;
    }
    }
}

// Digits grouped by hyphens typed after the given lengths, up to a fixed length (M&S BEL, M&S
// Shoe, Mothercare).
static void FilterGroupedDigitsKey(const DataKey &k, const int *hyphenAfter, int hyphens, int maximum) {
    if (!IsDigit(k.key)) return;
    // The maximum counts the hyphens typed by this filter as well as the digits.
    if (k.target == kTargetAddOn || k.length >= maximum) {
        Beep();
        return;
    }
    for (int i = 0; i < hyphens; ++i)
        if (k.length == hyphenAfter[i]) {
            TypeWithHyphen(k);
            return;
        }
    Type(k);
}

static void FilterPlesseyKey(const DataKey &k) {
    if (!IsDigit(k.key) && !InRange(k.key, 'A', 'F')) return;
    if (k.target == kTargetAddOn)
        Beep();
    else if (!OverExpected(k.length))
        Type(k);
}

static void FilterFimKey(const DataKey &k) {
    if (!InRange(k.key, 'A', 'D')) return;
    k.target == kTargetAddOn ? Beep() : TypeUpTo(k, 1, -1);
}

// The add-on field holds free text only where the code type has a free second value.
static bool TakesAddOnText() {
    switch (gCodeFamily) {
    case kFamilyTelepen:
    case kFamilyDataMatrix:
    case kFamilyQrCode:
    case kFamilyAztec:
    case kFamilyCodeOne:
    case kFamilyMicroQr:
        return true;
    case kFamilyDataBar:
        return gCodeVariant == 6 || gCodeVariant == 7;
    default:
        return false;
    }
}

static void FilterFreeTextKey(const DataKey &k) {
    if (k.key == 13 || k.key == 9) return;
    if (k.target == kTargetAddOn)
        TakesAddOnText() ? Type(k) : Beep();
    else if (k.target == kTargetData && gCodeFamily == kFamilyAztec && gCodeVariant == 2 && k.length >= 3)
        Beep(); // Aztec Runes: a number of three digits at most
    else
        Type(k);
}

static void FilterFamilyKey(const DataKey &k) {
    // Field lengths, hyphens included, at which the next digit brings a hyphen. Up to 22
    // characters this gives groups of 2, 5, 8 and 4 digits.
    static const int kMsBelHyphens[] = {1, 7, 16};
    static const int kAfterSeven[] = {7};
    static const int kAfterFive[] = {5};
    switch (gCodeFamily) {
    case kFamilyEan13:
    case kFamilyPlusCode:
        FilterEan13Key(k);
        break;
    case kFamilyBookland:
        FilterBooklandKey(k);
        break;
    case kFamilyIssn:
        FilterIssnKey(k);
        break;
    case kFamilyEan8:
    case kFamilySmallEan:
    case kFamilyMs7:
        FilterEan8Key(k);
        break;
    case kFamilyItf:
        if (gCodeVariant == 6 || gCodeVariant == 9)
            FilterEightDigitsKey(k);
        else
            FilterItfKey(k);
        break;
    case kFamilyDun16:
    case kFamilyItfEthelAustin:
    case kFamilyIkea:
        FilterItfKey(k);
        break;
    case kFamilyCode128:
        if (gCodeVariant == 2 || gCodeVariant == 3)
            FilterFixedLengthKey(k, 18);
        else
            FilterFreeTextKey(k);
        break;
    case kFamilyCode39:
        if (gCodeVariant == 10)
            FilterFreeTextKey(k);
        else
            FilterCode39Key(k);
        break;
    case kFamilyGs1128:
        if (gCodeVariant >= 10 && gCodeVariant <= 12)
            FilterItfKey(k);
        else
            FilterFreeTextKey(k);
        break;
    case kFamilyCodabar:
        FilterFreeLengthKey(k, IsDigit(k.key) || InRange(k.key, 'A', 'E') || OneOf(k.key, "-$+:/.*TN"));
        break;
    case kFamilyUpcA:
        if (gCodeVariant >= 3 && gCodeVariant <= 6)
            FilterNdcKey(k);
        else
            FilterUpcKey(k, 0);
        break;
    case kFamilyUpcE:
        FilterUpcKey(k, gCodeVariant != 0);
        break;
    case kFamilySick:
        FilterFixedLengthKey(k, 7);
        break;
    case kFamilyMsBel:
        FilterGroupedDigitsKey(k, kMsBelHyphens, 3, 22);
        break;
    case kFamilyItf6:
        FilterEightDigitsKey(k);
        break;
    case kFamilyMsShoe:
        FilterGroupedDigitsKey(k, kAfterSeven, 1, 11);
        break;
    case kFamilyPharmacode:
        FilterFixedLengthKey(k, gCodeVariant == 2 ? 20 : 7);
        break;
    case kFamilyCode11:
        FilterFreeLengthKey(k, IsDigit(k.key) || k.key == '-' || k.key == '*');
        break;
    case kFamilyPlessey:
    case kFamilyMsi:
        FilterPlesseyKey(k);
        break;
    case kFamilyTwoOfFive:
    case kFamilyPostnet:
        FilterFreeLengthKey(k, IsDigit(k.key));
        break;
    case kFamilyMothercare:
        FilterGroupedDigitsKey(k, kAfterFive, 1, 13);
        break;
    case kFamilyCode93:
        FilterCode93Key(k);
        break;
    case kFamilyFim:
        FilterFimKey(k);
        break;
    case kFamilyRoyalMail:
    case kFamilyTelepen:
    case kFamilyDataBar:
        FilterFreeTextKey(k);
        break;
    default:
        // This test relies on the order of the family values: a family placed between these two
        // takes free text without a case of its own.
        if (gCodeFamily >= kFamilyDataMatrix && gCodeFamily <= kFamilyMicroQr) FilterFreeTextKey(k);
        break; // families without a menu entry take no keys
    }
}

void FilterDataKey() {
    // The Escape key is no data: it neither types its control character nor takes a selection.
    if (gLastKey == kEscapeCharacter) return;
    DataKey k{nullptr, kTargetData, gLastKey, 0};
    switch (gPalettePage) {
    case 0:
        if (gFocusField == 1) {
            k.field = gAddOnField;
            k.target = kTargetAddOn;
        } else {
            k.field = gCodeFields[16];
        }
        break;
    case 1:
        // Keeps the index inside the nine serial fields; with no such field in focus the key is
        // dropped.
        if (gSerialFocus < 0 || gSerialFocus >= 9) return;
        k.field = gSerialPageFields[gSerialFocus];
        k.target = kTargetSerial;
        break;
    case 5:
        k.field = gCodeFields[16];
        break;
    default:
        return;
    }
    if (!k.field) return;
    int32_t start = 0, end = 0;
    TEGetSelect(&start, &end, k.field);
    if (start != end || k.key == 8) {
        TEKey(8, k.field);
        // Stored here too, because a backspace, or a key the filter then refuses, never reaches
        // the store in FilterCode39Key although the field has changed.
        if (k.target == kTargetAddOn && gCodeFamily == kFamilyCode39) StoreCode39AddOn();
        if (k.key == 8) return;
    }
    // Checked only after the deletion, so backspace works whatever the family is.
    if (gCodeFamily < 0 || gCodeFamily > kFamilyMicroQr) return;
    // Measured after the deletion, so a key can replace selected text in a full field: 13
    // characters with one selected count as 12.
    k.length = TEGetTextLength(k.field);
    FilterFamilyKey(k);
}
