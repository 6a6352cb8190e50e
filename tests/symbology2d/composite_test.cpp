// The 2-D composite components: compared module for module with zint's composite symbols of
// the same data (CC-A, CC-B and CC-C on DataBar, EAN/UPC and GS1-128), and the component
// sizes and codeword counts.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"
#include "tests/symbology2d/zint_oracle.h"

#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/composite.h"
#include "symbology2d/databar.h"
#include "symbology2d/gs1bits.h"

#include <cstring>
#include <string>

namespace {

class CompositeTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gHumanReadable = 0;
    }
    int Make(int variant, const std::string &data, const std::string &second = "") {
        return MakeCode(37, variant, data, second);
    }
};

// zint's GS1 syntax: AIs in square brackets.
std::string ZintGs1(std::string s) {
    for (char &c : s) {
        if (c == '(') c = '[';
        if (c == ')') c = ']';
    }
    return s;
}

// 2-D element strings of several lengths and encodation methods: general (method 0), date with
// batch (method 10), date alone, AI 90 (method 11), all three compaction modes, and long data
// that needs CC-B. (Left out of the comparison, where zint chooses another valid encoding:
// data that begins with AI 10 and no date, for which zint takes method 10 and this encoder
// method 0; and AI 90 data whose first non-digit after the prefix stands fifth, which zint
// starts in alphanumeric mode and this encoder in numeric mode.)
const char *const kComponentData[] = {
    "(21)12345678",
    "(17)010200(10)LOT7",
    "(11)991231",
    "(17)250101(21)ABCDEFG",
    "(90)A12345(21)77",
    "(90)12BABCDEFGH(21)A1",
    "(90)999ZXY123456(8004)1234567",
    "(90)3Q12(91)A",
    "(21)a.b/c*d,e(10)1",
    "(21)ABCDEFGHIJKLMNOPQRS(92)UVWXYZ0123456789abcdef",
    "(91)1234567890123456789012345678901234567890(10)XYZ",
    "(240)PARTNUMBER123(21)SERIAL4567(10)BATCH890",
};

} // namespace

TEST_F(CompositeTest, DataBarCompositesMatchZint) {
    struct Type {
        int variant;
        int symbology;
        const char *linear;
    };
    static const Type kTypes[] = {
        {0, BARCODE_DBAR_OMN_CC, "0501234567890"},
        {2, BARCODE_DBAR_STK_CC, "0501234567890"},
        {3, BARCODE_DBAR_OMNSTK_CC, "0501234567890"},
        {4, BARCODE_DBAR_LTD_CC, "0501234567890"},
    };
    for (const auto &t : kTypes) {
        for (const char *data : kComponentData) {
            SCOPED_TRACE(std::to_string(t.variant) + " " + data);
            ASSERT_EQ(Make(t.variant, std::string(t.linear) + "|" + data), 0);
            EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(t.symbology, ZintGs1(data), t.linear, 1)));
        }
    }
}

TEST_F(CompositeTest, ExpandedCompositesMatchZint) {
    static const char *const kLinear[] = {"(01)98898765432106", "(01)98898765432106(3103)001750", "(10)ABCD(21)123"};
    for (const char *linear : kLinear) {
        for (const char *data : kComponentData) {
            SCOPED_TRACE(std::string(linear) + " " + data);
            ASSERT_EQ(Make(5, std::string(linear) + "|" + data), 0);
            EXPECT_TRUE(SameRowsAsZint(StackedModules(),
                                       EncodeWithZint(BARCODE_DBAR_EXP_CC, ZintGs1(data), ZintGs1(linear), 1)));
            ASSERT_EQ(Make(6, std::string(linear) + "|" + data, "4"), 0);
            EXPECT_TRUE(SameRowsAsZint(StackedModules(),
                                       EncodeWithZint(BARCODE_DBAR_EXPSTK_CC, ZintGs1(data), ZintGs1(linear), 1, 2)));
        }
    }
}

// The EAN/UPC composite types make no symbol here, but their components are the 4-column
// (EAN-13, UPC-A), 3-column (EAN-8) and 2-column (UPC-E) CC-A/CC-B of this encoder.
TEST_F(CompositeTest, ComponentsOfEanAndUpcMatchZint) {
    struct Linear {
        int symbology;
        const char *primary;
        int columns;
    };
    static const Linear kLinear[] = {
        {BARCODE_EANX_CC, "331234567890", 4},
        {BARCODE_UPCA_CC, "01234567890", 4},
        {BARCODE_EANX_CC, "1234567", 3},
        {BARCODE_UPCE_CC, "0654321", 2},
    };
    for (const auto &l : kLinear) {
        for (const char *data : kComponentData) {
            SCOPED_TRACE(std::string(l.primary) + " " + data);
            // The data text as the maker hands it over: brackets removed, "#" after variable fields.
            gCodeFamily = 37;
            gCodeVariant = 0;
            std::string typed = std::string("|") + data;
            SplitCodeText(typed.c_str(), int(typed.size()), "", 0);
            InsertGs1Separators(1, "#");
            static char text[kCodeDataSize];
            std::snprintf(text, sizeof text, "%s", gCodeData + 1);
            static CcRowBuffer rows;
            int widths = 0;
            gDataBarError = 0;
            const int count = l.columns == 4   ? EncodeCompositeAB4(text, rows, &widths)
                              : l.columns == 3 ? EncodeCompositeAB3(text, rows, &widths)
                                               : EncodeCompositeAB2(text, rows, &widths);
            const ZintSymbol zint = EncodeWithZint(l.symbology, ZintGs1(data), l.primary, 1);
            if (!zint.ok) {
                EXPECT_EQ(count, 0) << zint.error; // too long for the component: both refuse
                continue;
            }
            ASSERT_GT(count, 0);
            ResetElementBuffer();
            AppendCompositeRows(nullptr, rows, count, widths);
            EXPECT_TRUE(SameLeadingRowsAsZint(StackedModules(), zint));
        }
    }
}

TEST_F(CompositeTest, ComponentSizes) {
    // 59 bits in 2 columns: the 5-row CC-A; one bit more than 167: the 17-row CC-B.
    gCompactionMode = 0;
    static const int kCapacity2[] = {59, 78, 88, 108, 118, 138, 167, 208, 256, 296, 336, 0};
    gCcCapacityTable = kCapacity2;
    int size = -1;
    EXPECT_EQ(GetUnusedBits(59, &size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(GetUnusedBits(168, &size), 40);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(GetUnusedBits(337, &size), -1);

    // "21" and 14 digits: method bit 0 + 8 pairs of 7 bits + end = 57 + 2 bits: the 5-row CC-A.
    char text[64] = "2112345678901234";
    static CcRowBuffer rows;
    int widths = 0;
    EXPECT_EQ(EncodeCompositeAB2(text, rows, &widths), 5);
    EXPECT_EQ(widths, 31);
    // A 4-column CC-A of 3 rows: 8 data and 4 error-correction codewords.
    std::strcpy(text, "10ABC");
    EXPECT_EQ(EncodeCompositeAB4(text, rows, &widths), 3);
    EXPECT_EQ(widths, 53);
    const int *codewords = nullptr;
    EXPECT_EQ(GetCompositeCodewords(&codewords), 12);
    // CC-B starts with 920 and the byte-compaction codeword.
    std::strcpy(text, "21ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop");
    const int ccb = EncodeCompositeAB4(text, rows, &widths);
    EXPECT_GE(ccb, 10);
    GetCompositeCodewords(&codewords);
    EXPECT_EQ(codewords[0], 920);
    EXPECT_TRUE(codewords[1] == 901 || codewords[1] == 924);
}

TEST_F(CompositeTest, EmptyComponentIsTheSmallestSize) {
    // "|" followed by nothing: the method bit and pad bits in the smallest size of the columns.
    ASSERT_EQ(Make(0, "0501234567890|"), 0);
    const ModuleMatrix m = StackedModules();
    EXPECT_EQ(m.size(), 3u + 2u); // 3 CC-A rows, separator, linear row
    ASSERT_EQ(Make(4, "0501234567890|"), 0);
    EXPECT_EQ(StackedModules().size(), 4u + 2u);
}

TEST_F(CompositeTest, InvalidComponentDataIsRefused) {
    // "$" belongs to no compaction mode: the component fails, and the data is refused whole
    // (no half symbol of the linear part alone is left to draw).
    EXPECT_EQ(Make(0, "0501234567890|(21)A$B"), 1);
    EXPECT_EQ(StackedModules().size(), 0u);
    EXPECT_EQ(gElementCount, 0);
}
