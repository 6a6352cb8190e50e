// Fixture of the layout window's tests: the window layer as at start-up (on a manual clock), the
// design tools shown, the layout window's and the renderer's hooks installed, a 288 x 216-point
// label, and gestures of the mouse delivered as the frame's event loop would deliver them: the
// press goes to the window's click routine as an event, the rest of the gesture (moves, release)
// waits in the queue for the routine's own mouse loops.
#pragma once

#include "frame/globals/globals.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/toolwindows.h"
#include "output/saveoutput.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "tests/support/png_raster.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"
#include "toolbox/windows.h"

#include <cstdlib>
#include <string>
#include <vector>

using ClickRoutine = int (*)(int16_t part, WindowPtr window, const EventRecord *event);

class LayoutWindowTest : public WindowTest {
  protected:
    static constexpr int kLabelWidth = 288; // points
    static constexpr int kLabelHeight = 216;

    void SetUp() override {
        WindowTest::SetUp();
        StartGdiPlus();
        gDesignToolsShown = 1;
        InstallLayoutDrawingHooks();
        InstallLayoutWindowHooks();
        gSheet.labelWidth = kLabelWidth * 10;
        gSheet.labelHeight = kLabelHeight * 10;
    }

    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        DisposeItemList(gUndoItems, &gUndoSheet);
        DisposeItemList(gClipItems, &gClipSheet);
        gOutputPicture = KillPicture(gOutputPicture);
        WindowTest::TearDown();
    }

    // Appends an item of the kind with its defaults at the rectangle; its index.
    static int AddItem(int kind, const Rect &bounds) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        gItems[n]->bounds = bounds;
        return n;
    }

    // A picture item: a black square filling its rectangle wherever it is drawn.
    static int AddBlackItem(const Rect &bounds) {
        const int n = AddItem(kItemPicture, bounds);
        gItems[n]->barHeight = kPictureClipped;
        SetItemPicture(gItems[n], BlackPicture(Rect{0, 0, 40, 40}, Rect{0, 0, 40, 40}));
        return n;
    }

    // A recorded picture of the frame with the ink rectangle painted black.
    static PicHandle BlackPicture(Rect frame, const Rect &ink) {
        WindowPtr saved = nullptr;
        GetPort(&saved);
        SetPort(nullptr);
        OpenPicture(&frame);
        UseBlack();
        PaintRect(&ink);
        PicHandle picture = ClosePicture();
        SetPort(saved);
        return picture;
    }

    // Opens the layout window and draws the label into it.
    void OpenWindow() {
        OpenLayoutWindow();
        ASSERT_NE(gLayoutWindow, nullptr);
        Pump();
        Redraw();
    }

    // The whole window drawn again, as its update would: the label recorded and painted.
    static void Redraw() {
        InvalLayoutWindow();
        RenderLayout(0, 0, kRenderScreen);
        Pump();
    }

    // Where an item rectangle lies in the layout window (the view's origin and zoom).
    static Rect InWindow(const Rect &bounds) {
        const double z = gLayoutView.zoom / 100.0;
        const int32_t top = gLayoutHeaderHeight + gLayoutView.originY;
        return Rect{gLayoutView.originX + int32_t(bounds.left * z), top + int32_t(bounds.top * z),
                    gLayoutView.originX + int32_t(bounds.right * z), top + int32_t(bounds.bottom * z)};
    }

    static POINT OnScreen(HWND window, const Point &p) {
        POINT s{p.h, p.v};
        ClientToScreen(window, &s);
        return s;
    }

    // A press at `from` (client units of the window) that passes the points of `path` and is
    // let go at the last point (or where it started); `release` false keeps the button down (a
    // pop-up menu then takes its scripted answer). The press goes to `click` as a mouse-down event.
    // `pump` false leaves what the routine drew (its outlines) on the window: the next message
    // would be the update that removes them.
    static void Gesture(HWND window, ClickRoutine click, Point from, const std::vector<Point> &path = {},
                        bool release = true, int16_t part = kInContent, bool pump = true) {
        const POINT down = OnScreen(window, from);
        InjectMouseDown(down.x, down.y);
        Point last = from;
        for (const Point &p : path) {
            const POINT s = OnScreen(window, p);
            InjectMouseMove(s.x, s.y);
            last = p;
        }
        if (release) {
            const POINT up = OnScreen(window, last);
            InjectMouseUp(up.x, up.y);
        }
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (msg.message == WM_LBUTTONDOWN) break;
        }
        ASSERT_EQ(msg.message, UINT(WM_LBUTTONDOWN));
        EventRecord event{kMouseDown, 0, int32_t(msg.time), Point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)},
                          0};
        click(part, msg.hwnd, &event);
        if (pump) Pump();
    }

    // A quick click: pressed and let go at once.
    static void Click(HWND window, ClickRoutine click, Point at) { Gesture(window, click, at); }
    // A press held (the button still down after the routine's wait), let go where it was pressed.
    static void Hold(HWND window, ClickRoutine click, Point at) { Gesture(window, click, at, {at, at}); }
    // A drag from `from` to `to`, held long enough to move the selection.
    static void Drag(HWND window, ClickRoutine click, Point from, Point to) {
        Gesture(window, click, from, {from, to, to});
    }

    // The window's client area as a PNG (kept in VINTREL_KEEP_DRAWINGS when set), read back.
    ColourImage Snapshot(HWND window, const std::string &name) const {
        const std::string path = TempDir() + "/" + name + ".png";
        EXPECT_TRUE(StandInWriteWindowPng(window, path.c_str(), TRUE));
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            StandInWriteWindowPng(window, (std::string(keep) + "/" + name + ".png").c_str(), TRUE);
        return ReadPngColour(path);
    }
};

inline bool IsDark(const ColourImage &image, int x, int y) {
    const int32_t c = image.At(x, y);
    return c >= 0 && ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 150;
}

// Dark pixels in the rectangle (right and bottom exclusive).
inline int CountDark(const ColourImage &image, const Rect &r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += IsDark(image, x, y);
    return n;
}

inline bool SameRect(const Rect &x, const Rect &y) {
    return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}
#define EXPECT_RECT(r, l, t, rt, b)                                                                                    \
    EXPECT_TRUE(SameRect(r, Rect{l, t, rt, b})) << (r).left << "," << (r).top << "," << (r).right << "," << (r).bottom

// The grey a pen of 16-bit channels leaves in a PNG.
inline int32_t Grey(int channel) {
    const int v = channel >> 8;
    return v << 16 | v << 8 | v;
}

// Pixels of the colour in the rectangle.
inline int CountColour(const ColourImage &image, const Rect &r, int32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += image.At(x, y) == colour;
    return n;
}
