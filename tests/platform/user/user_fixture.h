// The window tests' fixture: a probe window class whose procedure records every message and can
// be given a handler per window and message, a manual clock, and helpers to read the record.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <cairo/cairo.h>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"

struct LoggedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A PNG file read back with its pixels (0x00rrggbb).
struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    COLORREF At(int x, int y) const {
        uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // How many pixels of the rectangle are dark (text ink, antialiased).
    int Dark(RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) {
                COLORREF c = At(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
            }
        return n;
    }
    // How many pixels of the rectangle have the colour.
    int Count(RECT r, COLORREF c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += At(x, y) == c;
        return n;
    }
};

inline Png ReadPng(const std::string &path) {
    Png png;
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        png.width = cairo_image_surface_get_width(s);
        png.height = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        for (int y = 0; y < png.height; y++)
            for (int x = 0; x < png.width; x++) {
                uint32_t p;
                memcpy(&p, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
                png.pixels.push_back(p & 0xFFFFFF);
            }
    }
    cairo_surface_destroy(s);
    return png;
}

class UserTest : public VintrelTest {
  protected:
    // A handler returns true (with *result set) when it handled the message.
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)>;

    void SetUp() override {
        VintrelTest::SetUp();
        Log().clear();
        Handlers().clear();
        StandInSetManualClock(true);
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ProbeProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "Probe";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }

    void TearDown() override {
        Handlers().clear();
        VintrelTest::TearDown();
    }

    static std::vector<LoggedMessage> &Log() {
        static std::vector<LoggedMessage> log;
        return log;
    }

    static std::map<std::pair<HWND, UINT>, Handler> &Handlers() {
        static std::map<std::pair<HWND, UINT>, Handler> handlers;
        return handlers;
    }

    static void On(HWND hwnd, UINT message, Handler handler) { Handlers()[{hwnd, message}] = std::move(handler); }

    static LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Log().push_back(LoggedMessage{hwnd, message, wParam, lParam});
        auto it = Handlers().find({hwnd, message});
        if (it != Handlers().end()) {
            Handler h = it->second; // may replace itself
            LRESULT result = 0;
            if (h(hwnd, message, wParam, lParam, &result)) return result;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    // A top-level probe window (visible unless the style says otherwise).
    HWND MakeWindow(const char *title = "Probe", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 100,
                    int y = 100, int width = 300, int height = 200, HWND owner = nullptr, DWORD exStyle = 0) {
        return CreateWindowExA(exStyle, "Probe", title, style, x, y, width, height, owner, nullptr, nullptr, nullptr);
    }

    HWND MakeChild(HWND parent, const char *className, const char *text, DWORD style, int x, int y, int width,
                   int height, int id, DWORD exStyle = 0) {
        return CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    }

    // The messages of `hwnd` (null: of every window) that are in `only` (empty: all), in order.
    static std::vector<UINT> Messages(HWND hwnd, std::set<UINT> only = {}) {
        std::vector<UINT> out;
        for (const LoggedMessage &m : Log())
            if ((!hwnd || m.hwnd == hwnd) && (only.empty() || only.count(m.message))) out.push_back(m.message);
        return out;
    }

    // The WM_COMMAND notifications a window received: (control id, code) pairs.
    static std::vector<std::pair<int, int>> Commands(HWND hwnd) {
        std::vector<std::pair<int, int>> out;
        for (const LoggedMessage &m : Log())
            if (m.hwnd == hwnd && m.message == WM_COMMAND) out.push_back({LOWORD(m.wParam), HIWORD(m.wParam)});
        return out;
    }

    static std::string Text(HWND hwnd) {
        char buffer[1024];
        GetWindowTextA(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    // The centre of a window in screen pixels.
    static POINT Centre(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // What the window shows (its client area), read back from its PNG file.
    Png Snapshot(HWND hwnd) {
        std::string path = TempDir() + "/snapshot.png";
        EXPECT_TRUE(StandInWriteWindowPng(hwnd, path.c_str(), TRUE));
        return ReadPng(path);
    }

    static void ClickOn(HWND hwnd) {
        POINT p = Centre(hwnd);
        InjectClick(p.x, p.y);
    }
};
