// Element widths, the pattern writers and the guard-bar geometry.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/text.h"

#include "frame/globals/globals.h"
#include "output/drawsymbol.h"
#include "symbology/elements.h"
#include "symbology/settings.h"

#include <string>

namespace {

// Checks the element code layer that sits between the encoders and the drawing: the width in
// micrometres of each code, the codes that pattern strings turn into, and how far single bars
// reach below or start beneath the row. The routines under test take their settings from globals,
// so each case writes family, variant, ratio or level first and calls afterwards. The pattern
// writers add to one shared element buffer, which the tests read back as a comma-separated list.
// The last tests rewrite that buffer in place and measure it as text.
struct WidthCase {
    // An int, so that a code above 255 can be asked for: 256 + 190 must give the widths of 190,
    // 330 and 350.
    int code;
    // Positive for a bar, negative for a space. Codes such as 0, 13 and 48 give 111, which Runs()
    // in linear_oracles.h skips as no element.
    int width;
    int miniWidth;
};

// From the glyph width table of the symbol font.
const WidthCase kWidths[] = {
    {20, 1000, 1000},    {184, 1000, 1000},   {32, -1016, -1016},  {128, -1016, -1016},   {41, -300, -300},
    {46, -300, -300},    {42, -630, -630},    {43, -690, -690},    {44, -1020, -1020},    {47, -3000, -3000},
    {162, -3000, -3000}, {58, -660, -650},    {59, -330, -350},    {61, -990, -1000},     {63, -1320, -1320},
    {123, -1000, -1000}, {160, -1000, -1000}, {124, -2000, -2000}, {161, -2000, -2000},   {125, -2235, -2235},
    {129, -2540, -2540}, {130, 1016, 1016},   {140, 2540, 2540},   {150, 2235, 2235},     {163, -4000, -4000},
    {255, -4000, -4000}, {190, 330, 350},     {238, 330, 350},     {196, 660, 650},       {202, 990, 1000},
    {254, 990, 1000},    {208, 1320, 1320},   {214, 300, 300},     {220, 630, 630},       {227, 690, 690},
    {232, 1020, 1020},   {13, 111, 111},      {116, 111, 111},     {101, 111, 111},       {131, 111, 111},
    {191, 111, 111},     {48, 111, 111},      {0, 111, 111},       {256 + 190, 330, 350},
};

} // namespace

TEST_F(VintrelTest, ElementWidthsFollowTheGlyphTable) {
    for (const auto &c : kWidths) {
        SCOPED_TRACE(c.code);
        gCodeFamily = 0;
        // A non-zero variant alone must not select the mini widths: code 59 stays at -330 here and
        // becomes -350 only once the family is 17 as well.
        gCodeVariant = 1;
        EXPECT_EQ(GetElementWidth(c.code), c.width);
        gCodeFamily = 17; // Laetus Mini
        EXPECT_EQ(GetElementWidth(c.code), c.miniWidth);
        // Family 17 with variant 0 goes back to the ordinary widths, so both globals decide.
        gCodeVariant = 0;
        EXPECT_EQ(GetElementWidth(c.code), c.width);
    }
}

namespace {

struct PatternCase {
    int family;
    int ratio;
    double magnification;
    // Added to the code of a bar, and only to the last code where a bar takes several: at level 1
    // a 3:1 wide bar is 130,130,131. Spaces keep their codes.
    int level;
    // The leading "p" yields no element. The characters after it stand for a bar and a space in
    // turn, starting with a bar.
    const char *pattern;
    bool binary;
    const char *expected;
};

// In the binary form 0 is narrow and 1 is wide: "p01" at ratio 0 gives bar 130 and a space of two
// 128s. In the width form each digit is a number of modules: "p212222" in family 5 gives 196 for a
// two-module bar, 59 for one space module and 59,59 for two. Ratio -1 lets the magnification
// choose the wide form.
const PatternCase kPatterns[] = {
    {6, 5, 100, 0, "p0101", true, "130,129,130,129"},
    {6, 5, 100, 2, "p0101", true, "132,129,132,129"},
    {6, -1, 80, 1, "p1", true, "141"},
    {6, -1, 60, 1, "p1", true, "130,131"},
    {6, -1, 40, 1, "p1", true, "151"},
    {6, -1, 100, 1, "p1", true, "130,130,131"},
    {6, -1, 100, 0, "p01", true, "130,128,128,128"},
    {6, 0, 100, 0, "p01", true, "130,128,128"},
    {6, 2, 100, 0, "p01", true, "130,125"},
    {6, 7, 100, 0, "p0110", true, "130,128"}, // a ratio the writer has no form for: wide elements vanish
    {6, 5, 100, 0, "pX0", true, "128"},       // other characters keep their position
    {5, 5, 100, 0, "p212222", false, "196,59,196,59,59,196,59,59"},
    {6, 5, 100, 0, "p212222", false, "184,184,123,184,184,124,184,184,124"},
    {5, 5, 100, 0, "p3", false, "254"},
    {5, 5, 100, 2, "p3", false, "204"},
    {7, 5, 100, 1, "p1234", false, "191,59,59,203,63"},
    {6, 5, 100, 1, "p4341", false, "184,184,184,185,47,184,184,184,185,123"},
    {6, 5, 100, 0, "p", false, ""},
};

} // namespace

TEST_F(VintrelTest, PatternWritersAppendTheGlyphsOfTheirSets) {
    for (const auto &c : kPatterns) {
        SCOPED_TRACE(std::string(c.pattern) + " family " + std::to_string(c.family));
        // The writers append, so without the reset the codes of the previous case would stand in
        // front of this one's.
        ResetElementBuffer();
        gCodeFamily = c.family;
        gWideRatio = c.ratio;
        gMagnification = c.magnification;
        gBwrLevel = c.level;
        if (c.binary)
            AppendBinaryPattern(c.pattern);
        else
            AppendWidthPattern(c.pattern);
        EXPECT_EQ(ElementList(), c.expected);
    }
}

TEST_F(VintrelTest, QuietZoneAndWritersNeverPassTheBufferEnd) {
    AppendQuietZone(3);
    EXPECT_EQ(ElementList(), "128,128,128");
    // A negative count adds nothing and takes nothing away.
    AppendQuietZone(-4);
    EXPECT_EQ(gElementCount, 3);
    // Three codes are already in, so this asks for 53 more than fit; the count must stop exactly
    // at the buffer size.
    AppendQuietZone(kElementBufferSize + 50);
    EXPECT_EQ(gElementCount, kElementBufferSize);
    gCodeFamily = 6;
    // With the buffer full, both writers must leave the count where it is.
    AppendWidthPattern("p4444");
    AppendBinaryPattern("p1111");
    EXPECT_EQ(gElementCount, kElementBufferSize);
}

TEST_F(VintrelTest, GuardBarDropFollowsFamilyAndBearer) {
    gCodeFamily = 0;
    gCodeVariant = 0;
    gGuardBarsExtended = 1;
    EXPECT_EQ(GetGuardBarDrop(15, 10), 5);
    EXPECT_EQ(GetGuardBarDrop(14, 10), 0);
    // The drop is half the bar height in whole units: 11 gives 5, just as 10 does.
    EXPECT_EQ(GetGuardBarDrop(1, 11), 5);
    gCodeVariant = 12; // Peacocks: centre guard not extended
    EXPECT_EQ(GetGuardBarDrop(15, 10), 0);
    EXPECT_EQ(GetGuardBarDrop(29, 10), 5);
    gCodeVariant = 255; // add-on bars of the text-below form
    EXPECT_EQ(GetGuardBarDrop(31, 10), 0);
    gCodeFamily = 10;
    gCodeVariant = 0;
    EXPECT_EQ(GetGuardBarDrop(4, 10), 5);
    EXPECT_EQ(GetGuardBarDrop(5, 10), 0);
    gCodeFamily = 3;
    EXPECT_EQ(GetGuardBarDrop(11, 10), 5);
    gCodeVariant = 1;
    EXPECT_EQ(GetGuardBarDrop(11, 10), 0);
    gCodeFamily = 6;
    // The guard flag is still 1 here, but this family has no guard bars to lengthen.
    EXPECT_EQ(GetGuardBarDrop(1, 10), 0);

    gCodeFamily = 0;
    gCodeVariant = 0;
    gGuardBarsExtended = 0;
    EXPECT_EQ(GetGuardBarDrop(15, 10), 0);
    gBearerLineWidth = 2;
    gLineAboveHumanText = 1;
    gBearerOffset = 1.5;
    // With a bearer line and the line above the text, the drop is the negated bearer offset, so
    // the bar ends higher instead of lower.
    EXPECT_EQ(GetGuardBarDrop(15, 10), -1.5);

    // Cleared so that the bearer rule just tested does not mix with the postal bars.
    gBearerLineWidth = 0;
    gCodeFamily = 30;
    gPostalBarState = 1;
    EXPECT_EQ(GetGuardBarDrop(1, 10), 30);
    EXPECT_EQ(GetBarTopOffset(1, 10), 20);
    gCodeFamily = 31;
    EXPECT_EQ(GetGuardBarDrop(1, 10), 20);
    EXPECT_EQ(GetBarTopOffset(1, 10), 10);
}

TEST_F(VintrelTest, BarTopOffsetLowersAddOnBars) {
    gCodeFamily = 0;
    EXPECT_EQ(GetBarTopOffset(30, 8), 0);
    // Bar 31 is the first add-on bar in family 0, bar 18 in family 11; they start one text height
    // lower.
    EXPECT_EQ(GetBarTopOffset(31, 8), 8);
    gCodeFamily = 11;
    EXPECT_EQ(GetBarTopOffset(17, 8), 0);
    EXPECT_EQ(GetBarTopOffset(18, 8), 8);
    gCodeFamily = 7;
    gCodeVariant = 14;
    EXPECT_EQ(GetBarTopOffset(1, 10), 13);
}

// The row's table of drops and top offsets gives, for every bar number, what the two routines
// give, under every family and the settings they read.
TEST_F(VintrelTest, BarDropsOfARowMatchTheRoutinesForEveryBar) {
    struct Settings {
        int guardsExtended;
        double bearerWidth;
        int lineAbove;
        double bearerOffset;
    };
    const Settings kSettings[] = {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 1, 1.5}, {0, 2, 1, 0.25}, {1, 2, 0, 1.5}};
    // Includes the variants with rules of their own in the tests above (12, 14, 255) and one
    // beyond a byte.
    const int kVariants[] = {0, 1, 6, 11, 12, 14, 254, 255, 300};
    const int kHeights[] = {0, 7, 10, 11, 24};
    int checked = 0, differ = 0;
    std::string first;
    for (int family = 0; family <= 45; family++) {
        for (const int variant : kVariants) {
            for (const Settings &settings : kSettings) {
                for (int postal = 1; postal <= 3; postal++) {
                    for (const int h : kHeights) {
                        gCodeFamily = family;
                        gCodeVariant = variant;
                        gGuardBarsExtended = settings.guardsExtended;
                        gBearerLineWidth = settings.bearerWidth;
                        gLineAboveHumanText = settings.lineAbove;
                        gBearerOffset = settings.bearerOffset;
                        gPostalBarState = postal;
                        // Must follow the assignments above, since the table is built from the
                        // globals as they stand at this call.
                        const BarDrops drops = GetBarDrops(h);
                        // Runs past both ends of the real bar numbers, so the table also has to
                        // answer for numbers below 1 and beyond the add-on bars.
                        for (int n = -3; n <= 70; n++) {
                            checked++;
                            const double drop = GetGuardBarDrop(n, h);
                            const int32_t top = GetBarTopOffset(n, h);
                            if (drops.Drop(n) == drop && drops.TopOffset(n) == top) continue;
                            // Only the first difference is described; one expectation after the
                            // loops then reports it, instead of one failure per bar.
                            if (differ++ == 0)
                                first = "family " + std::to_string(family) + " variant " + std::to_string(variant) +
                                        " bar " + std::to_string(n) + " h " + std::to_string(h) + ": drop " +
                                        std::to_string(drops.Drop(n)) + " against " + std::to_string(drop) + ", top " +
                                        std::to_string(drops.TopOffset(n)) + " against " + std::to_string(top);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(differ, 0) << first;
    // Guards against loops that shrink unnoticed: 46 families, 9 variants, 5 settings, 3 postal
    // states, 5 heights and 74 bars make 2,297,700 checks.
    EXPECT_GT(checked, 1000000);
}

TEST_F(VintrelTest, MacGlyphCodesAreRemappedToWindows) {
    // 0xAD and 65 must pass through unchanged, while the low codes 1 and 29 move up to 208 and
    // 215.
    const uint8_t codes[] = {0x80, 0xB8, 0xFE, 0xAD, 1, 29, 65};
    for (uint8_t c : codes)
        AppendElement(c);
    RemapMacGlyphCodes();
    EXPECT_EQ(ElementList(), "196,189,160,173,208,215,65");
}

TEST_F(VintrelTest, MeasureElementBufferTextMeasuresTheWholeBuffer) {
    WorldCanvas canvas(400, 100);
    TextSize(12);
    ASSERT_EQ(MakeCode(0, 0, "590123412345"), 0);
    MeasureElementBufferText();
    EXPECT_GT(gElementBufferTextWidth, 0);
    EXPECT_EQ(gElementBufferTextWidth, TextWidth(gElementBuffer, 0, gElementCount));
    // Kept aside because the next measurement overwrites the global.
    const int32_t whole = gElementBufferTextWidth;
    // Shortens the text by its count alone; the bytes stay, so a smaller width shows that the
    // measurement follows gElementCount.
    gElementCount /= 2;
    MeasureElementBufferText();
    EXPECT_LT(gElementBufferTextWidth, whole);
}
