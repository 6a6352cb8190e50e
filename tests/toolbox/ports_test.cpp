// Ports: the forward and backward conversions of zoom and margin, the null port while a picture
// is recorded or a page printed, the scale modes and the update bracket's margin flag.
#include "frame/globals.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

TEST_F(VintrelTest, PortConversionsTruncateTowardZero) {
    struct Case {
        double zoom;
        int margin;
        int32_t x, y;
        int32_t deviceX, deviceY; // forward rule
        int32_t backX, backY;     // GlobalToLocal of the device point
    };
    static const Case kCases[] = {
        {1.5, 1, 10, 10, 45, 15, 10, 10},   // (10 + 20) x 1.5 = 45
        {1.25, 1, 3, 0, 28, 0, 2, 0},       // 28.75 -> 28, and 28 / 1.25 = 22.4 -> 22 - 20 = 2
        {1.0, 0, 0, 0, 0, 0, 0, 0},         // margin cleared inside an update
        {1.25, 0, 3, 3, 3, 3, 2, 2},        // 3.75 -> 3, 3 / 1.25 = 2.4 -> 2
        {2.0, 1, -30, -7, -20, -14, -30, -7}, // negative values truncate toward zero too
        {1.5, 1, -21, -1, -1, -1, -20, 0},  // -1.5 -> -1; -1 / 1.5 = -0.67 -> 0 - 20
    };
    WorldCanvas canvas(8, 8);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " margin " << c.margin << " x " << c.x);
        gZoomFactor = c.zoom;
        gLeftMarginFlag = c.margin;
        EXPECT_EQ(ZoomH(c.x), c.deviceX);
        EXPECT_EQ(ZoomV(c.y), c.deviceY);
        MoveTo(c.x, c.y);
        EXPECT_EQ(gPenH, c.deviceX);
        EXPECT_EQ(gPenV, c.deviceY);
        Point p{c.deviceX, c.deviceY};
        GlobalToLocal(&p);
        EXPECT_EQ(p.h, c.backX);
        EXPECT_EQ(p.v, c.backY);
    }
}

TEST_F(VintrelTest, PictureAndNoneModesConvertNothing) {
    WorldCanvas canvas(8, 8);
    gZoomFactor = 2.0;
    gLeftMarginFlag = 1;
    for (ScaleMode mode : {kScalePicture, kScaleNone}) {
        SCOPED_TRACE(int(mode));
        gScaleMode = mode;
        MoveTo(7, 9);
        EXPECT_EQ(gPenH, 7);
        EXPECT_EQ(gPenV, 9);
        Point p{45, 15};
        GlobalToLocal(&p);
        EXPECT_EQ(p.h, 45);
        EXPECT_EQ(p.v, 15);
        Rect r{1, 2, 3, 4};
        LocalToGlobalRect(&r);
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.bottom, 4);
        PenSize(3, 3); // sizes are not zoomed either
        EXPECT_EQ(gPenWidth, 3);
        // GetPortRect zooms in every mode: the null port's rectangle is the screen's client area
        // divided by the zoom factor.
        int32_t width, height;
        GetFullScreenClientSize(&width, &height);
        Rect port;
        GetPortRect(nullptr, &port);
        EXPECT_EQ(port.right, width / 2);
        EXPECT_EQ(port.bottom, height / 2);
    }
    gScaleMode = kScaleScreen;
    Rect r{1, 2, 3, 4};
    LocalToGlobalRect(&r);
    EXPECT_EQ(r.left, 42);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 46);
    EXPECT_EQ(r.bottom, 8);
}

TEST_F(VintrelTest, NullPortWhileRecordingKeepsDrawingIntoThePicture) {
    StandInSetScreenMetrics(960, 960, 96); // exactly 96 pixels per inch both ways
    WorldCanvas canvas(40, 40);
    PenNormal();
    WindowPtr saved = reinterpret_cast<WindowPtr>(1);
    GetPort(&saved);
    EXPECT_EQ(saved, nullptr); // the null port outside recording: gPortWindow is null
    SetPortDC(canvas.dc());

    Rect frame{0, 0, 40, 40};
    OpenPicture(&frame);
    HDC picture = gPortDC;
    ASSERT_NE(picture, nullptr);
    WindowPtr during = reinterpret_cast<WindowPtr>(1);
    GetPort(&during);
    EXPECT_EQ(during, nullptr);
    EXPECT_EQ(gPrintPortDC, picture);
    // A routine that saves and restores the port keeps drawing into the picture.
    SetPort(during);
    EXPECT_EQ(gPortDC, picture);
    Rect box{5, 6, 15, 16};
    PaintRect(&box);
    RestorePort(during);
    EXPECT_EQ(gPortDC, picture);
    PicHandle pic = ClosePicture();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(gRecordingPicture, 0);
    EXPECT_EQ(gScaleMode, kScaleScreen);

    // The paint reached the picture, not the world.
    EXPECT_EQ(canvas.CountBlack(), 0);
    SetPortDC(canvas.dc());
    gScaleMode = kScaleNone;
    Rect all{0, 0, 40, 40};
    DrawPicture(pic, &all);
    EXPECT_EQ(canvas.CountBlack(), 100);
    KillPicture(pic);
}

TEST_F(VintrelTest, NullPortOutsideRecordingIsTheFrameWindowContext) {
    SetPort(nullptr);
    WindowPtr port = reinterpret_cast<WindowPtr>(1);
    GetPort(&port);
    EXPECT_EQ(port, nullptr);
    ASSERT_NE(gPortDC, nullptr); // a context of the frame window (or of the screen before it exists)
    EXPECT_GT(GetDeviceCaps(gPortDC, LOGPIXELSX), 0);
    // Moving the port on gives the context back; setting the null port again takes a new one.
    SetPort(nullptr);
    EXPECT_NE(gPortDC, nullptr);
}

TEST_F(VintrelTest, NullPortWhilePrintingIsThePrinterContext) {
    // A world stands for the printer context of a job under way.
    WorldCanvas page(30, 30);
    PenNormal();
    gPrinting = 1;
    WindowPtr saved = reinterpret_cast<WindowPtr>(1);
    GetPort(&saved);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(gPrintPortDC, page.dc());
    SetMapMode(page.dc(), MM_ANISOTROPIC);
    RestorePort(saved);
    EXPECT_EQ(gPortDC, page.dc());
    EXPECT_EQ(GetMapMode(page.dc()), MM_TEXT); // RestorePort puts the text mode back
    gScaleMode = kScaleNone;
    Rect box{0, 0, 3, 3};
    PaintRect(&box);
    EXPECT_EQ(page.CountBlack(), 9);

    // With no context yet, GetPort takes the frame window's and makes it the print port.
    gPortDC = nullptr;
    GetPort(&saved);
    EXPECT_NE(gPortDC, nullptr);
    EXPECT_EQ(gPrintPortDC, gPortDC);
    EXPECT_EQ(gPortWindow, gFrameWindow);
    gPrinting = 0;
}

TEST_F(VintrelTest, UpdateBracketClearsTheMarginExceptForTheMainWindow) {
    WindowPtr layout = reinterpret_cast<WindowPtr>(0x100);
    WindowPtr palette = reinterpret_cast<WindowPtr>(0x200);
    gMainWindow = palette;
    EXPECT_EQ(gLeftMarginFlag, 1);
    BeginUpdate(layout);
    EXPECT_EQ(gLeftMarginFlag, 0);
    EndUpdate(layout);
    EXPECT_EQ(gLeftMarginFlag, 1);
    BeginUpdate(palette);
    EXPECT_EQ(gLeftMarginFlag, 1);
    EndUpdate(palette);
    EXPECT_EQ(gLeftMarginFlag, 1);
}

TEST_F(VintrelTest, SetPortDcLeavesThePortWindow) {
    WorldCanvas canvas(4, 4);
    gPortWindow = reinterpret_cast<WindowPtr>(0x300);
    SetPortDC(canvas.dc());
    EXPECT_EQ(gPortDC, canvas.dc());
    EXPECT_EQ(gPortWindow, reinterpret_cast<WindowPtr>(0x300));
    gPortWindow = nullptr;
}
