// The new files of safe saves (never through a link, the mode of the file they replace, stale
// ones removed only when no writer holds them) and settings files read without blocking.
#include "platform/files/files.h"
#include "tests/support/fixture.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const std::string &path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The program's mark on a new file named "NAME.part", as an interrupted save leaves it.
void MarkAsTheProgramsPart(const std::string &path) {
    ASSERT_EQ(setxattr(path.c_str(), "user.vintrel.part", "unfinished", 10, 0), 0);
}

class PartFileTest : public VintrelTest {};

TEST_F(PartFileTest, APlantedLinkAtTheNewFilesNameIsNeverFollowed) {
    // Links planted where the new file of a save will be made: one at a file of someone else,
    // one dangling (following it would create its target).
    const std::string victim = TempDir() + "/victim.txt";
    WriteAll(victim, "someone else's file");
    struct Case {
        PartFileStyle style;
        const char *planted;
        bool dangling;
    };
    const Case cases[] = {
        {kPartFileHidden, ".~out.eps.vintrel", false},
        {kPartFileHidden, ".~out.eps.vintrel", true},
        {kPartFileSuffix, "out.eps.part", false},
        {kPartFileSuffix, "out.eps.part", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.planted) + (c.dangling ? " (dangling)" : ""));
        const std::string folder = TempDir() + "/save";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string link = folder + "/" + c.planted;
        const std::string nowhere = TempDir() + "/created-through-the-link";
        fs::remove(nowhere);
        fs::create_symlink(c.dangling ? nowhere : victim, link);
        std::string part;
        const int file = CreatePartFile(folder + "/out.eps", c.style, 0666, &part);
        ASSERT_GE(file, 0);
        EXPECT_NE(part, link); // a fresh name
        EXPECT_EQ(fs::path(part).parent_path(), fs::path(folder));
        EXPECT_TRUE(IsPartFileName(fs::path(part).filename().string()));
        EXPECT_EQ(RemoveStalePartFiles(folder, true), 0); // held while it is open
        ASSERT_EQ(write(file, "new", 3), 3);
        close(file);
        EXPECT_EQ(ReadAll(part), "new");
        EXPECT_EQ(ReadAll(victim), "someone else's file");
        EXPECT_FALSE(fs::exists(nowhere));
        EXPECT_TRUE(fs::is_symlink(link)); // left as it was, never removed as a stale file
    }
}

// The modes new files were opened with, in order.
std::vector<int> gOpenModes;
int OpenNoting(const char *path, int flags, int mode) {
    gOpenModes.push_back(mode);
    return open(path, flags, mode);
}

TEST_F(PartFileTest, TheNewFileTakesTheModeOwnerAndGroupOfTheFileItReplaces) {
    // Another owner or group is given only by the superuser.
    const bool superuser = geteuid() == 0;
    const mode_t oldMask = umask(022);
    struct Case {
        mode_t old;
        bool otherGroup; // the old file belongs to a group the new file is not made in
        bool otherOwner; // ... and to another user
        std::vector<int> opened;
    };
    const Case cases[] = {
        {0600, false, false, {0600}},
        {0640, false, false, {0640}},
        {0604, false, false, {0604}},
        {0644, false, false, {0644}},
        {0666, false, false, {0666}},      // the umask takes the group's and others'
                                           // writing; given back
        {02750, false, false, {0750}},     // set-id bits come with the mode afterwards
        {0644, true, false, {0644, 0600}}, // made again, private, under the same name
        {0644, true, false, {0600}},       // and at once for the next such file
        {0640, true, true, {0640, 0600}},
        {0600, true, true, {0600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.old) + (c.otherGroup ? " other group" : "") +
                     (c.otherOwner ? " other owner" : ""));
        if ((c.otherGroup || c.otherOwner) && !superuser) continue;
        const std::string folder = TempDir() + "/modes";
        fs::create_directories(folder);
        const std::string target = folder + "/kept.pdf";
        WriteAll(target, "old");
        const uid_t user = c.otherOwner ? 4321 : geteuid();
        const gid_t group = c.otherGroup ? 4321 : getegid();
        ASSERT_EQ(chown(target.c_str(), user, group), 0);
        ASSERT_EQ(chmod(target.c_str(), c.old), 0); // a change of owner may clear set-id bits
        gOpenModes.clear();
        std::string part;
        const int file = CreatePartFile(target, kPartFileHidden, 0666, &part, OpenNoting);
        ASSERT_GE(file, 0);
        close(file);
        EXPECT_EQ(gOpenModes, c.opened);
        EXPECT_EQ(part, folder + "/.~kept.pdf.vintrel");
        struct stat info {};
        ASSERT_EQ(stat(part.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.old);
        EXPECT_EQ(info.st_uid, user);
        EXPECT_EQ(info.st_gid, group);
        fs::rename(part, target);
        EXPECT_EQ(ModeOf(target), c.old);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    // A new target: the mode asked for, less the umask.
    std::string part;
    const int file = CreatePartFile(TempDir() + "/fresh.def", kPartFileHidden, 0600, &part);
    ASSERT_GE(file, 0);
    close(file);
    EXPECT_EQ(ModeOf(part), 0600u);
    fs::remove(part);
    umask(oldMask);
}

TEST_F(PartFileTest, SaveFileSafelyKeepsTheModeAndLeavesNoNewFileBehind) {
    const std::string folder = TempDir() + "/settings";
    fs::create_directories(folder);
    const std::string target = folder + "/settings.def";
    WriteAll(target, "old");
    chmod(target.c_str(), 0600);
    ASSERT_TRUE(SaveFileSafely(target, "new bytes", 0600));
    EXPECT_EQ(ReadAll(target), "new bytes");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A folder that does not exist: nothing is made, the answer is false.
    EXPECT_FALSE(SaveFileSafely(TempDir() + "/no/such/settings.def", "x", 0600));
}

TEST_F(PartFileTest, StaleNewFilesGoWhenNoWriterHoldsThemAndNothingElseDoes) {
    const std::string folder = TempDir() + "/out";
    fs::create_directories(folder);
    // Left by interrupted saves: no writer holds them.
    for (const char *name : {".~Code-128-A.EPS.vintrel", "Vintrel Printing 1.pdf.part", ".~x.AbC123.vintrel"})
        WriteAll(folder + "/" + name, "half a file");
    MarkAsTheProgramsPart(folder + "/Vintrel Printing 1.pdf.part");
    // Not of the program's naming, not a plain file, or another program's partial download.
    for (const char *name : {"keep.EPS", ".~keep", "keep.vintrel", "part", ".part.keep", ".~.vintrel",
                             "download.zip.part", "finished.part"})
        WriteAll(folder + "/" + name, "keep");
    // A file an earlier version finished still carries its mark of "1": it is no unfinished file.
    ASSERT_EQ(setxattr((folder + "/finished.part").c_str(), "user.vintrel.part", "1", 1, 0), 0);
    fs::create_directory(folder + "/folder.part");
    fs::create_symlink(folder + "/keep.EPS", folder + "/link.part");
    // A live writer's new file, locked by another open file description (another program).
    const std::string live = folder + "/live.pdf.part";
    const int writer = open(live.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    MarkAsTheProgramsPart(live);

    EXPECT_EQ(RemoveStalePartFiles(folder), 3);
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".part.keep", ".~.vintrel", ".~keep", "download.zip.part",
                                              "finished.part", "folder.part", "keep.EPS", "keep.vintrel", "link.part",
                                              "live.pdf.part", "part"}));
    // Once per folder, unless asked again; the writer's file goes once it has let go.
    close(writer);
    EXPECT_EQ(RemoveStalePartFiles(folder), 0);
    EXPECT_EQ(RemoveStalePartFiles(folder, true), 1);
    EXPECT_FALSE(fs::exists(live));
}

// A new file is marked unfinished while it is written; the mark comes off when it is complete, so
// the file that takes the target's name is never taken for an interrupted save's.
TEST_F(PartFileTest, TheMarkComesOffWhenTheFileIsComplete) {
    const std::string folder = TempDir() + "/done";
    fs::create_directories(folder);
    std::string part;
    const int file = CreatePartFile(folder + "/a.pdf", kPartFileSuffix, 0666, &part);
    ASSERT_GE(file, 0);
    char value[16] = {};
    ASSERT_EQ(getxattr(part.c_str(), "user.vintrel.part", value, sizeof value), 10);
    EXPECT_STREQ(value, "unfinished");
    UnmarkPartFile(file);
    EXPECT_LT(getxattr(part.c_str(), "user.vintrel.part", value, sizeof value), 0);
    EXPECT_EQ(errno, ENODATA);
    close(file);
    EXPECT_EQ(RemoveStalePartFiles(folder, true), 0);
    EXPECT_TRUE(fs::exists(part));
}

// Log lines escape their control characters: a text from outside stays one line.
TEST(LogTest, ControlCharactersAreEscaped) {
    static const struct {
        const char *text, *logged;
    } kCases[] = {
        {"plain text, C:\\Labels\\a.lbl", "plain text, C:\\Labels\\a.lbl"}, // backslashes as they are
        {"one\ntwo", "one\\ntwo"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {"\x1b[2Kbell\x07 del\x7f", "\\x1B[2Kbell\\x07 del\\x7F"},
        {"caf\xe9", "caf\xe9"}, // Windows-1252 letters stay
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.logged);
        EXPECT_EQ(EscapeLogText(c.text), c.logged);
        testing::internal::CaptureStderr();
        LogNotice(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("vintrel: ") + c.logged + "\n");
        EXPECT_EQ(LoggedNotices().back(), c.logged);
    }
    EXPECT_EQ(EscapeLogText(std::string("nul\0here", 8)), "nul\\x00here");
    ClearLoggedNotices();
}

TEST_F(PartFileTest, TheFirstSaveInAFolderRemovesItsStaleNewFilesButNeverALiveOne) {
    const std::string folder = TempDir() + "/out";
    fs::create_directories(folder);
    WriteAll(folder + "/Vintrel Printing 1.pdf.part", "half");
    MarkAsTheProgramsPart(folder + "/Vintrel Printing 1.pdf.part");
    std::string first, second;
    const int a = CreatePartFile(folder + "/a.eps", kPartFileHidden, 0666, &first);
    ASSERT_GE(a, 0);
    EXPECT_FALSE(fs::exists(folder + "/Vintrel Printing 1.pdf.part"));
    // Another cleaning while the first save is open leaves it alone.
    EXPECT_EQ(RemoveStalePartFiles(folder, true), 0);
    const int b = CreatePartFile(folder + "/a.eps", kPartFileHidden, 0666, &second);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));
    close(a);
    close(b);
}

// Opens the new file, then plays another program that cleans it away before the writer locks it
// and another writer that makes a file under the same name at once.
int gCleanedAfterOpen;
int OpenThenCleanedAway(const char *path, int flags, int mode) {
    const int file = open(path, flags, mode);
    if (file >= 0 && gCleanedAfterOpen-- > 0) {
        unlink(path);
        const int other = open(path, flags, mode);
        if (other >= 0) {
            EXPECT_EQ(write(other, "theirs", 6), 6);
            close(other);
        }
    }
    return file;
}

TEST_F(PartFileTest, ANewFileCleanedAwayBeforeItIsLockedIsMadeAgainUnderAnotherName) {
    const std::string folder = TempDir() + "/raced";
    fs::create_directories(folder);
    const std::string plain = folder + "/.~out.eps.vintrel";
    for (int cleanings : {1, 3}) {
        SCOPED_TRACE(cleanings);
        gCleanedAfterOpen = cleanings;
        std::string part;
        const int file = CreatePartFile(folder + "/out.eps", kPartFileHidden, 0666, &part, OpenThenCleanedAway);
        ASSERT_GE(file, 0);
        EXPECT_NE(part, plain);
        // The name given is the file handed back, whose writing is the writer's own.
        struct stat opened {
        }, named{};
        ASSERT_EQ(fstat(file, &opened), 0);
        ASSERT_EQ(stat(part.c_str(), &named), 0);
        EXPECT_EQ(opened.st_ino, named.st_ino);
        ASSERT_EQ(write(file, "ours", 4), 4);
        close(file);
        EXPECT_EQ(ReadAll(part), "ours");
        EXPECT_EQ(ReadAll(plain), "theirs");
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

// The mode of a file new to a folder, as the shell asks for it: counted, and 0640 so that it
// differs from any default.
int gModeAsked;
mode_t CountedNewMode(const std::string &) {
    gModeAsked++;
    return 0640;
}

TEST_F(PartFileTest, TheNewFilesNameAndModeFollowWhatStandsAtTheTarget) {
    const mode_t oldMask = umask(022);
    const std::string longName(240, 'L');
    struct Case {
        const char *label;
        std::string target; // in the test's folder (relative: the working folder)
        const char *there;  // at the target: "" nothing, "file" (mode 0604), "folder"
        bool taken;         // the new file's plain name is taken by another file
        PartFileStyle style;
        std::string part; // expected path; "" when it fails; "*" stands for the six letters
        int asked;        // times the new mode is asked for
        mode_t mode;
    };
    const Case cases[] = {
        {"nothing there", "out.eps", "", false, kPartFileHidden, ".~out.eps.vintrel", 1, 0640},
        {"nothing there, suffix", "out.eps", "", false, kPartFileSuffix, "out.eps.part", 1, 0640},
        {"a file there", "out.eps", "file", false, kPartFileHidden, ".~out.eps.vintrel", 0, 0604},
        {"a folder there", "out.eps", "folder", false, kPartFileHidden, "", 0, 0},
        {"a missing folder", "none/out.eps", "", false, kPartFileHidden, "", 1, 0},
        {"a folder named", "sub/", "", false, kPartFileHidden, "", 0, 0},
        {"the plain name taken", "out.eps", "file", true, kPartFileHidden, ".~out.eps.*.vintrel", 0, 0604},
        {"taken, suffix", "out.eps", "", true, kPartFileSuffix, "out.eps.*.part", 1, 0640},
        {"UTF-8 name", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.eps", "", false, kPartFileHidden,
         ".~\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.eps.vintrel", 1, 0640},
        {"long name", longName, "file", false, kPartFileHidden, ".~" + longName + ".vintrel", 0, 0604},
        {"in a subfolder", "sub/deeper/x", "", false, kPartFileSuffix, "sub/deeper/x.part", 1, 0640},
    };
    for (const bool absolute : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.label) + (absolute ? ", absolute" : ", relative"));
            const std::string prefix = absolute ? TempDir() + "/" : "";
            fs::remove_all(TempDir() + "/work");
            fs::create_directories(TempDir() + "/work/sub/deeper");
            fs::current_path(TempDir() + "/work");
            const std::string target = prefix.empty() ? c.target : prefix + "work/" + c.target;
            if (std::string(c.there) == "file") {
                WriteAll(c.target, "old");
                chmod(c.target.c_str(), 0604);
            }
            if (std::string(c.there) == "folder") fs::create_directories(c.target);
            // Taken by a live writer, which holds it locked.
            int writer = -1;
            if (c.taken) {
                writer =
                    open(c.style == kPartFileHidden ? ".~out.eps.vintrel" : "out.eps.part", O_RDWR | O_CREAT, 0600);
                ASSERT_GE(writer, 0);
                ASSERT_EQ(flock(writer, LOCK_EX), 0);
            }
            gModeAsked = 0;
            std::string part(300, 'x'); // whatever it held before is replaced
            const int file = CreatePartFile(target, c.style, CountedNewMode, &part);
            if (writer >= 0) close(writer);
            EXPECT_EQ(gModeAsked, c.asked);
            if (c.part.empty()) {
                EXPECT_EQ(file, -1);
                EXPECT_EQ(part, "");
                continue;
            }
            ASSERT_GE(file, 0);
            close(file);
            const std::string expected = prefix.empty() ? c.part : prefix + "work/" + c.part;
            const size_t star = expected.find('*');
            if (star == std::string::npos) {
                EXPECT_EQ(part, expected);
            } else {
                ASSERT_EQ(part.size(), expected.size() + 5);
                EXPECT_EQ(part.substr(0, star), expected.substr(0, star));
                EXPECT_EQ(part.substr(star + 6), expected.substr(star + 1));
                for (size_t i = star; i < star + 6; i++)
                    EXPECT_TRUE(isalnum(static_cast<unsigned char>(part[i]))) << part;
            }
            EXPECT_EQ(ModeOf(part), c.mode);
            EXPECT_TRUE(IsPartFileName(fs::path(part).filename().string()));
        }
    }
    fs::current_path(TempDir());
    umask(oldMask);
}

class SettingsFileTest : public VintrelTest {};

TEST_F(SettingsFileTest, AFifoIsNeverWaitedForAndIsSetAside) {
    const std::string path = TempDir() + "/registry.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    EXPECT_EQ(ReadSettingsFile(path, 1 << 20, &bytes), kSettingsFileDamaged);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_TRUE(fs::is_fifo(path + ".damaged"));
}

TEST_F(SettingsFileTest, ReadWholeOrSetAsideOnceAndSaid) {
    const std::string path = TempDir() + "/Pref.def";
    struct Case {
        const char *label;
        void (*make)(const std::string &);
        SettingsFileState state;
        std::string bytes;
    };
    const Case cases[] = {
        {"none", [](const std::string &) {}, kSettingsFileMissing, ""},
        {"a small file", [](const std::string &p) { WriteAll(p, "1<end>\r\n"); }, kSettingsFileRead, "1<end>\r\n"},
        {"at the limit", [](const std::string &p) { WriteAll(p, std::string(64, 'x')); }, kSettingsFileRead,
         std::string(64, 'x')},
        {"over the limit", [](const std::string &p) { WriteAll(p, std::string(65, 'x')); }, kSettingsFileDamaged, ""},
        {"a folder", [](const std::string &p) { fs::create_directory(p); }, kSettingsFileDamaged, ""},
        {"a link to a device", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }, kSettingsFileDamaged,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(path);
        fs::remove_all(path + ".damaged");
        ClearLoggedNotices();
        c.make(path);
        std::string bytes;
        EXPECT_EQ(ReadSettingsFile(path, 64, &bytes), c.state);
        EXPECT_EQ(bytes, c.bytes);
        if (c.state == kSettingsFileDamaged) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".damaged")));
            ASSERT_EQ(LoggedNotices().size(), 1u);
            EXPECT_NE(LoggedNotices()[0].find(path + ".damaged"), std::string::npos) << LoggedNotices()[0];
            // Said once: the next read finds no file and says nothing.
            EXPECT_EQ(ReadSettingsFile(path, 64, &bytes), kSettingsFileMissing);
            EXPECT_EQ(LoggedNotices().size(), 1u);
        } else {
            EXPECT_TRUE(LoggedNotices().empty());
        }
    }
    EXPECT_EQ(ReadAll("/dev/null"), ""); // the device itself untouched
}

} // namespace
