// The string catalogue: every text of table 101 exactly, and the empty text everywhere else.
#include "toolbox/strings.h"

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "tests/support/fixture.h"

namespace {

// Checks the catalogue lookups against a table of expected texts keyed by list and index.
// ReadExpectedCatalog builds that table afresh for the two tests that need it: one looks up its
// entries through three functions, the other scans the surrounding lists and indices for texts
// that should not exist. The remaining tests use fixed values to pin down how table numbers and
// indices are narrowed, and which bytes GetIndString writes to the caller's buffer.
typedef std::map<std::pair<int, int>, std::string> CatalogTexts;

// The expected texts, transcribed separately from the code into data/catalog.tsv.
CatalogTexts ReadExpectedCatalog() {
    CatalogTexts texts;
    std::ifstream file(std::string(VINTREL_TEST_DATA) + "/catalog.tsv");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Only the first two tabs separate fields, so a text may itself contain tabs. For
        // "136\t2\tOnly" the tabs are at 3 and 5, the index is the one character between them, and
        // the text starts at 6.
        size_t tab1 = line.find('\t');
        size_t tab2 = line.find('\t', tab1 + 1);
        int list = std::stoi(line.substr(0, tab1));
        int index = std::stoi(line.substr(tab1 + 1, tab2 - tab1 - 1));
        // A repeated list and index replaces the earlier text and leaves the map one entry short,
        // which the size check in the first test catches.
        texts[{list, index}] = line.substr(tab2 + 1);
    }
    return texts;
}

// List 142 rows 5, 7 and 9 are the maker's link settings, not fixed texts.
bool IsLinkSetting(int list, int index) {
    // These rows do hold texts, so the scan for stray entries has to step over them; their form is
    // checked in a test of their own.
    return list == 142 && (index == 5 || index == 7 || index == 9);
}

} // namespace

TEST_F(VintrelTest, CatalogReturnsEveryListedTextExactly) {
    CatalogTexts expected = ReadExpectedCatalog();
    // Without this check a file that could not be opened would give an empty map, and the loop
    // below would pass without comparing anything.
    ASSERT_EQ(expected.size(), 314u); // 66 + 67 + 96 + 19 + 31 + 20 + 15 rows in lists 136 to 142
    for (const auto &[key, text] : expected) {
        SCOPED_TRACE("list " + std::to_string(key.first) + " index " + std::to_string(key.second));
        EXPECT_EQ(std::string(GetCatalogString101(key.first, key.second)), text);
        EXPECT_EQ(std::string(GetCatalogString(key.first, key.second, 101)), text);
        unsigned char buffer[256];
        EXPECT_EQ(GetIndString(buffer, key.first, key.second), buffer);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer)), text);
    }
}

TEST_F(VintrelTest, CatalogHasNoOtherTexts) {
    CatalogTexts expected = ReadExpectedCatalog();
    for (int list = 120; list <= 160; list++) {
        for (int index = -40; index <= 400; index++) {
            if (expected.count({list, index}) || IsLinkSetting(list, index)) continue;
            SCOPED_TRACE("list " + std::to_string(list) + " index " + std::to_string(index));
            // ASSERT ends the test at the first stray text, so a broken lookup does not report
            // thousands of failures.
            ASSERT_STREQ(GetCatalogString101(list, index), "");
        }
    }
    // These sit at and beyond the 16-bit and 32-bit limits; 65536, for one, would turn into 0 if
    // cut to 16 bits. Each serves once as a list and once as an index. The lowest int is written
    // as a subtraction because 2147483648 does not fit in an int.
    static const int kFarValues[] = {0, 1, -1, 32767, -32768, 65536, 13600, 2147483647, -2147483647 - 1};
    for (int value : kFarValues) {
        EXPECT_STREQ(GetCatalogString101(value, 2), "");
        EXPECT_STREQ(GetCatalogString101(136, value), "");
    }
}

TEST_F(VintrelTest, CatalogLinkSettingsArePageAndMailLinks) {
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(std::string(GetCatalogString101(142, 5)).rfind("https://", 0), 0u);
    EXPECT_EQ(std::string(GetCatalogString101(142, 7)).rfind("mailto:", 0), 0u);
    EXPECT_EQ(std::string(GetCatalogString101(142, 9)).rfind("mailto:", 0), 0u);
    EXPECT_STRNE(GetCatalogString101(142, 7), GetCatalogString101(142, 9));
}

TEST_F(VintrelTest, CatalogRepeatedAlertTexts) {
    EXPECT_STREQ(GetCatalogString101(136, 20), GetCatalogString101(136, 21));
    // Rows 59 and 63 share "unknown photometric"; row 53 is a different text.
    EXPECT_STREQ(GetCatalogString101(136, 59), GetCatalogString101(136, 63));
    EXPECT_STREQ(GetCatalogString101(136, 63), "unknown photometric");
    EXPECT_STREQ(GetCatalogString101(136, 53), "error getting photometric");
}

TEST_F(VintrelTest, CatalogTablesOtherThan101AreEmpty) {
    static const struct {
        int table;
        const char *expected;
    } kCases[] = {
        {101, "Only available for labels"},
        {102, ""},
        {103, ""},
        {100, ""},
        {104, ""},
        {0, ""},
        {-1, ""},
        {101 + 256, "Only available for labels"}, // the table number is taken as 8 bits
        {102 + 512, ""},
    };
    // The low byte picks the table: 101 + 256 = 357 leaves 101 and finds the text, while 102 + 512
    // = 614 leaves 102 and finds none.
    for (const auto &c : kCases) {
        SCOPED_TRACE("table " + std::to_string(c.table));
        EXPECT_STREQ(GetCatalogString(136, 2, c.table), c.expected);
    }
    for (int list = 136; list <= 142; list++) {
        for (int index = 0; index <= 100; index++) {
            ASSERT_STREQ(GetCatalogString102(list, index), "");
            ASSERT_STREQ(GetCatalogString103(list, index), "");
        }
    }
}

TEST_F(VintrelTest, GetIndStringCopiesTheEmptyTextForMissingEntries) {
    static const int kMissing[][2] = {{136, 1}, {136, 73}, {143, 1}, {136, 0}, {137, 66}};
    for (const auto &m : kMissing) {
        SCOPED_TRACE("list " + std::to_string(m[0]) + " index " + std::to_string(m[1]));
        unsigned char buffer[256];
        // The filler differs from anything GetIndString should write here, so a byte still at 0xAA
        // was not touched.
        memset(buffer, 0xAA, sizeof buffer);
        GetIndString(buffer, m[0], m[1]);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[1], 0xAA); // only the terminating NUL is written
    }
}

TEST_F(VintrelTest, GetIndStringWritesZeroTerminatedTextWithoutLengthByte) {
    unsigned char buffer[256];
    memset(buffer, 0xAA, sizeof buffer);
    GetIndString(buffer, 139, 2);
    // Seven bytes are compared, the six letters and the NUL. A leading length byte would put 6
    // where the 'C' is expected.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 7), std::string("Cancel\0", 7));
    EXPECT_EQ(buffer[7], 0xAA);
}

TEST_F(VintrelTest, GetIndStringTakesTheIndexAsSigned16Bits) {
    unsigned char buffer[256];
    // 65538 keeps 2 in its low 16 bits, so this reads row 2.
    GetIndString(buffer, 136, 65536 + 2);
    EXPECT_STREQ(reinterpret_cast<char *>(buffer), "Only available for labels");
    GetIndString(buffer, 136, 65536 - 1); // -1
    EXPECT_STREQ(reinterpret_cast<char *>(buffer), "");
}

TEST_F(VintrelTest, CatalogBitmapLabelsKeepTheirBackslashes) {
    EXPECT_STREQ(GetCatalogString101(140, 9), "\\138\\");
    EXPECT_STREQ(GetCatalogString101(140, 29), "\\133\\");
}
