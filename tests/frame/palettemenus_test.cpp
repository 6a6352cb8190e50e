// The pop-up menus of the palette, the layout window, Print Setup and the tool box, chosen
// through DoPopupMenuCommand: the value each item sets, the field that shows it and what is
// stored into the selected layout item.
#include "frame/palettemenus.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/mainwindow.h"
#include "layout/globals/sheet.h"
#include "layout/printloop.h"
#include "layout/printsetup.h"
#include "layout/units.h"
#include "output/saveoutput.h"
#include "platform/answers/answers.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/ports.h"
#include "toolbox/prompts.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

// Drives the pop-up menus by command number and reads the results back from three places: the
// setting's global, the text of the field that shows it and the selected layout item. A command is
// the menu number times 100 plus the item number, so item 5 of menu 251 is traced as 25105. SetUp
// starts from an EAN-13 code at 100 % and 26.26 high, and the tests change these globals before
// they call DoPopupMenuCommand. A test that checks what is stored calls SelectedItem first,
// because the stores need a selected item to write to. Two tests go in through a window click
// instead, with the menu choice queued beforehand as an answer.
class PaletteMenusTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        SetPort(gMainWindow);
        // The fields these menus write that the palette may not have made yet.
        const struct {
            WindowPtr *field;
            Rect r;
        } kFields[] = {{&gCodeFields[0], {52, 10, 84, 22}},        {&gCodeFields[1], {52, 30, 84, 42}},
                       {&gTextPageFields[1], {97, 144, 125, 161}}, {&gLineWidthField, {53, 141, 81, 155}},
                       {&gSerialPageFields[4], {60, 60, 130, 74}}, {&gSizeField, {56, 143, 95, 157}},
                       {&gHeightField, {56, 164, 95, 178}},        {&gBwrField, {56, 185, 95, 199}}};
        // A field the palette has already made is kept; a new one is made just where the global is
        // still null. The table holds the addresses of the globals, so the new field lands in the
        // global that the menu commands write to.
        for (const auto &f : kFields)
            if (!*f.field) *f.field = MakeField(f.r);
        gCodeFamily = kFamilyEan13;
        gCodeVariant = 0;
        gMagnification = 100;
        // Both heights start equal. Tests later change gBarHeight alone, and the scale codes and
        // size units are then expected to work from the entered 26.26 again.
        gBarHeight = gBarHeightEntered = 26.26;
        gSizeOptions = 0;
        gSizeUnitInches = 0;
        gHeightUnit = 0;
        gOutputKind = kOutputTiff;
        gHumanTextNotBarcodeFont = 0;
    }

    // The kind of the new field travels through the global gFieldKind, so it has to be set before
    // TENewScaled runs. The same rectangle serves for both arguments.
    static WindowPtr MakeField(Rect r) {
        gFieldKind = kFieldCentredToo;
        return TENewScaled(&r, &r);
    }

    // The buffer starts zeroed, so a field that yields no text gives an empty string. The result
    // ends at the first zero byte.
    static std::string Text(WindowPtr field) {
        char text[256] = {};
        TEGetText(text, sizeof text, field);
        return text;
    }

    // A label layout of one selected item of the kind, kept selected by the stores.
    static LayoutItem *SelectedItem(int kind) {
        // OneSelectedItem builds the label and its item, and the kind is changed afterwards. The
        // returned pointer is gItems[0] itself, so a caller sees later stores through it without
        // fetching the item again.
        OneSelectedItem();
        gItems[0]->kind = int16_t(kind);
        gItemSelected = 1;
        return gItems[0];
    }

    // An entry counts when it holds a menu handle and has the asked number; an entry whose handle
    // is null adds nothing. A result of 0 therefore means that the menu is no longer loaded.
    static int LoadedMenuCount(int menu) {
        int n = 0;
        for (const MenuTableEntry &entry : gMenuTable)
            n += entry.menu && entry.menuNumber == menu;
        return n;
    }
};

// Items 5 to 14 are SC0 to SC9, each a fixed percentage that also sets the height from 26.26. For
// SC0 that is 26.26 * 0.82 = 21.5332, shown with three decimals as 21.533. The layout item keeps
// the magnification in hundredths of a per cent, so 82 becomes 8200.
TEST_F(PaletteMenusTest, ScaleCodesSetTheMagnificationAndTheNominalHeight) {
    LayoutItem *item = SelectedItem(kItemBarcode);
    gSizeUnitInches = 2;        // a scale code is a percentage, whatever unit the box showed
    DoPopupMenuCommand(5, 251); // "SC0"
    EXPECT_DOUBLE_EQ(gMagnification, 82);
    EXPECT_EQ(Text(gSizeField), "82.00");
    EXPECT_NEAR(gBarHeight, 26.26 * 0.82, 1e-9);
    EXPECT_EQ(Text(gHeightField), "21.533");
    EXPECT_EQ(gSizeUnitInches, 0);
    EXPECT_EQ(item->magnification, 8200) << "stored into the selected item";
    EXPECT_TRUE(Traced("DoPopupMenuCommand 25105"));

    const struct {
        int item;
        double magnification;
        const char *text;
    } kCodes[] = {{6, 90, "90.00"},    {7, 100, "100.00"},  {8, 110, "110.00"},
                  {9, 120, "120.00"},  {10, 135, "135.00"}, {11, 150, "150.00"},
                  {12, 165, "165.00"}, {13, 185, "185.00"}, {14, 200, "200.00"}};
    for (const auto &c : kCodes) {
        // Bit 0 marks the size as given in millimetres. It is set again before each code, so a
        // code that failed to clear it would be noticed.
        gSizeOptions = 1;
        DoPopupMenuCommand(c.item, 251);
        EXPECT_DOUBLE_EQ(gMagnification, c.magnification) << c.item;
        EXPECT_EQ(Text(gSizeField), c.text);
        EXPECT_EQ(gSizeOptions & 1, 0);
        EXPECT_NEAR(gBarHeight, 26.26 * c.magnification / 100, 1e-9);
    }
}

TEST_F(PaletteMenusTest, PercentAndMillimetreUnitsOfTheSize) {
    gMagnification = 123.456;
    gRequestedWidthMm = 37;
    gBarHeight = 50;            // as a scale code left it; the entered height comes back
    DoPopupMenuCommand(2, 251); // "mm": the requested width without decimals
    EXPECT_EQ(Text(gSizeField), "37");
    EXPECT_EQ(gSizeOptions & 1, 1);
    EXPECT_DOUBLE_EQ(gBarHeight, 26.26);

    DoPopupMenuCommand(1, 251); // "%"
    // Rounding is for display: the field shows 123.46 while gMagnification stays 123.456, and the
    // height is worked out from the full value, 26.26 * 1.23456.
    EXPECT_EQ(Text(gSizeField), "123.46");
    EXPECT_EQ(gSizeOptions & 1, 0);
    EXPECT_NEAR(gBarHeight, 26.26 * 1.23456, 1e-9);

    // Items without a command (3 and 4) and past SC9 change nothing.
    for (int item : {3, 4, 15}) {
        DoPopupMenuCommand(item, 251);
        EXPECT_DOUBLE_EQ(gMagnification, 123.456);
        EXPECT_EQ(Text(gSizeField), "123.46");
    }
}

// The unit values do not follow the order of the menu: "%" is item 1 and value 1, "mm" is item 2
// and value 0, "inches" is item 3 and value 2. Choosing "%" resets the height to nominal, so the
// field reads 100 whatever the magnification is.
TEST_F(PaletteMenusTest, HeightUnits) {
    LayoutItem *item = SelectedItem(kItemBarcode);
    gMagnification = 82;
    gBarHeight = 30;
    DoPopupMenuCommand(1, 252); // "%": the nominal height at the magnification
    EXPECT_EQ(gHeightUnit, 1);
    EXPECT_NEAR(gBarHeight, 26.26 * 0.82, 1e-9);
    EXPECT_EQ(Text(gHeightField), "100");

    // Changing between inches and millimetres alters the display, not the height: 25.4 reads as
    // 1.00 inches and then as 25.40 mm. The item stores hundredths of a millimetre, hence 2540.
    gBarHeight = 25.4;
    DoPopupMenuCommand(3, 252); // "inches"
    EXPECT_EQ(gHeightUnit, 2);
    EXPECT_EQ(Text(gHeightField), "1.00");
    DoPopupMenuCommand(2, 252); // "mm"
    EXPECT_EQ(gHeightUnit, 0);
    EXPECT_EQ(Text(gHeightField), "25.40");
    EXPECT_EQ(item->barHeight, 2540) << "stored into the selected item";
}

// The level is the preset's microns divided by d, where d is half the magnification with its
// fraction dropped, and the quotient is truncated too. At 100 % d is 50 and 80 / 50 gives 1; at 40
// % d is 20 and 50 / 20 gives 2. At 3 % d is 1, so 60 / 1 is held at the limit of 5. At 1.99 % d
// would be 0, and the level is 0 instead of a division by zero.
TEST_F(PaletteMenusTest, BarWidthReductionPresetsAndTheirLevel) {
    const struct {
        int item;
        double magnification;
        int outputKind, textFont, family;
        int level;
        const char *text;
    } kCases[] = {
        {6, 100, kOutputTiff, 0, kFamilyEan13, 1, "80"},          // Flex 80 / 50
        {4, 50, kOutputTiff, 0, kFamilyEan13, 1, "40"},           // Imagesetter 40 / 25
        {6, 100, kOutputPicture, 1, kFamilyEan13, 0, "80"},       // the recorded picture: none
        {6, 100, kOutputVector, 0, kFamilyEan13, 0, "80"},        // vector with the barcode font
        {6, 100, kOutputVectorPreview, 0, kFamilyEan13, 0, "80"}, //
        {6, 100, kOutputVector, 1, kFamilyEan13, 1, "80"},        // vector with a text font
        {8, 20, kOutputTiff, 0, kFamilyEan13, 3, "60"},           // 60 / 10 = 6: EAN stops at 3
        {8, 20, kOutputTiff, 0, kFamilyCode39, 5, "60"},          // other families at 5
        {5, 40, kOutputBmp600, 0, kFamilyCode39, 2, "50"},        // Litho 50 / 20
        {7, 100, kOutputTiff, 0, kFamilyItf, 0, "20"},            // Laser 20 / 50 truncates
        {8, 3, kOutputTiff, 0, kFamilyCode39, 5, "60"},           // d = 1
        {8, 1.99, kOutputTiff, 0, kFamilyCode39, 0, "60"},        // d would be 0
    };
    for (const auto &c : kCases) {
        gMagnification = c.magnification;
        gOutputKind = c.outputKind;
        gHumanTextNotBarcodeFont = c.textFont;
        gCodeFamily = c.family;
        // No row expects 9, so a command that leaves the level untouched fails here, including in
        // the rows that expect 0.
        gBwrLevel = 9;
        DoPopupMenuCommand(c.item, 140);
        EXPECT_EQ(gBwrLevel, c.level) << c.item << " at " << c.magnification << " kind " << c.outputKind;
        // The microns and the field take the preset's value even in the rows where the level comes
        // out as 0. The output kind, the font and the family affect the level alone.
        EXPECT_EQ(gBwrMicrons, std::stoi(c.text));
        EXPECT_EQ(Text(gBwrField), c.text);
    }
    LayoutItem *item = SelectedItem(kItemBarcode);
    DoPopupMenuCommand(4, 140);
    EXPECT_EQ(item->bwrMicrons, 40) << "stored into the selected item";
}

// One command fills two fields that belong to different pages of the palette. "Dotted" is no width
// of its own but is stored as 255, and the item ends up with the last choice of each loop.
TEST_F(PaletteMenusTest, LineAndTextSizesGoIntoBothFields) {
    LayoutItem *item = SelectedItem(kItemText);
    const char *const kLines[] = {"1", "2", "3", "4", "6", "8", "14", "255"}; // 8: "Dotted"
    for (int n = 1; n <= 8; ++n) {
        // The page alternates with the item number, so both fields must follow the choice
        // whichever of the two pages is current. The text sizes below do the same with pages 0 and
        // 3.
        gPalettePage = n % 2 ? 3 : 4;
        DoPopupMenuCommand(n, 147);
        EXPECT_EQ(gBearerLineWidth, std::stoi(kLines[n - 1]));
        EXPECT_EQ(Text(gCodeFields[1]), kLines[n - 1]);
        EXPECT_EQ(Text(gLineWidthField), kLines[n - 1]);
    }
    EXPECT_EQ(item->bearerWidth, 255);
    const char *const kSizes[] = {"8", "10", "12", "14", "18", "24", "48", "72", "127"};
    for (int n = 1; n <= 9; ++n) {
        gPalettePage = n % 2 ? 0 : 3;
        DoPopupMenuCommand(n, 148);
        EXPECT_EQ(gHumanFontSize, std::stoi(kSizes[n - 1]));
        EXPECT_EQ(Text(gTextPageFields[1]), kSizes[n - 1]);
        EXPECT_EQ(Text(gCodeFields[0]), kSizes[n - 1]);
    }
    EXPECT_EQ(item->fontSize, 127);
    // Menu 147 ends at item 8 and menu 148 at item 9. One past the end leaves the last values, 255
    // and 127, as they were.
    DoPopupMenuCommand(9, 147); // past "Dotted"
    DoPopupMenuCommand(10, 148);
    EXPECT_EQ(gBearerLineWidth, 255);
    EXPECT_EQ(gHumanFontSize, 127);
}

// Item 1 makes the baseline positive and item 2 makes it negative, keeping its size: 1.5 becomes
// -1.5 with item 2. Item 3 does not exist and leaves -0.25 alone.
TEST_F(PaletteMenusTest, BaselineSign) {
    const struct {
        double before;
        int item;
        double after;
    } kCases[] = {{0, 1, 0},      {0, 2, 0},       {-1.5, 1, 1.5},   {1.5, 1, 1.5},
                  {1.5, 2, -1.5}, {-1.5, 2, -1.5}, {-0.25, 3, -0.25}};
    for (const auto &c : kCases) {
        gHumanTextBaseline = c.before;
        DoPopupMenuCommand(c.item, 154);
        EXPECT_EQ(gHumanTextBaseline, c.after) << c.before << " item " << c.item;
        // Negative zero compares equal to zero, so the comparison above cannot see it. The sign
        // bit can, and a plain negation of 0 for item 2 would set it.
        EXPECT_FALSE(std::signbit(gHumanTextBaseline) && c.after == 0) << "zero stays a plain zero";
    }
    // The sign is set, not toggled: choosing "+" twice takes -2 to 2 and leaves it there.
    gHumanTextBaseline = -2;
    DoPopupMenuCommand(1, 154);
    DoPopupMenuCommand(1, 154);
    EXPECT_EQ(gHumanTextBaseline, 2);
}

// The steps are 50 up to item 8 (400 %) and 100 after it, so item 9 is 500 and no single multiple
// of the item number gives them all.
TEST_F(PaletteMenusTest, ZoomOfTheLayoutWindow) {
    const int kZooms[] = {50, 100, 150, 200, 250, 300, 350, 400, 500, 600, 700, 800};
    for (int n = 1; n <= 12; ++n) {
        DoPopupMenuCommand(n, 145);
        EXPECT_EQ(gLayoutView.zoom, kZooms[n - 1]) << "item " << n;
    }
}

TEST_F(PaletteMenusTest, SerialImportAndAlignmentChoices) {
    LayoutItem *item = SelectedItem(kItemText);
    // Item 1 of each menu comes after another item of the same menu, so its value has to replace a
    // different one and cannot pass merely because it was already there. The last row leaves the
    // alignment at 1, which is what the item is checked for below.
    const struct {
        int menu, item;
        const int *global;
        int value;
    } kCases[] = {
        {132, 2, &gSerialBase, kBase94},       {132, 3, &gSerialBase, kBaseHex},
        {132, 1, &gSerialBase, kBaseDecimal},  {137, 2, &gImportKind, kImportTabs},
        {137, 3, &gImportKind, kImportMerge},  {137, 4, &gImportKind, kImportBasic},
        {137, 1, &gImportKind, kImportCommas}, {150, 2, &gUseSecondImportFile, 1},
        {150, 1, &gUseSecondImportFile, 0},    {135, 3, &gTextAboveAlign, -1},
        {135, 4, &gTextAboveAlign, 128},       {135, 1, &gTextAboveAlign, 0},
        {135, 2, &gTextAboveAlign, 1},
    };
    for (const auto &c : kCases) {
        DoPopupMenuCommand(c.item, c.menu);
        EXPECT_EQ(*c.global, c.value) << c.menu * 100 + c.item;
    }
    EXPECT_EQ(item->textAlign, 1);
    // The counter-type field's texts.
    for (const auto &[n, text] : {std::pair{2, "AlphaNumeric"}, {3, "Hexadecimal"}, {1, "Numeric"}}) {
        DoPopupMenuCommand(n, 132);
        // The field's wording is not the menu's: the field shows "AlphaNumeric" where the menu
        // item reads "Alphanumeric".
        EXPECT_EQ(Text(gSerialPageFields[4]), text);
    }
    DoPopupMenuCommand(2, 137);
    // The import kind sits in four bits of layerFlags, starting at bit 1. It is shifted down and
    // masked with 15 to leave the bit below and those above out of the comparison.
    EXPECT_EQ((item->layerFlags >> 1) & 15, kImportTabs) << "stored into the selected item";
}

TEST_F(PaletteMenusTest, FieldNamesFromTheMenuAndAsked) {
    SelectedItem(kItemText);
    const char *const kNames[] = {"Default", "Name", "Company Name", "Address", "Phone", "Website", "Memo", "Logo"};
    // Counting down makes "Default" the last name chosen, and the prompt further on is expected to
    // start from it. gItemSourceName is a Pascal string: its first byte is the length and the
    // characters follow.
    for (int n = 8; n >= 1; --n) {
        GetMenu(153); // as the palette's box loads it
        DoPopupMenuCommand(n, 153);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(gItemSourceName + 1), gItemSourceName[0]), kNames[n - 1]);
        EXPECT_EQ(LoadedMenuCount(153), 0) << "the menu is deleted again";
    }
    // A higher item asks, starting from the current name.
    StandInQueueAnswer("type:Batch Code");
    // One prompt uses up two queued answers: the first types the text and this one confirms it.
    // Both must be queued before the command runs.
    StandInQueueAnswer("default");
    DoPopupMenuCommand(9, 153);
    EXPECT_STREQ(gAnswerPrompt, "What do you want to call this field?");
    EXPECT_STREQ(gAnswerInitial, "Default");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gItemSourceName + 1), gItemSourceName[0]), "Batch Code");
    // Cancel keeps it.
    StandInQueueAnswer("cancel");
    DoPopupMenuCommand(9, 153);
    EXPECT_STREQ(gAnswerInitial, "Batch Code");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gItemSourceName + 1), gItemSourceName[0]), "Batch Code");
    // The name went into the item's data-source block.
    std::memcpy(gItemSourceName, "\7Default", 8);
    // The name in memory is first overwritten with a length byte of 7 and "Default". "Batch Code"
    // can then come back only from what was stored with item 0.
    ReadItemGtml(0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gItemSourceName + 1), gItemSourceName[0]), "Batch Code");
}

// The order value is the item number less one, so item 4 gives 3. Item 5 is past the end and
// leaves the order that item 4 had set.
TEST_F(PaletteMenusTest, LabelOrderAndCutMarksInPrintSetup) {
    OneSelectedItem();
    OpenPrintSetupWindow();
    ASSERT_NE(gPrintSetupWindow, nullptr);
    for (int n = 1; n <= 4; ++n) {
        DoPopupMenuCommand(n, 156);
        EXPECT_EQ(gLabelOrder, n - 1);
    }
    DoPopupMenuCommand(5, 156);
    EXPECT_EQ(gLabelOrder, kOrderSnakeBottomUp);
    DoPopupMenuCommand(2, 152);
    EXPECT_EQ(gDrawCutMarks, 1);
    DoPopupMenuCommand(1, 152);
    EXPECT_EQ(gDrawCutMarks, 0);

    // The window's own order box hands its choice to the menu command.
    StandInQueueAnswer("15602");
    EventRecord event{};
    event.what = kMouseDown;
    // The point is given in the window's own units and multiplied by the zoom factor, as a real
    // mouse position would be. The order still stands at the snake from the previous commands, so
    // a change to top down shows that the click had its effect.
    event.where = Point{int32_t(400 * gZoomFactor), int32_t(195 * gZoomFactor)};
    PrintSetupWindowClick(kInContent, gPrintSetupWindow, &event);
    EXPECT_EQ(gLabelOrder, kOrderTopDown);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 15602"));
    EXPECT_EQ(LoadedMenuCount(156), 0);
    CloseToolWindow(gPrintSetupWindow, 0);
}

// The command of an item cannot be derived from its position. Menu 140 begins at 14004, and in
// menu 251 the third item is 25105, since numbers 3 and 4 are skipped.
TEST_F(PaletteMenusTest, MenuResourcesCarryTheItemsAndCommands) {
    const struct {
        int menu;
        std::vector<std::pair<int, std::string>> items; // command, text
    } kMenus[] = {
        {132, {{13201, "Numeric"}, {13202, "Alphanumeric"}, {13203, "Hexadecimal"}}},
        {135, {{13501, "Left"}, {13502, "Centre"}, {13503, "Right"}, {13504, "Full"}}},
        {137,
         {{13701, "Comma Separated Text"},
          {13702, "Tab Separated Text"},
          {13703, "Merge File"},
          {13704, "Comma Seperated Unix File"}}},
        {140,
         {{14004, "Imagesetter"},
          {14005, "Imagesetter + Litho"},
          {14006, "Imagesetter + Flex"},
          {14007, "Laser"},
          {14008, "Inkjet"}}},
        {141, {{14101, "Horizontal Centre of Background"}, {14102, "Vertical Centre of Background"}}},
        {145,
         {{14501, "50%"},
          {14502, "100%"},
          {14503, "150%"},
          {14504, "200%"},
          {14505, "250%"},
          {14506, "300%"},
          {14507, "350%"},
          {14508, "400%"},
          {14509, "500%"},
          {14510, "600%"},
          {14511, "700%"},
          {14512, "800%"}}},
        {146, {{14601, "Shape AutoFrame"}}},
        {147,
         {{14701, "1 pt"},
          {14702, "2 pt"},
          {14703, "3 pt"},
          {14704, "4 pt"},
          {14705, "6 pt"},
          {14706, "8 pt"},
          {14707, "14 pt"},
          {14708, "Dotted"}}},
        {148,
         {{14801, "8 pt"},
          {14802, "10 pt"},
          {14803, "12 pt"},
          {14804, "14 pt"},
          {14805, "18 pt"},
          {14806, "24 pt"},
          {14807, "48 pt"},
          {14808, "72 pt"},
          {14809, "127 pt"}}},
        {150, {{15001, "Readable From Same File"}, {15002, "Readable From Seperate File"}}},
        {154, {{15401, "+"}, {15402, "-"}}},
        {156, {{15601, "Bottom Up"}, {15602, "Top Down"}, {15603, "Snake Top Down"}, {15604, "Snake Bottom Up"}}},
        {251,
         {{25101, "%"},
          {25102, "mm"},
          {25105, "SC0"},
          {25106, "SC1"},
          {25107, "SC2"},
          {25108, "SC3"},
          {25109, "SC4"},
          {25110, "SC5"},
          {25111, "SC6"},
          {25112, "SC7"},
          {25113, "SC8"},
          {25114, "SC9"}}},
        {252, {{25201, "%"}, {25202, "mm"}, {25203, "inches"}}},
    };
    for (const auto &m : kMenus) {
        MenuHandle menu = GetMenu(int16_t(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        // The count is asserted before the items are read, so a menu of another length stops the
        // test here. It also shows that the skipped numbers are not present as extra items.
        ASSERT_EQ(GetMenuItemCount(menu), int(m.items.size())) << m.menu;
        for (size_t i = 0; i < m.items.size(); ++i) {
            Str255 text{};
            // Item texts are asked for by positions from 1 and command numbers by positions from
            // 0, hence i + 1 here and i below. The text comes back with its length in byte 0.
            const int length = GetMenuItemText(menu, int16_t(i + 1), text);
            EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), size_t(length)), m.items[i].second);
            EXPECT_EQ(int(GetMenuItemID(menu, int(i))), m.items[i].first);
        }
        DeleteMenu(int16_t(m.menu));
    }
}

TEST_F(PaletteMenusTest, TheTextFormsBoxesPopTheirMenus) {
    LayoutItem *item = SelectedItem(kItemText);
    gCurrentTool = 2; // the text form
    gSelectedKinds = 4;
    gPalettePage = 0;
    RefreshMainWindow();
    DrawMainWindow();
    // Converts a point of the palette page to window coordinates: 20 units are added across, none
    // down, then both are scaled by the zoom and truncated. The page has to be drawn before the
    // clicks.
    auto click = [](int h, int v) {
        MainWindowClick(int32_t(std::trunc((h + 20) * gZoomFactor)), int32_t(std::trunc(v * gZoomFactor)), 0);
    };
    StandInQueueAnswer("15303"); // the field-name box (60, 215)-(134, 235): "Company Name"
    click(90, 225);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gItemSourceName + 1), gItemSourceName[0]), "Company Name");
    EXPECT_EQ(LoadedMenuCount(153), 0);
    StandInQueueAnswer("14807"); // the size box (97, 144)-(125, 161): "48 pt"
    click(110, 150);
    EXPECT_EQ(gHumanFontSize, 48);
    EXPECT_EQ(Text(gTextPageFields[1]), "48");
    EXPECT_EQ(item->fontSize, 48);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 15303"));
    EXPECT_TRUE(Traced("DoPopupMenuCommand 14807"));
}

} // namespace
