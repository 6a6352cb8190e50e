// Files and paths: the Mac path conversion in the caller's Str255, the File Manager results
// (-39 on short reads and writes, 1 from HOpen), and the open and save dialogs.
#include "toolbox/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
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

// Read-only mounts: opens that would write are refused with EROFS in the folder (as the superuser
// could open a 0444 file for writing, the file's mode alone would not show it).
std::string gReadOnlyFolder;
int ReadOnlyMountOpen(const char *path, int flags, int mode) {
    const bool inside = fs::absolute(path).string().rfind(gReadOnlyFolder, 0) == 0;
    if (inside && ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT))) {
        errno = EROFS;
        return -1;
    }
    return ::open(path, flags, mode);
}

// Counts the reads of the disk.
int gDiskReads;
ptrdiff_t CountedRead(int file, void *data, size_t size) {
    gDiskReads++;
    return ::read(file, data, size);
}

// A read-only file, or one on a read-only mount, opens for reading (fsCurPerm falls back, fsRdPerm
// asks no more); it used to be refused, since every open asked for writing too. Writes to it
// fail; a read and write open says why it failed.
TEST_F(FilesTest, ReadOnlyFilesOpenForReading) {
    WriteFile("ro/import.txt", "A,1\rB,2\r");
    chmod("ro/import.txt", 0444);
    gReadOnlyFolder = fs::absolute("ro").string();
    gShellHooks.fileOpen = ReadOnlyMountOpen;
    EXPECT_EQ(FileExists("ro/import.txt", 0, 0), 1);
    for (int8_t permission : {fsCurPerm, fsRdPerm}) {
        SCOPED_TRACE(int(permission));
        Str255 path;
        SetStr255(path, "ro/import.txt");
        int16_t ref = kBadFileRef;
        ASSERT_EQ(HOpen(0, 0, path, permission, &ref), 0);
        char bytes[9] = {};
        int32_t count = 8;
        EXPECT_EQ(FSRead(ref, &count, bytes), noErr);
        EXPECT_STREQ(bytes, "A,1\rB,2\r");
        count = 1;
        SetFPos(ref, 0, 0);
        EXPECT_EQ(FSWrite(ref, &count, "X"), eofErr);
        EXPECT_EQ(FSClose(ref), noErr);
    }
    Str255 path;
    SetStr255(path, "ro/import.txt");
    int16_t ref = kBadFileRef;
    errno = 0;
    EXPECT_EQ(HOpen(0, 0, path, fsRdWrPerm, &ref), 1);
    EXPECT_EQ(errno, EROFS);
    SetStr255(path, "ro/missing.txt");
    EXPECT_EQ(HOpen(0, 0, path, fsCurPerm, &ref), 1);
    EXPECT_EQ(errno, ENOENT); // the real reason, not the read-only mount's
    EXPECT_EQ(ReadFile("ro/import.txt"), "A,1\rB,2\r");
}

// A save whose new file cannot be made (a folder the program may not write in): the HOpen that
// follows fails with the reason. It used to open the old file instead, and a save then wrote
// over it from its start, leaving its tail behind a shorter document.
TEST_F(FilesTest, ASaveThatCannotMakeItsNewFileNeverOpensTheOldOne) {
    WriteFile("ro/labels.lbl", "the old layout, longer than the new one");
    gReadOnlyFolder = fs::absolute("ro").string();
    gShellHooks.fileOpen = [](const char *path, int flags, int mode) {
        if (fs::absolute(path).string().rfind(gReadOnlyFolder, 0) == 0 && (flags & O_CREAT)) {
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    };
    Str255 path;
    SetStr255(path, "ro/labels.lbl");
    EXPECT_EQ(HCreate(0, 0, path, 0, 0), 0);
    SetStr255(path, "ro/labels.lbl");
    int16_t ref = 0;
    errno = 0;
    EXPECT_EQ(HOpen(0, 0, path, fsCurPerm, &ref), 1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ref, kBadFileRef);
    // Only the HOpen that follows: the file itself opens again afterwards.
    SetStr255(path, "ro/labels.lbl");
    ASSERT_EQ(HOpen(0, 0, path, fsRdPerm, &ref), 0);
    FSClose(ref);
    EXPECT_EQ(ReadFile("ro/labels.lbl"), "the old layout, longer than the new one");
    // Nothing was made at a new file's name either.
    EXPECT_EQ(std::distance(fs::directory_iterator("ro"), fs::directory_iterator()), 1);
}

// Reads come from a block read ahead: byte-by-byte reading of a long file takes a few reads of the
// disk (it took one per byte: a 20 MB import file took minutes), and seeks back and forth, long
// reads, the end of the file, the length and a write in the middle all see the file as it is.
TEST_F(FilesTest, ReadAheadKeepsEveryPositionAndWrite) {
    std::string model(200000, '\0');
    for (size_t i = 0; i < model.size(); i++)
        model[i] = char('a' + i * 7 % 26);
    WriteFile("big.dat", model);
    gShellHooks.fileRead = CountedRead;
    Str255 path;
    SetStr255(path, "big.dat");
    int16_t ref = kBadFileRef;
    ASSERT_EQ(HOpen(0, 0, path, fsCurPerm, &ref), 0);
    gDiskReads = 0;
    for (int i = 0; i < 100000; i++) {
        char c = 0;
        int32_t count = 1;
        ASSERT_EQ(FSRead(ref, &count, &c), noErr);
        ASSERT_EQ(c, model[size_t(i)]) << i;
    }
    EXPECT_LE(gDiskReads, 3);

    // Each step: 'r' reads n bytes, 's' sets the position, 'w' writes n bytes "0123..." there, 'l'
    // asks the length (the position stays).
    static const struct {
        char op;
        int32_t n;
    } kSteps[] = {
        {'s', 65534},  {'r', 5},  // across the end of a block
        {'s', 65530},  {'r', 2},  // back within the block
        {'s', 10},     {'r', 1},  // back before it
        {'r', 70000},             // longer than a block
        {'l', 0},      {'r', 3},  // the length keeps the position
        {'s', 100},    {'r', 2},  // a block read ahead...
        {'w', 3},      {'r', 4},  // ...then a write where the reference stands, and on
        {'s', 98},     {'r', 10}, // the write is read back
        {'s', 199990}, {'r', 16}, // short at the end
        {'r', 1},                 // at the end
        {'s', 300000}, {'r', 1},  // past the end
        {'s', 5},      {'w', 4},  {'l', 0}, {'r', 2},
    };
    int32_t position = 100000; // after the byte reads
    for (const auto &step : kSteps) {
        SCOPED_TRACE(std::string(1, step.op) + " " + std::to_string(step.n) + " at " + std::to_string(position));
        switch (step.op) {
        case 'r': {
            std::string got(size_t(step.n), '\0');
            int32_t count = step.n;
            const OSErr result = FSRead(ref, &count, got.data());
            const int32_t left = std::max<int32_t>(0, int32_t(model.size()) - position);
            EXPECT_EQ(result, step.n <= left ? noErr : eofErr);
            EXPECT_EQ(count, std::min(step.n, left));
            EXPECT_EQ(got.substr(0, size_t(count)),
                      model.substr(size_t(std::min<int32_t>(position, int32_t(model.size()))), size_t(count)));
            position += count;
            break;
        }
        case 's':
            EXPECT_EQ(SetFPos(ref, 0, step.n), step.n);
            position = step.n;
            break;
        case 'w': {
            const std::string bytes = std::string("0123456789").substr(0, size_t(step.n));
            int32_t count = step.n;
            EXPECT_EQ(FSWrite(ref, &count, bytes.data()), noErr);
            model.replace(size_t(position), bytes.size(), bytes);
            position += step.n;
            break;
        }
        case 'l':
            EXPECT_EQ(GetFileLength(ref), int32_t(model.size()));
            break;
        }
        EXPECT_EQ(GetFPos(ref, nullptr), position);
    }
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadFile("big.dat"), model);
}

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
