// The offscreen surface: a GDI+ bitmap over a movable memory block with its graphics object and
// drawing context; PNG bytes and PNG files of it, turned on request; images loaded into it.
#include "bitmaprender/avoffscreenwin.h"

#include "platform/text/text.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace Tavlo {

// Every surface keeps one order: bitmap first, then the graphics object made from it, then the
// drawing context on that. Release takes them apart in reverse, and iOffscreen being null marks an
// empty surface. The constructor draws into a block this class owns, while LoadImage empties the
// surface and fills it from a stream, leaving iPixels null. EncodePng and SavePng both borrow or
// copy the bitmap through GetImage, save it with the encoder FindEncoderClsid looks up, and hand
// it back through ReleaseImage. GDI+ must be running for the whole life of an object.
static const char kSourceFile[] = "avoffscreenwin.cpp";
static const char16_t kPngMimeType[] = u"image/png";
// SavePng converts at most this many characters of the path.
static const size_t kMaxPathCharacters = 1023;

AVOffscreen::AVOffscreen(int width, int height) {
    const uint16_t w = uint16_t(width), h = uint16_t(height);
    // Four bytes a pixel with no row padding: 100 by 50 takes 20000 bytes with a stride of 400. A
    // width of 65537 has already wrapped to 1 here.
    iPixels = GlobalAlloc(GMEM_MOVEABLE, size_t(h) * size_t(w) * 4);
    if (!iPixels) return;
    // The block stays locked until Release, because GDI+ draws straight into this address and does
    // not copy the pixels.
    BYTE *pixels = static_cast<BYTE *>(GlobalLock(iPixels));
    GpBitmap *bitmap = nullptr;
    if (!pixels || GdipCreateBitmapFromScan0(w, h, int(w) * 4, PixelFormat32bppPARGB, pixels, &bitmap) != Ok) {
        // Release does nothing without a bitmap, so a failure here has to free the block itself.
        if (bitmap) GdipDisposeImage(bitmap);
        GlobalUnlock(iPixels);
        GlobalFree(iPixels);
        iPixels = nullptr;
        return;
    }
    iOffscreen = bitmap;
    GpGraphics *newGraphics = nullptr;
    GdipGetImageGraphicsContext(iOffscreen, &newGraphics);
    iGraphics = newGraphics;
    if (newGraphics) iContext = new AVDrawContext(newGraphics);
    if (!iOffscreen || !newGraphics || !iContext)
        ComposeAssertionReport(kSourceFile, __LINE__, "iOffscreen != NULL && newGraphics != NULL && iContext != NULL");
}

AVOffscreen::~AVOffscreen() {
    Release();
}

void AVOffscreen::Release() {
    // Makes a second call harmless, as when the destructor follows an explicit Release.
    if (!iOffscreen) return;
    // The context and the graphics object go before the bitmap and the memory they draw on.
    delete iContext;
    iContext = nullptr;
    if (iGraphics) GdipDeleteGraphics(iGraphics);
    iGraphics = nullptr;
    GdipDisposeImage(iOffscreen);
    iOffscreen = nullptr;
    if (iPixels) {
        GlobalUnlock(iPixels);
        GlobalFree(iPixels);
    }
    iPixels = nullptr;
}

// The clockwise quarter turns of GdipImageRotateFlip for a rotation in degrees (0 for none).
static RotateFlipType TurnOf(int rotation) {
    switch (rotation) {
    case 90:
        return Rotate90FlipNone;
    case 180:
        return Rotate180FlipNone;
    case 270:
        return Rotate270FlipNone;
    default:
        return RotateNoneFlipNone;
    }
}

GpImage *AVOffscreen::GetImage(int rotation) {
    const RotateFlipType turn = TurnOf(rotation);
    // Rotation 0, and any angle TurnOf does not know, such as 45, gives the surface's own bitmap
    // instead of a copy.
    if (!iOffscreen || turn == RotateNoneFlipNone) return iOffscreen;
    // A turned copy: turning the bitmap itself would leave every later image turned as well.
    GpImage *copy = nullptr;
    if (GdipCloneImage(iOffscreen, &copy) != Ok || !copy) return nullptr;
    // A quarter turn swaps the sides: a 300 by 200 surface gives a 200 by 300 copy, while GetWidth
    // still answers 300.
    GdipImageRotateFlip(copy, turn);
    return copy;
}

void AVOffscreen::ReleaseImage(GpImage *image) {
    // Ownership is told by comparing pointers, so an image must come back before Release or
    // LoadImage changes iOffscreen; otherwise the surface's own bitmap would pass for a copy and
    // be disposed twice.
    if (image && image != iOffscreen) GdipDisposeImage(image);
}

int AVOffscreen::GetWidth() {
    UINT width = 0;
    if (iOffscreen) GdipGetImageWidth(iOffscreen, &width);
    return int(width);
}

int AVOffscreen::GetHeight() {
    UINT height = 0;
    if (iOffscreen) GdipGetImageHeight(iOffscreen, &height);
    return int(height);
}

unsigned char *AVOffscreen::EncodePng(const char *unused, int rotation, float resolution, size_t *length) {
    if (length) *length = 0;
    IStream *stream = nullptr;
    // TRUE ties the memory to the stream, so the last Release frees it; the PNG is therefore
    // copied into a malloc block before that.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return nullptr;
    CLSID encoder{};
    FindEncoderClsid(kPngMimeType, &encoder);
    GpImage *image = GetImage(rotation);
    const bool saved = image && GdipSaveImageToStream(image, stream, &encoder, nullptr) == Ok;
    ReleaseImage(image);
    unsigned char *bytes = nullptr;
    ULARGE_INTEGER size{};
    LARGE_INTEGER zero{};
    // Seeking to the end yields the byte count; the second seek goes back because Read starts at
    // the current position.
    if (saved && SUCCEEDED(stream->Seek(zero, STREAM_SEEK_END, &size)) &&
        SUCCEEDED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)) && size.QuadPart > 0) {
        bytes = static_cast<unsigned char *>(std::malloc(size_t(size.QuadPart)));
        ULONG read = 0;
        if (bytes && FAILED(stream->Read(bytes, ULONG(size.QuadPart), &read))) read = 0;
        // A short read is dropped whole, so a caller never gets a truncated PNG.
        if (bytes && read != size.QuadPart) {
            std::free(bytes);
            bytes = nullptr;
        }
        if (bytes && length) *length = size_t(size.QuadPart);
    }
    stream->Release();
    return bytes;
}

bool AVOffscreen::SavePng(const char *path, int rotation, float resolution) {
    std::string narrow = path ? path : "";
    std::u16string wide = Cp1252ToUtf16(narrow);
    if (wide.size() > kMaxPathCharacters) wide.resize(kMaxPathCharacters);
    CLSID encoder{};
    FindEncoderClsid(kPngMimeType, &encoder);
    GpImage *image = GetImage(rotation);
    const bool saved =
        image && GdipSaveImageToFile(image, reinterpret_cast<const WCHAR *>(wide.c_str()), &encoder, nullptr) == Ok;
    ReleaseImage(image);
    return saved;
}

void AVOffscreen::LoadImage(AVFileStream &stream) {
    LoadImage(stream, ".jpg");
}

void AVOffscreen::LoadImage(AVFileStream &stream, const char *extension) {
    // The old surface goes first, so a load that fails later leaves the object empty, not with its
    // former image.
    Release();
    stream.Open(0);
    const long length = stream.GetLength();
    // A length of zero or less leaves block null and takes the same path as a failed allocation,
    // ending in the exception.
    HGLOBAL block = length > 0 ? GlobalAlloc(GMEM_MOVEABLE, size_t(length)) : nullptr;
    void *bytes = block ? GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block) GlobalFree(block);
        stream.Close();
        ComposeAssertionReport(kSourceFile, __LINE__, "bytes != NULL");
        throw UtException(kUtErrorImageMemory, "Could not load image file, not enough memory.", kSourceFile, __LINE__,
                          0);
    }
    stream.SetMarker(0, 0);
    long count = length;
    stream.Read(&count, bytes);
    stream.Close();
    GlobalUnlock(block);
    IStream *memory = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &memory)) || !memory) {
        // Without a stream nothing else owns the block; once one exists, it frees the block.
        GlobalFree(block);
        return;
    }
    GpBitmap *bitmap = nullptr;
    GdipCreateBitmapFromStream(memory, &bitmap);
    // Gives up only this function's reference; GDI+ holds its own for as long as the bitmap needs
    // the data.
    memory->Release();
    // Data that GDI+ cannot decode ends here with an empty surface and no exception, so callers
    // can check IsMade.
    if (!bitmap) return;
    iOffscreen = bitmap;
    GdipGetImageGraphicsContext(iOffscreen, &iGraphics);
    if (iGraphics) iContext = new AVDrawContext(iGraphics);
    if (!iGraphics || !iContext)
        ComposeAssertionReport(kSourceFile, __LINE__, "iOffscreen != NULL && newGraphics != NULL && iContext != NULL");
}

int FindEncoderClsid(const char16_t *mimeType, CLSID *clsid) {
    UINT count = 0, size = 0;
    GdipGetImageEncodersSize(&count, &size);
    if (count == 0 || size == 0) return -1;
    std::vector<unsigned char> buffer;
    try {
        // The size is in bytes and exceeds count records, since the strings the records point to
        // lie in the same buffer; it must outlive the loop.
        buffer.resize(size);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    auto *encoders = reinterpret_cast<ImageCodecInfo *>(buffer.data());
    if (GdipGetImageEncoders(count, size, encoders) != Ok) return -1;
    const std::u16string wanted = mimeType ? mimeType : u"";
    for (UINT i = 0; i < count; i++) {
        const WCHAR *type = encoders[i].MimeType;
        if (type && std::u16string(reinterpret_cast<const char16_t *>(type)) == wanted) {
            if (clsid) *clsid = encoders[i].Clsid;
            return int(i);
        }
    }
    return -1;
}

} // namespace Tavlo
