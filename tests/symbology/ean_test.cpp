// EAN-13 and EAN-8: decoded by zxing-cpp from the rasterised bottom bar row, and the exact
// element lists of the parts the readers do not see (parity, guards, rows, raised codes).
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <cstring>
#include <string>

namespace {

class EanTest : public VintrelTest {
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

struct DecodeCase {
    int family;
    const char *data;
    const char *addOn;
    const char *expected; // zxing's text; add-on after a space
    const char *format;
};

// Expected values: check digits by the GS1 mod-10 rule, confirmed by the reader.
const DecodeCase kDecodeCases[] = {
    {0, "590123412345", "", "5901234123457", "EAN-13"},
    {0, "400638133393", "", "4006381333931", "EAN-13"},
    {0, "000000000000", "", "0000000000000", "EAN-13"},
    {0, "978030640615", "", "9780306406157", "EAN-13"},
    {0, "590123412345", "52495", "5901234123457 52495", "EAN-13"},
    {0, "590123412345", "12", "5901234123457 12", "EAN-13"},
    {0, "9771234567003", "", "9771234567003", "EAN-13"}, // 13 digits typed: cut to 12, check recomputed
    {3, "9638507", "", "96385074", "EAN-8"},
    {3, "5512345", "", "55123457", "EAN-8"},
};

} // namespace

TEST_F(EanTest, SymbolsDecodeToDataAndCheckDigit) {
    for (const auto &c : kDecodeCases) {
        SCOPED_TRACE(std::string(c.data) + "+" + c.addOn);
        ASSERT_EQ(Make(c.family, 0, c.data, c.addOn), 0);
        const DecodedSymbol d = DecodeLinearSymbol(c.format, c.addOn[0] ? 2 : 0);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.text, c.expected);
    }
}

namespace {

std::string Join(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) {
        if (!s.empty()) s += ',';
        s += std::to_string(c);
    }
    return s;
}

std::vector<std::vector<uint8_t>> Rows() {
    return ElementRows();
}

std::string RowList(const std::vector<uint8_t> &row, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count && i < row.size(); i++) {
        if (!s.empty()) s += ',';
        s += std::to_string(row[i]);
    }
    return s;
}

} // namespace

TEST_F(EanTest, LeftHalfFollowsTheParityOfTheFirstDigit) {
    gGuardBarsExtended = 0;
    ASSERT_EQ(Make(0, 0, "590123412345"), 0);
    const auto rows = Rows();
    // 11X quiet zone and left guard, then positions 1-6 (digits 9 0 1 2 3 4) in A B B A A B.
    EXPECT_EQ(RowList(rows[0], 0, 9), Join({63, 61, 59, 59, 59, 59, 190, 59, 190}));
    EXPECT_EQ(RowList(rows[0], 9, 24), Join({61, 190, 59, 196, 59, 190, 58, 254, 46, 227, 42, 227,
                                             43, 214, 43, 220, 59, 208, 59, 190, 58, 254, 59, 190}));
    // Centre guard, positions 7-12 (digits 1 2 3 4 5 7) in set C, right guard, 7X quiet zone.
    EXPECT_EQ(RowList(rows[0], 33, 34),
              Join({59,  190, 59,  190, 59,  227, 42,  227, 46,  227, 46,  227, 42,  190, 63,  190, 59,
                    190, 59,  254, 58,  190, 58,  254, 59,  214, 44,  214, 43,  190, 59,  190, 63,  61}));
    EXPECT_EQ(rows[0].size(), 67u);
}

TEST_F(EanTest, GuardBarsOfTheBottomRowReachBelow) {
    gBwrLevel = 1;
    ASSERT_EQ(Make(0, 0, "590123412345"), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 9u); // 26.26 mm / 3.527 mm + 1 = 8 bar rows, then the text
    for (size_t r = 0; r + 2 < rows.size(); r++)
        for (int i : {6, 8, 34, 36, 62, 64})
            EXPECT_EQ(rows[r][i], 191);
    const auto &bottom = rows[rows.size() - 2];
    for (int i : {6, 8, 34, 36, 62, 64})
        EXPECT_EQ(bottom[i], 239);
    // Human row: digit 0, 7 spacers, digits 1-6, 5 spacers, digits 7-12, 3 spacers, the right mark.
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), "5;;;;;;;901234;;;;;123457;;;<");
}

TEST_F(EanTest, RaisedCodesAtLevelTwo) {
    gBwrLevel = 2;
    gGuardBarsExtended = 0;
    // First digit 5 (A B B A A B): 1 in A (220), 0 4 9 in B (3X), 7 8 in A (232, 227).
    ASSERT_EQ(Make(0, 0, "510478912345"), 0);
    const auto row = Rows()[0];
    const std::string list = RowList(row, 0, row.size());
    for (int raised : {192, 204, 216, 222, 229, 234})
        EXPECT_NE(list.find(std::to_string(raised)), std::string::npos) << raised;
    for (int plain : {190, 254, 214, 220, 227, 232})
        EXPECT_EQ(("," + list + ",").find("," + std::to_string(plain) + ","), std::string::npos) << plain;
}

TEST_F(EanTest, AddOnRowsAndParity) {
    gGuardBarsExtended = 0;
    ASSERT_EQ(Make(0, 0, "590123412345", "52495"), 0);
    auto rows = Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 85u);
    // First row: main symbol, then 4 spacers and the add-on digits with 2 spacers between.
    EXPECT_EQ(RowList(rows[0], 67, 18),
              Join({59, 59, 59, 59, '5', 59, 59, '2', 59, 59, '4', 59, 59, '9', 59, 59, '5', 60}));
    for (size_t r = 1; r + 1 < rows.size(); r++)
        EXPECT_EQ(rows[r].size(), 101u);
    // 52495: checksum 141, sets B A B A A; start 190, 59, 190, 190; separators 59, 190; end 61, 63.
    EXPECT_EQ(RowList(rows[1], 67, 34),
              Join({190, 59, 190, 190, 59,  254, 58,  190, 59,  190, 43,  214, 43,  220, 59,  190, 58,
                    254, 59, 190, 59,  190, 61,  190, 59,  196, 59,  190, 59,  196, 61,  190, 61,  63}));
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), "5;;;;;;;901234;;;;;123457;;;?=?=");

    ResetElementBuffer();
    ASSERT_EQ(Make(0, 0, "590123412345", "12"), 0);
    rows = Rows();
    EXPECT_EQ(rows[0].size(), 76u);
    EXPECT_EQ(rows[1].size(), 83u);
    // 12: 12 mod 4 = 0, sets A A.
    EXPECT_EQ(RowList(rows[1], 67, 16), Join({190, 59, 190, 190, 43, 220, 43, 214, 59, 190, 43, 214, 43, 220, 61, 63}));
}

TEST_F(EanTest, TextBelowAddOnFormRepeatsMainAndAddOn) {
    ASSERT_EQ(Make(0, 255, "590123412345", "12"), 0);
    const auto rows = Rows();
    for (size_t r = 0; r + 1 < rows.size(); r++)
        EXPECT_EQ(rows[r].size(), 83u);
    EXPECT_EQ(DecodeLinearSymbol("EAN-13", 2).text, "5901234123457 12");
}

TEST_F(EanTest, LowSymbolsStillHaveTwoBarRows) {
    gBarHeight = 1;
    ASSERT_EQ(Make(0, 0, "590123412345"), 0);
    EXPECT_EQ(Rows().size(), 3u);
    ASSERT_EQ(Make(0, 0, "590123412345", "12"), 0);
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(EanTest, QuarryGuardRowAndTextRow) {
    gGuardBarsExtended = 1;
    ASSERT_EQ(Make(0, 2, "590123412345"), 0);
    const auto rows = Rows();
    const auto &guard = rows[rows.size() - 2];
    // 7X blank, 4 spacers, left guard bars, blanks of positions 1-6 (28 codes)...
    EXPECT_EQ(RowList(guard, 0, 10), Join({63, 58, 59, 59, 59, 59, 59, 190, 59, 190}));
    EXPECT_EQ(guard.size(), 3u + 4 + 3 + 24 + 5 + 24 + 3);
    for (size_t i = 10; i < guard.size() - 3; i++)
        EXPECT_LT(GetElementWidth(guard[i]), 0) << i;
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), "?:;;;;;5;;;;;;901234;;;;;123457;;;<");
}

TEST_F(EanTest, DebenhamsShowsDigitsThreeToTwelve) {
    ASSERT_EQ(Make(0, 3, "220012345678"), 0);
    const auto rows = Rows();
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), "0;;;;;1234;;;;;567;;;;;86");
}

TEST_F(EanTest, Ean8RowsAndVariants) {
    gGuardBarsExtended = 1;
    ASSERT_EQ(Make(3, 0, "9638507"), 0);
    auto rows = Rows();
    EXPECT_EQ(rows[0].size(), 47u);
    const auto &bottom = rows[rows.size() - 2];
    for (int i : {2, 4, 22, 24, 42, 44})
        EXPECT_EQ(bottom[i], 238) << i;
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), ">;;;;9638;;;;5074;;;<");

    ASSERT_EQ(Make(3, 1, "12345"), 0); // WHS 6: two zeros in front
    EXPECT_STREQ(gLastEncodedData, "00123457");
    EXPECT_EQ(DecodeLinearSymbol("EAN-8").text, "00123457");

    ASSERT_EQ(Make(3, 2, "2123456"), 0); // Wickes 8: wider quiet zones, W marks, no check digit shown
    rows = Rows();
    EXPECT_EQ(rows[0].size(), 53u);
    EXPECT_EQ(rows[rows.size() - 2][3], 238);
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), "W;;;?:;=;123;;;;;456;;;?:;;;W");
    EXPECT_EQ(DecodeLinearSymbol("EAN-8").text, "21234569");

    ASSERT_EQ(Make(16, 1, "1234567"), 0); // MS 7B: second-form digits, M and S marks
    rows = Rows();
    EXPECT_EQ(rows[0].size(), 53u);
    const std::string text(rows.back().begin(), rows.back().end());
    EXPECT_EQ(text.front(), 'M');
    EXPECT_EQ(text.back(), 'S');
    EXPECT_EQ(uint8_t(text[7]), '2' + 126);
    EXPECT_EQ(DecodeLinearSymbol("EAN-8").text, "12345670");
}

TEST_F(EanTest, ShortEan8VariantsCountMissingDigitsAsZeros) {
    gCodeFamily = 3;
    gCodeVariant = 0;
    SplitCodeText("99999999999", 11, "", 0); // leaves an earlier, longer text behind
    ASSERT_EQ(Make(3, 5, "12"), 0);
    EXPECT_STREQ(gLastEncodedData, "12000005");
}
