// GS1 element strings (separators, the check digit GS1-128 completes) and the backslash
// escapes of the data fields, with their human-readable side.
#include "tests/support/fixture.h"

#include "symbology/encoders.h"
#include "symbology/gs1.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>

namespace {

void SetData(const std::string &data) {
    std::memcpy(gCodeData, data.data(), data.size());
    gCodeData[data.size()] = 0;
    gCodeDataLength = int(data.size());
    std::memcpy(gHumanText, data.data(), data.size());
    gHumanText[data.size()] = 0;
    gHumanTextLength = int(data.size());
}

std::string Data() {
    return std::string(gCodeData, size_t(gCodeDataLength));
}

std::string Human() {
    return std::string(gHumanText, size_t(gHumanTextLength));
}

const std::string kGs1Start = "\x88\x86"; // Start B and FNC1, as the Code 128 encoder hands them over

} // namespace

TEST_F(VintrelTest, Gs1SeparatorsByCaller) {
    struct Case {
        int family;
        std::string data;
        int start;
        const char *separator;
        std::string expected;
    };
    const Case kCases[] = {
        // GS1-128: a separator only after the variable batch field that another field follows.
        {7, kGs1Start + "(01)09501101530003(10)ABC(21)XYZ", 2, "\xC4",
         kGs1Start + "0109501101530003" + "10ABC\xC4" + "21XYZ"},
        // GS1 DataBar Expanded.
        {37, "(01)09501101530003(10)ABC(21)XYZ", 0, "#",
         "0109501101530003"
         "10ABC#21XYZ"},
        // Two-dimensional types: "\1" in front and between fields.
        {40, "\\1(01)09501101530003(10)ABC(21)XYZ", 1, "\\1",
         "\\10109501101530003"
         "10ABC\\121XYZ"},
        // A date field (AI 17) typed with five digits gets no digit; nothing is completed.
        {7, kGs1Start + "(01)09501101530003(17)26010", 2, "\xC4",
         kGs1Start + "010950110153000317"
                     "26010"},
        // An AI outside the table: its first character stands alone, 004 then reads as AI 00.
        {37, "(7004)12345(10)A", 0, "#", "70041234510A"},
        // Fixed data lengths that GS1 does not predefine (402, 422, 424-426, 7001, 7003, 8001,
        // 8005, 8006, 8018, 8100-8102, 243, 255) are followed by a separator like variable ones.
        {37, "(01)09501101530003(422)250(10)LOT7", 0, "#",
         "0109501101530003"
         "422250#10LOT7"},
        {37, "(8102)03(8100)123456(7001)1234567890123(10)A", 0, "#", "810203#8100123456#70011234567890123#10A"},
        {38, "\\1(426)250(8018)123456789012345678(17)260101(10)A", 1, "\\1",
         "\\1426250\\1"
         "8018123456789012345678\\1"
         "1726010110A"},
        // A variable field of its full length (AI 21: 20 characters) still gets its separator.
        {37, "(21)" + std::string(20, 'S') + "(92)X", 0, "#", "21" + std::string(20, 'S') + "#92X"},
        {7, kGs1Start + "(21)" + std::string(20, 'S') + "(92)X", 2, "\xC4",
         kGs1Start + "21" + std::string(20, 'S') +
             "\xC4"
             "92X"},
        // A variable field as the last field: no separator after it.
        {7, kGs1Start + "(10)ABC", 2, "\xC4", kGs1Start + "10ABC"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.expected);
        gCodeFamily = c.family;
        SetData(c.data);
        EXPECT_EQ(InsertGs1Separators(c.start, c.separator), 0);
        EXPECT_EQ(Data(), c.expected);
    }
}

TEST_F(VintrelTest, Gs1128CompletesTheCheckDigitOfKeyFields) {
    gCodeFamily = 7;
    SetData(kGs1Start + "(01)0950110153000(10)ABC(21)XYZ");
    InsertGs1Separators(2, "\xC4");
    EXPECT_EQ(Data(), kGs1Start + "0109501101530003" + "10ABC\xC4" + "21XYZ");
    EXPECT_EQ(Human(), "(01)09501101530003(10)ABC(21)XYZ");
    EXPECT_STREQ(gDataForFileName, "(01)09501101530003(10)ABC(21)XYZ");
    EXPECT_STREQ(gLastEncodedData, "(01)09501101530003(10)ABC(21)XYZ");

    // At the end of the text, and for the SSCC (AI 00).
    SetData(kGs1Start + "(00)00123456700000001");
    InsertGs1Separators(2, "\xC4");
    EXPECT_EQ(Data(), kGs1Start + "00001234567000000017");

    // Other symbologies leave a short key field alone.
    gCodeFamily = 37;
    SetData("(01)0950110153000(10)ABC");
    InsertGs1Separators(0, "#");
    EXPECT_EQ(Data(), "010950110153000"
                      "10ABC");

    // Two characters short: nothing is inserted.
    gCodeFamily = 7;
    SetData(kGs1Start + "(01)095011015300");
    InsertGs1Separators(2, "\xC4");
    EXPECT_EQ(Data(), kGs1Start + "01095011015300");
}

TEST_F(VintrelTest, Gs1128LeavesUnbracketedKeysAlone) {
    // Without its brackets the AI's field length is not that of the table: no digit is added.
    gCodeFamily = 7;
    SetData(kGs1Start + "0109501101530003");
    InsertGs1Separators(2, "\xC4");
    EXPECT_EQ(Data(), kGs1Start + "0109501101530003");
}

TEST_F(VintrelTest, Gs1CheckDigit) {
    EXPECT_EQ(Gs1CheckDigit("0950110153000?", 14), '3');
    EXPECT_EQ(Gs1CheckDigit("00123456700000001?", 18), '7');
    EXPECT_EQ(Gs1CheckDigit("?", 1), '0');
}

TEST_F(VintrelTest, EscapeTable) {
    struct Case {
        std::string typed;
        std::string data;  // after ExpandEscapes
        std::string human; // the human-readable side
    };
    const Case kCases[] = {
        {"\\1\\2\\3\\4", "\x86\x81\x80\x85", ""},
        {"a\\rb\\nc\\td", "a\rb\nc\td", "abcd"},
        {"A\\d065B", "AAB", "AB"},      // any byte by its decimal value
        {"A\\d300B", "A,B", "AB"},      // kept to 8 bits: 300 - 256 = 44
        {"\\d092\\d0491", "\\11", "1"}, // a byte made by \d is not read as an escape
        {"A\\qB", "A\\qB", "AB"},       // unknown: both stay in the data
        {"A\\\\1", "A\\\\1", "A1"},     // a backslash pair is one unknown escape
        {"AB\\", "AB\\", "AB\\"},       // incomplete escapes stay as literal text
        {"A\\d1", "A\\d1", "A\\d1"},
        {"A\\d12", "A\\d12", "A\\d12"},
        {"\\d", "\\d", "\\d"},
        {"\\d\\1", "\\d\x86", "\\d"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.typed);
        SetData(c.typed);
        ExpandEscapes(gCodeData);
        EXPECT_EQ(Data(), c.data);
        EXPECT_EQ(Human(), c.human);
        EXPECT_GE(gHumanTextLength, 0);
        EXPECT_EQ(gCodeData[gCodeDataLength], 0);
    }
}

TEST_F(VintrelTest, EscapesNeverReadPastTheLength) {
    // Text beyond the length is not data: an escape there is neither read nor removed.
    SetData("AB\\d065");
    gCodeDataLength = 3;
    gHumanTextLength = 3;
    ExpandEscapes(gCodeData);
    EXPECT_EQ(Data(), "AB\\");
    EXPECT_EQ(Human(), "AB\\");
}
