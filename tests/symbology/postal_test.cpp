// Postal codes: the RM4SCC check character and the POSTNET check digit by value, the height rows
// compared module by module with zint's RM4SCC, KIX, POSTNET and FIM, and the text rows.
#include "tests/symbology/linear_oracles.h"

#include <cstring>

namespace {

class PostalTest : public LinearTest {};

constexpr int kRoyalMail = 30, kPostnet = 31, kFim = 32;
constexpr int kPostalModule = 2540; // bar and space of 2540 micrometres

// Row r of the symbol as module bits, without the three leading spaces of RM4SCC and KIX.
std::string PostalRowBits(int r, int leadingSpaces) {
    std::string bits = ModuleBits(Row(r), kPostalModule, false);
    bits.erase(0, std::min(bits.size(), size_t(leadingSpaces)));
    return bits;
}

// The bar states of a four-state row set, one digit per bar: 1 tracker, 2 descender,
// 3 ascender, 4 full.
std::string BarStates() {
    const std::string upper = PostalRowBits(0, 3), lower = PostalRowBits(2, 3);
    const std::string middle = PostalRowBits(1, 3);
    std::string states;
    for (size_t i = 0; i < middle.size(); i += 2) {
        const bool up = i < upper.size() && upper[i] == '1';
        const bool down = i < lower.size() && lower[i] == '1';
        states += char('1' + (down ? 1 : 0) + (up ? 2 : 0));
    }
    return states;
}

} // namespace

TEST_F(PostalTest, RoyalMailCheckCharacter) {
    struct Case {
        const char *data;
        char check;
        const char *states; // start, data, check, stop
    };
    const Case cases[] = {
        // Row and column sums 1 and 1: check "0"; "0" is 1 1 4 4.
        {"0", '0',
         "3"
         "1144"
         "1144"
         "4"},
        // "A": row 2, column 5: check "A".
        {"A", 'A',
         "3"
         "2323"
         "2323"
         "4"},
        // "Z": sums 0 and 0 count as 6 and 6: check "Z".
        {"Z", 'Z',
         "3"
         "4411"
         "4411"
         "4"},
        // Lower case is encoded as capitals.
        {"z", 'Z',
         "3"
         "4411"
         "4411"
         "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make(kRoyalMail, 0, c.data), 0);
        EXPECT_EQ(gCodeData[gCodeDataLength], c.check);
        EXPECT_EQ(BarStates(), c.states);
        EXPECT_EQ(HumanRow(), std::string(1, char(std::toupper(c.data[0]))));
    }
}

TEST_F(PostalTest, RowsMatchZint) {
    struct Case {
        int family, variant;
        const char *data;
        const char *zintName;
        int leadingSpaces;
    };
    const Case cases[] = {
        {kRoyalMail, 0, "0", "RM4SCC", 3},
        {kRoyalMail, 0, "SN34RD1A", "RM4SCC", 3},
        {kRoyalMail, 0, "BX11LT1A", "RM4SCC", 3},
        {kRoyalMail, 1, "2500GG30250", "KIX", 3},
        {kRoyalMail, 1, "0A", "KIX", 3},
        {kPostnet, 0, "12345", "POSTNET", 0},
        {kPostnet, 0, "123456789", "POSTNET", 0},
        {kFim, 0, "A", "FIM", 0},
        {kFim, 0, "B", "FIM", 0},
        {kFim, 0, "C", "FIM", 0},
        {kFim, 0, "D", "FIM", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zintName) + " " + c.data);
        ASSERT_EQ(Make(c.family, c.variant, c.data), 0);
        const auto zint = ZintModuleRows(c.zintName, c.data);
        ASSERT_FALSE(zint.empty());
        for (size_t r = 0; r < zint.size(); r++) {
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(PostalRowBits(int(r), c.leadingSpaces), zint[r]);
        }
    }
}

TEST_F(PostalTest, KixHasNoStartStopOrCheckAndShowsEveryCharacter) {
    ASSERT_EQ(Make(kRoyalMail, 1, "0a"), 0);
    EXPECT_EQ(BarStates(), "1144"
                           "2323");
    EXPECT_EQ(HumanRow(), "0A");
    EXPECT_EQ(gCodeDataLength, 1);
}

TEST_F(PostalTest, HyphenIsDrawnAndCheckedAsX) {
    ASSERT_EQ(Make(kRoyalMail, 0, "A-"), 0);
    const std::string withHyphen = BarStates();
    const char check = gCodeData[gCodeDataLength];
    ASSERT_EQ(Make(kRoyalMail, 0, "AX"), 0);
    EXPECT_EQ(BarStates(), withHyphen);
    EXPECT_EQ(gCodeData[gCodeDataLength], check);
    // A space (typed inside a postcode) draws nothing and counts nothing.
    ASSERT_EQ(Make(kRoyalMail, 0, "A X"), 0);
    EXPECT_EQ(BarStates(), withHyphen);
    // Any other character without a pattern is refused.
    EXPECT_EQ(Make(kRoyalMail, 0, "A!X"), 1);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(PostalTest, PostnetCheckDigitAndRows) {
    struct Case {
        const char *data;
        char check;
    };
    const Case cases[] = {{"12345", '5'}, {"55", '0'}, {"12345-6789", '5'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make(kPostnet, 0, c.data), 0);
        EXPECT_EQ(gCodeData[gCodeDataLength], c.check);
        EXPECT_EQ(ElementRows().size(), 2u); // two height rows, no text row
    }
    // 55 and its check 0: frame, 01010 01010 11000, frame (1 tall, 0 short), tall bars in row 0.
    ASSERT_EQ(Make(kPostnet, 0, "55"), 0);
    EXPECT_EQ(ModuleBits(Row(0), kPostalModule, false), "100010001000001000100010100000001");
    EXPECT_EQ(ModuleBits(Row(1), kPostalModule, false), "101010101010101010101010101010101");
}

TEST_F(PostalTest, FimMarks) {
    // FIM C: six bars.
    ASSERT_EQ(Make(kFim, 0, "C"), 0);
    int bars = 0;
    for (long run : Runs(Row(0)))
        if (run > 0) bars++;
    EXPECT_EQ(bars, 6);
    // A first character other than A to D has no mark: refused, nothing drawn.
    EXPECT_EQ(Make(kFim, 0, "E"), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(gCodeDataError, 1);
}
