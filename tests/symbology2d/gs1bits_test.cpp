// GS1 bit-field compaction: method headers, mode switching, the end of the numeric mode, pad
// bits and the size rules, as exact bit strings (worked out by hand from the code values of
// ISO/IEC 24723). Whole symbols built on these fields are compared with zint in composite_test
// and databarexpanded_test.
#include "tests/support/fixture.h"

#include "symbology2d/databar.h"
#include "symbology2d/gs1bits.h"

#include <cstring>
#include <string>

namespace {

// The capacities of a small imaginary component, so that the sizes are easy to reach.
const int kCapacities[] = {20, 40, 60, 0};

class Gs1BitsTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gCompactionMode = 0;
        gCcCapacityTable = kCapacities;
        gDataBarError = 0;
    }
    // The field of text as a string of 0 and 1, or "fail".
    std::string Field(const char *data, int *size = nullptr) {
        char text[256];
        std::snprintf(text, sizeof text, "%s", data);
        uint8_t bits[kGs1BitBufferBytes] = {};
        const int result = CompactGs1Data(text, bits);
        if (size) *size = result;
        if (result < 0) return "fail";
        std::string s;
        for (int i = 0; i < gCcCapacityTable[result]; i++)
            s += char('0' + GetBit(bits, i));
        return s;
    }
};

} // namespace

TEST_F(Gs1BitsTest, FieldsBitForBit) {
    struct Case {
        const char *data;
        const char *bits;
        const char *why;
    };
    static const Case kCases[] = {
        // Method 0; "21","34" as numeric pairs (a*11+b+8); the end: zeros to the size, at most 4.
        {"2134",
         "0"
         "0011111"
         "0101101"
         "0000"
         "0",
         "general method, numeric pairs, end latch, then pad"},
        // A single last digit with 4 to 6 bits left: the 4-bit form (digit + 1) and zeros.
        {"213456",
         "0"
         "0011111"
         "0101101"
         "1000101"
         "0000"
         "00100"
         "00100"
         "0010",
         "numeric end after pairs: 4 zeros, then pad 00100 repeated and cut"},
        // A single last digit with 4 to 6 bits left: the 4-bit form (digit + 1) and zeros;
        // here the field then ends exactly at the end of the 20-bit size: no pad bits.
        {"21345",
         "0"
         "0011111"
         "0101101"
         "0110"
         "0",
         "single last digit with 5 bits left: 4-bit form, no pad"},
        // Alphanumeric: latch 0000, letters 6 bits (letter - 'A' + 32), digits 5 bits (digit + 5).
        {"21A1",
         "0"
         "0011111"
         "0000"
         "100000"
         "00110"
         "00",
         "latch to alphanumeric"},
        // ISO/IEC 646: latch 00100 from alphanumeric, lower case 7 bits (letter - 7).
        {"21a",
         "0"
         "0011111"
         "0000"
         "00100"
         "1011010"
         "00100"
         "00100"
         "001",
         "latch to ISO/IEC 646, then pad 00100 repeated and cut"},
        // Method 10: date from characters 2-7 (YY*384 + (MM-1)*32 + DD), AI bit 0 for 11.
        {"11991231",
         "10"
         "1001010111111111"
         "0",
         "method 10, AI 11, nothing after it (padded)"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.data) + ": " + c.why);
        const std::string field = Field(c.data);
        ASSERT_NE(field, "fail");
        EXPECT_EQ(field.substr(0, std::strlen(c.bits)), c.bits);
    }
}

TEST_F(Gs1BitsTest, MethodHeaders) {
    // "11" or "17" with at least 8 characters: method 10 with the AI bit; "21": method 0.
    EXPECT_EQ(Field("17991231").substr(0, 19), "10"
                                               "1001010111111111"
                                               "1");
    EXPECT_EQ(Field("11991231").substr(0, 19), "10"
                                               "1001010111111111"
                                               "0");
    EXPECT_EQ(Field("21991231").substr(0, 1), "0");
    EXPECT_EQ(Field("1799123").substr(0, 1), "0"); // 7 characters: no date method
    // The date method followed by AI 10: the lot goes on without its AI, in numeric mode.
    gCcCapacityTable = kCapacities + 2; // 60 bits
    EXPECT_EQ(Field("119912311012").substr(0, 31), "10"
                                                   "1001010111111111"
                                                   "0"
                                                   "0010101"
                                                   "0000"
                                                   "0");
    // AI 90: method 11, then the mode bits, the following-AI bits and the prefix number/letter.
    const std::string ai90 = Field("90A1");
    EXPECT_EQ(ai90.substr(0, 2), "11");
}

TEST_F(Gs1BitsTest, RefusedData) {
    EXPECT_EQ(Field("21A$B"), "fail");
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(FindInvalidCharacter("21A$B"), 3);
    EXPECT_EQ(FindInvalidCharacter("21a-b.c/d*e,f!\"%&'()+:;<=>?_ ^#"), -1);
    for (const char *bad : {"[", "]", "{", "}", "\\", "`", "|", "~", "@", "\x7f", "\xe9", "\t"})
        EXPECT_EQ(FindInvalidCharacter(bad), 0) << int((unsigned char)bad[0]);
    gDataBarError = 0;
    EXPECT_EQ(Field("2112345678901234567890"), "fail"); // more than the largest size holds
    EXPECT_EQ(gDataBarError, 1);
}

TEST_F(Gs1BitsTest, PutBitsStaysInsideTheBuffer) {
    uint8_t bits[kGs1BitBufferBytes] = {};
    PutBits(bits, 8 * kGs1BitBufferBytes - 4, 4, 15);
    EXPECT_EQ(gDataBarError, 0);
    EXPECT_EQ(bits[kGs1BitBufferBytes - 1], 0x0F);
    PutBits(bits, 8 * kGs1BitBufferBytes - 3, 4, 15);
    EXPECT_EQ(gDataBarError, 1);
    gDataBarError = 0;
    PutBits(bits, 0, 17, 1);
    EXPECT_EQ(gDataBarError, 1);
    EXPECT_EQ(bits[0], 0);
}

TEST_F(Gs1BitsTest, CccSizeRule) {
    gCompactionMode = -1;
    int size = 0;
    // 10 bytes: 9 data codewords + 3 + 8 EC over 10 columns: 3 rows (minimum), then as many
    // columns as three rows need, at least 4.
    gCccColumns = 10;
    EXPECT_GE(GetUnusedBits(80, &size), 0);
    EXPECT_EQ(gCccEccCount, 8);
    EXPECT_EQ(gCccRows, 3);
    EXPECT_EQ(gCccColumns, 7);
    // 400 bytes: 334 codewords; with 32 EC codewords they pass 352, so 64; 401 codewords over
    // 20 columns: 21 rows.
    gCccColumns = 20;
    EXPECT_GE(GetUnusedBits(3200, &size), 0);
    EXPECT_EQ(gCccEccCount, 64);
    EXPECT_EQ(gCccRows, 21);
    EXPECT_EQ(gCccColumns, 20);
    // More than 863 data codewords, or more than 90 rows: no size.
    gCccColumns = 20;
    EXPECT_EQ(GetUnusedBits(8 * 1040, &size), -1);
    gCccColumns = 4;
    EXPECT_EQ(GetUnusedBits(8 * 500, &size), -1);
}
