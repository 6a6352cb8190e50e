// Offscreen worlds and pixels on platform memory contexts and one-bit bitmaps.
#include "toolbox/offscreen.h"

#include "platform/gdi/gdi.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"

#include <algorithm>
#include <vector>

// The worlds made by NewGWorld and not yet disposed of.
static std::vector<GWorldPtr> sWorlds;

// Looks the address up without reading through it, so null or a pointer to a world already
// disposed of is turned away before the record is touched.
static bool IsWorld(GWorldPtr world) {
    return world && std::find(sWorlds.begin(), sWorlds.end(), world) != sWorlds.end();
}

int16_t NewGWorld(GWorldPtr *world, int16_t depth, Rect *r, void *colorTable, void *device, int32_t flags) {
    (void)colorTable, (void)device, (void)flags;
    GWorldPtr record = static_cast<GWorldPtr>(NewPtr(int32_t(sizeof(GWorld))));
    Rect bounds{0, 0, 0, 0};
    // r is converted before the allocation is checked, so the caller's rectangle has changed even
    // when -1 is returned. A null r gives an empty world.
    if (r) {
        ZoomRect(r);
        bounds = *r;
    }
    const int64_t width = int64_t(bounds.right) - bounds.left, height = int64_t(bounds.bottom) - bounds.top;
    const int64_t bits = int64_t(depth) * width;
    // Rounded up to whole bytes: depth 1 and width 13 give 13 / 8 = 1 plus 1, so 2 bytes; depth 8
    // gives 104 / 8 = 13 with nothing to add.
    const int64_t rowBytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
    if (!record) {
        if (world) *world = nullptr;
        return -1;
    }
    record->context = CreateCompatibleDC(gPortDC);
    // An empty rectangle, or a side beyond the 32-bit range, gets no bitmap; the world is still
    // listed and 0 returned.
    record->bitmap = (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
                         ? CreateBitmap(int(width), int(height), 1, 1, nullptr)
                         : nullptr;
    record->size = int32_t(rowBytes * height);
    record->reserved[0] = 0;
    record->reserved[1] = 0;
    // The bitmap replaced here is kept because DisposeGWorld must put it back before the world's
    // own can be deleted.
    record->previous = record->bitmap ? static_cast<HBITMAP>(SelectObject(record->context, record->bitmap)) : nullptr;
    SetMapMode(record->context, MM_TEXT);
    sWorlds.push_back(record);
    if (world) *world = record;
    return 0;
}

void SetGWorld(GWorldPtr world, void *device) {
    (void)device;
    if (!IsWorld(world)) return;
    SetPortDC(world->context);
}

void DisposeGWorld(GWorldPtr world) {
    if (!IsWorld(world)) return;
    sWorlds.erase(std::find(sWorlds.begin(), sWorlds.end(), world));
    // A bitmap cannot be deleted while a context holds it, so the old one goes back in first.
    if (world->previous) SelectObject(world->context, world->previous);
    if (gPortDC == world->context) gPortDC = nullptr; // no drawing into a deleted context
    DeleteDC(world->context);
    if (world->bitmap) DeleteObject(world->bitmap);
    DisposePtr(world);
}

void GetGWorldPixMap(GWorldPtr world) {
    (void)world;
}

void LockPixels(void *pixels) {
    (void)pixels;
}

void UnlockPixels(void *pixels) {
    (void)pixels;
}

void GetCPixel(int32_t h, int32_t v, RGBColor *color) {
    if (!color) return;
    *color = RGBFromColor(GetPixel(gPortDC, h, v));
}

void SetCPixel(int32_t h, int32_t v, const RGBColor *color) {
    if (!color) return;
    SetPixel(gPortDC, h, v, ColorFromRGB(color));
}

void CopyBits(const CopyBitsPort *source, const CopyBitsPort *destination, const Rect *sourceRect,
              const Rect *destinationRect, int16_t mode, void *mask) {
    (void)mask;
    if (!source || !destination || !sourceRect || !destinationRect) return;
    // Converted as copies, so unlike in NewGWorld the caller's rectangles stay as they were.
    Rect s = *sourceRect, d = *destinationRect;
    ZoomRect(&s);
    ZoomRect(&d);
    DWORD rop;
    switch (mode) {
    case 0:
        rop = SRCCOPY;
        break;
    case 1:
        rop = SRCPAINT;
        break;
    case 2:
        rop = NOTSRCCOPY;
        break;
    default:
        rop = DWORD(int32_t(mode));
        break;
    }
    HDC sourceDC = source->context, destinationDC = destination->context;
    // Set only when a window had to lend its context; they tell the end of the call what to give
    // back, and a port's own context is not released.
    HDC lentSource = nullptr, lentDestination = nullptr;
    if (!sourceDC) sourceDC = lentSource = TakeWindowContext(source->window);
    if (!destinationDC) destinationDC = lentDestination = TakeWindowContext(destination->window);
    StretchBlt(destinationDC, d.left, d.top, d.right - d.left, d.bottom - d.top, sourceDC, s.left, s.top,
               s.right - s.left, s.bottom - s.top, rop);
    if (lentSource) ReleaseWindowContext(source->window, lentSource);
    if (lentDestination) ReleaseWindowContext(destination->window, lentDestination);
}

void ResetOffscreenGlobals() {
    // DisposeGWorld takes the world out of sWorlds, which is what ends this loop.
    while (!sWorlds.empty())
        DisposeGWorld(sWorlds.back());
}
