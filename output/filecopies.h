// Files put together from other files: the DOS EPS whose preview is a Windows metafile, built
// from the metafile and a PostScript file, and the reading of a 1-bit BMP's body with its copy
// to a test file.
#pragma once

#include <cstdint>
#include <vector>

// The DOS EPS made from the metafile preview and the PostScript file, both in the program's data
// folder, and the test copy of a BMP's body.
constexpr char kMetafilePreviewName[] = "tempMfx.WMF";
constexpr char kMetafileEpsName[] = "Atemp.EPS";
constexpr char kBmpCopyName[] = "BmpCopy.bmp";
// The metafile section starts here: one byte past the 30-byte header.
constexpr int32_t kMetafileEpsStart = 31;

// Builds "Atemp.EPS" in the program's data folder from the metafile "tempMfx.WMF" of that folder
// and the PostScript file at `postScriptPath`: the 30-byte DOS EPS header (PostScript start =
// metafile length + 31, PostScript length, metafile start 31, metafile length, no TIFF, the XOR
// of the header's 16-bit words as checksum), a zero byte, the metafile and the PostScript, both
// copied in blocks of 2,048 bytes. The file is written beside the target and renamed over it when
// complete. 1 when written; 0 when either source cannot be read or the file cannot be written
// (an old "Atemp.EPS" is then kept).
int WriteEpsWithMetafilePreview(const char *postScriptPath);

// A 1-bit BMP read from a file: rows top first, 1 bits white.
struct BmpImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> rows;
};

// Reads the 40-byte information header, the two palette entries and the pixels of the 1-bit
// uncompressed BMP at `path` into `image`, and writes them, behind a file header of our own (pixels
// at 62), to the test file "BmpCopy.bmp" in the program's data folder. false for anything but
// such a BMP, or one shorter than its header says (nothing is copied then).
bool CopyBmpBody(const char *path, BmpImage *image);
