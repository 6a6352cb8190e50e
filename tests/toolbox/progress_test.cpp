// The progress window: placement by message and preference, the bar's end for done of all steps
// and the status text, read back from the window's PNG.
#include "tests/toolbox/window_fixture.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/progress.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHighlight = RGB(197, 197, 197); // 50606 in each channel (grey theme)

class ProgressTest : public WindowTest {
  protected:
    void TearDown() override {
        if (gProgressWindow) DisposeWindow(gProgressWindow);
        WindowTest::TearDown();
    }

    static void Open(const char *message) {
        Str255 text = {};
        text[0] = static_cast<unsigned char>(std::strlen(message));
        std::memcpy(text + 1, message, text[0]);
        EXPECT_EQ(OpenProgressWindow(text), 0);
        ASSERT_NE(gProgressWindow, nullptr);
    }

    Pixels Snapshot() {
        const std::string path = TempDir() + "/progress.png";
        EXPECT_TRUE(StandInWriteWindowPng(gProgressWindow, path.c_str(), TRUE));
        Pixels pixels;
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
        image.format = PNG_FORMAT_RGB;
        pixels.rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) {
            pixels.width = int(image.width);
            pixels.height = int(image.height);
        }
        png_image_free(&image);
        return pixels;
    }

    // The last column of the bar's highlight row (y = 40), -1 when none.
    int BarEnd() {
        const Pixels png = Snapshot();
        int end = -1;
        for (int x = 0; x < png.width; x++)
            if (png.At(x, 40) == kHighlight) end = x;
        return end;
    }
};

TEST_F(ProgressTest, WindowPlacementAndContents) {
    Open("Saving layout");
    char title[64];
    GetWindowTextA(gProgressWindow, title, sizeof title);
    unsigned char expected[256];
    GetIndString(expected, 136, 1);
    EXPECT_STREQ(title, reinterpret_cast<const char *>(expected));
    RECT client;
    GetClientRect(gProgressWindow, &client);
    EXPECT_GE(client.bottom, 60);
    const Pixels png = Snapshot();
    // The bar well (8, 28, 232, 47): black, framed white, in a black frame one further out.
    EXPECT_EQ(png.At(7, 35), kBlack);
    EXPECT_EQ(png.At(8, 35), kWhite);
    EXPECT_EQ(png.At(231, 35), kWhite);
    EXPECT_EQ(png.At(232, 35), kBlack);
    EXPECT_EQ(png.At(120, 27), kBlack);
    EXPECT_EQ(png.At(120, 28), kWhite);
    EXPECT_EQ(png.At(120, 35), kBlack);
    EXPECT_EQ(png.At(120, 46), kWhite);
    EXPECT_EQ(png.At(6, 35), kWhite); // the white ground
    // The message, centred above the bar.
    int left = 1000, right = -1;
    for (int y = 5; y < 22; y++)
        for (int x = 0; x < 240; x++)
            if (GetRValue(png.At(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right + 1) / 2.0, 120, 4);
    EXPECT_EQ(gPenWidth, 1);
    EXPECT_EQ(gLeftMarginFlag, 1); // drawing leaves the margin flag as it was
}

TEST_F(ProgressTest, ThermalMessagesAndTheHiddenInterface) {
    RECT normal, thermal, hidden, thermalHidden;
    Open("Saving");
    GetWindowRect(gProgressWindow, &normal);
    DisposeWindow(gProgressWindow);
    Open("Thermal printer settings");
    GetWindowRect(gProgressWindow, &thermal);
    DisposeWindow(gProgressWindow);
    gHideUserInterface = 1;
    Open("Saving");
    GetWindowRect(gProgressWindow, &hidden);
    DisposeWindow(gProgressWindow);
    Open("Thermal printer settings");
    GetWindowRect(gProgressWindow, &thermalHidden);
    // "Thermal": 200 units taller at the same place, even with the interface hidden.
    EXPECT_EQ(thermal.left, normal.left);
    EXPECT_EQ(thermal.top, normal.top);
    EXPECT_EQ(thermal.bottom - thermal.top, normal.bottom - normal.top + 200);
    EXPECT_EQ(thermalHidden.left, thermal.left);
    EXPECT_EQ(thermalHidden.top, thermal.top);
    EXPECT_EQ(thermalHidden.bottom, thermal.bottom);
    // Hidden: moved by -200, -200, mostly off the screen.
    EXPECT_EQ(hidden.left, normal.left - 200);
    EXPECT_EQ(hidden.top, normal.top - 200);
    EXPECT_EQ(hidden.right - hidden.left, normal.right - normal.left);
}

TEST_F(ProgressTest, BarEnds) {
    Open("Printing labels");
    UpdateProgressBar(0, 10);
    EXPECT_EQ(BarEnd(), -1); // done 0 draws nothing
    UpdateProgressBar(5, 10);
    EXPECT_EQ(BarEnd(), 121); // the bar ends at 122: 14 + 216 x 5 / 10
    const Pixels png = Snapshot();
    EXPECT_EQ(png.At(12, 33), kWhite); // upper half white, lower half highlight
    EXPECT_EQ(png.At(121, 36), kWhite);
    EXPECT_EQ(png.At(122, 33), kBlack);
    EXPECT_EQ(png.At(12, 43), kHighlight);
    EXPECT_EQ(png.At(11, 40), kBlack); // the well's inside left of the bar
    EXPECT_EQ(png.At(8, 40), kWhite);  // and its white frame
    EXPECT_EQ(png.At(60, 37), kBlack); // the black line between the halves
    UpdateProgressBar(10, 10);
    EXPECT_EQ(BarEnd(), 227); // done equal to all: 228
    UpdateProgressBar(30, 10);
    EXPECT_EQ(BarEnd(), 227); // more than all: still 228
    DisposeWindow(gProgressWindow);
    Open("Printing labels");
    UpdateProgressBar(1, 0);
    EXPECT_EQ(BarEnd(), 227); // all 0: 228
    DisposeWindow(gProgressWindow);
    Open("Printing labels");
    UpdateProgressBar(1, 3);
    EXPECT_EQ(BarEnd(), 85); // 14 + 72 = 86
}

TEST_F(ProgressTest, StatusTextShowsTwentyCharacters) {
    // The first 20 characters of a 30-character text draw the same pixels as those 20 alone.
    const char *text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    Open("Naming files");
    ShowProgressText(text, 30);
    const Pixels thirty = Snapshot();
    DisposeWindow(gProgressWindow);
    Open("Naming files");
    ShowProgressText(text, 20);
    const Pixels twenty = Snapshot();
    DisposeWindow(gProgressWindow);
    Open("Naming files");
    ShowProgressText(text, 19);
    const Pixels nineteen = Snapshot();
    int inkThirty = 0, differs = 0, differsShorter = 0;
    for (int y = 29; y < 46; y++)
        for (int x = 9; x < 231; x++) {
            inkThirty += GetRValue(thirty.At(x, y)) > 128 ? 1 : 0;
            differs += thirty.At(x, y) != twenty.At(x, y) ? 1 : 0;
            differsShorter += thirty.At(x, y) != nineteen.At(x, y) ? 1 : 0;
        }
    EXPECT_GT(inkThirty, 0); // white letters in the black well
    EXPECT_EQ(differs, 0);
    EXPECT_GT(differsShorter, 0);
    // Without an open window nothing happens.
    DisposeWindow(gProgressWindow);
    gProgressWindow = nullptr;
    EXPECT_EQ(ShowProgressText(text, 30), 0);
    EXPECT_EQ(UpdateProgressBar(1, 2), 0);
}

} // namespace
