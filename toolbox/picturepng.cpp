// Pictures to one-bit PNG files: played into a monochrome bitmap and saved with GDI+.
#include "toolbox/picturepng.h"

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/text/text.h"
#include "toolbox/ports.h"

#include <string>
#include <vector>

int SavePictureAsPng(const char *path, void *ignored, PicHandle picture, const Rect *r) {
    (void)ignored;
    if (!path || !r) return 0;
    const int64_t width = int64_t(r->right) - r->left, height = int64_t(r->bottom) - r->top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return 0;
    HBITMAP bitmap = CreateBitmap(int(width), int(height), 1, 1, nullptr);
    if (!bitmap) return 0;
    HDC dc = CreateCompatibleDC(gPortDC);
    if (!dc) dc = CreateCompatibleDC(nullptr); // the port's context is gone: the screen's
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetMapMode(dc, MM_TEXT);
    RECT all{0, 0, int(width), int(height)};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The picture plays in colour on a white scratch bitmap, which is then copied to one bit: a
    // colour copied to a monochrome bitmap is white only where it is the source's background
    // colour (white), so everything drawn comes out black whatever its colour.
    HDC scratch = CreateCompatibleDC(dc);
    HBITMAP colour = CreateBitmap(int(width), int(height), 1, 32, nullptr);
    HGDIOBJ scratchPrevious = colour ? SelectObject(scratch, colour) : nullptr;
    if (scratch && colour) {
        FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT target{r->left, r->top, r->right, r->bottom};
        if (picture) PlayEnhMetaFile(scratch, picture, &target);
        SetBkColor(scratch, RGB(255, 255, 255));
        BitBlt(dc, 0, 0, int(width), int(height), scratch, 0, 0, SRCCOPY);
    } else if (picture) {
        RECT target{r->left, r->top, r->right, r->bottom};
        PlayEnhMetaFile(dc, picture, &target);
    }
    if (scratchPrevious) SelectObject(scratch, scratchPrevious);
    if (scratch) DeleteDC(scratch);
    if (colour) DeleteObject(colour);
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
    const int result = SaveBitmapAsPng(path, bitmap);
    DeleteObject(bitmap);
    return result;
}

int SaveBitmapAsPng(const char *path, HBITMAP bitmap) {
    if (!path || !bitmap) return 0;
    const std::u16string widePath = Cp1252ToUtf16(path);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
    int result = 0;
    GpBitmap *image = nullptr;
    if (GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) == Gdiplus::Ok) {
        CLSID png;
        if (FindImageEncoder(u"image/png", &png) >= 0 &&
            GdipSaveImageToFile(image, reinterpret_cast<const WCHAR *>(widePath.c_str()), &png, nullptr) == Gdiplus::Ok)
            result = 1;
        GdipDisposeImage(image);
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}

int FindImageEncoder(const WCHAR *mimeType, CLSID *clsid) {
    if (!mimeType) return -1;
    UINT count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return -1;
    // The descriptions and the texts they point to share one block of `size` bytes.
    std::vector<uint64_t> block((size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    auto *encoders = reinterpret_cast<Gdiplus::ImageCodecInfo *>(block.data());
    if (GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok) return -1;
    const std::u16string wanted(mimeType);
    for (UINT i = 0; i < count; i++) {
        if (encoders[i].MimeType && wanted == encoders[i].MimeType) {
            if (clsid) *clsid = encoders[i].Clsid;
            return int(i);
        }
    }
    return -1;
}
