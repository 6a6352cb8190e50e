// A size given as a width in millimetres: the magnification it gives by family, and the
// human-readable text height added to the bar height on request.
#include "tests/support/fixture.h"

#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>

namespace {

struct WidthCase {
    const char *what;
    int family;
    const char *data;
    const char *second;
    int noCheckDigit;
    int wideRatio;
    double magnificationBefore;
    int sizeOptions;
    int width;
    double expected;
};

// Nominal widths W worked out by hand from the width formulas; the magnification is
// width x 100 / trunc(W) in integers, and anything below 12 becomes 10.
const WidthCase kWidthCases[] = {
    // EAN-13 with quiet zones: W = 38.1 -> 38.
    {"EAN-13 37 mm", 0, "590123412345", "", 0, 5, 100, 1, 37, 97},
    {"EAN-13 3 mm", 0, "590123412345", "", 0, 5, 100, 1, 3, 10},
    {"EAN-13 without quiet zones", 0, "590123412345", "", 0, 5, 100, 3, 31, 100},       // 31.35
    {"EAN-13 with 5-digit add-on", 0, "590123412345", "52495", 0, 5, 100, 1, 54, 100},  // 54.45
    {"EAN-13 bare with 2-digit add-on", 0, "590123412345", "12", 0, 5, 100, 3, 20, 50}, // 40.26
    {"no size option: unchanged", 0, "590123412345", "", 0, 5, 100, 0, 37, 100},
    /* 6 */ {"UPC-A", 10, "03600029145", "", 0, 5, 100, 1, 39, 100}, // 39.511
    {"UPC-E", 11, "01234565", "", 0, 5, 100, 1, 11, 50},             // 22.11
    {"EAN-8", 3, "9638507", "", 0, 5, 100, 1, 13, 50},               // 26.73
    // ITF: r = n + 1 with a check digit; (16r + 17) x 0.508 + 30 = 152.428.
    {"ITF 13 digits", 4, "1234567890123", "", 0, 5, 100, 1, 76, 50},
    {"ITF NC 14 digits", 4, "12345678901234", "", 1, 5, 100, 1, 76, 50},
    /* 11 */ {"Ethel Austin counts the check digit always", 24, "12345678901234", "", 1, 5, 100, 1, 80, 50}, // 160.556
    // Code 39: r = n + 3 with a check digit, 18 mm quiet zones, module by ratio.
    {"Code 39 ratio -1 at 80 %", 6, "ABCDEFGHIJ", "", 0, -1, 80, 1, 98, 50},    // 18 + 13 x 13.716 = 196.308
    {"Code 39 ratio -1 at 100 %", 6, "ABCDEFGHIJ", "", 0, -1, 100, 1, 94, 50},  // 18 + 13 x 13.1064 = 188.38
    {"Code 39 ratio 0", 6, "ABCDEFGHIJ", "", 0, 0, 100, 1, 88, 50},             // 18 + 13 x 12.192 = 176.5
    {"Code 39 ratio -1 at 40 %", 6, "ABCDEFGHIJ", "", 0, -1, 40, 1, 92, 50},    // 18 + 13 x 12.8016 = 184.42
    /* 16 */ {"Code 39 bare", 6, "ABCDEFGHIJ", "", 0, -1, 80, 3, 89, 50},       // 13 x 13.716 = 178.3
    {"Code 39 without check digit", 6, "ABCDEFGHIJ", "", 1, 5, 100, 1, 91, 50}, // 18 + 12 x 13.716 = 182.59
    {"Codabar", 8, "A12345678B", "", 0, 5, 100, 1, 125, 100},                   // (11 x 9 + 25) x 1.016 = 125.98
    {"Code 11", 19, "1234567890", "", 0, 5, 100, 1, 45, 100},                   // 9 x 10 x 0.508 = 45.72
    {"Plessey", 20, "12345678", "", 0, 5, 100, 1, 87, 100},                     // (28 x 10 + 63) x 0.254 = 87.12
    /* 21 */ {"2 of 5", 21, "1234567890", "", 0, 5, 100, 1, 74, 100},           // (13 x 10 + 17) x 0.508 = 74.68
    {"Code 93", 28, "ABCDEFGHIJ", "", 0, 5, 100, 1, 74, 100},                   // (9 x 12 + 19) x 0.508 + 10 = 74.5
    {"MSI", 35, "123456", "", 0, 5, 100, 1, 55, 100},                           // (14 x 7 + 10.5) x 0.508 = 55.12
    {"Telepen numeric", 36, "1234567890", "2", 0, 5, 100, 1, 73, 100},          // r = 5 + 1: 73.02
    {"Telepen", 36, "1234567890", "", 0, 5, 100, 1, 113, 100},                  // r = 11: 113.66
    /* 26 */ {"M&S BEL", 13, "1234567890123456789", "", 0, 5, 100, 1, 47, 100}, // (11 x 12 + 13) x 0.33
    {"M&S Shoe", 15, "1234567890", "", 0, 5, 100, 1, 37, 100},                  // (11 x 7 + 13) x 0.33 + 8 = 37.7
    {"SICK", 12, "1234567", "", 0, 5, 100, 1, 63, 100},                         // 6 x 7 x 1.5
    {"Royal Mail has no width", 30, "SN34RD1A", "", 0, 5, 50, 1, 3, 50},
    {"no width, magnification below 12", 31, "12345", "", 0, 5, 11, 1, 300, 10},
};

} // namespace

TEST_F(VintrelTest, RequestedWidthGivesTheMagnification) {
    for (const auto &c : kWidthCases) {
        SCOPED_TRACE(c.what);
        ResetAllGlobals();
        gCodeFamily = c.family;
        SplitCodeText(c.data, int(std::strlen(c.data)), c.second, int(std::strlen(c.second)));
        gNoCheckDigit = c.noCheckDigit;
        gWideRatio = c.wideRatio;
        gMagnification = c.magnificationBefore;
        gSizeOptions = c.sizeOptions;
        EXPECT_EQ(ApplyRequestedSize(c.width), 0);
        EXPECT_DOUBLE_EQ(gMagnification, c.expected);
    }
}

TEST_F(VintrelTest, SizeInInchesAlsoTurnsTheWidthIntoAMagnification) {
    gCodeFamily = 0;
    SplitCodeText("590123412345", 12, "", 0);
    gMagnification = 100;
    gSizeUnitInches = 2;
    ApplyRequestedSize(37);
    EXPECT_DOUBLE_EQ(gMagnification, 97);
}

TEST_F(VintrelTest, TextHeightIsAddedToTheBarHeightOnRequest) {
    struct Case {
        const char *what;
        int family;
        double magnification;
        int fontSize;
        double bearer;
        int inset;
        double barHeight;
        double expected;
    };
    static const Case kCases[] = {
        {"EAN-13: 10 points at 100 %", 0, 100, 0, 0, 0, 20, 20 + 10 / 2.8346},
        {"Code 128: 20 points at 50 %", 5, 50, 0, 0, 0, 20, 20 + 10 / 2.8346},
        {"a larger font size wins", 0, 100, 14, 0, 0, 20, 20 + 14 / 2.8346},
        {"a smaller font size does not", 0, 100, 8, 0, 0, 20, 20 + 10 / 2.8346},
        {"at least 2 mm, then bearer and inset", 0, 10, 0, 1, 1, 0, 2 + 2 / 2.8346 + 2 / 2.8346},
        {"RM4SCC takes none", 30, 100, 0, 0, 0, 20, 20},
        {"POSTNET takes none", 31, 100, 0, 0, 0, 20, 20},
        {"FIM takes none", 32, 100, 0, 0, 0, 20, 20},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        gCodeFamily = c.family;
        gMagnification = c.magnification;
        gHumanFontSize = c.fontSize;
        gBearerLineWidth = c.bearer;
        gInset = c.inset;
        gBarHeight = c.barHeight;
        gSizeOptions = 4;
        ApplyRequestedSize(0);
        EXPECT_NEAR(gBarHeight, c.expected, 1e-9);
        EXPECT_DOUBLE_EQ(gMagnification, c.magnification); // bit 0 clear: the size stays
    }
}

// Without "Bars Only" the bar height holds the text below the bars, the bearer and inset margins
// and a caption line; a height too low for them and bars of half the text height grows to
// exactly that. Worked out by hand: EAN-13 at 2000 % has 200 points of text, 300 points in all.
TEST_F(VintrelTest, BarHeightGrowsToHoldTheTextAndTheBars) {
    struct Case {
        const char *what;
        int family, variant;
        double magnification;
        double bearer;
        int inset;
        double barHeight;
        double expected; // millimetres
    };
    static const Case kCases[] = {
        {"EAN-13 at 100 %: unchanged", kFamilyEan13, 0, 100, 0, 0, 26.26, 26.26},
        {"EAN-13 at 700 %: 70 + 35 points", kFamilyEan13, 0, 700, 0, 0, 26.26, 105 / 2.8346},
        {"EAN-13 at 2000 %: 200 + 100 points", kFamilyEan13, 0, 2000, 0, 0, 26.26, 300 / 2.8346},
        {"bearer 3 and inset 2 on both sides", kFamilyEan13, 0, 300, 3, 2, 10, (30 + 10 + 15) / 2.8346},
        {"Code 128 text is 20 points at 100 %", kFamilyCode128, 0, 100, 0, 0, 5, 30 / 2.8346},
        {"Bookland leaves a caption line", kFamilyBookland, 0, 300, 0, 0, 10, (30 + 36 + 15) / 2.8346},
        {"a font-mode height of 2 mm stays", kFamilyEan13, 0, 2000, 0, 0, 2, 2},
        {"RM4SCC has no text below", kFamilyRoyalMail, 0, 2000, 0, 0, 10, 10},
        {"QR Code has no bar height", kFamilyQrCode, 0, 2000, 0, 0, 10, 10},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        gMagnification = c.magnification;
        gHumanFontSize = 0;
        gBearerLineWidth = c.bearer;
        gInset = c.inset;
        gBarHeight = c.barHeight;
        gSizeOptions = 0;
        ApplyRequestedSize(0);
        EXPECT_NEAR(gBarHeight, c.expected, 1e-9);
        ApplyRequestedSize(0); // a second call keeps it
        EXPECT_NEAR(gBarHeight, c.expected, 1e-9);
    }
}

// The grown height belongs to the size it was grown for: at a smaller size the height that was
// set comes back, and a height set after the growth is kept.
TEST_F(VintrelTest, GrownBarHeightFollowsTheSize) {
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 0;
    gHumanFontSize = 0;
    gBearerLineWidth = 0;
    gInset = 0;
    gSizeOptions = 0;
    gBarHeight = 26.26;
    gMagnification = 2000;
    ApplyRequestedSize(0);
    EXPECT_NEAR(gBarHeight, 300 / 2.8346, 1e-9);
    gMagnification = 100;
    ApplyRequestedSize(0);
    EXPECT_DOUBLE_EQ(gBarHeight, 26.26);

    gMagnification = 2000;
    ApplyRequestedSize(0);
    gBarHeight = 150;
    ApplyRequestedSize(0);
    EXPECT_DOUBLE_EQ(gBarHeight, 150);
}
