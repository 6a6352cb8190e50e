// Files and paths: the Mac path conversion in the caller's Str255, the File Manager results
// (-39 on short reads and writes, 1 from HOpen), and the open and save dialogs.
#include "toolbox/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "frame/globals/globals.h"
#include "output/globals/globals.h"
#include "platform/shell/shell.h"
#include "symbology/settings.h"
#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

void SetStr255(Str255 s, const char *text) {
    memset(s, 0xEE, sizeof(Str255)); // a NUL after the text must be written by the call
    s[0] = uint8_t(strlen(text));
    memcpy(s + 1, text, strlen(text));
}

std::string Text(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

void WriteFile(const std::string &path, const std::string &text) {
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ptrdiff_t FailingWrite(int, const void *, size_t) {
    errno = ENOSPC;
    return -1;
}

int FailingSync(int) {
    errno = EIO;
    return -1;
}

class FilesTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        unsetenv("VINTREL_ANSWERS");
    }
    std::string Drive(char letter) const { return TempDir() + "/data/vintrel/drives/" + letter; }
};

} // namespace

TEST_F(FilesTest, HOpenConvertsThePathInPlace) {
    static const struct {
        const char *path;
        const char *converted; // the caller's Str255 afterwards
        const char *file;      // the file that is opened ('@d' stands for the folder of drive D)
    } kCases[] = {
        {":Colours:Library.txt", "\\Colours\\Library.txt", "Colours/Library.txt"},
        {"folder:sub:file.lbl", "folder\\sub\\file.lbl", "folder/sub/file.lbl"},
        {":Label:Labels.tmp", "\\Label\\Labels.tmp", "Label/Labels.tmp"},
        {"D:\\Out\\x.eps", "D:\\Out\\x.eps", "@d/Out/x.eps"}, // a drive: unchanged
        {"D:/Out/y.eps", "D:/Out/y.eps", "@d/Out/y.eps"},
        {"ab\\c:d.txt", "ab\\c:d.txt", "ab/c:d.txt"}, // '\' third: unchanged
        {"plain.txt", "plain.txt", "plain.txt"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        std::string file = c.file;
        if (file[0] == '@') file = Drive(file[1]) + file.substr(2);
        WriteFile(file, c.path);
        Str255 path;
        SetStr255(path, c.path);
        int16_t ref = 0;
        ASSERT_EQ(HOpen(0, 0, path, 0, &ref), 0);
        EXPECT_EQ(Text(path), c.converted);
        EXPECT_EQ(path[path[0] + 1], 0);
        char buffer[64] = {};
        int32_t count = int32_t(strlen(c.path));
        EXPECT_EQ(FSRead(ref, &count, buffer), noErr);
        EXPECT_STREQ(buffer, c.path);
        EXPECT_EQ(FSClose(ref), noErr);
    }
}

TEST_F(FilesTest, HOpenOfAMissingFileGivesOne) {
    Str255 path;
    SetStr255(path, ":Nowhere:gone.lbl");
    int16_t ref = 7;
    EXPECT_EQ(HOpen(0, 0, path, 0, &ref), 1);
    EXPECT_EQ(ref, kBadFileRef);
    EXPECT_FALSE(fs::exists("Nowhere"));
    SetStr255(path, "gone.lbl");
    EXPECT_EQ(FSOpen(path, 0, &ref), 1);
    EXPECT_FALSE(fs::exists("gone.lbl")); // never created
    EXPECT_EQ(FileExists("gone.lbl", 0, 0), 0);
    WriteFile("there.lbl", "x");
    EXPECT_EQ(FileExists("there.lbl", 0, 0), 1);
    EXPECT_EQ(FileExists(std::string(300, 'a').c_str(), 0, 0), 0);
}

TEST_F(FilesTest, ShortReadsAndWritesGiveMinus39) {
    WriteFile("ten.bin", "0123456789");
    Str255 path;
    SetStr255(path, "ten.bin");
    int16_t ref;
    ASSERT_EQ(HOpen(0, 0, path, 0, &ref), 0);
    char buffer[8] = {};
    EXPECT_EQ(SetFPos(ref, 1, 8), 8);
    int32_t count = 4;
    EXPECT_EQ(FSRead(ref, &count, buffer), eofErr); // 2 bytes before the end
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    count = 4;
    EXPECT_EQ(FSRead(ref, &count, buffer), eofErr); // at the end
    EXPECT_EQ(count, 0);
    count = -5;
    EXPECT_EQ(FSRead(ref, &count, buffer), eofErr); // a negative count reads nothing
    EXPECT_EQ(count, 0);

    // GetEOF and GetFileLength leave the position where it was.
    EXPECT_EQ(SetFPos(ref, 1, 3), 3);
    int32_t length = 0;
    GetEOF(ref, &length);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(GetFileLength(ref), 10);
    int32_t position = 0;
    EXPECT_EQ(GetFPos(ref, &position), 3);
    EXPECT_EQ(position, 3);

    count = 3;
    EXPECT_EQ(FSWrite(ref, &count, "abc"), noErr);
    EXPECT_EQ(GetFPos(ref, &position), 6);
    gShellHooks.fileWrite = FailingWrite; // the disk is full
    count = 3;
    EXPECT_EQ(FSWrite(ref, &count, "xyz"), eofErr);
    EXPECT_EQ(count, 3); // left as it was
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadFile("ten.bin"), "012abc6789");

    // A reference that names no open file.
    count = 4;
    EXPECT_EQ(FSRead(kBadFileRef, &count, buffer), eofErr);
    EXPECT_EQ(count, 0);
    count = 4;
    EXPECT_EQ(FSWrite(ref, &count, "abcd"), eofErr); // closed
    EXPECT_EQ(FSClose(ref), -1);
    EXPECT_EQ(SetFPos(ref, 0, 0), -1);
    GetEOF(ref, &length);
    EXPECT_EQ(length, -1);
}

TEST_F(FilesTest, CloseReportsAFailedFlush) {
    WriteFile("f.bin", "x");
    Str255 path;
    SetStr255(path, "f.bin");
    int16_t ref;
    ASSERT_EQ(HOpen(0, 0, path, 0, &ref), 0);
    gShellHooks.fileSync = FailingSync;
    EXPECT_EQ(FSClose(ref), -1);
    EXPECT_EQ(FSClose(ref), -1); // and the reference is gone all the same
}

TEST_F(FilesTest, HCreateMakesAnEmptyFile) {
    WriteFile("Label/old.lbl", "a longer old layout");
    Str255 path;
    SetStr255(path, ":Label:old.lbl");
    EXPECT_EQ(HCreate(0, 0, path, MakeOSType('J', 'Q', 'T', 'W'), MakeOSType('l', 'a', 'b', 'l')), 0);
    EXPECT_EQ(Text(path), "\\Label\\old.lbl");
    // The program sees an empty file; the old one on disk is replaced only when the save ends.
    int16_t saved;
    SetStr255(path, ":Label:old.lbl");
    ASSERT_EQ(HOpen(0, 0, path, 0, &saved), 0);
    EXPECT_EQ(GetFileLength(saved), 0);
    EXPECT_EQ(ReadFile("Label/old.lbl"), "a longer old layout");
    int32_t count = 3;
    EXPECT_EQ(FSWrite(saved, &count, "new"), noErr);
    EXPECT_EQ(FSClose(saved), noErr);
    EXPECT_EQ(ReadFile("Label/old.lbl"), "new");
    EXPECT_FALSE(fs::exists("Label/old.lbl.part"));
    SetStr255(path, ":Missing:new.lbl");
    EXPECT_EQ(HCreate(0, 0, path, 0, 0), 0); // not reported; the HOpen that follows fails
    int16_t ref;
    SetStr255(path, ":Missing:new.lbl");
    EXPECT_EQ(HOpen(0, 0, path, 0, &ref), 1);
    OSType type = 0;
    HGetFInfo(0, 0, path, &type);
    EXPECT_EQ(type, 0x6C61626Cu); // 'labl', whatever the file
}

TEST_F(FilesTest, InterruptedSaveLeavesTheOldFileWhole) {
    // HCreate cut the old file to nothing at once, so a full disk in the middle of a save lost it.
    const std::string old = "LAYOUT 1\nitems 12\n";
    WriteFile("Label/keep.lbl", old);
    Str255 path;
    SetStr255(path, ":Label:keep.lbl");
    HCreate(0, 0, path, 0, 0);
    int16_t ref;
    SetStr255(path, ":Label:keep.lbl");
    ASSERT_EQ(HOpen(0, 0, path, 0, &ref), 0);
    int32_t count = 6;
    EXPECT_EQ(FSWrite(ref, &count, "LAYOUT"), noErr);
    gShellHooks.fileWrite = FailingWrite; // the disk is full
    count = 4;
    EXPECT_EQ(FSWrite(ref, &count, " 2\n"), eofErr);
    EXPECT_NE(FSClose(ref), noErr); // never reported as saved
    EXPECT_EQ(ReadFile("Label/keep.lbl"), old);
    EXPECT_FALSE(fs::exists("Label/keep.lbl.part"));

    // A save given up before it is opened, or still open at the end, leaves no new file behind.
    SetStr255(path, ":Label:keep.lbl");
    HCreate(0, 0, path, 0, 0);
    EXPECT_TRUE(fs::exists("Label/keep.lbl.part"));
    ResetToolboxFiles();
    EXPECT_FALSE(fs::exists("Label/keep.lbl.part"));
    EXPECT_EQ(ReadFile("Label/keep.lbl"), old);
}

TEST_F(FilesTest, SaveDialogExtensionFromTheDefaultName) {
    static const struct {
        const char *name;
        int format;
        const char *extension;
    } kCases[] = {
        {"EAN13 5012345678900.EPS", 1115, "PDF"}, // PDF output offers PDF files
        {"EAN13 5012345678900.EPS", 95, "EPS"},
        {"code.TIF", 95, "TIF"},
        {"x.TIF.EPS", 1115, "TIF"}, // tested in order: .TIF first
        {"notes.TXT", 95, "TXT"},
        {"pic.EMF", 95, "EMF"},
        {"pic.BMP", 95, "BMP"},
        {"doc.PDF", 95, "PDF"},
        {"code.tif", 95, "LBL"}, // upper case only
        {"Untitled", 95, "LBL"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        gOutputFormat = c.format;
        Str255 name;
        SetStr255(name, c.name);
        name[name[0] + 1] = 0;
        StandInQueueAnswer("cancel");
        SFReply reply;
        reply.good = 9;
        SFPutFile(0, 0, nullptr, name, nullptr, &reply);
        EXPECT_EQ(reply.good, 0);
        ASSERT_FALSE(StandInFileDialogs().empty());
        const StandInFileDialogRecord &shown = StandInFileDialogs().back();
        EXPECT_EQ(shown.fileName, c.name);
        EXPECT_EQ(shown.filterNames, (std::vector<std::string>{std::string("Document (*.") + c.extension + ")"}));
        EXPECT_EQ(shown.filterSpecs, (std::vector<std::string>{std::string("*.") + c.extension}));
        EXPECT_EQ(shown.defaultExtension, c.extension);
    }
}

TEST_F(FilesTest, SaveDialogTakesTheAnswerOrTheProposedName) {
    fs::create_directories("Out");
    Str255 name;
    SetStr255(name, "EAN13 5012345678900.EPS");
    name[name[0] + 1] = 0;
    gOutputFormat = 95;
    SFReply reply = {};
    SFPutFile(0, 0, nullptr, name, nullptr, &reply); // nothing queued: the proposed name
    ASSERT_EQ(reply.good, 1);
    EXPECT_EQ(Text(reply.fName), TempDir() + "/EAN13 5012345678900.EPS");
    StandInQueueAnswer("Out/label");
    SFPutFile(0, 0, nullptr, name, nullptr, &reply);
    ASSERT_EQ(reply.good, 1);
    EXPECT_EQ(Text(reply.fName), TempDir() + "/Out/label.EPS");
    EXPECT_EQ(reply.fName[reply.fName[0] + 1], 0);
    // A path longer than a Str255 can hold is not taken.
    std::string deep = "Out/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    fs::create_directories(deep);
    StandInQueueAnswer((deep + "/x.EPS").c_str());
    SFPutFile(0, 0, nullptr, name, nullptr, &reply);
    EXPECT_EQ(reply.good, 0);
}

TEST_F(FilesTest, OpenDialogListsAllFilesAndNeedsAnExistingFile) {
    WriteFile("Layouts/a.lbl", "x");
    SFReply reply = {};
    StandInQueueAnswer("Layouts/a.lbl");
    SFGetFile(0, 0, reinterpret_cast<ConstStringPtr>("\0"), nullptr, 1, nullptr, nullptr, &reply);
    ASSERT_EQ(reply.good, 1);
    EXPECT_EQ(Text(reply.fName), TempDir() + "/Layouts/a.lbl");
    EXPECT_EQ(gInCommonDialog, 0);
    const StandInFileDialogRecord &shown = StandInFileDialogs().back();
    EXPECT_EQ(shown.kind, "open");
    EXPECT_TRUE(shown.filterNames.empty()); // all files
    EXPECT_EQ(shown.fileName, "");

    StandInQueueAnswer("Layouts/none.lbl");
    SFGetFile(0, 0, reinterpret_cast<ConstStringPtr>("\0"), nullptr, 1, nullptr, nullptr, &reply);
    EXPECT_EQ(reply.good, 0);
    StandInQueueAnswer("cancel");
    SFGetFile(0, 0, reinterpret_cast<ConstStringPtr>("\0"), nullptr, 1, nullptr, nullptr, &reply);
    EXPECT_EQ(reply.good, 0);
    SFGetFile(0, 0, reinterpret_cast<ConstStringPtr>("\0"), nullptr, 1, nullptr, nullptr, &reply);
    EXPECT_EQ(reply.good, 0); // no answer and an empty proposed name
    std::string deep = std::string(130, 'd') + "/" + std::string(130, 'e');
    WriteFile(deep + "/x.lbl", "x");
    StandInQueueAnswer((deep + "/x.lbl").c_str());
    SFGetFile(0, 0, reinterpret_cast<ConstStringPtr>("\0"), nullptr, 1, nullptr, nullptr, &reply);
    EXPECT_EQ(reply.good, 0); // longer than 255 characters
}

namespace {

TEST_F(FilesTest, ASaveNeverWritesThroughALinkAtItsNewFilesNameAndKeepsTheMode) {
    fs::create_directories("Label");
    WriteFile("victim.txt", "someone else's file");
    fs::create_symlink(fs::absolute("victim.txt"), "Label/keep.lbl.part");
    WriteFile("Label/keep.lbl", "old layout");
    chmod("Label/keep.lbl", 0600);
    Str255 path;
    SetStr255(path, ":Label:keep.lbl");
    HCreate(0, 0, path, 0, 0);
    int16_t ref;
    SetStr255(path, ":Label:keep.lbl");
    ASSERT_EQ(HOpen(0, 0, path, 0, &ref), 0);
    int32_t count = 10;
    EXPECT_EQ(FSWrite(ref, &count, "new layout"), noErr);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadFile("Label/keep.lbl"), "new layout");
    EXPECT_EQ(ReadFile("victim.txt"), "someone else's file");
    EXPECT_TRUE(fs::is_symlink("Label/keep.lbl.part"));
    EXPECT_EQ(fs::status("Label/keep.lbl").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
