// Interface drawing: GDI+ button faces, rounded panels, the banner and image files, resource
// bitmaps, and the tab, button-box, bevel and frame compositions, checked on the pixels of a
// window read back from its PNG file.
#include "tests/toolbox/window_fixture.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // three bytes a pixel
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

Png ReadPng(const std::string &path) {
    Png png;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    image.format = PNG_FORMAT_RGB;
    png.width = int(image.width);
    png.height = int(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) png = Png{};
    png_image_free(&image);
    return png;
}

constexpr COLORREF kWhiteColour = RGB(255, 255, 255);
constexpr COLORREF kBlackColour = RGB(0, 0, 0);
constexpr COLORREF kShadow = RGB(128, 128, 128); // 33000 / 256 in each channel

class InterfaceTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartGdiPlus();
    }
    void TearDown() override {
        if (window_) DisposeWindow(window_);
        ShutdownGdiPlus();
        WindowTest::TearDown();
    }

    // A frameless window of 300 x 300 logical units, made the port, its client area white.
    void OpenWindow() {
        Rect bounds{100, 100, 400, 400};
        Str255 title = {4, 'T', 'e', 's', 't'};
        window_ = NewWindow(nullptr, &bounds, title, 1, 777, nullptr, 0, 0);
        ASSERT_NE(window_, nullptr);
        Pump();
        SetPort(window_);
        RECT client;
        GetClientRect(window_, &client);
        FillRect(gPortDC, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    Png Snapshot() {
        const std::string path = TempDir() + "/window.png";
        EXPECT_TRUE(StandInWriteWindowPng(window_, path.c_str(), TRUE));
        return ReadPng(path);
    }

    WindowPtr window_ = nullptr;
};

// The smallest box (right and bottom exclusive) of the pixels in `area` that match.
template <typename Match> RECT BoxOf(const Png &png, RECT area, Match match) {
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            if (png.At(x, y) != CLR_INVALID && match(png.At(x, y))) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

TEST_F(InterfaceTest, GradientButtonLayout) {
    OpenWindow();
    // A blue ground shows exactly what the face covers.
    const RECT ground{0, 0, 60, 40};
    FillRect(gPortDC, &ground, CreateSolidBrush(RGB(0, 0, 255)));
    Rect r{0, 0, 40, 20};
    DrawGradientButton(gPortDC, &r, "OK");
    const Png png = Snapshot();
    // Black outline from (0, 0) over 39 x 19: its top row and left column stay black; the white
    // frame inside it is drawn over (1, 1)-(39, 19), covering the outline's right and bottom.
    for (int x = 0; x < 40; x++)
        EXPECT_EQ(png.At(x, 0), kBlackColour) << x;
    for (int y = 0; y < 20; y++)
        EXPECT_EQ(png.At(0, y), kBlackColour) << y;
    for (int x = 1; x < 40; x++)
        EXPECT_EQ(png.At(x, 1), kWhiteColour) << x;
    for (int y = 1; y < 20; y++)
        EXPECT_EQ(png.At(1, y), kWhiteColour) << y;
    EXPECT_EQ(png.At(39, 10), kWhiteColour);
    EXPECT_EQ(png.At(20, 19), kWhiteColour);
    // Nothing beyond the 40 x 20 rectangle.
    EXPECT_EQ(png.At(40, 10), RGB(0, 0, 255));
    EXPECT_EQ(png.At(20, 20), RGB(0, 0, 255));
    // The gradient fills x = 2 .. 37 (36 pixels from x = 2 to x = 38): the edge colour at both
    // ends, the middle colour half way, rising and falling in between (row 4, above the caption).
    EXPECT_TRUE(Near(png.At(2, 4), RGB(168, 145, 45), 8)) << std::hex << png.At(2, 4);
    EXPECT_TRUE(Near(png.At(37, 4), RGB(168, 145, 45), 12)) << std::hex << png.At(37, 4);
    EXPECT_TRUE(Near(png.At(20, 4), RGB(252, 224, 76), 8)) << std::hex << png.At(20, 4);
    EXPECT_EQ(png.At(38, 4), RGB(0, 0, 255)); // the fill ends before the white frame's column 39
    for (int x = 3; x <= 19; x++)
        EXPECT_GE(GetRValue(png.At(x, 4)), GetRValue(png.At(x - 1, 4))) << x;
    for (int x = 21; x <= 37; x++)
        EXPECT_LE(GetRValue(png.At(x, 4)), GetRValue(png.At(x - 1, 4))) << x;
    for (int y = 2; y < 18; y++)
        EXPECT_TRUE(Near(png.At(2, y), RGB(168, 145, 45), 8)) << y;
    // The caption, dark on the face, centred in the 36 x 16 fill at (2, 2).
    const RECT ink = BoxOf(png, RECT{2, 2, 38, 18}, [](COLORREF c) { return GetRValue(c) < 120; });
    ASSERT_LT(ink.left, ink.right) << "no caption drawn";
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 20.0, 1.5);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 10.0, 1.5);
}

TEST_F(InterfaceTest, PlainButtonHasNoGradient) {
    OpenWindow();
    Rect r{0, 0, 40, 20};
    DrawPlainButton(gPortDC, &r, "");
    const Png png = Snapshot();
    EXPECT_EQ(png.At(0, 5), kBlackColour);
    EXPECT_EQ(png.At(40, 5), kBlackColour); // the outer frame full size: over 40 x 20
    EXPECT_EQ(png.At(1, 5), kWhiteColour);
    EXPECT_EQ(png.At(20, 10), kWhiteColour); // no fill
}

TEST_F(InterfaceTest, RoundedPanelWithMarginAtZoomOneAndAHalf) {
    gZoomFactor = 1.5;
    OpenWindow();
    ASSERT_EQ(gLeftMarginFlag, 1);
    const COLORREF green = RGB(148, 190, 88);
    Rect box{10, 10, 30, 24};
    DrawRoundedPanel(gPortDC, &box, 0);
    Rect crossed{10, 40, 30, 54};
    DrawRoundedPanel(gPortDC, &crossed, 1);
    const Png png = Snapshot();
    // (10, 10, 30, 24) becomes x = 30 + 10 x 1.5 = 45, y = 15, 30 x 21 pixels.
    const RECT panel = BoxOf(png, RECT{0, 0, 120, 50}, [](COLORREF c) { return c != RGB(255, 255, 255); });
    EXPECT_NEAR(panel.left, 45, 1);
    EXPECT_NEAR(panel.top, 15, 1);
    EXPECT_NEAR(panel.right, 45 + 30, 1);
    EXPECT_NEAR(panel.bottom, 15 + 21, 1);
    EXPECT_EQ(png.At(60, 25), green);
    EXPECT_EQ(png.At(45, 25), kBlackColour);
    // No cross without the flag: no white inside the outline.
    EXPECT_EQ(BoxOf(png, RECT{47, 17, 73, 34}, [](COLORREF c) { return c == kWhiteColour; }).right, 47);
    // With the flag: white diagonals through the centre of the second panel (y = 60 .. 81).
    EXPECT_EQ(png.At(60, 70), kWhiteColour);
    EXPECT_EQ(png.At(52, 70), green);
}

TEST_F(InterfaceTest, BannerReadsUpwards) {
    OpenWindow();
    DrawPaletteBanner(gPortDC, 14, 180);
    const Png png = Snapshot();
    const RECT ink = BoxOf(png, RECT{0, 0, 100, 200}, [](COLORREF c) { return c != kWhiteColour; });
    ASSERT_LT(ink.left, ink.right);
    // Anchored at (14, 180): the name runs up from 12 pixels below the anchor, in a strip left of
    // x = 14 + the font height.
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_LE(ink.bottom, 180 + 13);
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, 14 + 4);
}

TEST_F(InterfaceTest, TabButtons) {
    OpenWindow();
    gLeftMarginFlag = 0; // as inside an update
    const COLORREF blue = RGB(0x1f, 0x4f, 0xd0);
    Str255 icon = {5, '\\', '1', '3', '0', '\\'};
    DrawTabButton(10, 40, 40, icon, 1);  // selected: bitmap 13000 centred on the tab
    DrawTabButton(110, 40, 40, icon, 0); // not selected: only the tab's lines
    Str255 title = {4, 'S', 'i', 'z', 'e'};
    DrawTabButton(210, 40, 60, title, 1);
    const Png png = Snapshot();
    // The lines: along the bottom from the left edge, and up the right side 18 units.
    for (int x = 10; x < 50; x++)
        EXPECT_EQ(png.At(x, 40), kBlackColour) << x;
    for (int y = 22; y < 40; y++)
        EXPECT_EQ(png.At(50, y), kBlackColour) << y;
    EXPECT_NE(png.At(50, 21), kBlackColour);
    // Bitmap 13000 drawn with item 0 at (10 + 12 - 8, 40 - 25) = (14, 15): its blue box (bitmap
    // pixels 9 .. 22 across and 8 .. 21 down) spans x = 23 .. 36, centred on the tab's middle x = 30.
    const RECT box = BoxOf(png, RECT{0, 0, 100, 60}, [&](COLORREF c) { return c == blue; });
    EXPECT_EQ(box.left, 23);
    EXPECT_EQ(box.right, 37);
    EXPECT_EQ(box.top, 23);
    EXPECT_EQ(box.bottom, 37);
    EXPECT_EQ(BoxOf(png, RECT{100, 0, 200, 60}, [&](COLORREF c) { return c == blue; }).right, 100);
    EXPECT_EQ(png.At(130, 40), kBlackColour);
    // A text title is centred 6 units above the bottom (its base line at y = 34).
    const RECT text = BoxOf(png, RECT{205, 0, 268, 39}, [](COLORREF c) { return c == kBlackColour; });
    ASSERT_LT(text.left, text.right);
    EXPECT_EQ(text.bottom, 34); // ink ends on the row above the base line
    EXPECT_NEAR((text.left + text.right) / 2.0, 240, 3);
    EXPECT_EQ(gPenWidth, 1);
    EXPECT_EQ(gForeColor, kBlackColour);
}

TEST_F(InterfaceTest, ResourceBitmapsCombineByAnd) {
    OpenWindow();
    gLeftMarginFlag = 0;
    // Half of the area black: the red arrow (12813) darkens white but cannot lighten black.
    const RECT dark{100, 100, 108, 140};
    FillRect(gPortDC, &dark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawResourceBitmap(128, 13, 100, 100);
    // Zoom 2 doubles size and position (without the margin): at (20, 160) ... (52, 192).
    gZoomFactor = 2;
    DrawResourceBitmap(128, 13, 10, 80);
    gZoomFactor = 1;
    const Png png = Snapshot();
    const COLORREF red = RGB(0xd0, 0x20, 0x20);
    const RECT arrow = BoxOf(png, RECT{90, 90, 130, 130}, [&](COLORREF c) { return c == red; });
    EXPECT_EQ(arrow.left, 108); // the part left of x = 108 falls on black and stays black
    EXPECT_EQ(arrow.right, 111);
    EXPECT_EQ(arrow.top, 104); // the arrow points left: the column at x = 110 runs from y = 104 to 112
    EXPECT_EQ(arrow.bottom, 113);
    EXPECT_EQ(png.At(108, 105), kWhiteColour); // the column at x = 108 runs from y = 106 to 110
    EXPECT_EQ(png.At(108, 106), red);
    EXPECT_EQ(png.At(106, 108), kBlackColour);
    EXPECT_EQ(png.At(100, 100), kBlackColour);
    EXPECT_EQ(png.At(115, 100), kWhiteColour);
    const RECT big = BoxOf(png, RECT{0, 140, 100, 200}, [&](COLORREF c) { return c == red; });
    EXPECT_EQ(big.left, 20 + 2 * 6);
    EXPECT_EQ(big.right, 20 + 2 * 11);
    EXPECT_EQ(big.top, 160 + 2 * 4);
    EXPECT_EQ(big.bottom, 160 + 2 * 13);
    // A number that names no bitmap draws nothing.
    DrawResourceBitmap(200, 1, 0, 0);
}

TEST_F(InterfaceTest, BevelFramePixels) {
    OpenWindow();
    gLeftMarginFlag = 0;
    const RECT ground{0, 0, 200, 60};
    FillRect(gPortDC, &ground, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Rect sunken{10, 10, 50, 30};
    DrawBevelFrame(&sunken, 1);
    Rect raised{110, 10, 150, 30};
    DrawBevelFrame(&raised, 0);
    EXPECT_EQ(sunken.left, 10);
    EXPECT_EQ(sunken.bottom, 30);
    EXPECT_EQ(gPenWidth, 1);
    EXPECT_EQ(gForeColor, kBlackColour);
    const Png png = Snapshot();
    // Sunken: grey left (x = 11) and top (y = 11), white right (x = 48) and bottom (y = 28);
    // raised: the reverse, 100 pixels to the right.
    for (const auto &[offset, grey, white] :
         {std::tuple<int, COLORREF, COLORREF>{0, kShadow, kWhiteColour}, {100, kWhiteColour, kShadow}}) {
        SCOPED_TRACE(offset);
        // Each line covers the pixels from its start to its end along its direction.
        for (int y = 11; y <= 28; y++)
            EXPECT_EQ(png.At(11 + offset, y), grey) << "left " << y;
        for (int x = 11; x <= 47; x++)
            EXPECT_EQ(png.At(x + offset, 11), grey) << "top " << x;
        for (int y = 11; y <= 27; y++)
            EXPECT_EQ(png.At(48 + offset, y), white) << "right " << y;
        for (int x = 12; x <= 47; x++)
            EXPECT_EQ(png.At(x + offset, 28), white) << "bottom " << x;
        // Nothing on the rectangle's own edges or inside.
        EXPECT_EQ(png.At(10 + offset, 20), kBlackColour);
        EXPECT_EQ(png.At(30 + offset, 10), kBlackColour);
        EXPECT_EQ(png.At(49 + offset, 20), kBlackColour);
        EXPECT_EQ(png.At(30 + offset, 29), kBlackColour);
        EXPECT_EQ(png.At(30 + offset, 20), kBlackColour);
    }
}

TEST_F(InterfaceTest, ButtonBoxesAndFrames) {
    OpenWindow();
    gLeftMarginFlag = 0;
    GetFNum(reinterpret_cast<ConstStringPtr>("\x06"
                                             "Geneva"),
            nullptr);
    TextSize(9);
    SetWhiteBackColor();
    Str255 title = {4, 'F', 'o', 'n', 't'};
    Rect plain{10, 10, 90, 27}, popup{110, 10, 190, 27};
    DrawButtonBox(title, &plain, 0);
    DrawButtonBox(title, &popup, -1);
    Rect open{10, 50, 50, 70};
    DrawOpenTopFrame(&open);
    const Png png = Snapshot();
    // Black frame, white frame one inside it.
    EXPECT_EQ(png.At(10, 15), kBlackColour);
    EXPECT_EQ(png.At(89, 15), kBlackColour);
    EXPECT_EQ(png.At(11, 15), kWhiteColour);
    // State -1 shifts the title one unit left and adds the pop-up mark.
    auto inkOf = [&](int left) {
        return BoxOf(png, RECT{left + 2, 12, left + 70, 25}, [](COLORREF c) { return GetRValue(c) < 128; });
    };
    const RECT a = inkOf(10), b = inkOf(110);
    ASSERT_LT(a.left, a.right);
    EXPECT_EQ(b.left - 100, a.left - 1);
    EXPECT_EQ(a.bottom, 27 - 4); // base line 4 units above the bottom; the ink ends above it
    EXPECT_EQ(png.At(190 - 6, 27 - 5), kBlackColour);
    EXPECT_EQ(png.At(190 - 5, 27 - 5), kBlackColour);
    EXPECT_EQ(png.At(190 - 5, 27 - 4), kBlackColour);
    EXPECT_EQ(png.At(90 - 5, 27 - 4), kWhiteColour); // no mark on the plain box
    // The open-top frame: left, bottom and right, no top.
    EXPECT_EQ(png.At(10, 60), kBlackColour);
    EXPECT_EQ(png.At(30, 70), kBlackColour);
    EXPECT_EQ(png.At(50, 60), kBlackColour);
    EXPECT_EQ(png.At(30, 50), kWhiteColour);
}

TEST_F(InterfaceTest, ImageFilesTurnByRightAngles) {
    OpenWindow();
    // A 4 x 2 image: red left half, blue right half.
    HBITMAP bitmap = CreateBitmap(4, 2, 1, 32, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT left{0, 0, 2, 2}, right{2, 0, 4, 2};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(memory, &left, red);
    FillRect(memory, &right, blue);
    SelectObject(memory, old);
    DeleteDC(memory);
    const std::string path = TempDir() + "/image.png";
    ASSERT_TRUE(StandInWriteBitmapPng(bitmap, path.c_str()));
    DeleteObject(bitmap);
    DeleteObject(red);
    DeleteObject(blue);

    Rect r{10, 10, 50, 30};
    DrawImageFile(path.c_str(), &r, 0, 0);
    EXPECT_EQ(r.right, 40); // turned into (left, top, width, height) in place
    EXPECT_EQ(r.bottom, 20);
    Rect turned{110, 10, 130, 50};
    DrawImageFile(path.c_str(), &turned, 90, 0);
    Rect slanted{210, 10, 250, 30};
    DrawImageFile(path.c_str(), &slanted, 45, 0);
    Rect missing{10, 100, 50, 120};
    DrawImageFile((TempDir() + "/none.png").c_str(), &missing, 0, 0);
    EXPECT_EQ(missing.right, 40);
    const Png png = Snapshot();
    EXPECT_EQ(png.At(15, 20), RGB(255, 0, 0));
    EXPECT_EQ(png.At(45, 20), RGB(0, 0, 255));
    // Turned clockwise by 90: the red half is on top.
    EXPECT_EQ(png.At(120, 15), RGB(255, 0, 0));
    EXPECT_EQ(png.At(120, 45), RGB(0, 0, 255));
    // 45 degrees: unturned.
    EXPECT_EQ(png.At(215, 20), RGB(255, 0, 0));
    EXPECT_EQ(png.At(245, 20), RGB(0, 0, 255));
    EXPECT_EQ(png.At(30, 110), kWhiteColour);
}

TEST_F(InterfaceTest, DecoderListAndWideText) {
    char text[16] = "leftover";
    EXPECT_EQ(ListImageDecoders(text), text);
    EXPECT_STREQ(text, "");
    WCHAR wide[4];
    ToWideString(wide, 4, "Caf\xe9!");
    EXPECT_EQ(wide[0], u'C');
    EXPECT_EQ(wide[2], u'f');
    EXPECT_EQ(wide[3], 0); // cut to fit, with its NUL
    ToWideString(wide, 4, "\xe9");
    EXPECT_EQ(wide[0], u'\u00e9');
    EXPECT_EQ(wide[1], 0);
}

} // namespace
