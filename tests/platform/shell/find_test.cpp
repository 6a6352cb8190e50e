// Folder searches over the path mapping: FindFirstFileA, FindNextFileA, FindClose.
#include "platform/shell/shell.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

class ShellFindTest : public VintrelTest {
  protected:
    // The names a whole search hands out, in order; "(none)" when it finds nothing.
    static std::vector<std::string> Names(const std::string &pattern) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return {"(none)"};
        std::vector<std::string> names;
        do {
            names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

} // namespace

TEST_F(ShellFindTest, PatternsChooseTheEntriesOfOneFolder) {
    // A folder on drive D, as the program names it, holding files and a sub-folder.
    ASSERT_TRUE(CreateDirectoryA("D:\\Custom", nullptr));
    const std::string native = StandInNativePath("D:\\Custom");
    for (const char *name : {"b.def", "A.def", "c.txt", ".hidden", "caf\xC3\xA9", "odd\xFF"})
        std::ofstream(native + "/" + name) << "1234";
    fs::create_directory(native + "/sub");

    static const struct {
        const char *pattern;
        std::vector<std::string> names;
    } kCases[] = {
        // The folder steps first, then the names in byte order; a name with no 8-bit form (the
        // invalid UTF-8 "odd\xFF") is left out, "café" comes in Windows-1252.
        {"D:\\Custom\\*", {".", "..", ".hidden", "A.def", "b.def", "c.txt", "caf\xE9", "sub"}},
        {"D:/Custom/*.*", {".", "..", ".hidden", "A.def", "b.def", "c.txt", "caf\xE9", "sub"}},
        {"D:\\Custom\\*.DEF", {"A.def", "b.def"}},
        {"D:\\Custom\\?.def", {"A.def", "b.def"}},
        {"D:\\Custom\\c*", {"c.txt", "caf\xE9"}},
        {"D:\\Custom\\b.def", {"b.def"}},
        {"D:\\Custom\\*.eps", {"(none)"}},
        {"D:\\Missing\\*", {"(none)"}},
        {"D:\\Custom\\", {"(none)"}},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(Names(c.pattern), c.names) << c.pattern;
}

TEST_F(ShellFindTest, EntriesCarryKindAndSizeAndHandlesEndOnce) {
    ASSERT_TRUE(CreateDirectoryA("D:\\Sizes", nullptr));
    std::ofstream(StandInNativePath("D:\\Sizes\\five.bin")) << "12345";
    ASSERT_TRUE(CreateDirectoryA("D:\\Sizes\\inner", nullptr));

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("D:\\Sizes\\f*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, "five.bin");
    EXPECT_EQ(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(found.nFileSizeLow, 5u);
    EXPECT_EQ(found.nFileSizeHigh, 0u);
    EXPECT_GT(found.ftLastWriteTime.dwHighDateTime, 0x01D00000u); // after 2015
    EXPECT_FALSE(FindNextFileA(search, &found));
    EXPECT_FALSE(FindNextFileA(search, &found)); // stays at the end
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search)); // closed once
    EXPECT_FALSE(FindNextFileA(search, &found));

    search = FindFirstFileA("D:\\Sizes\\inner", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_NE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // A search reads its folder when it starts: a file made afterwards is not handed out.
    std::ofstream(StandInNativePath("D:\\Sizes\\four.bin")) << "1234";
    EXPECT_FALSE(FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(FindFirstFileA(nullptr, &found), INVALID_HANDLE_VALUE);
}
