// The platform's byte-stream file calls and their hooks.
#include "platform/shell/shell.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

int gWritesLeft;
ptrdiff_t FailingWrite(int file, const void *data, size_t size) {
    if (gWritesLeft-- <= 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(file, data, size);
}

// Delivers at most 3 bytes per call, as a slow device may.
ptrdiff_t TrickleRead(int file, void *data, size_t size) {
    return ::read(file, data, size < 3 ? size : 3);
}

} // namespace

TEST_F(VintrelTest, ShellFilesOpenReadWriteSeek) {
    fs::create_directories("Sub");
    WriteFile("Sub/a.txt", "0123456789");
    EXPECT_EQ(_lopen("Sub\\missing.txt", OF_READWRITE), HFILE_ERROR);
    EXPECT_FALSE(fs::exists("Sub/missing.txt"));    // never created
    EXPECT_EQ(_lopen("Sub", OF_READ), HFILE_ERROR); // a folder is no file

    HFILE file = _lopen("Sub\\a.txt", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[16] = {};
    EXPECT_EQ(_lread(file, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(_llseek(file, 8, FILE_BEGIN), 8);
    EXPECT_EQ(_lread(file, buffer, 4), 2u); // fewer at the end
    EXPECT_EQ(_lread(file, buffer, 4), 0u);
    EXPECT_EQ(_llseek(file, 0, FILE_END), 10);
    EXPECT_EQ(_lwrite(file, "AB", 2), 2u);
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 12);
    EXPECT_TRUE(FlushFileBuffers(reinterpret_cast<HANDLE>(intptr_t(file))));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR); // closed already
    EXPECT_EQ(_lread(file, buffer, 1), UINT(HFILE_ERROR));
    EXPECT_EQ(ReadFile("Sub/a.txt"), "0123456789AB");

    // _lcreat cuts an existing file to nothing.
    file = _lcreat("Sub/a.txt", FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(fs::file_size("Sub/a.txt"), 0u);
    // Descriptors this layer did not open are left alone.
    EXPECT_EQ(_lclose(0), HFILE_ERROR);
    EXPECT_FALSE(FlushFileBuffers(reinterpret_cast<HANDLE>(intptr_t(1))));
}

TEST_F(VintrelTest, ShellFilesGoThroughTheHooks) {
    WriteFile("b.bin", "abcdefghij");
    gShellHooks.fileRead = TrickleRead;
    HFILE file = _lopen("b.bin", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[16] = {};
    EXPECT_EQ(_lread(file, buffer, 8), 8u); // gathered from several short reads
    EXPECT_STREQ(buffer, "abcdefgh");

    gWritesLeft = 0;
    gShellHooks.fileWrite = FailingWrite;
    EXPECT_EQ(_lwrite(file, "xyz", 3), UINT(HFILE_ERROR));
    EXPECT_EQ(_lclose(file), 0);

    ResetPlatformShell(); // the defaults come back
    file = _lopen("b.bin", OF_READWRITE);
    EXPECT_EQ(_lwrite(file, "xyz", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadFile("b.bin"), "xyzdefghij");
}

TEST_F(VintrelTest, ShellResetClosesOpenFiles) {
    WriteFile("c.txt", "c");
    HFILE file = _lopen("c.txt", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    ResetPlatformShell();
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST_F(VintrelTest, ShellStreamsTakeEitherSeparator) {
    fs::create_directories("Label");
    WriteFile("Label/Labels.tmp", "heading\n");
    FILE *stream = StandInFopen("Label\\Labels.tmp", "r");
    ASSERT_NE(stream, nullptr);
    char line[32] = {};
    EXPECT_NE(fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "heading\n");
    fclose(stream);
    EXPECT_EQ(StandInFopen("Label\\none.tmp", "r"), nullptr);
    EXPECT_EQ(StandInFopen(nullptr, "r"), nullptr);
}

TEST_F(VintrelTest, ShellMovesASavesNewFileOverItsTargetButNeverOverAFolder) {
    struct MoveCase {
        const char *label;
        bool partFile;      // the source is a save's new file (else a plain file)
        const char *target; // what stands at the target: "" nothing, "file", "folder"
        DWORD flags;
        bool moved;
    };
    const MoveCase cases[] = {
        {"new file to a free name", true, "", MOVEFILE_REPLACE_EXISTING, true},
        {"new file over a file", true, "file", MOVEFILE_REPLACE_EXISTING, true},
        {"new file over a folder", true, "folder", MOVEFILE_REPLACE_EXISTING, false},
        {"new file, no replacing, to a free name", true, "", 0, true},
        {"new file, no replacing, over a file", true, "file", 0, false},
        {"plain file over a file", false, "file", MOVEFILE_REPLACE_EXISTING, true},
        {"plain file over a folder", false, "folder", MOVEFILE_REPLACE_EXISTING, false},
        {"plain file, no replacing, over a file", false, "file", 0, false},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all("Moves");
        fs::create_directories("Moves");
        char part[512] = "Moves/plain.txt";
        if (c.partFile) {
            const HFILE file = StandInCreatePartFile("Moves/target.txt", TRUE, part, sizeof part);
            ASSERT_NE(file, HFILE_ERROR);
            EXPECT_EQ(_lwrite(file, "new", 3), 3u);
            EXPECT_EQ(_lclose(file), 0);
        } else {
            WriteFile(part, "new");
        }
        if (std::string(c.target) == "file") WriteFile("Moves/target.txt", "old");
        if (std::string(c.target) == "folder") fs::create_directories("Moves/target.txt/inside");
        EXPECT_EQ(MoveFileExA(part, "Moves/target.txt", c.flags), c.moved ? TRUE : FALSE);
        if (c.moved) {
            EXPECT_EQ(ReadFile("Moves/target.txt"), "new");
            EXPECT_FALSE(fs::exists(part));
        } else {
            EXPECT_EQ(ReadFile(part), "new"); // the source stays where it was
            if (std::string(c.target) == "file") {
                EXPECT_EQ(ReadFile("Moves/target.txt"), "old");
            } else {
                EXPECT_TRUE(fs::is_directory("Moves/target.txt/inside"));
            }
            DeleteFileA(part);
        }
    }
}
