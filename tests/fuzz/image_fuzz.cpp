// Image files from outside (PNG, BMP, JPEG, TIFF), read by the GDI+ decoders and drawn once.
#include "platform/gdiplus/gdiplus.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Each input replaces image.bin in the current directory, is opened from there by name, turned a
// quarter and scaled into a small off-screen bitmap. No result is compared: an input the decoders
// refuse just ends the call, so only a crash or a sanitizer report fails it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    static ULONG_PTR token = 0;
    // The token stays set after a successful start, so GDI+ starts once per process and is left
    // running for later inputs.
    if (!token) {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
    }
    FILE *f = std::fopen("image.bin", "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    GpBitmap *bitmap = nullptr;
    if (GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR *>(u"image.bin"), &bitmap) == Gdiplus::Ok && bitmap) {
        UINT width = 0, height = 0;
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        // Turned and drawn as a picture item draws it.
        GdipImageRotateFlip(bitmap, Gdiplus::Rotate90FlipNone);
        GpBitmap *target = nullptr;
        // With no pixel memory passed in, GDI+ allocates its own, so the stride of 0 is not used.
        if (GdipCreateBitmapFromScan0(64, 48, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &target) == Gdiplus::Ok) {
            GpGraphics *g = nullptr;
            if (GdipGetImageGraphicsContext(target, &g) == Gdiplus::Ok) {
                GdipDrawImageRectI(g, bitmap, 0, 0, 64, 48);
                GdipDeleteGraphics(g);
            }
            GdipDisposeImage(target);
        }
        // Released before the next input rewrites image.bin, since GDI+ can keep a bitmap's file
        // open while the bitmap lives.
        GdipDisposeImage(bitmap);
    }
    return 0;
}
