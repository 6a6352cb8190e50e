// Numbered files (4-byte little-endian values, output from an empty file, failing numbers) and
// the numbered-window tables.
#include "toolbox/numbered.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "frame/globals/globals.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace fs = std::filesystem;

namespace {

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

void WriteValues(const char *path, std::initializer_list<int32_t> values) {
    SetFileCreatorAndType(MakeOSType('J', 'Q', 'T', 'W'), MakeOSType('p', 'd', 'e', 'f'));
    EXPECT_EQ(OpenNumberedFile("O", 101, path, 0, 0, 0), 0);
    for (int32_t value : values)
        EXPECT_EQ(WriteNumberedLong(101, value), noErr);
    EXPECT_EQ(CloseNumberedFile(101), noErr);
}

} // namespace

TEST_F(VintrelTest, NumberedLongsRoundTripLittleEndian) {
    WriteValues("Pref.def", {1, -2, 0x12345678});
    EXPECT_EQ(gNewFileCreator, 0x4A515457u); // 'JQTW'
    EXPECT_EQ(gNewFileType, 0x70646566u);    // 'pdef'
    EXPECT_EQ(ReadFile("Pref.def"), std::string("\x01\0\0\0\xFE\xFF\xFF\xFF\x78\x56\x34\x12", 12));
    EXPECT_EQ(OpenNumberedFile("I", 101, "Pref.def", 0, 0, 0), 0);
    int32_t value = 0;
    EXPECT_EQ(ReadNumberedLong(101, &value), noErr);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ReadNumberedLong(101, &value), noErr);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(ReadNumberedLong(101, &value), noErr);
    EXPECT_EQ(value, 0x12345678);
    EXPECT_EQ(ReadNumberedLong(101, &value), eofErr); // past the end: the value is kept
    EXPECT_EQ(value, 0x12345678);
    EXPECT_EQ(CloseNumberedFile(101), noErr);

    FILE *stream = fopen("Pref.def", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadLongFromStream(stream, &value), 1);
    EXPECT_EQ(value, 1);
    fseek(stream, 10, SEEK_SET);
    EXPECT_EQ(ReadLongFromStream(stream, &value), 0); // only 2 bytes left
    fclose(stream);
    EXPECT_EQ(ReadLongFromStream(nullptr, &value), 0);
}

TEST_F(VintrelTest, NumberedOutputLeavesNoOldTail) {
    WriteValues("Therm.def", {1, 2, 3, 4, 5});
    EXPECT_EQ(fs::file_size("Therm.def"), 20u);
    WriteValues("Therm.def", {7, 8, 9}); // a shorter file over the longer one
    EXPECT_EQ(fs::file_size("Therm.def"), 12u);
    // Input keeps the file as it is and reads from its start.
    EXPECT_EQ(OpenNumberedFile("I", 1, "Therm.def", 0, 0, 0), 0);
    int32_t value = 0;
    EXPECT_EQ(ReadNumberedLong(1, &value), noErr);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(CloseNumberedFile(1), noErr);
    EXPECT_EQ(fs::file_size("Therm.def"), 12u);
}

TEST_F(VintrelTest, NumberedFileOpenFailures) {
    // Folders that do not exist: the number holds a failing reference.
    EXPECT_EQ(OpenNumberedFile("O", 101, "No\\Such\\Folder\\Print.def", 0, 0, 0), 0);
    EXPECT_EQ(gFileRefNums[101], -1);
    int32_t value = 5;
    EXPECT_EQ(ReadNumberedLong(101, &value), eofErr);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(WriteNumberedLong(101, 1), eofErr);
    EXPECT_EQ(CloseNumberedFile(101), -1);
    EXPECT_FALSE(fs::exists("No"));

    // Input of a file that does not exist makes it empty; the first read finds its end.
    EXPECT_EQ(OpenNumberedFile("I", 101, "Print.def", 0, 0, 0), 0);
    EXPECT_TRUE(fs::exists("Print.def"));
    EXPECT_EQ(ReadNumberedLong(101, &value), eofErr);
    EXPECT_EQ(CloseNumberedFile(101), noErr);

    // A full disk: the write reports -39, and the close does not report the file saved; the
    // file as it was (empty) stays.
    EXPECT_EQ(OpenNumberedFile("O", 101, "Print.def", 0, 0, 0), 0);
    gShellHooks.fileWrite = FailingWrite;
    EXPECT_EQ(WriteNumberedLong(101, 1), eofErr);
    EXPECT_NE(CloseNumberedFile(101), noErr);
    EXPECT_EQ(fs::file_size("Print.def"), 0u);
    EXPECT_FALSE(fs::exists("Print.def.part"));

    // Numbers out of range and paths too long for a Str255 touch nothing.
    EXPECT_EQ(OpenNumberedFile("O", kNumberedFileCount, "x.def", 0, 0, 0), 0);
    EXPECT_EQ(OpenNumberedFile("O", -1, "x.def", 0, 0, 0), 0);
    EXPECT_FALSE(fs::exists("x.def"));
    EXPECT_EQ(WriteNumberedLong(-1, 1), eofErr);
    EXPECT_EQ(ReadNumberedLong(kNumberedFileCount, &value), eofErr);
    std::string longName(300, 'n');
    EXPECT_EQ(OpenNumberedFile("O", 1, longName.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(WriteNumberedLong(1, 1), eofErr);
    EXPECT_FALSE(fs::exists(longName.substr(0, 255)));
}

// Input of a file that is there but cannot be opened (not allowed, a FIFO, a folder) makes no
// file: the reads fail and the file stays as it was. Its open used to count it as missing and
// start a save of an empty file, which the close then put in its place.
static int RefuseTheFile(const char *path, int flags, int mode) {
    if (fs::path(path).filename() == "Therm.def") {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}

TEST_F(VintrelTest, NumberedInputNeverReplacesAFileItCannotOpen) {
    std::ofstream("Therm.def", std::ios::binary) << std::string("\x07\0\0\0", 4);
    ASSERT_EQ(mkfifo("fifo.def", 0600), 0);
    fs::create_directory("folder.def");
    const auto kept = gShellHooks.fileOpen;
    gShellHooks.fileOpen = RefuseTheFile; // as a file of another user, mode 0600, would be
    for (const char *name : {"Therm.def", "fifo.def", "folder.def"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenNumberedFile("I", 101, name, 0, 0, 0), 0);
        int32_t value = 5;
        EXPECT_EQ(ReadNumberedLong(101, &value), eofErr);
        EXPECT_EQ(value, 5);
        CloseNumberedFile(101);
    }
    gShellHooks.fileOpen = kept;
    EXPECT_EQ(ReadFile("Therm.def"), std::string("\x07\0\0\0", 4));
    EXPECT_TRUE(fs::is_fifo("fifo.def"));
    EXPECT_TRUE(fs::is_directory("folder.def"));
    for (const auto &entry : fs::directory_iterator("."))
        EXPECT_FALSE(IsPartFileName(entry.path().filename().string())) << entry.path();
}

TEST_F(VintrelTest, NumberedFileReopenedClosesTheFirst) {
    WriteValues("a.def", {1});
    WriteValues("b.def", {2});
    EXPECT_EQ(OpenNumberedFile("I", 1, "a.def", 0, 0, 0), 0);
    EXPECT_EQ(OpenNumberedFile("I", 1, "b.def", 0, 0, 0), 0);
    int32_t value = 0;
    EXPECT_EQ(ReadNumberedLong(1, &value), noErr);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(CloseNumberedFile(1), noErr);
}

TEST_F(VintrelTest, NumberedWindowTables) {
    WindowPtr window = reinterpret_cast<WindowPtr>(uintptr_t(0x4000));
    ControlHandle button = reinterpret_cast<ControlHandle>(uintptr_t(0x5000));
    gNumberedButtons[0] = button;
    EXPECT_EQ(FindNumberedButton(button), 0); // slot 0 is never found
    gNumberedButtons[3] = button;
    EXPECT_EQ(FindNumberedButton(button), 3);
    EXPECT_EQ(FindNumberedButton(nullptr), 0);

    // Closing a window that is not open leaves every table as it was.
    gCurrentWindowNumber = 4;
    gActiveFieldNumber = 2;
    gFieldFlags[2] = kFieldEditable | kFieldFramed;
    gNumberedWindowSlots[7].first = 9;
    CloseNumberedWindow(4);
    CloseNumberedWindow(0);
    CloseNumberedWindow(65);
    EXPECT_EQ(gCurrentWindowNumber, 4);
    EXPECT_EQ(gActiveFieldNumber, 2);
    EXPECT_EQ(gNumberedButtons[3], button);
    EXPECT_EQ(gFieldFlags[2], kFieldEditable | kFieldFramed);

    gNumberedWindows[4] = window;
    gNumberedWindows[5] = window;
    gWindow6Field = window;
    gNumberedFields[9] = window;
    gNumberedWindowSlots[7].rest[0] = 3;
    CloseNumberedWindow(4);
    EXPECT_EQ(gNumberedWindows[4], nullptr);
    EXPECT_EQ(gNumberedWindows[5], window);
    EXPECT_EQ(gCurrentWindowNumber, 0);
    EXPECT_EQ(gActiveFieldNumber, 0);
    EXPECT_EQ(gWindow6Field, nullptr);
    for (int i = 0; i < kNumberedSlotCount; i++) {
        EXPECT_EQ(gNumberedButtons[i], nullptr);
        EXPECT_EQ(gNumberedFields[i], nullptr);
        EXPECT_EQ(gFieldFlags[i], 0);
    }
    EXPECT_EQ(gNumberedWindowSlots[7].first, 0);
    EXPECT_EQ(gNumberedWindowSlots[7].rest[0], 3);
}

class NumberedWindowTest : public WindowTest {};

// The preferences window (number 4) with three fields: a click finds the field under it, and
// closing the window disposes of it.
TEST_F(NumberedWindowTest, FieldsAreFoundByPointAndTheWindowIsDisposed) {
    Rect bounds{100, 100, 400, 300};
    Str255 title = {5, 'P', 'r', 'e', 'f', 's'};
    WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    ASSERT_NE(w, nullptr);
    gNumberedWindows[4] = w;
    gCurrentWindowNumber = 4;
    const RECT places[] = {{10, 10, 110, 30}, {10, 40, 110, 60}, {120, 10, 220, 30}};
    for (int i = 0; i < 3; i++) {
        const RECT &p = places[i];
        gNumberedFields[i + 1] = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, p.left, p.top, p.right - p.left,
                                                 p.bottom - p.top, w, nullptr, nullptr, nullptr);
        ASSERT_NE(gNumberedFields[i + 1], nullptr);
    }
    gNumberedFields[0] = gNumberedFields[3]; // slot 0 is never searched
    struct Case {
        int32_t h, v;
        int field;
    };
    static const Case kCases[] = {
        {10, 10, 1}, {110, 30, 1}, {50, 50, 2}, {111, 20, 0}, {120, 30, 3}, {221, 30, 0}, {5, 5, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        EXPECT_EQ(FindNumberedFieldAt(c.h, c.v, nullptr), c.field);
    }
    HWND field = gNumberedFields[1];
    CloseNumberedWindow(4);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(field));
    EXPECT_EQ(gNumberedWindows[4], nullptr);
    EXPECT_EQ(FindNumberedFieldAt(50, 50, nullptr), 0);
}

namespace {

// An empty path wrote into a stray ".part" and its close reported success; a folder failed
// only at the close. Both are refused when the file is opened, and nothing is made.
TEST_F(VintrelTest, NumberedFilesWithoutAFileNameAreRefusedAtOpen) {
    std::filesystem::create_directories("Labels/inside");
    for (const char *mode : {"O", "I"}) {
        for (const char *path : {"", "Labels", "Labels/", ":Labels:"}) {
            SCOPED_TRACE(std::string(mode) + " \"" + path + "\"");
            EXPECT_EQ(OpenNumberedFile(mode, 101, path, 0, 0, 0), 0);
            EXPECT_EQ(gFileRefNums[101], kBadFileRef);
            EXPECT_EQ(WriteNumberedLong(101, 7), eofErr);
            EXPECT_NE(CloseNumberedFile(101), noErr);
        }
    }
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("."))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"./Labels", "./Labels/inside", "./config", "./data"}));
}

// The program's per-user folders are the user's alone, and so are its settings files.
TEST_F(VintrelTest, PerUserFoldersAreMade0700AndSettingsFiles0600) {
    const mode_t oldMask = umask(022);
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, "Print.def");
    EXPECT_EQ(OpenNumberedFile("O", 101, path, 0, 0, 0), 0);
    EXPECT_EQ(WriteNumberedLong(101, 1), noErr);
    EXPECT_EQ(CloseNumberedFile(101), noErr);
    const std::filesystem::path file = StandInNativePath(path);
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Every folder made between the data folder and the file.
    for (std::filesystem::path folder = file.parent_path(); folder != std::filesystem::path(TempDir() + "/data");
         folder = folder.parent_path()) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    }
    // The registry's folder and file.
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF"));
    EXPECT_EQ(std::filesystem::status(TempDir() + "/config/vintrel").permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(TempDir() + "/config/vintrel/registry.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Outside the per-user folders a new file takes 0666 less the umask.
    EXPECT_EQ(OpenNumberedFile("O", 101, "plain.def", 0, 0, 0), 0);
    EXPECT_EQ(CloseNumberedFile(101), noErr);
    EXPECT_EQ(std::filesystem::status("plain.def").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    umask(oldMask);
}

} // namespace
