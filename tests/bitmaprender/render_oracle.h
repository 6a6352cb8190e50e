// Reading the renderer's PNG bytes with libpng and its symbols with zxing-cpp and zbarimg, and a
// fixture that starts GDI+ and makes render records.
#pragma once

#include "bitmaprender/renderer.h"
#include "platform/gdiplus/gdiplus.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A PNG read with libpng: 8-bit grey pixels, and the RGBA pixels.
struct PngImage {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    std::vector<uint8_t> rgba;
    uint8_t Grey(int x, int y) const { return grey[size_t(y) * size_t(width) + size_t(x)]; }
    bool Dark(int x, int y) const { return Grey(x, y) < 128; }
};

inline PngImage ReadPng(const unsigned char *bytes, size_t length) {
    PngImage out;
    if (!bytes || length == 0) return out;
    for (png_uint_32 format : {png_uint_32(PNG_FORMAT_GRAY), png_uint_32(PNG_FORMAT_RGBA)}) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes, length)) return out;
        image.format = format;
        std::vector<uint8_t> &pixels = format == PNG_FORMAT_GRAY ? out.grey : out.rgba;
        pixels.resize(PNG_IMAGE_SIZE(image));
        png_color background{255, 255, 255};
        if (!png_image_finish_read(&image, &background, pixels.data(), 0, nullptr)) return out;
        out.width = int(image.width);
        out.height = int(image.height);
    }
    out.ok = true;
    return out;
}

// The grey pixels with a white margin all round (labels put symbols among white space).
inline Raster ToRaster(const PngImage &image, int margin) {
    Raster r;
    r.width = image.width + 2 * margin;
    r.height = image.height + 2 * margin;
    r.pixels.assign(size_t(r.width) * size_t(r.height), 255);
    for (int y = 0; y < image.height; y++)
        std::memcpy(&r.pixels[size_t(y + margin) * size_t(r.width) + size_t(margin)],
                    &image.grey[size_t(y) * size_t(image.width)], size_t(image.width));
    return r;
}

// zbarimg on the PNG file itself ("TYPE:data" lines).
inline std::string ZbarPng(const unsigned char *bytes, size_t length, const std::string &dir) {
    const std::string path = dir + "/render.png";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes), std::streamsize(length));
    }
    return DecodeFileWithZbar(path);
}

// A render record with the defaults, freed with its PNG bytes.
struct RecordDeleter {
    void operator()(RenderParams *p) const {
        if (p) std::free(p->pngBytes);
        std::free(p);
    }
};
typedef std::unique_ptr<RenderParams, RecordDeleter> RecordPtr;

inline RecordPtr NewRecord(int family, const std::string &data, int resolution = 203) {
    RecordPtr p(static_cast<RenderParams *>(std::calloc(1, sizeof(RenderParams))));
    InitRenderParams(p.get());
    p->family = family;
    p->resolution = resolution;
    std::snprintf(p->data, sizeof p->data, "%s", data.c_str());
    p->dataLength = int(std::strlen(p->data));
    return p;
}

// The caller's part of a render: the data into the current data, then the render.
struct RenderResult {
    int width = -1, height = -1;
    PngImage image;
};
inline RenderResult RenderRecord(RenderParams *p) {
    std::snprintf(gCodeData, sizeof gCodeData, "%s", p->data);
    gCodeDataLength = int(std::strlen(gCodeData));
    std::snprintf(gHumanText, sizeof gHumanText, "%s", p->data);
    gHumanTextLength = gCodeDataLength;
    RenderResult r;
    RenderSymbolImage(&r.width, &r.height, p);
    if (p->pngBytes) r.image = ReadPng(p->pngBytes, size_t(p->pngLength));
    return r;
}

class RenderTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override {
        Gdiplus::GdiplusShutdown(token_);
        VintrelTest::TearDown();
    }
    ULONG_PTR token_ = 0;
};
