// SplitCodeText, MakeBarcode's checks and rewrites, CheckDataLength and the shared routines.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>

namespace {

// Fixture for calls into the maker, which takes most of its input from globals. Each test starts
// at magnification 100 with a bar height of 26.26, set after the base SetUp has run.
class MakerTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 26.26;
    }
    int Make(int family, int variant, const std::string &data, const std::string &second = "") {
        return MakeCode(family, variant, data, second);
    }
    std::string LastMessage() { return LastShownMessage(); }
};

// One row for SplitCodeText. The expected add-on is compared with both gSecondField and
// gAddOnDigits, and the expected lengths come from the strings themselves.
struct SplitCase {
    int family;
    const char *text;
    const char *second;
    const char *data;
    const char *human;
    const char *addOn;
};

// Three behaviours are covered. Families 0 and 20 lose spaces and hyphens in the data and the
// human text, families 1 and 4 lose them in the data only, and families 6 and 40 keep them in
// both. The add-on is stripped even where the data is not: " M 3" becomes "M3" for family 40.
const SplitCase kSplits[] = {
    {0, "590-123 412345", "52-495", "590123412345", "590123412345", "52495"},
    {1, "0-306-40615", "", "030640615", "0-306-40615", ""},
    {4, "1 540014 12887", "", "154001412887", "1 540014 12887", ""},
    {6, "AB-C D", "", "AB-C D", "AB-C D", ""},
    {40, "a b-c", " M 3", "a b-c", "a b-c", "M3"},
    {20, "12-34", "", "1234", "1234", ""},
};

} // namespace

TEST_F(MakerTest, SplitCodeTextKeepsSeparatorsWhereTheFamilyNeedsThem) {
    for (const auto &c : kSplits) {
        SCOPED_TRACE(c.text);
        // SplitCodeText has no family argument, so the global must be set before the call.
        gCodeFamily = c.family;
        SplitCodeText(c.text, int(std::strlen(c.text)), c.second, int(std::strlen(c.second)));
        EXPECT_STREQ(gCodeData, c.data);
        EXPECT_EQ(gCodeDataLength, int(std::strlen(c.data)));
        EXPECT_STREQ(gHumanText, c.human);
        EXPECT_EQ(gHumanTextLength, int(std::strlen(c.human)));
        EXPECT_STREQ(gSecondField, c.addOn);
        EXPECT_STREQ(gAddOnDigits, c.addOn);
        EXPECT_EQ(gAddOnLength, int(std::strlen(c.addOn)));
    }
}

TEST_F(MakerTest, SplitCodeTextKeepsDataBarElementStringSeparators) {
    gCodeFamily = 37;
    gCodeVariant = 0; // the GTIN drops them, the 2-D part keeps them
    // The bar character is the dividing point: 0-501234-567890 in front of it shrinks to
    // 0501234567890, while A-B C behind it keeps its hyphen and space.
    SplitCodeText("0-501234-567890|(21)A-B C", 25, "", 0);
    EXPECT_STREQ(gCodeData, "0501234567890|(21)A-B C");
    gCodeVariant = 5; // Expanded: an element string throughout
    SplitCodeText("(01)09501101530003(21)A-1", 25, "", 0);
    EXPECT_STREQ(gCodeData, "(01)09501101530003(21)A-1");
    EXPECT_STREQ(gHumanText, "(01)09501101530003(21)A-1");
}

TEST_F(MakerTest, SplitCodeTextBoundsOverlongText) {
    const std::string longText(5000, '7');
    SplitCodeText(longText.c_str(), int(longText.size()), longText.c_str(), int(longText.size()));
    // One place of each array is left for the terminating zero, so the 5000 characters are cut to
    // kCodeDataSize - 1.
    EXPECT_EQ(gCodeDataLength, kCodeDataSize - 1);
    EXPECT_EQ(gSecondFieldLength, kCodeDataSize - 1);
    // The length passed in decides, not the terminator: "123" with length 0 gives no data. A
    // negative add-on length must be accepted too.
    SplitCodeText("123", 0, "", -1);
    EXPECT_EQ(gCodeDataLength, 0);
}

TEST_F(MakerTest, EmptyDataMakesNothingAndSaysNothing) {
    // A stale count shows that the call itself empties the buffer. Empty data returns 1 like
    // refused data, but without a message.
    gElementCount = 55;
    EXPECT_EQ(Make(0, 0, ""), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_TRUE(StandInShownMessages().empty());
}

struct ShortCase {
    int family;
    int variant;
    const char *data;
    const char *message;
};

// The type's name, " needs ", the digit count and " digits.", as the maker composes it.
const ShortCase kShortData[] = {
    {0, 0, "12345678901", "EAN 13 needs 12 digits."},
    {0, 6, "1234", "EAN 13 needs 12 digits."},     // Halfords: 5015025 + 4 digits is still short
    {0, 12, "1234567", "EAN 13 needs 12 digits."}, // Peacocks: 4850 + 7 digits
    {3, 0, "123456", "EAN 8 needs 7 digits."},
    {3, 1, "1234", "WH Smith 8 needs 5 digits."},
    {25, 0, "1", "MotherCare needs 12 digits."},
    {26, 0, "12", "Plus needs 12 digits."},
    {27, 0, "123", "PIP needs 12 digits."},
    {16, 0, "123456", "M&S 7 needs 7 digits."},
    {9, 0, "123", "Small Item EAN needs 7 digits."},
    {1, 0, "12345678", "ISBN needs 9 digits."},
    {1, 2, "97901234567", "ISMN needs 12 digits."},
    {2, 0, "123456", "ISSN needs 7 digits."},
    {10, 0, "1234567890", "UPC-a needs 11 digits."},
    {10, 3, "123456789", "NDC UPC needs 10 digits."},
    {11, 0, "1234", "UPC-e needs 11 digits."},
    {13, 0, "123", "M&S BEL needs 19 digits."},
    {15, 0, "123", "M&S Shoe needs 10 digits."},
    {34, 0, "123", "M&S Top Bottom needs 10 digits."},
    {35, 1, "123", "Belgium Pharmaceutical needs 6 digits."},
    {36, 3, "123", "Limerick Check Digit needs 6 digits."},
};

// Several rows lie just one digit below the limit, such as 11 digits for EAN 13 and 8 for ISBN, so
// a comparison that is off by one fails here.
TEST_F(MakerTest, ShortDataGivesTheLengthMessage) {
    for (const auto &c : kShortData) {
        SCOPED_TRACE(c.message);
        // Messages and the error flag outlast a call, so both are cleared for each row. Otherwise
        // the count of one message and the flag could come from the row before.
        StandInClearShownMessages();
        gCodeDataError = 0;
        EXPECT_EQ(Make(c.family, c.variant, c.data), 1);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(StandInShownMessages().size(), 1u);
        EXPECT_EQ(gCodeDataError, 1);
        EXPECT_EQ(gElementCount, 0);
    }
}

// The switch turns off the add-on rule as well: the three-digit add-on kept here is dropped in the
// next test, where the check is active.
TEST_F(MakerTest, NoLengthCheckAcceptsShortDataAndKeepsTheAddOn) {
    gNoLengthCheck = 1;
    EXPECT_EQ(Make(0, 0, "12345", "123"), 0);
    EXPECT_TRUE(StandInShownMessages().empty());
    EXPECT_EQ(gSecondFieldLength, 3);
}

TEST_F(MakerTest, LongerDataIsCutAndOddAddOnsDropped) {
    EXPECT_EQ(Make(0, 0, "5901234123457999", "123"), 0);
    // The trailing 999 is gone. The last digit is the mod 10 check digit of the first twelve: 17 +
    // 3 x 22 = 83, and 7 more makes 90.
    EXPECT_STREQ(gLastEncodedData, "5901234123457");
    // An add-on of the wrong length is emptied completely, not shortened to two digits.
    EXPECT_EQ(gSecondFieldLength, 0);
    EXPECT_EQ(gAddOnLength, 0);
    EXPECT_STREQ(gSecondField, "");
    const auto d = DecodeLinearSymbol("EAN-13", 1);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.text, "5901234123457");
}

// CheckDataLength is called directly, so the family and the split fields must be prepared first.
// Seven digits are required, and an add-on of three matches neither 2 nor 5. It survives beside
// nine digits but is dropped beside eight, and the data keeps its length both times.
TEST_F(MakerTest, IssnIsNeverCutAndNineDigitsSkipTheAddOnCheck) {
    gCodeFamily = 2;
    SplitCodeText("031784703", 9, "123", 3);
    EXPECT_EQ(CheckDataLength("pISSN", 7, 2, 5), 0);
    EXPECT_EQ(gCodeDataLength, 9);
    EXPECT_EQ(gSecondFieldLength, 3);
    SplitCodeText("03178470", 8, "123", 3);
    EXPECT_EQ(CheckDataLength("pISSN", 7, 2, 5), 0);
    EXPECT_EQ(gCodeDataLength, 8);
    EXPECT_EQ(gSecondFieldLength, 0);
}

TEST_F(MakerTest, HalfordsAndPeacocksPutTheirPrefixInFront) {
    ASSERT_EQ(Make(0, 6, "12345"), 0);
    // 5015025 and 12345 make twelve digits, and the check digit 5 follows. The caption shows only
    // the typed part: 9 spaces, 11 characters of label and 5 digits give 25.
    EXPECT_STREQ(gLastEncodedData, "5015025123455");
    EXPECT_STREQ(gCaptionText, "         Item Code: 12345");
    EXPECT_EQ(gCaptionLength, 25);
    ASSERT_EQ(Make(0, 12, "12345678"), 0);
    EXPECT_STREQ(gLastEncodedData, "4850123456781");
    EXPECT_EQ(DecodeLinearSymbol("EAN-13").text, "4850123456781");
}

TEST_F(MakerTest, PlusAndPipSetTheirCaptions) {
    // A Pascal string: the length byte 9, nine letters and the literal's terminator make 11 bytes.
    // The comparisons below use 10, leaving out the terminator.
    std::memcpy(gSymbolFontName, "\x09VintrelAB", 11);
    ASSERT_EQ(Make(26, 0, "590123412345", "7.99"), 0);
    EXPECT_STREQ(gCaptionText, "7.99 ");
    // The trailing space is in the text but not in the counted length.
    EXPECT_EQ(gCaptionLength, 4);
    EXPECT_EQ(std::memcmp(gCaptionFont, "\x09VintrelAB", 10), 0);
    // The second field has gone into the caption, so it must not remain as an add-on.
    EXPECT_EQ(gSecondFieldLength, 0);
    ASSERT_EQ(Make(27, 0, "590123412345", "1234"), 0);
    EXPECT_STREQ(gCaptionText, "PIP   1234");
    EXPECT_EQ(gCaptionLength, 10);
    // PIP takes Helvetica, whatever symbol font was set above.
    EXPECT_EQ(std::memcmp(gCaptionFont, "\x09Helvetica", 10), 0);
}

TEST_F(MakerTest, IsbnPrefixMessagesOnlyWithoutALabelLayout) {
    EXPECT_EQ(Make(1, 3, "123456789012"), 1);
    EXPECT_EQ(LastMessage(), "ISBN's must start with 978 or 979");
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(Make(1, 2, "978012345678"), 1);
    EXPECT_EQ(LastMessage(), "ISMN's must start with 9790");
    StandInClearShownMessages();
    gCodeDataError = 0;
    // With a label width set, the wrong prefix still returns 1, but neither the message nor the
    // error flag is raised.
    gSheet.labelWidth = 3000;
    EXPECT_EQ(Make(1, 3, "123456789012"), 1);
    EXPECT_TRUE(StandInShownMessages().empty());
    EXPECT_EQ(gCodeDataError, 0);
}

struct ItfCase {
    int variant;
    int noCheck;
    const char *data;
    int alert; // 0 accepted
};

// For variant 0 the total including the check digit must be even: 13 digits plus one pass, 12 plus
// one do not, and 13 without a check digit fail. Variant 14 has the opposite parity: 8 digits pass
// with the check digit on, and 7 with it off. The two variant 6 rows differ only in the first
// digit, where 0 is accepted and 1 is not.
TEST_F(MakerTest, ItfLengthRulesShowTheirAlerts) {
    const ItfCase cases[] = {
        {0, 0, "123456789012", 29},   {0, 0, "1234567890123", 0}, {0, 1, "1234567890123", 29},
        {14, 0, "1234567890123", 29}, {14, 0, "12345678", 0},     {14, 1, "1234567", 0},
        {6, 0, "1234567", 67},        {6, 0, "0234567", 0},       {7, 0, "123456789", 29},
        {8, 0, "1234567890", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + c.data);
        StandInClearShownMessages();
        gNoCheckDigit = c.noCheck;
        gCodeDataError = 0;
        const int result = Make(4, c.variant, c.data);
        // Any value other than 0 takes the refusal branch, which expects exactly one message.
        if (c.alert == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(StandInShownMessages().empty());
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(gCodeDataError, 1);
            ASSERT_EQ(StandInShownMessages().size(), 1u);
        }
    }
}

TEST_F(MakerTest, AliasFamiliesMakeNothing) {
    for (int family : {18, 22, 29, 33}) {
        SCOPED_TRACE(family);
        // These families return 0 with an empty buffer, so a result of 0 alone does not prove that
        // a symbol exists.
        EXPECT_EQ(Make(family, 0, "12345"), 0);
        EXPECT_EQ(gElementCount, 0);
    }
}

TEST_F(MakerTest, SmallEanIsWrittenDirectly) {
    ASSERT_EQ(Make(9, 0, "1234567"), 0);
    EXPECT_EQ(gElementCount, 12);
    // The digits stand as their character codes, four in each group between the 129 elements. The
    // 48 is the check digit 0: 3 x (1 + 3 + 5 + 7) + 2 + 4 + 6 = 60.
    EXPECT_EQ(ElementList(), "129,49,50,51,52,129,53,54,55,48,129,13");
}

TEST_F(MakerTest, SharedRoutines) {
    std::strcpy(gCodeData, "590123412345");
    // The shared routines work on the global text and its length together, so a test that writes
    // one must set the other.
    gCodeDataLength = 12;
    AppendMod10CheckDigit();
    EXPECT_STREQ(gCodeData, "5901234123457");
    EXPECT_EQ(gCodeDataLength, 13);

    std::strcpy(gCodeData, "1234");
    gCodeDataLength = 4;
    std::strcpy(gHumanText, "1234");
    PadToOddLength();
    EXPECT_STREQ(gCodeData, "01234");
    // The text already has five digits, so a second call must add nothing. The even padding then
    // adds one more zero, and the human text stays as typed throughout.
    PadToOddLength();
    EXPECT_STREQ(gCodeData, "01234");
    PadToEvenLength();
    EXPECT_STREQ(gCodeData, "001234");
    EXPECT_EQ(gCodeDataLength, 6);
    EXPECT_STREQ(gHumanText, "1234");

    std::strcpy(gCodeData, "1-2 3");
    gCodeDataLength = 5;
    RemoveDataSeparators();
    EXPECT_STREQ(gCodeData, "123");
    EXPECT_EQ(gCodeDataLength, 3);

    // The literal is split because a, b and c are hexadecimal digits and would otherwise be read
    // as part of the \x03 escape.
    unsigned char a[257] = "\x03"
                           "abcdef";
    unsigned char b[257] = {};
    CopyPString(b, a);
    EXPECT_EQ(std::memcmp(b,
                          "\x03"
                          "abc",
                          4),
              0);
    // The length byte limits the copy to abc. The d that follows in the source must not reach the
    // zero-filled target.
    EXPECT_EQ(b[4], 0);
}
