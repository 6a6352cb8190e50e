// Test helpers of the drawing calls: an offscreen world made the port's context (one bit per
// pixel, white at first), a 32-bit memory context for colour checks, and a walk over the records
// of a recorded picture.
#pragma once

#include "platform/gdi/gdi.h"
#include "toolbox/offscreen.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"

#include <cstdint>
#include <string>
#include <vector>

// A world of width x height device pixels, white, made the port's context (gPortDC). The scale
// mode is left as it was.
struct WorldCanvas {
    GWorldPtr world = nullptr;
    int width = 0, height = 0;

    WorldCanvas(int w, int h) : width(w), height(h) {
        ScaleMode saved = gScaleMode;
        gScaleMode = kScaleNone;
        Rect r{0, 0, w, h};
        NewGWorld(&world, 1, &r, nullptr, nullptr, 0);
        gScaleMode = saved;
        SetGWorld(world, nullptr);
        Clear();
    }
    ~WorldCanvas() { DisposeGWorld(world); }
    WorldCanvas(const WorldCanvas &) = delete;
    WorldCanvas &operator=(const WorldCanvas &) = delete;

    HDC dc() const { return world ? world->context : nullptr; }
    void Clear() { PatBlt(dc(), 0, 0, width, height, WHITENESS); }
    bool Black(int x, int y) const { return GetPixel(dc(), x, y) == RGB(0, 0, 0); }
    int CountBlack(RECT area) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++)
                n += Black(x, y) ? 1 : 0;
        return n;
    }
    int CountBlack() const { return CountBlack(RECT{0, 0, width, height}); }
    // The smallest rectangle holding every black pixel (right and bottom exclusive); all 0 when none.
    RECT InkBox() const {
        RECT box{width, height, 0, 0};
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (Black(x, y)) {
                    if (x < box.left) box.left = x;
                    if (y < box.top) box.top = y;
                    if (x + 1 > box.right) box.right = x + 1;
                    if (y + 1 > box.bottom) box.bottom = y + 1;
                }
        if (box.right == 0) box = RECT{0, 0, 0, 0};
        return box;
    }
    std::vector<bool> Snap() const {
        std::vector<bool> bits;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                bits.push_back(Black(x, y));
        return bits;
    }
    // '#' black, '.' white, one text line per row, for failure messages.
    std::string Picture(RECT area) const {
        std::string s;
        for (int y = area.top; y < area.bottom; y++) {
            for (int x = area.left; x < area.right; x++)
                s += Black(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

// A 32-bit memory context of width x height, white, made the port's context with SetPortDC.
struct ColorCanvas {
    HDC context = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int width = 0, height = 0;

    ColorCanvas(int w, int h) : width(w), height(h) {
        context = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        previous = SelectObject(context, bitmap);
        PatBlt(context, 0, 0, w, h, WHITENESS);
        SetPortDC(context);
    }
    ~ColorCanvas() {
        if (gPortDC == context) gPortDC = nullptr;
        SelectObject(context, previous);
        DeleteDC(context);
        DeleteObject(bitmap);
    }
    ColorCanvas(const ColorCanvas &) = delete;
    ColorCanvas &operator=(const ColorCanvas &) = delete;

    COLORREF At(int x, int y) const { return GetPixel(context, x, y); }
    int Count(COLORREF color, RECT area) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++)
                n += At(x, y) == color ? 1 : 0;
        return n;
    }
};

// One record of an enhanced metafile: its type and the 32-bit values after the type and size.
struct EmfRecord {
    uint32_t type = 0;
    std::vector<int32_t> values;
};

inline std::vector<uint8_t> PictureBytes(PicHandle picture) {
    std::vector<uint8_t> bytes(picture ? GetEnhMetaFileBits(picture, 0, nullptr) : 0);
    if (!bytes.empty()) GetEnhMetaFileBits(picture, UINT(bytes.size()), bytes.data());
    return bytes;
}

inline std::vector<EmfRecord> PictureRecords(PicHandle picture) {
    std::vector<uint8_t> bytes = PictureBytes(picture);
    std::vector<EmfRecord> records;
    auto get32 = [&](size_t at) {
        return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
               (uint32_t(bytes[at + 3]) << 24);
    };
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        EmfRecord r;
        r.type = get32(at);
        uint32_t size = get32(at + 4);
        if (size < 8 || at + size > bytes.size()) break;
        for (size_t v = at + 8; v + 4 <= at + size; v += 4)
            r.values.push_back(int32_t(get32(v)));
        records.push_back(r);
        at += size;
    }
    return records;
}

// The records of one type, in order.
inline std::vector<EmfRecord> RecordsOfType(PicHandle picture, uint32_t type) {
    std::vector<EmfRecord> found;
    for (const EmfRecord &r : PictureRecords(picture))
        if (r.type == type) found.push_back(r);
    return found;
}

// EMF record type numbers the tests look for.
enum : uint32_t {
    kEmrMoveToEx = 27,
    kEmrSetRop2 = 20,
    kEmrRectangle = 43,
    kEmrRoundRect = 44,
    kEmrEllipse = 42,
    kEmrArc = 45,
    kEmrLineTo = 54,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutA = 83,
    kEmrExtTextOutW = 84,
    kEmrExtCreatePen = 95,
    kEmrCreatePen = 38,
};
