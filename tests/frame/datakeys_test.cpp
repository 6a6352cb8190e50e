// The data fields' key filters: what each code type lets a key do to the data, add-on and serial
// fields (typed, typed with its hyphen, refused with a beep, refused silently).
#include "frame/datakeys.h"

#include <cstring>

#include "frame/eventloop.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"

namespace {

// The field a case types into. kData and kPrintTime both end up at the same control,
// gCodeFields[16]; they differ in the palette page that Aim sets, 0 against 5.
enum Where { kData, kAddOn, kSerial, kPrintTime };

// One row is one key press: the code type and field, the text before the key, then the text and
// the number of beeps after it. A refused key leaves the text as it was, so the beep count is what
// tells a loud refusal from a silent one.
struct KeyCase {
    const char *name;
    int family;
    int variant;
    Where where;
    // 13 in the two ITF rows that test the limit, 0 elsewhere. With 13 digits already in "123456
    // 7890123" another digit is refused without a beep, while a blank is still taken.
    int expected; // gExpectedDigits
    const char *before;
    // True selects the whole text first, so the key acts on a selection; false puts the caret at
    // the end.
    bool selectAll;
    // An int, so that control codes such as 8 (backspace) and 13 (return) and the byte 0xB0 fit
    // beside plain characters without turning negative.
    int key;
    const char *after;
    size_t beeps;
};

// Full-field rows start at the limit and press one key more. For example, "1234567-89012" holds
// twelve digits and a hyphen, so '3' beeps and changes nothing. The first string becomes part of
// the test's name: keep it unique, with letters and digits alone.
const KeyCase kCases[] = {
    {"Ean13SeventhDigitGetsHyphen", kFamilyEan13, 0, kData, 0, "123456", false, '7', "1234567-", 0},
    {"Ean13FullFieldBeeps", kFamilyEan13, 0, kData, 0, "1234567-89012", false, '3', "1234567-89012", 1},
    {"Ean13HyphenRefusedSilently", kFamilyEan13, 0, kData, 0, "123", false, '-', "123", 0},
    {"Ean13LetterOverSelectionEmptiesField", kFamilyEan13, 0, kData, 0, "1234567-89", true, 'A', "", 0},
    {"Ean13DigitOverSelectionReplacesIt", kFamilyEan13, 0, kData, 0, "1234567-89", true, '5', "5", 0},
    {"Ean13Variant6StopsAtSix", kFamilyEan13, 6, kData, 0, "123456", false, '7', "123456", 1},
    {"Ean13Variant12StopsAtNine", kFamilyEan13, 12, kData, 0, "1234567-8", false, '9', "1234567-8", 1},
    {"Ean13AddOnStopsAtFive", kFamilyEan13, 0, kAddOn, 0, "12345", false, '6', "12345", 1},
    {"Ean13PrintTimeFieldAsData", kFamilyEan13, 0, kPrintTime, 0, "123456", false, '7', "1234567-", 0},
    {"PlusCodeAsEan13", kFamilyPlusCode, 0, kData, 0, "12", false, '3', "123", 0},
    {"IsbnThirdHyphenBeeps", kFamilyBookland, 0, kData, 0, "1-2-", false, '-', "1-2-", 1},
    {"IsbnNineDigitsAndSeparatorsFull", kFamilyBookland, 0, kData, 0, "1-2-3456789", false, '0', "1-2-3456789", 1},
    {"IsbnNinthDigitTyped", kFamilyBookland, 0, kData, 0, "1-2-345678", false, '9', "1-2-3456789", 0},
    {"IsbnSerialFirstDigitGetsHyphen", kFamilyBookland, 0, kSerial, 0, "", false, '9', "9-", 0},
    {"IssnHyphenAfterFourth", kFamilyIssn, 0, kData, 0, "123", false, '4', "1234-", 0},
    {"IssnFullAtEleven", kFamilyIssn, 0, kData, 0, "1234-5678-9", false, '0', "1234-5678-9", 1},
    {"Ean8HyphenAfterFourth", kFamilyEan8, 0, kData, 0, "123", false, '4', "1234-", 0},
    {"Ean8FullAtEight", kFamilyEan8, 0, kData, 0, "1234-567", false, '8', "1234-567", 1},
    {"Ean8Variant4AddOnTakesAnyTwo", kFamilyEan8, 4, kAddOn, 0, "X", false, 'y', "Xy", 0},
    {"ItfExpectedDigitsRefuseSilently", kFamilyItf, 0, kData, 13, "123456 7890123", false, '4', "123456 7890123", 0},
    {"ItfBlankStillTaken", kFamilyItf, 0, kData, 13, "123456 7890123", false, ' ', "123456 7890123 ", 0},
    {"ItfTwentyCharactersBeep", kFamilyItf, 0, kData, 0, "12345678901234567890", false, ' ', "12345678901234567890", 1},
    {"ItfAddOnSecondDigitAfterHyphen", kFamilyItf, 0, kAddOn, 0, "1", false, '2', "1-2", 0},
    {"PeacocksItfEightDigits", kFamilyItf, 6, kData, 0, "12345678", false, '9', "12345678", 1},
    {"Code128AddOnBeeps", kFamilyCode128, 0, kAddOn, 0, "", false, '1', "", 1},
    {"Code128TakesAnyText", kFamilyCode128, 0, kData, 0, "ab", false, '%', "ab%", 0},
    {"Code128ReturnNeverTyped", kFamilyCode128, 0, kData, 0, "ab", false, 13, "ab", 0},
    {"Code128Variant2EighteenDigits", kFamilyCode128, 2, kData, 0, "123456789012345678", false, '9',
     "123456789012345678", 1},
    {"DataBarCouponAddOnTakesText", kFamilyDataBar, 7, kAddOn, 0, "", false, 'x', "x", 0},
    {"Code39LowerCaseRefused", kFamilyCode39, 0, kData, 0, "AB", false, 'c', "AB", 0},
    {"Code39Variant3StopsAtTen", kFamilyCode39, 3, kData, 0, "ABCDEFGHIJ", false, 'K', "ABCDEFGHIJ", 0},
    {"Code93ExtraByte", kFamilyCode93, 0, kData, 0, "A", false, 0xB0, "A\xB0", 0},
    {"UpcAHyphenAfterSixth", kFamilyUpcA, 0, kData, 0, "12345", false, '6', "123456-", 0},
    {"UpcEShortFormStopsAtEight", kFamilyUpcE, 1, kData, 0, "123456-7", false, '8', "123456-7", 1},
    {"NdcThirdHyphenBeeps", kFamilyUpcA, 3, kData, 0, "12-34-", false, '-', "12-34-", 1},
    {"MsBelHyphensAfterSecondDigit", kFamilyMsBel, 0, kData, 0, "1", false, '2', "12-", 0},
    {"MsShoeHyphenAfterEighth", kFamilyMsShoe, 0, kData, 0, "1234567", false, '8', "12345678-", 0},
    {"MothercareFullAtThirteen", kFamilyMothercare, 0, kData, 0, "123456-789012", false, '3', "123456-789012", 1},
    {"FimTakesOneLetter", kFamilyFim, 0, kData, 0, "", false, 'A', "A", 0},
    {"FimSecondLetterBeeps", kFamilyFim, 0, kData, 0, "A", false, 'B', "A", 1},
    {"FimOtherLetterRefused", kFamilyFim, 0, kData, 0, "", false, 'E', "", 0},
    {"PharmacodeAddOnTyped", kFamilyPharmacode, 0, kAddOn, 0, "12", false, '3', "123", 0},
    {"AztecRunesThreeCharacters", kFamilyAztec, 2, kData, 0, "123", false, '4', "123", 1},
    {"Family27IgnoresKeys", kFamilyPip, 0, kData, 0, "12", false, '3', "12", 0},
    {"Family34IgnoresKeys", kFamilyMsTopBottom, 0, kData, 0, "12", false, 'A', "12", 0},
    {"Family27BackspaceDeletes", kFamilyPip, 0, kData, 0, "12", false, 8, "1", 0},
    {"Family34BackspaceDeletes", kFamilyMsTopBottom, 0, kData, 0, "12", false, 8, "1", 0},
};

class DataKeysTest : public FrameTest, public ::testing::WithParamInterface<KeyCase> {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        SetPort(gMainWindow);
        Rect r{45, 10, 126, 24};
        gFieldKind = kFieldMultiLineCentred;
        // Aim returns this entry for kSerial, so it has to be filled before a serial case runs.
        gSerialPageFields[0] = TENewScaled(&r, &r);
    }

    // The field a case types into, with its page and focus set.
    static WindowPtr Aim(Where where) {
        // Page 1 goes with the serial field, page 5 with the print-time case and page 0 with the
        // data and add-on fields.
        gPalettePage = where == kSerial ? 1 : where == kPrintTime ? 5 : 0;
        gFocusField = where == kAddOn ? 1 : 0;
        // These are globals, so both are put back to the first field whatever an earlier step left
        // in them.
        gSerialFocus = 0;
        gPrintTimeFocus = 0;
        return where == kAddOn ? gAddOnField : where == kSerial ? gSerialPageFields[0] : gCodeFields[16];
    }

    // Reads the field back up to its first zero byte; the buffer is far larger than the longest
    // text used here.
    static std::string Text(WindowPtr field) {
        char text[256];
        TEGetText(text, sizeof text, field);
        return text;
    }

    // FilterDataKey takes no argument: the key reaches it through gLastKey, which must therefore
    // be set first.
    static void Press(int key) {
        gLastKey = key;
        FilterDataKey();
    }
};

TEST_P(DataKeysTest, KeyGivesTextAndBeeps) {
    const KeyCase &c = GetParam();
    gCodeFamily = c.family;
    gCodeVariant = c.variant;
    gExpectedDigits = c.expected;
    WindowPtr field = Aim(c.where);
    ASSERT_NE(field, nullptr);
    TESetText(c.before, static_cast<int>(std::strlen(c.before)), field);
    const int length = TEGetTextLength(field);
    // With an empty starting text both branches give the same empty selection, 0 to 0.
    c.selectAll ? TESetSelect(0, length, field) : TESetSelect(length, length, field);
    // Cleared just before the key, so that beeps from the set-up or from filling the field are not
    // counted.
    StandInClearBeeps();
    Press(c.key);
    EXPECT_EQ(Text(field), c.after);
    EXPECT_EQ(StandInBeeps().size(), c.beeps);
}

// Names each test after its row instead of its index, so a failure points at the row and adding
// rows does not rename the others.
INSTANTIATE_TEST_SUITE_P(Table, DataKeysTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

using DataKeysRoadTest = DataKeysTest;

// Shares the set-up of DataKeysTest under a suite name of its own. GetParam has no value in a
// TEST_F, so these tests set the code type themselves.
TEST_F(DataKeysRoadTest, TwelveEan13DigitsGiveSevenHyphenFive) {
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 0;
    WindowPtr field = Aim(kData);
    TESetText("", 0, field);
    // Thirteen keys: the seventh, '5', brings the hyphen with it and gives "5012345-", the next
    // five give "5012345-67890", and the last finds the field full.
    for (const char *p = "5012345678900"; *p; ++p)
        Press(*p);
    EXPECT_EQ(Text(field), "5012345-67890"); // the thirteenth digit beeps
    // The beeps are not cleared in this test, so one left over from the set-up would be counted as
    // well.
    EXPECT_EQ(StandInBeeps().size(), 1u);
}

// Here the refusal is a message as well as a beep, unlike a full data field of the same variant,
// for which the table expects a beep.
TEST_F(DataKeysRoadTest, Ean13Variant6SerialFieldAlerts) {
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 6;
    WindowPtr field = Aim(kSerial);
    TESetText("", 0, field);
    // Messages shown earlier must not count towards the single one expected below.
    StandInClearShownMessages();
    Press('1');
    EXPECT_EQ(Text(field), "");
    EXPECT_EQ(StandInBeeps().size(), 1u);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages().back().text, "Not allowed in this code type Sorry");
}

// gSecondField has to follow the field after typing and after deleting: "1", "1.", "1.5", still
// "1.5" after the refused 'X', then "1." after the backspace.
TEST_F(DataKeysRoadTest, Code39AddOnKeepsSecondValueWhenTypedAndDeleted) {
    gCodeFamily = kFamilyCode39;
    gCodeVariant = 0;
    WindowPtr field = Aim(kAddOn);
    TESetText("", 0, field);
    Press('1');
    Press('.');
    Press('5');
    Press('X'); // not a digit or point: refused
    EXPECT_STREQ(gSecondField, "1.5");
    // 8 is backspace. It goes through the same filter as typed characters, so this checks that a
    // deletion updates the stored value too.
    Press(8);
    EXPECT_STREQ(gSecondField, "1.");
}

} // namespace
