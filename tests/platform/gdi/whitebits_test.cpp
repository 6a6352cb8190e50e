// A white bitmap made for output keeps its pixels as bits while a played picture fills it with
// black and white alone (StandInViewBitmapBits): what it holds, as bits or as the pixels made from
// them when other drawing follows, is what a bitmap drawn in 32 bits from the start holds.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Sizes that are no multiple of eight, so that rows end inside a byte.
const int kWidth = 77, kHeight = 53;

// A picture of black and white rectangles in the two shapes the recorder writes fills in: bars and
// modules of every width and height, some the whole width, some over the edges, overlapping.
HENHMETAFILE RandomPicture(std::mt19937 &random) {
    RECT frame{0, 0, 2000, 1400}; // 0.01 mm: about 76 x 53 pixels at the screen's resolution
    HDC m = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    const int count = 1 + int(random() % 24);
    for (int i = 0; i < count; i++) {
        const int x = int(random() % (kWidth + 8)) - 4, y = int(random() % (kHeight + 8)) - 4;
        RECT r{x, y, x + 1 + int(random() % 20), y + 1 + int(random() % 30)};
        if (random() % 6 == 0) r.left = -2, r.right = kWidth + 2; // the whole width
        const COLORREF c = random() % 3 ? RGB(0, 0, 0) : RGB(255, 255, 255);
        if (random() % 2)
            StandInFillRectSolid(m, &r, c);
        else
            DrawBar(m, r, c);
    }
    return CloseEnhMetaFile(m);
}

// The bits of a view as colours, row by row.
std::vector<COLORREF> BitsColours(const StandInBitmapBits &view) {
    std::vector<COLORREF> out;
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++)
            out.push_back((view.rows[size_t(y) * view.stride + size_t(x / 8)] & (0x80 >> (x % 8))) ? RGB(255, 255, 255)
                                                                                                   : RGB(0, 0, 0));
    return out;
}

struct After {
    const char *name;
    bool keepsBits; // the bitmap still holds bits after it
    std::function<void(HDC)> draw;
};

const After kAfter[] = {
    {"nothing", true, [](HDC) {}},
    {"text", false,
     [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         TextOutA(dc, 3, 30, "Vintrel 123", 11);
     }},
    {"a grey fill", false,
     [](HDC dc) {
         HBRUSH b = CreateSolidBrush(RGB(128, 128, 128));
         const RECT r{10, 10, 30, 40};
         FillRect(dc, &r, b);
         DeleteObject(b);
     }},
    {"a pixel read", false, [](HDC dc) { GetPixel(dc, 5, 5); }},
};

} // namespace

// A bitmap's pixels as colours, row by row, read by GetBitmapBits.
static std::vector<COLORREF> PixelColours(HBITMAP bitmap, int bitsPerPixel) {
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    std::vector<uint8_t> bytes(size_t(info.bmWidthBytes) * size_t(info.bmHeight));
    GetBitmapBits(bitmap, LONG(bytes.size()), bytes.data());
    std::vector<COLORREF> out;
    for (int y = 0; y < info.bmHeight; y++) {
        const uint8_t *row = bytes.data() + size_t(y) * size_t(info.bmWidthBytes);
        for (int x = 0; x < info.bmWidth; x++)
            out.push_back(bitsPerPixel == 1 ? ((row[x / 8] & (0x80 >> (x % 8))) ? RGB(255, 255, 255) : RGB(0, 0, 0))
                                            : RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]));
    }
    return out;
}

TEST_F(VintrelTest, WhiteBitsHoldWhatThirtyTwoBitPixelsHold) {
    const int kPictures = 60;
    int heldAsBits = 0;
    for (int picture = 0; picture < kPictures; picture++)
        for (const After &after : kAfter)
            for (int bits : {1, 32}) {
                SCOPED_TRACE(testing::Message()
                             << "picture " << picture << ", then " << after.name << ", " << bits << " bits");
                std::mt19937 random(uint32_t(20261217 + picture));
                HENHMETAFILE metafile = RandomPicture(random);
                const RECT place{0, 0, kWidth - 1, kHeight};
                // The reference: pixels from the start, made white by a fill.
                Canvas reference(kWidth, kHeight, bits);
                PlayEnhMetaFile(reference.dc, metafile, &place);
                after.draw(reference.dc);
                const std::vector<COLORREF> expected = reference.Snap();
                // The white bitmap the outputs draw on, the picture played on its paper.
                HBITMAP bitmap = StandInCreateWhiteBitmap(kWidth, kHeight, UINT(bits));
                ASSERT_NE(bitmap, nullptr);
                HDC dc = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(dc, bitmap);
                StandInPlayEnhMetaFileOnPaper(dc, metafile, &place, RGB(255, 255, 255));
                after.draw(dc);
                StandInBitmapBits view;
                const bool asBits = StandInViewBitmapBits(bitmap, &view);
                EXPECT_EQ(asBits, after.keepsBits);
                if (asBits) {
                    heldAsBits++;
                    EXPECT_EQ(BitsColours(view), expected);
                    // The bits past the width are white.
                    for (int y = 0; y < kHeight; y++) {
                        const uint8_t last = view.rows[size_t(y) * view.stride + size_t(kWidth / 8)];
                        EXPECT_EQ(last & (0xFF >> (kWidth % 8)), 0xFF >> (kWidth % 8)) << "row " << y;
                    }
                }
                // Read as pixels (made from the bits where they are still bits): the same again.
                EXPECT_EQ(PixelColours(bitmap, bits), expected);
                EXPECT_FALSE(StandInViewBitmapBits(bitmap, &view));
                SelectObject(dc, old);
                DeleteDC(dc);
                DeleteObject(bitmap);
                DeleteEnhMetaFile(metafile);
            }
    // Every picture alone was held as bits to the end.
    EXPECT_EQ(heldAsBits, kPictures * 2);
}
