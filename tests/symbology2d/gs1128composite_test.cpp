// GS1-128 composite symbols: compared module for module with zint's GS1-128 composites (CC-A,
// CC-B and CC-C), the linear component read back by zxing-cpp, the start sets, the linkage
// character, the length limit and the refusal of a symbol larger than the element buffer.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"
#include "tests/symbology2d/zint_oracle.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "symbology2d/gs1128composite.h"
#include "symbology2d/gs1bits.h"

#include <cstring>
#include <map>
#include <string>

#include "symbology/code128_patterns.inc"

namespace {

class Gs1128CompositeTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gHumanReadable = 0;
        gCodeFamily = 37;
        gCodeVariant = 0;
    }
    // The data text as the encoder receives it: "#" for FNC1, "|" before the 2-D part.
    void Encode(int type, const std::string &data) {
        std::snprintf(gCodeData, sizeof gCodeData, "%s", data.c_str());
        gCodeDataLength = int(data.size());
        EncodeDataBar(type);
    }
};

// The Code 128 values of a width list (quiet zone, six widths per value, the stop's bar).
std::vector<int> Values(const unsigned char *widths, int count) {
    std::map<std::string, int> byPattern;
    for (int v = 0; v < 107; v++)
        byPattern[std::string(kCode128Patterns[v] + 1, 6)] = v;
    std::vector<int> values;
    for (int i = 0; i < count; i++) {
        std::string p;
        for (int k = 0; k < 6; k++)
            p += char('0' + widths[1 + 6 * i + k]);
        values.push_back(byPattern.count(p) ? byPattern[p] : -1);
    }
    return values;
}

struct ZintCase {
    const char *linear; // our syntax
    const char *cc;
    const char *zintLinear;
    const char *zintCc;
};
// (Data that begins with AI 10 is left out: zint takes encodation method 10 for it, this
// encoder method 0; and linear texts where zint's shortest Code 128 differs from the code-set
// rules here, such as two digits before letters, are left out too.)
const ZintCase kZintCases[] = {
    {"0109501101530003", "21ABC123", "[01]09501101530003", "[21]ABC123"},
    {"0109501101530003", "1701020021ABCDEFG", "[01]09501101530003", "[17]010200[21]ABCDEFG"},
    {"0109501101530003", "2112345678", "[01]09501101530003", "[21]12345678"},
    {"01095011015300033103001750", "240PARTNUMBER123#21SERIAL4567", "[01]09501101530003[3103]001750",
     "[240]PARTNUMBER123[21]SERIAL4567"},
    {"00123456789012345675", "91abcdefghijklmnopqrstuvwxyz0123456789", "[00]123456789012345675",
     "[91]abcdefghijklmnopqrstuvwxyz0123456789"},
    {"0109501101530003", "90A12345#2177", "[01]09501101530003", "[90]A12345[21]77"},
};

} // namespace

TEST_F(Gs1128CompositeTest, CcaAndCcbMatchZint) {
    for (const auto &c : kZintCases) {
        SCOPED_TRACE(std::string(c.linear) + "|" + c.cc);
        Encode(kGs1128CompositeAB, std::string(c.linear) + "|" + c.cc);
        ASSERT_EQ(gDataBarError, 0);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_GS1_128_CC, c.zintCc, c.zintLinear, 1)));
    }
}

TEST_F(Gs1128CompositeTest, CccMatchesZint) {
    for (const auto &c : kZintCases) {
        SCOPED_TRACE(std::string(c.linear) + "|" + c.cc);
        Encode(kGs1128CompositeC, std::string(c.linear) + "|" + c.cc);
        ASSERT_EQ(gDataBarError, 0);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_GS1_128_CC, c.zintCc, c.zintLinear, 3)));
    }
    // A large CC-C of many rows and columns.
    const std::string letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz!%&+:;<=>?_ABCDEFGHIJKLMNOP";
    Encode(kGs1128CompositeC, "0012345678901234567501095011015300033103001750|91" + letters + "#92" + letters);
    ASSERT_EQ(gDataBarError, 0);
    EXPECT_GT(StackedModules().size(), 10u);
    EXPECT_TRUE(
        SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_GS1_128_CC, "[91]" + letters + "[92]" + letters,
                                                        "[00]123456789012345675[01]09501101530003[3103]001750", 3)));
}

TEST_F(Gs1128CompositeTest, LinearComponentReadsAsGs1128) {
    Encode(kGs1128CompositeAB, "010950110153000310ABC|2112345");
    const DecodedSymbol d = DecodeLinearSymbol("Code128");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.symbologyId, "]C1");
    EXPECT_EQ(d.text, "010950110153000310ABC");
    // Without a 2-D component: the linear row alone, no linkage character.
    Encode(kGs1128CompositeAB, "0109501101530003");
    EXPECT_EQ(StackedModules().size(), 1u);
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "0109501101530003");
}

TEST_F(Gs1128CompositeTest, StartSetsAndLinkage) {
    struct Case {
        const char *text;
        int linkage;
        int start;     // start value: 103 A, 104 B, 105 C
        int linkValue; // value before the check value, -1 for none
    };
    static const Case kCases[] = {
        {"#1234567890123456", 1, 105, 101}, // FNC1 and 16 digits: set C; CC-A/B link from C
        {"#1234567890123456", 2, 105, 100}, // CC-C link from C
        {"#ABC123", 1, 103, 100},           // digits and upper case: set A
        {"#ABC123", 2, 103, 99},
        {"#AbC\x01", 1, 104, 100}, // lower case before a control character: set B, ends in A
        {"#abc", 1, 104, 99},
        {"#abc", 2, 104, 101},
        {"#12", 0, 105, -1}, // two digits that end the text: set C
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.text);
        unsigned char widths[400];
        const int count = EncodeCode128Widths(c.text, widths, c.linkage);
        ASSERT_GT(count, 3);
        const std::vector<int> v = Values(widths, count);
        EXPECT_EQ(v.front(), c.start);
        EXPECT_EQ(v.back(), 106);
        EXPECT_EQ(v[1], 102); // FNC1 first
        if (c.linkValue >= 0) {
            EXPECT_EQ(v[size_t(count) - 3], c.linkValue);
        }
        int check = v[0];
        for (int i = 1; i < count - 2; i++)
            check += v[size_t(i)] * i;
        EXPECT_EQ(v[size_t(count) - 2], check % 103);
        EXPECT_EQ(widths[6 * count + 1], 2); // the stop's final bar
        EXPECT_EQ(widths[0], 10);            // quiet zones
        EXPECT_EQ(widths[6 * count + 2], 10);
    }
}

TEST_F(Gs1128CompositeTest, LinearLengthLimit) {
    const std::string fortyEight(48, '7');
    Encode(kGs1128CompositeAB, fortyEight);
    EXPECT_EQ(gDataBarError, 0);
    EXPECT_GT(gElementCount, 0);
    Encode(kGs1128CompositeAB, fortyEight + "7");
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(gElementCount, 0);
    // 48 characters that need more than 42 values: refused rather than cut short.
    std::string alternating;
    for (int i = 0; i < 24; i++)
        alternating += "a\x01";
    Encode(kGs1128CompositeAB, alternating);
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(Gs1128CompositeTest, TooFewLinearValuesOrColumns) {
    // "#1" + link: start, FNC1, ..., check, stop is fewer than 9 values: no composite.
    Encode(kGs1128CompositeAB, "12|10A");
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(gElementCount, 0);
}

// A CC-C of many rows over a wide GS1-128 passes the 10,240 codes of the element buffer: the
// symbol is refused whole with the "too large" alert, never written in part.
TEST_F(Gs1128CompositeTest, SymbolLargerThanTheBufferIsRefused) {
    std::string cc = "91";
    for (int i = 0; i < 24; i++)
        cc += "abcdefghijklmnopqrstuvwxyz0123456789";
    Encode(kGs1128CompositeC, "0109501101530003#10abcdefghijklmnopqrstuvwxyz|" + cc);
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text, "Barcode too large for memory, reduce scale by half.");
    // The same component over a short linear symbol (fewer, narrower rows) fits.
    StandInClearShownMessages();
    Encode(kGs1128CompositeC, "0109501101530003|" + cc.substr(0, 100));
    EXPECT_EQ(gDataBarError, 0);
    EXPECT_TRUE(StandInShownMessages().empty());
}
