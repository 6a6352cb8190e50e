// Codabar and the library check digits: symbols read back by zxing-cpp and zbarimg, the
// Dynix, Ameritech and MSI digits by value, the grouped human-readable rows, and the exact
// elements of the Film gap and of characters without a pattern.
#include "tests/symbology/linear_oracles.h"

#include "symbology/codabar.h"

#include <cstring>

namespace {

class CodabarTest : public LinearTest {
  protected:
    int MakeCodabar(int variant, const std::string &data, int noCheck) {
        gNoCheckDigit = noCheck;
        return Make(8, variant, data, "");
    }
};

// Sets gCodeData (and gHumanText) to text.
void SetData(const char *text) {
    std::strcpy(gCodeData, text);
    gCodeDataLength = int(std::strlen(text));
    std::strcpy(gHumanText, text);
    gHumanTextLength = gCodeDataLength;
}

} // namespace

TEST_F(CodabarTest, LibraryCheckDigitsByValue) {
    struct Case {
        const char *data;
        char dynix, ameritech, msi;
    };
    const Case cases[] = {
        {"0123456789", '3', '3', '7'},
        {"1234567", '4', '4', '4'},
        // Dynix: doubled 2, 6, 1, 5, 9, 2, 6 (31) and plain 2, 4, 6, 8, 0, 2 (22): 53 gives 7.
        {"1234567890123", '7', '7', '7'},
        // Sums that are multiples of ten give 0.
        {"0000000000", '0', '0', '0'},
        {"123", '0', '0', '0'},
        // Even length: MSI doubles the other positions (12: Dynix 2 + 2 = 4 gives 6; MSI 1 + 4 gives 5).
        {"12", '6', '6', '5'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        const int n = int(std::strlen(c.data));
        SetData(c.data);
        AppendDynixCheckDigit();
        EXPECT_EQ(gCodeDataLength, n + 1);
        EXPECT_EQ(gCodeData[n], c.dynix);
        SetData(c.data);
        AppendAmeritechCheckDigit();
        EXPECT_EQ(gCodeData[n], c.ameritech);
        SetData(c.data);
        AppendMsiCheckDigit(gCodeData);
        EXPECT_EQ(gCodeData[n], c.msi);
        EXPECT_EQ(gCodeDataLength, n + 1);
        EXPECT_EQ(gHumanTextLength, n + 1);
        EXPECT_EQ(gCodeData[n + 1], 0);
    }
    // Dynix leaves spaces out of the positions but appends after the whole text.
    SetData("1 234567890123");
    AppendDynixCheckDigit();
    EXPECT_STREQ(gCodeData, "1 2345678901237");
}

struct ReadCase {
    int variant;
    const char *data;
    int noCheck;
    const char *symbol; // zxing's text with the start and stop characters
    const char *human;
};

// Expected symbols: the variant rules worked by hand, read back by the reader.
const ReadCase kReadCases[] = {
    {0, "A1234B", 1, "A1234B", "A1234B"},
    {0, "C$:/.+D", 1, "C$:/.+D", "C$:/.+D"}, // "-" never reaches the data: the split drops it
    {0, "1234567890123", 0, "A12345678901237B", "1  2345  67890123  7"},
    {2, "1234567", 1, "A12345674B", "1  2345  674"},
    {2, "0123456789", 0, "A01234567893B", "0  1234  56789  3"},
    {3, "123", 0, "B1230A", "1  230"},
    {3, "0123456789", 1, "B01234567897A", "0  1234  56789  7"},
};

TEST_F(CodabarTest, ZxingReadsTheVariants) {
    for (const auto &c : kReadCases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant));
        ASSERT_EQ(MakeCodabar(c.variant, c.data, c.noCheck), 0);
        ReaderOptions options;
        options.codabarStartEnd = true;
        const DecodedSymbol d = DecodeFirstRow("Codabar", options);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.symbol);
        EXPECT_EQ(HumanRow(), c.human);
        // The data is left as it was found.
        EXPECT_STREQ(gCodeData, c.data);
        EXPECT_EQ(gCodeDataLength, int(std::strlen(c.data)));
    }
}

TEST_F(CodabarTest, ZbarReadsCodabar) {
    ASSERT_EQ(MakeCodabar(0, "A1234B", 1), 0);
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(Row(0)), TempDir()), "Codabar:A1234B");
}

TEST_F(CodabarTest, FilmWidensTheGapAndStillReads) {
    ASSERT_EQ(MakeCodabar(1, "A12B", 1), 0);
    // "A" is 0011010: N n W w N w N, then the gap 1016 + 2540 + 330.
    EXPECT_EQ(Join(Row(0)).substr(0, 43), "130,128,140,129,130,129,130,128,129,59,130,");
    ReaderOptions options;
    options.codabarStartEnd = true;
    EXPECT_EQ(DecodeFirstRow("Codabar", options).text, "A12B");
}

TEST_F(CodabarTest, CharactersWithoutPatternAndInnerStartStopAreRefused) {
    // Lower case has no pattern; a start/stop character inside the data ends the symbol for a
    // reader. Both used to make a symbol of other data, or none a reader takes.
    for (const char *data : {"a1b", "1a", "A1B2A", "12C3"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(MakeCodabar(0, data, 1), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_STREQ(gCodeData, data);
    }
    // "1" is 0000110: N n N n W w N.
    ASSERT_EQ(MakeCodabar(0, "1", 1), 0);
    EXPECT_EQ(Join(Row(0)), "130,128,130,128,140,129,130,128");
    // T, N, * and E draw as A, B, C and D.
    ASSERT_EQ(MakeCodabar(0, "T1N", 1), 0);
    std::string alternative = Join(Row(0));
    ASSERT_EQ(MakeCodabar(0, "A1B", 1), 0);
    EXPECT_EQ(alternative, Join(Row(0)));
    ASSERT_EQ(MakeCodabar(0, "*1E", 1), 0);
    alternative = Join(Row(0));
    ASSERT_EQ(MakeCodabar(0, "C1D", 1), 0);
    EXPECT_EQ(alternative, Join(Row(0)));
}

TEST_F(CodabarTest, LayoutFollowsSpacesOfTheHumanText) {
    gNoCheckDigit = 0;
    SetData("A12345678901237B");
    std::strcpy(gHumanText, "1 2345 67890123");
    LayoutDynixHumanText();
    EXPECT_STREQ(gCodeData, "1 2345 678901237");
    EXPECT_EQ(gCodeDataLength, 16);
    EXPECT_EQ(CountHumanTextSpaces(), 2);
}

TEST_F(CodabarTest, WrappersPutStartAndStopAround) {
    SetData("123");
    WrapStartStopAB();
    EXPECT_STREQ(gCodeData, "A123B");
    EXPECT_EQ(gCodeDataLength, 5);
    SetData("123");
    WrapStartStopBA();
    EXPECT_STREQ(gCodeData, "B123A");
}
