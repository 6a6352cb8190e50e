// The one mapping from the program's paths to files on disk, and the known folders.
#include "platform/shell/shell.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

// Checks how the paths a program names, drive letters and backslashes included, turn into paths on
// disk, and how the folder calls hand out and create such paths. Data() and Drive() spell out the
// expected locations under the test's temporary folder by themselves, so the mapping is compared
// with an independent answer. The tests then follow one path through several calls: a folder
// handed out is mapped back, created, or looked for on disk. Several calls depend on what an
// earlier one left behind, so their order matters.
class ShellPathTest : public VintrelTest {
  protected:
    std::string Data() const { return TempDir() + "/data"; }
    std::string Drive(char letter) const { return Data() + "/vintrel/drives/" + letter; }
};

} // namespace

TEST_F(ShellPathTest, ProgramPathsMapToFilesOnDisk) {
    static const struct {
        const char *path;   // as the program names it (Windows-1252)
        const char *native; // expected: "@c" stands for the folder of drive C, and so on
    } kCases[] = {
        {"C:\\Windows", "@c/Windows"},
        {"c:/Out/x.eps", "@c/Out/x.eps"},
        {"D:\\Out\\x.eps", "@d/Out/x.eps"},
        {"D:", "@d"},
        {"D:x.txt", "@d/x.txt"},
        {"Colours\\Library.txt", "Colours/Library.txt"},
        {"folder\\sub/file.lbl", "folder/sub/file.lbl"},
        {"/tmp/a\\b.lbl", "/tmp/a/b.lbl"},
        {"\\abs\\x", "/abs/x"},
        {"\xE9t\xE9.lbl", "\xC3\xA9t\xC3\xA9.lbl"}, // Windows-1252 on the program's side, UTF-8 on disk
        {"", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        std::string expected = c.native;
        // "@c/Out/x.eps" becomes Drive('c') + "/Out/x.eps": the character after the mark picks the
        // drive and the rest is kept. The empty row passes through untouched, as compare() at
        // position 0 is valid on an empty string.
        if (expected.compare(0, 1, "@") == 0) expected = Drive(expected[1]) + expected.substr(2);
        EXPECT_EQ(StandInNativePath(c.path), expected);
    }
    EXPECT_EQ(StandInNativePathW(u"E:\\a"), Drive('e') + "/a");
    // The folder name uses the small letter whichever case is asked for; a character that is no
    // drive letter gives an empty path.
    EXPECT_EQ(StandInDriveFolder('Q'), Drive('q'));
    EXPECT_EQ(StandInDriveFolder('1'), "");
}

TEST_F(ShellPathTest, DrivePathsStopAtTheirRoot) {
    // ".." steps used to climb out of the drive's folder into the user's files.
    static const struct {
        const char *path;
        const char *inside; // below the drive's folder
    } kCases[] = {
        {"Z:..\\..\\x", "/x"},
        {"C:\\..\\..\\..\\.bashrc", "/.bashrc"},
        {"C:\\Windows\\..\\a\\.\\b", "/a/b"},
        {"D:\\a\\..\\..\\", "/"},
        {"D:\\", "/"},
        {"D:\\Out\\", "/Out/"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        // The steps are resolved before the drive's folder goes in front: "C:\Windows\..\a\.\b"
        // loses "Windows" and ".", leaving "/a/b", and a ".." at the root is dropped. A closing
        // backslash stays as "/". Setting bit 0x20 makes an ASCII capital small ('Z' 0x5A to 'z'
        // 0x7A), so each row must start with a letter.
        EXPECT_EQ(StandInNativePath(c.path), Drive(char(c.path[0] | 0x20)) + c.inside);
    }
}

TEST_F(ShellPathTest, KnownFoldersAsTable) {
    char module[1024];
    // readlink() adds no NUL, so the text is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", module, sizeof module - 1);
    ASSERT_GT(n, 0);
    std::string moduleFolder = fs::path(std::string(module, size_t(n))).parent_path().string();
    static const struct {
        StandInKnownFolder folder;
        const char *handedOut; // "" for the ones that depend on the machine
    } kFolders[] = {
        {kKnownFolderCommonAppData, ""},
        {kKnownFolderWindows, "C:\\Windows"},
        {kKnownFolderPublicDocuments, "C:\\Users\\Public\\Documents"},
        {kKnownFolderModule, ""},
    };
    // Matched to kFolders by index: a new folder needs a row in both tables, in the same place,
    // and a higher loop bound.
    const std::string expectedNative[] = {Data(), Drive('c') + "/Windows", Drive('c') + "/Users/Public/Documents",
                                          moduleFolder};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        std::string handedOut = StandInKnownFolderPath(kFolders[i].folder);
        if (*kFolders[i].handedOut) {
            EXPECT_EQ(handedOut, kFolders[i].handedOut);
        } else {
            EXPECT_EQ(handedOut, expectedNative[i]);
        }
        EXPECT_EQ(StandInKnownFolderNative(kFolders[i].folder), expectedNative[i]);
        // Whatever is handed out must map back to the same native folder: "C:\Windows" goes
        // through drive C, while an absolute native path comes back unchanged.
        EXPECT_EQ(StandInNativePath(handedOut.c_str()), expectedNative[i]);
        EXPECT_TRUE(fs::is_directory(expectedNative[i]));
    }
}

TEST_F(ShellPathTest, CommonAppDataFolderMadeOnlyWhenAsked) {
    std::string fresh = TempDir() + "/fresh/share";
    setenv("XDG_DATA_HOME", fresh.c_str(), 1);
    char path[MAX_PATH] = "junk";
    // Without the create flag a missing folder is an error. The buffer starts as "junk" to show
    // that the failure empties it, and the folder must still be absent afterwards.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_EQ(std::string(path), fresh);
    EXPECT_TRUE(fs::is_directory(fresh));
    WCHAR wide[MAX_PATH];
    // No create flag is needed now, because the call before made the folder.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, wide), S_OK);
    // Widening char by char is right only while the temporary path is plain ASCII.
    EXPECT_EQ(std::u16string(wide), std::u16string(fresh.begin(), fresh.end()));
    // A relative XDG value is not used: the default under HOME is.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), TempDir() + "/.local/share");
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(ShellPathTest, PublicDocumentsFromTheWindowsDrive) {
    // The shared data folder is built from the first three characters of the Windows folder.
    char windows[MAX_PATH];
    // The length leaves out the NUL: "C:\Windows" is 10 characters.
    ASSERT_EQ(GetWindowsDirectoryA(windows, sizeof windows), 10u);
    EXPECT_STREQ(windows, "C:\\Windows");
    std::string shared = std::string(windows, 3) + "Users\\Public\\Documents\\org.vintrel";
    // Only the last folder is made here, so its parent must already exist; the call at the end of
    // this test fails for want of one.
    EXPECT_TRUE(CreateDirectoryA(shared.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(shared.c_str(), nullptr)); // exists already
    EXPECT_TRUE(fs::is_directory(Drive('c') + "/Users/Public/Documents/org.vintrel"));
    char small[10];
    // Ten bytes hold the characters but not the NUL, so the answer is the size needed, 11, and not
    // the length.
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), 11u);
    EXPECT_FALSE(CreateDirectoryW(u"C:\\No\\Such\\Parent", nullptr));
}

TEST_F(ShellPathTest, PathAppendPutsOneBackslash) {
    static const struct {
        const char *path;
        const char *more;
        const char *result;
    } kCases[] = {
        {"C:\\Data", "Corvane", "C:\\Data\\Corvane"},
        {"C:\\Data\\", "Corvane", "C:\\Data\\Corvane"},
        {"/home/u/.local/share", "\\Corvane", "/home/u/.local/share\\Corvane"},
        {"/home/u/", "Corvane", "/home/u/Corvane"},
        {"", "Corvane", "Corvane"},
        {"C:\\Data", "", "C:\\Data"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.more);
        char buffer[MAX_PATH];
        strcpy(buffer, c.path);
        // A backslash goes in only when neither side brings a separator, and a closing "/" counts
        // as one. Appending nothing adds nothing.
        EXPECT_TRUE(PathAppendA(buffer, c.more));
        EXPECT_STREQ(buffer, c.result);
    }
    char full[MAX_PATH];
    std::string long250(250, 'a');
    strcpy(full, long250.c_str());
    // 250 characters, a backslash and 10 more make 261, over MAX_PATH (260) even before the NUL.
    EXPECT_FALSE(PathAppendA(full, "0123456789"));
    EXPECT_EQ(std::string(full), long250); // unchanged
    WCHAR wide[MAX_PATH] = u"C:\\Data";
    EXPECT_TRUE(PathAppendW(wide, u"Vintrel"));
    EXPECT_EQ(std::u16string(wide), u"C:\\Data\\Vintrel");
}

TEST_F(ShellPathTest, ModuleFileNameIsCutToTheBuffer) {
    char full[1024];
    DWORD length = GetModuleFileNameA(nullptr, full, sizeof full);
    // The path must be longer than four characters, or the five-byte buffer below would not cut
    // it.
    ASSERT_GT(length, 4u);
    EXPECT_EQ(std::string(full), fs::read_symlink("/proc/self/exe").string());
    char cut[5];
    // A cut name returns the buffer size, 5: four characters and the closing NUL. A size of 0
    // returns 0.
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof cut), 5u);
    EXPECT_EQ(std::string(cut), std::string(full, 4));
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, 0), 0u);
}
