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
        EXPECT_EQ(Text(d, 118), "0.000");
        EXPECT_EQ(Text(d, 128), "0.200");
        EXPECT_EQ(Text(d, 127), "0.100");
        EXPECT_EQ(Text(d, 112), "0.500");
        EXPECT_EQ(Text(d, 133), "1.968");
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
        // Each shown value converted at the unit's precision: 5954 / 720 inch shows as 8.269,
        // which is 210.04 mm; 1417 / 720 inch is what 50 mm becomes, so it shows as 50.00.
        EXPECT_EQ(Text(d, 103), "210.04");
        EXPECT_EQ(Text(d, 128), "5.08");
        EXPECT_EQ(Text(d, 127), "2.54");
        EXPECT_EQ(Text(d, 112), "12.70");
        EXPECT_EQ(Text(d, 110), "6.35");
        EXPECT_EQ(Text(d, 118), "5.08");
        EXPECT_EQ(Text(d, 133), "50.00");
        EXPECT_EQ(Text(d, 134), "25.40");
        EXPECT_EQ(Text(d, 105), "297.00");
        // The counts and the column keep their text.
        EXPECT_EQ(Text(d, 123), "6");
        EXPECT_EQ(Text(d, 122), "4");
        EXPECT_EQ(Text(d, 116), "1");
        Click(d, 150);
    });
    Then([](HWND d) {
        EXPECT_EQ(gUnits, kUnitPoint);
        EXPECT_EQ(Text(d, 128), "14.4");
        EXPECT_EQ(Text(d, 118), "14.4");
        InjectKey(VK_RETURN);
    });
    RunLayoutSetupDialog();
    EXPECT_EQ(gSheet.gapAcross, 144);
    EXPECT_EQ(gSheet.down, 4 + 1280 * 144);
    EXPECT_EQ(gSheet.pageWidth, 5954);
}

// Lengths typed in mm are kept to the nearest 1/720 inch and show again as typed, after OK and
// when the unit is changed to inches and back (they used to be cut to the 1/720 inch below, so
// that 210 came back as 209.973333).
TEST_F(SetupDialogTest, TypedLengthsShowAgainAsTyped) {
    gUnits = kUnitMm;
    Then([](HWND d) {
        Retype(d, 103, "210");
        Retype(d, 105, "297");
        Retype(d, 133, "96");
        Click(d, 147); // inches
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 103), "8.268");
        EXPECT_EQ(Text(d, 133), "3.779");
        Click(d, 149); // mm again
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 103), "210.00");
        EXPECT_EQ(Text(d, 105), "297.00");
        EXPECT_EQ(Text(d, 133), "96.00");
        InjectKey(VK_RETURN);
    });
    RunLayoutSetupDialog();
    EXPECT_EQ(gSheet.pageWidth, 5953); // 5952.76 rounded
    EXPECT_EQ(gSheet.pageHeight, 8419);
    EXPECT_EQ(gSheet.labelWidth, 2721);
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 103), "210.00");
        EXPECT_EQ(Text(d, 105), "297.00");
        EXPECT_EQ(Text(d, 133), "96.00");
        InjectKey(VK_ESCAPE);
    });
    RunLayoutSetupDialog();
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
