// Pharmacode and SICK: the bars of the numbers by value, the bar input, the wider gap on a
// coloured transparent label, the miniature size, and the standard rows compared module by
// module with zint's one-track Pharmacode.
#include "tests/symbology/linear_oracles.h"

#include "output/globals/colours.h"
#include "symbology/pharmacode.h"

#include <cstring>

namespace {

class PharmacodeTest : public LinearTest {};

constexpr int kPharmacode = 17, kSick = 12;

// The bars of the first row as "N"/"W" letters (spaces left out).
std::string BarLetters() {
    std::string s;
    for (long run : Runs(Row(0))) {
        if (run <= 0) continue;
        s += run >= 2500 ? 'W' : 'N';
    }
    return s;
}

} // namespace

TEST_F(PharmacodeTest, BarsOfNumbers) {
    struct Case {
        const char *data;
        const char *bars;
    };
    const Case cases[] = {
        {"1", "N"},
        {"2", "W"},
        {"3", "NN"},
        // 91 = 32 + 2 x 16 + 2 x 8 + 2 x 4 + 2 + 1.
        {"91", "NWWWNN"},
        {"131070", "WWWWWWWWWWWWWWWW"},
        {"4194302", "WWWWWWWWWWWWWWWWWWWWW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make(kPharmacode, 0, c.data), 0);
        EXPECT_EQ(BarLetters(), c.bars);
        EXPECT_EQ(HumanRow(), c.data);
    }
    // Out of range or not a whole number: no bars for it, so refused (it was made empty, or as
    // the number in front of a letter).
    for (const char *data : {"0", "-5", "4194303", "x12", "12x"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(Make(kPharmacode, 0, data), 1);
        EXPECT_EQ(gElementCount, 0);
    }
    EXPECT_EQ(Make(kPharmacode, 0, "12", "x"), 1);
}

TEST_F(PharmacodeTest, BarInput) {
    struct Case {
        const char *bars;
        int number;
    };
    const Case cases[] = {{"0", 1}, {"1", 2}, {"11", 6}, {"0110", 21}, {"000", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bars);
        EXPECT_EQ(PharmacodeFromBars(c.bars, int(std::strlen(c.bars))), c.number);
    }
    // Bar input 0110 is drawn and shown as 21.
    ASSERT_EQ(Make(kPharmacode, 2, "0110"), 0);
    EXPECT_STREQ(gCodeData, "21");
    EXPECT_EQ(gCodeDataLength, 2);
    EXPECT_EQ(HumanRow(), "21");
    const std::string bars = BarLetters();
    ASSERT_EQ(Make(kPharmacode, 0, "21"), 0);
    EXPECT_EQ(BarLetters(), bars);
    EXPECT_EQ(bars, "NWWN");
}

TEST_F(PharmacodeTest, RowsMatchZint) {
    const char *const kNumbers[] = {"3", "91", "131070", "21", "1234", "65535"};
    for (const char *n : kNumbers) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Make(kPharmacode, 0, n), 0);
        const auto zint = ZintModuleRows("PHARMA", n);
        ASSERT_EQ(zint.size(), 1u);
        EXPECT_EQ(ModuleBits(Row(0), 1000), zint[0]);
    }
}

TEST_F(PharmacodeTest, ExactElementsOfBothSizes) {
    // Standard: narrow 184, wide 184 184 184, each followed by the 2 mm space 124.
    ASSERT_EQ(Make(kPharmacode, 0, "5"), 0); // 5 = 2 x 2 + 1: wide, narrow
    EXPECT_EQ(Join(Row(0)), "184,184,184,124,184,124");
    // Miniature: narrow 190, wide 202, space 58, measured 350, 1000 and 650 micrometres.
    ASSERT_EQ(Make(kPharmacode, 1, "5"), 0);
    EXPECT_EQ(Join(Row(0)), "202,58,190,58");
    EXPECT_EQ(GetElementWidth(190), 350);
    EXPECT_EQ(GetElementWidth(202), 1000);
    EXPECT_EQ(GetElementWidth(58), -650);
}

TEST_F(PharmacodeTest, SecondCodeFromTheAddOnField) {
    ASSERT_EQ(Make(kPharmacode, 0, "3", "2"), 0);
    EXPECT_EQ(Join(Row(0)), "184,124,184,124,184,184,184,124");
}

TEST_F(PharmacodeTest, FurtherNumbersAreCutFromTheData) {
    ASSERT_EQ(Make(kPharmacode, 0, "91 3"), 0);
    EXPECT_EQ(BarLetters(), "NWWWNN");
    EXPECT_EQ(gCodeDataLength, 3);
}

TEST_F(PharmacodeTest, WiderGapBeforeTheLastBarOnAColouredTransparentLabel) {
    struct Case {
        int variant, transparent, cyan, magenta;
        const char *elements;
    };
    const Case cases[] = {
        {0, 1, 0, 80, "184,124,184,184,184,47,184,124"}, // 9 = 4 + 2 x 2 + 1: narrow, wide, narrow
        {0, 1, 80, 0, "184,124,184,184,184,47,184,124"},
        {0, 1, 60, 60, "184,124,184,184,184,124,184,124"}, // 60 % is not more than 60 %
        {0, 0, 0, 80, "184,124,184,184,184,124,184,124"},
        {1, 1, 0, 80, "190,58,202,61,190,58"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.transparent) + " " + std::to_string(c.cyan) +
                     " " + std::to_string(c.magenta));
        gTransparent = c.transparent;
        gBackgroundCyan = c.cyan;
        gBackgroundMagenta = c.magenta;
        ASSERT_EQ(Make(kPharmacode, c.variant, "9"), 0);
        EXPECT_EQ(Join(Row(0)), c.elements);
    }
}

TEST_F(PharmacodeTest, SickBinaryBars) {
    struct Case {
        const char *data;
        const char *addOn;
        const char *bars;
    };
    const Case cases[] = {
        {"100", "", "WWNNWNN"}, // 1100100
        {"64", "", "WNNNNNN"},
        {"1", "", "W"},
        {"32767", "", "WWWWWWWWWWWWWWW"},
        // The add-on field asks for a wider code: top weight 64 for 5.
        {"5", "64", "NNNNWNW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make(kSick, 0, c.data, c.addOn), 0);
        EXPECT_EQ(BarLetters(), c.bars);
    }
    // A value of 0, above 32767 or not a number has no bars: refused instead of an empty symbol.
    for (const char *data : {"0", "32768", "abc", "1x4"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(Make(kSick, 0, data), 1);
        EXPECT_EQ(gElementCount, 0);
    }
    // Each bar is followed by the 2 mm space.
    ASSERT_EQ(Make(kSick, 0, "2"), 0);
    EXPECT_EQ(Join(Row(0)), "184,184,184,124,184,124");
}
