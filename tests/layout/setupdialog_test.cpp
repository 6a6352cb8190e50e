// The "Layout" dialog of the sheet set-up, run on the window stand-in and driven by injected keys
// and clicks: the fields shown from the sheet (the centre gap decoded from the counts), lengths
// that come back as they were shown in every unit, the alerts of a missing size or count, the
// unit radios converting the nine length fields, and Cancel keeping the sheet.
#include "tests/portableviews/dialog_fixture.h"

#include <string>

#include "layout/globals/sheet.h"
#include "layout/setupdialog.h"
#include "layout/units.h"
#include "platform/user/msgbox.h"

namespace {

class SetupDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        gOpenLayoutWindowHook = [] { opened_++; };
        opened_ = 0;
        // A sheet of 6 labels across with a centre gap after column 1, 4 down.
        gSheet.across = 6 + 1280 * 1;
        gSheet.down = 4;
        gSheet.labelWidth = 1417;
        gSheet.labelHeight = 720;
        gSheet.gapAcross = 144;
        gSheet.gapDown = 72;
        gSheet.leftMargin = 360;
        gSheet.topMargin = 180;
        gSheet.pageWidth = 5954;
        gSheet.pageHeight = 8419;
        gSheet.lastItemIndex = 2;
        gSheet.flags = 0x100 | 2;
    }
    // Replaces the text of a field of the dialog by typed text.
    static void Retype(HWND dialog, int id, const char *text) {
        ClickField(dialog, id);
        InjectChord(VK_CONTROL, 'A');
        InjectText(text);
    }
    static inline int opened_ = 0;
};

TEST_F(SetupDialogTest, FieldsShowTheSheetAndOkStoresItUnchanged) {
    gUnits = kUnitInch;
    const SheetLayout before = gSheet;
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 123), "6");
        EXPECT_EQ(Text(d, 116), "1");
        EXPECT_EQ(Text(d, 122), "4");
        EXPECT_EQ(Text(d, 118), "0.000000");
        EXPECT_EQ(Text(d, 128), "0.200000");
        EXPECT_EQ(Text(d, 127), "0.100000");
        EXPECT_EQ(Text(d, 112), "0.500000");
        EXPECT_EQ(Text(d, 133), "1.968056");
        EXPECT_TRUE(Checked(d, 147));
        EXPECT_FALSE(Checked(d, 149));
        InjectKey(VK_RETURN); // OK
    });
    EXPECT_EQ(RunLayoutSetupDialog(), 0);
    EXPECT_EQ(gSheet.across, 1286);
    EXPECT_EQ(gSheet.down, 4);
    EXPECT_EQ(gSheet.gapAcross, 144);
    EXPECT_EQ(gSheet.gapDown, 72);
    EXPECT_EQ(gSheet.labelWidth, before.labelWidth);
    EXPECT_EQ(gSheet.labelHeight, before.labelHeight);
    EXPECT_EQ(gSheet.leftMargin, before.leftMargin);
    EXPECT_EQ(gSheet.topMargin, before.topMargin);
    EXPECT_EQ(gSheet.pageWidth, before.pageWidth);
    EXPECT_EQ(gSheet.pageHeight, before.pageHeight);
    EXPECT_EQ(gSheet.lastItemIndex, 2);
    EXPECT_EQ(gSheet.flags, 0x102);
    EXPECT_EQ(opened_, 1); // the layout window opens for the sheet
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(SetupDialogTest, LengthsComeBackAsShownInEveryUnit) {
    // Lengths that six decimals cannot show exactly in inches, cm and mm: they must come back
    // whole, not one unit short.
    static const int kUnits[] = {kUnitInch, kUnitCm, kUnitMm, kUnitPoint};
    for (int unit : kUnits) {
        SCOPED_TRACE(unit);
        gUnits = unit;
        gSheet.gapAcross = 5;
        gSheet.gapDown = 7;
        gSheet.labelWidth = 1003;
        gSheet.labelHeight = 721;
        gSheet.down = 4 + 1280 * 3; // a centre gap 3/720 inch wide
        Then([](HWND) { InjectKey(VK_RETURN); });
        RunLayoutSetupDialog();
        EXPECT_EQ(gSheet.gapAcross, 5);
        EXPECT_EQ(gSheet.gapDown, 7);
        EXPECT_EQ(gSheet.labelWidth, 1003);
        EXPECT_EQ(gSheet.labelHeight, 721);
        EXPECT_EQ(gSheet.down, 4 + 1280 * 3);
        EXPECT_EQ(gSheet.across, 1286);
    }
}

TEST_F(SetupDialogTest, MissingWidthShowsItsAlertAndKeepsTheDialogOpen) {
    gUnits = kUnitMm;
    const SheetLayout before = gSheet;
    gEditingExportSheet = 1;
    Then([](HWND d) {
        Retype(d, 133, "0");
        Click(d, 144);
    });
    Then([](HWND d) {
        ASSERT_EQ(StandInShownMessages().size(), 1u);
        EXPECT_EQ(StandInShownMessages()[0].text, "You haven't set a width");
        EXPECT_EQ(gEditingExportSheet, 0);
        EXPECT_EQ(gSheet.labelWidth, 1417); // nothing stored yet
        EXPECT_EQ(Text(d, 133), "0");       // the fields keep what was typed
        Retype(d, 122, "0");
        Retype(d, 133, "25.4");
        InjectKey(VK_RETURN);
    });
    Then([](HWND d) {
        ASSERT_EQ(StandInShownMessages().size(), 2u);
        EXPECT_EQ(StandInShownMessages()[1].text, "You haven't set the number down");
        Retype(d, 122, "3");
        InjectKey(VK_RETURN);
    });
    RunLayoutSetupDialog();
    EXPECT_EQ(gSheet.labelWidth, 720);
    EXPECT_EQ(gSheet.down, 3);
    EXPECT_EQ(gSheet.labelHeight, before.labelHeight);
    EXPECT_EQ(StandInShownMessages().size(), 2u);

    // The count across is checked without the centre gap: 0 across with a gap column is refused.
    Then([](HWND d) {
        Retype(d, 123, "0");
        InjectKey(VK_RETURN);
    });
    Then([](HWND d) {
        EXPECT_EQ(StandInShownMessages().back().text, "You haven't set the number across");
        InjectKey(VK_ESCAPE);
    });
    RunLayoutSetupDialog();
    EXPECT_EQ(gSheet.across, 1286);
}

TEST_F(SetupDialogTest, UnitChangeConvertsTheNineLengthFields) {
    gUnits = kUnitInch;
    gSheet.down = 4 + 1280 * 144; // a centre gap 0.2 inch wide
    Then([](HWND d) { Click(d, 149); });
    Then([](HWND d) {
        EXPECT_TRUE(Checked(d, 149));
        EXPECT_FALSE(Checked(d, 147));
        EXPECT_EQ(gUnits, kUnitMm);
        // Each shown value converted: 5954 / 720 inch shows as 8.269444, which is 210.043878 mm.
        EXPECT_EQ(Text(d, 103), "210.043878");
        EXPECT_EQ(Text(d, 128), "5.080000");
        EXPECT_EQ(Text(d, 127), "2.540000");
        EXPECT_EQ(Text(d, 112), "12.700000");
        EXPECT_EQ(Text(d, 110), "6.350000");
        EXPECT_EQ(Text(d, 118), "5.080000");
        EXPECT_EQ(Text(d, 133), "49.988622");
        EXPECT_EQ(Text(d, 134), "25.400000");
        EXPECT_EQ(Text(d, 105), "297.003622");
        // The counts and the column keep their text.
        EXPECT_EQ(Text(d, 123), "6");
        EXPECT_EQ(Text(d, 122), "4");
        EXPECT_EQ(Text(d, 116), "1");
        Click(d, 150);
    });
    Then([](HWND d) {
        EXPECT_EQ(gUnits, kUnitPoint);
        EXPECT_EQ(Text(d, 128), "14.400000");
        EXPECT_EQ(Text(d, 118), "14.400000");
        InjectKey(VK_RETURN);
    });
    RunLayoutSetupDialog();
    EXPECT_EQ(gSheet.gapAcross, 144);
    EXPECT_EQ(gSheet.down, 4 + 1280 * 144);
    EXPECT_EQ(gSheet.pageWidth, 5954);
}

TEST_F(SetupDialogTest, CancelKeepsTheSheetButNotTheUnit) {
    gUnits = kUnitInch;
    const SheetLayout before = gSheet;
    Then([](HWND d) {
        Retype(d, 133, "9");
        Click(d, 148); // cm: the unit is in force at once
        Click(d, 145);
    });
    RunLayoutSetupDialog();
    Then([](HWND d) {
        Retype(d, 128, "3");
        InjectKey(VK_ESCAPE);
    });
    RunLayoutSetupDialog();
    EXPECT_EQ(gSheet.labelWidth, before.labelWidth);
    EXPECT_EQ(gSheet.gapAcross, before.gapAcross);
    EXPECT_EQ(gSheet.across, before.across);
    EXPECT_EQ(gUnits, kUnitCm);
    EXPECT_TRUE(StandInShownMessages().empty());

    // Without a label size the layout window is closed rather than opened.
    gSheet.labelWidth = 0;
    Then([](HWND) { InjectKey(VK_ESCAPE); });
    opened_ = 0;
    RunLayoutSetupDialog();
    EXPECT_EQ(opened_, 0);
}

} // namespace
