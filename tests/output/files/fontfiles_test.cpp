// Font names and font files: the platform's list of fonts in the registry (fontconfig's files),
// the 'name' table of real TrueType files against fontconfig's reading of them, broken files, the
// fixed names of the program's fonts, and the version codes.
#include "tests/support/fixture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output/fontfiles.h"
#include "platform/shell/shell.h"
#include "tests/output/exporthelpers.h"

namespace {

// fontconfig's answer for a font file (fc-scan), or "" when it has none.
std::string FcScan(const std::string &path, const char *element) {
    const std::string command = "fc-scan --format '%{" + std::string(element) + "}' '" + path + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

const char kNtFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

class FontFilesTest : public VintrelTest {};

TEST_F(FontFilesTest, RegistryListsTheInstalledFontFiles) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNtFontsKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    std::vector<std::pair<std::string, std::string>> values;
    for (DWORD i = 0;; i++) {
        char name[260], data[1024];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        const LSTATUS error =
            RegEnumValueA(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE *>(data), &dataSize);
        if (error == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(error, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(nameSize, strlen(name));
        values.emplace_back(name, data);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    bool liberation = false;
    for (const auto &[name, path] : values) {
        if (name == "Liberation Sans (TrueType)") {
            liberation = true;
            EXPECT_EQ(path.substr(path.size() - 26), "LiberationSans-Regular.ttf");
            EXPECT_EQ(FcScan(path, "fullname"), "Liberation Sans");
        }
    }
    EXPECT_TRUE(liberation);

    // A name that does not fit is refused with the room needed.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNtFontsKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    char small[4];
    DWORD size = sizeof small;
    EXPECT_EQ(RegEnumValueA(key, 0, small, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(size, values[0].first.size() + 1);
    RegCloseKey(key);

    // Other keys: only those that exist open, and list their values.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vintrel\\Missing", 0, KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vintrel\\Fonts", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &made, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(made, "First", 0, REG_SZ, reinterpret_cast<const BYTE *>("one"), 4);
    RegCloseKey(made);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vintrel\\Fonts", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    char name[16], data[16];
    DWORD nameSize = sizeof name, dataSize = sizeof data;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, reinterpret_cast<BYTE *>(data), &dataSize),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "First");
    EXPECT_STREQ(data, "one");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(FontFilesTest, FindFontFileTakesTheFirstNameThatBeginsWithTheFont) {
    char matched[1000], file[1000];
    ASSERT_EQ(FindFontFile("Liberation Sans", matched, sizeof matched, file, sizeof file), 1);
    EXPECT_STREQ(matched, "Liberation Sans (TrueType)");
    EXPECT_NE(strstr(file, "LiberationSans-Regular.ttf"), nullptr);
    ASSERT_EQ(FindFontFile("Liberation Sans B", matched, sizeof matched, file, sizeof file), 1);
    EXPECT_STREQ(matched, "Liberation Sans Bold (TrueType)");
    // Cut to the buffer, case counts, unknown and empty names are not found.
    ASSERT_EQ(FindFontFile("Liberation Sans", matched, 8, file, sizeof file), 1);
    EXPECT_STREQ(matched, "Liberat");
    EXPECT_EQ(FindFontFile("liberation sans", matched, sizeof matched, file, sizeof file), 0);
    EXPECT_EQ(FindFontFile("No Such Font", matched, sizeof matched, file, sizeof file), 0);
    EXPECT_EQ(FindFontFile("", matched, sizeof matched, file, sizeof file), 0);
    EXPECT_EQ(FindFontFile(nullptr, matched, sizeof matched, file, sizeof file), 0);
    // Under the 9x family the other key is read; it lists the same files.
    StandInSetWindowsVersion(4, 90, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(FindFontFile("DejaVu Sans", matched, sizeof matched, file, sizeof file), 1);
    EXPECT_STREQ(matched, "DejaVu Sans (TrueType)");
}

TEST_F(FontFilesTest, PostScriptNamesOfFixedAndInstalledFonts) {
    struct NameCase {
        const char *font;
        const char *postScriptName;
    };
    const NameCase cases[] = {
        {"OCR-ANormal", "OCR-Plain"},
        {"OCR-A Bar Code Pro", "OCR-ABarCodePro"},
        {"OCR-B Bar Code Pro", "OCR-BBarCodePro"},
        {"VintrelAB", "VintrelAB-Regular"},
        {"Liberation Sans", "LiberationSans"},
        {"Liberation Serif Bold", "LiberationSerif-Bold"},
        {"DejaVu Sans Mono", "DejaVuSansMono"},
        {"Helvetica", "Helvetica"},     // not installed: the name itself
        {"Times-Roman", "Times-Roman"}, // likewise
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.font);
        Str255 font, out;
        font[0] = uint8_t(strlen(c.font));
        memcpy(font + 1, c.font, font[0] + 1);
        GetPostScriptFontName(out, font);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), c.postScriptName);
        EXPECT_EQ(out[out[0] + 1], 0);
    }
}

TEST_F(FontFilesTest, NameTableOfRealFontsAgreesWithFontconfig) {
    char matched[1000], file[1000];
    for (const char *font : {"Liberation Sans", "Liberation Mono Bold", "DejaVu Serif"}) {
        SCOPED_TRACE(font);
        ASSERT_EQ(FindFontFile(font, matched, sizeof matched, file, sizeof file), 1);
        FontProperties p;
        ASSERT_EQ(ReadFontProperties(file, &p), 1);
        EXPECT_EQ(std::string(p.postScriptName), FcScan(file, "postscriptname"));
        EXPECT_EQ(std::string(p.family), FcScan(file, "family[0]"));
        EXPECT_STREQ(p.fullName, p.family);
        EXPECT_NE(p.notice[0], 0);
    }
}

// A font file: the offset table, one directory entry for 'name' and the name table with the
// given records (name id, offset into the strings, length) and strings.
std::string MakeFontFile(uint16_t version, const std::vector<std::array<uint16_t, 3>> &records,
                         const std::string &strings) {
    auto big16 = [](std::string &s, uint32_t v) {
        s += char(v >> 8);
        s += char(v);
    };
    std::string f;
    big16(f, version);
    big16(f, 0);
    big16(f, 1); // one table
    f += std::string(6, '\0');
    f += "name";
    big16(f, 0), big16(f, 0);  // checksum
    big16(f, 0), big16(f, 28); // offset
    big16(f, 0), big16(f, 6 + 12 * uint32_t(records.size()) + uint32_t(strings.size()));
    big16(f, 0);
    big16(f, uint32_t(records.size()));
    big16(f, 6 + 12 * uint32_t(records.size()));
    for (const auto &r : records) {
        big16(f, 1), big16(f, 0), big16(f, 0); // Macintosh, Roman, English
        big16(f, r[0]);
        big16(f, r[2]);
        big16(f, r[1]);
    }
    return f + strings;
}

TEST_F(FontFilesTest, BrokenAndForeignFontFilesKeepTheDisplayName) {
    const std::string path = TempDir() + "/font.ttf";
    FontProperties p;
    // Family "Fam", PostScript name "Fam-PS"; a record reaching past the file is skipped, a
    // later record of the same id wins, a two-byte text (leading zero) is skipped.
    WriteFileBytes(path, MakeFontFile(1, {{1, 0, 3}, {6, 3, 6}, {6, 500, 20}, {0, 9, 2}, {7, 11, 1}, {0, 12, 3}},
                                      std::string("FamFam-PS\0x!Cop", 15)));
    ASSERT_EQ(ReadFontProperties(path.c_str(), &p), 1);
    EXPECT_STREQ(p.family, "Fam");
    EXPECT_STREQ(p.postScriptName, "Fam-PS");
    EXPECT_STREQ(p.notice, "Cop");
    EXPECT_STREQ(p.trademark, "!");
    // Not TrueType outlines ('OTTO'), no family, cut short, missing: 0.
    WriteFileBytes(path, MakeFontFile(0x4F54, {{1, 0, 3}}, "Fam"));
    EXPECT_EQ(ReadFontProperties(path.c_str(), &p), 0);
    WriteFileBytes(path, MakeFontFile(1, {{6, 0, 3}}, "Fam"));
    EXPECT_EQ(ReadFontProperties(path.c_str(), &p), 0);
    EXPECT_STREQ(p.postScriptName, "Fam");
    WriteFileBytes(path, MakeFontFile(1, {{1, 0, 3}}, "Fam").substr(0, 30));
    EXPECT_EQ(ReadFontProperties(path.c_str(), &p), 0);
    EXPECT_EQ(ReadFontProperties((TempDir() + "/none.ttf").c_str(), &p), 0);
}

TEST_F(FontFilesTest, VersionCodes) {
    struct VersionCase {
        uint32_t platform, major, minor, build;
        int code;
        const char *name;
    };
    const VersionCase cases[] = {
        {1, 4, 0, 950, 1, "Windows 95"},
        {1, 4, 0, 1000, 2, "Windows 95 SP1"},
        {1, 4, 0, 1111, 3, "Windows 95 OSR2"},
        {1, 4, 10, 1998, 4, "Windows 98"},
        {1, 4, 10, 2000, 5, "Windows 98 SP1"},
        {1, 4, 10, 2222, 6, "Windows 98 SE"},
        {1, 4, 90, 3000, 7, "Windows ME"},
        {1, 6, 0, 0, 10, "Windows 10"},
        {2, 3, 51, 0, 101, "Windows NT 3.51"},
        {2, 4, 0, 0, 102, "Windows NT 4"},
        {2, 5, 0, 0, 103, "Windows 2000"},
        {2, 5, 1, 0, 104, "Windows XP"},
        {2, 6, 1, 7601, 104, "Windows XP"},
        {2, 6, 2, 0, 10, "Windows 10"},
        {2, 10, 0, 19045, 10, "Windows 10"},
        {3, 5, 0, 0, 201, "Windows CE"},
        {2, 6, 0, 6000, 0, "unknown Windows version"},
    };
    for (const VersionCase &c : cases) {
        const char *name = nullptr;
        EXPECT_EQ(WindowsVersionCodeFor(c.platform, c.major, c.minor, c.build, &name), c.code) << c.name;
        EXPECT_STREQ(name, c.name);
    }
    // The stand-in's version: Windows 10, then Windows 7.
    char name[64];
    int code = -1;
    EXPECT_EQ(GetWindowsVersionCode(name, sizeof name, &code), 1);
    EXPECT_EQ(code, 10);
    EXPECT_STREQ(name, "Windows 10");
    StandInSetWindowsVersion(6, 1, VER_PLATFORM_WIN32_NT);
    GetWindowsVersionCode(name, 8, &code);
    EXPECT_EQ(code, 104);
    EXPECT_STREQ(name, "Windows");
}

TEST_F(FontFilesTest, SmallNameHelpers) {
    char text[] = " Liberation  Sans ";
    EXPECT_STREQ(RemoveBlanks(text), "LiberationSans");
    char file[32];
    MakeFontFileName("Helvetica-BoldOblique", file, sizeof file);
    EXPECT_STREQ(file, "HelveBolObl");
    MakeFontFileName("Times-Roman", file, sizeof file);
    EXPECT_STREQ(file, "TimesRom");
    MakeFontFileName("NewCenturySchlbk-Italic", file, sizeof file);
    EXPECT_STREQ(file, "NewCenSchIta");
    unsigned char bytes[4] = {1, 2, 3, 4};
    FillBytes(bytes, 3, 9);
    EXPECT_EQ(bytes[2], 9);
    EXPECT_EQ(bytes[3], 4);
}

// A style-mapping table: the entry number of each style index, then the strings.
std::vector<uint8_t> StyleTable(const std::vector<std::pair<int, int>> &entries,
                                const std::vector<std::string> &strings) {
    std::vector<uint8_t> table(kStyleStringsAt, 0);
    for (const auto &[index, entry] : entries)
        table[size_t(kStyleIndexesAt + index)] = uint8_t(entry);
    table[kStyleStringCountAt] = uint8_t(strings.size() >> 8);
    table[kStyleStringCountAt + 1] = uint8_t(strings.size());
    for (const std::string &text : strings) {
        table.push_back(uint8_t(text.size()));
        table.insert(table.end(), text.begin(), text.end());
    }
    return table;
}

std::string Pascal(const unsigned char *s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Styled names: the base name and the suffixes the style's entry lists; underline does not count,
// condensed wins over extended; a table cut short or an entry naming a missing string gives what
// the table holds; names are cut at 255 characters.
TEST_F(FontFilesTest, StyledNamesFromAStyleMappingTable) {
    const std::vector<uint8_t> table = StyleTable(
        {{0, 1}, {1, 6}, {2, 7}, {3, 8}, {16, 9}, {17, 12}},
        {"Helvetica", "-", "Bold", "Oblique", "Narrow", std::string("\x02\x03", 2), std::string("\x02\x04", 2),
         std::string("\x02\x03\x04", 3), std::string("\x02\x05", 2), "", "", std::string("\x02\x05\x63", 3)});
    const struct {
        int style;
        const char *name;
    } rows[] = {{0, "Helvetica"},
                {1, "Helvetica-Bold"},
                {2, "Helvetica-Oblique"},
                {3, "Helvetica-BoldOblique"},
                {4 | 1, "Helvetica-Bold"},
                {32, "Helvetica-Narrow"},
                {32 | 64, "Helvetica-Narrow"},
                {64, "Helvetica"},
                {8, "Helvetica"}};
    Str255 name;
    for (const auto &row : rows) {
        GetStyledFontName(name, table.data(), int32_t(table.size()), row.style);
        EXPECT_EQ(Pascal(name), row.name) << row.style;
        EXPECT_EQ(name[name[0] + 1], 0);
    }
    EXPECT_EQ(StyleTableIndex(1 | 2 | 4 | 8 | 16 | 64), 15 + 32);

    GetStyleNameString(name, table.data(), int32_t(table.size()), 3);
    EXPECT_EQ(Pascal(name), "Bold");
    for (int n : {0, -1, 13, 300}) {
        GetStyleNameString(name, table.data(), int32_t(table.size()), n);
        EXPECT_EQ(name[0], 0) << n;
    }
    // An entry listing a string the table lacks (99): that suffix is left out.
    GetStyledFontName(name, table.data(), int32_t(table.size()), 32 | 1);
    EXPECT_EQ(Pascal(name), "Helvetica-Narrow");
    // Cut inside "Oblique": the strings before it are read, the entries after it are not.
    const int32_t cut = kStyleStringsAt + 1 + 9 + 1 + 1 + 1 + 4 + 3;
    GetStyleNameString(name, table.data(), cut, 3);
    EXPECT_EQ(Pascal(name), "Bold");
    GetStyleNameString(name, table.data(), cut, 4);
    EXPECT_EQ(name[0], 0);
    GetStyledFontName(name, table.data(), cut, 3);
    EXPECT_EQ(Pascal(name), "Helvetica");
    for (int32_t size : {0, kStyleStringsAt - 1, kStyleStringsAt}) {
        GetStyledFontName(name, table.data(), size, 1);
        EXPECT_EQ(name[0], 0) << size;
    }
    GetStyledFontName(name, nullptr, 100, 1);
    EXPECT_EQ(name[0], 0);

    // 200 + 100 characters: cut at 255.
    const std::vector<uint8_t> longNames =
        StyleTable({{1, 3}}, {std::string(200, 'A'), std::string(100, 'b'), std::string("\x02\x02", 2)});
    GetStyledFontName(name, longNames.data(), int32_t(longNames.size()), 1);
    EXPECT_EQ(Pascal(name), std::string(200, 'A') + std::string(55, 'b'));
}

} // namespace
