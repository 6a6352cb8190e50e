// ExtendBarRows and AppendHumanReadable.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"

#include "frame/globals/globals.h"
#include "symbology/elements.h"
#include "symbology/rows.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>

namespace {

// Bytes behind the new terminator keep what an earlier, longer text left there. Without a separate
// human text, the data itself is shown.
void SetData(const char *data, const char *human = nullptr) {
    std::strcpy(gCodeData, data);
    gCodeDataLength = int(std::strlen(data));
    std::strcpy(gHumanText, human ? human : data);
    gHumanTextLength = int(std::strlen(gHumanText));
}

// Leaves the row open, with no kRowEnd; ExtendBarRows is what closes it.
void WriteRow(std::initializer_list<int> codes) {
    for (int c : codes)
        AppendElement(c);
}

// The text row is appended after any bar rows, so it is the last one. An empty buffer gives an
// empty string.
std::string HumanRow() {
    const auto rows = ElementRows();
    return rows.empty() ? std::string() : std::string(rows.back().begin(), rows.back().end());
}

} // namespace

TEST_F(VintrelTest, ExtendBarRowsRepeatsToTheBarHeight) {
    // The pitch is 7.055 mm. 14.11 is exactly two pitches and still gives one row, 14.12 gives
    // two, and 21.17 just passes three pitches (21.165) and gives three.
    struct Case {
        double height;
        int rows;
    } cases[] = {{26.26, 3}, {10, 1}, {14.11, 1}, {14.12, 2}, {21.17, 3}};
    // 2 x 7055 x 100 = 1,411,000 hundred-thousandths: one row up to 14.11 mm.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        ResetElementBuffer();
        gMagnification = 100;
        gBarHeight = c.height;
        WriteRow({128, 130, 129, 140, 128});
        ExtendBarRows(7055);
        const auto rows = ElementRows();
        EXPECT_EQ(int(rows.size()), c.rows);
        // Five codes and a row end make six elements per row, the last row included.
        EXPECT_EQ(gElementCount, 6 * c.rows);
        // Index of 140, the last bar in the first row; the copies must not move it.
        EXPECT_EQ(gLastBarIndex, 3);
        for (const auto &row : rows)
            EXPECT_EQ(row, rows[0]);
    }
}

TEST_F(VintrelTest, ExtendBarRowsAppendsOnlyWholeRowsThatFit) {
    gMagnification = 100;
    gBarHeight = 500;
    // One row takes 5000 codes and a row end, 5001 elements. 500 mm asks for far more rows, but
    // the copying has to stop after the second, at 10002, and not leave a partial third.
    for (int i = 0; i < 5000; i++)
        AppendElement(i % 2 ? 128 : 130);
    ExtendBarRows(7055);
    EXPECT_EQ(gElementCount, 10002);
    EXPECT_EQ(gElementBuffer[5000], kRowEnd);
    EXPECT_EQ(gElementBuffer[10001], kRowEnd);
}

TEST_F(VintrelTest, ExtendBarRowsLeavesNoFinalRowEndForItf6) {
    gCodeFamily = 14;
    gMagnification = 100;
    gBarHeight = 10;
    WriteRow({130, 128, 130});
    ExtendBarRows(1763);
    EXPECT_NE(gElementBuffer[gElementCount - 1], kRowEnd);
    // Three codes and a row end make four per row, so a missing final row end leaves a remainder
    // of 3.
    EXPECT_EQ(gElementCount % 4, 3);
}

TEST_F(VintrelTest, HumanRowOfCode39WithStars) {
    gCodeFamily = 6;
    gCodeVariant = 1;
    SetData("ABC");
    AppendHumanReadable();
    EXPECT_EQ(ElementList(), "42,65,66,67,42");
}

TEST_F(VintrelTest, HumanRowOfMsShoeStyles) {
    gCodeFamily = 15;
    SetData("1234567891");
    gMsShoeStyle = 0;
    AppendHumanReadable();
    const std::string row = HumanRow();
    EXPECT_EQ(row.substr(0, 4), "L===");
    EXPECT_EQ(row.substr(row.size() - 4), "===L");
    // Digits 1-4 and 5-7 in their second form (character + 126), with the spacers between.
    EXPECT_EQ(uint8_t(row[7]), '2' + 126);

    ResetElementBuffer();
    gMsShoeStyle = 3;
    SetData("1234567892");
    AppendHumanReadable();
    const std::string tb = HumanRow();
    EXPECT_EQ(tb.substr(0, 4), "===B");
    EXPECT_EQ(tb.substr(tb.size() - 4), "B===");
}

TEST_F(VintrelTest, HumanRowOfDataBarCarriesTheCheckDigit) {
    gCodeFamily = 37;
    SetData("0123456789012");
    AppendHumanReadable();
    // Weights 3 and 1 in turn over the 13 digits sum to 92, so the check digit is 8.
    EXPECT_EQ(HumanRow(), "(01)01234567890128");
    // Short data is padded in front, as the encoder pads it.
    ResetElementBuffer();
    std::memset(gCodeData, '9', 40); // stale bytes from an earlier, longer text
    SetData("501234567890");
    AppendHumanReadable();
    EXPECT_EQ(HumanRow(), "(01)05012345678900");
}

TEST_F(VintrelTest, HumanRowOfItfGroupsDigits) {
    gCodeFamily = 4;
    gCodeVariant = 0;
    gGroupItfDigits = 1;
    gPalettePage = 0;
    // The human text lacks the final 3, yet the expected row shows it.
    SetData("15400141288763", "1540014128876");
    AppendHumanReadable();
    std::string expected;
    const char *digits = "15400141288763";
    for (int i = 0; i < 14; i++) {
        expected += digits[i];
        if (i != 13) expected += '?';
        // Groups of 3, 5, 5 and 1 digits: three '?' between groups, one between digits inside a
        // group.
        if (i == 2 || i == 7 || i == 12) expected += "??";
    }
    EXPECT_EQ(HumanRow(), expected);
    EXPECT_STREQ(gCodeData, "15400141288763");
}

TEST_F(VintrelTest, HumanRowSeparatorsOfMsiAndPlessey) {
    gCodeFamily = 35;
    gCodeVariant = 1;
    SetData("1234567");
    AppendHumanReadable();
    EXPECT_EQ(HumanRow(), "1234-567");
    ResetElementBuffer();
    gCodeFamily = 20;
    SetData("12345678");
    AppendHumanReadable();
    EXPECT_EQ(HumanRow(), "123 456 78");
}

TEST_F(VintrelTest, HumanRowOfCode128SwapsBracketsInTheSymbolFont) {
    gCodeFamily = 7;
    SetData("(01)123", "(01)123");
    // The first byte is the name's length, 9; with the terminator that makes 11 bytes.
    std::memcpy(gSymbolFontName, "\x09VintrelAB", 11);
    std::memcpy(gHumanFontName, "\x09VintrelAB", 11);
    AppendHumanReadable();
    EXPECT_EQ(HumanRow(), ">01<123");
    ResetElementBuffer();
    // Only the human font changes, so the brackets must come back unswapped from the same data.
    std::memcpy(gHumanFontName, "\x09Helvetica", 11);
    AppendHumanReadable();
    EXPECT_EQ(HumanRow(), "(01)123");
}
