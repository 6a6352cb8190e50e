// GS1 DataBar front end, row writer and the linear DataBar symbols: read back by zxing-cpp
// (and zbarimg) where they read the type, compared module for module with zint where they do
// not (Limited, composites), and the exact widths, messages and data texts of the front end.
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

#include <cstring>
#include <string>

namespace {

class DataBarTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gHumanReadable = 0;
    }
    // Through the maker, as the program makes a code: family 37 with the variant.
    int Make(int variant, const std::string &data, const std::string &second = "") {
        return MakeCode(37, variant, data, second);
    }
    // Straight to the encoder with the data text as the maker hands it over.
    void Encode(int type, const std::string &data) {
        std::snprintf(gCodeData, sizeof gCodeData, "%s", data.c_str());
        gCodeDataLength = int(data.size());
        EncodeDataBar(type);
    }
    static std::string LastMessage() { return LastShownMessage(); }
};

// Row heights for the raster: linear rows tall, separators and CC rows thin.
std::vector<int> Heights(const ModuleMatrix &m, int tall) {
    std::vector<int> h;
    for (const auto &row : m) {
        int changes = 0;
        for (size_t i = 1; i < row.size(); i++)
            changes += row[i] != row[i - 1];
        h.push_back(row.size() < 120 && changes < 40 ? 1 : tall);
    }
    return h;
}

std::string Widths(const uint8_t *w, int from, int to) {
    std::string s;
    for (int i = from; i <= to; i++)
        s.append(s.empty() ? "" : ",").append(std::to_string(w[i]));
    return s;
}

} // namespace

// Checksum and finders of the standard's example number, without and with a 2-D component
// (checksum 65: finders 1,5,7 and 3,1,9 mirrored; checksum 30: 3,1,9 and 2,7,4).
TEST_F(DataBarTest, WidthsOfTheExampleNumber) {
    uint8_t w[42];
    ComputeDataBar14Widths("0501234567890", w, 0);
    EXPECT_EQ(Widths(w, 8, 12), "1,5,7,1,1");
    EXPECT_EQ(Widths(w, 29, 33), "1,1,9,1,3");
    ComputeDataBar14Widths("0501234567890", w, 1);
    EXPECT_EQ(Widths(w, 8, 12), "3,1,9,1,1");
    EXPECT_EQ(Widths(w, 29, 33), "1,1,4,7,2");
    int total = 0;
    for (uint8_t x : w)
        total += x;
    EXPECT_EQ(total, 92); // 96 modules with the guards
}

TEST_F(DataBarTest, LinearTypesDecodeToTheGtin) {
    struct Case {
        int variant;
        const char *data;
        const char *gtin; // zxing's text; its check digit by the GS1 rule
    };
    static const Case kCases[] = {
        {0, "0501234567890", "05012345678900"},
        {0, "2001234567890", "20012345678909"},
        {0, "1", "00000000000017"},
        {0, "9999999999999", "99999999999997"},
        {1, "0501234567890", "05012345678900"},
        {2, "0501234567890", "05012345678900"},
        {2, "7612345678900", "76123456789008"},
        {3, "0501234567890", "05012345678900"},
        {3, "0000000000000", "00000000000000"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + c.data);
        ASSERT_EQ(Make(c.variant, c.data), 0);
        const ModuleMatrix m = StackedModules();
        const DecodedSymbol d = DecodeRaster(RasterizeModules(m, 3, Heights(m, 14)), "DataBar");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.gtin);
        const std::string zbar = DecodeWithZbar(RasterizeModules(m, 3, Heights(m, 14)), TempDir());
        if (c.variant < 2) {
            EXPECT_EQ(zbar, std::string("DataBar:01") + c.gtin);
        }
    }
}

TEST_F(DataBarTest, TruncatedWritesTheRowsOfDataBar) {
    ASSERT_EQ(Make(0, "0501234567890|10ABC"), 0);
    const std::string omni = ElementList();
    ASSERT_EQ(Make(1, "0501234567890|10ABC"), 0);
    EXPECT_EQ(ElementList(), omni);
}

// zxing and zbar do not read Limited; zint makes the same modules for the same number.
TEST_F(DataBarTest, LimitedMatchesZint) {
    static const char *const kNumbers[] = {"0501234567890", "1999999999999", "0000000000000", "1234567890123"};
    for (const char *number : kNumbers) {
        SCOPED_TRACE(number);
        ASSERT_EQ(Make(4, number), 0);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_DBAR_LTD, number)));
    }
}

// A number above the range is refused with the type's alert (it was refused without a word, and the
// person saw no symbol and no reason).
TEST_F(DataBarTest, LimitedRefusesValuesAboveItsRange) {
    EXPECT_EQ(Make(4, "2000000000000"), 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(LastMessage(), "Not allowed in this code type Sorry");
    // With a 2-D component the limit applies to the number before the composite addition.
    EXPECT_EQ(Make(4, "1999999999999|10ABC"), 0);
    EXPECT_EQ(Make(4, "2000000000000|10ABC"), 1);
}

TEST_F(DataBarTest, StackedFormsMatchZint) {
    struct Case {
        int variant;
        int symbology;
        const char *number;
    };
    static const Case kCases[] = {
        {2, BARCODE_DBAR_STK, "0501234567890"},    {2, BARCODE_DBAR_STK, "7612345678900"},
        {3, BARCODE_DBAR_OMNSTK, "0501234567890"}, {3, BARCODE_DBAR_OMNSTK, "0000000000001"},
        {0, BARCODE_DBAR_OMN, "0501234567890"},    {0, BARCODE_DBAR_OMN, "3333333333333"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.number);
        ASSERT_EQ(Make(c.variant, c.number), 0);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(c.symbology, c.number)));
    }
}

TEST_F(DataBarTest, StackedOmniMiddlePatternIsTheSameForEveryValue) {
    ASSERT_EQ(Make(3, "0501234567890"), 0);
    const ModuleMatrix a = StackedModules();
    ASSERT_EQ(Make(3, "9876543210987"), 0);
    const ModuleMatrix b = StackedModules();
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(ModuleString(a[2]), ModuleString(b[2]));
    EXPECT_EQ(ModuleString(a[2]), "00000" + std::string("10101010101010101010101010101010101010101") + "0000");
}

TEST_F(DataBarTest, TooLongPrimaryDataShowsAlert71) {
    EXPECT_EQ(Make(0, "05012345678901"), 1);
    EXPECT_EQ(LastMessage(), "Primary data exceeds 13 digits, please enter 13 digits only.");
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(DataBarTest, CompositeSeparatorsStartAndEndWithFourLightModules) {
    static const char *const kData[] = {"0501234567890|10ABC", "1001234567890|17010200", "0000000000000|21X"};
    struct Type {
        int variant;
        size_t fromEnd; // rows from the separator under the 2-D rows to the end
    };
    static const Type kTypes[] = {{0, 2}, {2, 4}, {3, 6}, {4, 2}};
    for (const auto &t : kTypes) {
        for (const char *data : kData) {
            SCOPED_TRACE(std::to_string(t.variant) + " " + data);
            ASSERT_EQ(Make(t.variant, data), 0);
            const ModuleMatrix m = StackedModules();
            ASSERT_GT(m.size(), t.fromEnd);
            const std::string s = ModuleString(m[m.size() - t.fromEnd]);
            EXPECT_EQ(s.substr(0, 4), "0000");
            EXPECT_EQ(s.substr(s.size() - 4), "0000");
        }
    }
}

// The row writer: the colour a row starts with, guards, and reversed rows.
TEST_F(DataBarTest, RowWriterColoursAndGuards) {
    static const uint8_t kWidths[] = {1, 2, 3, 4};
    DataBarParams p{};
    InitDataBarParams(&p);
    struct Case {
        int guards, lightFirst, reversed, count;
        const char *modules;
    };
    static const Case kCases[] = {
        {0, 1, 0, 4, "0110001111"},
        {1, 1, 0, 4,
         "01"
         "0110001111"
         "01"},
        {0, 0, 0, 3, "100111"},
        {1, 0, 0, 3,
         "10"
         "100111"
         "01"},
        // Reversed with an even count: the first colour flips, so each width keeps its colour.
        {0, 1, 1, 4, "1111000110"},
        {0, 1, 1, 3, "000110"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.modules);
        ResetElementBuffer();
        const RowPattern row{c.count, 0, 0, c.guards, 1, c.lightFirst, c.reversed, kWidths};
        AppendDataBarRow(&p, &row, 1);
        const ModuleMatrix m = StackedModules();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(ModuleString(m[0]), c.modules);
        EXPECT_EQ(gElementBuffer[gElementCount - 1], kRowEnd);
    }
}

// Human-readable text and data texts after encoding. Short data is padded to 13 digits before
// its check digit is computed (stale bytes of an earlier text never count), the 2-D part is not
// part of the GTIN, and the lengths are those of the texts.
TEST_F(DataBarTest, DataTextsAfterEncoding) {
    struct Case {
        int variant;
        int human;
        const char *data;
        const char *text; // gCodeData and gHumanText afterwards
        const char *row;  // human-readable row, "" when off
    };
    static const Case kCases[] = {
        {0, 1, "0501234567890", "05012345678900", "(01)05012345678900"},
        {0, 0, "0501234567890", "05012345678900", ""},
        {0, 0, "12345", "00000000123457", ""},
        {0, 1, "12345|10ABC", "00000000123457", "(01)00000000123457"},
        {5, 1, "(01)98898765432106(3103)001750", "(01)98898765432106(3103)001750", "(01)98898765432106(3103)001750"},
        {5, 0, "(01)98898765432106(10)AB12", "(01)98898765432106(10)AB12", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.data);
        std::memset(gCodeData, '9', 60); // stale bytes of a longer, earlier text
        gHumanReadable = c.human;
        ASSERT_EQ(Make(c.variant, c.data), 0);
        EXPECT_STREQ(gCodeData, c.text);
        EXPECT_STREQ(gHumanText, c.text);
        EXPECT_EQ(gCodeDataLength, int(std::strlen(c.text)));
        EXPECT_EQ(gHumanTextLength, int(std::strlen(c.text)));
        const auto rows = ElementRows();
        std::string row;
        if (c.human == 1)
            for (uint8_t code : rows.back())
                row += char(code);
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(DataBarTest, CouponCaption) {
    gHumanReadable = 1;
    // AI 8110: prefix-length digit 1, so a 7-digit company prefix, then the 6-digit offer code.
    ASSERT_EQ(Make(7, "(8110)10614141123456", ""), 0);
    EXPECT_STREQ(gCaptionText, "0614141-123456");
    EXPECT_EQ(gCaptionLength, 14);
}

TEST_F(DataBarTest, CompositeTypesOfEanAndUpcWriteNothing) {
    for (int type = kCompositeUpcA; type <= kCompositeEan8; type++) {
        Encode(type, "0501234567890|10ABC");
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gDataBarError, 0);
    }
    Encode(14, "0501234567890");
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(gElementCount, 0);
}
