// Code 128 and GS1-128: code-set choices and function characters read back by zxing-cpp and
// zbarimg, GS1 data decoded as GS1, the variants' data and check characters, the forms
// without a check character pinned as element lists, and the refusals.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Row = std::vector<uint8_t>;

class Code128Test : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 10;
        gHumanReadable = 1;
    }
    int Make(int family, int variant, const std::string &data) { return MakeCode(family, variant, data); }
};

std::string Text(const Row &row) {
    return std::string(row.begin(), row.end());
}

std::string HumanText() {
    return std::string(gHumanText, size_t(gHumanTextLength));
}

// The symbol values of the translated text left in gCodeData (start to check character).
std::vector<int> SymbolValues() {
    std::vector<int> values;
    for (int i = 0; i < gCodeDataLength; i++) {
        const int b = uint8_t(gCodeData[i]);
        values.push_back(b == 9 ? 73 : b == 10 ? 74 : b == 13 ? 77 : b - 32);
    }
    return values;
}

std::string LastAlert() {
    const auto &shown = StandInShownMessages();
    return shown.empty() ? std::string() : shown.back().text;
}

// Code 128 patterns (ISO/IEC 15417) in the 0.33 mm glyphs: bars of 1-4 modules are 190, 196,
// 254, 208; spaces 59, 59 59, 61, 63.
const char *const kStartB = "196,59,190,59,59,190,63";    // 211214
const char *const kFnc1 = "208,59,190,59,254,59";         // 411131
const char *const kDigit1 = "190,59,59,254,59,59,196,59"; // "1" 123221
const char *const kDigit0 = "190,59,59,254,59,196,59,59"; // "0" 123122
const char *const kLetterA = "190,59,190,61,196,61";      // 111323
const char *const kLetterB = "190,61,190,59,196,61";      // 131123
const char *const kStop = "196,61,254,59,190,59,196";     // 2331112
const char *const kQuiet = "59,59,59,59,59,59,59";

std::string Join(std::initializer_list<const char *> parts) {
    std::string s;
    for (const char *p : parts)
        s.append(s.empty() ? "" : ",").append(std::string(p));
    return s;
}

struct SetCase {
    int variant;
    const char *data;        // as typed (escapes included)
    std::vector<int> values; // expected symbol values, start to last data character
    const char *decoded;     // zxing's text
};

// The code-set choices: runs of four or more digits in set C, the rest in set B; set A only
// by its start (5 / 5) and for HT, LF and CR.
const SetCase kSetCases[] = {
    {0, "12345678", {105, 12, 34, 56, 78}, "12345678"},
    {0, "123", {104, 17, 18, 19}, "123"},
    {0, "AB12345", {104, 33, 34, 17, 99, 23, 45}, "AB12345"},
    {0, "12345AB", {105, 12, 34, 100, 21, 33, 34}, "12345AB"},
    {0, "AB1234CD", {104, 33, 34, 99, 12, 34, 100, 35, 36}, "AB1234CD"},
    {0, "A\\tB", {104, 33, 101, 73, 100, 34}, "A\tB"},
    {0, "ab 123456", {104, 65, 66, 0, 99, 12, 34, 56}, "ab 123456"},
    {5, "AB\\r", {103, 33, 34, 77}, "AB\r"},
    {5, "Ab", {103, 33, 98, 66}, "Ab"}, // SHIFT reads the b in set B
    {8, "12345678", {104, 17, 18, 19, 20, 21, 22, 23, 24}, "12345678"},
    {0, "\\4A", {104, 100, 33}, "\xC3\x81"}, // FNC4 in set B: A + 128
};

} // namespace

TEST_F(Code128Test, CodeSetChoicesDecode) {
    for (const auto &c : kSetCases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make(5, c.variant, c.data), 0);
        std::vector<int> values = SymbolValues();
        ASSERT_FALSE(values.empty());
        values.pop_back(); // the check character, judged by the readers
        EXPECT_EQ(values, c.values);
        const DecodedSymbol d = DecodeLinearSymbol("Code128");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.decoded);
        EXPECT_EQ(d.symbologyId, "]C0");
    }
}

TEST_F(Code128Test, ZbarReadsTheSameSymbols) {
    static const char *const kData[] = {"12345678", "AB12345", "12345AB", "AB1234CD", "Code 128"};
    for (const char *data : kData) {
        SCOPED_TRACE(data);
        ASSERT_EQ(Make(5, 0, data), 0);
        const auto rows = ElementRows();
        EXPECT_EQ(DecodeWithZbar(RasterizeRow(rows[0]), TempDir()), std::string("CODE-128:") + data);
    }
}

TEST_F(Code128Test, VariantsWithoutCheckCharacterArePinned) {
    gHumanReadable = 0;
    ASSERT_EQ(Make(5, 1, "AB"), 0);
    EXPECT_EQ(ElementList(0, gElementCount - 1), Join({kQuiet, kStartB, kLetterA, kLetterB, kStop, kQuiet}));
    // Variant 0 carries the check value 102 ((104 + 33 + 2 x 34) mod 103), the FNC1 pattern.
    ASSERT_EQ(Make(5, 0, "AB"), 0);
    EXPECT_EQ(ElementList(0, gElementCount - 1), Join({kQuiet, kStartB, kLetterA, kLetterB, kFnc1, kStop, kQuiet}));
    // EAN128 (Special): Start B, FNC1, the AI digits and the batch in set B, no check.
    ASSERT_EQ(Make(7, 1, "(10)AB"), 0);
    EXPECT_EQ(ElementList(0, gElementCount - 1),
              Join({kQuiet, kStartB, kFnc1, kDigit1, kDigit0, kLetterA, kLetterB, kStop, kQuiet}));
}

TEST_F(Code128Test, Gs1128DecodesAsGs1) {
    struct Case {
        int variant;
        const char *data;
        const char *decoded; // zxing's text: the AIs without brackets, GS after a variable field
        const char *human;
    };
    static const Case kCases[] = {
        {0, "(01)09501101530003(10)ABC",
         "0109501101530003"
         "10ABC",
         "(01)09501101530003(10)ABC"},
        {0, "(01)09501101530003(10)ABC(21)XYZ",
         "0109501101530003"
         "10ABC\x1D"
         "21XYZ",
         "(01)09501101530003(10)ABC(21)XYZ"},
        // The GTIN typed with 13 digits gets its check digit; the text shows it.
        {0, "(01)0950110153000(10)ABC",
         "0109501101530003"
         "10ABC",
         "(01)09501101530003(10)ABC"},
        {0, "(10)AB 12", "10AB12", "(10)AB 12"}, // spaces kept in the text only
        {0, "\\1(10)AB", "10AB", "(10)AB"},      // FNC1 typed: one, not two
        {0, "(10)A\\d066", "10AB", "(10)AB"},    // a byte escape shows its character
        {10, "0950110153000", "0109501101530003", "(01)09501101530003"},
        {12, "00123456700000001", "00001234567000000017", "(00)001234567000000017"},
        {15, "(17)260101(10)LOT7",
         "17260101"
         "10LOT7",
         "(17)260101(10)LOT7"},
        // AIs of a fixed data length that GS1 does not predefine need their separator, or the
        // reader runs the next field into them.
        {0, "(01)09501101530003(422)250(10)LOT7",
         "0109501101530003"
         "422250\x1D"
         "10LOT7",
         "(01)09501101530003(422)250(10)LOT7"},
        {0, "(8005)123456(7003)1912251230(402)12345678901234567(10)A",
         "8005123456\x1D"
         "70031912251230\x1D"
         "40212345678901234567\x1D"
         "10A",
         "(8005)123456(7003)1912251230(402)12345678901234567(10)A"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make(7, c.variant, c.data), 0);
        const DecodedSymbol d = DecodeLinearSymbol("Code128");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.symbologyId, "]C1");
        EXPECT_EQ(d.text, c.decoded);
        EXPECT_EQ(HumanText(), c.human);
    }
    ASSERT_EQ(Make(7, 0, "(01)09501101530003(10)ABC(21)XYZ"), 0);
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(ElementRows()[0]), TempDir()), "CODE-128:0109501101530003"
                                                                         "10ABC\x1D"
                                                                         "21XYZ");
}

TEST_F(Code128Test, Gs1128SymbolBytes) {
    gHumanReadable = 0;
    gCodeFamily = 7;
    gCodeVariant = 0;
    const std::string data = "(01)09501101530003(10)ABC";
    SplitCodeText(data.c_str(), int(data.size()), "", 0);
    // The 18-digit run of the AI 01, the GTIN and the batch AI 10 goes in set C after FNC1;
    // the batch letters follow in set B (the batch field ends the data: no FNC1 after it).
    ASSERT_EQ(CountCode128SymbolCharacters(), 1 + 1 + 9 + 1 + 3);
    EXPECT_EQ(SymbolValues(), std::vector<int>({105, 102, 1, 9, 50, 11, 1, 53, 0, 3, 10, 100, 33, 34, 35}));
    SplitCodeText(data.c_str(), int(data.size()), "", 0); // the count leaves the converted text
    ASSERT_EQ(MakeBarcode(), 0);
    // After the make, the data is the text as typed again (the human-readable text).
    EXPECT_STREQ(gCodeData, "(01)09501101530003(10)ABC");
}

TEST_F(Code128Test, OnlyThisSymbolsElementStringDecidesTheText) {
    // A UPC-E made before leaves its entry for the file name behind.
    ASSERT_EQ(Make(11, 0, "04210000526"), 0);
    ASSERT_NE(gDataForFileName[0], 0);
    ASSERT_EQ(Make(7, 0, "(10)ABC(21)XYZ"), 0);
    EXPECT_EQ(HumanText(), "(10)ABC(21)XYZ");
    const auto rows = ElementRows();
    EXPECT_EQ(Text(rows.back()), ">10<ABC>21<XYZ"); // brackets as the symbol font draws them
}

TEST_F(Code128Test, HumanTextInATextFontKeepsBrackets) {
    std::memcpy(gHumanFontName, "\x09Helvetica", 11);
    ASSERT_EQ(Make(7, 0, "(10)ABC"), 0);
    EXPECT_EQ(Text(ElementRows().back()), "(10)ABC");
}

TEST_F(Code128Test, CouponCaptionAndText) {
    ASSERT_EQ(Make(7, 14, "(8101) 0 12345 0199"), 0);
    EXPECT_EQ(std::string(gCaptionText, size_t(gCaptionLength)), "12345");
    EXPECT_EQ(HumanText(), "(8101) 0 12345 0199"); // spaces as typed
    const DecodedSymbol d = DecodeLinearSymbol("Code128");
    EXPECT_EQ(d.text, "81010123450199");
}

TEST_F(Code128Test, JcPenneyPacksDigitPairs) {
    ASSERT_EQ(Make(5, 7, "123456"), 0);
    EXPECT_EQ(HumanText(), "12345");
    const auto values = SymbolValues();
    EXPECT_EQ(std::vector<int>(values.begin(), values.end() - 1), std::vector<int>({105, 12, 34, 50}));
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "123450");
    // No quiet-zone codes: the row starts with the Start C bar.
    EXPECT_EQ(gElementBuffer[0], 196);
}

TEST_F(Code128Test, MsBelAndShoeAndTopBottom) {
    // M&S BEL: 19 digits and a check digit, 3 x (even positions) + odd positions: 3 x 50 + 40 = 190 -> 0.
    ASSERT_EQ(Make(13, 0, "1234567890123456789"), 0);
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "12345678901234567890");
    EXPECT_EQ(Text(ElementRows().back()), "=12345678901234567890");
    ASSERT_EQ(Make(13, 0, "1000000000000000000"), 0); // 3 x 1 -> 7
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "10000000000000000007");

    ASSERT_EQ(Make(15, 0, "1234567891"), 0);
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "1234567891");
    EXPECT_EQ(ElementList(0, 3), "61,61,61");
    EXPECT_EQ(Text(ElementRows().back()).front(), 'L');

    ASSERT_EQ(Make(34, 0, "1234567890"), 0);
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "1234567890");
    EXPECT_EQ(Text(ElementRows().back()), "1234567890"); // the digits, not the symbol bytes
}

TEST_F(Code128Test, ApexCheckLetter) {
    // Weights 22..7 on the tens+48 and units+48 of the character codes: 12120 mod 23 = 22,
    // r = 1, the first letter of BWDFGKQVYXASTNJHRPLCZME.
    ASSERT_EQ(Make(5, 4, "12345678"), 0);
    EXPECT_EQ(HumanText(), "12345678B");
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "12345678B");
    ASSERT_EQ(Make(5, 4, "12345678XYZ"), 0); // cut after the letter
    EXPECT_EQ(HumanText(), "12345678B");
}

TEST_F(Code128Test, SiciBecomesSisacDigits) {
    // Check character: the values from the end weighted 3, 1, 3, ... sum to 463; 463 mod 37 = 19,
    // r = 18, the letter I. SISAC: ISSN 12345679, 929 and the chronology, 0769 (765 + 4), the
    // levels 12 and 3, 0 and the first character of the tail.
    ASSERT_EQ(Make(5, 13, "1234-5679(199501)12:3;1"), 0);
    EXPECT_EQ(HumanText(), "1234-5679(199501)12:3;1I");
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "12345679929199501076912301");
    // A chronology range: 930, the chronology and the first two range digits; sum 481, r = 37.
    ASSERT_EQ(Make(5, 13, "0095-4403(199502/03)21:3;1"), 0);
    EXPECT_EQ(HumanText(), "0095-4403(199502/03)21:3;1#");
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, "0095440393019950203076921301");
    static const char *const kUnsupported[] = {"1234-5679(199501", "1234-5679", "1234-5679(1995012)12:3;1",
                                               "1234-5679(199501)12;1", "1234-5679(199501)12:3:4;1"};
    for (const char *sici : kUnsupported) {
        SCOPED_TRACE(sici);
        ASSERT_EQ(Make(5, 13, sici), 0);
        EXPECT_EQ(HumanText(), "Format Not Supported");
        EXPECT_EQ(DecodeLinearSymbol("Code128").text, "Format Not Supported");
    }
}

TEST_F(Code128Test, DataWithoutSymbolValuesIsRefused) {
    static const char *const kRefused[] = {"A\x01"
                                           "B",
                                           "caf\xE9", "A\\d000B",
                                           "A\x88"
                                           "B"};
    for (const char *data : kRefused) {
        SCOPED_TRACE(data);
        StandInClearShownMessages();
        EXPECT_EQ(Make(5, 0, data), 1); // refused: the maker reports it
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gCodeDataError, 1);
        EXPECT_EQ(LastAlert(), "Not allowed in this code type Sorry");
    }
    StandInClearShownMessages();
    EXPECT_EQ(Make(13, 0, "123456789012345678A"), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(LastAlert(), "Not allowed in this code type Sorry");
}

TEST_F(Code128Test, DataTooLongForTheBufferIsRefused) {
    const std::string data(2000, 'A'); // six codes a character: more than the buffer holds
    EXPECT_EQ(Make(5, 0, data), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(LastAlert(), "Barcode too large for memory, reduce scale by half.");
    EXPECT_EQ(std::string(gCodeData), data); // nothing of the data is lost
    // A long symbol that fits still reads.
    const std::string fits(500, 'A');
    ASSERT_EQ(Make(5, 0, fits), 0);
    EXPECT_GT(gElementCount, 0);
    EXPECT_EQ(DecodeLinearSymbol("Code128").text, fits);
}

TEST_F(Code128Test, SymbolCharacterCount) {
    struct Case {
        int family, variant;
        const char *data;
        int count;
    };
    static const Case kCases[] = {
        {5, 0, "12345678", 5},
        {5, 0, "AB12345", 7},
        {5, 7, "123456", 4},
        {5, 0, "A\\tB", 6},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.data);
        gCodeFamily = c.family;
        gCodeVariant = c.variant;
        SplitCodeText(c.data, int(std::strlen(c.data)), "", 0);
        EXPECT_EQ(CountCode128SymbolCharacters(), c.count);
    }
}
