// PNG files to grey rasters through libpng's simplified reading interface.
#include "tests/support/png_raster.h"

#include <png.h>

#include <cstring>

// The file's pixels in the format; false when it cannot be read.
static bool ReadPngPixels(const std::string &path, uint32_t format, int *width, int *height,
                          std::vector<uint8_t> *pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = format;
    pixels->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

Raster ReadPngRaster(const std::string &path) {
    Raster raster;
    if (!ReadPngPixels(path, PNG_FORMAT_GRAY, &raster.width, &raster.height, &raster.pixels)) return Raster{};
    return raster;
}

ColourImage ReadPngColour(const std::string &path) {
    ColourImage image;
    if (!ReadPngPixels(path, PNG_FORMAT_RGB, &image.width, &image.height, &image.rgb)) return ColourImage{};
    return image;
}
