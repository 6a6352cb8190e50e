// Windows-1252 / UTF-8 / UTF-16 conversions and the platform's conversion calls.
#include "platform/text/text.h"

#include "tests/support/fixture.h"

#include <cstring>

// Rows: the Windows-1252 byte and its character (from the code page's published table).
struct Cp1252Case {
    unsigned char byte;
    char32_t ch;
};
static const Cp1252Case kCp1252Cases[] = {
    {0x41, U'A'},   {0x80, 0x20AC}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x8C, 0x0152}, // 0
    {0x91, 0x2018}, {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, // 5
    {0xA0, 0x00A0}, {0xC4, 0x00C4}, {0xE9, 0x00E9}, {0xFF, 0x00FF},                 // 10
    {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, // 14: undefined bytes
};

TEST_F(VintrelTest, Cp1252BytesMapBothWays) {
    for (const Cp1252Case &c : kCp1252Cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.ch);
        EXPECT_EQ(UnicodeToCp1252(c.ch), int(c.byte));
    }
    EXPECT_EQ(UnicodeToCp1252(0x4E2D), -1); // a CJK character has no byte
    EXPECT_EQ(UnicodeToCp1252(0x0080), -1); // 0x80 is the euro sign, not the C1 control
}

TEST_F(VintrelTest, EveryByteSurvivesUtf8AndUtf16RoundTrips) {
    std::string all;
    for (int b = 1; b < 256; b++)
        all.push_back(char(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
}

TEST_F(VintrelTest, WholeTextConversions) {
    EXPECT_EQ(Cp1252ToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600x"), "\xF0\x9F\x98\x80x");
    // Characters without a byte become the replacement.
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                           "b"),
              "a?b");
    EXPECT_EQ(Utf16ToCp1252(u"a\u4E2Db", '_'), "a_b");
}

TEST_F(VintrelTest, MalformedInputBecomesReplacementCharacters) {
    struct Bad {
        const char *utf8;
        const char *cp1252;
    };
    static const Bad kBad[] = {
        {"\xC3", "?"},                // truncated sequence
        {"\xC0\xAF", "??"},           // overlong slash
        {"\xED\xA0\x80", "???"},      // encoded surrogate
        {"\xF4\x90\x80\x80", "????"}, // above U+10FFFF
        {"a\x80"
         "b",
         "a?b"}, // stray continuation byte
    };
    for (const Bad &b : kBad) {
        SCOPED_TRACE(b.cp1252);
        EXPECT_EQ(Utf8ToCp1252(b.utf8), b.cp1252);
    }
    std::u16string lone = u"x";
    lone.push_back(char16_t(0xD800));
    EXPECT_EQ(Utf16ToUtf8(lone), "x\xEF\xBF\xBD");
}

TEST_F(VintrelTest, MultiByteToWideCharSizesAndBuffers) {
    // -1: up to and including the NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Gr\xFC\xDF", -1, nullptr, 0), 5);
    WCHAR out[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "Gr\xFC\xDF", -1, out, 8), 5);
    EXPECT_EQ(std::u16string(out), u"Gr\u00FC\u00DF");
    // Too small an output writes nothing reported as success.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Gr\xFC\xDF", -1, out, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC", 3, out, 8), 1);
    EXPECT_EQ(out[0], u'\u20AC');
    EXPECT_EQ(MultiByteToWideChar(437, 0, "x", 1, out, 8), 0); // unknown code page
}

TEST_F(VintrelTest, WideCharToMultiByteReportsTheDefaultCharacter) {
    char out[8] = {};
    BOOL used = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20AC1", -1, out, 8, nullptr, &used), 3);
    EXPECT_STREQ(out, "\x80"
                      "1");
    EXPECT_FALSE(used);
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", 1, out, 8, "#", &used), 1);
    EXPECT_EQ(out[0], '#');
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", 1, nullptr, 0, nullptr, nullptr), 2);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 2, nullptr, nullptr), 0);
}
