// Windows: the geometry of NewWindow by kind and zoom, the window-part test, the packed menu
// choice, sizing and moving, and the invalidation calls.
#include "toolbox/windows.h"

#include <cstring>

#include "layout/sheet.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/ports.h"

namespace {

class WindowsTest : public WindowTest {};

RECT Outer(WindowPtr w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

TEST_F(WindowsTest, ToolWindowWidthHasFourPixelPadOnlyAtZoomOne) {
    const int border = GetSystemMetrics(SM_CXBORDER);
    const int frame = GetSystemMetrics(SM_CYSIZEFRAME);
    const int s = GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYSIZEFRAME);
    struct Case {
        double zoom;
        int width;  // from the geometry table: trunc(20 x zoom + w) + pad
        int height; // trunc(50 x zoom) + S
        int left;   // trunc(10 x zoom) - B
        int top;    // trunc((20 + F) x zoom)
    };
    const Case cases[] = {
        {1.0, 124, 50 + s, 10 - border, 20 + frame},
        {1.5, 180, 75 + s, 15 - border, int((20 + frame) * 1.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        gZoomFactor = c.zoom;
        Rect bounds{10, 20, 110, 70};
        Str255 title = {4, 'T', 'o', 'o', 'l', 'X'};
        WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(title[5], 0) << "a NUL after the title's text";
        RECT r = Outer(w);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(GetWindowKindCode(w), 16);
        EXPECT_EQ(gPortWindow, w);
        char text[16] = {};
        GetWindowTextA(w, text, sizeof text);
        EXPECT_STREQ(text, "Tool");
        EXPECT_EQ(GetParent(w), gFrameWindow) << "owned by the frame window";
        EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        DisposeWindow(w);
        EXPECT_FALSE(IsWindow(w));
    }
}

TEST_F(WindowsTest, DisposeWindowOfNullDoesNothing) {
    EXPECT_EQ(DisposeWindow(nullptr), 0);
}

} // namespace
