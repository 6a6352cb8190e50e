// The label stock catalogue shipped with the program, the sheet templates, the set-up window's
// fields, the text form of a layout and the start-up document.
#include "frame/globals/globals.h"
#include "layout/layouttext.h"
#include "layout/setupwindow.h"
#include "layout/startup.h"
#include "layout/stock.h"
#include "platform/user/msgbox.h"
#include "tests/layout/layoutfile_fixture.h"
#include "tests/layout/palette_fixture.h"
#include "toolbox/numbered.h"

// Points gProgramFolder at the layout folder of the source tree, so the catalogue read is the
// shipped one. A test that needs its own catalogue sets the folder again in its body.
class StockTest : public LayoutFileTest {
  protected:
    void SetUp() override {
        // The base class goes first, so nothing in its set-up can replace the folder chosen here.
        LayoutFileTest::SetUp();
        std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/layout/", VINTREL_SOURCE_DIR);
    }
};

TEST_F(StockTest, ShippedCatalogueLoadsTheChosenStock) {
    char text[kStockTextSize];
    gStockSelection = 0;
    gUnits = kUnitInch;
    // The result counts the stocks without the heading line: the catalogue with a single stock in
    // the next test gives 1.
    EXPECT_EQ(ReadLabelStockCatalogue(text, 0), 6);
    EXPECT_EQ(gUnits, kUnitInch);
    EXPECT_EQ(gSheetEdit.across, 3);
    EXPECT_EQ(gSheetEdit.down, 7);
    // The edited sheet holds thousandths of 1/720 inch: 2.5 inches are 1800 units, stored as
    // 1800000.
    EXPECT_EQ(gSheetEdit.labelWidth, 1800000);
    // 210 mm are 210 * 720 / 25.4 = 5952.7559 units; the thousandths are cut, not rounded, to
    // 5952755.
    EXPECT_EQ(gSheetEdit.pageWidth, 5952755);
    EXPECT_EQ(std::string(text).substr(0, 5), "A4 65");

    gStockSelection = 1; // the second line: a centre gap of 1 column and 5 mm
    ReadLabelStockCatalogue(text, 0);
    EXPECT_EQ(gSheetEdit.across, 3 + 1280);
    // 5 mm are 141.73 units. The gap is coded in whole units above the count, so 141 remains.
    EXPECT_EQ(gSheetEdit.down, 7 + 1280 * 141);
    // A line that ends before the page size keeps the page of the line before.
    gStockSelection = 4;
    ReadLabelStockCatalogue(text, 0);
    EXPECT_EQ(gSheetEdit.pageWidth, int32_t(148 * 720 / 25.4 * 1000));
}

TEST_F(StockTest, ListTextsAndMissingCatalogue) {
    WriteFileBytes(TempDir() + "/Label/x", {});
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/", TempDir().c_str());
    char text[kStockTextSize] = {};
    // Label/Labels.tmp does not exist below the new program folder yet, which gives -1 rather than
    // a count of 0.
    EXPECT_EQ(ReadLabelStockCatalogue(text, 1), -1);
    // The first line is a heading, so selection 0 means the line after it. The lengths carry their
    // own unit, whatever gUnits holds.
    const std::string catalogue = "heading\nA4 21,3,7,63.5mm,38.1mm,15.15mm,0mm,7.25mm,0mm,2.5mm,0mm,0,0mm,AB12,0,0,0,"
                                  "0,210mm,297mm\n";
    mkdir((TempDir() + "/Label").c_str(), 0700);
    WriteFileBytes(TempDir() + "/Label/Labels.tmp", std::vector<unsigned char>(catalogue.begin(), catalogue.end()));
    gStockSelection = 0;
    EXPECT_EQ(ReadLabelStockCatalogue(text, 1), 1);
    // The list text is put together from the fields of the line: the name, the label size with two
    // decimals and the two counts.
    EXPECT_STREQ(text, "A4 21 63.50 x 38.10mm 3 across x 7 down");
    EXPECT_EQ(gSheetEdit.labelWidth, 1800000);
    // 15.15 mm are 429.4488 units, cut to 429448 thousandths.
    EXPECT_EQ(gSheetEdit.topMargin, int32_t(15.15 * 720 / 25.4 * 1000));
}

TEST_F(StockTest, TemplateRoundTripAndSilentCancel) {
    // The zeros after 0x0103 and after -1 fill members of their own beside the two words. Without
    // them every later value would move to the wrong member.
    gSheetEdit = SheetLayout{1, 2, 3 + 1280, 4, 5, 6, 7000, 8000, 0x0103, 0, 9, 10, 11, -1, 0, 12000, 13000};
    const SheetLayout saved = gSheetEdit;
    // Queues the answer to the file dialog. Each call that asks for a file needs an answer of its
    // own queued first.
    StandInQueueAnswer((TempDir() + "/sheet.tpl").c_str());
    EXPECT_EQ(SaveSheetTemplate(), 1);
    // Cleared in between, so the values compared below can only have come from the file.
    gSheetEdit = SheetLayout{};
    StandInQueueAnswer((TempDir() + "/sheet.tpl").c_str());
    OpenSheetTemplate();
    EXPECT_EQ(std::memcmp(&gSheetEdit, &saved, sizeof saved), 0);
    // The full header form: the page height at offset 56 is the last field and takes four bytes.
    EXPECT_EQ(ReadFileBytes(TempDir() + "/sheet.tpl").size(), 60u);
    StandInQueueAnswer("cancel");
    EXPECT_EQ(SaveSheetTemplate(), 0);
    EXPECT_TRUE(TakeAlerts().empty());
}

// Lengths are written in millimetres even though gUnits is inches. Margins and counts the test
// does not set appear with the values of the empty document: 389 units are 13.7231 mm and 162 are
// 5.715 mm.
TEST_F(StockTest, TextFormRecords) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    int n = AddItem(kItemText);
    // The order is left, top, right, bottom, in points: X is 10 * 25.4 / 72 = 3.52778 mm and the
    // width of 100 points is 35.2778 mm.
    gItems[n]->bounds = Rect{10, 20, 110, 40};
    gItems[n]->extra = MakeTextBlock("Hello");
    SetPString(reinterpret_cast<unsigned char *>(gItems[n]->humanFont), "Helvetica");
    gItems[n]->fontSize = 12;
    gItems[n]->textStyle = 1;
    gItems[n]->textAlign = 1;
    // The rectangle leaves no record in the expected text; the barcode follows the text item
    // directly.
    AddItem(kItemRect);
    n = AddItem(kItemBarcode);
    // Written as W=100, and the bar height of 2600 as H=26: both are held in hundredths.
    gItems[n]->magnification = 10000;
    gItems[n]->barHeight = 2600;
    // Only the part before the first \v goes into the Data field of the record.
    std::strcpy(gItems[n]->data, "501234567890\vA\v");
    gItems[n]->family = 0;
    gUnits = kUnitInch;
    ASSERT_EQ(WriteLayoutDocument(PathOf("text.txt").c_str(), true), 0);
    const std::vector<unsigned char> bytes = ReadFileBytes(PathOf("text.txt"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "<Label|T=13.7231|L=5.715|A=2|D=8|W=50.8|H=25.4>\r"
              "<Text|X=3.52778|Y=7.05556|W=35.2778|H=7.05556|Data=Hello|Font=Helvetica|Size=12|Style=Bold|Align="
              "Centre>\r"
              "<Barcode|X=0|Y=0|W=100|H=26|Data=501234567890|Type=EAN 13>\r");
    EXPECT_EQ(gUnits, kUnitInch);
    // Saved with the option state set: the text form.
    SetPString(gDocName, PathOf("alt.lbl"));
    gOptionKeyDown = 1;
    SaveLayoutFile(kSaveLayout);
    EXPECT_EQ(ReadFileBytes(PathOf("alt.lbl")), bytes);
}

// Filled by RecordPair, which is a plain function and cannot reach the locals of the test.
static int gParsed;
static std::vector<std::string> gPairs;
static void RecordPair(const char *text, int source) {
    gPairs.push_back(text);
    gParsed += source;
}

TEST_F(StockTest, EpsOptionsTakeOnlyTheWritersKeys) {
    gParseCommandStringHook = RecordPair;
    // The options stand in the third %% comment. The print and data pairs must not reach the hook,
    // and the escaped quote inside data must not end that value early, or spotname after it would
    // be lost.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: x\r%%Title: y\r%%Options: {type:\"EAN 13\",size:\"100."
                            "000000\",print:\"1\",data:\"5012\\\"34\",spotname:\"\"}\r%%EndComments\r";
    WriteFileBytes(PathOf("a.eps"), std::vector<unsigned char>(eps.begin(), eps.end()));
    SetPString(gDocName, PathOf("a.eps"));
    // Starts at a value other than 0 to show that reading the options clears it.
    gSizeOptions = 3;
    ReadEpsOptions();
    EXPECT_EQ(gPairs, (std::vector<std::string>{"type:\"EAN 13\"", "size:\"100.000000\"", "spotname:\"\""}));
    EXPECT_EQ(gParsed, 3);
    EXPECT_EQ(gSizeOptions, 0);
    // The options as the fourth comment: nothing.
    gPairs.clear();
    const std::string fourth = "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: x\r%%Title: y\r%%For: z\r%%Options: {type:\"A\"}\r";
    WriteFileBytes(PathOf("b.eps"), std::vector<unsigned char>(fourth.begin(), fourth.end()));
    SetPString(gDocName, PathOf("b.eps"));
    ReadEpsOptions();
    EXPECT_TRUE(gPairs.empty());
    // Removed again so that later tests do not call RecordPair.
    gParseCommandStringHook = nullptr;
}

// The window layer as at start-up, for the set-up window.
class SetupWindowTest : public PaletteTest {
  protected:
    // Closes the window if a failed check left it open, and does so before the base class takes
    // down the layer it stands on. After a full run the Return key has already closed it and the
    // pointer is null.
    void TearDown() override {
        if (gSheetSetupWindow) CloseToolWindow(gSheetSetupWindow, 1);
        PaletteTest::TearDown();
    }
};

TEST_F(SetupWindowTest, FieldsAndKeys) {
    // gSheet holds whole 1/720 inch and gSheetEdit thousandths of that, so opening the window
    // turns 1800 into 1800000.
    gSheet.labelWidth = 1800;
    gSheet.labelHeight = 1080;
    // Two fields share this number: field 1 shows the count 3 and field 9 the column 2. In the
    // same way 144 units in down appear as 0.20 inch in field 10.
    gSheet.across = 3 + 1280 * 2;
    gSheet.down = 7 + 1280 * 144;
    gUnits = kUnitInch;
    OpenSheetSetupWindow();
    ASSERT_NE(gSheetSetupWindow, nullptr);
    EXPECT_EQ(gSheetEdit.labelWidth, 1800000);
    char text[64];
    TEGetText(text, sizeof text, gSetupFields[1]);
    EXPECT_STREQ(text, "3");
    TEGetText(text, sizeof text, gSetupFields[9]);
    EXPECT_STREQ(text, "2");
    TEGetText(text, sizeof text, gSetupFields[5]);
    EXPECT_EQ(std::string(text).substr(0, 4), "2.50");
    TEGetText(text, sizeof text, gSetupFields[10]);
    EXPECT_EQ(std::string(text).substr(0, 4), "0.20");
    // Typing a count: the centre gap stays.
    gSheetSetupListMode = 0;
    gSetupFieldFocus = 1;
    // Selects the whole text, so the typed 4 replaces the 3 instead of being added to it.
    TESetSelect(0, 32767, gSetupFields[1]);
    SheetSetupWindowKey('4');
    // The edited sheet follows each key; gSheet changes only with the Return key (13) below, which
    // applies the edit and closes the window.
    EXPECT_EQ(gSheetEdit.across, 4 + 1280 * 2);
    SheetSetupWindowKey(13);
    EXPECT_EQ(gSheetSetupWindow, nullptr);
    EXPECT_EQ(gSheet.across, 4 + 1280 * 2);
    EXPECT_EQ(gSheet.labelWidth, 1800);
}

TEST_F(StockTest, StartUpDocument) {
    EXPECT_EQ(OpenStartupDocument(), 0); // "Untitled"
    gDocName[0] = 0;
    EXPECT_EQ(OpenStartupDocument(), 0);
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    // Saved as selected, to show that opening a document clears the selection.
    gItems[AddItem(kItemRect)]->selected = 1;
    SaveBytes("start.lbl");
    // Empties the list, so the item checked below must have come from the file.
    DisposeItemList(gItems, &gSheet);
    // Static, so that the lambda can count without a capture; set to 0 separately because a static
    // keeps its count if the test is run again in the same process.
    static int opened;
    opened = 0;
    gOpenLayoutWindowHook = [] { opened++; };
    SetPString(gDocName, PathOf("start.lbl"));
    EXPECT_EQ(OpenStartupDocument(), 1);
    EXPECT_EQ(opened, 1);
    // Stops the test here if no item was read, before gItems[0] is used.
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->selected, 0);
    // A file that cannot be read: still 1, no window.
    SetPString(gDocName, PathOf("missing.lbl"));
    EXPECT_EQ(OpenStartupDocument(), 1);
    EXPECT_EQ(opened, 1);
    gOpenLayoutWindowHook = nullptr;
}
