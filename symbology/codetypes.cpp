// Code types: the display name and expected data length of every family and variant, and the
// serial-number rules that go with them.
#include "symbology/codetypes.h"

#include "frame/globals/globals.h"
#include "symbology/settings.h"
#include "toolbox/numbers.h"
#include "toolbox/textedit.h"

#include <cstdio>
#include <cstring>

// True when the caption font is the symbol font; only the first characters of the names are
// compared, so the counted name and the start-up placeholder both count as the symbol font.
static bool CaptionIsSymbolFont() {
    // Both are counted names: element 0 holds the length, so index 1 is the first letter.
    return gCaptionFont[1] == gSymbolFontName[1];
}

// The name family 1 gives a variant (also used by family 21 for variants above 2), or null
// when the name stays as it was.
static const char *BooklandName(int variant) {
    // Family 21 reaches this with variants outside 0 to 2, so of these cases only 3 and 4 can
    // answer it; variants 0 to 2 serve family 1 alone.
    switch (variant) {
    case 0:
        return CaptionIsSymbolFont() ? "ISBN OCR B" : "ISBN OCR A";
    case 1:
        return "ISBN -OCRB Type K";
    case 2:
        return "ISMN";
    case 3:
        return "ISBN-13";
    case 4:
        return "ISBN-13-10";
    default:
        // Null is passed up through ComposeCodeTypeName as false, which leaves gCodeTypeName as it
        // was.
        return nullptr;
    }
}

// Name of an EAN-13 variant, or null to keep the previous name. The numbers are also tested as
// plain literals in ean.cpp (2 and 9 get a guard row of their own, 3 prints only digits 3 to 12,
// 12 prints two runs), so renumbering a case here means changing those tests too.
static const char *Ean13Name(int variant) {
    switch (variant) {
    case 0:
        return "EAN-UCC 13";
    case 1:
        return "Littlewoods";
    case 2:
        return "Quarry 13";
    case 3:
        return "Debenhams";
    case 4:
        return "WPC 13";
    case 5:
        return "JAN 13";
    case 6:
        return "Halfords";
    case 7:
        return "Coty 5";
    case 8:
        return "Coty 6";
    case 9:
        return "CADW";
    case 10:
        return "Coty 6-2";
    case 11:
        return "EAN Text Above";
    case 12:
        return "Peacocks EAN 13";
    // Variants from 255 up form a separate range: EncodeEan13Body writes the add-on text row only
    // below 255, and ExtendEanRows picks the codes to repeat by the same limit.
    case 255:
        return "EAN 13 Text Below Addon";
    case 256:
        return "EAN Presscode 414";
    case 257:
        return "EAN Presscode 419";
    default:
        return nullptr;
    }
}

// Name of an EAN-8 variant, or null to keep the previous name. AppendEan8HumanRow chooses its
// marks, gaps and printed digits by the same numbers; variant 8, for example, prints digits 0 to 6
// and leaves out the check digit, which gives seven.
static const char *Ean8Name(int variant) {
    switch (variant) {
    case 0:
        return "EAN-UCC 8";
    case 1:
        return "WHS 6";
    case 2:
        return "Wickes 8";
    case 3:
        return "Woolworth 8";
    case 4:
        return "ASDA 8";
    case 5:
        return "WPC 8";
    case 6:
        return "JAN 8";
    case 7:
        return "Peacocks EAN 8";
    case 8:
        return "Primark 7";
    default:
        return nullptr;
    }
}

// Name of an ITF variant. Variant 12 has no case, so it returns null and the label goes on showing
// the name set before it.
static const char *ItfName(int variant) {
    switch (variant) {
    case 0:
    case 1:
        // Only variants 0 and 1 let the check digit setting change the name, so the name has to be
        // refreshed when gNoCheckDigit changes, not just when the type does.
        return gNoCheckDigit == 0 ? "ITF-UCC" : "ITF NC";
    case 2:
        return "Next";
    case 3:
        return "ITF Space";
    case 4:
        return "ITF Check";
    case 5:
        return "ITF 3551";
    case 6:
        return "Peacocks ITF";
    case 7:
        return "Accessorize10";
    case 8:
        return "Accessorize12";
    case 9:
        return "Peacocks New ITF";
    case 10:
        return "EAN14 ITF-UCC";
    case 11:
        return "SCC 14";
    case 13:
        return "ITF 12551";
    case 14:
        return "IKEA";
    case 15:
        return "ITF 14 - GS1 14";
    case 16:
        return "Next 9";
    default:
        return nullptr;
    }
}

// Unlike the EAN and ITF lookups this one never returns null: an unlisted variant, such as 0 or 6,
// is shown as plain "Code 128" instead of keeping the previous name.
static const char *Code128Name(int variant) {
    switch (variant) {
    case 2:
        return "M&S BOC Long";
    case 3:
        return "M&S BOC Short";
    case 4:
        return "APEX Mod 23";
    case 5:
        return "Code 128 A";
    case 7:
        return "JC Penney";
    case 8:
        return "Code 128 B";
    case 13:
        return "SICI - SISAC";
    case 14:
        return "CIP13";
    default:
        return "Code 128";
    }
}

// Never null either; variants without a case fall back to "Code 39".
static const char *Code39Name(int variant) {
    switch (variant) {
    case 2:
        return "Code 39 Dynix";
    case 3:
        return "Code 32";
    case 4:
        return "PZN7";
    case 5:
        return "HIBC Code 39";
    case 6:
        return "Dutch Pharmaceutical";
    case 7:
        return "Portugese Pharmaceutical";
    case 8:
        return "ACT 39";
    case 9:
        return "ALICE";
    case 10:
        return "Full Ascii C39";
    case 11:
        return "RSA CARL 39";
    case 12:
        return "Code 39 Ameritech MOD 10";
    case 13:
        return "Code 39 MSI MOD 10";
    case 14:
        return "PZN8";
    case 15:
        return "CIP7";
    default:
        return "Code 39";
    }
}

// Null for variants without a case, such as 13, so the previous name stays. Variants 10, 11 and 12
// also have fixed lengths in CodeTypeDigits.
static const char *Gs1128Name(int variant) {
    switch (variant) {
    case 0:
        return "GS1 128";
    case 10:
        return "EAN14 E128-UCC128";
    case 11:
        return "SSCC 14";
    case 12:
        return "SSCC 18";
    case 14:
        return "UCC/EAN128 Coupon";
    case 15:
        return "Comet EAN128";
    default:
        return nullptr;
    }
}

// Never null. In the NDC names of variants 3 and 4 the figures are segment lengths, 5+3+2 and
// 4+4+2, and both sum to the 10 digits that CodeTypeDigits returns for variants 3 to 6.
static const char *UpcAName(int variant) {
    switch (variant) {
    case 2:
        return "GAP";
    case 3:
        return "NDC UPC 5-3-2";
    case 4:
        return "NDC UPC 4-4-2";
    case 5:
        return "NDC UPC 5-5";
    case 6:
        return "NDC UPC 5-5 Alt";
    default:
        return "UPCA-UPC12-UCC12";
    }
}

// Name of an M&S 7 or 8 variant; 2 has none. The split between the 7 and 8 names lies at variant
// 5, the same limit at which AppendMs7HumanRow changes from printing digits 1 to 7 to printing all
// of 0 to 7.
static const char *Ms7Name(int variant) {
    switch (variant) {
    case 0:
        return "MS 7A";
    case 1:
    case 4:
        return "MS 7B";
    case 3:
        return "MS 7C";
    case 5:
        return "MS 8A";
    case 6:
        return "MS 8B";
    case 7:
        return "MS 8C";
    default:
        return nullptr;
    }
}

// Writes the name of the current type into `name` (256 bytes); false leaves it unchanged.
static bool ComposeCodeTypeName(char *name) {
    const int v = gCodeVariant;
    // Most cases only choose a literal here, and it is copied once at the end. Codabar, Telepen
    // and DataBar build their names from parts, so they write into the buffer themselves and
    // return early.
    const char *fixed = nullptr;
    switch (gCodeFamily) {
    case kFamilyEan13:
        fixed = Ean13Name(v);
        break;
    case kFamilyBookland:
        fixed = BooklandName(v);
        break;
    case kFamilyIssn:
        if (v == 0)
            fixed = CaptionIsSymbolFont() ? "ISSN OCR B" : "ISSN OCR A";
        else if (v == 1)
            fixed = "ISSN No Text";
        else if (v == 255)
            fixed = "ISSN Text Below Addon";
        break;
    case kFamilyEan8:
        fixed = Ean8Name(v);
        break;
    case kFamilyItf:
        // This side effect comes before the lookup, so it happens even when ItfName returns null.
        // A different ratio must therefore be set after UpdateCodeTypeName, or it is lost at the
        // next refresh.
        gWideRatio = 5;
        fixed = ItfName(v);
        break;
    case kFamilyCode128:
        fixed = Code128Name(v);
        break;
    case kFamilyCode39:
        fixed = Code39Name(v);
        break;
    case kFamilyGs1128:
        fixed = Gs1128Name(v);
        break;
    case kFamilyCodabar:
        // Each suffix brings its own leading space and is empty when it does not apply. Variant 1
        // with gNoCheckDigit 0 gives "Codabar Film Dynix"; variant 0 with gNoCheckDigit 1 gives
        // just "Codabar".
        std::snprintf(name, 256, "Codabar%s%s%s%s", v == 1 ? " Film" : "",
                      (v == 0 || v == 1) && gNoCheckDigit == 0 ? " Dynix" : "", v == 2 ? " Ameritech Mod10" : "",
                      v == 3 ? " MSI Mod10" : "");
        return true;
    case kFamilySmallEan:
        fixed = "Small EAN";
        break;
    case kFamilyUpcA:
        fixed = UpcAName(v);
        break;
    case kFamilyUpcE:
        fixed = "UPC E";
        break;
    case kFamilySick:
        fixed = "SICK";
        break;
    case kFamilyMsBel:
        fixed = "M&S BEL";
        break;
    case kFamilyItf6:
        fixed = "ITF6 NoCheck";
        break;
    case kFamilyMsShoe:
        // The style setting, not the variant, selects this name.
        fixed = gMsShoeStyle > 1 ? "M&S T&B" : "M&S Shoe";
        break;
    case kFamilyMs7:
        fixed = Ms7Name(v);
        break;
    case kFamilyPharmacode:
        if (v == 0)
            fixed = "Laetus Standard";
        else if (v == 1)
            fixed = "Laetus Mini";
        else if (v == 2)
            fixed = "Laetus Bar Input";
        break;
    case kFamilyItfHallmark:
        fixed = "ITF NC HALLMARK";
        break;
    case kFamilyCode11:
        fixed = "Code 11";
        break;
    case kFamilyPlessey:
        fixed = "PLESSEY";
        break;
    case kFamilyTwoOfFive:
        if (v == 0)
            fixed = "2 OF 5 A";
        else if (v == 1)
            fixed = "2 OF 5 B";
        else if (v == 2)
            fixed = "2 OF 5 Matrix";
        else
            fixed = BooklandName(v);
        break;
    case kFamilyItfIceland:
        fixed = "ITF ICELAND";
        break;
    case kFamilyDun16:
        fixed = "DUN 16";
        break;
    case kFamilyItfEthelAustin:
        fixed = "ITF Ethel Austin";
        break;
    case kFamilyMothercare:
        fixed = "MC";
        break;
    case kFamilyPlusCode:
        fixed = "Plus Code";
        break;
    case kFamilyCode93:
        fixed = "Code 93";
        break;
    case kFamilyIkea:
        fixed = "IKEA";
        break;
    case kFamilyRoyalMail:
        if (v == 0)
            fixed = "Royal Mail";
        else if (v == 1)
            fixed = "KIX NL";
        break;
    case kFamilyPostnet:
        fixed = "Postnet ZIP 4+";
        break;
    case kFamilyFim:
        fixed = "FIM";
        break;
    case kFamilyMsi:
        if (v == 0)
            fixed = "MSI";
        else if (v == 1)
            fixed = "Belgian MSI";
        else if (v == 2)
            fixed = "MSI 10-10";
        break;
    case kFamilyTelepen:
        std::snprintf(name, 256, "Telepen%s", v == 2 ? " Dynix" : v == 3 ? " Limerick" : "");
        return true;
    case kFamilyDataBar: {
        // Indexed by variant. The range test in the snprintf call below must follow the number of
        // entries, now eight, or a new variant is never looked up or the read runs past the end.
        // Entries from 4 on that need a space carry it themselves, so variant 4 reads "Databar
        // Limited".
        static const char *const kDataBarSuffixes[] = {
            "14", "14 Truncated", "14 Stacked", "14 Stacked Omnidirectional", " Limited", " Expanded", "", " Coupon",
        };
        // Variant 0 reads "Databar14", without a space.
        std::snprintf(name, 256, "Databar%s", v >= 0 && v <= 7 ? kDataBarSuffixes[v] : "");
        return true;
    }
    case kFamilyDataMatrix:
        // Variant 1 matches no branch, so it leaves the pointer null and the previous name in
        // place.
        if (v == 0)
            fixed = "Datamatrix";
        else if (v == 2)
            fixed = "EAN Datamatrix";
        else if (v == 3)
            fixed = "CIP13 Datamatrix";
        break;
    case kFamilyCodablockF:
        fixed = "Codablock F";
        break;
    case kFamilyQrCode:
        fixed = v == 1 ? "GS1 QRCode" : "QRCode";
        break;
    case kFamilyMicroPdf417:
        fixed = "Micro PDF417";
        break;
    case kFamilyPdf417:
        if (v == 0)
            fixed = "PDF417";
        else if (v == 1)
            fixed = "PDF417 BC";
        else if (v == 2)
            fixed = "PDF417 Trunc";
        break;
    case kFamilyAztec:
        fixed = v == 1 ? "GS1 Aztec" : v == 2 ? "Aztec Rune" : "Aztec";
        break;
    case kFamilyCodeOne:
        fixed = "Code One";
        break;
    case kFamilyMicroQr:
        fixed = "Micro QRCode";
        break;
    default:
        break; // 27, 33, 34 and unknown families keep the previous name
    }
    if (!fixed) return false;
    std::snprintf(name, 256, "%s", fixed);
    return true;
}

int UpdateCodeTypeName() {
    char name[256];
    // The copy is as long as the destination, so the local buffer must never be smaller than
    // gCodeTypeName. When no name was composed the global is left alone.
    if (ComposeCodeTypeName(name)) std::memcpy(gCodeTypeName, name, sizeof gCodeTypeName);
    // A name that fills the whole field would arrive without its terminator, and the strlen in the
    // next statement would run on past the array.
    gCodeTypeName[sizeof gCodeTypeName - 1] = 0;
    // This runs even when the name did not change, so the label is always brought back in step
    // with gCodeTypeName.
    TESetText(gCodeTypeName, int(std::strlen(gCodeTypeName)), gCodeTypeNameLabel);
    return 0;
}

// The expected data length by family and variant.
static int CodeTypeDigits(int family, int v) {
    switch (family) {
    case kFamilyEan13:
    case kFamilyPlusCode:
        // The count leaves out the check digit, which EncodeEan13Body appends itself: 12 typed
        // digits become 13.
        return 12;
    case kFamilyBookland:
        return v == 3 ? 12 : 9;
    case kFamilyIssn:
        return 9;
    case kFamilyEan8:
        // Variant 1 takes 5 digits because EncodeEan8 puts two zeros in front, 5 + 2 = 7, before
        // it adds the check digit as the eighth.
        return v == 1 ? 5 : 7;
    case kFamilyItf: {
        int digits = 25;
        if (v == 2 || v == 14)
            digits = 9;
        else if (v == 7)
            digits = 10;
        else if (v == 10 || v == 11 || v == 15)
            digits = 13;
        // With the check digit switched off, its place counts as one more data digit: variant 15
        // expects 13 normally and 14 when gNoCheckDigit is 1.
        return gNoCheckDigit == 1 ? digits + 1 : digits;
    }
    case kFamilyCode39:
        return v == 6 || v == 12 ? 13 : v == 7 ? 7 : 0;
    case kFamilyGs1128:
        // One less than the number in the type's name: 13 for the 14-digit types and 17 for SSCC
        // 18.
        return v == 10 || v == 11 ? 13 : v == 12 ? 17 : 0;
    case kFamilyCodabar:
        return 13;
    case kFamilySmallEan:
    case kFamilySick:
    case kFamilyMs7:
    case kFamilyPharmacode:
        return 7;
    case kFamilyUpcA:
    case kFamilyUpcE:
        // Variants 3 to 6 are the ten-digit NDC forms of UPC-A; UPC-E goes through the same
        // variant test.
        return v >= 3 && v <= 6 ? 10 : 11;
    case kFamilyMsBel:
        return 19;
    case kFamilyItf6:
        return 5;
    case kFamilyMsShoe:
        return 10;
    case kFamilyDun16:
    case kFamilyItfEthelAustin:
        return 15;
    case kFamilyMsi:
        return v == 1 ? 6 : 0;
    case kFamilyTelepen:
        return v == 2 ? 13 : v == 3 ? 6 : 0;
    default:
        return 0;
    }
}

int GetCodeTypeDigits(int family) {
    // Only the family is a parameter. Asking about a family other than the current one still
    // combines it with the current variant, so gCodeVariant must already belong to the family
    // asked about.
    const int digits = CodeTypeDigits(family, gCodeVariant);
    gExpectedDigits = digits;
    // The switch only ever lowers gSerialNumericOnly and never sets it to 1, so a caller that
    // wants the strict rule must set it beforehand, as ShowCodeTypeDigits does.
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyEan8:
    case kFamilyGs1128:
    case kFamilySmallEan:
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilySick:
    case kFamilyMsBel:
    case kFamilyItf6:
    case kFamilyMsShoe:
    case kFamilyMs7:
    case kFamilyPharmacode:
    case kFamilyDun16:
    case kFamilyPlusCode:
        break; // the serial rules stay as the caller set them
    case kFamilyItf:
    case kFamilyCode39:
    case kFamilyCode11:
    case kFamilyTwoOfFive:
    case kFamilyItfEthelAustin:
    case kFamilyTelepen:
        // gSerialTypeLimit is left as the caller set it; only the numeric rule is dropped.
        gSerialNumericOnly = 0;
        break;
    case kFamilyCodabar:
    case kFamilyPlessey:
    case kFamilyMsi:
        gSerialNumericOnly = 0;
        gSerialTypeLimit = 2;
        break;
    default:
        gSerialNumericOnly = 0;
        gSerialTypeLimit = 0;
        break;
    }
    return digits;
}

void ShowCodeTypeDigits() {
    // Both rules must be set before GetCodeTypeDigits runs, because it relaxes them for some
    // families and leaves them alone for others. Set afterwards, they would undo that.
    gSerialNumericOnly = 1;
    gSerialTypeLimit = 1;
    const int digits = GetCodeTypeDigits(gCodeFamily);
    Str255 text = {};
    NumToString(digits, text);
    // NumToString yields a counted string: for 12, text[0] is 2 and the characters start at text +
    // 1. TESetText takes that pointer and length, so no terminator is needed.
    const char *t = reinterpret_cast<const char *>(text + 1);
    switch (gPalettePage) {
    case 1:
    case 5:
        TESetText(t, text[0], gSerialPageFields[3]);
        break;
    case 2:
        TESetText(t, text[0], gImportPageFields[6]);
        break;
    // Other pages have no field to fill, but gExpectedDigits and the serial rules have been
    // updated all the same.
    default:
        break;
    }
}

void SetCodeTypeSerialFlags(int family) {
    // The numeric rule starts strict here, while gSerialTypeLimit has no starting value: families
    // that do not set it below keep whatever it held before the call.
    gSerialNumericOnly = 1;
    switch (family) {
    case kFamilyItf:
    case kFamilyCode39:
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyTwoOfFive:
    case kFamilyItfEthelAustin:
    case kFamilyMsi:
    case kFamilyTelepen:
        gSerialNumericOnly = 0;
        break;
    case kFamilyCodabar:
        gSerialNumericOnly = 0;
        gSerialTypeLimit = 2;
        break;
    case kFamilyCode128:
    case kFamilyGs1128:
    case kFamilyItfHallmark:
    case kFamilyItfIceland:
    case kFamilyMothercare:
        gSerialNumericOnly = 0;
        gSerialTypeLimit = 0;
        break;
    default:
        // This covers families 27 to 34 and everything from 37 up. MSI (35) and Telepen (36) have
        // their own case because they keep the type limit. Families such as EAN-13 (0) or DUN 16
        // (23) match neither range and stay numeric only. The test relies on the order of the
        // enum, so a family added after 45 gets the free rules without a case of its own.
        if ((family >= kFamilyPip && family <= kFamilyMsTopBottom) || family > kFamilyTelepen) {
            gSerialNumericOnly = 0;
            gSerialTypeLimit = 0;
        }
        break;
    }
}
