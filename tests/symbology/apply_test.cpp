// Applying a code type: defaults by family and variant, the palette fields, fonts and data
// presets, and the alias families that become ITF.
#include "tests/support/fixture.h"

#include "frame/globals/globals.h"
#include "symbology/apply.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/textedit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Checks what applying a code type leaves in the globals and in the palette fields. SetUp hands
// the palette made-up window handles, distinct non-null values, and Apply sets family and variant
// and runs ApplyCodeType; other tests call ApplyCodeTypeDefaults alone to look at that step.
// Applying can rewrite gCodeFamily and gCodeVariant, so Apply sets both again on each call. Many
// tests first put unlikely values in the globals, so that a value left over is not taken for one
// that was set.
WindowPtr TestField(int n) {
    return reinterpret_cast<WindowPtr>(uintptr_t(0x20000 + 64 * n));
}

std::string FieldText(WindowPtr field) {
    char text[512];
    TEGetText(text, sizeof text, field);
    return text;
}

// Builds a counted string: the length in byte 0, the characters from byte 1. The zero fill leaves
// a NUL after the name. A name may have at most 255 characters, because the length is one byte.
void SetCountedFont(Str255 font, const char *name) {
    std::memset(font, 0, sizeof(Str255));
    font[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(font + 1, name, std::strlen(name));
}

// The text of a counted font name.
std::string FontText(const Str255 font) {
    // The length comes from byte 0, so a missing NUL would go unnoticed here; the tests check that
    // byte separately.
    return std::string(reinterpret_cast<const char *>(font + 1), font[0]);
}

// The palette of a test window: every field the code type touches.
class ApplyTest : public VintrelTest {
  protected:
    // The base SetUp has to run first: it resets all globals and would wipe the handles and the
    // font set here.
    void SetUp() override {
        VintrelTest::SetUp();
        SetCountedFont(gSymbolFontName, "VintrelAB"); // as the code-type menu leaves it
        gMainWindow = TestField(0);
        for (int i = 0; i < 17; i++)
            gCodeFields[i] = TestField(1 + i);
        // The numbers start at 20 because the code fields take 1 to 17; a shared number would make
        // two fields one.
        gAddOnField = TestField(20);
        gSizeField = TestField(21);
        gHeightField = TestField(22);
        gBwrField = TestField(23);
        gCodeTypeNameLabel = TestField(24);
        gCyanField = TestField(25);
        gMagentaField = TestField(26);
        gYellowField = TestField(27);
        gBlackField = TestField(28);
        // The data field and the add-on field start with text so that a test can see them emptied.
        TESetText("590123412345", 12, gCodeFields[16]);
        TESetText("12", 2, gAddOnField);
    }
    void Apply(int family, int variant) {
        gCodeFamily = family;
        gCodeVariant = variant;
        EXPECT_EQ(ApplyCodeType(), 0);
    }
};

} // namespace

TEST_F(ApplyTest, Ean13GetsItsSizeNameDigitsAndTheSymbolFont) {
    SetCountedFont(gHumanFontName, "Helvetica");
    // These five globals start away from zero, so the zeros expected below prove that applying the
    // type resets them.
    gBwrMicrons = 30;
    gBwrLevel = 2;
    gOptionField4Value = 3;
    gHumanTextAbove = 1;
    gHumanTextBaseline = 4;
    Apply(0, 0);
    EXPECT_EQ(gCodeFamily, 0);
    EXPECT_DOUBLE_EQ(gMagnification, 100);
    EXPECT_DOUBLE_EQ(gBarHeight, 26.26);
    EXPECT_EQ(gRequestedWidthMm, 100);
    EXPECT_DOUBLE_EQ(gBarHeightEntered, 26.26);
    EXPECT_EQ(gBwrMicrons, 0);
    EXPECT_EQ(gBwrLevel, 0);
    EXPECT_EQ(gOptionField4Value, 0);
    EXPECT_EQ(gHumanTextAbove, 0);
    EXPECT_EQ(gHumanTextBaseline, 0);
    EXPECT_EQ(gExpectedDigits, 12);
    EXPECT_STREQ(gCodeTypeName, "EAN-UCC 13");
    EXPECT_EQ(FontText(gHumanFontName), "VintrelAB");
    // Index 10 is the length byte plus the nine letters of VintrelAB.
    EXPECT_EQ(gHumanFontName[10], 0); // NUL after the counted name
    // The palette: data and add-on emptied, size, height, reduction and name shown.
    EXPECT_EQ(FieldText(gCodeFields[16]), "");
    EXPECT_EQ(FieldText(gAddOnField), "");
    EXPECT_EQ(FieldText(gSizeField), "100.00");
    EXPECT_EQ(FieldText(gHeightField), "26.26");
    EXPECT_EQ(FieldText(gBwrField), "0");
    EXPECT_EQ(FieldText(gCodeTypeNameLabel), "EAN-UCC 13");
}

TEST_F(ApplyTest, ItfHallmarkBecomesItfVariantZeroWithItsOwnSizeAndName) {
    // Starts at 1 so that the 0 expected below has to come from the type.
    gHumanReadable = 1;
    Apply(18, 3);
    EXPECT_EQ(gCodeFamily, 4);
    EXPECT_EQ(gCodeVariant, 0);
    EXPECT_EQ(gHumanReadable, 0);
    EXPECT_EQ(gNoCheckDigit, 1);
    EXPECT_EQ(gWideRatio, 5);
    EXPECT_EQ(gGroupItfDigits, 0);
    EXPECT_DOUBLE_EQ(gMagnification, 60);
    EXPECT_DOUBLE_EQ(gBarHeight, 56);
    EXPECT_STREQ(gCodeTypeName, "ITF NC HALLMARK");
    EXPECT_EQ(FieldText(gSizeField), "60.00");
    EXPECT_EQ(FieldText(gHeightField), "56.00");

    // Variants 6 and 9 keep the check digit; 6 also presets a leading zero.
    Apply(18, 6);
    EXPECT_EQ(gNoCheckDigit, 0);
    EXPECT_EQ(FieldText(gCodeFields[16]), "0");
    Apply(18, 9);
    EXPECT_EQ(gNoCheckDigit, 0);
    // This also shows that the leading zero preset by variant 6 does not linger in the field.
    EXPECT_EQ(FieldText(gCodeFields[16]), "");
}

TEST_F(ApplyTest, AliasFamiliesResolveToItfAfterNameAndDigits) {
    struct Case {
        int family;
        int variant;
        // The variant within family 4 after the alias is resolved: 29/0 ends as 4/14, while the
        // other two end as 4/0.
        int endVariant;
        const char *name;
        int digits;
        double magnification;
        double barHeight;
    };
    // IKEA has to stay the last row, because the checks after the loop read the globals its case
    // leaves behind.
    static const Case kCases[] = {
        {23, 0, 0, "DUN 16", 15, 100, 33},
        {22, 0, 0, "ITF ICELAND", 0, 100, 96},
        {29, 0, 14, "IKEA", 0, 50, 14},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Both globals are spoiled again in each round, so one alias cannot pass on what the
        // previous one set.
        gWideRatio = -1;
        gGroupItfDigits = 1;
        Apply(c.family, c.variant);
        EXPECT_EQ(gCodeFamily, 4);
        EXPECT_EQ(gCodeVariant, c.endVariant);
        EXPECT_STREQ(gCodeTypeName, c.name);
        EXPECT_EQ(gExpectedDigits, c.digits);
        EXPECT_EQ(gWideRatio, 5);
        EXPECT_EQ(gGroupItfDigits, 0);
        EXPECT_DOUBLE_EQ(gMagnification, c.magnification);
        EXPECT_DOUBLE_EQ(gBarHeight, c.barHeight);
    }
    // IKEA: no check digit, no human-readable line, no light-margin marks.
    EXPECT_EQ(gNoCheckDigit, 1);
    EXPECT_EQ(gHumanReadable, 0);
    EXPECT_EQ(gLightMarginMarks, 0);
}

TEST_F(ApplyTest, ItfVariant12BecomesVariantZeroWithTextAbove) {
    // Set beforehand so that the 0 expected below shows the marks being switched off.
    gLightMarginMarks = 1;
    Apply(4, 12);
    EXPECT_EQ(gCodeFamily, 4);
    EXPECT_EQ(gCodeVariant, 0);
    EXPECT_EQ(gHumanTextAbove, 1);
    EXPECT_EQ(gLightMarginMarks, 0);
    EXPECT_STREQ(gCodeTypeName, "ITF-UCC");
    EXPECT_EQ(gExpectedDigits, 25);
}

TEST_F(ApplyTest, TelepenKeepsThePreviousSize) {
    // Applied only for its unusual size, which makes it visible that family 36 leaves the size
    // alone.
    Apply(6, 3); // Code 32: 26 % and 12 mm
    Apply(36, 0);
    EXPECT_DOUBLE_EQ(gMagnification, 26);
    EXPECT_DOUBLE_EQ(gBarHeight, 12);
    EXPECT_EQ(gHumanTextAbove, 0);
    EXPECT_STREQ(gCodeTypeName, "Telepen");
    // The size is still the one from 6/3, now kept through two applications of family 36.
    Apply(36, 11);
    EXPECT_EQ(gHumanTextAbove, 1);
    EXPECT_DOUBLE_EQ(gMagnification, 26);
}

namespace {

// The size expected after ApplyCodeTypeDefaults alone: magnification in percent and bar height in
// millimetres. Alias families such as 18 and 29 are listed under their own numbers.
struct DefaultsCase {
    int family;
    int variant;
    double magnification;
    double barHeight;
};

// Transcribed from the table of defaults and its variant rules.
const DefaultsCase kDefaultsCases[] = {
    {0, 0, 100, 26.26},          {0, 2, 80, 15},      {0, 3, 100, 15},     {1, 0, 100, 26.26}, {2, 1, 100, 26.26},
    /* 5 */ {10, 4, 100, 26.26}, {11, 0, 100, 26.26}, {26, 0, 100, 26.26}, {3, 0, 100, 22},    {16, 0, 100, 22},
    /* 10 */ {28, 0, 100, 22},   {9, 0, 100, 5},      {13, 1, 48, 15},     {15, 0, 100, 15},   {19, 1, 48, 15},
    /* 15 */ {20, 0, 100, 15},   {35, 1, 48, 15},     {14, 0, 100, 10},    {18, 0, 60, 56},    {22, 0, 100, 96},
    /* 20 */ {24, 0, 50, 15},    {25, 0, 100, 12},    {29, 0, 50, 14},     {30, 0, 50, 10},    {31, 0, 50, 3},
    /* 25 */ {38, 0, 100, 10},   {39, 0, 100, 10},    {42, 0, 100, 40},    {21, 0, 100, 15},   {27, 0, 100, 15},
    /* 30 */ {33, 0, 100, 15},   {34, 0, 100, 15},    {37, 0, 100, 15},    {40, 0, 100, 15},   {41, 0, 100, 15},
    /* 35 */ {43, 0, 100, 15},   {45, 0, 100, 15},    {4, 0, 100, 33},     {5, 0, 100, 33},    {6, 0, 100, 33},
    /* 40 */ {7, 0, 100, 33},    {8, 0, 100, 33},     {12, 0, 100, 33},    {17, 2, 100, 33},   {23, 0, 100, 33},
    /* 45 */ {32, 0, 100, 33},   {6, 3, 26, 12},      {6, 6, 22, 15},      {6, 7, 22, 15},     {6, 14, 80, 35},
    /* 50 */ {4, 2, 30, 15},     {4, 14, 30, 15},     {4, 7, 28.8, 7},     {4, 8, 28.8, 7},    {5, 7, 38, 12},
    /* 55 */ {7, 14, 50, 26},    {17, 0, 100, 22},    {17, 1, 100, 13},    {5, 13, 40, 30},    {7, 15, 120, 60},
    /* 60 */ {4, 11, 100, 50},   {4, 12, 100, 33},
};

} // namespace

TEST_F(ApplyTest, DefaultsByFamilyAndVariant) {
    for (const auto &c : kDefaultsCases) {
        SCOPED_TRACE("family " + std::to_string(c.family) + " variant " + std::to_string(c.variant));
        // No row expects 1, so a size that was never set fails. Family 36 keeps the previous size
        // and therefore has no row in the table.
        gMagnification = 1;
        gBarHeight = 1;
        gBwrLevel = 4;
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        EXPECT_EQ(ApplyCodeTypeDefaults(), 0);
        EXPECT_DOUBLE_EQ(gMagnification, c.magnification);
        EXPECT_DOUBLE_EQ(gBarHeight, c.barHeight);
        EXPECT_EQ(gBwrLevel, 0);
        // The cast drops the fraction: 28.8 gives 28.
        EXPECT_EQ(gRequestedWidthMm, int(c.magnification));
        EXPECT_DOUBLE_EQ(gBarHeightEntered, c.barHeight);
    }
}

TEST_F(ApplyTest, VariantRulesSetTheirOptions) {
    gCodeFamily = 7;
    gCodeVariant = 15; // Comet EAN128: bearers, end bars and a large text
    ApplyCodeTypeDefaults();
    EXPECT_EQ(gHumanFontSize, 22);
    EXPECT_EQ(gParallelBars, 1);
    EXPECT_EQ(gEndBars, 1);
    EXPECT_DOUBLE_EQ(gBearerLineWidth, 4);
    EXPECT_EQ(gLightMarginMarks, 1);
    EXPECT_EQ(gExtraMargin, 20);
    EXPECT_EQ(FieldText(gSizeField), "120.00");

    gCodeFamily = 6;
    gCodeVariant = 14;
    ApplyCodeTypeDefaults();
    EXPECT_EQ(gHumanFontSize, 18);

    struct Case {
        int family;
        int variant;
        // The value expected after a start of 5, so 5 means that the variant leaves the option
        // untouched, as 17/1 does.
        int humanReadable;
    };
    static const Case kCases[] = {{4, 7, 0}, {4, 8, 1}, {17, 0, 0}, {17, 1, 5}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.variant));
        gHumanReadable = 5;
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        ApplyCodeTypeDefaults();
        EXPECT_EQ(gHumanReadable, c.humanReadable);
    }

    // Only the family changes here; gCodeVariant is still 1 from the last case above.
    gCodeFamily = 24;
    gLightMarginMarks = 1;
    ApplyCodeTypeDefaults();
    EXPECT_EQ(gLightMarginMarks, 0);

    gCodeFamily = 10;
    // The loop goes one past each end of the range 3 to 5. The baseline is not reset between
    // rounds, so variant 6 also proves that the -6 left by variant 5 is taken back to 0.
    for (int v = 2; v <= 6; v++) {
        gCodeVariant = v;
        ApplyCodeTypeDefaults();
        EXPECT_EQ(gHumanTextBaseline, v >= 3 && v <= 5 ? -6 : 0) << "variant " << v;
    }
}

TEST_F(ApplyTest, PaletteFieldsShowHeightInInchesAndTheReductionLevel) {
    // With this unit the height field shows inches, while gBarHeight stays in millimetres.
    gHeightUnit = 2;
    gCodeFamily = 0;
    gCodeVariant = 0;
    ApplyCodeTypeDefaults();
    EXPECT_EQ(FieldText(gHeightField), "1.03"); // 26.26 / 25.4
    gCodeFamily = 36;                           // keeps the size and the reduction level
    // The third decimal tells rounding from truncation: the field shows 87.13, while
    // gRequestedWidthMm gets 87.
    gMagnification = 87.126;
    gBwrLevel = 3;
    ApplyCodeTypeDefaults();
    EXPECT_EQ(FieldText(gSizeField), "87.13");
    EXPECT_EQ(FieldText(gBwrField), "3");
    EXPECT_EQ(gRequestedWidthMm, 87);
}

TEST_F(ApplyTest, WithoutAPaletteOnlyTheSettingsChange) {
    // This discards the handles that SetUp installed, so ApplyCodeType has to manage with null
    // fields. The variant is back at its start-up value too, and the name expected below depends
    // on it.
    ResetAllGlobals(); // every palette field null
    gCodeFamily = 0;
    EXPECT_EQ(ApplyCodeType(), 0);
    EXPECT_DOUBLE_EQ(gMagnification, 100);
    EXPECT_STREQ(gCodeTypeName, "EAN-UCC 13");
}

namespace {

// What one type does to the human-readable font, the data field and the inset, each starting from
// a known value.
struct FontCase {
    int family;
    int variant;
    const char *font;   // expected gHumanFontName; "=" the symbol font, null unchanged ("Before")
    const char *preset; // expected data field
    int inset;          // expected gInset from 0
};

// For example, {0, 3, "Helvetica", "2200", 2} says that family 0 variant 3 sets Helvetica,
// replaces the typed data with 2200 and takes the inset from 0 to 2. An empty preset still means
// that the typed text must go.
const FontCase kFontCases[] = {
    {0, 0, "=", "", 0},
    {0, 1, "=", "", 2},
    {0, 2, "Helvetica-Bold", "", 0},
    {0, 3, "Helvetica", "2200", 2},
    {0, 256, "=", "414", 0},
    /* 5 */ {0, 257, "=", "419", 0},
    {3, 0, "=", "", 0},
    {3, 2, nullptr, "2", 0},
    {3, 4, "Helvetica", "", 0},
    {4, 2, "Helvetica", "", 0},
    /* 10 */ {4, 6, nullptr, "0", 0},
    {4, 11, "=", "", 0},
    {4, 0, nullptr, "", 0},
    {5, 0, "Helvetica", "", 0},
    {5, 15, "OCRB", "", 0},
    /* 15 */ {7, 25, "=", "", 0},
    {6, 0, "Helvetica", "", 0},
    {6, 3, "OCR-ANormal", "A", 0},
    {6, 4, "Courier-New-Bold", "PZN-", 0},
    {6, 14, "Courier-New-Bold", "PZN-", 0},
    /* 20 */ {6, 5, "Helvetica", "+", 0},
    {6, 15, nullptr, "", 0},
    {10, 2, "Helvetica", "", 0},
    {10, 0, "=", "", 0},
    {30, 0, "=", "", 0},
    /* 25 */ {30, 1, "Helvetica", "", 0},
    {35, 1, "Helvetica", "", 0},
    {35, 0, nullptr, "", 0},
    {37, 5, "Helvetica", "", 0},
    {28, 0, nullptr, "", 0},
};

} // namespace

TEST_F(ApplyTest, FontsAndDataPresetsByType) {
    for (const auto &c : kFontCases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.variant));
        // A name no type sets, so an untouched font can be told from one that was replaced.
        SetCountedFont(gHumanFontName, "Before");
        gInset = 0;
        TESetText("typed", 5, gCodeFields[16]);
        Apply(c.family, c.variant);
        // The null test has to come first, because a std::string must not be built from a null
        // pointer.
        const std::string expected = !c.font ? "Before" : std::string(c.font) == "=" ? "VintrelAB" : c.font;
        EXPECT_EQ(FontText(gHumanFontName), expected);
        // The byte just after the counted characters: for Helvetica, length 9, that is index 10.
        EXPECT_EQ(gHumanFontName[gHumanFontName[0] + 1], 0);
        EXPECT_EQ(FieldText(gCodeFields[16]), c.preset);
        EXPECT_EQ(gInset, c.inset);
    }
}

TEST_F(ApplyTest, CaptionFontOfBooklandIssnAndItf6) {
    struct Case {
        int family;
        int variant;
        const char *caption;
    };
    static const Case kCases[] = {
        {1, 0, "OCR-ANormal"}, {1, 1, "VintrelAB"}, {2, 0, "OCR-ANormal"}, {2, 255, "VintrelAB"}, {14, 0, "VintrelAB"}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.variant));
        // For 1/0 and 2/0 the caption must come out as it went in; in the other rows the symbol
        // font must replace it.
        SetCountedFont(gCaptionFont, "OCR-ANormal");
        Apply(c.family, c.variant);
        EXPECT_EQ(FontText(gCaptionFont), c.caption);
    }
    // Reads what the last row, 14/0, left behind, so that row has to stay last.
    EXPECT_EQ(gWideRatio, 5); // ITF-6
}

TEST_F(ApplyTest, EthelAustinStaysItsOwnFamilyWithoutCheckDigit) {
    Apply(24, 0);
    // Unlike 22, 23 and 29, this family is not turned into family 4.
    EXPECT_EQ(gCodeFamily, 24);
    EXPECT_EQ(gNoCheckDigit, 1);
    EXPECT_EQ(gWideRatio, 5);
    EXPECT_EQ(gExpectedDigits, 15);
    EXPECT_DOUBLE_EQ(gMagnification, 50);
}

// Runs the size step and the subtraction as a pair and expects the starting height back, then
// checks the families and options where the two do not mirror each other.
TEST_F(ApplyTest, SubtractHumanTextHeightTakesOffWhatTheSizeStepAdds) {
    struct Case {
        int family;
        double magnification;
        int fontSize;
        double bearer;
        int inset;
    };
    static const Case kCases[] = {
        {0, 100, 0, 0, 0}, {0, 80, 12, 0, 0}, {5, 100, 0, 2, 3}, {36, 50, 0, 0, 1}, {37, 100, 25, 0, 0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE("family " + std::to_string(c.family));
        gCodeFamily = c.family;
        gMagnification = c.magnification;
        gHumanFontSize = c.fontSize;
        gBearerLineWidth = c.bearer;
        gInset = c.inset;
        // With this option the text height counts in both steps; the last check below uses 3,
        // where the subtraction leaves the height alone.
        gSizeOptions = 4;
        gBarHeight = 20;
        // The magnifications in the table are whole numbers, so the cast loses nothing.
        ApplyRequestedSize(int(c.magnification));
        // Without this check the test would also pass if neither step changed the height.
        EXPECT_GT(gBarHeight, 20);
        SubtractHumanTextHeight();
        // Adding and subtracting in floating point need not return exactly 20, hence the
        // tolerance.
        EXPECT_NEAR(gBarHeight, 20, 1e-9);
    }
    // EAN-8 counts 20 points here but 10 in the size step; the postal families take nothing.
    gCodeFamily = 3;
    gMagnification = 100;
    gHumanFontSize = 0;
    gBearerLineWidth = 0;
    gInset = 0;
    gBarHeight = 20;
    SubtractHumanTextHeight();
    // 2.8346 is the number of points in a millimetre, so 20 points are about 7.06 mm and about
    // 12.94 mm remain.
    EXPECT_NEAR(gBarHeight, 20 - 20 / 2.8346, 1e-9);
    gCodeFamily = 31;
    gBarHeight = 20;
    SubtractHumanTextHeight();
    EXPECT_DOUBLE_EQ(gBarHeight, 20);
    gCodeFamily = 0;
    // The height is still 20 from the check before, so only the option differs from a case that
    // would subtract.
    gSizeOptions = 3;
    SubtractHumanTextHeight();
    EXPECT_DOUBLE_EQ(gBarHeight, 20);
}

TEST_F(ApplyTest, SetColourFieldTextSetsTheChannelsField) {
    Str255 text = {};
    text[0] = 2;
    std::memcpy(text + 1, "45junk", 6); // only the counted characters are the text
    // The index is the channel number: 0 cyan, 1 magenta, 2 yellow, 3 black.
    const WindowPtr fields[4] = {gCyanField, gMagentaField, gYellowField, gBlackField};
    for (int channel = 0; channel < 4; channel++) {
        SetColourFieldText(channel, text);
        EXPECT_EQ(FieldText(fields[channel]), "45");
    }
    // The field has to be set while its own page is open as well.
    gPalettePage = 4; // the colour page is showing
    text[0] = 3;
    std::memcpy(text + 1, "100", 3);
    SetColourFieldText(3, text);
    EXPECT_EQ(FieldText(gBlackField), "100");
    // Channels other than 0..3 name no field.
    SetColourFieldText(4, text);
    SetColourFieldText(-1, text);
    // Black is left out because it now holds 100; the other three must still show the text from
    // the first loop.
    for (int channel = 0; channel < 3; channel++)
        EXPECT_EQ(FieldText(fields[channel]), "45");
}
