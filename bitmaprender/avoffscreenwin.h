// AVOffscreen: a 32-bit premultiplied-alpha bitmap in memory with a drawing context on it, taken
// out as PNG bytes or a PNG file, turned by a quarter turn when asked; or filled from an image file.
#pragma once

#include "bitmaprender/avdcwin.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstddef>

namespace Tavlo {

// The file interface LoadImage reads from; the application supplies the implementation.
class AVFileStream {
  public:
    virtual ~AVFileStream() = default;
    virtual int Open(int mode) = 0;                     // 0: for reading
    virtual int SetMarker(long offset, int origin) = 0; // (0, 0): the start of the file
    virtual int Close() = 0;
    virtual long GetLength() = 0; // bytes
    virtual int Read(long *count, void *buffer) = 0;
};

class AVOffscreen {
  public:
    // Width and height are taken as unsigned 16-bit numbers. A surface that cannot be made is
    // empty: no bitmap, context, graphics object or memory (an assertion report tells of it).
    AVOffscreen(int width, int height);
    virtual ~AVOffscreen();
    AVOffscreen(const AVOffscreen &) = delete;
    AVOffscreen &operator=(const AVOffscreen &) = delete;

    void Release();
    AVDrawContext *GetContext() { return iContext; } // none for an empty surface
    void ReleaseContext(AVDrawContext *context) {}

    // The bitmap for rotation 0; for 90, 180 or 270 a copy turned clockwise by that angle (the
    // surface itself stays as it is). Give it back with ReleaseImage.
    GpImage *GetImage(int rotation);
    void ReleaseImage(GpImage *image);
    int GetWidth();
    int GetHeight();
    HGLOBAL GetPixelBlock() const { return iPixels; }
    bool IsMade() const { return iOffscreen != nullptr; }

    // PNG bytes of the image turned by rotation, allocated with malloc (the caller frees them),
    // with their count in *length; none and 0 on failure.
    unsigned char *EncodePng(const char *unused, int rotation, float resolution, size_t *length);
    // Writes the image turned by rotation as a PNG file; false when it could not be written.
    bool SavePng(const char *path, int rotation, float resolution);

    // Replaces the surface by the image the stream holds (PNG, BMP or JPEG, told by its data);
    // throws 0xFF000001 when there is no memory for the file.
    void LoadImage(AVFileStream &stream);
    void LoadImage(AVFileStream &stream, const char *extension);

  private:
    GpBitmap *iOffscreen = nullptr;
    AVDrawContext *iContext = nullptr;
    HGLOBAL iPixels = nullptr;
    GpGraphics *iGraphics = nullptr;
};

// The index of the platform's image encoder for the MIME type, with its class id in *clsid; -1
// when there is none.
int FindEncoderClsid(const char16_t *mimeType, CLSID *clsid);

} // namespace Tavlo
