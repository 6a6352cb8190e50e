// Enhanced metafile bytes from outside, played into a small colour bitmap, onto an output's white
// paper and into a recording.
#include "platform/gdi/gdi.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 20)) return 0;
    HENHMETAFILE m = SetEnhMetaFileBits(UINT(size), data);
    if (!m) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(64, 48, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 64, 48};
    PlayEnhMetaFile(dc, m, &all);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    // Played on the white paper of an output, which holds its pixels as bits while the picture
    // fills black and white alone, then read as bits and as pixels.
    HBITMAP paper = StandInCreateWhiteBitmap(61, 45, 1);
    old = SelectObject(dc, paper);
    StandInPlayEnhMetaFileOnPaper(dc, m, &all, RGB(255, 255, 255));
    StandInBitmapBits bits;
    StandInViewBitmapBits(paper, &bits);
    StandInBitmapPixels pixels;
    StandInViewBitmapPixels(paper, &pixels);
    SelectObject(dc, old);
    DeleteObject(paper);
    DeleteDC(dc);
    // Played into a picture being recorded, as pictures pasted into pictures are.
    RECT frame{0, 0, 1000, 1000};
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    if (recorder) {
        PlayEnhMetaFile(recorder, m, &all);
        DeleteEnhMetaFile(CloseEnhMetaFile(recorder));
    }
    DeleteEnhMetaFile(m);
    return 0;
}
