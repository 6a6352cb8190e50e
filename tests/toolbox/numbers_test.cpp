// Numbers as text in the C library's "%i", "%f" and "%lf" forms, FindChar and the beep.
#include "toolbox/numbers.h"

#include <cstring>
#include <string>

#include "platform/user/msgbox.h"
#include "tests/support/fixture.h"

namespace {

// Fills in a counted string: the length in s[0], the characters from s[1]. "abc" gives s[0] = 3
// and leaves s[4] at 0xAA.
void SetStr255(Str255 s, const char *text) {
    memset(s, 0xAA, sizeof(Str255)); // no NUL after the text: the call writes it
    s[0] = (unsigned char)strlen(text);
    memcpy(s + 1, text, strlen(text));
}

// The length comes from s[0] alone, so the result does not depend on a NUL after the text.
std::string TextOf(const Str255 s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

} // namespace

TEST_F(VintrelTest, NumToStringCases) {
    // INT32_MIN is included because its positive counterpart does not fit an int32_t, so negating
    // before formatting would overflow.
    static const struct {
        int32_t value;
        const char *text;
    } kCases[] = {
        {-42, "-42"}, {0, "0"}, {7, "7"}, {1234567, "1234567"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.text);
        Str255 s;
        // Without this fill a zero left on the stack could let the NUL check below pass by chance.
        memset(s, 0xAA, sizeof s);
        EXPECT_EQ(NumToString(c.value, s), int(strlen(c.text)));
        EXPECT_EQ(TextOf(s), c.text);
        EXPECT_EQ(s[s[0] + 1], 0); // the text also serves as a C string
    }
}

TEST_F(VintrelTest, StringToNumReadsLikePercentI) {
    // The prefix picks the base: "010" is octal 8 and "0x1F" is hexadecimal 31. Reading stops at
    // the first character that does not fit, so "09" gives 0 with count 1, as 9 is no octal digit.
    static const struct {
        const char *text;
        int count;
        int32_t value; // 99 means unchanged
    } kCases[] = {
        {"010", 1, 8}, {"0x1F", 1, 31}, {"0X1f", 1, 31},   {"12abc", 1, 12}, {"09", 1, 0},
        {"", 0, 99},   {"abc", 0, 99},  {"  -17", 1, -17}, {"+5", 1, 5},     {"-0x10", 1, -16},
        {"42", 1, 42}, {"3.9", 1, 3},   {"-", 0, 99},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Str255 s;
        SetStr255(s, c.text);
        // 99 is the value of no readable case, so finding it afterwards proves that a failed read
        // left the variable alone.
        int32_t value = 99;
        EXPECT_EQ(StringToNum(s, &value), c.count);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(VintrelTest, StringToNumReadsOnlyTheCountedCharacters) {
    Str255 s;
    SetStr255(s, "123456");
    s[0] = 3; // the text is "123"; the NUL is written after it
    int32_t value = 0;
    EXPECT_EQ(StringToNum(s, &value), 1);
    EXPECT_EQ(value, 123);
    // This byte held '4' before the call. StringToNum writes into the string it is given, so a
    // caller cannot pass read-only text.
    EXPECT_EQ(s[4], 0);
}

TEST_F(VintrelTest, FormatRealWritesSixDecimals) {
    static const struct {
        double value;
        const char *text;
    } kCases[] = {
        {12.5, "12.500000"}, {0.0, "0.000000"}, {-3.25, "-3.250000"}, {1.0 / 3.0, "0.333333"}, {210.0, "210.000000"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.text);
        Str255 s;
        EXPECT_EQ(FormatReal(c.value, s), int(strlen(c.text)));
        EXPECT_EQ(TextOf(s), c.text);
        char cText[32];
        // The C string form must give the same text, with a closing NUL and no length byte in
        // front.
        FormatRealCString(c.value, cText, sizeof cText);
        EXPECT_STREQ(cText, c.text);
    }
}

TEST_F(VintrelTest, FormatRealCutsTextsThatDoNotFit) {
    Str255 s;
    // The result is the length kept, 255, not the 308 characters that the full number takes.
    EXPECT_EQ(FormatReal(1e300, s), 255); // 301 digits and ".000000" would not fit a Str255
    EXPECT_EQ(TextOf(s).substr(0, 2), "10");
    EXPECT_EQ(s[256], 0);
    char small[6];
    // Six bytes hold five characters and the NUL, so "12.500000" is cut to "12.50".
    FormatRealCString(12.5, small, sizeof small);
    EXPECT_STREQ(small, "12.50");
}

TEST_F(VintrelTest, ParseRealReadsLikePercentLf) {
    // Real numbers are read as decimal, so "010" is 10 here but 8 in StringToNum. A comma ends the
    // number, and "3,5" gives 3.
    static const struct {
        const char *text;
        int count;
        double value; // 99 means unchanged
    } kCases[] = {
        {"3,5", 1, 3.0}, {"12.5", 1, 12.5}, {"-0.25", 1, -0.25}, {"1e3", 1, 1000.0}, {".5mm", 1, 0.5},
        {"", 0, 99.0},   {"mm", 0, 99.0},   {"  7", 1, 7.0},     {"010", 1, 10.0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Str255 s;
        SetStr255(s, c.text);
        double value = 99.0;
        EXPECT_EQ(ParseReal(&value, s), c.count);
        EXPECT_DOUBLE_EQ(value, c.value);
        double cValue = 99.0;
        EXPECT_EQ(ParseRealCString(&cValue, c.text), c.count);
        EXPECT_DOUBLE_EQ(cValue, c.value);
    }
}

TEST_F(VintrelTest, FindCharFindsTheFirstOccurrenceAndTheTerminator) {
    const char *text = "a,b,c";
    EXPECT_EQ(FindChar(text, ','), text + 1);
    EXPECT_EQ(FindChar(text, 'c'), text + 4);
    // As with strchr, searching for 0 finds the closing NUL, at text + 5, and not a null pointer.
    EXPECT_EQ(FindChar(text, 0), text + 5);
    EXPECT_EQ(FindChar(text, 'z'), nullptr);
    char writable[] = "x=y";
    *FindChar(writable, '=') = ':';
    EXPECT_STREQ(writable, "x:y");
}

TEST_F(VintrelTest, SysBeepPlaysTheMessageBeep) {
    SysBeep(30);
    SysBeep(1);
    // The argument makes no difference: 30 and 1 each play one beep of the same kind.
    ASSERT_EQ(StandInBeeps().size(), 2u);
    EXPECT_EQ(StandInBeeps()[0], 10u);
    EXPECT_EQ(StandInBeeps()[1], 10u);
}
