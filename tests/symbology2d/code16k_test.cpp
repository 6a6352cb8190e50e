// Code 16K: row layout, padding, mode and check characters, compared module for module with the
// zint command's dump for code set B data, and the refusal of data past 16 rows.
#include "tests/support/fixture.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/code16k.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Code16KTest : public VintrelTest {
  protected:
    int Encode(const std::string &data) {
        std::memcpy(gCodeData, data.c_str(), data.size() + 1);
        gCodeDataLength = int(data.size());
        return EncodeCode16K();
    }
    // Rows of the element buffer as module texts ("1" bar, "0" space).
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows(1);
        for (int i = 0; i < gElementCount; i++) {
            const int c = gElementBuffer[i];
            if (c == kRowEnd) {
                rows.emplace_back();
                continue;
            }
            int width = 0;
            bool bar = true;
            if (c == kElemEanBar3Plain) {
                width = 3;
            } else if (c >= kElemEanBar1 && c < kElemEanBar1 + 6) {
                width = 1;
            } else if (c >= kElemEanBar2 && c < kElemEanBar2 + 6) {
                width = 2;
            } else if (c >= kElemEanBar3 && c < kElemEanBar3 + 6) {
                width = 3;
            } else if (c >= kElemEanBar4 && c < kElemEanBar4 + 6) {
                width = 4;
            } else {
                bar = false;
                width = c == kElemEanSpace1 ? 1 : c == kElemEanSpace3 ? 3 : c == kElemEanSpace4 ? 4 : 0;
            }
            rows.back() += std::string(size_t(width), bar ? '1' : '0');
        }
        return rows;
    }
    std::vector<std::string> ZintRows(const std::string &data) {
        const std::string path = TempDir() + "/zint-input.txt";
        std::ofstream(path, std::ios::binary) << data;
        const std::string command = "zint -b 23 --binary --dump -i '" + path + "' 2>&1";
        std::vector<std::string> rows;
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe) return rows;
        char line[512];
        while (fgets(line, sizeof line, pipe)) {
            std::string bits;
            for (const char *p = line; *p && *p != '\n'; p++) {
                if (*p == ' ') continue;
                const int v = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
                for (int k = 3; k >= 0; k--)
                    bits += (v >> k) & 1 ? '1' : '0';
            }
            rows.push_back(bits.substr(0, 70));
        }
        pclose(pipe);
        return rows;
    }
};

// Module text of a character value printed inverted (first element a space).
std::string CharacterModules(int value) {
    std::string s;
    for (int i = 0; i < 6; i++)
        s += std::string(size_t(kCode16KCharacters[value][i] - '0'), i % 2 ? '1' : '0');
    return s;
}

std::string PatternModules(const char *widths, bool barFirst) {
    std::string s;
    for (int i = 0; i < 4; i++)
        s += std::string(size_t(widths[i] - '0'), (i % 2 == 0) == barFirst ? '1' : '0');
    return s;
}

} // namespace

TEST_F(Code16KTest, OneCharacterMakesTwoRows) {
    ASSERT_EQ(Encode("A"), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Values: mode 1, 'A' = 33, pads 103 x 6; checks from the weights 2, 3, ... and 1, 2, ...
    const int values[8] = {1, 33, 103, 103, 103, 103, 103, 103};
    int s1 = 0, s2 = 0;
    for (int k = 1; k <= 8; k++) {
        s1 += (k + 1) * values[k - 1];
        s2 += k * values[k - 1];
    }
    const int c1 = s1 % 107, c2 = (s2 + 9 * c1) % 107;
    std::string row1 = PatternModules(kCode16KStartPatterns[0], true) + "1";
    for (int i = 0; i < 5; i++)
        row1 += CharacterModules(values[i]);
    row1 += PatternModules(kCode16KStopPatterns[0], false);
    std::string row2 = PatternModules(kCode16KStartPatterns[1], true) + "1";
    for (int v : {103, 103, 103, c1, c2})
        row2 += CharacterModules(v);
    row2 += PatternModules(kCode16KStopPatterns[1], false);
    EXPECT_EQ(rows[0], row1);
    EXPECT_EQ(rows[1], row2);
    EXPECT_EQ(rows[0].size(), 70u);
    EXPECT_NE(gElementBuffer[gElementCount - 1], kRowEnd); // no 13 after the last stop
}

TEST_F(Code16KTest, MatchesZintForCodeSetB) {
    // Texts zint also encodes in code set B with the same padding.
    const std::string cases[] = {"A",
                                 "ABC",
                                 "Hello World 16K",
                                 "abcd",
                                 "The quick brown fox!",
                                 "Code 16K stacks rows of five characters; up to sixteen rows.",
                                 "AWx"}; // its first check character is 106, the character Code 128 lacks
    for (const auto &data : cases) {
        SCOPED_TRACE(data);
        gElementCount = 0;
        ASSERT_EQ(Encode(data), 0);
        EXPECT_EQ(Rows(), ZintRows(data));
    }
}

TEST_F(Code16KTest, RowCountsAndThePadRule) {
    struct Case {
        int length, rows;
    };
    // One row of data is padded to five; then the last row to three, before the checks.
    const Case cases[] = {{1, 2}, {3, 2}, {4, 2}, {7, 2}, {8, 3}, {77, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        gElementCount = 0;
        ASSERT_EQ(Encode(std::string(size_t(c.length), 'x')), 0);
        EXPECT_EQ(Rows().size(), size_t(c.rows));
    }
}

TEST_F(Code16KTest, CharactersWithoutValueAreDropped) {
    ASSERT_EQ(Encode("A\tB\xE9"
                     "C"),
              0);
    const auto withDropped = Rows();
    gElementCount = 0;
    ASSERT_EQ(Encode("ABC"), 0);
    EXPECT_EQ(Rows(), withDropped);
}

TEST_F(Code16KTest, RaisedBars) {
    gBwrLevel = 2;
    ASSERT_EQ(Encode("A"), 0);
    // Start pattern of row 1 (3 2 1 1): a three-module bar raised by 2, a two-module space.
    EXPECT_EQ(gElementBuffer[0], kElemEanBar3 + 2);
    EXPECT_EQ(gElementBuffer[1], kElemEanSpace1);
    EXPECT_EQ(gElementBuffer[2], kElemEanSpace1);
    EXPECT_EQ(gElementBuffer[3], kElemEanBar1 + 2);
}

TEST_F(Code16KTest, MoreThanSixteenRowsIsRefused) {
    gElementCount = 3;
    EXPECT_EQ(Encode(std::string(78, 'x')), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(gElementCount, 0); // a refusal empties the buffer
    const auto &shown = StandInShownMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, kCode16KTooLongMessage);
}

TEST_F(Code16KTest, FindCharacterGivesTheFirstPosition) {
    EXPECT_EQ(FindCharacter("ABCABC", 'C'), 2);
    EXPECT_EQ(FindCharacter("ABC", 'A'), 0);
    EXPECT_EQ(FindCharacter("ABC", 'x'), -1);
    EXPECT_EQ(FindCharacter("", 'A'), -1);
    EXPECT_EQ(FindCharacter(nullptr, 'A'), -1);
}
