// The raster outputs: the recorded picture of the label or symbol played into pixels and written
// as a TIFF through libtiff (the 600 dpi output and the 144 dpi preview behind an EPS) or as a
// 1-bit BMP (72 or 600 dpi); and the conversion of such a BMP into a 1-bit TIFF.
#pragma once

#include <cstdint>

#include "toolbox/offscreen.h"
#include "toolbox/pictures.h"
#include "toolbox/types.h"

// The drawing surface of the TIFF writer; it exists only while one TIFF is written.
extern GWorldPtr gExportWorld;

// A single code's raster image is its box: the rectangle handed to the TIFF and BMP writers is
// then the box in pixels (rounded up), and the picture is drawn at its true size, `unitsPerPoint`
// picture units a point, its frame's top left corner `left` and `top` points from the box's top
// left corner. Marks of the picture that fall outside the box move the picture the least that
// brings them in; a picture larger than the box grows the image, so that nothing is cut. Inactive
// (0) for labels and sheets, whose picture is stretched onto the rectangle as it is.
struct RasterPlacement {
    int active;
    double unitsPerPoint;
    double left, top;
};
extern RasterPlacement gRasterPlacement;

// Writes the picture, its frame stretched onto `r` (pixels; the image grows on any side where the
// picture draws beyond its frame, so that no mark is cut), as a TIFF to `path` (a path of the program;
// "HeadTiff.tif" stands for the preview scratch file) at `dpi`. The option text can choose the
// compression ("-none", "-packbits" (the default), "-lzw", "-g3", "-g4"), the fill order
// ("-msb2lsb", "-lsb2msb"), bilevel output ("B/W"), G3 options ("-2d", "-fill"), "-predictor n"
// and "-rowsperstrip n". A picture whose two colours are greys gives an 8-bit greyscale image,
// any other an 8-bit palette image with the background at index 0 and the symbol colour at 1.
// The file is written through a new file renamed over the old one. 1 when written, 0 when the
// drawing surface or the file cannot be made (no alert).
int WriteTiffFile(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi);
// The preview of an EPS with preview: `r` in points, written at `dpi` pixels per inch (the
// rectangle scaled by dpi / 72, so that the preview has the symbol's size). 1 when written.
int WritePreviewTiff(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi);
// Makes gExportWorld of r's size, white (depth 8 or more: in colour), and the current drawing
// port. 0, or the error of NewGWorld (gExportWorld null).
int16_t NewExportWorld(Rect *r, int16_t depth);
// Makes the frame window's port current again and disposes of gExportWorld.
void DisposeExportWorld();

// Writes the picture, played into a monochrome bitmap of r's size (pixels; grown as the TIFF's where
// the picture draws beyond its frame), as a 1-bit BMP to
// `path`, declaring `dpi` (300 and 600 are recorded in the header, any other as 0). 1 when
// written, 0 when the bitmap or the file cannot be made.
int WriteBmpFile(const char *path, PicHandle picture, const Rect *r, int dpi);
// Writes the 1-bit bitmap (selected in `context`) as a BMP to `path`. 1 written, 0 when the file
// cannot be made.
int WriteMonochromeBmp(const char *path, HDC context, HBITMAP bitmap, int dpi);
// Reads the 1-bit BMP at `path` through CopyBmpBody (which leaves its test copy) and writes it as a 1-bit TIFF (CCITT
// modified Huffman, white is zero) under the same name with the extension ".TIF", in `folder` (made when missing; null
// or empty: the BMP's folder). 1 when written, 0 when the BMP cannot be read or the TIFF written.
int ConvertBmpToTiff(const char *path, const char *folder);

// A colour table of 256 entries of three 16-bit channels.
struct ColourTable {
    RGBColor entries[256];
};
// Every entry black.
void ClearColourTable(ColourTable *table);
// The index of the first entry equal to `colour`, or -1.
int FindTableColour(const ColourTable *table, const RGBColor *colour);

// Start-up state: no export world.
void ResetRasterGlobals();
