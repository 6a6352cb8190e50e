// Length units, the centre gap coded into the sheet's counts, the set-up fields' rules, the
// application of an edited sheet with its alerts, the palette's geometry fields, and the closing
// of the secondary windows.
#include "layout/units.h"

#include "layout/selection.h"
#include "platform/user/msgbox.h"
#include "tests/layout/palette_fixture.h"
#include "toolbox/pictures.h"
#include "toolbox/progress.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Counts calls through gOpenLayoutWindowHook; a test sets it to 0 before it installs CountOpen.
int gOpenCalls;
void CountOpen() {
    gOpenCalls++;
}

// Copies the texts before clearing the list of shown messages, so each call returns only the
// alerts since the last one. The checks on ApplySheetSetup depend on this to match an alert to its
// call.
std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const StandInShownMessage &shown : StandInShownMessages())
        texts.push_back(shown.text);
    StandInClearShownMessages();
    return texts;
}

} // namespace

using UnitsTest = PaletteTest;

TEST_F(UnitsTest, SevenHundredTwentyUnitsInEveryUnit) {
    // Every row is the same length, one inch, in another unit, since 720 units make an inch.
    const struct {
        int unit;
        double value;
    } rows[] = {{kUnitInch, 1}, {kUnitCm, 2.54}, {kUnitMm, 25.4}, {kUnitPoint, 72}, {kUnitPressDot, 812}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.unit);
        gUnits = row.unit;
        // These two and the reverse conversion work with gUnits, while ConvertLength is given both
        // units.
        EXPECT_NEAR(ToDisplayUnits(720), row.value, 1e-9);
        EXPECT_NEAR(ToDialogUnits(720), row.value, 1e-9);
        EXPECT_NEAR(FromDisplayUnits(row.value), 720, 1e-9);
        EXPECT_NEAR(ConvertLength(row.value, row.unit, kUnitInch), 1, 1e-12);
    }
    EXPECT_NEAR(ConvertLength(1, kUnitInch, kUnitMm), 25.4, 1e-12);
    // 10 / 72 of an inch. The expected value is itself rounded to six places, hence the wider
    // tolerance.
    EXPECT_NEAR(ConvertLength(10, kUnitPoint, kUnitInch), 0.138889, 1e-6);
    gUnits = 9; // a unit no file should hold leaves the length as it is
    EXPECT_EQ(ToDisplayUnits(720), 720);
}

TEST_F(UnitsTest, CentreGapIsCodedIntoAcrossAndDown) {
    SheetLayout sheet{};
    // 2562 = 2 * 1280 + 2: the quotient is the centre-gap column and the remainder the number of
    // labels. In down the quotient is the width of the gap, 184328 = 144 * 1280 + 8.
    sheet.across = 2562;
    sheet.down = 8 + 1280 * 144;
    EXPECT_EQ(GetCentreGapColumn(sheet), 2);
    EXPECT_EQ(GetLabelsAcross(sheet), 2);
    EXPECT_EQ(GetCentreGapWidth(sheet), 144); // 0.2 inch
    EXPECT_EQ(GetLabelsDown(sheet), 8);
}

// Fields 1 and 9 share across, and fields 2 and 10 share down. Storing one must keep the other
// part, so the test changes them in turn on the same sheet.
TEST_F(UnitsTest, TypedSetupFieldsChangeTheEditedSheet) {
    gUnits = kUnitMm;
    gSheetEdit.across = 2 + 1280 * 2;
    StoreSheetSetupField(1, 3); // across: 3 labels, centre-gap column 2 kept
    EXPECT_EQ(gSheetEdit.across, 2563);
    StoreSheetSetupField(9, 1); // the column: 3 labels kept
    EXPECT_EQ(gSheetEdit.across, 3 + 1280);
    gSheetEdit.down = 8;
    // 5.08 mm * 720 / 25.4 = 144 units. Unlike the plain lengths, this one is stored in whole
    // units, since it is multiplied by 1280.
    StoreSheetSetupField(10, 5.08); // 0.2 inch centre gap: 144 units
    EXPECT_EQ(gSheetEdit.down, 8 + 1280 * 144);
    StoreSheetSetupField(2, 10);
    EXPECT_EQ(gSheetEdit.down, 10 + 1280 * 144);
    // The count is limited to 1279, as 1280 would already read as one more column. The column
    // stays at 1, the value stored last.
    StoreSheetSetupField(1, 5000); // a count stays below the column's bits
    EXPECT_EQ(GetLabelsAcross(gSheetEdit), 1279);
    EXPECT_EQ(GetCentreGapColumn(gSheetEdit), 1);

    // Pairs each field number with its member, so one loop covers the plain lengths. Fields 1, 2,
    // 9 and 10 are missing because they hold only part of a number.
    const struct {
        int field;
        int32_t SheetLayout::*length;
    } lengths[] = {{3, &SheetLayout::gapAcross},   {4, &SheetLayout::gapDown},    {5, &SheetLayout::labelWidth},
                   {6, &SheetLayout::labelHeight}, {7, &SheetLayout::leftMargin}, {8, &SheetLayout::topMargin},
                   {11, &SheetLayout::pageWidth},  {12, &SheetLayout::pageHeight}};
    gUnits = kUnitInch;
    for (const auto &row : lengths) {
        SCOPED_TRACE(row.field);
        StoreSheetSetupField(row.field, 1.5);
        // 1.5 inches * 720 * 1000.
        EXPECT_EQ(gSheetEdit.*row.length, 1080000); // thousandths of 1/720 inch
    }
}

// Starts from an empty sheet and fills one value per pass. In pass i the values before it are set,
// so the alert must be the one for value i.
TEST_F(UnitsTest, ApplyChecksWidthHeightAcrossAndDownInThatOrder) {
    gSheet.labelWidth = 0;
    gSheet.lastItemIndex = -1;
    // A refused sheet must leave the document untouched; every pass compares gSheet with this
    // copy.
    const SheetLayout before = gSheet;
    gSheetEdit = SheetLayout{};
    const char *alerts[] = {"You haven't set a width", "You haven't set a height", "You haven't set the number across",
                            "You haven't set the number down"};
    // In the order of the alerts above, which is the order of the checks.
    int32_t *fills[] = {&gSheetEdit.labelWidth, &gSheetEdit.labelHeight, &gSheetEdit.across, &gSheetEdit.down};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(alerts[i]);
        ApplySheetSetup();
        // Exactly one text: the first missing value ends the checks, although later ones are
        // missing too.
        EXPECT_EQ(TakeAlerts(), std::vector<std::string>{alerts[i]});
        EXPECT_EQ(std::memcmp(&gSheet, &before, sizeof gSheet), 0);
        *fills[i] = 1280 * 3; // a centre gap alone is no count
        // Only for the two counts: 3840 is a multiple of 1280, so its remainder, the number of
        // labels, is 0 and the same alert must come again. For width and height it would be an
        // ordinary length.
        if (i >= 2) {
            ApplySheetSetup();
            EXPECT_EQ(TakeAlerts(), std::vector<std::string>{alerts[i]});
        }
        *fills[i] = i < 2 ? 1417000 : 2 + 1280 * 3;
    }
}

TEST_F(UnitsTest, ApplyDividesTheLengthsAndKeepsTheItems) {
    gSheet.lastItemIndex = -1;
    const int n = AddItem(kItemText);
    gSheetEdit = SheetLayout{};
    gSheetEdit.labelWidth = 1417000;
    // Just below 961000, to tell rounding from cutting: a plain integer division by 1000 would
    // give 960.
    gSheetEdit.labelHeight = 960999;
    // The coded counts are not lengths: across and down must arrive unchanged while the lengths
    // are divided by 1000.
    gSheetEdit.across = 3 + 1280 * 2;
    gSheetEdit.down = 8 + 1280 * 144;
    gSheetEdit.leftMargin = 162000;
    gSheetEdit.topMargin = 389000;
    gSheetEdit.gapAcross = 10000;
    gSheetEdit.gapDown = 20000;
    gSheetEdit.pageWidth = 5953000;
    gSheetEdit.pageHeight = 8419000;
    gSheetEdit.flags = kShapeOval;
    // A wrong index on purpose. The items belong to the document, so gSheet must keep n and not
    // take 55.
    gSheetEdit.lastItemIndex = 55;
    gOpenCalls = 0;
    gOpenLayoutWindowHook = CountOpen;
    ApplySheetSetup();
    EXPECT_TRUE(TakeAlerts().empty());
    EXPECT_EQ(gSheet.labelWidth, 1417);
    EXPECT_EQ(gSheet.labelHeight, 961); // 960.999 to the nearest whole 1/720 inch
    EXPECT_EQ(gSheet.across, 2563);
    EXPECT_EQ(gSheet.down, 8 + 1280 * 144);
    EXPECT_EQ(gSheet.leftMargin, 162);
    EXPECT_EQ(gSheet.topMargin, 389);
    EXPECT_EQ(gSheet.gapAcross, 10);
    EXPECT_EQ(gSheet.gapDown, 20);
    EXPECT_EQ(gSheet.pageWidth, 5953);
    EXPECT_EQ(gSheet.pageHeight, 8419);
    // The tenth-point flag was not in the edited sheet; applying it adds the flag, since the
    // lengths are now in 1/720 inch.
    EXPECT_EQ(gSheet.flags, int(kSheetTenthPoints) | int(kShapeOval));
    EXPECT_EQ(gSheet.lastItemIndex, n);
    EXPECT_EQ(gOpenCalls, 1); // a label size opens the layout window

    // Editing the export sheet: copied unchanged, with the document's last index.
    gEditingExportSheet = 1;
    gSheetEdit.labelWidth = 2000000;
    ApplySheetSetup();
    EXPECT_EQ(gExportSheetLayout.labelWidth, 2000000);
    EXPECT_EQ(gExportSheetLayout.lastItemIndex, n);
    EXPECT_EQ(gSheet.labelWidth, 1417);
    EXPECT_EQ(gEditingExportSheet, 0);
}

TEST_F(UnitsTest, GeometryFieldsShowAndApplyTheItemRectangle) {
    gUnits = kUnitPoint;
    // Left 10, top 20, right 110, bottom 70. Fields 9 to 12 show top, left, width and height, so
    // the first two appear in the other order.
    gItemRect = Rect{10, 20, 110, 70};
    gRotation = 0;
    ShowItemGeometryFields();
    EXPECT_EQ(Text(gCodeFields[9]), "20.0"); // at the unit's precision
    EXPECT_EQ(Text(gCodeFields[10]), "10.0");
    EXPECT_EQ(Text(gCodeFields[11]), "100.0");
    EXPECT_EQ(Text(gCodeFields[12]), "50.0");

    gUnits = kUnitMm;
    ShowItemGeometryFields();
    EXPECT_EQ(Text(gCodeFields[11]), "35.28"); // 100 points

    gSheet.labelWidth = 1000;
    const int n = AddItem(kItemRect);
    // The typed geometry goes to the selected item.
    gItems[n]->selected = 1;
    gUnits = kUnitInch;
    // The last argument but one is the length of the text. One inch is 72 points, so these give
    // top 72, left 36 and a width of 144, and the right edge is left plus width.
    TESetText("1", 1, gCodeFields[9]);
    TESetText("0.5", 3, gCodeFields[10]);
    TESetText("2", 1, gCodeFields[11]);
    TESetText("", 0, gCodeFields[12]); // no number: 0
    ApplyItemGeometryFields();
    EXPECT_EQ(gItems[n]->bounds.top, 72);
    EXPECT_EQ(gItems[n]->bounds.left, 36);
    EXPECT_EQ(gItems[n]->bounds.right, 36 + 144);
    EXPECT_EQ(gItems[n]->bounds.bottom, 72);

    // Typed lengths to the nearest point: 0.999 inch is 71.93 points (it was cut to 71).
    TESetText("0.999", 5, gCodeFields[9]);
    ApplyItemGeometryFields();
    EXPECT_EQ(gItems[n]->bounds.top, 72);
}

TEST_F(UnitsTest, ClosingToolWindows) {
    Rect bounds{0, 0, 100, 100};
    // A Pascal string: the length byte 1, then the letter.
    Str255 title = {1, 'W'};
    gPrintSetupWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    Rect frame{0, 0, 10, 10};
    // Opening and closing a picture with nothing drawn gives a preview for the closing call to
    // remove.
    OpenPicture(&frame);
    gPreviewPicture = ClosePicture();
    // The window pointer only stands in as a value that is not null, to show that closing clears
    // the fields, the buttons and the focus.
    gSetupFields[3] = gPrintSetupWindow;
    gSetupButtons[2] = gPrintSetupWindow;
    gSetupFieldFocus = 4;
    EXPECT_EQ(CloseToolWindow(gPrintSetupWindow, 0), 0);
    EXPECT_EQ(gPrintSetupWindow, nullptr);
    EXPECT_EQ(gPreviewPicture, nullptr);
    EXPECT_EQ(gSetupFields[3], nullptr);
    EXPECT_EQ(gSetupButtons[2], nullptr);
    EXPECT_EQ(gSetupFieldFocus, 0);

    // Kind 1 without a label size closes the layout window.
    gSheetSetupWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    // With no label width there is no label to show, so the layout window must go together with
    // the set-up window.
    gSheet.labelWidth = 0;
    CloseToolWindow(gSheetSetupWindow, 1);
    EXPECT_EQ(gSheetSetupWindow, nullptr);
    EXPECT_EQ(gLayoutWindow, nullptr);

    gProgressWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    CloseToolWindow(gProgressWindow, 3);
    EXPECT_EQ(gProgressWindow, nullptr);
}
