// The settings fields' key filter: size, height and bar-width reduction typed on the code page,
// the code-options and colour pages, and the nominal bar height.
#include "frame/settingskeys.h"

#include <cstring>
#include <string>

#include "layout/globals/sheet.h"
#include "output/globals/colours.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"

namespace {

// Feeds single characters to FilterSettingsKey and checks what they leave in the settings globals,
// the field texts and the beep list. The fixture makes fields and puts the shared globals at a
// known start: EAN-13 at 100 %, with heights in millimetres. TypeInto then sets the page and focus
// before it sends the keys, since the filter is handed only a character. The last tests also call
// ApplyNominalBarHeight directly, to check how the height follows the magnification and the unit.
class SettingsKeysTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        SetPort(gMainWindow);
        for (int entry : {1, 13, 14})
            gCodeFields[entry] = MakeField(Rect{52, 10 * entry, 84, 10 * entry + 12});
        gCyanField = MakeField(Rect{70, 56, 109, 70});
        gLineWidthField = MakeField(Rect{53, 141, 81, 155});
        gSelectedKinds = 1;
        gCodeFamily = kFamilyEan13;
        gCodeVariant = 0;
        gMagnification = 100;
        gSizeOptions = 0;
        gSizeUnitInches = 0;
        // As the tests below use it, 0 means millimetres, 1 percent of the height at the current
        // magnification, and 2 inches.
        gHeightUnit = 0;
        StandInClearBeeps();
    }

    static WindowPtr MakeField(Rect r) {
        gFieldKind = kFieldCentredToo;
        return TENewScaled(&r, &r);
    }

    // Empties the field and types the keys with page and focus set.
    static void TypeInto(WindowPtr field, int page, int focus, const char *keys) {
        gPalettePage = page;
        // The options page keeps its focus in a variable of its own; the other pages used here
        // share gFocusField.
        if (page == 3)
            gOptionsFocus = focus;
        else
            gFocusField = focus;
        TESetText("", 0, field);
        // The filter runs once for each character, so "300" is also seen as 3 and 30 on the way,
        // and the checks after a call see only the last state.
        for (const char *p = keys; *p; ++p)
            FilterSettingsKey(*p);
    }

    static std::string Text(WindowPtr field) {
        char text[256];
        TEGetText(text, sizeof text, field);
        return text;
    }
};

TEST_F(SettingsKeysTest, SizeDigitsClampAndShowTheNominalHeight) {
    gPalettePage = 0;
    gFocusField = 2;
    TESetText("", 0, gSizeField);
    // The steps build on one another: the field holds 1, 15 and then 150. The nominal height is
    // 26.26 mm, so 10 % gives 2.626, 15 % gives 3.939 and 150 % gives 39.390.
    const struct {
        int key;
        double magnification;
        const char *height;
    } steps[] = {{'1', 10, "2.626"}, {'5', 15, "3.939"}, {'0', 150, "39.390"}};
    for (const auto &step : steps) {
        FilterSettingsKey(step.key);
        EXPECT_DOUBLE_EQ(gMagnification, step.magnification);
        EXPECT_EQ(Text(gHeightField), step.height);
        EXPECT_EQ(gRequestedWidthMm, int(step.magnification));
    }
    // Only the stored value is clamped to 250; the text keeps what was typed, and no beep sounds.
    TypeInto(gSizeField, 0, 2, "300");
    EXPECT_DOUBLE_EQ(gMagnification, 250);
    EXPECT_EQ(Text(gSizeField), "300");
    EXPECT_TRUE(StandInBeeps().empty());
}

TEST_F(SettingsKeysTest, PercentHeightIsAShareOfTheNominalHeight) {
    gHeightUnit = 1;
    gMagnification = 200;
    // At 200 % the nominal height is 52.52 mm, and 50 % of that is 26.26.
    TypeInto(gHeightField, 0, 3, "50");
    EXPECT_NEAR(gBarHeight, 26.26, 1e-9); // half of 26.26 mm at 200 %
    EXPECT_DOUBLE_EQ(gBarHeightEntered, gBarHeight);
    gHeightUnit = 0;
    TypeInto(gHeightField, 0, 3, "250");
    EXPECT_DOUBLE_EQ(gBarHeight, 200); // at most 200 mm
}

TEST_F(SettingsKeysTest, BarWidthReductionLevels) {
    // The level depends on more than the microns: 120 gives level 2 for ITF at 100 % but 0 at 1 %,
    // and 40 is too little for a level.
    const struct {
        int family;
        double magnification;
        const char *microns;
        int level;
    } cases[] = {{kFamilyItf, 100, "40", 0},
                 {kFamilyItf, 100, "120", 2},
                 {kFamilyItf, 100, "300", 5},
                 {kFamilyEan13, 100, "250", 3},
                 {kFamilyItf, 1, "120", 0}};
    for (const auto &c : cases) {
        gCodeFamily = c.family;
        gMagnification = c.magnification;
        TypeInto(gBwrField, 0, 4, c.microns);
        EXPECT_EQ(gBwrLevel, c.level) << c.family << " " << c.microns;
    }
}

TEST_F(SettingsKeysTest, InsetAndExtraMarginStopAtFifty) {
    TypeInto(gCodeFields[13], 3, 13, "75");
    EXPECT_EQ(gInset, 50);
    TypeInto(gCodeFields[14], 3, 14, "75");
    EXPECT_EQ(gExtraMargin, 50);
    // A smaller number brings the margin down again, so the earlier cap does not stick.
    TypeInto(gCodeFields[14], 3, 14, "20");
    EXPECT_EQ(gExtraMargin, 20);
}

TEST_F(SettingsKeysTest, ColourPageTakesPointOnlyInTheLineWidth) {
    TypeInto(gCyanField, 4, 9, "4.");
    EXPECT_EQ(StandInBeeps().size(), 1u);
    EXPECT_EQ(Text(gCyanField), "4");
    EXPECT_EQ(gColourCyan, 4);
    StandInClearBeeps();
    TypeInto(gLineWidthField, 4, 13, "1.5");
    EXPECT_TRUE(StandInBeeps().empty());
    EXPECT_DOUBLE_EQ(gBearerLineWidth, 1.5);
    // The bearer line width has a second field on the options page, which must show the same text.
    EXPECT_EQ(Text(gCodeFields[1]), "1.5");
    // Sent directly, this key still goes to the line width, because TypeInto left the page and
    // focus there.
    FilterSettingsKey('x');
    EXPECT_EQ(StandInBeeps().size(), 1u);
}

TEST_F(SettingsKeysTest, CyanWithNothingSelectedColoursTheLabel) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    gSheet.bgRed = gSheet.bgGreen = gSheet.bgBlue = 65535;
    gSelectedKinds = 0;
    gColourCyan = 0;
    TypeInto(gCyanField, 4, 9, "100");
    EXPECT_EQ(gColourCyan, 0);
    // Full cyan on white takes away the red and leaves green and blue near 65535. The limits are
    // loose, so the exact colour conversion is not fixed here.
    EXPECT_LT(gSheet.bgRed, 1000);
    EXPECT_GT(gSheet.bgGreen, 60000);
    EXPECT_GT(gSheet.bgBlue, 60000);
}

TEST_F(SettingsKeysTest, HeightWithoutNominalDoesNotCompound) {
    gCodeFamily = kFamilyCode11;
    gBarHeightEntered = 20;
    gMagnification = 150;
    // Each call must start from the entered 20 mm: 20 x 1.5 = 30 however often it runs. Starting
    // from the last result would give 45 on the second call.
    ApplyNominalBarHeight(1);
    ApplyNominalBarHeight(1);
    ApplyNominalBarHeight(0);
    EXPECT_DOUBLE_EQ(gBarHeight, 30);
    // Percent heights keep the entered height as their base.
    gHeightUnit = 1;
    TypeInto(gHeightField, 0, 3, "50");
    // Half of the 30 mm in force is 15, while the entered 20 stays as the base for later changes.
    EXPECT_DOUBLE_EQ(gBarHeight, 15);
    EXPECT_DOUBLE_EQ(gBarHeightEntered, 20);
}

TEST_F(SettingsKeysTest, NominalHeightShownInItsUnit) {
    gMagnification = 100;
    gHeightUnit = 2;
    ApplyNominalBarHeight(0);
    // 26.26 / 25.4 = 1.034, shown with two decimals in inches, against three in millimetres.
    EXPECT_EQ(Text(gHeightField), "1.03"); // 26.26 mm
    gHeightUnit = 1;
    ApplyNominalBarHeight(0);
    EXPECT_EQ(Text(gHeightField), "100");
    gCodeVariant = 3;
    gHeightUnit = 0;
    ApplyNominalBarHeight(0);
    EXPECT_EQ(Text(gHeightField), "15.000");
}

} // namespace
