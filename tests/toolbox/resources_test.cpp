// Text resources, the program's folder, the application-data folders and the shell's "open".
#include "toolbox/resources.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/globals.h"
#include "platform/shell/shell.h"
#include "tests/support/fixture.h"

namespace fs = std::filesystem;

TEST_F(VintrelTest, TextResourcesWhateverTheType) {
    // The type is always "TEXT": asking for 'PICT' 1000 loads the XML descriptions all the same.
    ResHandle asPict = GetResource(MakeOSType('P', 'I', 'C', 'T'), 1000);
    ResHandle asText = GetResource(MakeOSType('T', 'E', 'X', 'T'), 1000);
    ASSERT_NE(asPict, nullptr);
    EXPECT_EQ(HLockResource(asPict), HLockResource(asText));
    for (int id : {100, 128, 129, 130, 131, 132}) {
        SCOPED_TRACE(id);
        ResHandle prolog = GetResource(MakeOSType('T', 'E', 'X', 'T'), int16_t(id));
        ASSERT_NE(prolog, nullptr);
        EXPECT_NE(HLockResource(prolog), nullptr);
        HUnlockResource(prolog);
        ReleaseResource(prolog);
    }
    EXPECT_EQ(GetResource(MakeOSType('T', 'E', 'X', 'T'), 999), nullptr);
    // Pictures are looked up as "PICT" resources, of which the program holds none: a text
    // resource of the same number is not taken for one.
    EXPECT_EQ(GetPicture(MAKEINTRESOURCEA(1000)), nullptr);
    EXPECT_EQ(GetPicture("Logo"), nullptr);
    EXPECT_EQ(GetPicture(nullptr), nullptr);
    EXPECT_EQ(HLockResource(nullptr), nullptr);
    ReleaseResource(nullptr);
}

TEST_F(VintrelTest, AppDataFoldersAreMadeOnDemand) {
    const std::string data = TempDir() + "/data";
    EXPECT_FALSE(fs::exists(data + "/Corvane"));
    char path[260] = "junk";
    EXPECT_EQ(MakeAppDataPath(path, "vintrel6e.def"), 0);
    EXPECT_EQ(std::string(path), data + "\\Corvane\\Vintrel\\vintrel6e.def");
    EXPECT_TRUE(fs::is_directory(data + "/Corvane/Vintrel"));
    EXPECT_EQ(StandInNativePath(path), data + "/Corvane/Vintrel/vintrel6e.def");

    char folder[1024] = "junk";
    EXPECT_EQ(GetAppDataFolder(folder, "Renderer"), 0);
    EXPECT_EQ(std::string(folder), data + "\\Corvane\\Renderer");
    EXPECT_TRUE(fs::is_directory(data + "/Corvane/Renderer"));

    // No common application-data folder to be had: the outputs are empty.
    std::string blocked = TempDir() + "/blocked";
    std::ofstream(blocked) << "a file, not a folder";
    setenv("XDG_DATA_HOME", (blocked + "/share").c_str(), 1);
    EXPECT_EQ(MakeAppDataPath(path, "vintrel6e.def"), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(GetAppDataFolder(folder, "Renderer"), 0);
    EXPECT_STREQ(folder, "");
    // A name that makes the path too long gives no path rather than a cut one.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(MakeAppDataPath(path, std::string(250, 'n').c_str()), 0);
    EXPECT_STREQ(path, "");
}

TEST_F(VintrelTest, ApplicationFolderEndsInItsSeparator) {
    char folder[256] = "junk";
    GetApplicationFolder(folder);
    std::string expected = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    if (expected.size() <= 254)
        EXPECT_EQ(std::string(folder), expected);
    else
        EXPECT_STREQ(folder, "");
}

TEST_F(VintrelTest, OpenInShellNamesItsTargets) {
    OpenInShell("");
    OpenInShell(nullptr);
    EXPECT_TRUE(StandInShellRequests().empty()); // nothing for an empty text
    fs::create_directories("Program");
    std::ofstream("Program/VintrelManual.pdf") << "%PDF";
    StandInAllowShellTarget("VintrelManual.pdf");
    StandInAllowShellTarget("mailto:sales@vintrel.example");
    strcpy(gProgramFolder, "Program\\");
    OpenInShellFromAppFolder("VintrelManual.pdf");
    OpenInShell("mailto:sales@vintrel.example");
    OpenInShell("VintrelManual.pdf"); // not in the working folder
    const auto &requests = StandInShellRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].verb, "open");
    EXPECT_EQ(requests[0].folder, "Program\\");
    EXPECT_GT(requests[0].result, 32);
    EXPECT_EQ(requests[1].folder, "");
    EXPECT_GT(requests[1].result, 32);
    EXPECT_EQ(requests[2].result, SE_ERR_FNF);
}
