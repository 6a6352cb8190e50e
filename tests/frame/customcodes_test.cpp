// Custom code types: the Custom folder listed into the "&Custom" sub-menu and the menu bar's
// "Custom Codes" menu, a type chosen from them, and the current settings saved under a name.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/customcodes.h"
#include "frame/settingsfile.h"
#include "platform/files/files.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/resources.h"

namespace fs = std::filesystem;

namespace {

struct Item {
    unsigned command;
    std::string text;
    bool operator==(const Item &o) const { return command == o.command && text == o.text; }
};

std::ostream &operator<<(std::ostream &out, const Item &item) {
    return out << item.command << " " << item.text;
}

class CustomCodesTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
    }

    // The Custom folder on disk, as the program's data folder holds it.
    static std::string Folder() {
        char path[MAX_PATH] = {};
        MakeAppDataPath(path, kCustomCodeFolder);
        return StandInNativePath(path);
    }

    static HMENU CustomSubmenu() {
        HMENU codeTypes = GetSubMenu(GetMenu(gFrameWindow), kCodeTypeMenuPosition);
        return GetSubMenu(codeTypes, GetMenuItemCount(codeTypes) - 1);
    }
    static HMENU CustomCodesMenu() { return GetSubMenu(GetMenu(gFrameWindow), kCustomCodesMenuPosition); }

    static std::vector<Item> Items(HMENU menu) {
        std::vector<Item> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[256] = {};
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(Item{GetMenuItemID(menu, i), text});
        }
        return items;
    }

    // Both menus hold exactly these items.
    static void ExpectMenus(const std::vector<Item> &expected) {
        EXPECT_EQ(Items(CustomSubmenu()), expected);
        EXPECT_EQ(Items(CustomCodesMenu()), expected);
    }

    // A custom type's file written by the settings writer: the file's name, the settings name it
    // holds, and the family it stores.
    static void WriteType(const std::string &file, const std::string &name, int family) {
        fs::create_directories(Folder());
        const int kept = gCodeFamily;
        gCodeFamily = family;
        SaveCodeSettings(("Custom\\" + file).c_str(), name.c_str(), 0);
        gCodeFamily = kept;
        ASSERT_TRUE(fs::exists(Folder() + "/" + file)) << file;
    }

    // The settings name and family a custom type's file holds.
    static std::string StoredStart(const std::string &file) {
        std::ifstream in(Folder() + "/" + file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return FirstSettingsRecords(text);
    }

    // Answers the name prompt and saves.
    static void SaveAs(const std::string &name) {
        if (!name.empty()) InjectText(name.c_str());
        InjectKey(name.empty() ? VK_ESCAPE : VK_RETURN);
        SaveCustomCodeType();
    }
};

const Item kDash{15101, "-"};

} // namespace

TEST_F(CustomCodesTest, AnEmptyOrMissingFolderLeavesTheDashOnly) {
    ASSERT_FALSE(fs::exists(Folder()));
    ListCustomCodeTypes(gCustomCodeMenu);
    EXPECT_TRUE(fs::is_directory(Folder())) << "the folder is made";
    ExpectMenus({kDash});
    // Inside the user's own data folder, not a folder that every user of the machine can write.
    EXPECT_EQ(Folder().rfind(TempDir(), 0), 0u);
    EXPECT_EQ(Folder().find("Public"), std::string::npos);
    ListCustomCodeTypes(gCustomCodeMenu); // an existing folder is fine
    ExpectMenus({kDash});
}

TEST_F(CustomCodesTest, TypesAreListedByTheirStoredNamesAndChosenFromEitherMenu) {
    WriteType("Alpha", "Alpha", kFamilyCode128);
    WriteType("Beta", "Beta", kFamilyEan8);
    WriteType("Gamma", "Renamed", kFamilyCode39); // listed under the name it holds
    WriteType(".hidden", "Hidden", kFamilyEan13); // skipped: the file's name begins with "."
    WriteType("Dot", ".dot", kFamilyEan13);       // skipped: the stored name does
    WriteType("Escape", "..\\vintrel6e.def", kFamilyEan13);
    WriteType("Slash", "a/b", kFamilyEan13);
    WriteType("Long", std::string(32, 'L'), kFamilyEan13); // the menu would hand back 31 of them
    std::ofstream(Folder() + "/Junk", std::ios::binary) << "not a settings file";
    fs::create_directory(Folder() + "/Folder");

    ListCustomCodeTypes(gCustomCodeMenu);
    ExpectMenus({kDash, {15102, "Alpha"}, {15103, "Beta"}, {15104, "Renamed"}});

    // The second listed type, chosen through the menu bar as a person would.
    gCodeFamily = kFamilyEan13;
    gSmallFirstDigit = 1;
    InjectMenuChoice(gFrameWindow, 15103);
    Settle();
    EXPECT_TRUE(Traced("DoPopupMenuCommand 15103"));
    EXPECT_EQ(gCodeFamily, kFamilyEan8);
    EXPECT_STREQ(gCodeTypeName, "Beta") << "the stored name is shown";
    EXPECT_EQ(gSmallFirstDigit, 0);

    DoPopupMenuCommand(2, kCustomCodeMenu);
    EXPECT_EQ(gCodeFamily, kFamilyCode128);
    EXPECT_STREQ(gCodeTypeName, "Alpha");
    // "Renamed" names no file, and "-" neither: nothing changes.
    DoPopupMenuCommand(4, kCustomCodeMenu);
    DoPopupMenuCommand(1, kCustomCodeMenu);
    EXPECT_EQ(gCodeFamily, kFamilyCode128);
    EXPECT_STREQ(gCodeTypeName, "Alpha");
}

TEST_F(CustomCodesTest, SavingWritesTheFileAndAppendsAnItemEachTime) {
    ListCustomCodeTypes(gCustomCodeMenu);
    gCodeFamily = kFamilyCode39;
    SaveAs("My Code 39");
    EXPECT_EQ(StoredStart("My Code 39"), "10<end>\r\nMy Code 39<end>\r\n6<end>\r\n0<end>\r\n");
    // The same name again: the file is replaced and a second item appended.
    gCodeFamily = kFamilyEan8;
    SaveAs("My Code 39");
    EXPECT_EQ(StoredStart("My Code 39"), "10<end>\r\nMy Code 39<end>\r\n3<end>\r\n0<end>\r\n");
    ExpectMenus({kDash, {15102, "My Code 39"}, {15103, "My Code 39"}});
    EXPECT_TRUE(StandInShownMessages().empty());

    // A cancelled prompt writes nothing and says nothing.
    SaveAs("");
    EXPECT_EQ(Items(CustomSubmenu()).size(), 3u);
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(CustomCodesTest, NamesThatWouldLeaveTheFolderAreRefused) {
    ListCustomCodeTypes(gCustomCodeMenu);
    const std::string longest(kCustomCodeNameLimit, 'x');
    static const char *const kRefused[] = {"../x",
                                           "a/b",
                                           "a\\b",
                                           "..",
                                           ".profile",
                                           "a:b",
                                           "a*",
                                           "a|b",
                                           "a\"b",
                                           "ends<",
                                           "0123456789012345678901234567890123"};
    for (const char *name : kRefused) {
        StandInClearShownMessages();
        SaveAs(name);
        ASSERT_EQ(StandInShownMessages().size(), 1u) << name;
        EXPECT_EQ(StandInShownMessages()[0].text, "A custom code type's name has 1 to 31 characters, does not begin "
                                                  "with a dot and holds none of \\ / : * ? \" < > |")
            << name;
    }
    ExpectMenus({kDash});
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_FALSE(fs::exists(Folder() + "/../x"));

    // 31 characters and any other character are fine.
    SaveAs(longest);
    SaveAs("Caf\xE9 #1 (small)");
    ExpectMenus({kDash, {15102, longest}, {15103, "Caf\xE9 #1 (small)"}});
    EXPECT_TRUE(fs::exists(Folder() + "/Caf\xC3\xA9 #1 (small)"));
    DoPopupMenuCommand(2, kCustomCodeMenu);
    EXPECT_STREQ(gCodeTypeName, longest.c_str()) << "read back whole from the menu";
}

TEST_F(CustomCodesTest, TheMenusHoldNinetyEightTypes) {
    fs::create_directories(Folder());
    for (int i = 0; i < 99; ++i) {
        char name[16];
        snprintf(name, sizeof name, "T%02d", i);
        WriteType(name, name, kFamilyEan13);
    }
    ListCustomCodeTypes(gCustomCodeMenu);
    const std::vector<Item> items = Items(CustomCodesMenu());
    ASSERT_EQ(items.size(), 99u); // "-" and 98 types
    EXPECT_EQ(items.back(), (Item{15199, "T97"}));
    EXPECT_EQ(gCustomCodeCount, kCustomCodeTypeLimit);

    // A new name has no command left: refused before anything is written.
    SaveAs("Another");
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "The Custom menu holds 98 code types: save this one under the name of "
                                              "one it holds, or remove one from the Custom folder.");
    EXPECT_FALSE(fs::exists(Folder() + "/Another"));
    // A name the menus hold is saved over its file.
    gCodeFamily = kFamilyCode128;
    SaveAs("T05");
    EXPECT_EQ(StoredStart("T05"), "3<end>\r\nT05<end>\r\n5<end>\r\n0<end>\r\n");
    EXPECT_EQ(Items(CustomSubmenu()).size(), 99u);
}

TEST_F(CustomCodesTest, ADamagedFileIsSetAsideAndSaidOnce) {
    fs::create_directories(Folder());
    std::ofstream(Folder() + "/Junk", std::ios::binary) << "not a settings file";
    ClearLoggedNotices();
    // Three start-ups: the copy set aside is not read again, moved again or said again.
    for (int start = 0; start < 3; start++) {
        ListCustomCodeTypes(gCustomCodeMenu);
        ExpectMenus({kDash});
    }
    EXPECT_EQ(LoggedNotices().size(), 1u);
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(Folder()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Junk.damaged"});
    std::ifstream in(Folder() + "/Junk.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "not a settings file");
}
