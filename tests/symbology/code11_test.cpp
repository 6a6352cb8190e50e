// Code 11: exact elements of its characters, and the narrow/wide runs compared with zint's Code 11
// (no reader here reads Code 11).
#include "tests/symbology/linear_oracles.h"

namespace {

class Code11Test : public LinearTest {
  protected:
    int Make11(const std::string &data) { return Make(19, 0, data, ""); }
};

} // namespace

TEST_F(Code11Test, CharacterPatterns) {
    struct Case {
        const char *data;
        const char *elements;
    };
    const Case cases[] = {
        // "6": N w W n N; "-": N n W n N; "*": N n W w N; each with the narrow gap.
        {"6", "130,129,140,128,130,128"},
        {"-", "130,128,140,128,130,128"},
        {"*", "130,128,140,129,130,128"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Make11(c.data), 0);
        EXPECT_EQ(Join(Row(0)), c.elements);
        EXPECT_EQ(HumanRow(), c.data);
    }
    // A character without a pattern is refused: it drew nothing and the symbol carried other data.
    EXPECT_EQ(Make11("6a-"), 1);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(Code11Test, RunsMatchZint) {
    // zint adds the start/stop characters itself; ours are typed. No check digits (--vers=2).
    const char *cases[][2] = {
        {"*123-45*", "123-45"},
        {"*0123456789-*", "0123456789-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        ASSERT_EQ(Make11(c[0]), 0);
        const auto zint = ZintModuleRows("CODE11", c[1], "--vers=2");
        ASSERT_EQ(zint.size(), 1u);
        EXPECT_EQ(RunClasses(Row(0)), RunClassesOfBits(zint[0]));
    }
}

TEST_F(Code11Test, DataWithoutStarsHasNoStartOrStop) {
    ASSERT_EQ(Make11("12"), 0);
    // "1" W n N n W, "2" N w N n W, each with its gap.
    EXPECT_EQ(Join(Row(0)), "140,128,130,128,140,128,130,129,130,128,140,128");
}
