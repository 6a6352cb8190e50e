// The splash and About window: its picture (bitmap 12801) on white at (10, 15), its size and
// place by the zoom factor, 1.2 seconds at start-up, and the About window waiting for a click.
#include "frame/splash.h"

#include <cstdio>
#include <fstream>

#include "frame/menucommands.h"
#include "platform/gdi/gdi.h"
#include "tests/frame/frametest.h"
#include "toolbox/ports.h"
#include "toolbox/windows.h"

namespace {

class SplashTest : public FrameTest {
  protected:
    // A script that writes the About window's PNG, then clicks it.
    std::string ScriptPngAndClick() {
        const std::string png = TempDir() + "/about.png";
        const std::string path = TempDir() + "/script.txt";
        std::ofstream(path) << "pngclient About " << png << "\nclick About 5 5\n";
        EXPECT_TRUE(StandInStartInputScript(path.c_str()));
        return png;
    }

    // The colour of pixel (x, y) of bitmap 12801.
    static COLORREF BitmapPixel(int x, int y) {
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(12801));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return c;
    }

    // The size of a PNG file from its header.
    static void PngSize(const std::string &path, int *width, int *height) {
        unsigned char header[24] = {};
        FILE *f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fread(header, 1, sizeof header, f), sizeof header);
        fclose(f);
        *width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
        *height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
    }
};

TEST_F(SplashTest, AtStartUpTheSplashShowsForOnePointTwoSecondsAndCloses) {
    StartFrame();
    const DWORD before = GetTickCount();
    ShowSplashWindow(kSplashStartUp);
    EXPECT_GE(GetTickCount() - before, 1200u);
    EXPECT_LT(GetTickCount() - before, 1300u);
    EXPECT_EQ(gSplashWindow, nullptr);
    EXPECT_EQ(gSplashType, kSplashStartUp);
    EXPECT_EQ(FindWindowA("Vintrel", "About"), nullptr) << "disposed";
}

TEST_F(SplashTest, AboutWaitsForAClickAndShowsThePicture) {
    StartFrame();
    const std::string png = ScriptPngAndClick();
    const DWORD before = GetTickCount();
    DoMenuCommand(kAboutMenu * 65536 + 1);
    EXPECT_GE(GetTickCount() - before, 1200u);
    EXPECT_EQ(gSplashType, kSplashAbout);
    EXPECT_EQ(gSplashWindow, nullptr);
    EXPECT_EQ(StandInInputScriptLinesLeft(), 0u) << "it waited for the click";
    int width = 0, height = 0;
    PngSize(png, &width, &height);
    // 460 x 330 units, the window's frame aside.
    EXPECT_NEAR(width, 460, 2);
    EXPECT_NEAR(height, 330, 2);
}

TEST_F(SplashTest, ThePictureIsDrawnAt10By15OnWhite) {
    StartFrame();
    Rect bounds{200, 400, 660, 730};
    gSplashWindow = NewWindowFromIndString(&bounds, 139, 7, 1, 1, nullptr, 0, 0);
    DrawSplashWindow();
    EXPECT_EQ(StandInWindowPixel(gSplashWindow, 5, 5), RGB(255, 255, 255));
    // Sample the picture's frame and inside: the window shows the bitmap's pixels.
    const int samples[][2] = {{0, 0}, {3, 3}, {100, 150}, {200, 60}, {438, 281}, {219, 241}};
    for (const auto &s : samples) {
        SCOPED_TRACE(testing::Message() << s[0] << "," << s[1]);
        EXPECT_EQ(StandInWindowPixel(gSplashWindow, 10 + s[0], 15 + s[1]), BitmapPixel(s[0], s[1]));
    }
    EXPECT_EQ(StandInWindowPixel(gSplashWindow, 10 + 439, 15 + 100), RGB(255, 255, 255)) << "white beyond it";
}

TEST_F(SplashTest, WithZoomOnePointFiveEverythingIsScaled) {
    StandInSetScreen(1920, 1080, 144);
    StartFrame();
    ASSERT_DOUBLE_EQ(gZoomFactor, 1.5);
    Rect bounds{200, 400, 660, 730};
    gSplashWindow = NewWindowFromIndString(&bounds, 139, 7, 1, 1, nullptr, 0, 0);
    RECT outer{};
    GetWindowRect(gSplashWindow, &outer);
    EXPECT_NEAR(outer.left, 300, 2);
    EXPECT_NEAR(outer.right - outer.left, 690, 2);
    RECT client{};
    GetClientRect(gSplashWindow, &client);
    EXPECT_NEAR(client.bottom, 495, 2);
    DrawSplashWindow();
    // The picture's corner (0, 0) lies at (15, 22); its far corner at (15 + 438 x 1.5, ...).
    EXPECT_EQ(StandInWindowPixel(gSplashWindow, 16, 23), BitmapPixel(0, 0));
    EXPECT_EQ(StandInWindowPixel(gSplashWindow, 15 + 657, 22 + 200), BitmapPixel(438, 133));
    EXPECT_EQ(StandInWindowPixel(gSplashWindow, 15 + 662, 22 + 200), RGB(255, 255, 255));
}

// What the splash window covered while it waited (recorded by the wait's sleep).
RECT gSeenSplash;
void (*gPlainSleep)(DWORD);

// The window shows whole on the screen: at its own place when the screen is big enough, moved up
// (and left) on a small screen or a zoomed one, whose bottom edge it used to cross.
TEST_F(SplashTest, TheWindowShowsWholeOnSmallAndZoomedScreens) {
    static const struct {
        int width, height;
        double zoom;
        bool moved;
    } kScreens[] = {{1024, 768, 1.0, false}, {800, 600, 1.0, true}, {1024, 600, 1.0, true}, {1920, 1080, 1.5, true}};
    StartFrame();
    StandInSetManualClock(true);
    gPlainSleep = gUserHooks.sleep;
    gUserHooks.sleep = [](DWORD millis) {
        if (gSplashWindow) GetWindowRect(gSplashWindow, &gSeenSplash);
        gPlainSleep(millis);
    };
    for (const auto &c : kScreens) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zoom " << c.zoom);
        StandInSetScreen(c.width, c.height, 96);
        gZoomFactor = c.zoom;
        gSeenSplash = RECT{};
        ShowSplashWindow(kSplashStartUp);
        const RECT r = gSeenSplash;
        ASSERT_GT(r.right - r.left, 400);
        EXPECT_NEAR(r.right - r.left, 460 * c.zoom, 4);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, c.width);
        EXPECT_LE(r.bottom, c.height);
        if (!c.moved) {
            EXPECT_NEAR(r.left, 200, 4);
            EXPECT_NEAR(r.top, 400, 8);
        } else {
            EXPECT_EQ(r.bottom, c.height);
        }
    }
    gUserHooks.sleep = gPlainSleep;
}

} // namespace
