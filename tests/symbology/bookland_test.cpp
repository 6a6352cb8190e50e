// ISBN, ISMN and ISSN: the EAN-13 symbol read by zxing-cpp and zbarimg, the captions with
// their check characters and hyphenation, and the caption font.
#include "symbology/bookland.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "frame/globals/globals.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>

namespace {

class BooklandTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 26.26;
    }
    int Make(int family, int variant, const std::string &data, const std::string &addOn = "") {
        return MakeCode(family, variant, data, addOn);
    }
    static void UseTextFont() {
        std::memset(gHumanFontName, 0, sizeof(Str255));
        std::memcpy(gHumanFontName, "\x09Helvetica", 10);
    }
};

// The caption up to its carriage return, which must stand at gCaptionLength (ISBN, ISMN) or
// just before it (ISSN).
std::string Caption(bool returnCounted = false) {
    const int end = returnCounted ? gCaptionLength - 1 : gCaptionLength;
    EXPECT_EQ(gCaptionText[end], '\r');
    return std::string(gCaptionText, size_t(end));
}

} // namespace

TEST_F(BooklandTest, IsbnSymbolAndCaption) {
    ASSERT_EQ(Make(1, 0, "030640615"), 0);
    EXPECT_STREQ(gCodeData, "9780306406157");   // 978, the nine digits, the EAN check digit 7
    EXPECT_EQ(Caption(), "[_]^ 0-306-40615-2"); // ISBN check character 2
    EXPECT_EQ(gCaptionLength, 18);
    const DecodedSymbol d = DecodeLinearSymbol("EAN-13");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.text, "9780306406157");
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(ElementRows()[0]), TempDir()), "EAN-13:9780306406157");
}

TEST_F(BooklandTest, CheckValueTenAndTextFont) {
    ASSERT_EQ(Make(1, 1, "155860832"), 0);
    EXPECT_EQ(Caption(), "[_]^ 1-55860-832-%");
    UseTextFont();
    ASSERT_EQ(Make(1, 0, "155860832"), 0);
    EXPECT_EQ(Caption(), "ISBN 1-55860-832-X");
    EXPECT_EQ(gCaptionFont[0], 9);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gCaptionFont) + 1, 9), "Helvetica"); // the human font
    ASSERT_EQ(Make(1, 0, "030640615"), 0);
    EXPECT_EQ(Caption(), "ISBN 0-306-40615-2");
}

TEST_F(BooklandTest, IsbnThirteen) {
    ASSERT_EQ(Make(1, 3, "978030640615"), 0);
    EXPECT_EQ(Caption(), "[_]^ 978-0-306-40615-7");
    EXPECT_EQ(DecodeLinearSymbol("EAN-13").text, "9780306406157");
    // Typed with dashes: the user's grouping; a space shows as "-".
    ASSERT_EQ(Make(1, 3, "978-03-06-40615"), 0);
    EXPECT_EQ(Caption(), "[_]^ 978-03-06-40615-7");
    ASSERT_EQ(Make(1, 3, "979 10 9000000"), 0);
    EXPECT_EQ(Caption(), "[_]^ 979-10-9000000-1");
    EXPECT_EQ(DecodeLinearSymbol("EAN-13").text, "9791090000001");
    // 979 numbers are split by the same table.
    ASSERT_EQ(Make(1, 3, "979030640615"), 0);
    EXPECT_EQ(Caption(), "[_]^ 979-0-306-40615-6");
    // ISBN-13-10: nine digits, the ISBN-13 symbol, the ten-digit caption.
    ASSERT_EQ(Make(1, 4, "030640615"), 0);
    EXPECT_EQ(Caption(), "[_]^ 0-306-40615-2");
    EXPECT_EQ(DecodeLinearSymbol("EAN-13").text, "9780306406157");
}

TEST_F(BooklandTest, IsbnRangeTable) {
    struct Case {
        const char *digits;
        const char *number; // check characters by the ISBN-10 modulo-11 rule
    };
    static const Case kCases[] = {
        {"030640615", "0-306-40615-2"},
        {"399999999", "3-9999999-9-3"},
        {"100001234", "1-00-001234-4"},
        {"155860832", "1-55860-832-%"},
        {"234567890", "2-345-67890-9"},
        {"880123456", "88-01-23456-2"},
        {"902212345", "90-221-2345-6"},
        {"918012345", "91-8012-345-7"},
        {"965201234", "965-201-234-3"},
        {"981301234", "981-3012-34-%"},
        {"996471234", "9964-71-234-0"},
        {"997699912", "9976-9991-2-7"},
        {"998290123", "9982-901-23-0"},
        // No entry: the short rules (a one-digit group, the publisher length by the next digit).
        {"512345678", "5-12-345678-3"},
        {"982012345", "9-82-012345-3"},
        {"908212345", "9-08-212345-2"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.digits);
        ASSERT_EQ(Make(1, 0, c.digits), 0);
        EXPECT_EQ(Caption(), std::string("[_]^ ") + c.number);
    }
}

TEST_F(BooklandTest, IsmnCaption) {
    ASSERT_EQ(Make(1, 2, "979023456789"), 0);
    EXPECT_EQ(Caption(), "[_`^ 979-0-2345-6789-9"); // publisher of 4 digits after a 2
    EXPECT_EQ(DecodeLinearSymbol("EAN-13").text, "9790234567899");
    ASSERT_EQ(Make(1, 2, "979-0-9012-3456"), 0);
    EXPECT_EQ(Caption(), "[_`^ 979-0-9012-3456-7"); // dashes typed: kept
    ASSERT_EQ(Make(1, 2, "979091234567"), 0);
    EXPECT_EQ(Caption(), "[_`^ 979-0-9123456-7-2"); // publisher of 7 digits after a 9
    UseTextFont();
    ASSERT_EQ(Make(1, 2, "979023456789"), 0);
    EXPECT_EQ(Caption(), "ISMN 979-0-2345-6789-9");
}

TEST_F(BooklandTest, IssnSymbolAndCaption) {
    ASSERT_EQ(Make(2, 0, "031784703"), 0);
    EXPECT_STREQ(gCodeData, "9770317847032");
    EXPECT_EQ(gCaptionLength, 15);
    EXPECT_EQ(Caption(true), "[__^ 0317-8471"); // ISSN check character 1
    EXPECT_EQ(DecodeLinearSymbol("EAN-13").text, "9770317847032");
    EXPECT_EQ(DecodeWithZbar(RasterizeRow(ElementRows()[0]), TempDir()), "EAN-13:9770317847032");
    ASSERT_EQ(Make(2, 0, "0317847"), 0); // seven digits: issue code 00
    EXPECT_STREQ(gCodeData, "9770317847001");
    ASSERT_EQ(Make(2, 0, "031784703", "12"), 0);
    EXPECT_EQ(DecodeRaster(RasterizeRow(ElementRows()[1]), "EAN-13", 2).text, "9770317847032 12");
    UseTextFont();
    ASSERT_EQ(Make(2, 0, "0019946"), 0); // check value ten: 111 mod 11 = 1
    EXPECT_EQ(Caption(true), "ISSN 0019-946X");
}

TEST_F(BooklandTest, HumanRowIsTheEanRow) {
    gHumanTextStyle = 0;
    ASSERT_EQ(Make(1, 0, "030640615"), 0);
    const auto rows = ElementRows();
    EXPECT_EQ(std::string(rows.back().begin(), rows.back().end()), "9;;;;;;;;780306;;;;406157;;;<");
}

TEST_F(BooklandTest, IsmnMCaptionWritesTheOlderForm) {
    // 979-0-3452-4680-5 in the older form: M-3452-4680-5 (publisher length by its first digit).
    std::strcpy(gCodeData, "979034524680");
    gCodeDataLength = 12;
    std::strcpy(gHumanText, "979034524680");
    gHumanTextLength = 12;
    BuildIsmnMCaption();
    EXPECT_EQ(Caption(), "[_`^ M-3452-4680-5");
}
