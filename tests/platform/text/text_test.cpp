// Windows-1252 / UTF-8 / UTF-16 conversions and the platform's conversion calls.
#include "platform/text/text.h"

#include "tests/support/fixture.h"

#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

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

namespace {

// The C library's Windows-1252 to UTF-8 conversion (iconv), an oracle written elsewhere; false for
// the five bytes the code page leaves undefined, which it refuses.
bool IconvCp1252ToUtf8(const std::string &text, std::string *utf8) {
    iconv_t convert = iconv_open("UTF-8", "CP1252");
    if (convert == iconv_t(-1)) return false;
    std::string in = text;
    std::string out(text.size() * 3 + 1, '\0');
    char *inAt = in.data(), *outAt = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const bool ok = iconv(convert, &inAt, &inLeft, &outAt, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    *utf8 = out;
    return ok;
}

} // namespace

TEST_F(VintrelTest, Cp1252ToUtf8CopiesAsciiRunsWholeAndConvertsTheRest) {
    // A byte of 128 or more at every place of the first eight-byte pieces and past them, in texts
    // of every length around those pieces: the runs of plain bytes are copied whole, eight at a time.
    const unsigned char kHigh[] = {0x80, 0x81, 0x9F, 0xA0, 0xE9, 0xFF};
    for (size_t length = 0; length <= 26; length++) {
        for (size_t at = 0; at <= length; at++) {
            for (unsigned char high : kHigh) {
                std::string text;
                for (size_t i = 0; i < length; i++)
                    text.push_back(char('a' + i % 26));
                if (at < length) text[at] = char(high);
                SCOPED_TRACE(testing::Message() << "length " << length << ", byte " << int(high) << " at " << at);
                std::string expected;
                if (!IconvCp1252ToUtf8(text, &expected)) {
                    // An undefined byte: its C1 control, as the header says.
                    ASSERT_EQ(high, 0x81);
                    expected = text.substr(0, at) + "\xC2\x81" + text.substr(at + 1);
                }
                EXPECT_EQ(AsciiRun(text), at);
                EXPECT_EQ(Cp1252ToUtf8(text), expected);
                // Appended after what the text held, its room reused.
                std::string appended = "\xC3\xA9-";
                AppendCp1252AsUtf8(text, &appended);
                EXPECT_EQ(appended, "\xC3\xA9-" + expected);
            }
        }
    }
    // Every byte at once, and the ones after it.
    std::string all;
    for (int b = 0x20; b < 256; b++) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all.push_back(char(b));
    }
    std::string expected;
    ASSERT_TRUE(IconvCp1252ToUtf8(all, &expected));
    EXPECT_EQ(Cp1252ToUtf8(all), expected);
}

// Plain decimals read to the double strtod gives, bit for bit; every other form refused.
TEST_F(VintrelTest, PlainDecimalsReadAsStrtodReadsThem) {
    for (const char *text : {"0", "-0", "7", "12.375", "-12.375", ".5", "5.", "0.1", "22.85", "123456789012345",
                             "0.00000000000001", "-999999999999999", "3.14159265358979"}) {
        SCOPED_TRACE(text);
        double value = 0;
        ASSERT_TRUE(ReadPlainDecimal(text, text + strlen(text), &value));
        const double expected = strtod(text, nullptr);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " against " << expected;
    }
    for (const char *text :
         {"", "-", ".", "-.", "1234567890123456", "0.000000000000001", "1.2.3", "+1", "1e3", "12a", " 1", "--1"}) {
        SCOPED_TRACE(text);
        double value = 42;
        EXPECT_FALSE(ReadPlainDecimal(text, text + strlen(text), &value));
    }
}
