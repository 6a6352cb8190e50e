// The folder picker and the save dialog, headless.
#include "toolbox/shelldialogs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

class ShellDialogTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // Removed so that a value inherited from the environment running the tests cannot reach
        // them.
        unsetenv("VINTREL_ANSWERS");
    }
};

// The first byte holds the length and the characters start at s + 1, so {2, 'h', 'i'} gives "hi"
// without relying on a terminator.
std::string Text(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

} // namespace

TEST_F(ShellDialogTest, PickFolderEndsWithASeparator) {
    // This directory backs D:\Codes. D:\Missing gets none, so that case must come back empty.
    fs::create_directories(TempDir() + "/data/vintrel/drives/d/Codes");
    fs::create_directories("Out");
    static const struct {
        const char *answer;
        const char *folder; // '~' stands for the working folder
    } kCases[] = {
        {"D:\\Codes", "D:\\Codes\\"},
        {"D:\\Codes\\", "D:\\Codes\\"},
        {"D:\\", "D:\\"},
        {"Out", "~/Out/"},
        {"cancel", ""},
        {"D:\\Missing", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.answer);
        StandInQueueAnswer(c.answer);
        Str255 folder;
        // Non-zero filler means that a length or terminator of zero seen below was written by the
        // call.
        memset(folder, 0x55, sizeof folder);
        EXPECT_EQ(PickFolder(folder, nullptr), folder);
        std::string expected = c.folder;
        // "~/Out/" becomes TempDir() followed by "/Out/".
        if (!expected.empty() && expected[0] == '~') expected = TempDir() + expected.substr(1);
        EXPECT_EQ(Text(folder), expected);
        // A zero follows the counted text, so folder + 1 also reads as a C string, even when the
        // result is empty.
        EXPECT_EQ(folder[folder[0] + 1], 0);
    }
    EXPECT_TRUE(StandInComInitialized());
    EXPECT_EQ(StandInComInitFlags(), DWORD(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    EXPECT_FALSE(StandInFileDialogs().back().owned);
}

TEST_F(ShellDialogTest, FolderWithoutAPathShowsTheMessage) {
    StandInQueueAnswer("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    Str255 folder;
    PickFolder(folder, nullptr);
    EXPECT_EQ(folder[0], 0);
    // Stops the test here if nothing was shown, because the next line indexes the first message.
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "GetIDListName() failed");

    // PickFolderPath asks for the parsing name, which such an item has.
    char path[1024] = "unchanged";
    StandInQueueAnswer("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    PickFolderPath(path);
    EXPECT_STREQ(path, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    StandInQueueAnswer("cancel");
    PickFolderPath(path);
    EXPECT_STREQ(path, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"); // left as it was
    fs::create_directories("Codes");
    StandInQueueAnswer("Codes");
    PickFolderPath(path);
    EXPECT_EQ(std::string(path), TempDir() + "/Codes"); // no separator added
}

TEST_F(ShellDialogTest, SaveFileOffersOneType) {
    char path[1024] = "junk";
    StandInQueueAnswer("typed");
    EXPECT_EQ(AskSaveFile(1, "code.TIF", "TIF", "TIF", path), 0);
    // The typed name had no extension, so the offered one was added.
    EXPECT_EQ(std::string(path), TempDir() + "/typed.TIF");
    const StandInFileDialogRecord &shown = StandInFileDialogs().back();
    EXPECT_EQ(shown.kind, "save");
    EXPECT_EQ(shown.fileName, "code.TIF");
    EXPECT_EQ(shown.filterNames, (std::vector<std::string>{"Document (*.TIF)"}));
    EXPECT_EQ(shown.filterSpecs, (std::vector<std::string>{"*.TIF"}));
    EXPECT_EQ(shown.defaultExtension, "TIF");
    EXPECT_TRUE(shown.options & FOS_FORCEFILESYSTEM);
    EXPECT_EQ(shown.properties, "prop:System.Keywords +default");

    StandInQueueAnswer("cancel");
    EXPECT_EQ(AskSaveFile(1, "code.TIF", "TIF", "TIF", path), -1);
    // A cancelled save empties the path, whereas PickFolderPath leaves its buffer alone.
    EXPECT_STREQ(path, "");
    StandInQueueAnswer("fail");
    EXPECT_EQ(AskSaveFile(1, "code.TIF", "TIF", "TIF", path), -1);
    // Names are cut at 259 characters on their way to the dialog.
    std::string longName(300, 'x');
    StandInQueueAnswer("cancel");
    AskSaveFile(1, longName.c_str(), "EPS", "EPS", path);
    EXPECT_EQ(StandInFileDialogs().back().fileName, std::string(259, 'x'));
    // A Windows-1252 name reaches the dialog as the same characters.
    StandInQueueAnswer("cancel");
    // Byte E9 is U+00E9, which is C3 A9 in the UTF-8 record.
    AskSaveFile(1, "Caf\xE9.EPS", "EPS", "EPS", path);
    EXPECT_EQ(StandInFileDialogs().back().fileName, "Caf\xC3\xA9.EPS");
}

TEST_F(ShellDialogTest, NoComponentSystemNoDialog) {
    StandInSetComInitFails(true);
    char path[1024] = "junk";
    EXPECT_EQ(AskSaveFile(1, "code.TIF", "TIF", "TIF", path), -1);
    EXPECT_STREQ(path, "");
    Str255 folder;
    PickFolder(folder, nullptr);
    EXPECT_EQ(folder[0], 0);
    // Both calls gave their cancelled results before any dialog was recorded.
    EXPECT_TRUE(StandInFileDialogs().empty());
}
