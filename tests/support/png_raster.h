// Reading a PNG file back with libpng: into a grey raster, for the readers of
// tests/support/decode.h, or into its colours.
#pragma once

#include "tests/support/decode.h"

#include <cstdint>
#include <string>
#include <vector>

// The image as 8-bit grey (0 black, 255 white); width 0 when the file cannot be read.
Raster ReadPngRaster(const std::string &path);

// The image as 8-bit RGB, three bytes a pixel; width 0 when the file cannot be read.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // The pixel's colour as 0xRRGGBB; -1 outside the image.
    int32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return int32_t(p[0]) << 16 | int32_t(p[1]) << 8 | p[2];
    }
};
ColourImage ReadPngColour(const std::string &path);
