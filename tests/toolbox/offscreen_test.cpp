// Offscreen worlds: sizes and row bytes, the rectangle converted in place, one bit per pixel
// whatever is drawn, pixels outside the world, allocation failure, and CopyBits.
#include "frame/globals/globals.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/memory.h"
#include "toolbox/offscreen.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

static BITMAP BitmapOf(GWorldPtr world) {
    BITMAP bm{};
    GetObjectA(world->bitmap, sizeof bm, &bm);
    return bm;
}

TEST_F(VintrelTest, NewGWorldSizesAndRowBytes) {
    struct Case {
        int16_t depth;
        int32_t width, height;
        int32_t size; // row bytes x height
    };
    static const Case kCases[] = {
        {8, 100, 50, 5000}, {1, 10, 3, 2 * 3}, // 10 bits: 2 row bytes
        {1, 16, 2, 2 * 2},                     // exactly 2 bytes
        {1, 17, 1, 3},      {32, 5, 5, 20 * 5}, {24, 3, 1, 9},
    };
    gScaleMode = kScaleNone;
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.width);
        GWorldPtr world = nullptr;
        Rect r{0, 0, c.width, c.height};
        ASSERT_EQ(NewGWorld(&world, c.depth, &r, nullptr, nullptr, 0), 0);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->size, c.size);
        EXPECT_EQ(world->reserved[0], 0);
        EXPECT_EQ(world->reserved[1], 0);
        BITMAP bm = BitmapOf(world);
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);
        EXPECT_EQ(bm.bmBitsPixel, 1); // one bit per pixel whatever depth was asked
        EXPECT_EQ(r.right, c.width);  // unchanged outside kScaleScreen
        DisposeGWorld(world);
    }
}

TEST_F(VintrelTest, NewGWorldConvertsTheRectangleInPlaceOnScreen) {
    gZoomFactor = 2.0;
    GWorldPtr world = nullptr;
    Rect r{0, 0, 10, 10};
    ASSERT_EQ(NewGWorld(&world, 8, &r, nullptr, nullptr, 0), 0);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 20);
    BITMAP bm = BitmapOf(world);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 20);
    DisposeGWorld(world);
}

TEST_F(VintrelTest, WorldPixelsAreBlackOrWhite) {
    WorldCanvas canvas(30, 10);
    PenNormal();
    gScaleMode = kScaleNone;
    static const COLORREF kColours[] = {RGB(255, 0, 0),    RGB(0, 200, 0),     RGB(20, 20, 200),
                                        RGB(250, 250, 10), RGB(128, 128, 128), RGB(127, 127, 127)};
    int x = 0;
    for (COLORREF c : kColours) {
        gForeColor = c; // as stored, without the nearest-colour step
        Rect r{x, 0, x + 5, 10};
        PaintRect(&r);
        x += 5;
    }
    for (int px = 0; px < 30; px++) {
        RGBColor c{1, 1, 1};
        GetCPixel(px, 5, &c);
        EXPECT_TRUE(c.red == 0 || c.red == 65280) << px;
        EXPECT_EQ(c.red, c.green);
        EXPECT_EQ(c.red, c.blue);
    }
    RGBColor white{65535, 65535, 65535};
    SetCPixel(2, 2, &white);
    RGBColor c{};
    GetCPixel(2, 2, &c);
    EXPECT_EQ(c.red, 65280);
    // Outside the bitmap: the platform's invalid colour read back byte by byte.
    for (Point p : {Point{-1, 0}, Point{30, 0}, Point{0, 10}, Point{1000, -1000}}) {
        GetCPixel(p.h, p.v, &c);
        EXPECT_EQ(c.red, 65280);
        EXPECT_EQ(c.green, 65280);
        EXPECT_EQ(c.blue, 65280);
    }
}

TEST_F(VintrelTest, WorldLifecycle) {
    DisposeGWorld(nullptr);
    GWorld stranger{};
    gPortDC = nullptr;
    SetGWorld(&stranger, nullptr); // not made by NewGWorld: ignored
    EXPECT_EQ(gPortDC, nullptr);

    GWorldPtr world = reinterpret_cast<GWorldPtr>(1);
    Rect r{0, 0, 10, 10};
    gScaleMode = kScaleNone;
    gMemoryFailAfter = 0;
    EXPECT_EQ(NewGWorld(&world, 1, &r, nullptr, nullptr, 0), -1);
    EXPECT_EQ(world, nullptr);
    gMemoryFailAfter = -1;

    gPortWindow = reinterpret_cast<WindowPtr>(0x40);
    ASSERT_EQ(NewGWorld(&world, 1, &r, nullptr, nullptr, 0), 0);
    SetGWorld(world, nullptr);
    EXPECT_EQ(gPortDC, world->context);
    EXPECT_EQ(gPortWindow, reinterpret_cast<WindowPtr>(0x40));
    gPortWindow = nullptr;
    GetGWorldPixMap(world);
    LockPixels(nullptr);
    UnlockPixels(nullptr);
    DisposeGWorld(world);
    EXPECT_EQ(gPortDC, nullptr);

    // An empty rectangle makes a world without a bitmap; drawing into it does nothing harmful.
    Rect empty{5, 5, 5, 9};
    ASSERT_EQ(NewGWorld(&world, 8, &empty, nullptr, nullptr, 0), 0);
    EXPECT_EQ(world->bitmap, nullptr);
    SetGWorld(world, nullptr);
    PenNormal();
    PaintRect(&r);
    DisposeGWorld(world);
}

TEST_F(VintrelTest, BitmapExportReadsThePlayedPicture) {
    // The export's sequence: kScaleNone, a world of depth 8, back colour white, erase, play the
    // picture, back to kScaleScreen, read every pixel.
    StandInSetScreenMetrics(960, 960, 96);
    WorldCanvas recording(10, 10);
    PenNormal();
    Rect frame{0, 0, 40, 20};
    OpenPicture(&frame);
    Rect bar{10, 0, 20, 20};
    PaintRect(&bar);
    PicHandle pic = ClosePicture();
    SetPortDC(recording.dc()); // the port back, as RestorePort does

    gScaleMode = kScaleNone;
    GWorldPtr world = nullptr;
    Rect r{0, 0, 40, 20};
    ASSERT_EQ(NewGWorld(&world, 8, &r, nullptr, nullptr, 0), 0);
    SetGWorld(world, nullptr);
    BackColor(30);
    EraseRect(&r);
    DrawPicture(pic, &r);
    gScaleMode = kScaleScreen;
    int black = 0;
    for (int v = 0; v < 20; v++)
        for (int h = 0; h < 40; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            bool isBlack = c.red == 0;
            black += isBlack;
            EXPECT_EQ(isBlack, h >= 10 && h < 20) << h << "," << v;
        }
    EXPECT_EQ(black, 200);
    DisposeGWorld(world);
    KillPicture(pic);
}

TEST_F(VintrelTest, CopyBitsModes) {
    WorldCanvas source(20, 10);
    PenNormal();
    gScaleMode = kScaleNone;
    Rect left{0, 0, 10, 10};
    PaintRect(&left);
    WorldCanvas dest(40, 20);
    CopyBitsPort from{source.dc(), nullptr}, to{dest.dc(), nullptr};
    Rect s{0, 0, 20, 10}, d{0, 0, 40, 20};
    CopyBits(&from, &to, &s, &d, 0, nullptr); // stretched twice as large
    EXPECT_EQ(dest.CountBlack(RECT{0, 0, 20, 20}), 400);
    EXPECT_EQ(dest.CountBlack(RECT{20, 0, 40, 20}), 0);
    CopyBits(&from, &to, &s, &d, 2, nullptr); // inverted source
    EXPECT_EQ(dest.CountBlack(RECT{0, 0, 20, 20}), 0);
    EXPECT_EQ(dest.CountBlack(RECT{20, 0, 40, 20}), 400);
    dest.Clear();
    Rect corner{0, 0, 5, 5};
    SetGWorld(dest.world, nullptr);
    PaintRect(&corner);
    CopyBits(&from, &to, &s, &d, 1, nullptr); // source OR destination: black (0) only where both are
    EXPECT_EQ(dest.CountBlack(), 25);
    // In kScaleScreen both rectangles are converted: zoom 1, no margin keeps them.
    gScaleMode = kScaleScreen;
    gLeftMarginFlag = 0;
    dest.Clear();
    CopyBits(&from, &to, &s, &d, int16_t(0), nullptr);
    EXPECT_EQ(dest.CountBlack(), 400);
}
