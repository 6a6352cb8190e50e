// GDI+ start-up and shut-down: nesting tokens, refused versions, the hooks of a caller that runs
// without the background thread, calls before start-up, and the reset of every object.
#include "tests/platform/gdiplus/gdiplus_test.h"

// Checks when GDI+ counts as started, what start-up refuses and what a reset does to existing
// objects. The started state is shared by the whole process, so the first two tests reset it
// before and after themselves and start the library on their own. Each successful start yields a
// token, and creating objects works until the last token is shut down. The final test begins with
// the library already running and has to start it again after its reset.
TEST_F(VintrelTest, GdiplusStartsNestsAndShutsDown) {
    ResetGdiplusGlobals();
    GpPath *path = nullptr;
    EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), GdiplusNotInitialized);
    EXPECT_EQ(path, nullptr);

    GdiplusStartupInput input; // version 1, own background thread, external codecs allowed
    EXPECT_EQ(input.GdiplusVersion, 1u);
    ULONG_PTR first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok); // as SaveBitmapAsPng does while running
    EXPECT_NE(first, second);
    GdiplusShutdown(second);
    EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok) << "still started by the first token";
    GdiplusShutdown(first);
    GpPath *late = nullptr;
    EXPECT_EQ(GdipCreatePath(FillModeAlternate, &late), GdiplusNotInitialized);
    // Deleting works without a running library, unlike creating, so owners may clean up late.
    EXPECT_EQ(GdipDeletePath(path), Ok) << "objects outlive the shut-down";
    ResetGdiplusGlobals();
}

TEST_F(VintrelTest, GdiplusStartupRefusesBadInput) {
    ResetGdiplusGlobals();
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
    EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
    // 4 and 0 lie on either side of the accepted versions. The default of 1 starts in the test
    // above.
    input.GdiplusVersion = 4;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    input.GdiplusVersion = 0;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);

    // Without the background thread the caller must take the hooks.
    GdiplusStartupInput quiet(nullptr, TRUE, FALSE);
    EXPECT_EQ(GdiplusStartup(&token, &quiet, nullptr), InvalidParameter);
    GdiplusStartupOutput output{};
    // The same input is accepted once there is an output to receive the two hooks.
    ASSERT_EQ(GdiplusStartup(&token, &quiet, &output), Ok);
    ASSERT_NE(output.NotificationHook, nullptr);
    ULONG_PTR hookToken = 99;
    EXPECT_EQ(output.NotificationHook(&hookToken), Ok);
    // Unhook takes the token the hook call was given, and it comes before the shut-down.
    output.NotificationUnhook(hookToken);
    GdiplusShutdown(token);
    ResetGdiplusGlobals();
}

TEST_F(GdiplusTest, ResetDeletesEveryObjectAndStalePointersAreRefused) {
    GpPath *path = nullptr;
    GpPen *pen = nullptr;
    GpBitmap *bitmap = nullptr;
    GpGraphics *graphics = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeWinding, &path), Ok);
    ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen), Ok);
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    // The locals keep their old addresses, so each call below must notice that a non-null pointer
    // no longer names a live object.
    ResetGdiplusGlobals();
    INT count = 0;
    EXPECT_EQ(GdipGetPointCount(path, &count), InvalidParameter);
    EXPECT_EQ(GdipDeletePen(pen), InvalidParameter);
    // Both the graphics and the pen are stale here, so this does not show which of them is
    // refused.
    EXPECT_EQ(GdipDrawLine(graphics, pen, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipDisposeImage(bitmap), InvalidParameter);
    // The generic formats survive a reset.
    GpStringFormat *typographic = nullptr;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    // The reset ends the started state too, so the library is started again before the format is
    // requested.
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
    INT flags = 0;
    EXPECT_EQ(GdipGetStringFormatFlags(typographic, &flags), Ok);
    EXPECT_EQ(flags, StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
    EXPECT_EQ(GdipDeleteStringFormat(typographic), Ok);
    EXPECT_EQ(GdipGetStringFormatFlags(typographic, &flags), Ok) << "deleting a generic format does nothing";
}
