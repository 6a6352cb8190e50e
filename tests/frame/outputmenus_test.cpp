// The Barcode menu's output-format, colour-library, option and colour sub-menus and the Item
// menu, chosen through DoPopupMenuCommand in the started frame: what each command sets, the
// check marks and item texts it leaves in the menu bar, the folder picker's answer, and the
// pop-up menus start-up prepares.
#include "frame/outputmenus.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/preferences.h"
#include "frame/settingsfile.h"
#include "layout/globals/sheet.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/menus.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/textedit.h"

namespace fs = std::filesystem;

namespace {

class OutputMenusTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        InstallMenus(); // as RunApplication's first step
        unsetenv("VINTREL_ANSWERS");
    }

    static HMENU BarMenu(int position) { return GetSubMenu(GetMenu(gFrameWindow), position); }
    static HMENU BarcodeSubmenu(const char *title) {
        HMENU barcode = BarMenu(kCodeTypeMenuPosition);
        for (int i = 0; i < GetMenuItemCount(barcode); ++i)
            if (GetSubMenu(barcode, i) && ItemText(barcode, i) == title) return GetSubMenu(barcode, i);
        return nullptr;
    }
    static std::string ItemText(HMENU menu, int position) {
        char text[256] = {};
        GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }
    static std::string TextOfCommand(HMENU menu, UINT command) {
        char text[256] = {};
        GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    // The items of a menu as "command text" lines, separators as "-".
    static std::vector<std::string> Items(HMENU menu) {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT id = GetMenuItemID(menu, i);
            items.push_back(id == 0 ? "-" : std::to_string(id) + " " + ItemText(menu, i));
        }
        return items;
    }
    static bool Checked(UINT command) {
        return (GetMenuState(BarcodeSubmenu("&Options"), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    static void Choose(int command) { DoPopupMenuCommand(command % 100, command / 100); }
    static std::string Counted(ConstStringPtr s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }
    static void SetCounted(Str255 s, const std::string &text) {
        memset(s, 0, sizeof(Str255));
        s[0] = uint8_t(text.size());
        memcpy(s + 1, text.data(), text.size());
    }
    static std::string FileText(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// "&Save Output As" and the pop-up "&Format": item order and texts, and what each command sets.
// The metafile-to-file item shows Ctrl+T, the key that runs it (menucommands_test pins that).
struct OutputRow {
    int command;
    const char *text;
    int kind, format, variant, destination; // -1: unchanged
};
const OutputRow kOutputRows[] = {
    {13308, "PC EPS &Illustrator", kOutputVector, 95, kPostScriptEps, kToFile},
    {13302, "Text To Clipboard (ASCII)", kOutputText, 0, -1, kToClipboard},
    {13303, "&Text To File (Unicode Big Endian)", kOutputText, 2048, -1, kToFile},
    {13304, "MetaFile to clipboard", kOutputPicture, -1, -1, kToClipboard},
    {13305, "&MetaFile to file\tCtrl+T", kOutputPicture, -1, -1, kToFile}, // 5
    {13306, "PC Text To File", kOutputText, 2048, -1, kToPcTextFile},
    {13307, "600 dpi Tiff To File", kOutputTiff, -1, -1, kToClipboard},
    {13301, "Mac EPS &Illustrator", kOutputVector, 95, kPostScriptEps, kToFile},
    {13318, "72 dpi BMP To File (Non Scanning)", kOutputBmp72, -1, -1, kToClipboard},
    {13319, "600 dpi BMP To File", kOutputBmp600, -1, -1, kToClipboard}, // 10
    {13309, "Pure Postscript .ps", kOutputVector, 95, kPostScriptPure, kToFile},
    {13310, "PJL Postscript Job", kOutputVector, 95, kPostScriptPjl, kToFile},
    {13314, "Text To Single File (ASCII)", kOutputVector, -1, kPostScriptEps, kToFile},
    {13315, "Adobe PDF File", kOutputVector, 1115, kPostScriptEps, kToFile},
    {13317, "Text To File (ASCII)", kOutputVector, -1, kPostScriptEps, kToFile}, // 15
};

TEST_F(OutputMenusTest, EachOutputCommandSetsItsKindFormatVariantAndDestination) {
    std::vector<std::string> expectedItems;
    for (const OutputRow &row : kOutputRows)
        expectedItems.push_back(std::to_string(row.command) + " " + row.text);
    EXPECT_EQ(Items(BarcodeSubmenu("&Save Output As")), expectedItems);
    ASSERT_NE(gFormatMenu, nullptr);
    EXPECT_EQ(Items(gFormatMenu), expectedItems);

    for (const OutputRow &row : kOutputRows) {
        SCOPED_TRACE(row.command);
        // A start that no command sets: every value the command leaves alone shows.
        gOutputKind = 7;
        gOutputFormat = 88;
        gPostScriptVariant = 2;
        gOutputToFile = 3;
        gRotation = 90;
        ValidateRect(gMainWindow, nullptr);
        Choose(row.command);
        EXPECT_EQ(gOutputKind, row.kind);
        EXPECT_EQ(gOutputFormat, row.format < 0 ? 88 : row.format);
        EXPECT_EQ(gPostScriptVariant, row.variant < 0 ? 2 : row.variant);
        EXPECT_EQ(gOutputToFile, row.destination);
        const bool metafile = row.command == 13304 || row.command == 13305;
        EXPECT_EQ(gRotation, metafile ? 90 : 0);
        // The palette's output-format box (10, 110)-(70, 127) is to be drawn again.
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(gMainWindow, &update, FALSE));
    }
    // An item the menu does not hold changes nothing.
    gOutputKind = 7;
    Choose(13311);
    EXPECT_EQ(gOutputKind, 7);
}

TEST_F(OutputMenusTest, MetafileAfterPurePostScriptKeepsFormatVariantAndRotation) {
    Choose(13309);
    gRotation = 270;
    Choose(13304);
    EXPECT_EQ(gOutputKind, kOutputPicture);
    EXPECT_EQ(gOutputToFile, kToClipboard);
    EXPECT_EQ(gOutputFormat, 95);
    EXPECT_EQ(gPostScriptVariant, kPostScriptPure);
    EXPECT_EQ(gRotation, 270);
}

TEST_F(OutputMenusTest, OptionsMenuTextsAndSeparators) {
    EXPECT_EQ(Items(BarcodeSubmenu("&Options")),
              (std::vector<std::string>{"23601 Save to Barcodes Folder", "23602 Save As Default",
                                        "23603 Strip Code Type From Name", "23604 Save to DefaultBarcode",
                                        "23605 Save To Specific Folder", "23606 Strip Filetype From Filename", "-",
                                        "23608 Save Custom Code Type", "-", "-", "23611 Barco Style Margin Indicators",
                                        "23612 EPS Hi Res Preview (needs font)"}));
    EXPECT_EQ(Items(BarcodeSubmenu("&Colour")),
              (std::vector<std::string>{"23701 Solid Black", "23702 Solid Cyan", "23703 Solid Magenta",
                                        "23704 Solid Yellow", "23705 Set CMYK"}));
    // The Item menu, with the Preferences window's command before the custom code type's; item
    // sizes are shown from the start, so their item offers to hide them.
    EXPECT_EQ(Items(BarMenu(kItemMenuPosition)),
              (std::vector<std::string>{"13404 Show Item Types", "13405 Show Item Numbers", "13406 Hide Item Size", "-",
                                        "13408 Preferences", "13409 Save Custom Code Type"}));
    const std::vector<std::string> libraries = {"23501 Pantone Solid Colour Coated C",
                                                "23502 Pantone Solid Colour Uncoated U",
                                                "23503 Pantone 4 Colour Process Coated CP",
                                                "23504 Pantone 4 Colour Process Uncoated UP",
                                                "23505 Pantone 7 Colour Process Coated XGC",
                                                "23506 Focoltone By ID",
                                                "23507 Focoltone By Swatch",
                                                "23508 TOYO88",
                                                "23509 TOYO91",
                                                "23510 Trumatch",
                                                "23511 Custom Spot Colour"};
    EXPECT_EQ(Items(BarcodeSubmenu("&Colour Libraries")), libraries);
    ASSERT_NE(gColourLibraryMenu, nullptr);
    EXPECT_EQ(Items(gColourLibraryMenu), libraries);
}

TEST_F(OutputMenusTest, SaveModeItemsToggleWithZero) {
    struct Case {
        int start, command, mode;
    };
    static const Case kCases[] = {
        {0, 23601, 1}, {1, 23601, 0}, {3, 23601, 0}, {2, 23601, 0}, {4, 23601, 0},
        {0, 23604, 2}, {2, 23604, 0}, {3, 23604, 0}, {1, 23605, 0}, {3, 23605, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.command);
        gSaveMode = c.start;
        CheckMenuItem(BarcodeSubmenu("&Options"), 23605, MF_BYCOMMAND | MF_CHECKED);
        Choose(c.command);
        EXPECT_EQ(gSaveMode, c.mode);
        if (c.command == 23605) {
            EXPECT_FALSE(Checked(23605));
        }
    }
    // Twice from 0: 1, then 0 again.
    gSaveMode = 0;
    Choose(23601);
    Choose(23601);
    EXPECT_EQ(gSaveMode, 0);
}

TEST_F(OutputMenusTest, SpecificFolderTakesThePickedFolderWithASeparator) {
    fs::create_directories("Codes");
    StandInQueueAnswer("Codes");
    Choose(23605);
    EXPECT_EQ(gSaveMode, kSaveToSaveFolder);
    EXPECT_EQ(Counted(gSaveFolder), TempDir() + "/Codes/");
    EXPECT_EQ(gSaveFolder[gSaveFolder[0] + 1], 0);
    EXPECT_TRUE(Checked(23605));

    // Chosen again: back to the save dialog, unchecked, the folder kept.
    Choose(23605);
    EXPECT_EQ(gSaveMode, kSaveNormal);
    EXPECT_FALSE(Checked(23605));

    // A cancelled picker keeps the folder, and the mode still becomes 3.
    StandInQueueAnswer("cancel");
    Choose(23605);
    EXPECT_EQ(gSaveMode, kSaveToSaveFolder);
    EXPECT_EQ(Counted(gSaveFolder), TempDir() + "/Codes/");
    EXPECT_TRUE(Checked(23605));
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(OutputMenusTest, AFolderLongerThanTheSaveFolderHoldsIsRefused) {
    SetCounted(gSaveFolder, "D:\\Old\\");
    const std::string base = TempDir() + "/";
    // Folders whose path with its separator is 255 characters (kept) and 256 (refused).
    const size_t room = size_t(kSaveFolderLimit) - 1 - base.size();
    const std::string fits = base + std::string(room / 2, 'a') + "/" + std::string(room - room / 2 - 1, 'b');
    const std::string tooLong = fits + "c";
    ASSERT_EQ(fits.size() + 1, size_t(kSaveFolderLimit));
    fs::create_directories(fits);
    fs::create_directories(tooLong);

    StandInQueueAnswer(tooLong.c_str());
    Choose(23605);
    EXPECT_EQ(gSaveMode, kSaveNormal);
    EXPECT_EQ(Counted(gSaveFolder), "D:\\Old\\");
    EXPECT_FALSE(Checked(23605));
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text,
              "The folder's path is too long. Please choose a folder with a shorter path.");

    StandInQueueAnswer(fits.c_str());
    Choose(23605);
    EXPECT_EQ(gSaveMode, kSaveToSaveFolder);
    EXPECT_EQ(Counted(gSaveFolder), fits + "/");
    EXPECT_EQ(gSaveFolder[0], kSaveFolderLimit);
}

TEST_F(OutputMenusTest, ToggledOptionsAndTheirCheckMarks) {
    // gPrefFlags: each item changes its own bit only, from every start.
    for (const uint16_t start : {0x0000, 0x0001, 0x0002, 0x0003, 0xFFFC, 0xFFFF}) {
        for (const int command : {23611, 23612}) {
            SCOPED_TRACE(testing::Message() << start << " " << command);
            const uint16_t bit = command == 23611 ? 1 : 2;
            gPrefFlags = start;
            Choose(command);
            EXPECT_EQ(gPrefFlags, uint16_t(start ^ bit));
            EXPECT_EQ(Checked(UINT(command)), (gPrefFlags & bit) != 0);
        }
    }
    // Two flags: "Strip Filetype From Filename" is checked while the file type is not kept.
    struct Flag {
        int command;
        int *flag;
        int checkedWhile;
    };
    const Flag kFlags[] = {{23603, &gStripCodeTypeFromName, 1}, {23606, &gKeepFileType, 0}};
    for (const Flag &f : kFlags) {
        SCOPED_TRACE(f.command);
        for (const int start : {0, 1}) {
            *f.flag = start;
            Choose(f.command);
            EXPECT_EQ(*f.flag, 1 - start);
            EXPECT_EQ(Checked(UINT(f.command)), *f.flag == f.checkedWhile);
        }
    }
}

// The check marks show the values in force, whatever changed them: the preference bits read from
// "Pref.def" at start-up (2, the hi-res preview, when there is no file), and "Save To Specific
// Folder" once another save-mode item has ended that mode.
TEST_F(OutputMenusTest, CheckMarksShowTheValuesInForceWhateverSetThem) {
    struct Case {
        std::vector<unsigned char> file; // empty: no "Pref.def"
        bool barco, hiRes;
    };
    const std::vector<unsigned char> prefix(32, 0);
    auto withFlags = [&prefix](unsigned char low) {
        std::vector<unsigned char> bytes = prefix;
        bytes.insert(bytes.end(), {low, 0, 0, 0});
        return bytes;
    };
    const Case kCases[] = {{{}, false, true}, {withFlags(1), true, false}, {withFlags(3), true, true}};
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, "Pref.def");
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.file.size() << " " << c.barco << c.hiRes);
        remove(StandInNativePath(path).c_str());
        if (!c.file.empty())
            std::ofstream(StandInNativePath(path), std::ios::binary)
                .write(reinterpret_cast<const char *>(c.file.data()), std::streamsize(c.file.size()));
        LoadPreferences();
        EXPECT_EQ(Checked(23611), c.barco);
        EXPECT_EQ(Checked(23612), c.hiRes);
    }

    fs::create_directories("Codes");
    for (const int command : {23601, 23604}) {
        SCOPED_TRACE(command);
        gSaveMode = kSaveNormal;
        StandInQueueAnswer("Codes");
        Choose(23605);
        ASSERT_TRUE(Checked(23605));
        Choose(command);
        EXPECT_EQ(gSaveMode, kSaveNormal);
        EXPECT_FALSE(Checked(23605)) << "the folder mode has ended";
        Choose(command);
        EXPECT_NE(gSaveMode, kSaveToSaveFolder);
        EXPECT_FALSE(Checked(23605));
    }
}

TEST_F(OutputMenusTest, SaveAsDefaultWritesTheSettingsFile) {
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, "vintrel6e.def");
    const std::string file = StandInNativePath(path);
    remove(file.c_str());
    gCodeFamily = kFamilyCode128;
    Choose(23602);
    EXPECT_EQ(FirstSettingsRecords(FileText(file)), "7<end>\r\nDefault<end>\r\n" + std::to_string(kFamilyCode128) +
                                                        "<end>\r\n" + std::to_string(gCodeVariant) + "<end>\r\n");
}

TEST_F(OutputMenusTest, SolidInksAndSetCmyk) {
    SetPort(gMainWindow);
    WindowPtr *fields[] = {&gCyanField, &gMagentaField, &gYellowField, &gBlackField};
    for (WindowPtr *field : fields) {
        Rect r{0, 0, 40, 16};
        *field = TENew(&r, &r);
    }
    struct Case {
        int command;
        int cyan, magenta, yellow, black;
    };
    static const Case kCases[] = {
        {23701, 0, 0, 0, 100}, {23702, 100, 0, 0, 0}, {23703, 0, 100, 0, 0}, {23704, 0, 0, 100, 0}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.command);
        gColourCyan = gColourMagenta = gColourYellow = gColourBlack = 37;
        SetCounted(gSpotColourName, "PANTONE 185 C");
        gSpotColourMode = 1;
        Choose(c.command);
        EXPECT_EQ(gColourCyan, c.cyan);
        EXPECT_EQ(gColourMagenta, c.magenta);
        EXPECT_EQ(gColourYellow, c.yellow);
        EXPECT_EQ(gColourBlack, c.black);
        EXPECT_EQ(gSpotColourName[0], 0);
        EXPECT_EQ(gSpotColourName[1], 0);
        EXPECT_EQ(gSpotColourMode, 0) << "process colour again";
        EXPECT_EQ(FieldText(gCyanField), std::to_string(c.cyan));
        EXPECT_EQ(FieldText(gMagentaField), std::to_string(c.magenta));
        EXPECT_EQ(FieldText(gYellowField), std::to_string(c.yellow));
        EXPECT_EQ(FieldText(gBlackField), std::to_string(c.black));
    }

    // "Set CMYK": the inks stay, the spot name goes, the colour page is shown.
    gColourCyan = 10, gColourMagenta = 20, gColourYellow = 30, gColourBlack = 40;
    SetCounted(gSpotColourName, "PANTONE 185 C");
    gPalettePage = 0, gPaletteTabGroup = 0, gPaletteSubTab = 1;
    ValidateRect(gMainWindow, nullptr);
    Choose(23705);
    EXPECT_EQ(gColourCyan, 10);
    EXPECT_EQ(gColourMagenta, 20);
    EXPECT_EQ(gColourYellow, 30);
    EXPECT_EQ(gColourBlack, 40);
    EXPECT_EQ(gSpotColourName[0], 0);
    EXPECT_EQ(gPalettePage, 4);
    EXPECT_EQ(gPaletteTabGroup, 2);
    EXPECT_EQ(gPaletteSubTab, -1);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(gMainWindow, &update, FALSE)) << "the page is drawn again";
}

TEST_F(OutputMenusTest, ItemLabelsToggleTheirTextsBackAndForth) {
    struct Case {
        int command;
        int *flag;
        const char *show, *hide;
    };
    const Case kCases[] = {
        {13404, &gShowItemTypes, "Show Item Types", "Hide Item Types"},
        {13405, &gShowItemNumbers, "Show Item Numbers", "Hide Item Numbers"},
        {13406, &gShowItemSize, "Show Item Size", "Hide Item Size"},
    };
    HMENU item = BarMenu(kItemMenuPosition);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.command);
        *c.flag = 0;
        Choose(c.command);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(TextOfCommand(item, UINT(c.command)), c.hide);
        Choose(c.command);
        EXPECT_EQ(*c.flag, 0);
        EXPECT_EQ(TextOfCommand(item, UINT(c.command)), c.show);
    }
    // The label flags start off; the item's command stays where it was.
    ResetOutputMenuGlobals();
    EXPECT_EQ(gShowItemTypes, 0);
    EXPECT_EQ(gShowItemNumbers, 0);
    EXPECT_EQ(GetMenuItemID(item, 1), 13405u);
}

// The label items' texts say what choosing them does from the start: item sizes are shown at
// start-up, so the item reads "Hide Item Size"; a settings file read later sets the text again.
TEST_F(OutputMenusTest, ItemLabelTextsFollowTheValuesAtStartUpAndFromSettings) {
    HMENU item = BarMenu(kItemMenuPosition);
    ASSERT_EQ(gShowItemSize, 1);
    EXPECT_EQ(TextOfCommand(item, 13406), "Hide Item Size");
    EXPECT_EQ(TextOfCommand(item, 13404), "Show Item Types");
    for (const int shown : {0, 1}) {
        gShowItemSize = shown;
        SaveCodeSettings("labels.def", "Labels", 0);
        gShowItemSize = 1 - shown;
        char name[256] = "Labels";
        ASSERT_EQ(LoadCodeSettings("labels.def", name, 0), 1);
        EXPECT_EQ(gShowItemSize, shown);
        EXPECT_EQ(TextOfCommand(item, 13406), shown ? "Hide Item Size" : "Show Item Size");
    }
}

TEST_F(OutputMenusTest, ACustomSpotColourFromTheLibraryMenu) {
    StandInQueueAnswer("type:Brand Red");
    Choose(23511);
    EXPECT_EQ(Counted(gSpotColourName), "Brand Red");
    EXPECT_EQ(gSpotColourMode, 1);
}

TEST_F(OutputMenusTest, StartUpRecordsTheBarcodeMenuAndThePopUps) {
    // InstallPopupMenus ran at start-up: the menu bar's "&Barcode" menu as 144, then the two
    // pop-ups and the custom code-type menu, in the menu table.
    std::vector<std::pair<HMENU, int32_t>> recorded;
    for (const MenuTableEntry &e : gMenuTable)
        if (e.menu) recorded.emplace_back(e.menu, e.menuNumber);
    // The palette's font menu (142) is made before them.
    const std::vector<std::pair<HMENU, int32_t>> expected = {{gFontMenu, 142},
                                                             {BarMenu(kCodeTypeMenuPosition), 144},
                                                             {gFormatMenu, 133},
                                                             {gColourLibraryMenu, 235},
                                                             {gCustomCodeMenu, 151}};
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(GetMenu(int16_t(gCodeTypeMenuId)), BarMenu(kCodeTypeMenuPosition));
    // The custom code-type handle reads the menu bar's "&Custom" menu.
    Str255 text;
    EXPECT_EQ(GetMenuItemText(gCustomCodeMenu, 1, text), 1);
    EXPECT_EQ(Counted(text), "-");
}

TEST_F(OutputMenusTest, TheBarcodeMenuPopsUpAndItsChoiceComesBack) {
    // What the palette's code-type box does: the menu bar's "&Barcode" menu as a pop-up, a
    // choice deep in one of its sub-menus, handed to DoPopupMenuCommand.
    SetPort(gMainWindow);
    MenuHandle barcode = GetMenu(144);
    StandInQueueAnswer("Pure Postscript .ps");
    const int32_t chosen = PopUpMenuSelect(barcode, 100, 100, 0);
    EXPECT_EQ(chosen, 133 * 65536 + 9);
    DoPopupMenuCommand(chosen & 0xFFFF, chosen >> 16);
    EXPECT_EQ(gPostScriptVariant, kPostScriptPure);
    StandInQueueAnswer("23801");
    EXPECT_EQ(PopUpMenuSelect(barcode, 100, 100, 0), 238 * 65536 + 1);
}

} // namespace
