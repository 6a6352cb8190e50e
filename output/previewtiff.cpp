// A blank preview TIFF for an EPS with preview, written by hand as a baseline bilevel TIFF
// (TIFF 6.0, section 3: one strip, PackBits rows, white is zero).
#include "output/previewtiff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "output/outputfile.h"

// TIFF field types (TIFF 6.0, section 2).
static const uint16_t kShort = 3;
static const uint16_t kLong = 4;
static const uint16_t kRational = 5;
// The image directory: 12 entries of 12 bytes after its 2-byte count, then the 4-byte offset of
// the next directory (none). It starts after the 8-byte header; the two resolutions follow it.
static const int kEntryCount = 12;
static const uint32_t kDirectoryOffset = 8;
static const uint32_t kResolutionOffset = kDirectoryOffset + 2 + kEntryCount * 12 + 4;
static const uint32_t kStripOffset = kResolutionOffset + 16;
// Largest preview side in pixels (600 points at 144 dpi is 1,200).
static const int32_t kMaxPreviewPixels = 4800;

static void Put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

static void Put32(std::vector<uint8_t> &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

static void PutEntry(std::vector<uint8_t> &out, uint16_t tag, uint16_t type, uint32_t value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, 1);
    if (type == kShort) {
        Put16(out, value);
        Put16(out, 0);
    } else {
        Put32(out, value);
    }
}

// One white row of `bytes` bytes in PackBits: runs of at most 128 repeated zero bytes.
static void PackWhiteRow(std::vector<uint8_t> &out, int32_t bytes) {
    while (bytes > 0) {
        const int32_t run = std::min<int32_t>(bytes, 128);
        out.push_back(uint8_t(257 - run)); // -(run - 1) as a signed byte
        out.push_back(0);
        bytes -= run;
    }
}

int WritePreviewPlaceholder(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi) {
    if (!path || !r || dpi <= 0) return 0;
    const int32_t width =
        std::clamp<int32_t>(int32_t(std::ceil((r->right - r->left) * dpi / 72)), 1, kMaxPreviewPixels);
    const int32_t height =
        std::clamp<int32_t>(int32_t(std::ceil((r->bottom - r->top) * dpi / 72)), 1, kMaxPreviewPixels);
    std::vector<uint8_t> strip;
    for (int32_t row = 0; row < height; row++)
        PackWhiteRow(strip, (width + 7) / 8);

    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, kDirectoryOffset);
    Put16(out, kEntryCount);
    PutEntry(out, 256, kLong, uint32_t(width));           // ImageWidth
    PutEntry(out, 257, kLong, uint32_t(height));          // ImageLength
    PutEntry(out, 258, kShort, 1);                        // BitsPerSample
    PutEntry(out, 259, kShort, 32773);                    // Compression: PackBits
    PutEntry(out, 262, kShort, 0);                        // PhotometricInterpretation: white is zero
    PutEntry(out, 273, kLong, kStripOffset);              // StripOffsets
    PutEntry(out, 277, kShort, 1);                        // SamplesPerPixel
    PutEntry(out, 278, kLong, uint32_t(height));          // RowsPerStrip
    PutEntry(out, 279, kLong, uint32_t(strip.size()));    // StripByteCounts
    PutEntry(out, 282, kRational, kResolutionOffset);     // XResolution
    PutEntry(out, 283, kRational, kResolutionOffset + 8); // YResolution
    PutEntry(out, 296, kShort, 2);                        // ResolutionUnit: inch
    Put32(out, 0);
    for (int i = 0; i < 2; i++) {
        Put32(out, uint32_t(std::lround(dpi)));
        Put32(out, 1);
    }
    out.insert(out.end(), strip.begin(), strip.end());

    OutputFile *file = CreateOutputFile(path);
    if (!file) return 0;
    WriteOutputBytes(file, out.data(), int32_t(out.size()));
    return CommitOutputFile(file) == 0 ? 1 : 0;
}
