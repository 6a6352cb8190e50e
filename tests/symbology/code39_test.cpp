// Code 39 family: symbols read back by zxing-cpp and zbarimg, the check characters and data
// preparations of the variants, their human-readable rows, and the exact elements of the
// patterns and ratios.
#include "tests/symbology/linear_oracles.h"

#include "platform/user/msgbox.h"
#include "symbology/code39.h"

#include <cstring>

namespace {

class Code39Test : public LinearTest {
  protected:
    // Code 39 family, check character on (0) or off (1).
    int Make39(int variant, const std::string &data, int noCheck, const std::string &addOn = "") {
        gNoCheckDigit = noCheck;
        return Make(6, variant, data, addOn);
    }
};

struct ReadCase {
    int variant;
    const char *data;
    int noCheck;
    bool extended;      // read with Full ASCII
    const char *expect; // the reader's text (check character verified and removed when on)
};

// Expected texts: the data itself; where a check character is on, the reader checks it.
const ReadCase kReadCases[] = {
    {0, "CODE 39", 1, false, "CODE 39"},
    {0, "CODE 39", 0, false, "CODE 39"},
    {0, "-. $/+%0123456789", 0, false, "-. $/+%0123456789"},
    {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    // "*" (start and stop) typed in the data is left out of the bars and the check alike.
    {0, "1*2", 0, false, "12"},
    {10, "a", 1, false, "+A"},
    {10, "a", 1, true, "a"},
    {10, "a", 0, true, "a"},
    {10, "Code 39 {Full} ~ascii~", 0, true, "Code 39 {Full} ~ascii~"},
    {10, "$%+/", 0, true, "$%+/"}, // pairs /D /E /K /O
    {1, "ABC", 0, false, "ABC"},
    {15, "1234567", 0, false, "1234567"},
};

} // namespace

TEST_F(Code39Test, ZxingReadsDataAndVerifiesModulo43) {
    for (const auto &c : kReadCases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant) + " noCheck " +
                     std::to_string(c.noCheck) + (c.extended ? " extended" : ""));
        ASSERT_EQ(Make39(c.variant, c.data, c.noCheck), 0);
        ReaderOptions options;
        options.code39Extended = c.extended;
        options.code39Check = c.noCheck == 0;
        const DecodedSymbol d = DecodeFirstRow("Code39", options);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.expect);
    }
}

TEST_F(Code39Test, FullAsciiCarriesEveryByteFrom1To127) {
    std::string data;
    for (int b = 1; b < 128; b++)
        data += char(b);
    ASSERT_EQ(Make39(10, data, 0), 0);
    ReaderOptions options;
    options.code39Extended = true;
    options.code39Check = true;
    const DecodedSymbol d = DecodeFirstRow("Code39", options);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.text, data);
}

TEST_F(Code39Test, ZbarReadsPlainCode39) {
    ASSERT_EQ(Make39(0, "VINTREL-39", 1), 0);
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(Row(0)), TempDir()), "CODE-39:VINTREL-39");
    // With the check character zbar returns it as data: "CODE 39" sums to 113, 113 mod 43 = 27, "R".
    ASSERT_EQ(Make39(0, "CODE 39", 0), 0);
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(Row(0)), TempDir()), "CODE-39:CODE 39R");
}

TEST_F(Code39Test, CheckCharacterIsEncodedButNotShown) {
    ASSERT_EQ(Make39(0, "CODE 39", 0), 0);
    EXPECT_STREQ(gCodeData, "CODE 39R");
    EXPECT_EQ(gCodeDataLength, 7);
    EXPECT_EQ(HumanRow(), "CODE 39");
    ASSERT_EQ(Make39(0, "CODE 39", 1), 0);
    EXPECT_STREQ(gCodeData, "CODE 39");
    EXPECT_EQ(HumanRow(), "CODE 39");
}

TEST_F(Code39Test, LowerCaseIsRefusedInPlainCode39) {
    // Lower case has no bars in plain Code 39: "AbC" used to make a symbol of "AC".
    for (int noCheck : {0, 1}) {
        EXPECT_EQ(Make39(0, "AbC", noCheck), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gCodeDataError, 1);
        EXPECT_STREQ(gCodeData, "AbC"); // the data is left as typed
    }
}

// Elements at ratio 2.5:1 (code 140/129 wide, 130/128 narrow), level 0.
TEST_F(Code39Test, ExactElementsOfStartDataAndStop) {
    const std::string quiet = "128,128,128,128,128,128,128,128";
    const std::string star = "130,129,130,128,140,128,140,128,130,128";    // 0100101000
    const std::string letterA = "140,128,130,128,130,129,130,128,140,128"; // 1000010010
    ASSERT_EQ(Make39(0, "A", 1), 0);
    EXPECT_EQ(Join(Row(0)), quiet + "," + star + "," + letterA + "," + star + "," + quiet);
    // The check character of "A" alone is "A" again (value 10).
    ASSERT_EQ(Make39(0, "A", 0), 0);
    EXPECT_EQ(Join(Row(0)), quiet + "," + star + "," + letterA + "," + letterA + "," + star + "," + quiet);
}

TEST_F(Code39Test, SecondFieldSetsTheWideRatio) {
    struct RatioCase {
        const char *second;
        int ratio;
        const char *wideBar;
        const char *wideSpace;
    };
    const RatioCase cases[] = {
        {"2.5", 5, "140", "129"}, {"3", 3, "130,130,130", "128,128,128"}, {"2", 0, "130,130", "128,128"},
        {"2.2", 2, "150", "125"}, {"x", 0, "130,130", "128,128"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        gWideRatio = 5;
        ASSERT_EQ(Make39(0, "1", 1, c.second), 0);
        EXPECT_EQ(gWideRatio, c.ratio);
        // "*" is 0100101000: N w N n W n W n N n.
        const std::string W = c.wideBar, w = c.wideSpace;
        const std::string star = "130," + w + ",130,128," + W + ",128," + W + ",128,130,128";
        EXPECT_EQ(Join(Row(0)).substr(0, 32 + star.size()), "128,128,128,128,128,128,128,128," + star);
    }
    // At 3:1 the symbol still reads.
    ASSERT_EQ(Make39(0, "RATIO", 1, "3"), 0);
    EXPECT_EQ(DecodeFirstRow("Code39").text, "RATIO");
}

struct VariantCase {
    int variant;
    const char *data;
    int noCheck;
    const char *encoded; // zxing's text (check character not verified)
    const char *human;   // the human-readable row
};

// Values worked by hand from the variant rules; the symbols are read back by zxing.
const VariantCase kVariantCases[] = {
    // Code 39 SS: stars around the text row.
    {1, "ABC", 1, "ABC", "*ABC*"},
    // Dynix: 1234567890123 gives 7 (doubled 31 + plain 22 = 53); text grouped 1-4-8-rest.
    {2, "1234567890123", 1, "12345678901237", "1  2345  67890123  7"},
    // Dynix with spaces: the spaces are not encoded, the text keeps them; modulo 43 after the
    // Dynix digit ("12345678901237": sum 58 gives "F").
    {2, "1 2345 67890123", 1, "12345678901237", "1 2345 678901237"},
    {2, "1234567890123", 0, "12345678901237F", "1  2345  67890123  7"},
    // With the modulo-43 character on, the text still ends with the Dynix digit.
    {2, "1 2345 67890123", 0, "12345678901237F", "1 2345 678901237"},
    // Code 32: check 8 (16 + 22 = 38), 123456788 in base 32 is 3, 21, 23, 19, 8, 20.
    {3, "A12345678", 1, "3PRM8N", "A123456788"},
    // PZN7 and PZN8: the hyphen and the digits are encoded, the typed text is shown.
    {4, "PZN-1234562", 1, "-1234562", "PZN-1234562"},
    {14, "PZN-12345678", 1, "-12345678", "PZN-12345678"},
    // HIBC: the modulo-43 character is shown ("+A99912345/$$52001510X3" style data).
    {5, "+A123BJC5D6E71", 0, "+A123BJC5D6E71G", "+A123BJC5D6E71G"},
    // Dutch: cut to 13, stars, and the modulo-43 character after the data.
    {6, "12345678901234", 0, "12345678901238", "*12345678901238*"},
    {6, "1234567", 1, "1234567", "*1234567*"},
    // Portuguese: cut to 7, stars.
    {7, "123456789", 1, "1234567", "*1234567*"},
    // ACT 39: weighted sum 750, 750 mod 23 = 14, r = 9: "Y" replaces the ninth character.
    {8, "123456789", 1, "12345678Y", "12345678Y"},
    // ALICE: 2 + 3 + 4 + 5 + 6 = 20, 20 mod 11 = 9: "Y" replaces the seventh character.
    {9, "12345678901", 1, "123456Y8901", "123456Y8901"},
    // RSA CARL 39: weights 9 down to 1 give 165, digit 5; text 5 characters, two spaces, 5.
    {11, "123456789", 1, "1234567895", "12345  67895"},
    // Ameritech and MSI modulo 10 over 1234567 both give 4; text grouped 1-4-rest.
    {12, "1234567", 1, "12345674", "1  2345  674"},
    {13, "1234567", 1, "12345674", "1  2345  674"},
};

TEST_F(Code39Test, VariantsEncodeTheirPreparedData) {
    for (const auto &c : kVariantCases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant));
        ASSERT_EQ(Make39(c.variant, c.data, c.noCheck), 0);
        const DecodedSymbol d = DecodeFirstRow("Code39");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.encoded);
        EXPECT_EQ(HumanRow(), c.human);
    }
}

TEST_F(Code39Test, VariantsRestoreTheTypedData) {
    ASSERT_EQ(Make39(2, "1 2345 67890123", 0), 0);
    EXPECT_STREQ(gCodeData, "1 2345 67890123");
    EXPECT_EQ(gCodeDataLength, 15);
    ASSERT_EQ(Make39(3, "A12345678", 0), 0);
    EXPECT_STREQ(gCodeData, "A123456788");
    EXPECT_EQ(gCodeDataLength, 10);
}

TEST_F(Code39Test, Code32CheckAndBase32) {
    struct Case {
        const char *data;
        const char *withCheck;
        const char *base32;
    };
    // 0 stays 000000; the check of 99999999 is 4 x 9 + 4 x 9 = 72, digit 2, and 999999992 is
    // 29, 25, 21, 18, 15, 24 in base 32.
    const Case cases[] = {
        {"A12345678", "A123456788", "3PRM8N"},
        {"A00000000", "A000000000", "000000"},
        {"A99999999", "A999999992", "XTPLHS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        std::strcpy(gCodeData, c.data);
        gCodeDataLength = 9;
        AppendCode32CheckDigit(gCodeData);
        EXPECT_STREQ(gCodeData, c.withCheck);
        ConvertCode32ToBase32(gCodeData);
        EXPECT_STREQ(gCodeData, c.base32);
        EXPECT_EQ(gCodeDataLength, 6);
    }
}

TEST_F(Code39Test, Code32MatchesZint) {
    gWideRatio = 3; // zint draws Code 39 at 3:1
    ASSERT_EQ(Make39(3, "A12345678", 1), 0);
    const auto zint = ZintModuleRows("CODE32", "12345678");
    ASSERT_EQ(zint.size(), 1u);
    EXPECT_EQ(RunClasses(Row(0)), RunClassesOfBits(zint[0]));
}

TEST_F(Code39Test, FixedLengthVariantsRefuseShortData) {
    struct Case {
        int variant;
        const char *data;
        const char *message;
    };
    const Case cases[] = {
        {3, "A1234567", "Code 32 needs 9 digits."},   {4, "PZN-12345", "PZN7 needs 11 digits."},
        {14, "PZN-1234567", "PZN8 needs 12 digits."}, {8, "12345678", "ACT 39 needs 9 digits."},
        {9, "1234567890", "ALICE needs 11 digits."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        StandInClearShownMessages();
        Make39(c.variant, c.data, 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gCodeDataError, 1);
        ASSERT_EQ(StandInShownMessages().size(), 1u);
        EXPECT_EQ(StandInShownMessages().back().text, c.message);
    }
}

TEST_F(Code39Test, RowThatDoesNotFitTheBufferIsRefused) {
    // 1,100 characters of 10 codes each are more than the 10,240 codes of the buffer.
    ASSERT_EQ(Make39(0, std::string(1100, 'W'), 1), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(gCodeDataError, 1);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages().back().text, "Barcode too large for memory, reduce scale by half.");
    // 1,000 characters fit one row; at the usual bar height the repeated rows and the text row
    // do not, and the symbol is refused rather than drawn with short bars.
    StandInClearShownMessages();
    ASSERT_EQ(Make39(0, std::string(1000, 'W'), 1), 1);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(gElementCount, 0);
    // With a bar height of one row and no text row the row is the whole symbol: it ends with the
    // stop character and the quiet zone.
    StandInClearShownMessages();
    gBarHeight = 1;
    gHumanReadable = 0;
    ASSERT_EQ(Make39(0, std::string(1000, 'W'), 1), 0);
    EXPECT_TRUE(StandInShownMessages().empty());
    const std::string row = Join(Row(0));
    EXPECT_EQ(row.substr(row.size() - 71), "130,129,130,128,140,128,140,128,130,128,128,128,128,128,128,128,128,128");
}

TEST_F(Code39Test, FullAsciiRefusesBytesAbove127) {
    // Full ASCII has no characters for bytes 128-255: "A\xE9B" used to read back as "AB".
    StandInClearShownMessages();
    EXPECT_EQ(Make39(10,
                     "A\xE9"
                     "B",
                     1),
              1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(gCodeDataError, 1);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages().back().text, "Not allowed in this code type Sorry");
    EXPECT_STREQ(gCodeData, "A\xE9"
                            "B");
    ASSERT_EQ(Make39(10, "Ab", 1), 0);
    EXPECT_EQ(DecodeLinearSymbol("Code39").ok, true);
}
