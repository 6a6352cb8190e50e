// MSI and Plessey: the check digits and CRC characters by value, the text rows, the exact bit
// elements, and the narrow/wide runs compared with zint's MSI Plessey and UK Plessey (no reader
// here reads either).
#include "tests/symbology/linear_oracles.h"

#include "symbology/msi.h"

#include <cstring>

namespace {

class MsiTest : public LinearTest {
  protected:
    int MakeMsi(int family, int variant, const std::string &data, int noCheck) {
        gNoCheckDigit = noCheck;
        return Make(family, variant, data, "");
    }
};

constexpr int kMsi = 35, kPlessey = 20;

// A 0 bit is a narrow bar and a wide space, a 1 bit a wide bar and a narrow space (level 0).
std::string Bits(const std::string &bits) {
    std::string s;
    for (char b : bits) {
        if (b != '0' && b != '1') continue;
        if (!s.empty()) s += ',';
        s += b == '1' ? "140,128" : "130,129";
    }
    return s;
}

} // namespace

TEST_F(MsiTest, CheckCharactersAndTextRows) {
    struct Case {
        int family, variant;
        const char *data;
        const char *encoded; // gCodeData after encoding: the data and all check characters
        const char *human;
    };
    const Case cases[] = {
        {kMsi, 0, "1234567", "12345674", "1234567"},
        {kMsi, 2, "123456", "12345666", "1234566"},
        {kMsi, 1, "123456", "12345666", "1234-566"},
        {kPlessey, 0, "12345678", "12345678D9", "12345678"},
        {kPlessey, 1, "12345678", "12345678D9", "123 456 78"},
        {kPlessey, 0, "0", "000", "0"},
        {kPlessey, 0, "1", "173", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.variant) + " " + c.data);
        ASSERT_EQ(MakeMsi(c.family, c.variant, c.data, 0), 0);
        EXPECT_STREQ(gCodeData, c.encoded);
        EXPECT_EQ(HumanRow(), c.human);
    }
    // Characters without a value have no bits: refused, where they drew nothing and the symbol
    // carried other data than typed.
    for (int family : {kPlessey, kMsi}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(MakeMsi(family, 0, "12a34567", 0), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_STREQ(gCodeData, "12a34567");
    }
}

TEST_F(MsiTest, NoCheckDigitShowsTheDataWithItsSeparators) {
    ASSERT_EQ(MakeMsi(kMsi, 1, "123456", 1), 0);
    EXPECT_EQ(HumanRow(), "1234-56");
    ASSERT_EQ(MakeMsi(kPlessey, 1, "12345678", 1), 0);
    EXPECT_EQ(HumanRow(), "123 456 78");
    EXPECT_STREQ(gCodeData, "12345678");
}

TEST_F(MsiTest, ExactBitElements) {
    // MSI: start 1, the bits most significant first, stop 0 0.
    ASSERT_EQ(MakeMsi(kMsi, 0, "0", 1), 0);
    EXPECT_EQ(Join(Row(0)), Bits("1 0000 00"));
    ASSERT_EQ(MakeMsi(kMsi, 0, "1234567", 0), 0);
    EXPECT_EQ(Join(Row(0)), Bits("1 0001 0010 0011 0100 0101 0110 0111 0100 00"));
    // Plessey: start 1101, the bits least significant first ("A" is 0101), then the
    // termination wide bar + wide space, 0, narrow bar + narrow space, 1 1.
    ASSERT_EQ(MakeMsi(kPlessey, 0, "1A", 1), 0);
    EXPECT_EQ(Join(Row(0)), Bits("1101 1000 0101") + ",140,129," + Bits("0") + ",130,128," + Bits("11"));
}

TEST_F(MsiTest, RunsMatchZint) {
    struct Case {
        int family, variant;
        const char *data;
        const char *zintName;
        const char *zintOptions;
    };
    const Case cases[] = {
        {kMsi, 0, "1234567", "MSI_PLESSEY", "--vers=1"},    {kMsi, 2, "123456", "MSI_PLESSEY", "--vers=2"},
        {kMsi, 0, "0123456789", "MSI_PLESSEY", "--vers=1"}, {kPlessey, 0, "12345678", "PLESSEY", ""},
        {kPlessey, 0, "0123456789ABCDEF", "PLESSEY", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zintName) + " " + c.data);
        ASSERT_EQ(MakeMsi(c.family, c.variant, c.data, 0), 0);
        const auto zint = ZintModuleRows(c.zintName, c.data, c.zintOptions);
        ASSERT_EQ(zint.size(), 1u);
        EXPECT_EQ(RunClasses(Row(0)), RunClassesOfBits(zint[0]));
    }
}

TEST_F(MsiTest, PlesseyCrcOfATextAppendsTwoCharacters) {
    std::strcpy(gCodeData, "12345678");
    gCodeDataLength = 8;
    gHumanTextLength = 8;
    AppendPlesseyCrc(gCodeData);
    EXPECT_STREQ(gCodeData, "12345678D9");
    EXPECT_EQ(gCodeDataLength, 10);
    EXPECT_EQ(gHumanTextLength, 10);
}

TEST_F(MsiTest, HumanTextLengthStaysInsideItsArray) {
    // A text of the longest length whose characters mostly have no MSI value: the check digits
    // used to push gHumanTextLength past the end of gHumanText.
    const std::string data = std::string(kCodeDataSize - 4, 'Z') + "123";
    for (int variant : {0, 2}) {
        SCOPED_TRACE(variant);
        MakeMsi(kMsi, variant, data, 0);
        EXPECT_GE(gHumanTextLength, 0);
        EXPECT_LT(gHumanTextLength, kCodeDataSize);
    }
}

TEST_F(MsiTest, CodeSumCheckDigitIsTheSumOfTheCodesModTen) {
    // "AB1": 65 + 66 + 49 = 180, digit 0; "A": 65, digit 5.
    std::strcpy(gCodeData, "AB1");
    gCodeDataLength = 3;
    gHumanTextLength = 3;
    AppendCodeSumCheckDigit(gCodeData);
    EXPECT_STREQ(gCodeData, "AB10");
    EXPECT_EQ(gCodeDataLength, 4);
    EXPECT_EQ(gHumanTextLength, 4);
    std::strcpy(gCodeData, "A");
    gCodeDataLength = 1;
    AppendCodeSumCheckDigit(gCodeData);
    EXPECT_STREQ(gCodeData, "A5");
}
