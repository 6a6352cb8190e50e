// Offscreen worlds (a one-bit bitmap with a drawing context of its own, into which the ordinary
// drawing calls draw while it is the port's context), single pixels, and CopyBits.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

// The world record, allocated with NewPtr.
struct GWorld {
    HBITMAP bitmap;   // the pixels: one bit per pixel whatever depth was asked
    HDC context;      // a memory context compatible with the port's at creation, bitmap selected
    HBITMAP previous; // the bitmap the context held before
    int32_t size;     // row bytes x height for the requested depth (not used further)
    int32_t reserved[2];
};
typedef GWorld *GWorldPtr;

// A port for CopyBits: a context, or a window that lends its context for the call.
struct CopyBitsPort {
    HDC context;
    WindowPtr window;
};

// Makes a world of r's size: in kScaleScreen r is first converted in place by the forward rule.
// Row bytes = depth x width / 8, plus 1 when that leaves a remainder. 0, or -1 (and a null
// world) when the record cannot be allocated; the platform failing to make the bitmap is not
// reported. The colour table, device and flags are ignored.
int16_t NewGWorld(GWorldPtr *world, int16_t depth, Rect *r, void *colorTable, void *device, int32_t flags);
// gPortDC = the world's context (gPortWindow unchanged). Only worlds made by NewGWorld count.
void SetGWorld(GWorldPtr world, void *device);
// Deletes the context and the bitmap and frees the record; nothing for null.
void DisposeGWorld(GWorldPtr world);
void GetGWorldPixMap(GWorldPtr world);
void LockPixels(void *pixels);
void UnlockPixels(void *pixels);
// The colour of pixel (h, v) of gPortDC (device pixels), each byte times 256; a pixel outside
// reads 65280 in every channel.
void GetCPixel(int32_t h, int32_t v, RGBColor *color);
// Sets the pixel to the colour of the channels' high bytes.
void SetCPixel(int32_t h, int32_t v, const RGBColor *color);
// Stretches the source rectangle onto the destination rectangle (both converted in kScaleScreen).
// Mode 0 copy, 1 source OR destination, 2 inverted source, any other the platform raster
// operation itself. The mask is ignored.
void CopyBits(const CopyBitsPort *source, const CopyBitsPort *destination, const Rect *sourceRect,
              const Rect *destinationRect, int16_t mode, void *mask);

// Disposes of the worlds still alive (start-up state).
void ResetOffscreenGlobals();
