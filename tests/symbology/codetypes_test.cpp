// Code types: display names, expected digit counts and serial-number rules of every family,
// and the palette fields they are shown in.
#include "tests/support/fixture.h"

#include "frame/globals/globals.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/textedit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A field of a test window: any distinct non-null value serves.
WindowPtr TestField(int n) {
    return reinterpret_cast<WindowPtr>(uintptr_t(0x10000 + 64 * n));
}

std::string FieldText(WindowPtr field) {
    char text[512];
    TEGetText(text, sizeof text, field);
    return text;
}

void SetCountedFont(Str255 font, const char *name) {
    std::memset(font, 0, sizeof(Str255));
    font[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(font + 1, name, std::strlen(name));
}

struct NameCase {
    int family;
    int variant;
    int noCheckDigit;
    const char *expected; // null: the previous name stays
};

// Transcribed from the list of display names, one or more rows per family.
const NameCase kNameCases[] = {
    {0, 0, 0, "EAN-UCC 13"},
    {0, 12, 0, "Peacocks EAN 13"},
    {0, 255, 0, "EAN 13 Text Below Addon"},
    {0, 257, 0, "EAN Presscode 419"},
    {0, 20, 0, nullptr}, // no name of its own: the old name stays
    /* 5 */ {1, 1, 0, "ISBN -OCRB Type K"},
    {1, 4, 0, "ISBN-13-10"},
    {1, 5, 0, nullptr},
    {2, 1, 0, "ISSN No Text"},
    {2, 255, 0, "ISSN Text Below Addon"},
    /* 10 */ {2, 3, 0, nullptr},
    {3, 1, 0, "WHS 6"},
    {3, 8, 0, "Primark 7"},
    {3, 9, 0, nullptr},
    {4, 0, 0, "ITF-UCC"},
    /* 15 */ {4, 1, 1, "ITF NC"},
    {4, 12, 0, nullptr},
    {4, 15, 0, "ITF 14 - GS1 14"},
    {4, 16, 0, "Next 9"},
    {5, 0, 0, "Code 128"},
    /* 20 */ {5, 14, 0, "CIP13"},
    {5, 99, 0, "Code 128"},
    {6, 1, 0, "Code 39"},
    {6, 2, 0, "Code 39 Dynix"},
    {6, 7, 0, "Portugese Pharmaceutical"},
    /* 25 */ {6, 15, 0, "CIP7"},
    {7, 0, 0, "GS1 128"},
    {7, 1, 0, nullptr},
    {7, 15, 0, "Comet EAN128"},
    {8, 0, 0, "Codabar Dynix"},
    /* 30 */ {8, 0, 1, "Codabar"},
    {8, 1, 0, "Codabar Film Dynix"},
    {8, 1, 1, "Codabar Film"},
    {8, 2, 0, "Codabar Ameritech Mod10"},
    {8, 3, 0, "Codabar MSI Mod10"},
    /* 35 */ {8, 4, 0, "Codabar"},
    {9, 3, 0, "Small EAN"},
    {10, 0, 0, "UPCA-UPC12-UCC12"},
    {10, 6, 0, "NDC UPC 5-5 Alt"},
    {11, 1, 0, "UPC E"},
    /* 40 */ {12, 0, 0, "SICK"},
    {13, 0, 0, "M&S BEL"},
    {14, 0, 0, "ITF6 NoCheck"},
    {16, 4, 0, "MS 7B"},
    {16, 2, 0, nullptr},
    /* 45 */ {16, 7, 0, "MS 8C"},
    {17, 2, 0, "Laetus Bar Input"},
    {17, 3, 0, nullptr},
    {18, 0, 0, "ITF NC HALLMARK"},
    {19, 0, 0, "Code 11"},
    /* 50 */ {20, 0, 0, "PLESSEY"},
    {21, 2, 0, "2 OF 5 Matrix"},
    {21, 3, 0, "ISBN-13"}, // the name family 1 gives variant 3
    {21, 9, 0, nullptr},
    {22, 0, 0, "ITF ICELAND"},
    /* 55 */ {23, 0, 0, "DUN 16"},
    {24, 0, 0, "ITF Ethel Austin"},
    {25, 0, 0, "MC"},
    {26, 0, 0, "Plus Code"},
    {27, 0, 0, nullptr},
    /* 60 */ {28, 0, 0, "Code 93"},
    {29, 0, 0, "IKEA"},
    {30, 1, 0, "KIX NL"},
    {30, 2, 0, nullptr},
    {31, 0, 0, "Postnet ZIP 4+"},
    /* 65 */ {32, 0, 0, "FIM"},
    {33, 0, 0, nullptr},
    {34, 0, 0, nullptr},
    {35, 1, 0, "Belgian MSI"},
    {35, 3, 0, nullptr},
    /* 70 */ {36, 0, 0, "Telepen"},
    {36, 2, 0, "Telepen Dynix"},
    {36, 3, 0, "Telepen Limerick"},
    {37, 0, 0, "Databar14"}, // no space
    {37, 3, 0, "Databar14 Stacked Omnidirectional"},
    /* 75 */ {37, 4, 0, "Databar Limited"},
    {37, 6, 0, "Databar"},
    {37, 7, 0, "Databar Coupon"},
    {38, 1, 0, nullptr},
    {38, 3, 0, "CIP13 Datamatrix"},
    /* 80 */ {39, 0, 0, "Codablock F"},
    {40, 0, 0, "QRCode"},
    {40, 1, 0, "GS1 QRCode"},
    {41, 0, 0, "Micro PDF417"},
    {42, 2, 0, "PDF417 Trunc"},
    /* 85 */ {42, 3, 0, nullptr},
    {43, 0, 0, "Aztec"},
    {43, 2, 0, "Aztec Rune"},
    {44, 0, 0, "Code One"},
    {45, 0, 0, "Micro QRCode"},
    /* 90 */ {46, 0, 0, nullptr},
};

} // namespace

TEST_F(VintrelTest, UpdateCodeTypeNameNamesEveryFamilyAndShowsItInTheLabel) {
    gCodeTypeNameLabel = TestField(1);
    for (const auto &c : kNameCases) {
        SCOPED_TRACE("family " + std::to_string(c.family) + " variant " + std::to_string(c.variant));
        std::strcpy(gCodeTypeName, "Previous");
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        gNoCheckDigit = c.noCheckDigit;
        EXPECT_EQ(UpdateCodeTypeName(), 0);
        const std::string expected = c.expected ? c.expected : "Previous";
        EXPECT_EQ(std::string(gCodeTypeName), expected);
        EXPECT_EQ(FieldText(gCodeTypeNameLabel), expected);
    }
}

TEST_F(VintrelTest, BooklandAndIssnNamesFollowTheCaptionFont) {
    SetCountedFont(gSymbolFontName, "VintrelAB");
    struct Case {
        int family;
        const char *caption;
        const char *expected;
    };
    static const Case kCases[] = {
        {1, "VintrelAB", "ISBN OCR B"},
        {1, "OCR-ANormal", "ISBN OCR A"},
        {2, "VintrelAB", "ISSN OCR B"},
        {2, "Helvetica", "ISSN OCR A"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.expected);
        gCodeFamily = c.family;
        gCodeVariant = 0;
        SetCountedFont(gCaptionFont, c.caption);
        UpdateCodeTypeName();
        EXPECT_STREQ(gCodeTypeName, c.expected);
    }
    // The start-up placeholder of the symbol font counts as the symbol font too.
    ResetAllGlobals();
    gCodeFamily = 1;
    UpdateCodeTypeName();
    EXPECT_STREQ(gCodeTypeName, "ISBN OCR B");
}

TEST_F(VintrelTest, NamesOfMsShoeFollowTheStyleAndItfSetsTheWideRatio) {
    gCodeFamily = 15;
    for (int style = 0; style <= 3; style++) {
        gMsShoeStyle = style;
        UpdateCodeTypeName();
        EXPECT_STREQ(gCodeTypeName, style > 1 ? "M&S T&B" : "M&S Shoe");
    }
    gCodeFamily = 4;
    gCodeVariant = 12; // keeps its name but still gets the ratio
    gWideRatio = -1;
    UpdateCodeTypeName();
    EXPECT_EQ(gWideRatio, 5);
    gCodeFamily = 22;
    gWideRatio = -1;
    UpdateCodeTypeName();
    EXPECT_EQ(gWideRatio, -1);
}

TEST_F(VintrelTest, UpdateCodeTypeNameWithoutAPaletteOnlySetsTheName) {
    gCodeFamily = 9;
    UpdateCodeTypeName(); // gCodeTypeNameLabel is null: nothing to show it in
    EXPECT_STREQ(gCodeTypeName, "Small EAN");
}

namespace {

struct DigitsCase {
    int family;
    int variant;
    int noCheckDigit;
    int digits;
};

// Transcribed from the expected-digit rules.
const DigitsCase kDigitsCases[] = {
    {0, 0, 0, 12},           {26, 0, 0, 12}, {1, 0, 0, 9},   {1, 3, 0, 12},  {2, 0, 0, 9},
    /* 5 */ {3, 0, 0, 7},    {3, 1, 0, 5},   {4, 0, 0, 25},  {4, 0, 1, 26},  {4, 2, 0, 9},
    /* 10 */ {4, 14, 1, 10}, {4, 7, 0, 10},  {4, 10, 0, 13}, {4, 11, 1, 14}, {4, 15, 0, 13},
    /* 15 */ {4, 15, 1, 14}, {4, 12, 0, 25}, {5, 0, 0, 0},   {6, 6, 0, 13},  {6, 12, 0, 13},
    /* 20 */ {6, 7, 0, 7},   {6, 0, 0, 0},   {7, 10, 0, 13}, {7, 11, 0, 13}, {7, 12, 0, 17},
    /* 25 */ {7, 0, 0, 0},   {8, 0, 0, 13},  {9, 0, 0, 7},   {12, 0, 0, 7},  {16, 0, 0, 7},
    /* 30 */ {17, 0, 0, 7},  {10, 0, 0, 11}, {10, 3, 0, 10}, {10, 6, 0, 10}, {11, 7, 0, 11},
    /* 35 */ {11, 4, 0, 10}, {13, 0, 0, 19}, {14, 0, 0, 5},  {15, 0, 0, 10}, {23, 0, 0, 15},
    /* 40 */ {24, 0, 0, 15}, {35, 1, 0, 6},  {35, 0, 0, 0},  {36, 2, 0, 13}, {36, 3, 0, 6},
    /* 45 */ {36, 0, 0, 0},  {19, 0, 0, 0},  {20, 0, 0, 0},  {21, 0, 0, 0},  {18, 0, 0, 0},
    /* 50 */ {22, 0, 0, 0},  {25, 0, 0, 0},  {28, 0, 0, 0},  {37, 0, 0, 0},  {45, 0, 0, 0},
};

} // namespace

TEST_F(VintrelTest, GetCodeTypeDigitsCountsByFamilyAndVariant) {
    for (const auto &c : kDigitsCases) {
        SCOPED_TRACE("family " + std::to_string(c.family) + " variant " + std::to_string(c.variant) + " NC " +
                     std::to_string(c.noCheckDigit));
        gCodeVariant = c.variant;
        gNoCheckDigit = c.noCheckDigit;
        gExpectedDigits = -7;
        EXPECT_EQ(GetCodeTypeDigits(c.family), c.digits);
        EXPECT_EQ(gExpectedDigits, c.digits);
    }
}

namespace {

constexpr int kLeft = 7; // the serial rule as the caller left it

struct SerialCase {
    int family;
    int numericOnly; // after GetCodeTypeDigits, from 7 and 7
    int typeLimit;
    int flagsNumericOnly; // after SetCodeTypeSerialFlags, from 7 and 7
    int flagsTypeLimit;
};

const SerialCase kSerialCases[] = {
    {0, kLeft, kLeft, 1, kLeft},
    {3, kLeft, kLeft, 1, kLeft},
    {4, 0, kLeft, 0, kLeft},
    {5, 0, 0, 0, 0},
    {6, 0, kLeft, 0, kLeft},
    {7, kLeft, kLeft, 0, 0},
    /* 6 */ {8, 0, 2, 0, 2},
    {9, kLeft, kLeft, 1, kLeft},
    {17, kLeft, kLeft, 1, kLeft},
    {18, 0, 0, 0, 0},
    {19, 0, kLeft, 0, kLeft},
    {20, 0, 2, 0, kLeft},
    /* 12 */ {21, 0, kLeft, 0, kLeft},
    {22, 0, 0, 0, 0},
    {23, kLeft, kLeft, 1, kLeft},
    {24, 0, kLeft, 0, kLeft},
    {25, 0, 0, 0, 0},
    {26, kLeft, kLeft, 1, kLeft},
    /* 18 */ {27, 0, 0, 0, 0},
    {30, 0, 0, 0, 0},
    {34, 0, 0, 0, 0},
    {35, 0, 2, 0, kLeft},
    {36, 0, kLeft, 0, kLeft},
    {37, 0, 0, 0, 0},
    /* 24 */ {45, 0, 0, 0, 0},
};

} // namespace

TEST_F(VintrelTest, SerialRulesOfDigitsAndOfSerialFlags) {
    for (const auto &c : kSerialCases) {
        SCOPED_TRACE("family " + std::to_string(c.family));
        gSerialNumericOnly = kLeft;
        gSerialTypeLimit = kLeft;
        GetCodeTypeDigits(c.family);
        EXPECT_EQ(gSerialNumericOnly, c.numericOnly);
        EXPECT_EQ(gSerialTypeLimit, c.typeLimit);

        gSerialNumericOnly = kLeft;
        gSerialTypeLimit = kLeft;
        SetCodeTypeSerialFlags(c.family);
        EXPECT_EQ(gSerialNumericOnly, c.flagsNumericOnly);
        EXPECT_EQ(gSerialTypeLimit, c.flagsTypeLimit);
    }
}

TEST_F(VintrelTest, ShowCodeTypeDigitsFillsTheLengthFieldOfTheShownPage) {
    for (int i = 0; i < 9; i++)
        gSerialPageFields[i] = TestField(10 + i);
    for (int i = 0; i < 10; i++)
        gImportPageFields[i] = TestField(30 + i);
    gCodeFamily = 4;
    gCodeVariant = 0;
    gNoCheckDigit = 1;

    struct Case {
        int page;
        const char *serialField;
        const char *importField;
    };
    static const Case kCases[] = {
        {0, "", ""}, {1, "26", ""}, {2, "", "26"}, {3, "", ""}, {4, "", ""}, {5, "26", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        TESetText("", 0, gSerialPageFields[3]);
        TESetText("", 0, gImportPageFields[6]);
        gPalettePage = c.page;
        gSerialNumericOnly = 7;
        gSerialTypeLimit = 7;
        ShowCodeTypeDigits();
        // The rules are set on every page: 1 and 1, then ITF lowers the numeric rule.
        EXPECT_EQ(gSerialNumericOnly, 0);
        EXPECT_EQ(gSerialTypeLimit, 1);
        EXPECT_EQ(gExpectedDigits, 26);
        EXPECT_EQ(FieldText(gSerialPageFields[3]), c.serialField);
        EXPECT_EQ(FieldText(gImportPageFields[6]), c.importField);
        for (int i = 0; i < 9; i++) {
            if (i != 3) {
                EXPECT_EQ(TEGetTextLength(gSerialPageFields[i]), 0);
            }
        }
    }
}

TEST_F(VintrelTest, ShowCodeTypeDigitsSetsTheSerialRulesForFixedFamilies) {
    gCodeFamily = 0;
    gPalettePage = 0;
    ShowCodeTypeDigits(); // no palette fields exist: nothing to fill, and no harm done
    EXPECT_EQ(gSerialNumericOnly, 1);
    EXPECT_EQ(gSerialTypeLimit, 1);
    EXPECT_EQ(gExpectedDigits, 12);
}
