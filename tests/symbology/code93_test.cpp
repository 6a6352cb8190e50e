// Code 93: symbols read back by zxing-cpp (which checks C and K and expands the shift
// characters) and zbarimg, the check characters by value, and the exact elements.
#include "tests/symbology/linear_oracles.h"

#include <cstring>

namespace {

class Code93Test : public LinearTest {
  protected:
    int Make93(const std::string &data, int noCheck) {
        gNoCheckDigit = noCheck;
        return Make(28, 0, data, "");
    }
};

// The four shift characters as typed: ($) (%) (/) (+).
const std::string kShiftDollar = "\xA2", kShiftPercent = "\xB0", kShiftSlash = "\xD6", kShiftPlus = "\xAD";

struct ReadCase {
    std::string data;
    int noCheck;
    std::string expect;
};

} // namespace

TEST_F(Code93Test, ZxingReadsDataAndVerifiesCAndK) {
    const ReadCase cases[] = {
        {"TEST93", 0, "TEST93"},
        {"CODE 93-. $/+%", 0, "CODE 93-. $/+%"},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        // Shift characters: the reader expands (+)E to "e", ($)M to carriage return, (/)A to "!".
        {"H" + kShiftPlus + "E" + kShiftPlus + "L" + kShiftPlus + "L" + kShiftPlus + "O", 0, "Hello"},
        {kShiftSlash + "A" + kShiftPercent + "V" + kShiftDollar + "M", 0, "!@\r"},
        // A check character of value 43: "K3" gives C = 3 + 2 x 20 = 43, drawn as ($).
        {"K3", 0, "K3"},
        // "*" typed in the data is left out of bars and checks alike.
        {"AC*D", 0, "ACD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make93(c.data, c.noCheck), 0);
        const DecodedSymbol d = DecodeFirstRow("Code93");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.expect);
    }
}

TEST_F(Code93Test, ZbarReadsCode93) {
    ASSERT_EQ(Make93("VINTREL 93", 0), 0);
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(Row(0)), TempDir()), "CODE-93:VINTREL 93");
}

TEST_F(Code93Test, CheckCharactersByValue) {
    struct Case {
        std::string data;
        std::string withChecks;
    };
    const Case cases[] = {
        // The standard's example: C = 464 mod 47 = 41 "+", K = 617 mod 47 = 6.
        {"TEST93", "TEST93+6"},
        // C of value 43 is the byte 162; K = 43 + 6 + 60 = 109, 109 mod 47 = 15 "F".
        {"K3", "K3\xA2"
               "F"},
        // "/" counts 40: C = 40 "/", K = 40 + 80 = 120, 120 mod 47 = 26 "Q".
        {"/", "//Q"},
        // Weights of C restart after 20: twenty-one "1" give 1 x (1 + ... + 20) + 1 = 211,
        // 211 mod 47 = 23 "N".
        {std::string(21, '1'), std::string(21, '1') + "N"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make93(c.data, 0), 0);
        const std::string encoded(gCodeData, std::strlen(gCodeData));
        if (c.data.size() == 21) {
            EXPECT_EQ(encoded.substr(0, 22), c.withChecks);
        } else {
            EXPECT_EQ(encoded, c.withChecks);
        }
        EXPECT_EQ(gCodeDataLength, int(c.data.size()));
        EXPECT_EQ(HumanRow(), c.data);
    }
}

TEST_F(Code93Test, ExactElements) {
    const std::string quiet = "128,128,128,128,128,128,128,128";
    const std::string start = "184,123,184,123,184,184,184,184,123"; // 111141
    const std::string stop = start + ",184";                         // + termination bar
    const std::string plus = "184,123,184,184,184,123,184,184,123";  // 113121
    ASSERT_EQ(Make93("+", 1), 0);
    EXPECT_EQ(Join(Row(0)), quiet + "," + start + "," + plus + "," + stop + "," + quiet);
    // Lower case has no pattern: refused, nothing drawn.
    EXPECT_EQ(Make93("+a", 1), 1);
    EXPECT_EQ(gElementCount, 0);
}
