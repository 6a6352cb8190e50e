// The program's resources for windows: string tables, icons (drawn with their transparency),
// bitmaps, the standard icons and cursors, and missing resources.
#include "tests/platform/user/user_fixture.h"

namespace {

class ResourcesTest : public UserTest {};

// A null instance reaches only the standard icons, so lookups of the program's own icons pass this
// non-null value.
const HINSTANCE kProgram = reinterpret_cast<HINSTANCE>(1);

} // namespace

TEST_F(ResourcesTest, StringTables) {
    char buffer[1024];
    // The result counts characters without the terminating NUL: 16 + 1 + 27 + 1 + 32 = 77.
    EXPECT_EQ(LoadStringA(nullptr, 162, buffer, sizeof buffer), 77);
    EXPECT_STREQ(buffer, "Choose an option|0 - Offer can be multiplied|1 - Offer must not be multiplied");
    // A size of 17 leaves room for 16 characters and the NUL.
    EXPECT_EQ(LoadStringA(nullptr, 157, buffer, 17), 16); // cut to the buffer
    EXPECT_STREQ(buffer, "Choose an option");
    // An unknown id also empties the buffer, which still holds the text of the call before.
    EXPECT_EQ(LoadStringA(nullptr, 4242, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    static const int kPieces[] = {157, 158, 159, 160, 161, 162};
    // Paired by index with kPieces. Pieces are bars plus one: string 162 has two bars, so 3.
    static const int kCounts[] = {7, 5, 6, 4, 11, 3};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(kPieces[i]);
        // Stops here on a failed load, since an empty buffer would still count as one piece.
        ASSERT_GT(LoadStringA(nullptr, UINT(kPieces[i]), buffer, sizeof buffer), 0);
        EXPECT_EQ(std::count(buffer, buffer + strlen(buffer), '|') + 1, kCounts[i]);
    }
}

TEST_F(ResourcesTest, IconsAreDrawnWithTheirTransparency) {
    HICON icon = LoadIconA(kProgram, MAKEINTRESOURCEA(1000));
    ASSERT_NE(icon, nullptr);
    // "#1000" is the text form of integer id 1000, so both calls must give the same handle.
    EXPECT_EQ(LoadIconA(kProgram, "#1000"), icon); // loaded once
    HICON small = LoadIconA(kProgram, "APP_ICON");
    ASSERT_NE(small, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(small, &info));
    BITMAP bm;
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    // GetIconInfo hands its caller new copies of both bitmaps, which the caller must delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    HWND w = MakeWindow("I", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64);
    StandInPumpMessages();
    HDC dc = GetDC(w);
    RECT all{0, 0, 64, 64};
    // Red differs from each icon colour checked below, so a red pixel means the icon left it
    // undrawn.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    ReleaseDC(w, dc);
    EXPECT_EQ(StandInWindowPixel(w, 0, 0), RGB(255, 0, 0));          // clear corner
    EXPECT_EQ(StandInWindowPixel(w, 1, 1), RGB(0x10, 0x10, 0x10));   // the frame
    EXPECT_EQ(StandInWindowPixel(w, 3, 3), RGB(255, 255, 255));      // the card
    EXPECT_EQ(StandInWindowPixel(w, 10, 27), RGB(0x1F, 0x5F, 0xBF)); // the blue strip
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(kProgram, "NoSuchIcon"), nullptr);
    // A null instance names the standard icons only.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1000)), nullptr);
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    EXPECT_NE(application, nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_HAND), application);
    // With LR_SHARED, LoadImageA gives the same handle as LoadIconA.
    EXPECT_EQ(LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON, 0, 0, LR_SHARED), application);
}

TEST_F(ResourcesTest, BitmapsFromTheirTextForm) {
    // An id with no bitmap gives null, as does a null instance.
    EXPECT_EQ(LoadBitmapA(kProgram, MAKEINTRESOURCEA(4242)), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(1000)), nullptr);
}
