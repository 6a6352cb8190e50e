// Text resources, the program's folder, the application-data folders and the shell's "open".
#include "toolbox/resources.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/globals/globals.h"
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
    if (expected.size() <= 254) {
        EXPECT_EQ(std::string(folder), expected);
    } else {
        EXPECT_STREQ(folder, "");
    }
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

// The program's own file names land in the user's data folder or its application folders: never
// in the working folder, the program's folder or the root of the file system.
TEST_F(VintrelTest, ProgramFileNamesLandInTheDataFolder) {
    const std::string data = TempDir() + "/data";
    const std::string settings = data + "\\Corvane\\Vintrel\\";
    strcpy(gProgramFolder, "/opt/vintrel/");
    const struct {
        const char *name;
        std::string expected;
    } cases[] = {
        {"Pref.def", settings + "Pref.def"},
        {"Print.def", settings + "Print.def"},
        {"Therm.def", settings + "Therm.def"},
        {"data.dfb", settings + "data.dfb"},
        {"vintrel6e.def", settings + "vintrel6e.def"},
        {"/opt/vintrel/Pref.def", settings + "Pref.def"}, // beside the program
        {"/opt/vintrel/Therm.def", settings + "Therm.def"},
        {"/DefaultBarcode", settings + "DefaultBarcode"},
        {"\\DefaultBarcode", settings + "DefaultBarcode"},
        {"/Barcodes/EAN-13-5012345678900.EPS", data + "\\Corvane\\Barcodes\\EAN-13-5012345678900.EPS"},
        {"\\Barcodes\\x.TIF", data + "\\Corvane\\Barcodes\\x.TIF"},
        // Paths with a folder or a drive are the user's: as they are.
        {"/opt/vintrel/Label\\Labels.tmp", "/opt/vintrel/Label\\Labels.tmp"},
        {"C:\\Users\\Public\\Documents\\a.lbl", "C:\\Users\\Public\\Documents\\a.lbl"},
        {"layouts/a.lbl", "layouts/a.lbl"},
        // Names that would climb out of the folder, and no name at all.
        {"/Barcodes/../../.bashrc", ""},
        {"/Barcodes/..", ""},
        {"/Barcodes/", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char path[1300] = "junk";
        EXPECT_EQ(ProgramFilePath(path, sizeof path, c.name), c.expected.empty() ? -1 : 0);
        EXPECT_EQ(std::string(path), c.expected);
    }
    // The files are made there, never in the working folder or the root.
    char path[1300];
    ASSERT_EQ(ProgramFilePath(path, sizeof path, "/DefaultBarcode"), 0);
    std::ofstream(StandInNativePath(path)) << "x";
    EXPECT_TRUE(fs::exists(data + "/Corvane/Vintrel/DefaultBarcode"));
    EXPECT_FALSE(fs::exists("/DefaultBarcode"));
    EXPECT_FALSE(fs::exists("DefaultBarcode"));
    EXPECT_TRUE(fs::is_directory(data + "/Corvane/Barcodes"));

    // Too small a buffer gives no path rather than a cut one; no data folder gives none either.
    char small[16] = "junk";
    EXPECT_EQ(ProgramFilePath(small, sizeof small, "Pref.def"), -1);
    EXPECT_STREQ(small, "");
    std::string blocked = TempDir() + "/blocked";
    std::ofstream(blocked) << "a file, not a folder";
    setenv("XDG_DATA_HOME", (blocked + "/share").c_str(), 1);
    EXPECT_EQ(ProgramFilePath(path, sizeof path, "Print.def"), -1);
    EXPECT_EQ(ProgramFilePath(path, sizeof path, "/Barcodes/a.EPS"), -1);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(ProgramFilePath(nullptr, 10, "Pref.def"), -1);
    EXPECT_EQ(ProgramFilePath(path, sizeof path, nullptr), -1);
}
