// The drawing layer's strings, exceptions, symbolic names and length-prefixed strings.
#include "bitmaprender/utstringall.h"
#include "bitmaprender/utstringutils.h"
#include "bitmaprender/utsymbolic.h"
#include "platform/user/msgbox.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Tavlo;

namespace {

// Checks the string class, its exceptions, the table of symbolic names and the free functions on
// length-prefixed buffers by comparing results with fixed texts and numbers. Literals go through P
// into a length-prefixed buffer, the function under test runs on it, and TextOf turns the result
// back for comparison; Thrown does the same service for exceptions by turning one into a value.
// The symbolic table and the last assertion report outlive a single call, so the order of
// statements matters where they are used, and the tests that use names expect a table without kTwo
// at their start.
class UtStringTest : public VintrelTest {};

// A length-prefixed string of a C text.
std::vector<unsigned char> P(const std::string &text) {
    // 256 bytes hold the length byte and the 255 characters it can count, so the text passed in
    // must not be longer than 255. The full size also leaves room for functions that append in
    // place.
    std::vector<unsigned char> p(256, 0);
    p[0] = static_cast<unsigned char>(text.size());
    std::memcpy(p.data() + 1, text.data(), text.size());
    return p;
}

std::string TextOf(const unsigned char *p) {
    // The length comes from the first byte and not from a terminator, so bytes left behind the
    // text by an earlier, longer one do not show.
    return std::string(reinterpret_cast<const char *>(p + 1), p[0]);
}

// The code, message and file of the exception a call throws.
template <typename F> UtException Thrown(F call) {
    try {
        call();
    } catch (const UtException &e) {
        // Returned by value, because the caught object ends with the handler.
        return e;
    }
    // Code 0 differs from the codes the tests expect, so a call that throws nothing fails the
    // comparison instead of passing unseen.
    return UtException(0, "nothing thrown", "", 0, 0);
}

TEST_F(UtStringTest, ExceptionsCarryTheirCodesAndMessages) {
    const UtException notBool = Thrown([] { UtString("yes").ToBool(); });
    EXPECT_EQ(notBool.code, 0xFD000004u);
    EXPECT_STREQ(notBool.message, "Attempt to convert non-boolean to bool.");
    EXPECT_EQ(notBool.platformError, 0);
    // rfind with position 0 matches only at the start, which leaves the line number and expression
    // behind the file name free to change.
    EXPECT_EQ(LastAssertionReport().rfind("Assertion failed (file/line/expression) : utstringall.cpp/", 0), 0u);

    const UtException none = Thrown([] { LookupSymbolic("kNever"); }); // before any table exists
    EXPECT_EQ(none.code, 0xFD000002u);
    EXPECT_STREQ(none.message, "No Symbolic in Table.");

    AddSymbolic("kTwo", 2);
    // The same name with another value is refused; BooleansAndSymbolicNumbers shows that repeating
    // the same value is accepted.
    const UtException exists = Thrown([] { AddSymbolic("kTwo", 3); });
    EXPECT_EQ(exists.code, 0xFD000006u);
    EXPECT_STREQ(exists.message, "Symbolic already exists.");
    // The same code as before, now with a table that exists but lacks the name.
    EXPECT_EQ(Thrown([] { LookupSymbolic("kNever"); }).code, 0xFD000002u);
    EXPECT_EQ(Thrown([] { UtString("").ToBool(); }).code, 0xFD000004u);
}

TEST_F(UtStringTest, ReportsAreComposedByteForByte) {
    const UtException e(0xFD000004, "Attempt to convert non-boolean to bool.", "utstringall.cpp", 212, 0);
    // The code is printed as a signed 32-bit number: 0xFD000004 is 4244635652, less 4294967296
    // gives -50331644. A platform error of 0 leaves its part of the text out; the 5 in the next
    // exception brings it in.
    EXPECT_EQ(e.ComposeReport(), "We're sorry, an internal error has occurred.  Please send mail to "
                                 "support@corvane.example with this information:Exception Caught: err: -50331644 "
                                 "Attempt to convert non-boolean to bool. File: utstringall.cpp Line: 212");
    const UtException platform(0xFF000001, "m", "f", 7, 5);
    EXPECT_EQ(platform.ComposeReport().substr(platform.ComposeReport().find("Exception")),
              "Exception Caught: err: -16777215 m File: f Line: 7 Platform Error Code: 5");
    const std::string longText(100, 'x');
    const UtException cut(1, longText.c_str(), longText.c_str(), 1, 0);
    // Both texts are given 100 characters and keep the first 79.
    EXPECT_EQ(std::strlen(cut.message), 79u);
    EXPECT_EQ(std::strlen(cut.file), 79u);
    EXPECT_EQ(ComposeAssertionReport("avdcwin.cpp", 40, "iCurrentPath == NULL"),
              "Assertion failed (file/line/expression) : avdcwin.cpp/40/iCurrentPath == NULL");
}

TEST_F(UtStringTest, NarrowAndLengthPrefixedForms) {
    UtString text(std::string(300, 'a').c_str());
    EXPECT_EQ(text.CacheFlags(), 0);
    const unsigned char *p = text.PStr();
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(TextOf(p), std::string(255, 'a'));
    // Asking for the length-prefixed form leaves both low flag bits set; the Append below changes
    // the text and clears them, so p is read before it.
    EXPECT_EQ(text.CacheFlags(), 3);
    text.Append("b");
    EXPECT_EQ(text.CacheFlags(), 0);

    // A character above 255 ends the narrow form.
    const char16_t wide[] = {u'1', u'2', 0x4E2D, u'3', 0};
    UtString mixed(wide);
    EXPECT_STREQ(mixed.CStr(), "12");
    // The number is read from the narrow form, so the 3 behind the wide character does not count,
    // while Length still reports 4.
    EXPECT_EQ(mixed.ToInt(), 12);
    EXPECT_EQ(mixed.Length(), 4);
    // The index just past the last character gives 0.
    EXPECT_EQ(mixed.CharAt(4), 0);

    // Bytes 128-255 are the characters of the same code, both ways.
    UtString latin("\xE9t\xE9");
    EXPECT_EQ(latin.CharAt(0), 0xE9);
    EXPECT_EQ(latin.Narrow(), "\xE9t\xE9");
}

TEST_F(UtStringTest, AssignmentForms) {
    UtString s;
    s.Assign("ab\0cd", 5);
    // The narrow form stops at the zero byte even though 5 was passed, whereas the wide form below
    // keeps its zero and has length 3.
    EXPECT_EQ(s.Narrow(), "ab");
    const char16_t chars[] = {u'a', 0, u'b'};
    s.Assign(chars, 3);
    EXPECT_EQ(s.Length(), 3);
    s.Assign(true);
    EXPECT_EQ(s.Narrow(), "true");
    s.Assign(-42);
    EXPECT_EQ(s.Narrow(), "-42");
    s.Assign(2.5);
    EXPECT_EQ(s.Narrow(), "2.500000");
    s.Append(7);
    s.Append(0.25);
    // Numbers are appended as text without a separator: "2.500000", "7" and "0.250000" run
    // together.
    EXPECT_EQ(s.Narrow(), "2.50000070.250000");
    const unsigned char pascal[] = {3, 'x', 'y', 'z'};
    s.AppendPascal(pascal);
    EXPECT_EQ(s.Right(3).Narrow(), "xyz");
    s.AssignPascal(pascal);
    EXPECT_EQ(s.Narrow(), "xyz");
}

TEST_F(UtStringTest, BooleansAndSymbolicNumbers) {
    EXPECT_TRUE(UtString("True").ToBool());
    EXPECT_TRUE(UtString("t").ToBool());
    EXPECT_FALSE(UtString("f").ToBool());
    // Must come before the AddSymbolic below, which makes the name known.
    EXPECT_FALSE(IsSymbolic("kTwo"));
    EXPECT_EQ(AddSymbolic("kTwo", 2), 2);
    // A known symbolic name converts to its value; other texts are read as a leading number, so "
    // -17xyz" gives -17 and "none" gives 0 without an exception.
    EXPECT_EQ(UtString("kTwo").ToInt(), 2);
    EXPECT_EQ(AddSymbolic("kTwo", 2), 2);
    EXPECT_TRUE(IsSymbolic("kTwo"));
    EXPECT_FALSE(IsSymbolic("ktwo")); // case counts
    EXPECT_EQ(UtString("  -17xyz").ToInt(), -17);
    EXPECT_EQ(UtString("none").ToInt(), 0);
}

TEST_F(UtStringTest, EditingAndExtraction) {
    UtString s("  a b  ");
    s.Trim();
    EXPECT_EQ(s.Narrow(), "a b");
    UtString blank("   ");
    blank.Trim();
    EXPECT_EQ(blank.Length(), 0);

    UtString words("  one  two three ");
    std::vector<UtString> list{UtString("zero")};
    words.SplitWords(list);
    // The three words are added behind the entry already in the list, and the double blank makes
    // no empty word. The source string loses its outer blanks but keeps the inner ones.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].Narrow(), "one");
    EXPECT_EQ(list[2].Narrow(), "two");
    EXPECT_EQ(list[3].Narrow(), "three");
    EXPECT_EQ(words.Narrow(), "one  two three");

    // The literal is split because c is a hex digit and would otherwise be taken into the \xA0
    // escape. The character 0xA0 counts as white space here.
    UtString spaced("a \t b\xA0"
                    "c");
    spaced.RemoveWhiteSpace();
    EXPECT_EQ(spaced.Narrow(), "abc");

    const UtString abc("abcdef");
    EXPECT_EQ(abc.Mid(2, 3).Narrow(), "cde");
    // Positions count from 0 and the count is clipped at the end: from 4 only "ef" remains, and
    // starting at 6, the length, gives an empty string.
    EXPECT_EQ(abc.Mid(4, 10).Narrow(), "ef");
    EXPECT_EQ(abc.Mid(6, 1).Length(), 0);
    EXPECT_EQ(UtString("abc").Left(5).Narrow(), "abc");
    EXPECT_EQ(UtString("abc").Right(2).Narrow(), "bc");

    int16_t at = -1;
    EXPECT_TRUE(UtString("abcabc").Find(UtString("ca"), &at));
    EXPECT_EQ(at, 2);
    // An empty pattern is found at 0, which is why ReplaceFirst with an empty pattern further down
    // inserts its text at the front.
    EXPECT_TRUE(UtString("abc").Find(UtString(""), &at));
    EXPECT_EQ(at, 0);
    EXPECT_FALSE(UtString("abc").Find(UtString("x"), nullptr));

    UtString dashes("a-b-c");
    EXPECT_TRUE(dashes.ReplaceFirst(UtString("-"), UtString("+")));
    EXPECT_EQ(dashes.Narrow(), "a+b-c");
    EXPECT_TRUE(dashes.ReplaceFirst(UtString(""), UtString(">")));
    EXPECT_EQ(dashes.Narrow(), ">a+b-c");
    EXPECT_FALSE(dashes.ReplaceFirst(UtString("z"), UtString("y")));

    UtString quotes("\xD2"
                    "A\xD3\xD4\xE9");
    quotes.FoldMacQuotes();
    // 0xD2 and 0xD3 become double quotes, 0xD4 a single one, and 0xE9 a blank.
    EXPECT_EQ(quotes.Narrow(), "\"A\"' ");

    EXPECT_TRUE(UtString("Abc").EqualsIgnoreCase(UtString("aBC")));
    EXPECT_FALSE(UtString("Abc").EqualsIgnoreCase(UtString("Abcd")));
    EXPECT_EQ(UtString("aZ\xE9").ToUpper().Narrow(), "AZ\xE9"); // only a-z change
    EXPECT_EQ(UtString("aZ\xC9").ToLower().Narrow(), "az\xC9");
    EXPECT_EQ(UtString("a.b.c").CountChar('.'), 2);
}

// Length-prefixed string functions: the lookup and test cases, and the two that stop at 255.
TEST_F(UtStringTest, LengthPrefixedFunctions) {
    const struct {
        const char *text, *pattern;
        int found;
    } finds[] = {{"hello", "ll", 3},  {"hello", "lo", 4}, {"hello", "l", 3}, {"hello", "lx", -1},
                 {"he", "hello", -1}, {"hello", "", -1},  {"", "a", -1}};
    for (const auto &c : finds) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(UtFindInPString(P(c.text).data(), P(c.pattern).data()), c.found);
    }
    const struct {
        const char *text;
        bool number, integer;
    } numbers[] = {{"-12.5", true, false}, {"5.", true, false},   {"1.2.3", false, false}, {".5", false, false},
                   {"-.5", false, false},  {"12a", false, false}, {"+12", true, true},     {"1+2", false, false},
                   {"", true, true},       {"-", true, true}};
    for (const auto &c : numbers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UtIsPStringNumber(P(c.text).data()), c.number);
        EXPECT_EQ(UtIsPStringInteger(P(c.text).data()), c.integer);
    }
    EXPECT_EQ(UtPStringToLong(P("-123x").data()), -123);
    double value = 0;
    UtGetPStringDouble(P("2.25").data(), &value);
    EXPECT_DOUBLE_EQ(value, 2.25);

    unsigned char s[256];
    UtSetPStringFromChars(s, "abc", 3);
    EXPECT_EQ(TextOf(s), "abc");
    UtSetPStringFromChars(s, std::string(300, 'q').c_str(), 300);
    EXPECT_EQ(s[0], 255);
    std::vector<unsigned char> long250 = P(std::string(250, 'x'));
    UtAppendPString(long250.data(), P("0123456789").data());
    EXPECT_EQ(long250[0], 255);
    // With 250 characters present only 5 more fit, so "01234" is taken from the ten.
    EXPECT_EQ(TextOf(long250.data()), std::string(250, 'x') + "01234");

    unsigned char copy[256];
    UtCopyPString(copy, P("copy").data());
    EXPECT_EQ(TextOf(copy), "copy");
    UtLongToPString(-7, copy);
    EXPECT_EQ(TextOf(copy), "-7");
    UtCStringToPString(std::string(260, 'k').c_str(), copy);
    EXPECT_EQ(copy[0], 255);
    char c[256];
    UtPStringToCString(P("back").data(), c);
    EXPECT_STREQ(c, "back");
    std::vector<unsigned char> inPlace = P("turn");
    UtPStringToCStringInPlace(inPlace.data());
    // The text now starts where the length byte stood.
    EXPECT_STREQ(reinterpret_cast<char *>(inPlace.data()), "turn");
}

// A text longer than 255 characters is cut to 255 in place instead of wrapping the length byte
// and moving the whole text one byte up past its buffer.
TEST_F(UtStringTest, CStringToPStringInPlaceCutsLongTexts) {
    std::vector<unsigned char> buffer(301);
    std::memset(buffer.data(), 'z', 300);
    buffer[300] = 0;
    UtCStringToPStringInPlace(buffer.data());
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(TextOf(buffer.data()), std::string(255, 'z'));
    // The report ends with the failed expression, so the part from the last slash shows which
    // check was made.
    EXPECT_EQ(LastAssertionReport().substr(LastAssertionReport().rfind('/')), "/len < 256");

    unsigned char shortText[8] = "abc";
    // Counted beforehand, since the long text above has already added a report; the short text
    // must add none.
    const int reports = AssertionReportCount();
    UtCStringToPStringInPlace(shortText);
    EXPECT_EQ(TextOf(shortText), "abc");
    EXPECT_EQ(AssertionReportCount(), reports);
}

TEST_F(UtStringTest, RoundToNearestAndWarning) {
    EXPECT_EQ(RoundToNearest(2.5), 3);
    // Halves go up, not away from zero: -2.5 gives -2, where std::round would give -3.
    EXPECT_EQ(RoundToNearest(-2.5), -2);
    EXPECT_EQ(RoundToNearest(5.638), 6);
    EXPECT_EQ(RoundToNearest(11.276), 11);
    // Cleared first so that the count of 1 below covers this warning alone.
    StandInClearShownMessages();
    ShowWarning("Careful");
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "Careful");
    EXPECT_EQ(StandInShownMessages()[0].title, "");
    EXPECT_EQ(StandInShownMessages()[0].buttons, std::vector<std::string>{"OK"});
}

} // namespace
