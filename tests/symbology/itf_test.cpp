// ITF family: ITF-14, DUN-16, Ethel Austin and ITF-6 read by zxing-cpp and zbarimg, the wide
// element forms by ratio, the retailer variants' data, and the text they leave behind.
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

class ItfTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 33;
        gWideRatio = 5;
    }
    int Make(int family, int variant, const std::string &data) { return MakeCode(family, variant, data); }
};

std::string Text(const Row &row) {
    return std::string(row.begin(), row.end());
}

std::string Data() {
    return std::string(gCodeData, size_t(gCodeDataLength));
}

std::string List(const Row &row, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count && i < row.size(); i++)
        s.append(s.empty() ? "" : ",").append(std::to_string(row[i]));
    return s;
}

struct DecodeCase {
    int family;
    int variant;
    int noCheckDigit;
    int ratio;
    const char *data;
    const char *decoded; // zxing's text; check digits by the GS1 mod-10 rule
};

const DecodeCase kDecodeCases[] = {
    {4, 0, 0, 5, "1540014128876", "15400141288763"}, // odd: no "0" in front, check 3
    {4, 0, 0, 0, "1540014128876", "15400141288763"}, // 2:1
    {4, 0, 0, 3, "1540014128876", "15400141288763"}, // 3:1
    {4, 0, 0, 2, "1540014128876", "15400141288763"}, // 2.2:1
    {4, 0, 1, 5, "12345678", "12345678"},
    {4, 1, 0, 5, "1540014128876", "15400141288763"}, // end bars outside the quiet zones
    {4, 2, 0, 5, "M1234567", "2312345671"},          // Next: M becomes 23
    {4, 16, 0, 5, "1234567", "0912345671"},          // Next 9: "9", then "0" in front
    {4, 7, 0, 5, "1234567890", "123456789005"},      // Accessorize10: "0" appended
    {23, 0, 0, 5, "123456789012345", "1234567890123452"},
    {24, 0, 1, 5, "12345678", "12345678"},
    {14, 0, 0, 5, "12345", "012345"}, // ITF-6
};

} // namespace

TEST_F(ItfTest, SymbolsDecodeAsItf) {
    for (const auto &c : kDecodeCases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant) + " ratio " +
                     std::to_string(c.ratio));
        gNoCheckDigit = c.noCheckDigit;
        gWideRatio = c.ratio;
        ASSERT_EQ(Make(c.family, c.variant, c.data), 0);
        const Row row = ElementRows()[0];
        const DecodedSymbol d = DecodeRaster(RasterizeRow(row), "ITF");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.decoded);
    }
}

TEST_F(ItfTest, Itf14ReadByZbar) {
    ASSERT_EQ(Make(4, 0, "1540014128876"), 0);
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(ElementRows()[0]), TempDir()), "I2/5:15400141288763");
    // The row: quiet zone, start, 7 pairs, stop, quiet zone; the human row shows the 14 digits.
    const auto rows = ElementRows();
    EXPECT_EQ(List(rows[0], 0, 17), "160,160,160,160,160,160,160,160,160,160,41,41,41,130,128,130,128");
    EXPECT_EQ(Text(rows.back()), "1?5?4?0?0?1?4?1?2?8?8?7?6?3");
}

TEST_F(ItfTest, WideElementsByRatio) {
    gBwrLevel = 1;
    gWideRatio = 0; // 2:1: two narrow codes, the second raised
    ASSERT_EQ(Make(4, 0, "1540014128876"), 0);
    Row row = ElementRows()[0];
    // Stop: a wide bar, a narrow space, a narrow bar, then the quiet zone.
    EXPECT_EQ(List(row, row.size() - 17, 5), "130,131,128,131,160");
    gWideRatio = 3; // 3:1: three narrow codes
    ASSERT_EQ(Make(4, 0, "1540014128876"), 0);
    row = ElementRows()[0];
    EXPECT_EQ(List(row, row.size() - 18, 6), "130,130,131,128,131,160");
    gWideRatio = 2;
    ASSERT_EQ(Make(4, 0, "1540014128876"), 0);
    row = ElementRows()[0];
    EXPECT_EQ(List(row, row.size() - 16, 4), "151,128,131,160");
}

TEST_F(ItfTest, GaugesAndEndBars) {
    gHGauges = 1;
    ASSERT_EQ(Make(4, 1, "1540014128876"), 0);
    const Row row = ElementRows()[0];
    EXPECT_EQ(row.front(), 140);
    EXPECT_EQ(row.back(), 140);
    EXPECT_EQ(List(row, 0, 18), "140,160,160,160,160,160,160,160,160,160,160,160,160,160,41,41,41,130");
    EXPECT_EQ(List(row, row.size() - 17, 17), "160,160,160,160,160,160,160,160,160,160,160,160,160,41,41,41,140");
}

TEST_F(ItfTest, NextVariantsPutTheEnteredTextBack) {
    gHumanReadable = 0;
    // Without the text row the entered text alone comes back (the check digit is only for it).
    ASSERT_EQ(Make(4, 2, "M1234567"), 0);
    EXPECT_EQ(Data(), "M1234567");
    EXPECT_EQ(gHumanTextLength, 8);
    ASSERT_EQ(Make(4, 16, "1234567"), 0);
    EXPECT_EQ(Data(), "1234567");
    EXPECT_EQ(gHumanTextLength, 7);
    ASSERT_EQ(Make(4, 7, "1234567890"), 0);
    EXPECT_EQ(Data(), "12345678905");
    EXPECT_EQ(std::string(gHumanText, size_t(gHumanTextLength)), "1234567890");
}

TEST_F(ItfTest, RetailerTextRowsCarryTheCheckDigit) {
    struct Case {
        int variant;
        const char *data;
        const char *text;
    };
    static const Case kCases[] = {
        {2, "M1234567", "M?1?2?3?4?5?6?7?1"},
        {16, "1234567", "1?2?3?4?5?6?7?1"},
        {7, "1234567890", "1?2?3?4?5?6?7?8?9?0?5"},
        {8, "1234567890", "1?2?3?4?5?6?7?8?9?0?0?5"}, // the appended "0" is shown with the rest
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.data);
        gHumanReadable = 1;
        ASSERT_EQ(Make(4, c.variant, c.data), 0);
        const std::string text = Text(ElementRows().back());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
}

TEST_F(ItfTest, Itf6CaptionAndRows) {
    ASSERT_EQ(Make(14, 0, "12345"), 0);
    EXPECT_EQ(std::string(gCaptionText, size_t(gCaptionLength)), "012345");
    EXPECT_NE(gElementBuffer[gElementCount - 1], kRowEnd); // ITF-6 ends without a row end
    EXPECT_EQ(List(ElementRows()[0], 0, 6), "160,160,130,128,130,128");
}

TEST_F(ItfTest, NonDigitsAreRefused) {
    StandInClearShownMessages();
    EXPECT_EQ(Make(4, 0, "15400A4128876"), 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text, "Not allowed in this code type Sorry");
    EXPECT_EQ(Data(), "15400A4128876");
    // An odd count with a check digit is the maker's alert 29.
    ASSERT_EQ(Make(4, 0, "154001412887"), 1);
    EXPECT_EQ(StandInShownMessages().back().text, "ITF requires an even number of digits altogether");
}
