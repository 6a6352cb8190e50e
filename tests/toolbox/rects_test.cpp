// Rectangles, points, word unpacking, integer powers and rotation.
#include "toolbox/rects.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/fixture.h"

namespace {

// Checks integer helpers for rectangles, points, words and powers, mostly through results worked
// out by hand. Rectangles are passed by pointer and changed in place or written to a destination,
// then turned into left,top,right,bottom text so that one comparison covers all four sides.
// Several tests run a chain of calls on the same variable, so each expectation there depends on
// the calls before it. Rotated rectangles are compared side by side with a tolerance instead,
// because rounding can shift a side by a unit.
std::string Describe(const Rect &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

TEST_F(VintrelTest, SetOffsetAndInsetRect) {
    Rect r;
    EXPECT_EQ(SetRect(&r, 10, 20, 110, 70), &r);
    EXPECT_EQ(Describe(r), "10,20,110,70");
    EXPECT_EQ(OffsetRect(&r, -5, 7), &r);
    EXPECT_EQ(Describe(r), "5,27,105,77");
    // An inset moves opposite sides towards each other: left 5 + 2 = 7, right 105 - 2 = 103.
    // Negative amounts, as in the next call, grow the rectangle.
    InsetRect(&r, 2, 3);
    EXPECT_EQ(Describe(r), "7,30,103,74");
    InsetRect(&r, -1, -1);
    EXPECT_EQ(Describe(r), "6,29,104,75");
}

// Right and bottom belong to the rectangle here: h = 30 is inside and 31 is not.
TEST_F(VintrelTest, PtInRectCountsAllFourEdges) {
    Rect r{10, 20, 30, 40};
    static const struct {
        int h, v;
        bool inside;
    } kCases[] = {
        {10, 20, true}, {30, 40, true},  {30, 30, true},  {20, 40, true},  {20, 30, true},
        {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
        EXPECT_EQ(bool(PtInRect(c.h, c.v, &r)), c.inside);
    }
}

// A rectangle is empty when right <= left or bottom <= top. The INT32 rows need the sides
// compared, not subtracted: INT32_MAX - INT32_MIN wraps to -1 in 32 bits and would make the widest
// rectangle look empty.
TEST_F(VintrelTest, EmptyRectCases) {
    static const struct {
        Rect r;
        bool empty;
    } kCases[] = {
        {{0, 0, 10, 10}, false},
        {{5, 0, 5, 10}, true},
        {{0, 5, 10, 5}, true},
        {{10, 0, 0, 10}, true},
        {{0, 10, 10, 0}, true},
        {{INT32_MIN, 0, INT32_MAX, 1}, false},
        {{INT32_MAX, 0, INT32_MIN, 1}, true},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(Describe(c.r));
        EXPECT_EQ(bool(EmptyRect(&c.r)), c.empty);
    }
}

TEST_F(VintrelTest, UnionRectIgnoresEmptySources) {
    // The empty source has no width but lies far away, so plain minimums and maximums with a would
    // give 0,0,100,200.
    Rect a{0, 0, 10, 10}, b{5, -5, 20, 8}, empty{100, 100, 100, 200}, dst;
    UnionRect(&a, &b, &dst);
    EXPECT_EQ(Describe(dst), "0,-5,20,10");
    UnionRect(&a, &empty, &dst);
    EXPECT_EQ(Describe(dst), "0,0,10,10");
    UnionRect(&empty, &b, &dst);
    EXPECT_EQ(Describe(dst), "5,-5,20,8");
    UnionRect(&empty, &empty, &dst);
    EXPECT_EQ(Describe(dst), "0,0,0,0");
    UnionRect(&a, &b, &a); // the destination may be a source
    EXPECT_EQ(Describe(a), "0,-5,20,10");
}

TEST_F(VintrelTest, SectRectGivesTheOverlap) {
    // The overlap takes the larger left and top and the smaller right and bottom: max(0, 5),
    // max(0, -5), min(10, 20), min(10, 8) give 5,0,10,8.
    Rect a{0, 0, 10, 10}, b{5, -5, 20, 8}, far{20, 20, 30, 30}, touching{10, 0, 20, 10}, dst;
    EXPECT_TRUE(SectRect(&a, &b, &dst));
    EXPECT_EQ(Describe(dst), "5,0,10,8");
    EXPECT_FALSE(SectRect(&a, &far, &dst));
    EXPECT_EQ(Describe(dst), "0,0,0,0");
    // The two share only the line h = 10, an overlap of width 0, which counts as none.
    EXPECT_FALSE(SectRect(&a, &touching, &dst));
}

TEST_F(VintrelTest, NormalizeRectSwapsReversedSides) {
    Rect r{10, 20, 0, 5};
    EXPECT_EQ(NormalizeRect(&r), 0);
    EXPECT_EQ(Describe(r), "0,5,10,20");
    Rect ok{1, 2, 3, 4};
    NormalizeRect(&ok);
    EXPECT_EQ(Describe(ok), "1,2,3,4");
}

TEST_F(VintrelTest, SetPtAndWords) {
    Point p;
    EXPECT_EQ(SetPt(&p, -3, 9), &p);
    EXPECT_EQ(p.h, -3);
    EXPECT_EQ(p.v, 9);
    EXPECT_EQ(LoWord(0x12345678u), 0x5678);
    EXPECT_EQ(HiWord(0x12345678u), 0x1234);
    // The halves come back without sign extension: 0xFFFF must compare as 65535, not -1.
    EXPECT_EQ(LoWord(0xFFFFFFFFu), 0xFFFF);
    EXPECT_EQ(HiWord(0xFFFF0001u), 0xFFFF); // unsigned shift: positive
    EXPECT_EQ(HiWord(0x80000000u), 0x8000);
}

// An exponent of zero or less gives 1, even for base 0.
TEST_F(VintrelTest, IntPowerCases) {
    static const struct {
        int32_t a, n, expected;
    } kCases[] = {
        {7, 0, 1}, {7, -3, 1}, {7, 1, 7}, {2, 10, 1024}, {-3, 3, -27}, {10, 9, 1000000000}, {0, 5, 0}, {0, 0, 1},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.a) + "^" + std::to_string(c.n));
        EXPECT_EQ(IntPower(c.a, c.n), c.expected);
    }
    IntPower(10, 40); // wraps without undefined behaviour
}

TEST_F(VintrelTest, RotatePointAboutACentre) {
    const double kPi = 3.14159265358979323846;
    // Ten units right of the centre, turned by 90 degrees, lands ten units above it.
    Point p{110, 50};
    // The caller passes the cosine and the negated sine. As v grows downwards, v becomes 50 + 10 *
    // -1 = 40, which is upwards on screen.
    EXPECT_EQ(RotatePoint(&p, 100, 50, std::cos(kPi / 2), -std::sin(kPi / 2)), 0);
    EXPECT_EQ(p.h, 100);
    EXPECT_EQ(p.v, 40);
    Point q{110, 57};
    RotatePoint(&q, 100, 50, 1.0, -0.0);
    EXPECT_EQ(q.h, 110);
    EXPECT_EQ(q.v, 57);
    // Truncation toward zero: 100 + 10 * cos(45) = 107.07 -> 107, 50 - 7.07 = 42.93 -> 42.
    Point r{110, 50};
    RotatePoint(&r, 100, 50, std::cos(kPi / 4), -std::sin(kPi / 4));
    EXPECT_EQ(r.h, 107);
    EXPECT_EQ(r.v, 42);
    // Below zero, truncation goes toward zero: -7.07 -> -7.
    Point s{10, 0};
    // Only a negative result tells truncation from rounding down, which would give -8 here.
    RotatePoint(&s, 0, 0, std::cos(kPi / 4), -std::sin(kPi / 4));
    EXPECT_EQ(s.h, 7);
    EXPECT_EQ(s.v, -7);
}

// The box encloses the turned corners. In the first row, corner (0, 0) lies (-20, -10) from the
// centre and goes to (10, 30), while (40, 20) goes to (30, -10).
TEST_F(VintrelTest, RotateRectGivesTheBoundingBox) {
    static const struct {
        Rect r;
        int32_t ch, cv;
        double degrees;
        const char *expected;
    } kCases[] = {
        // 90 degrees about the centre exchanges width and height (within a unit of truncation).
        {{0, 0, 40, 20}, 20, 10, 90.0, "10,-10,30,30"},
        {{0, 0, 40, 20}, 20, 10, 0.0, "0,0,40,20"},
        {{0, 0, 40, 20}, 20, 10, 180.0, "0,0,40,20"},
        // About the origin by 90 degrees: x' = y, y' = -x.
        {{10, 20, 30, 50}, 0, 0, 90.0, "20,-30,50,-10"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(Describe(c.r) + " by " + std::to_string(c.degrees));
        Rect r = c.r;
        EXPECT_EQ(RotateRect(&r, c.ch, c.cv, c.degrees, 0, 0), 0);
        // Allow one unit of truncation on each side.
        Rect e;
        sscanf(c.expected, "%d,%d,%d,%d", &e.left, &e.top, &e.right, &e.bottom);
        EXPECT_NEAR(r.left, e.left, 1);
        EXPECT_NEAR(r.top, e.top, 1);
        EXPECT_NEAR(r.right, e.right, 1);
        EXPECT_NEAR(r.bottom, e.bottom, 1);
    }
}

// Each turn boxes the previous box, so turning back doesn't restore the original. The half width
// goes from 20 to about 22.3, then to about 28.6, which puts left near -8.
TEST_F(VintrelTest, RotateRectBackAndForthGrowsForOddAngles) {
    Rect r{0, 0, 40, 20};
    RotateRect(&r, 20, 10, 30.0, 0, 0);
    RotateRect(&r, 20, 10, -30.0, 0, 0);
    EXPECT_LT(r.left, 0);
    EXPECT_GT(r.right, 40);
    EXPECT_LT(r.top, 0);
    EXPECT_GT(r.bottom, 20);
}
