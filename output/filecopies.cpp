// Files put together from other files: the DOS EPS with a metafile preview, and the BMP body copy.
#include "output/filecopies.h"

#include <cstring>

#include "output/outputfile.h"
#include "platform/shell/shell.h"
#include "toolbox/resources.h"

// DOS EPS header: magic, then seven little-endian longs and the checksum word.
static const uint8_t kDosEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
static const int32_t kDosEpsHeaderBytes = 30;
static const int32_t kChecksumAt = 28;
static const UINT kCopyBlockSize = 2048;
// The BMP headers: file header 14 bytes, information header 40, two palette entries.
static const int32_t kFileHeaderSize = 14;
static const int32_t kInfoHeaderSize = 40;
static const int32_t kPaletteSize = 8;
static const int32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

static void Store16(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

static void Store32(uint8_t *p, uint32_t v) {
    Store16(p, v & 0xFFFF);
    Store16(p + 2, v >> 16);
}

static uint32_t Get16(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

static uint32_t Get32(const uint8_t *p) {
    return Get16(p) | Get16(p + 2) << 16;
}

// ---- EPS with a metafile preview -------------------------------------------------------------

// Appends the whole file at `path` to `out` in blocks; the bytes copied, or -1 when the file
// cannot be read (or would not fit the header's 32-bit fields).
static int32_t CopyFileInBlocks(const char *path, OutputFile *out) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return -1;
    int64_t copied = 0;
    char block[kCopyBlockSize];
    for (;;) {
        const UINT n = _lread(file, block, kCopyBlockSize);
        if (n == UINT(HFILE_ERROR) || copied + n > INT32_MAX - kMetafileEpsStart) {
            copied = -1;
            break;
        }
        if (n == 0) break;
        if (WriteOutputBytes(out, block, int32_t(n)) != 0) {
            copied = -1;
            break;
        }
        copied += n;
    }
    _lclose(file);
    return int32_t(copied);
}

int WriteEpsWithMetafilePreview(const char *postScriptPath) {
    if (!postScriptPath || !postScriptPath[0]) return 0;
    char metafilePath[MAX_PATH], epsPath[MAX_PATH];
    MakeAppDataPath(metafilePath, kMetafilePreviewName);
    MakeAppDataPath(epsPath, kMetafileEpsName);
    if (!metafilePath[0] || !epsPath[0]) return 0;
    OutputFile *out = CreateOutputFile(epsPath);
    if (!out) return 0;
    // The header's place, then the byte between it and the metafile (the header names 31 as the
    // metafile's start, so every section lies where the header says).
    uint8_t header[kDosEpsHeaderBytes + 1] = {};
    WriteOutputBytes(out, header, int32_t(sizeof header));
    const int32_t metafileLength = CopyFileInBlocks(metafilePath, out);
    const int32_t postScriptLength = metafileLength < 0 ? -1 : CopyFileInBlocks(postScriptPath, out);
    if (postScriptLength < 0 || int64_t(metafileLength) + postScriptLength > INT32_MAX - kMetafileEpsStart) {
        DiscardOutputFile(out);
        return 0;
    }
    std::memcpy(header, kDosEpsMagic, 4);
    Store32(header + 4, uint32_t(metafileLength + kMetafileEpsStart));
    Store32(header + 8, uint32_t(postScriptLength));
    Store32(header + 12, uint32_t(kMetafileEpsStart));
    Store32(header + 16, uint32_t(metafileLength));
    Store32(header + 20, 0);
    Store32(header + 24, 0);
    uint32_t checksum = 0;
    for (int i = 0; i < kChecksumAt; i += 2)
        checksum ^= Get16(header + i);
    Store16(header + kChecksumAt, checksum);
    if (SeekOutputFile(out, 0) != 0 || WriteOutputBytes(out, header, kDosEpsHeaderBytes) != 0) {
        DiscardOutputFile(out);
        return 0;
    }
    return CommitOutputFile(out) == 0 ? 1 : 0;
}

// ---- BMP body ----------------------------------------------------------------------------------

static bool ReadWholeFile(const char *path, std::vector<uint8_t> *bytes) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return false;
    bool ok = true;
    char block[8192];
    for (;;) {
        const UINT n = _lread(file, block, sizeof block);
        if (n == UINT(HFILE_ERROR)) {
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes->insert(bytes->end(), block, block + n);
    }
    _lclose(file);
    return ok;
}

// The information header (its size field made 40), the palette and the file rows as they are,
// behind a file header of our own, to the test file.
static void WriteBmpCopy(const uint8_t *info, const uint8_t *palette, const uint8_t *pixels, uint64_t pixelBytes) {
    char path[MAX_PATH];
    MakeAppDataPath(path, kBmpCopyName);
    if (!path[0]) return;
    uint8_t headers[kPixelOffset] = {'B', 'M'};
    Store32(headers + 2, uint32_t(uint64_t(kPixelOffset) + pixelBytes));
    Store32(headers + 10, uint32_t(kPixelOffset));
    std::memcpy(headers + kFileHeaderSize, info, kInfoHeaderSize);
    Store32(headers + kFileHeaderSize, uint32_t(kInfoHeaderSize));
    std::memcpy(headers + kFileHeaderSize + kInfoHeaderSize, palette, kPaletteSize);
    OutputFile *out = CreateOutputFile(path);
    if (!out) return;
    WriteOutputBytes(out, headers, kPixelOffset);
    WriteOutputBytes(out, pixels, int32_t(pixelBytes));
    CommitOutputFile(out);
}

bool CopyBmpBody(const char *path, BmpImage *image) {
    std::vector<uint8_t> b;
    if (!path || !image || !ReadWholeFile(path, &b) || b.size() < size_t(kFileHeaderSize + kInfoHeaderSize))
        return false;
    if (b[0] != 'B' || b[1] != 'M') return false;
    const uint8_t *info = b.data() + kFileHeaderSize;
    const uint32_t pixels = Get32(b.data() + 10);
    const uint32_t infoSize = Get32(info);
    const int32_t width = int32_t(Get32(info + 4)), height = int32_t(Get32(info + 8));
    if (infoSize < uint32_t(kInfoHeaderSize) || Get16(info + 14) != 1 || Get32(info + 16) != 0 || width <= 0 ||
        height == 0 || height == INT32_MIN)
        return false;
    const bool bottomUp = height > 0;
    const int32_t rows = bottomUp ? height : -height;
    const int32_t rowBytes = int32_t((int64_t(width) + 7) / 8);
    const uint64_t stride = (uint64_t(rowBytes) + 3) / 4 * 4;
    if (pixels > b.size() || stride * uint64_t(rows) > b.size() - pixels || stride * uint64_t(rows) > INT32_MAX)
        return false;
    // The palette follows the information header; a file without room for it counts as black on
    // white, as the BMP writer makes them.
    uint8_t palette[kPaletteSize] = {0, 0, 0, 0, 255, 255, 255, 0};
    const uint64_t paletteAt = uint64_t(kFileHeaderSize) + infoSize;
    if (paletteAt + kPaletteSize <= b.size()) std::memcpy(palette, b.data() + paletteAt, kPaletteSize);
    // Palette entry 0 decides which bit value is white.
    const bool zeroIsWhite = palette[0] >= 128;
    image->width = width;
    image->height = rows;
    image->rowBytes = rowBytes;
    image->rows.assign(size_t(rowBytes) * size_t(rows), 0);
    for (int32_t y = 0; y < rows; y++) {
        const int32_t fileRow = bottomUp ? rows - 1 - y : y;
        const uint8_t *source = b.data() + pixels + stride * uint64_t(fileRow);
        uint8_t *target = image->rows.data() + size_t(y) * size_t(rowBytes);
        for (int32_t i = 0; i < rowBytes; i++)
            target[i] = zeroIsWhite ? uint8_t(~source[i]) : source[i];
    }
    WriteBmpCopy(info, palette, b.data() + pixels, stride * uint64_t(rows));
    return true;
}
