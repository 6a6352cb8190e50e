// Codablock F: rows of ten characters, each a Code 128 line of its own read by zxing-cpp, the
// fill and the two modulo-86 check characters, and the refusals.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <string>
#include <vector>

namespace {

using Row = std::vector<uint8_t>;

class CodablockFTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 10;
    }
    int Make(const std::string &data) { return MakeCode(39, 0, data); }
};

std::vector<int> SymbolValues() {
    std::vector<int> values;
    for (int i = 0; i < gCodeDataLength; i++)
        values.push_back(uint8_t(gCodeData[i]) - 32);
    return values;
}

std::string List(const Row &row, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count && i < row.size(); i++)
        s.append(s.empty() ? "" : ",").append(std::to_string(row[i]));
    return s;
}

// Patterns in the 1 mm module glyphs: a bar of m modules is m codes 184, spaces of 1-4 modules
// are 123, 124, 47, 255.
const char *const kQuiet = "59,59,59,59,59,59,59";
const char *const kStartA = "184,184,123,184,255,184,124";                // 211412
const char *const kCodeB = "184,123,184,184,184,184,123,184,184,184,123"; // 114131
const char *const kStop = "184,184,47,184,184,184,123,184,123,184,184";   // 2331112

} // namespace

TEST_F(CodablockFTest, RowsReadAsCode128) {
    // No "-" or " ": the maker drops them from Codablock F data.
    const std::string data = "CODABLOCK$F.SYMBOL/0123456789+ABCDEFGHIJ";
    ASSERT_EQ(Make(data), 0);
    const auto rows = ElementRows();
    ASSERT_EQ(rows.size(), 5u); // 40 characters: 10 x 5 - 3 = 47 is the first capacity that holds them
    for (size_t r = 0; r < 4; r++) {
        SCOPED_TRACE(r);
        const DecodedSymbol d = DecodeRaster(RasterizeRow(rows[r]), "Code128");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, data.substr(r * 10, 10));
        EXPECT_EQ(List(rows[r], 0, 25), std::string(kQuiet) + "," + kStartA + "," + kCodeB);
        EXPECT_EQ(List(rows[r], rows[r].size() - 18, 18), std::string(kStop) + "," + kQuiet);
    }
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(rows[1]), TempDir()), "CODE-128:" + data.substr(10, 10));
    // The last row holds the fill and K1, K2; it is a complete Code 128 line as well.
    EXPECT_TRUE(DecodeRaster(RasterizeRow(rows[4]), "Code128").ok);
    EXPECT_EQ(gElementBuffer[gElementCount - 1], kRowEnd); // every row ends with 13, no text row
}

TEST_F(CodablockFTest, FillAndCheckCharacters) {
    // Seventeen characters: two rows (capacity 17), one fill byte, then K1 and K2.
    // K1 = sum of code x (i + 1) = 11577 mod 86 = 53; K2 = sum of code x i = 10336 mod 86 = 16.
    ASSERT_EQ(Make("ABCDEFGHIJKLMNOPQ"), 0);
    EXPECT_EQ(ElementRows().size(), 2u);
    // gCodeData holds the last row: Start A, 100, K..Q, fill 100, K1, K2 and the row check.
    const std::vector<int> values = SymbolValues();
    ASSERT_EQ(values.size(), 13u);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end() - 1),
              std::vector<int>({103, 100, 43, 44, 45, 46, 47, 48, 49, 100, 53, 16}));
    EXPECT_EQ(DecodeRaster(RasterizeRow(ElementRows()[0]), "Code128").text, "ABCDEFGHIJ");

    ASSERT_EQ(Make("ABCDEFGHIJKLMNOPQR"), 0); // eighteen: three rows
    EXPECT_EQ(ElementRows().size(), 3u);
    ASSERT_EQ(Make("A"), 0); // at least two rows
    EXPECT_EQ(ElementRows().size(), 2u);
}

TEST_F(CodablockFTest, FillAlternatesAfterTheData) {
    // 25 characters: three rows; fill 100, 99, 100 at positions 25 to 27, K1 and K2 at 28, 29.
    ASSERT_EQ(Make("ABCDEFGHIJKLMNOPQRSTUVWXY"), 0);
    const std::vector<int> values = SymbolValues();
    ASSERT_EQ(values.size(), 13u);
    EXPECT_EQ(std::vector<int>(values.begin() + 2, values.begin() + 10),
              std::vector<int>({'U' - 32, 'V' - 32, 'W' - 32, 'X' - 32, 'Y' - 32, 100, 99, 100}));
}

TEST_F(CodablockFTest, RefusesWhatRowsCannotCarry) {
    StandInClearShownMessages();
    EXPECT_EQ(Make("AB\tCD"), 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text, "Not allowed in this code type Sorry");
    EXPECT_EQ(std::string(gCodeData), "AB\tCD");

    const std::string tooLong(1500, 'Z');
    EXPECT_EQ(Make(tooLong), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(StandInShownMessages().back().text, "Barcode too large for memory, reduce scale by half.");
    EXPECT_EQ(std::string(gCodeData), tooLong);
}
