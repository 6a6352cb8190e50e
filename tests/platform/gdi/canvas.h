// Test helper: a memory context with a bitmap of its own, and snapshots of its pixels.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <vector>

// A filled rectangle without a frame (the null pen), as a symbol's bars are drawn and recorded.
inline void DrawBar(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    HGDIOBJ oldBrush = SelectObject(dc, b), oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(b);
}

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int width, height, bpp;

    Canvas(int w, int h, int bitsPerPixel = 32, COLORREF fill = RGB(255, 255, 255))
        : width(w), height(h), bpp(bitsPerPixel) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, UINT(bitsPerPixel), nullptr);
        previous = SelectObject(dc, bitmap);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void Fill(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, width, height};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // Every pixel as a COLORREF, row by row.
    std::vector<COLORREF> Snap() const {
        BITMAP info;
        GetObjectA(bitmap, sizeof info, &info);
        std::vector<uint8_t> bits(size_t(info.bmWidthBytes) * height);
        GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
        std::vector<COLORREF> out(size_t(width) * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const uint8_t *row = bits.data() + size_t(y) * info.bmWidthBytes;
                if (bpp == 1)
                    out[size_t(y) * width + x] = (row[x / 8] & (0x80 >> (x % 8))) ? RGB(255, 255, 255) : 0;
                else
                    out[size_t(y) * width + x] = RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
            }
        return out;
    }
    COLORREF At(int x, int y) const { return Snap()[size_t(y) * width + x]; }
    // Pixels of colour c inside r.
    int Count(COLORREF c, RECT r) const {
        std::vector<COLORREF> s = Snap();
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                if (s[size_t(y) * width + x] == c) n++;
        return n;
    }
    // Bounding box of the pixels that differ from `background` (empty: all zero).
    RECT InkBox(COLORREF background) const {
        std::vector<COLORREF> s = Snap();
        RECT b{width, height, 0, 0};
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (s[size_t(y) * width + x] != background) {
                    if (x < b.left) b.left = x;
                    if (y < b.top) b.top = y;
                    if (x + 1 > b.right) b.right = x + 1;
                    if (y + 1 > b.bottom) b.bottom = y + 1;
                }
        if (b.right == 0) b = RECT{0, 0, 0, 0};
        return b;
    }
};

inline bool SameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
