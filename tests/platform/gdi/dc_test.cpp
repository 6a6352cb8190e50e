// Contexts: capabilities, saved states, origins and world transforms, window surfaces.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <cairo.h>

// Checks device contexts through the values their calls return and the pixels they write: reported
// metrics, the stack of saved states, the chain of coordinate transforms, and drawing through a
// context onto a cairo surface. Each test makes its own contexts, and the tests of states and
// transforms work on a small Canvas. The order of steps within a test matters, since settings stay
// in the context until they are restored or replaced.
TEST_F(VintrelTest, ScreenCapabilities) {
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 508);
    EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_FALSE(Rectangle(ic, 0, 0, 5, 5)); // nothing to draw on
    DeleteDC(ic);
    StandInSetScreenMetrics(1280, 800, 144);
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(mem, VERTRES), 800);
    DeleteDC(mem);
}

TEST_F(VintrelTest, SaveAndRestoreStates) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetTextColor(c.dc, RGB(1, 1, 1));
    int one = SaveDC(c.dc);
    SelectObject(c.dc, red);
    SetTextColor(c.dc, RGB(2, 2, 2));
    IntersectClipRect(c.dc, 0, 0, 2, 2);
    int two = SaveDC(c.dc);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(two, 2);
    SetTextColor(c.dc, RGB(3, 3, 3));
    // -1 takes back the newest state, number two, and uses it up. One state is left, so 5 fails
    // below, and restoring 1 empties the stack.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetTextColor(c.dc), RGB(2, 2, 2));
    EXPECT_FALSE(RestoreDC(c.dc, 5));
    EXPECT_TRUE(RestoreDC(c.dc, 1));
    EXPECT_EQ(GetTextColor(c.dc), RGB(1, 1, 1));
    // The brush and clip come back with the colour. Red is thereby out of the context before it is
    // deleted.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    RECT box;
    GetClipBox(c.dc, &box);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 10, 10}));
    EXPECT_FALSE(RestoreDC(c.dc, -1)); // nothing saved any more
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(VintrelTest, OriginsAndWorldTransforms) {
    Canvas c(40, 40);
    SetViewportOrgEx(c.dc, 10, 5, nullptr);
    SetWindowOrgEx(c.dc, 2, 0, nullptr);
    POINT p{0, 0};
    // Device = logical - window origin + viewport origin: x is 0 - 2 + 10 = 8, y is 0 - 0 + 5 = 5.
    LPtoDP(c.dc, &p, 1);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 5);
    DPtoLP(c.dc, &p, 1);
    EXPECT_EQ(p.x, 0);
    XFORM twice{2, 0, 0, 2, 0, 0};
    EXPECT_FALSE(SetWorldTransform(c.dc, &twice)); // only in the advanced mode
    SetGraphicsMode(c.dc, GM_ADVANCED);
    EXPECT_TRUE(SetWorldTransform(c.dc, &twice));
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    RECT r{1, 1, 5, 4};
    FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // World (1,1)-(5,4) doubled, then the window and viewport origins: device (10,7)-(18,13).
    EXPECT_TRUE(SameRect(c.InkBox(RGB(255, 255, 255)), RECT{10, 7, 18, 13}));
    EXPECT_FALSE(SetGraphicsMode(c.dc, GM_COMPATIBLE)); // not with a transform in force
    ModifyWorldTransform(c.dc, nullptr, MWT_IDENTITY);
    // The call returns the mode it replaces, hence GM_ADVANCED.
    EXPECT_EQ(SetGraphicsMode(c.dc, GM_COMPATIBLE), GM_ADVANCED);
    XFORM x;
    GetWorldTransform(c.dc, &x);
    EXPECT_EQ(x.eM11, 1.0f);
}

TEST_F(VintrelTest, SurfaceContextsDrawAtTheirOriginInsideTheVisiblePart) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 40);
    RECT visible{10, 10, 30, 25};
    HDC dc = StandInCreateSurfaceDC(s, 10, 10, &visible);
    ASSERT_NE(dc, nullptr);
    // Reaches past the surface on all sides, so the visible rectangle alone limits the fill.
    RECT all{-50, -50, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    // Column 25 plus the origin 10 is 35, beyond the right edge at 30.
    EXPECT_EQ(GetPixel(dc, 25, 0), CLR_INVALID); // outside the visible part
    // cairo has to finish pending drawing before its pixel memory is read directly.
    cairo_surface_flush(s);
    const uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // RGB24 leaves the top byte unused, so it is masked off. Red sits in bits 16 to 23 here,
    // unlike in a COLORREF.
    auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFFFFFF; };
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    EXPECT_EQ(at(29, 24), 0xFFFFFFu);
    // A new image surface starts zeroed, so 0 shows that nothing was drawn; column 29 was the last
    // visible one.
    EXPECT_EQ(at(30, 24), 0u); // untouched
    EXPECT_EQ(at(9, 10), 0u);
    DeleteDC(dc);
    cairo_surface_destroy(s);
    EXPECT_EQ(StandInCreateSurfaceDC(nullptr, 0, 0, nullptr), nullptr);
}
