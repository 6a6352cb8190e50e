// The platform's byte-stream file calls and their hooks.
#include "platform/files/files.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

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

namespace {

// The descriptors open in this process.
size_t OpenDescriptors() {
    size_t n = 0;
    for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        n++;
    }
    return n;
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(VintrelTest, ShellSavesEndWhereTheyWereMadeHoweverTheirPathsAreWritten) {
    // How the new file's save ends: moved by the path handed back, by the same path spelled with
    // the other separator, moved to another name than the one it was made for, or deleted.
    enum Ending { kMoveAsHanded, kMoveOtherSpelling, kMoveElsewhere, kDelete };
    const std::string longName(200, 'n');
    const std::string drive = TempDir() + "/data/vintrel/drives/c";
    struct SaveCase {
        std::string target;     // as the program names it (Windows-1252)
        std::string handedBack; // the new file's path handed back
        std::string folder;     // the target's folder on disk
        std::string nativeName; // the target's name on disk (UTF-8)
        Ending ending;
    };
    const SaveCase cases[] = {
        {"Saves/out.eps", "Saves/.~out.eps.vintrel", "Saves", "out.eps", kMoveAsHanded},
        {"Saves\\sub\\out.eps", "Saves\\sub\\.~out.eps.vintrel", "Saves/sub", "out.eps", kMoveAsHanded},
        {"Saves\\sub\\out.eps", "Saves\\sub\\.~out.eps.vintrel", "Saves/sub", "out.eps", kMoveOtherSpelling},
        {"Saves/\xE9t\xE9 \x80.eps", "Saves/.~\xE9t\xE9 \x80.eps.vintrel", "Saves",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.eps", kMoveAsHanded},
        {"Saves/\xE9t\xE9.eps", "Saves/.~\xE9t\xE9.eps.vintrel", "Saves", "\xC3\xA9t\xC3\xA9.eps", kDelete},
        {"Saves/" + longName + ".eps", "Saves/.~" + longName + ".eps.vintrel", "Saves", longName + ".eps",
         kMoveAsHanded},
        {"C:\\Saves\\out.eps", "C:\\Saves\\.~out.eps.vintrel", drive + "/Saves", "out.eps", kMoveAsHanded},
        {"C:\\Saves\\out.eps", "C:\\Saves\\.~out.eps.vintrel", drive + "/Saves", "out.eps", kMoveElsewhere},
        {"C:\\Saves\\out.eps", "C:\\Saves\\.~out.eps.vintrel", drive + "/Saves", "out.eps", kDelete},
        {"out.eps", ".~out.eps.vintrel", ".", "out.eps", kMoveElsewhere},
    };
    const size_t descriptors = OpenDescriptors();
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.target + " ending " + std::to_string(int(c.ending)));
        fs::remove_all("Saves");
        fs::remove_all(drive + "/Saves");
        fs::remove("out.eps");
        fs::remove("other.eps");
        fs::create_directories(c.folder + "/kept");
        WriteFile(c.folder + "/" + c.nativeName, "old");
        char part[512];
        const HFILE file = StandInCreatePartFile(c.target.c_str(), TRUE, part, sizeof part);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(std::string(part), c.handedBack);
        EXPECT_EQ(_lwrite(file, "new", 3), 3u);
        EXPECT_EQ(_lclose(file), 0);
        std::string from = part;
        if (c.ending == kMoveOtherSpelling) std::replace(from.begin(), from.end(), '\\', '/');
        const std::string otherTarget = c.target.substr(0, c.target.find_last_of("\\/") + 1) + "other.eps";
        std::vector<std::string> left;
        switch (c.ending) {
        case kMoveAsHanded:
        case kMoveOtherSpelling:
            EXPECT_TRUE(MoveFileExA(from.c_str(), c.target.c_str(), MOVEFILE_REPLACE_EXISTING));
            EXPECT_EQ(ReadFile(c.folder + "/" + c.nativeName), "new");
            left = {"kept", c.nativeName};
            break;
        case kMoveElsewhere:
            EXPECT_TRUE(MoveFileExA(from.c_str(), otherTarget.c_str(), MOVEFILE_REPLACE_EXISTING));
            EXPECT_EQ(ReadFile(c.folder + "/" + c.nativeName), "old");
            EXPECT_EQ(ReadFile(c.folder + "/other.eps"), "new");
            left = {"kept", c.nativeName, "other.eps"};
            break;
        case kDelete:
            EXPECT_TRUE(DeleteFileA(from.c_str()));
            EXPECT_EQ(ReadFile(c.folder + "/" + c.nativeName), "old");
            left = {"kept", c.nativeName};
            break;
        }
        if (c.folder != ".") {
            std::sort(left.begin(), left.end());
            EXPECT_EQ(NamesIn(c.folder), left); // no new file left behind
        } else {
            EXPECT_FALSE(fs::exists(".~out.eps.vintrel"));
        }
        // Its lock let go: no descriptor stays open.
        EXPECT_EQ(OpenDescriptors(), descriptors);
        // Moved or deleted once: the path names nothing any more.
        EXPECT_FALSE(MoveFileExA(part, c.target.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(DeleteFileA(part));
    }
}

TEST_F(VintrelTest, ShellSavesStayLockedFromTheirMakingToTheirEnd) {
    // Closed after a flush, closed without one, or still open when it ends: a cleaning in the
    // meantime leaves the new file alone, the close reports the hook's answer where it closes,
    // and no descriptor outlives the save.
    enum Closing { kFlushedThenClosed, kClosedUnflushed, kWrittenAfterFlush, kEndedWhileOpen };
    struct LockCase {
        Closing closing;
        bool closeFails; // the close hook fails
        bool deleted;    // the save ends by deleting its new file
    };
    const LockCase cases[] = {
        {kFlushedThenClosed, false, false}, {kClosedUnflushed, false, false},  {kWrittenAfterFlush, false, false},
        {kEndedWhileOpen, false, false},    {kFlushedThenClosed, false, true}, {kClosedUnflushed, false, true},
        {kEndedWhileOpen, false, true},     {kClosedUnflushed, true, false},
    };
    const size_t descriptors = OpenDescriptors();
    for (const LockCase &c : cases) {
        SCOPED_TRACE("closing " + std::to_string(int(c.closing)) + (c.closeFails ? ", close fails" : "") +
                     (c.deleted ? ", deleted" : ""));
        fs::remove_all("Locks");
        fs::create_directories("Locks");
        WriteFile("Locks/out.eps", "old");
        char part[512];
        const HFILE file = StandInCreatePartFile("Locks/out.eps", TRUE, part, sizeof part);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, "new", 3), 3u);
        if (c.closing != kClosedUnflushed) {
            EXPECT_TRUE(FlushFileBuffers(reinterpret_cast<HANDLE>(intptr_t(file))));
        }
        if (c.closing == kWrittenAfterFlush) {
            EXPECT_EQ(_lwrite(file, "!", 1), 1u);
        }
        const ShellHooks hooks = gShellHooks;
        if (c.closeFails)
            gShellHooks.fileClose = [](int f) {
                ::close(f);
                return -1;
            };
        if (c.closing != kEndedWhileOpen) {
            EXPECT_EQ(_lclose(file), c.closeFails ? HFILE_ERROR : 0);
        }
        gShellHooks = hooks;
        EXPECT_EQ(RemoveStalePartFiles("Locks", true), 0);
        EXPECT_TRUE(fs::exists(part));
        if (c.deleted) {
            EXPECT_TRUE(DeleteFileA(part));
            EXPECT_EQ(ReadFile("Locks/out.eps"), "old");
        } else {
            EXPECT_TRUE(MoveFileExA(part, "Locks/out.eps", MOVEFILE_REPLACE_EXISTING));
            EXPECT_EQ(ReadFile("Locks/out.eps"), c.closing == kWrittenAfterFlush ? "new!" : "new");
        }
        EXPECT_FALSE(fs::exists(part));
        if (c.closing == kEndedWhileOpen) {
            // Still the caller's to write and close once its save has ended.
            EXPECT_EQ(_lwrite(file, "?", 1), 1u);
            EXPECT_EQ(_lclose(file), 0);
        }
        EXPECT_EQ(_lclose(file), HFILE_ERROR); // closed once only
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

TEST_F(VintrelTest, ShellSavesKeepTheirPathsWhileOthersComeAndGo) {
    // New files of several saves open at once, ended in another order than made, with new ones
    // made in between and a save whose folder is missing.
    fs::create_directories("Many");
    const size_t descriptors = OpenDescriptors();
    struct Open {
        std::string target;
        std::string part;
        HFILE file;
    };
    std::vector<Open> open;
    auto make = [&](const std::string &target) {
        char part[256];
        const HFILE file = StandInCreatePartFile(target.c_str(), TRUE, part, sizeof part);
        ASSERT_NE(file, HFILE_ERROR) << target;
        ASSERT_EQ(_lwrite(file, target.c_str(), UINT(target.size())), target.size());
        open.push_back(Open{target, part, file});
    };
    auto end = [&](size_t index) {
        const Open o = open[index];
        open.erase(open.begin() + long(index));
        EXPECT_EQ(_lclose(o.file), 0);
        EXPECT_TRUE(MoveFileExA(o.part.c_str(), o.target.c_str(), MOVEFILE_REPLACE_EXISTING)) << o.target;
        std::string native = o.target;
        std::replace(native.begin(), native.end(), '\\', '/');
        EXPECT_EQ(ReadFile(native), o.target);
    };
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        for (const char *name : {"Many/a.txt", "Many\\b.txt", "Many/c.txt", "Many/d.txt"})
            make(name);
        char part[256] = "junk";
        EXPECT_EQ(StandInCreatePartFile("Missing/x.txt", TRUE, part, sizeof part), HFILE_ERROR);
        EXPECT_STREQ(part, "");
        // A path handed back that does not fit is refused, and nothing is left of it.
        char small[8];
        EXPECT_EQ(StandInCreatePartFile("Many/e.txt", TRUE, small, sizeof small), HFILE_ERROR);
        EXPECT_FALSE(fs::exists("Many/.~e.txt.vintrel"));
        end(1);
        make("Many/e.txt");
        end(2);
        end(0);
        make("Many/b.txt");
        while (!open.empty())
            end(open.size() - 1);
        EXPECT_EQ(NamesIn("Many"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

TEST_F(VintrelTest, ShellNewFilesArePrivateInTheFoldersTheEnvironmentNamesNow) {
    // The per-user folders follow the environment from save to save; a new file in one of them
    // is the user's alone (0600), elsewhere it gets 0666 less the umask.
    const mode_t oldMask = umask(022);
    const std::string a = TempDir() + "/a", b = TempDir() + "/b", c = TempDir() + "/c";
    // An entry given with putenv and then changed in place, as a program may: the same entry,
    // new text.
    static char given[512];
    auto give = [](const std::string &folder) { snprintf(given, sizeof given, "XDG_DATA_HOME=%s", folder.c_str()); };
    struct Step {
        const char *label;
        std::function<void()> change;
        const std::string &folder;
        mode_t mode;
    };
    const Step steps[] = {
        {"data folder a", [&] { setenv("XDG_DATA_HOME", a.c_str(), 1); }, a, 0600},
        {"outside it", [] {}, b, 0644},
        {"data folder b", [&] { setenv("XDG_DATA_HOME", b.c_str(), 1); }, b, 0600},
        {"a no longer", [] {}, a, 0644},
        {"configuration folder a", [&] { setenv("XDG_CONFIG_HOME", a.c_str(), 1); }, a, 0600},
        {"no data folder: b is not under HOME", [] { unsetenv("XDG_DATA_HOME"); }, b, 0644},
        {"a relative configuration folder is ignored", [&] { setenv("XDG_CONFIG_HOME", a.c_str() + 1, 1); }, a, 0644},
        {"given a",
         [&] {
             give(a);
             putenv(given);
         },
         a, 0600},
        {"changed in place to c", [&] { give(c); }, c, 0600},
        {"so a no longer", [] {}, a, 0644},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        fs::create_directories(step.folder);
        const std::string target = step.folder + "/new.txt";
        fs::remove(target);
        char part[512];
        const HFILE file = StandInCreatePartFile(target.c_str(), TRUE, part, sizeof part);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lclose(file), 0);
        EXPECT_TRUE(MoveFileExA(part, target.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(step.mode));
    }
    unsetenv("XDG_DATA_HOME"); // the buffer given to putenv leaves the environment
    umask(oldMask);
}

TEST_F(VintrelTest, ShellSavesOnADriveLandWhereTheyWereBegun) {
    // The data folder (where the drives live) changes while a save is open: the new file was
    // made in the old drive folder and is moved over the target there.
    const std::string before = TempDir() + "/data/vintrel/drives/d/Out";
    fs::create_directories(before);
    char part[256];
    const HFILE file = StandInCreatePartFile("D:\\Out\\label.eps", TRUE, part, sizeof part);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_TRUE(fs::exists(before + "/.~label.eps.vintrel"));
    EXPECT_EQ(_lwrite(file, "eps", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    setenv("XDG_DATA_HOME", (TempDir() + "/elsewhere").c_str(), 1);
    EXPECT_TRUE(MoveFileExA(part, "D:\\Out\\label.eps", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFile(before + "/label.eps"), "eps");
    EXPECT_EQ(NamesIn(before), std::vector<std::string>{"label.eps"});
    // A path converted now takes the new folder.
    EXPECT_EQ(StandInNativePath("D:\\Out\\label.eps"), TempDir() + "/elsewhere/vintrel/drives/d/Out/label.eps");
}
