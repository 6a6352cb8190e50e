// Telepen: the check characters and compaction by value, the text rows of the forms, and the
// rows compared module by module with zint's Telepen and Telepen Numeric (no reader here reads
// Telepen).
#include "tests/symbology/linear_oracles.h"

#include "symbology/maker.h"
#include "symbology/telepen.h"

#include <cstring>

namespace {

class TelepenTest : public LinearTest {
  protected:
    int MakeTelepen(int variant, const std::string &data, const std::string &addOn = "") {
        gNoCheckDigit = 0;
        return Make(36, variant, data, addOn);
    }
};

void SetData(const char *text) {
    std::strcpy(gCodeData, text);
    gCodeDataLength = int(std::strlen(text));
}

std::vector<int> SymbolCharacters() {
    std::vector<int> values;
    for (int i = 0; i < gCodeDataLength; i++)
        values.push_back(uint8_t(gCodeData[i]));
    return values;
}

} // namespace

TEST_F(TelepenTest, CheckCharactersAndCompaction) {
    // ASCII AB: 65 + 66 = 131, 131 mod 127 = 4, check 123.
    SetData("AB");
    AppendTelepenCheck();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{65, 66, 123}));

    // Limerick 123456: padded to 0123456, weighted sum 77 gives "0"; pairs 28, 50, 72, 87;
    // 237 mod 127 = 110, check 17.
    SetData("123456");
    PadToOddLength();
    EXPECT_EQ(AppendLimerickCheckDigit(), '0');
    CompactTelepenDigits();
    AppendTelepenCheck();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{28, 50, 72, 87, 17}));

    // Numeric 14, 12345: padded to 012345, pairs 28, 50, 72, check 104.
    SetData("12345");
    PadToEvenLength();
    CompactTelepenDigits();
    AppendTelepenCheck();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{28, 50, 72, 104}));

    // Form 16, 123456789: weighted sum 162 gives 3; pairs of 1234567893, check 100.
    SetData("123456789");
    EXPECT_EQ(AppendTelepenMod11CheckDigit(), '3');
    PadToEvenLength();
    CompactTelepenDigits();
    AppendTelepenCheck();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{39, 61, 83, 105, 120, 100}));

    // Form 17, 1234567: weighted sum 112 gives 9; 103 and 15 in front, check 101.
    SetData("1234567");
    EXPECT_EQ(AppendLimerickCheckDigit(), '9');
    CompactTelepenDigits();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{39, 61, 83, 106}));

    // A pair ending in X (the Limerick digit 10) compacts to 17 to 26.
    SetData("1X9X");
    CompactTelepenDigits();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{18, 26}));

    // A sum of 0 gives 127.
    gCodeData[0] = 0;
    gCodeDataLength = 0;
    AppendTelepenCheck();
    EXPECT_EQ(SymbolCharacters(), (std::vector<int>{127}));
}

TEST_F(TelepenTest, TextRowsOfTheForms) {
    struct Case {
        int variant;
        const char *data;
        const char *addOn;
        const char *human;
        const char *dataAfter; // gCodeData when the code is made
    };
    const Case cases[] = {
        {0, "AB", "", "AB", "AB"},
        {3, "123456", "", "1234560", "123456"},
        {14, "12345", "", "12345", "12345"},
        {12, "12345", "", "12345", "12345"},
        {16, "123456789", "", "123 456789 3", "123 456789 3"},
        {17, "1234567", "", "WP P1234567 9", "WP P1234567 9"},
        {2, "1234567890123", "", "1  2345  67890123  7", "1234567890123"},
        // The add-on field chooses a numeric form for plain Telepen.
        {0, "12345", "4", "12345", "12345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant));
        ASSERT_EQ(MakeTelepen(c.variant, c.data, c.addOn), 0);
        EXPECT_EQ(HumanRow(), c.human);
        EXPECT_EQ(std::string(gCodeData, size_t(gCodeDataLength)), c.dataAfter);
    }
}

TEST_F(TelepenTest, CharacterPatternOfZero) {
    // "0" (48, even parity) is 3,1,3,1,1,1,1,1,3,1 in 1 mm modules.
    SetData("0");
    gCodeFamily = 36;
    gElementCount = 0;
    AppendTelepenChar(0);
    EXPECT_EQ(ElementList(), "184,184,184,123,184,184,184,123,184,123,184,123,184,184,184,123");
    // Value 127 is sixteen single modules; values above 127 draw nothing.
    gElementCount = 0;
    gCodeData[0] = char(127);
    AppendTelepenChar(0);
    EXPECT_EQ(ElementList(), "184,123,184,123,184,123,184,123,184,123,184,123,184,123,184,123");
    gElementCount = 0;
    gCodeData[0] = char(200);
    AppendTelepenChar(0);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(TelepenTest, RowsMatchZintModuleForModule) {
    struct Case {
        int variant;
        const char *data;
        const char *addOn;
        const char *zintName;
        const char *zintData;
    };
    const Case cases[] = {
        {0, "AB", "", "TELEPEN", "AB"},
        {0, "Telepen1972!", "", "TELEPEN", "Telepen1972!"},
        {14, "12345", "", "TELEPEN_NUM", "12345"},
        {15, "123456", "", "TELEPEN_NUM", "123456"},
        {0, "9876543210", "5", "TELEPEN_NUM", "9876543210"},
        // Dynix: the digit 7 goes into the ASCII symbol.
        {2, "1234567890123", "", "TELEPEN", "12345678901237"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant));
        ASSERT_EQ(MakeTelepen(c.variant, c.data, c.addOn), 0);
        const auto zint = ZintModuleRows(c.zintName, c.zintData);
        ASSERT_EQ(zint.size(), 1u);
        EXPECT_EQ(ModuleBits(Row(0), 1000), zint[0]);
    }
}

TEST_F(TelepenTest, BytesWithoutPatternAreRefused) {
    // Bytes above 127 have no bars in the full form, non-digits none in the numeric forms: the
    // symbol carried other data than typed.
    EXPECT_EQ(MakeTelepen(0, "A\xE9"
                             "B"),
              1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(MakeTelepen(12, "12A4"), 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_EQ(MakeTelepen(0, "AB"), 0);
}

TEST_F(TelepenTest, Numeric12HasItsOwnStartAndStop) {
    ASSERT_EQ(MakeTelepen(12, "12"), 0);
    const auto row = Row(0);
    // 7 quiet spaces, start 111111113113, pair 12 (39), check 127 - 39 = 88, stop, 7 spaces.
    const std::string bits = ModuleBits(row, 1000);
    EXPECT_EQ(bits.substr(0, 16), "1010101011101000");
    EXPECT_EQ(bits.substr(bits.size() - 15), "111010001010101");
}
