// GS1 DataBar Expanded and Expanded Stacked: read back by zxing-cpp and zbarimg, compared
// module for module with zint for every encodation method, the row layout of the stacked
// form, and the refusals.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"
#include "tests/symbology2d/zint_oracle.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "symbology2d/databarexpanded.h"
#include "symbology2d/gs1bits.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class ExpandedTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gHumanReadable = 0;
    }
    int Make(int variant, const std::string &data, const std::string &second = "") {
        return MakeCode(37, variant, data, second);
    }
};

std::string ZintGs1(std::string s) {
    for (char &c : s) {
        if (c == '(') c = '[';
        if (c == ')') c = ']';
    }
    return s;
}

// The rows of an Expanded symbol without a 2-D component: symbol rows (every fourth row, from
// the first) 12 modules high, the separator and middle rows between them 1.
Raster ExpandedRaster() {
    const ModuleMatrix m = StackedModules();
    std::vector<int> heights;
    for (size_t i = 0; i < m.size(); i++)
        heights.push_back(i % 4 == 0 ? 12 : 1);
    return RasterizeModules(m, 3, heights, 10);
}

// Element strings for every encodation method (the method each takes is in the comment).
struct MethodCase {
    const char *data;
    const char *method;
};
const MethodCase kMethodCases[] = {
    {"(01)98898765432106(3103)001750", "0100: AI 01 with indicator 9, 3103, weight up to 32767"},
    {"(01)98898765432106(3103)032767", "0100 at its limit"},
    {"(01)98898765432106(3103)032768", "0111000: the 7-bit method of value 56, no date"},
    {"(01)98898765432106(3202)009999", "0101: 3202 up to 9999"},
    {"(01)98898765432106(3203)022767", "0101: 3203 up to 22767"},
    {"(01)98898765432106(3922)795", "01100: price with 2 length bits"},
    {"(01)98898765432106(3932)9785123", "01101: price with ISO currency"},
    {"(01)98898765432106(3102)099999", "0111000: 310x, no date"},
    {"(01)98898765432106(3205)012345", "0111001: 320x, no date"},
    {"(01)98898765432106(3103)012233(15)991231", "0111010: 310x with a best-before date"},
    {"(01)98898765432106(3203)012233(17)050101", "0111101: 320x with an expiry date"},
    {"(01)00012345678905(10)ABC123", "1: any other AI 01"},
    {"(01)98898765432106(21)12345", "1: indicator 9 without weight"},
    {"(10)ABC123(21)XYZ", "00: general"},
    {"(21)a-b(240)ABC/%&+:;<=>?_", "00 with ISO/IEC 646 characters"},
    {"(11)991231", "00, shortest: 4 symbol characters"},
    {"(8110)106141412345501234", "00: coupon"},
};

} // namespace

TEST_F(ExpandedTest, EveryMethodDecodesAndMatchesZint) {
    for (const auto &c : kMethodCases) {
        SCOPED_TRACE(std::string(c.data) + "  " + c.method);
        std::string typed = c.data;
        ASSERT_EQ(Make(5, typed), 0);
        const DecodedSymbol d = DecodeRaster(ExpandedRaster(), "DataBarExpanded");
        ASSERT_TRUE(d.ok);
        // An element string keeps its "-" (a character of the ISO/IEC 646 set) as typed.
        EXPECT_EQ(d.text, c.data);
        const std::string zintData = ZintGs1(c.data);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_DBAR_EXP, zintData, "", 0, 0, GS1_MODE)));
    }
}

TEST_F(ExpandedTest, ZbarReadsTheSingleRow) {
    ASSERT_EQ(Make(5, "(01)98898765432106(3103)032768"), 0);
    EXPECT_EQ(DecodeWithZbar(ExpandedRaster(), TempDir()), "DataBar-Exp:01988987654321063103032768");
    ASSERT_EQ(Make(5, "(01)00012345678905(10)ABC123(21)XYZ"), 0);
    EXPECT_EQ(DecodeWithZbar(ExpandedRaster(), TempDir()), "DataBar-Exp:010001234567890510ABC123\x1d"
                                                           "21XYZ");
}

// The weight 32767 still fits the 15 bits of method 0100; 32768 takes the 7-bit method whose
// weight field has 20 bits and whose date field holds 38400 ("no date"): one data character
// more.
TEST_F(ExpandedTest, Weight32767And32768) {
    char text[64] = "0198898765432106310303276"
                    "7";
    uint8_t w[11 * 21];
    gSegmentsPerRow = 22;
    EXPECT_EQ(ComputeExpandedWidths(text, w, 0), 6);
    std::strcpy(text, "01988987654321063103032768");
    EXPECT_EQ(ComputeExpandedWidths(text, w, 0), 8);
    int position = 0, bits = 1;
    uint8_t field[kGs1BitBufferBytes] = {};
    gCompactionMode = 1;
    EncodeExpandedMethod("01988987654321063103032767", &position, field, &bits);
    EXPECT_EQ(bits, 1 + 4 + 40 + 15);
    bits = 1;
    EncodeExpandedMethod("01988987654321063103032768", &position, field, &bits);
    EXPECT_EQ(bits, 1 + 7 + 40 + 20 + 16);
    int value = 0;
    for (int i = 1; i < 8; i++)
        value = value * 2 + GetBit(field, i);
    EXPECT_EQ(value, 56);
    value = 0;
    for (int i = bits - 16; i < bits; i++)
        value = value * 2 + GetBit(field, i);
    EXPECT_EQ(value, 38400);
}

TEST_F(ExpandedTest, StackedRowsDecodeAndMatchZint) {
    struct Case {
        const char *data;
        const char *segments;
        int zintColumns; // zint counts pairs of segments
    };
    static const Case kCases[] = {
        {"(01)98898765432106(3103)001750", "4", 2},
        {"(01)98898765432106(3103)001750", "", 2}, // empty field: 4 segments
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "4", 2},
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "6", 3},
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "8", 4},
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "2", 1},
        {"(10)ABCDEFGHIJKLMNOPQR(21)1234567890", "10", 5},
        {"(90)ABC(91)XYZ(92)12345678901234567890", "4", 2},
        // An odd count of segments is taken up to the next even one (odd rows read nowhere).
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "1", 1},
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "3", 2},
        {"(01)00012345678905(10)ABC123(21)XYZ12345", "5", 3},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.data) + " segments " + c.segments);
        ASSERT_EQ(Make(6, c.data, c.segments), 0);
        const DecodedSymbol d = DecodeRaster(ExpandedRaster(), "DataBarExpanded");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.data);
        EXPECT_TRUE(SameRowsAsZint(
            StackedModules(), EncodeWithZint(BARCODE_DBAR_EXPSTK, ZintGs1(c.data), "", 0, c.zintColumns, GS1_MODE)));
    }
}

TEST_F(ExpandedTest, RowLayout) {
    // 6 data characters + check: 7 symbol characters in rows of 4 and 3 (separator, middle and
    // separator rows between them).
    ASSERT_EQ(Make(6, "(01)98898765432106(21)123", "4"), 0);
    ModuleMatrix m = StackedModules();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].size(), 2u * 49 + 4);
    EXPECT_EQ(m[2].size(), m[0].size()); // the middle pattern is as wide as a full row
    EXPECT_EQ(m[4].size(), 49u + 32 + 4);
    // With variant 5 every symbol character stands in one row.
    ASSERT_EQ(Make(5, "(01)98898765432106(10)ABCDEFGHIJKLMNOPQRST(21)1234567890"), 0);
    EXPECT_EQ(StackedModules().size(), 1u);
    // A data character count that is a multiple of the segments gets one more, so that no
    // last row holds a single symbol character.
    gSegmentsPerRow = 2;
    gCompactionMode = 1;
    int size = 0;
    EXPECT_EQ(GetUnusedBits(48, &size), 12);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(GetUnusedBits(60, &size), 0);
    EXPECT_EQ(size, 5);
    gSegmentsPerRow = 22;
    EXPECT_EQ(GetUnusedBits(10, &size), 26); // at least 3 data characters
    EXPECT_EQ(size, 3);
    EXPECT_EQ(GetUnusedBits(253, &size), -1);
    // Every segment count from 1 to 22 makes a symbol; odd counts give rows that begin with a
    // finder pattern, even counts read back.
    for (int segments = 1; segments <= 22; segments++) {
        SCOPED_TRACE(segments);
        const char *data = "(01)00012345678905(10)ABC123(21)XYZ12345";
        ASSERT_EQ(Make(6, data, std::to_string(segments)), 0);
        if (segments % 2 == 0) {
            EXPECT_EQ(DecodeRaster(ExpandedRaster(), "DataBarExpanded").text, data);
        }
    }
    // An odd segment count must not raise 21 data characters to 22: no finder sequence has them.
    gSegmentsPerRow = 3;
    EXPECT_EQ(GetUnusedBits(250, &size), -1);
}

TEST_F(ExpandedTest, Refusals) {
    struct Case {
        int variant;
        const char *data;
        const char *second;
        const char *message; // "" when the refusal is silent
    };
    static const Case kCases[] = {
        {5, "(10)AB^CD", "", ""}, // the symbol separator has no place here
        {5, "(10)AB$CD", "", ""}, // no compaction mode holds "$"
        {5, "(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJKLMNOPQRST(22)ABCDEFGHIJ", "", ""}, // over 252 bits
        {6, "(01)98898765432106|(10)ABC", "2", "Composite must be at least 4 segments wide"},
        {6, "(01)98898765432106", "0", ""},
        {6, "(01)98898765432106", "x", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.data);
        StandInClearShownMessages();
        EXPECT_EQ(Make(c.variant, c.data, c.second), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gDataBarError, 1);
        const auto &shown = StandInShownMessages();
        EXPECT_EQ(shown.empty() ? std::string() : shown.back().text, c.message);
    }
    // With 4 segments the same composite is made.
    EXPECT_EQ(Make(6, "(01)98898765432106|(10)ABC", "4"), 0);
    EXPECT_GT(gCompositeRowCount, 0);
}

// An element string opening with AI 01 whose GTIN has a wrong check digit: the bars carry the
// GTIN without it (a reader works the right one out), and the text row and the data text show the
// digit the bars carry, with the text on or off (the text used to show the digit typed, 8, over
// bars that read 3). Other element strings keep their digits as typed. Read by zbarimg.
TEST_F(ExpandedTest, TextShowsTheCheckDigitTheBarsCarry) {
    struct Case {
        const char *data, *shown, *read;
    };
    const Case kCases[] = {
        {"(01)09501101530008", "(01)09501101530003", "DataBar-Exp:0109501101530003"},
        {"(01)09501101530008(10)AB12", "(01)09501101530003(10)AB12", "DataBar-Exp:010950110153000310AB12"},
        {"(01)98898765432100(3103)001750", "(01)98898765432106(3103)001750", "DataBar-Exp:01988987654321063103001750"},
        {"(10)AB12(01)09501101530008", "(10)AB12(01)09501101530008",
         "DataBar-Exp:10AB12\x1d"
         "0109501101530008"},
    };
    for (const Case &c : kCases) {
        for (int human : {1, 0}) {
            SCOPED_TRACE(std::string(c.data) + (human ? " with text" : " without text"));
            gHumanReadable = human;
            ASSERT_EQ(Make(5, c.data), 0);
            EXPECT_STREQ(gCodeData, c.shown);
            if (human) {
                const auto rows = ElementRows();
                EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), c.shown);
            }
        }
        ASSERT_EQ(Make(5, c.data), 0);
        EXPECT_EQ(DecodeWithZbar(ExpandedRaster(), TempDir()), c.read);
    }
}
