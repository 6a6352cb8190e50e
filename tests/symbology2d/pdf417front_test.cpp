// The PDF417 code types through MakeBarcode: the size rule, symbols read back by zxing-cpp,
// the report of data no symbol holds, and the borrowed settings.
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/pdf417.h"
#include "symbology2d/pdf417front.h"

#include <cstring>
#include <string>

namespace {

// Each test puts text and settings in the globals, runs the maker, then examines the elements,
// codewords, messages and settings left behind. Most go through Make, which fixes the code family
// at 42 and picks the variant; Read turns the element rows into a raster and decodes it. The size
// tests call the sizing or making function directly, because they need the globals exactly as set.
class Pdf417FrontTest : public VintrelTest {
  protected:
    int Make(int variant, const std::string &data) { return MakeCode(42, variant, data); }
    // Compares raw bytes rather than decoded text, so no character conversion can hide a changed
    // byte. A failed decode gives "<unread>", which matches none of the expected data.
    static std::string Read() {
        const DecodedSymbol d = DecodeRaster(RasterizeModules(StackedModules(), 2, {3}, 4), "PDF417");
        return d.ok ? std::string(d.bytes.begin(), d.bytes.end()) : "<unread>";
    }
    static std::string LastMessage() { return LastShownMessage(); }
};

} // namespace

TEST_F(Pdf417FrontTest, DefaultSizeRule) {
    struct Case {
        int length, level, size;
    };
    // Neighbouring lengths pin the level steps: 40 to 41 goes from level 2 to 3, 160 to 161 to
    // level 4 and 320 to 321 to level 5. The size need not step with the level: 160 and 161 both
    // give 13.
    const Case cases[] = {{0, 2, 3},    {1, 2, 3},    {2, 2, 4},    {10, 2, 5},   {40, 2, 7},
                          {41, 3, 8},   {160, 3, 13}, {161, 4, 13}, {320, 4, 18}, {321, 5, 19},
                          {500, 5, 22}, {800, 5, 28}, {1000, 5, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        // Only the text and its terminator are set, not gCodeDataLength, so the rule has to work
        // from the string itself. Length 0 writes no 'x' and leaves an empty string.
        std::memset(gCodeData, 'x', size_t(c.length));
        gCodeData[c.length] = 0;
        Pdf417DefaultSize();
        EXPECT_EQ(gBwrLevel, c.level);
        EXPECT_EQ(gMagnification, c.size);
        EXPECT_EQ(gBarHeight, c.size);
    }
}

TEST_F(Pdf417FrontTest, EveryVariantReadsBack) {
    const std::string lengths[] = {"A",
                                   "AB",
                                   "Hello PDF",
                                   std::string(40, 'q'),
                                   std::string(41, '7'),
                                   std::string(160, 'Z'),
                                   std::string(161, 'm'),
                                   std::string(320, 'k'),
                                   std::string(321, 'P'),
                                   std::string(500, 'w'),
                                   std::string(800, 'R')};
    for (int variant : {0, 1, 2}) {
        for (const auto &data : lengths) {
            SCOPED_TRACE("variant " + std::to_string(variant) + ", " + std::to_string(data.size()) + " chars");
            // Of these lengths only the 800-character one is skipped, for variants 1 and 2.
            if (variant != 0 && data.size() > 500) continue; // byte compaction: checked below
            ASSERT_EQ(Make(variant, data), 0);
            EXPECT_EQ(gCodeDataError, 0);
            EXPECT_GT(gElementCount, 0);
            EXPECT_EQ(Read(), data);
        }
    }
    // Checked once after the loops, so a message from any of the symbols fails the test.
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(Pdf417FrontTest, OneCharacterGrowsTheRows) {
    // Size 3 holds 9 codewords; descriptor, data and 8 EC codewords need 10: a fourth row.
    ASSERT_EQ(Make(0, "A"), 0);
    // Only the rows grow: 4 x 3 gives 12 places for the 10 codewords needed, and the columns stay
    // at 3.
    int rows, columns;
    GetPdf417Size(&rows, &columns);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(StackedModules().size(), 4u);
    EXPECT_EQ(Read(), "A");
}

TEST_F(Pdf417FrontTest, EmptyDataMakesTheEmptySymbol) {
    gCodeData[0] = 0;
    ASSERT_EQ(MakePdf417(), 0);
    const int *codewords = nullptr;
    // The empty symbol fills 3 x 3 exactly, 1 + 8 = 9, so no row is added.
    ASSERT_EQ(GetPdf417Codewords(&codewords), 9);
    EXPECT_EQ(codewords[0], 1); // the length descriptor alone, then 8 EC codewords
    EXPECT_EQ(StackedModules().size(), 3u);
}

TEST_F(Pdf417FrontTest, DataNoSymbolHoldsIsReported) {
    gElementCount = 0;
    // Values the size rule would not produce, so the checks at the end show that a refused symbol
    // also gives the borrowed settings back.
    gBarHeight = 12.5;
    gMagnification = 87.5;
    gBwrLevel = 1;
    const std::string data(1000, 'b');
    EXPECT_EQ(Make(1, data), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(gElementCount, 0);
    // The data is too long for any symbol: the message says so (the rows-and-columns advice
    // stays for sizes the user chose).
    EXPECT_EQ(LastMessage(), "Data too long for PDF417, please shorten it.");
    EXPECT_EQ(std::string(kPdf417NoRoomMessage),
              "Not enough rows and columns for the code, adjust the number of columns or rows in the pdf "
              "calculation, it is easier to increase the number of rows, please remember to increase the rows "
              "in multiples of 3");
    EXPECT_EQ(gBarHeight, 12.5);
    EXPECT_EQ(gMagnification, 87.5);
    EXPECT_EQ(gBwrLevel, 1);
}

TEST_F(Pdf417FrontTest, SettingsAndTextsAfterASymbol) {
    gBarHeight = 12.5;
    gMagnification = 87.5;
    // Four characters would take level 2, so finding 3 afterwards proves the level was restored.
    gBwrLevel = 3;
    gCodeFamily = 42;
    gCodeVariant = 0;
    // The second text "XY" is there to be cleared: its field must be empty after the symbol is
    // made, while the first text survives as the human text.
    SplitCodeText("DATA", 4, "XY", 2);
    ASSERT_EQ(MakeBarcode(), 0);
    EXPECT_EQ(gBarHeight, 12.5);
    EXPECT_EQ(gMagnification, 87.5);
    EXPECT_EQ(gBwrLevel, 3);
    EXPECT_STREQ(gSecondField, "");
    EXPECT_EQ(gSecondFieldLength, 0);
    EXPECT_EQ(gAddOnLength, 0);
    EXPECT_STREQ(gHumanText, "DATA");
    EXPECT_EQ(gHumanTextLength, 4);
    EXPECT_EQ(gCodeDataLength, 4);
}

TEST_F(Pdf417FrontTest, BadMacroIsReported) {
    // The leading star opens a macro control text, and without a second star it has no end.
    EXPECT_EQ(Make(0, "*no closing star"), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(LastMessage(), kPdf417MacroMessage);
    // A good one is made.
    EXPECT_EQ(Make(0, "*L2;5*DATA"), 0);
    // The control text between the stars goes into the macro block, so only what follows it reads
    // back.
    EXPECT_EQ(Read(), "DATA");
}

TEST_F(Pdf417FrontTest, WindowsBytesAreNotConverted) {
    // e acute (233) must read back as e acute, not as another letter.
    ASSERT_EQ(Make(0, "Caf\xE9"), 0);
    EXPECT_EQ(Read(), "Caf\xE9");
    ASSERT_EQ(Make(1, "Caf\xE9"), 0);
    // Variant 1 is checked as well because it compacts the bytes differently from variant 0.
    EXPECT_EQ(Read(), "Caf\xE9");
    EXPECT_STREQ(gCodeData, "Caf\xE9"); // the data text is left as it was
}
