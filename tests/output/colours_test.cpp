// The colour settings start white and the output folder's reset brings them back.
#include "tests/support/fixture.h"

#include "output/drawsymbol.h"
#include "output/globals/colours.h"

TEST_F(VintrelTest, OutputResetRestoresTheWhiteBackground) {
    EXPECT_EQ(gBackgroundCyan, 0);
    EXPECT_EQ(gBackgroundMagenta, 0);
    EXPECT_EQ(gBackgroundYellow, 0);
    EXPECT_EQ(gBackgroundBlack, 0);
    gBackgroundCyan = 80;
    gBackgroundMagenta = 70;
    gBackgroundYellow = 60;
    gBackgroundBlack = 50;
    ResetOutputGlobals();
    EXPECT_EQ(gBackgroundCyan, 0);
    EXPECT_EQ(gBackgroundMagenta, 0);
    EXPECT_EQ(gBackgroundYellow, 0);
    EXPECT_EQ(gBackgroundBlack, 0);
}
