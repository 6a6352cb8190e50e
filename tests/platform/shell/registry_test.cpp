// The registry and the profile: one text file under $XDG_CONFIG_HOME/vintrel/, volatile keys in
// memory, and a failed write that leaves the old file whole.
#include "platform/shell/shell.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "platform/files/files.h"
#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public VintrelTest {
  protected:
    std::string File() const { return TempDir() + "/config/vintrel/registry.ini"; }
    std::string Contents() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Query(HKEY root, const char *key, const char *name) {
        HKEY opened = nullptr;
        if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) != ERROR_SUCCESS)
            return "<no key>";
        char data[256];
        DWORD size = sizeof data;
        DWORD type = REG_NONE;
        LSTATUS status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE *>(data), &size);
        RegCloseKey(opened);
        if (status != ERROR_SUCCESS) return "<none>";
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(size, strlen(data) + 1);
        return data;
    }
};

int RenameFails(const char *, const char *) {
    errno = EIO;
    return -1;
}

} // namespace

TEST_F(RegistryTest, VolatileKeysOfTheFileAssociationStayInMemory) {
    // The association the program writes at every start.
    static const struct {
        const char *key;
        const char *value;
    } kKeys[] = {
        {"Vintrel\\shell\\Open\\command", "Vintrel.EXE %1"},
        {"Vintrel\\DefaultIcon", "Vintrel.EXE,0"},
        {".lbl", "Vintrel"},
    };
    for (const auto &k : kKeys) {
        SCOPED_TRACE(k.key);
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, k.key, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  &key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        EXPECT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(k.value), strlen(k.value) + 1),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    }
    for (const auto &k : kKeys)
        EXPECT_EQ(Query(HKEY_CLASSES_ROOT, k.key, ""), k.value);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "VINTREL\\shell\\open\\COMMAND", nullptr), "Vintrel.EXE %1"); // case ignored
    EXPECT_FALSE(fs::exists(File()));

    // A key below a volatile key cannot be kept.
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Vintrel\\Kept", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              1021);
    // Volatile keys last until the "system" restarts: the stand-in's reset.
    ResetPlatformShell();
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, ".lbl", ""), "<none>");
}

TEST_F(RegistryTest, KeptKeysAndTheProfileLiveInTheFile) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Corvane\\Vintrel", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const char *tricky = "50%=half\nnext";
    EXPECT_EQ(RegSetValueExA(key, "Note", 0, REG_SZ, reinterpret_cast<const BYTE *>(tricky), strlen(tricky) + 1),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "Count", 0, 4 /* REG_DWORD */, reinterpret_cast<const BYTE *>("\1\0\0\0"), 4),
              ERROR_INVALID_PARAMETER);
    // Size queries: null data gives the size; a small buffer gives ERROR_MORE_DATA and the size.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Note", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, strlen(tricky) + 1);
    char small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Note", nullptr, nullptr, reinterpret_cast<BYTE *>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, strlen(tricky) + 1);
    RegCloseKey(key);

    EXPECT_TRUE(WriteProfileStringA("extensions", "lbl", "Vintrel.exe ^.lbl"));
    ResetPlatformShell(); // a new run reads the file
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Corvane\\Vintrel", "Note"), tricky);
    char value[41];
    EXPECT_EQ(GetProfileStringA("Extensions", "LBL", "", value, sizeof value), 17u);
    EXPECT_STREQ(value, "Vintrel.exe ^.lbl");
    EXPECT_EQ(GetProfileStringA("extensions", "xyz", "none", value, sizeof value), 4u);
    EXPECT_STREQ(value, "none");
    EXPECT_EQ(GetProfileStringA("extensions", "lbl", "", value, 8), 7u); // cut to the buffer
    EXPECT_STREQ(value, "Vintrel");

    std::string text = Contents();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Corvane\\Vintrel]\nNote=50%25=half%0Anext\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[profile:extensions]\nlbl=Vintrel.exe ^.lbl\n"), std::string::npos) << text;

    // A null value deletes the key, a null key the section.
    EXPECT_TRUE(WriteProfileStringA("extensions", "lbl", nullptr));
    EXPECT_EQ(GetProfileStringA("extensions", "lbl", "gone", value, sizeof value), 4u);
    EXPECT_TRUE(WriteProfileStringA("extensions", nullptr, nullptr));
    EXPECT_EQ(Contents().find("profile:extensions"), std::string::npos);
}

TEST_F(RegistryTest, NamesThatLookLikeCommentsOrSectionsReadBack) {
    // A name beginning ';' or '#' was read back as a comment line and lost; "[x]" made a section.
    static const char *const kNames[] = {";semi", "#hash", "[x]", "[", "a;b#c[d]"};
    for (const char *name : kNames)
        ASSERT_TRUE(WriteProfileStringA("odd", name, name));
    ASSERT_TRUE(WriteProfileStringA("odd", "after", "last"));
    ResetPlatformShell(); // a new run reads the file
    char value[64];
    for (const char *name : kNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetProfileStringA("odd", name, "lost", value, sizeof value), strlen(name));
        EXPECT_STREQ(value, name);
    }
    EXPECT_EQ(GetProfileStringA("odd", "after", "lost", value, sizeof value), 4u);
    EXPECT_STREQ(value, "last");
}

TEST_F(RegistryTest, FailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF file,vintrel,FILE:"));
    std::string before = Contents();
    gShellHooks.fileRename = RenameFails;
    EXPECT_FALSE(WriteProfileStringA("windows", "device", "Other"));
    EXPECT_EQ(Contents(), before);
    EXPECT_FALSE(fs::exists(File() + ".new"));
    // No new file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(File()).parent_path()), fs::directory_iterator()), 1);
    char value[64];
    GetProfileStringA("windows", "device", "", value, sizeof value);
    EXPECT_STREQ(value, "PDF file,vintrel,FILE:");
}

TEST_F(RegistryTest, UnreadableFileIsNeverOverwritten) {
    // A folder where the file belongs cannot be read: it is set aside whole, never written over,
    // and the registry starts empty.
    fs::create_directories(File());
    std::ofstream(File() + "/inside") << "kept";
    char value[8];
    EXPECT_EQ(GetProfileStringA("windows", "device", "d", value, sizeof value), 1u);
    EXPECT_TRUE(WriteProfileStringA("windows", "device", "x"));
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(fs::is_directory(File() + ".damaged"));
    std::ifstream inside(File() + ".damaged/inside");
    std::string kept;
    inside >> kept;
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(GetProfileStringA("windows", "device", "d", value, sizeof value), 1u);
    EXPECT_STREQ(value, "x");
    EXPECT_EQ(RegSetValueExA(reinterpret_cast<HKEY>(uintptr_t(0x7777)), "x", 0, REG_SZ, nullptr, 0),
              ERROR_INVALID_HANDLE);
}

namespace {

// A settings file read at start-up: anything but a small regular file is set aside at once,
// said once, and never waited for or read whole.
TEST_F(RegistryTest, AFifoADeviceOrAHugeFileIsSetAsideAtOnce) {
    struct Case {
        const char *label;
        void (*make)(const std::string &);
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }},
        {"10 MB",
         [](const std::string &p) {
             std::ofstream out(p, std::ios::binary);
             out << "[profile:windows]\ndevice=";
             out << std::string(10 << 20, 'x') << "\n";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ResetPlatformShell();
        fs::remove_all(fs::path(File()).parent_path());
        fs::create_directories(fs::path(File()).parent_path());
        c.make(File());
        ClearLoggedNotices();
        const auto start = std::chrono::steady_clock::now();
        char value[16];
        EXPECT_EQ(GetProfileStringA("windows", "device", "d", value, sizeof value), 1u);
        EXPECT_TRUE(WriteProfileStringA("windows", "device", "PDF"));
        EXPECT_EQ(GetProfileStringA("windows", "device", "d", value, sizeof value), 3u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(fs::exists(fs::symlink_status(File() + ".damaged")));
        EXPECT_EQ(LoggedNotices().size(), 1u);
        EXPECT_EQ(Contents(), "; Registry and profile of Vintrel\n[profile:windows]\ndevice=PDF\n");
    }
}

TEST_F(RegistryTest, TheFileIsReadAgainOnlyWhenItChanged) {
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "AAAA"));
    char value[16];
    GetProfileStringA("windows", "device", "", value, sizeof value);
    // The same length, time and file: taken as unchanged and not read again.
    struct stat before {};
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    std::string text = Contents();
    text.replace(text.find("AAAA"), 4, "BBBB");
    {
        std::fstream inPlace(File(), std::ios::in | std::ios::out | std::ios::binary);
        inPlace << text;
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    GetProfileStringA("windows", "device", "", value, sizeof value);
    EXPECT_STREQ(value, "AAAA");
    // Another instance writes it (a new file renamed over it): read again, and its change kept
    // when this instance writes.
    const std::string other = File() + ".other";
    std::ofstream(other, std::ios::binary) << "[profile:windows]\ndevice=CC\n[profile:other]\nkey=theirs\n";
    fs::rename(other, File());
    GetProfileStringA("windows", "device", "", value, sizeof value);
    EXPECT_STREQ(value, "CC");
    ASSERT_TRUE(WriteProfileStringA("windows", "port", "FILE:"));
    GetProfileStringA("other", "key", "", value, sizeof value);
    EXPECT_STREQ(value, "theirs");
    EXPECT_NE(Contents().find("key=theirs"), std::string::npos);
}

} // namespace
