// UPC-A (with NDC and GAP rows) and UPC-E: decoded by zxing-cpp and zbarimg from rasterised
// bar rows, the alert of data without a UPC-E form, and the exact guard and text rows.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <string>
#include <vector>

namespace {

using Row = std::vector<uint8_t>;

class UpcTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 26.26;
    }
    int Make(int family, int variant, const std::string &data, const std::string &addOn = "") {
        return MakeCode(family, variant, data, addOn);
    }
};

std::string Text(const Row &row) {
    return std::string(row.begin(), row.end());
}

std::string List(const Row &row, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count && i < row.size(); i++)
        s.append(s.empty() ? "" : ",").append(std::to_string(row[i]));
    return s;
}

DecodedSymbol DecodeRow(const Row &row, const std::string &formats, int addOns = 0) {
    return DecodeRaster(RasterizeRow(row), formats, addOns);
}

std::string LastAlert() {
    const auto &shown = StandInShownMessages();
    return shown.empty() ? std::string() : shown.back().text;
}

struct DecodeCase {
    int family;
    int variant;
    const char *data;
    const char *addOn;
    const char *format;
    const char *expected; // zxing's text (add-on after a space)
    const char *zbar;     // zbarimg's line, or "" where it is not asked
};

// Expected check digits by the GS1 mod-10 rule, the UPC-E forms by the zero-suppression
// rules; each confirmed by the readers.
const DecodeCase kDecodeCases[] = {
    {10, 0, "03600029145", "", "UPC-A", "036000291452", "EAN-13:0036000291452"},
    {10, 2, "72527273070", "", "UPC-A", "725272730706", ""},
    {10, 3, "1234567890", "", "UPC-A", "312345678906", ""}, // NDC: "3" in front
    {10, 0, "03600029145", "12345", "UPC-A", "036000291452 12345", ""},
    {11, 0, "04210000526", "", "UPC-E", "04252614", "EAN-13:0042100005264"}, // zbar reports the EAN-13 form
    {11, 1, "04252614", "", "UPC-E", "04252614", ""},                        // 8-digit entry, expanded first
    {11, 1, "0425261", "", "UPC-E", "04252614", ""},                         // without its check character
    {11, 0, "01234000005", "", "UPC-E", "01234543", ""},                     // rule 3: M4 not 0
    {11, 0, "01230000064", "", "UPC-E", "01236432", ""},                     // rule 2: M3 above 2
    {11, 0, "01234500005", "", "UPC-E", "01234558", ""},                     // rule 4: P5 at least 5
    {11, 1, "1425261", "", "UPC-E", "14252611", ""},                         // number system 1
    {11, 0, "04210000526", "12", "UPC-E", "04252614 12", ""},
};

} // namespace

TEST_F(UpcTest, SymbolsDecodeAsUpc) {
    for (const auto &c : kDecodeCases) {
        SCOPED_TRACE(std::string(c.data) + "+" + c.addOn);
        ASSERT_EQ(Make(c.family, c.variant, c.data, c.addOn), 0);
        const auto rows = ElementRows();
        // The second row carries the add-on bars; without an add-on every bar row is alike.
        const Row &bars = rows[c.addOn[0] ? 1 : 0];
        const DecodedSymbol d = DecodeRow(bars, c.format, c.addOn[0] ? 2 : 0);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.text, c.expected);
        if (c.zbar[0]) {
            EXPECT_EQ(DecodeWithZbar(RasterizeRow(bars), TempDir()), c.zbar);
        }
    }
}

TEST_F(UpcTest, UpcEZeroSuppressionAndParity) {
    gGuardBarsExtended = 0;
    ASSERT_EQ(Make(11, 0, "04210000526"), 0);
    EXPECT_STREQ(gCodeData, "04252614"); // number system 0, 425261 (rule 1), check digit 4
    const auto rows = ElementRows();
    ASSERT_EQ(rows[0].size(), 37u);
    // Quiet zone and guard, then 4 2 5 2 6 1 in B A B B A A (number system 0, check 4).
    EXPECT_EQ(List(rows[0], 0, 5), "63,61,190,59,190");
    EXPECT_EQ(List(rows[0], 5, 24), "58,254,59,190,"               // 4 in set B
                                    "43,214,43,220,"               // 2 in set A
                                    "59,254,58,190,"               // 5 in set B
                                    "42,227,46,227,"               // 2 in set B
                                    "59,190,59,208,"               // 6 in set A
                                    "43,220,43,214");              // 1 in set A
    EXPECT_EQ(List(rows[0], 29, 8), "59,190,59,190,59,190,63,61"); // six-bar end guard
    // 26.26 mm at 3.527 mm a row: 7 whole pitches, so 8 bar rows, then the text.
    EXPECT_EQ(rows.size(), 9u);
    EXPECT_EQ(Text(rows.back()), "0;;;;425261;;;;;;4");
}

TEST_F(UpcTest, UpcEGuardBarsAndAddOnRows) {
    gBwrLevel = 1;
    ASSERT_EQ(Make(11, 0, "04210000526", "12345"), 0);
    const auto rows = ElementRows();
    // Text row: the main row, 4 spacers, the add-on digits 2 spacers apart, the right mark.
    ASSERT_EQ(rows[0].size(), 55u);
    EXPECT_EQ(Text(Row(rows[0].begin() + 37, rows[0].end())), ";;;;1;;2;;3;;4;;5<");
    EXPECT_EQ(rows[1].size(), 73u); // 39 codes of the main row and the add-on's 34
    EXPECT_EQ(rows.size(), 9u);     // the text row, the add-on row and 6 copies from 2 pitches on; the text
    EXPECT_EQ(rows[1][2], 191);
    const Row &bottom = rows[rows.size() - 2];
    for (int i : {2, 4, 30, 32, 34})
        EXPECT_EQ(bottom[i], 239) << i; // 238 + k: the guard bars reach below
    EXPECT_EQ(Text(rows.back()), "0;;;;425261;;;;;;4");
}

TEST_F(UpcTest, DataWithoutUpcEFormShowsAlert65) {
    static const char *const kRejected[] = {
        "01234500000", // rules 1-3 fail, rule 4 needs P5 at least 5
        "01234000105", // P3 not 0
        "01234000015", // P4 not 0
        "21234500005", // number system 2
        "0123400000A", // not a digit
    };
    for (const char *data : kRejected) {
        SCOPED_TRACE(data);
        StandInClearShownMessages();
        EXPECT_EQ(Make(11, 0, data), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(LastAlert(), "Not a valid UPC-e");
        EXPECT_STREQ(gCodeData, data); // the entered data is left as it was
    }
}

TEST_F(UpcTest, ShortUpcEEntryGetsTheLengthMessage) {
    EXPECT_EQ(Make(11, 1, "04252"), 1);
    EXPECT_EQ(LastAlert(), "UPC-e needs 11 digits.");
}

TEST_F(UpcTest, UpcARowsGuardRowAndNdcText) {
    gGuardBarsExtended = 1;
    ASSERT_EQ(Make(10, 3, "1234567890"), 0);
    EXPECT_STREQ(gCodeData, "0312345678906");
    auto rows = ElementRows();
    EXPECT_EQ(rows[0].size(), 67u); // NDC 5-3-2 has no extra spaces
    const Row &lastBars = rows[rows.size() - 3];
    EXPECT_EQ(lastBars[34], 238);
    EXPECT_EQ(lastBars[36], 238);
    EXPECT_EQ(lastBars[6], 190); // the outer guards reach down through the guard row instead
    // Text row: 3, then 12345-678-90, then the check digit 6.
    EXPECT_EQ(Text(rows.back()), "3;;;;;?:;12345-678-90?:;6");

    ASSERT_EQ(Make(10, 0, "03600029145"), 0);
    rows = ElementRows();
    EXPECT_EQ(rows[0].size(), 70u);
    EXPECT_EQ(Text(rows.back()), "0;;;;;;;;?:;36000;;;;29145?:;;;;2");
    // Guard row: blanks everywhere but the guards and the first and last symbol characters.
    const Row &guard = rows[rows.size() - 2];
    EXPECT_EQ(List(guard, 0, 14), "63,58,59,59,59,59,59,190,59,190,61,196,59,190"); // D1 = 0 in set A
    const Row lastChar(guard.end() - 7, guard.end());
    EXPECT_EQ(List(lastChar, 0, 7), "227,46,227,42,190,59,190"); // D12 = 2 in set C, right guard
    for (size_t i = 14; i + 7 < guard.size(); i++)
        EXPECT_LT(GetElementWidth(guard[i]), 0) << i;
}

TEST_F(UpcTest, UpcATextRowsByVariant) {
    struct Case {
        int variant;
        const char *data;
        const char *text;
    };
    // ';' is the 1X spacer 59 and "?:;" the 7X blank 63, 58, 59.
    static const Case kCases[] = {
        {1, "03600029145", "0;;;;;;;;?:;36000;;;;29145?:;;;;2"},
        {2, "03600029145", "0;;;;;;;;?:;?:;;;36000;;;;?:;29145?:;;;;;?:;;;;2"},
        {4, "1234567890", "3;;;;;?:;1234-5678-90?:;6"},
        {5, "1234567890", "3;;;;;;?:;12345-67890?:;;;;6"},
        {6, "1234567890", "3;;;;;;;;?:;12345;;;;67890?:;;;;6"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.variant);
        ASSERT_EQ(Make(10, c.variant, c.data), 0);
        EXPECT_EQ(Text(ElementRows().back()), c.text);
    }
    // With an add-on every variant has the plain text row.
    ASSERT_EQ(Make(10, 3, "1234567890", "12"), 0);
    EXPECT_EQ(Text(ElementRows().back()), "3;;;;;;;;?:;12345;;;;67890?:;;;;6");
}

TEST_F(UpcTest, UpcAGuardRowCarriesTheAddOnBars) {
    ASSERT_EQ(Make(10, 0, "03600029145", "12345"), 0);
    const auto rows = ElementRows();
    const Row &bars = rows[rows.size() - 3];
    ASSERT_EQ(bars.size(), 101u);
    const Row &guard = rows[rows.size() - 2];
    // The guard row ends with 63, 61 and the first 32 add-on codes of the last bar row.
    const Row tail(guard.end() - 34, guard.end());
    EXPECT_EQ(List(tail, 0, 2), "63,61");
    EXPECT_EQ(Row(tail.begin() + 2, tail.end()), Row(bars.begin() + 67, bars.begin() + 99));
    EXPECT_EQ(DecodeRow(bars, "UPC-A", 2).text, "036000291452 12345");
}
