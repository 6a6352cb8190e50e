// PNG files to grey rasters through libpng's simplified reading interface.
#include "tests/support/png_raster.h"

#include <png.h>

#include <cstring>

Raster ReadPngRaster(const std::string &path) {
    Raster raster;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return raster;
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return raster;
    }
    raster.width = int(image.width);
    raster.height = int(image.height);
    raster.pixels = std::move(pixels);
    return raster;
}
