// Ports: the forward and backward conversions of zoom and margin, the null port while a picture
// is recorded or a page printed, the scale modes and the update bracket's margin flag.
#include "frame/globals/globals.h"
#include "platform/user/user.h"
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
        {1.5, 1, 10, 10, 45, 15, 10, 10},     // (10 + 20) x 1.5 = 45
        {1.25, 1, 3, 0, 28, 0, 2, 0},         // 28.75 -> 28, and 28 / 1.25 = 22.4 -> 22 - 20 = 2
        {1.0, 0, 0, 0, 0, 0, 0, 0},           // margin cleared inside an update
        {1.25, 0, 3, 3, 3, 3, 2, 2},          // 3.75 -> 3, 3 / 1.25 = 2.4 -> 2
        {2.0, 1, -30, -7, -20, -14, -30, -7}, // negative values truncate toward zero too
        {1.5, 1, -21, -1, -1, -1, -20, 0},    // -1.5 -> -1; -1 / 1.5 = -0.67 -> 0 - 20
    };
    WorldCanvas canvas(8, 8);
    for (const Case &c : kCases) {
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

// The program's last step before its windows go: the port's window context is given back, so the
// window's surface is not held past the window.
TEST_F(VintrelTest, ReleasingThePortGivesItsContextBack) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetPort(window);
    HDC taken = gPortDC;
    ASSERT_NE(GetObjectType(taken), 0u);
    ReleasePortContexts();
    EXPECT_EQ(gPortDC, nullptr);
    EXPECT_EQ(GetObjectType(taken), 0u);
    DestroyWindow(window);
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

TEST_F(VintrelTest, SetPortDcLeavesThePortWindow) {
    WorldCanvas canvas(4, 4);
    gPortWindow = reinterpret_cast<WindowPtr>(0x300);
    SetPortDC(canvas.dc());
    EXPECT_EQ(gPortDC, canvas.dc());
    EXPECT_EQ(gPortWindow, reinterpret_cast<WindowPtr>(0x300));
    gPortWindow = nullptr;
}

// Windows of a plain class, drawn into through their ports.
class WindowPortTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "PortTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }

    static HWND MakeWindow(int x, int y, int width, int height) {
        HWND w = CreateWindowExA(0, "PortTest", "port", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        UpdateWindow(w); // paint the background now, so later paints are ours only
        return w;
    }

    static bool Black(HWND w, int x, int y) { return StandInWindowPixel(w, x, y) == RGB(0, 0, 0); }
};

TEST_F(WindowPortTest, NullPortRectIsTheFullScreenClientAreaZoomed) {
    // 800 x 619 pixels leave a full-screen client area of 800 x 560 (task bar and caption off).
    StandInSetScreen(800, 619, 96);
    ASSERT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 800);
    ASSERT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 560);
    gZoomFactor = 2.0;
    Rect r{9, 9, 9, 9};
    GetPortRect(nullptr, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 280);
    // A window's rectangle is its client area divided by the zoom, in any scale mode, no margin.
    HWND w = MakeWindow(10, 10, 300, 200);
    RECT client;
    GetClientRect(w, &client);
    gZoomFactor = 1.5;
    for (ScaleMode mode : {kScaleScreen, kScalePicture, kScaleNone}) {
        gScaleMode = mode;
        GetPortRect(w, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, int32_t(client.right / 1.5));
        EXPECT_EQ(r.bottom, int32_t(client.bottom / 1.5));
    }
    DestroyWindow(w);
}

TEST_F(WindowPortTest, WindowPortsDrawIntoTheirWindow) {
    HWND w = MakeWindow(0, 0, 200, 150);
    gLeftMarginFlag = 0;
    WindowPtr saved = reinterpret_cast<WindowPtr>(1);
    GetPort(&saved);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(SetPort(w), w);
    EXPECT_EQ(gPortWindow, w);
    PenNormal();
    Rect r{10, 10, 20, 20};
    PaintRect(&r);
    EXPECT_TRUE(Black(w, 15, 15));
    EXPECT_FALSE(Black(w, 25, 15));
    RestorePort(saved);
    EXPECT_EQ(gPortWindow, nullptr);

    // A window port set during a recording draws into the window, not the picture; the null port
    // set again goes back to the picture.
    Rect frame{0, 0, 50, 50};
    OpenPicture(&frame);
    HDC picture = gPortDC;
    GetPort(&saved);
    SetPort(w);
    Rect inWindow{40, 40, 50, 50};
    PaintRect(&inWindow);
    EXPECT_TRUE(Black(w, 45, 45));
    RestorePort(saved);
    EXPECT_EQ(gPortDC, picture);
    PicHandle pic = ClosePicture();
    EXPECT_TRUE(RecordsOfType(pic, kEmrRectangle).empty());
    KillPicture(pic);

    // The desktop window stands for the null port.
    SetPort(GetDesktopWindow());
    EXPECT_EQ(gPortWindow, nullptr);
    DestroyWindow(w);
}

TEST_F(WindowPortTest, UpdateBracketPaintsAndClearsTheMargin) {
    HWND layout = MakeWindow(0, 0, 200, 150);
    HWND palette = MakeWindow(220, 0, 200, 150);
    gMainWindow = palette;
    InvalidateRect(layout, nullptr, FALSE);
    WindowPtr saved;
    GetPort(&saved);
    SetPort(layout);
    BeginUpdate(layout);
    EXPECT_EQ(gLeftMarginFlag, 0);
    EXPECT_EQ(gPortDC, UpdatePaintRecord()->hdc);
    PenNormal();
    Rect r{0, 0, 10, 10}; // no margin inside the update: device (0, 0, 10, 10)
    PaintRect(&r);
    EndUpdate(layout);
    EXPECT_EQ(gLeftMarginFlag, 1);
    RestorePort(saved);
    EXPECT_TRUE(Black(layout, 0, 0));
    EXPECT_TRUE(Black(layout, 9, 9));
    EXPECT_FALSE(Black(layout, 10, 9));

    InvalidateRect(palette, nullptr, FALSE);
    SetPort(palette);
    BeginUpdate(palette);
    EXPECT_EQ(gLeftMarginFlag, 1); // the palette is drawn with the margin
    PaintRect(&r);                 // device (20, 0, 30, 10)
    EndUpdate(palette);
    EXPECT_EQ(gLeftMarginFlag, 1);
    RestorePort(saved);
    EXPECT_FALSE(Black(palette, 5, 5));
    EXPECT_TRUE(Black(palette, 25, 5));
    DestroyWindow(layout);
    DestroyWindow(palette);
}

TEST_F(WindowPortTest, LocalToGlobalIsClientToScreenWithoutZoom) {
    HWND w = MakeWindow(100, 50, 200, 150);
    SetPort(w);
    gZoomFactor = 2.0;
    POINT expected{7, 9};
    ClientToScreen(w, &expected);
    Point p{7, 9};
    LocalToGlobal(&p);
    EXPECT_EQ(p.h, expected.x);
    EXPECT_EQ(p.v, expected.y);
    EXPECT_GT(p.h, 100);
    RestorePort(nullptr);
    DestroyWindow(w);
}

TEST_F(WindowPortTest, NullPortIsTheFrameWindowsContext) {
    gFrameWindow = MakeWindow(0, 0, 300, 200);
    gLeftMarginFlag = 0;
    SetPort(nullptr);
    PenNormal();
    Rect r{0, 0, 6, 6};
    PaintRect(&r);
    EXPECT_TRUE(Black(gFrameWindow, 3, 3));
    DestroyWindow(gFrameWindow);
    gFrameWindow = nullptr;
}
