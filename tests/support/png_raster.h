// Reading a PNG file back into a grey raster with libpng, for the readers of tests/support/decode.h.
#pragma once

#include "tests/support/decode.h"

#include <string>

// The image as 8-bit grey (0 black, 255 white); width 0 when the file cannot be read.
Raster ReadPngRaster(const std::string &path);
