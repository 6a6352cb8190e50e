// PortString: the 255-character cap of every operation, searching, pieces, replacing and the
// comparisons, as the cases of the string type list them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "portableviews/portstring.h"

using PortableViews::PortString;

namespace {

// Each call also compares the stored length with strlen, so a stale length fails even where the
// characters look right.
std::string Text(const PortString &s) {
    EXPECT_EQ(std::strlen(s.Text()), s.Length()); // the zero sits right behind the text
    return s.ToStd();
}

TEST(PortStringTest, EveryResultIsCutAt255Characters) {
    const std::string long300(300, 'a');
    PortString s(long300.c_str());
    EXPECT_EQ(s.Length(), 255);
    EXPECT_EQ(Text(s), std::string(255, 'a'));

    PortString s250(std::string(250, 'b').c_str());
    s250.Append("0123456789");
    EXPECT_EQ(Text(s250), std::string(250, 'b') + "01234");
    s250.Append("more");
    EXPECT_EQ(Text(s250), std::string(250, 'b') + "01234"); // a full string stays as it is

    PortString xyz("xyz");
    xyz.Prepend("AB", "CD");
    EXPECT_EQ(Text(xyz), "ABCDxyz");
    // Prepending cuts at the tail: 4 and 254 make 258, so the new front stays whole and the last
    // three c's drop out.
    PortString s254(std::string(254, 'c').c_str());
    s254.Prepend("AB", "CD");
    EXPECT_EQ(Text(s254), ("ABCD" + std::string(254, 'c')).substr(0, 255));
    PortString empties("z");
    empties.Prepend("", "");
    EXPECT_EQ(Text(empties), "z");

    PortString self("abc");
    // Source and destination are one object, so a copy that runs until it meets the zero would
    // chase text it is still writing.
    self.Append(self);
    EXPECT_EQ(Text(self), "abcabc");
    unsigned char str255[] = {3, 'p', 'q', 'r', 0};
    PortString fromStr255;
    fromStr255.AssignStr255(str255);
    fromStr255.AppendStr255(str255);
    EXPECT_EQ(Text(fromStr255), "pqrpqr");
}

TEST(PortStringTest, FindReplaceAndPieces) {
    struct FindCase {
        const char *text, *what;
        bool found;
        uint8_t position; // 99: left unchanged
    };
    // Positions count from 1: in hello the piece lo begins at 4, and an empty search text is found
    // at 1.
    static const FindCase kFinds[] = {
        {"hello", "lo", true, 4},
        {"", "x", false, 99}, // not found: the position is not touched
        {"hello", "", true, 1},
        {"hello", "hello!", false, 99},
    };
    for (const FindCase &c : kFinds) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        uint8_t position = 99;
        EXPECT_EQ(PortString(c.text).Find(c.what, position), c.found);
        EXPECT_EQ(position, c.position);
    }

    struct ReplaceCase {
        const char *text, *what, *with, *result;
        bool found;
    };
    static const ReplaceCase kReplaces[] = {
        {"hello", "l", "L", "heLlo", true}, // the first occurrence only
        {"hello", "hello", "bye", "bye", true}, {"hello", "x", "y", "hello", false},
        {"hello", "he", "J", "Jllo", true},   // at the start
        {"hello", "lo", "p!", "help!", true}, // at the end
    };
    for (const ReplaceCase &c : kReplaces) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        PortString s(c.text);
        EXPECT_EQ(s.Replace(c.what, c.with), c.found);
        EXPECT_EQ(Text(s), c.result);
    }
    PortString grown(std::string(250, 'g').c_str());
    grown.Append("x");
    // The result is true even though the replacement is cut: 250 and 10 make 260, which leaves
    // five digits.
    EXPECT_TRUE(grown.Replace("x", "0123456789"));
    EXPECT_EQ(Text(grown), std::string(250, 'g') + "01234");

    PortString piece;
    // Mid takes a start counted from 1 and a length. A length past the end stops at the end, and
    // start 6 in a five-character text empties the piece, which still held the o.
    PortString("hello").Mid(2, 3, piece);
    EXPECT_EQ(Text(piece), "ell");
    PortString("hello").Mid(5, 9, piece);
    EXPECT_EQ(Text(piece), "o");
    PortString("hello").Mid(6, 1, piece);
    EXPECT_EQ(Text(piece), "");
    PortString("abc").Left(9, piece);
    EXPECT_EQ(Text(piece), "abc");
    PortString("abc").Right(2, piece);
    EXPECT_EQ(Text(piece), "bc");
    PortString same("abcdef");
    same.Left(3, same); // the destination may be the string itself
    EXPECT_EQ(Text(same), "abc");

    // DeleteChar counts from 0, unlike Find and Mid: index 2 removes the c. The text is then three
    // long, so index 3 is just outside.
    PortString d("abcd");
    d.DeleteChar(2);
    EXPECT_EQ(Text(d), "abd");
    d.DeleteChar(3); // outside the text: nothing
    d.DeleteChar(-1);
    EXPECT_EQ(Text(d), "abd");

    // The first space and the first tab go, while the second of each stays.
    PortString blanks("a b c\td\te");
    blanks.StripBlanks();
    EXPECT_EQ(Text(blanks), "ab cd\te");
}

TEST(PortStringTest, ComparisonsCountsAndAccess) {
    EXPECT_TRUE(PortString("abc") == PortString("abc"));
    EXPECT_FALSE(PortString("abc") == PortString("ABC"));
    EXPECT_TRUE(PortString("abc") != PortString("ABC"));
    EXPECT_TRUE(PortString("abc").EqualsIgnoreCase("ABC"));
    EXPECT_FALSE(PortString("abc") == PortString("abcd"));
    EXPECT_FALSE(PortString("abc").EqualsIgnoreCase("abcd"));

    // 255 is the edge where an 8-bit loop counter would wrap to 0, so comparing, counting and
    // changing case are all tried on a full string.
    const std::string full(255, 'q');
    PortString a(full.c_str()), b(full.c_str());
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.CountChar('q'), 255);
    a.ToUpper();
    EXPECT_EQ(Text(a), std::string(255, 'Q'));
    EXPECT_TRUE(a.EqualsIgnoreCase(b));

    PortString s("xyz");
    // Index 0 is the length byte and the characters start at 1, so the zero of xyz is at 4. A full
    // string takes 0 to 256, which makes 257 the first index outside.
    EXPECT_EQ(*s.ByteAt(0), 3);
    EXPECT_EQ(*s.ByteAt(1), 'x');
    EXPECT_EQ(*s.ByteAt(4), 0);
    EXPECT_EQ(s.ByteAt(257), nullptr);
    // Writing through Text() leaves the length at 3, so SyncLength has to follow before the length
    // is used.
    std::strcpy(s.Text(), "longer");
    s.SyncLength();
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(Text(s), "longer");
    PortString copy = s; // a plain value
    copy.Append("!");
    EXPECT_EQ(Text(s), "longer");
    EXPECT_EQ(Text(copy), "longer!");
    PortString fromNull(static_cast<const char *>(nullptr));
    EXPECT_EQ(Text(fromNull), "");
}

} // namespace
