// Oracles for symbols in the element buffer: rasterise a row of bars and spaces with
// GetElementWidth and read it with zxing-cpp (linked) or zbarimg (the command).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedSymbol {
    bool ok = false;
    std::string text;        // decoded content (UTF-8)
    std::string format;      // zxing's format name ("EAN-13", "Code128", ...)
    std::string symbologyId; // "]E0", "]C1", ...
    std::vector<uint8_t> bytes;
};

// The rows of gElementBuffer, each without its terminating 13.
std::vector<std::vector<uint8_t>> ElementRows();

// The buffer as a list of numbers "190,59,190", for exact comparisons.
std::string ElementList(int from = 0, int count = -1);

// A grey bitmap of one row of bar/space codes: codes whose width is 111 (text, row ends) take
// no room. Each module-sized unit gets enough pixels to keep the 30-micrometre corrections.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // 0 black, 255 white
};
Raster RasterizeRow(const std::vector<uint8_t> &row, int height = 60);

// Reads a raster with zxing-cpp; formats is a zxing format list such as "EAN-13|EAN-8" or "" for any.
// addOns: 0 ignore EAN add-ons, 1 read them, 2 require them.
DecodedSymbol DecodeRaster(const Raster &raster, const std::string &formats = "", int addOns = 0);

// Reads the bottom row made only of bars and spaces, or failing that the rows above it.
DecodedSymbol DecodeLinearSymbol(const std::string &formats = "", int addOns = 0);

// Writes the raster as a binary PGM file.
bool WritePgm(const Raster &raster, const std::string &path);

// Reads a raster with zbarimg; returns "TYPE:data" lines as zbarimg prints them, or "" when
// nothing was read.
std::string DecodeWithZbar(const Raster &raster, const std::string &workDir);
// Reads an image file (PNG, PGM, ...) with zbarimg, the same way.
std::string DecodeFileWithZbar(const std::string &path);
