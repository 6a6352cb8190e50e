// The rows of a bitmap the stand-in knows to repeat the row above (StandInViewRepeatedRows): every
// row it marks holds the pixels of the row above, whatever was drawn, and fills alone keep the
// marks exact.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <functional>
#include <string>

static const int kWidth = 40, kHeight = 36;

// Fills r with a solid brush of colour c.
static void Fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// A picture of bars and fills (recorded as the program records them), played onto the context.
static void PlayBars(HDC dc, bool onPaper) {
    RECT frame{0, 0, 1000, 1000}; // 0.01 mm: about 38 x 38 pixels
    HDC m = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    const RECT paper{0, 0, 38, 38};
    StandInFillRectSolid(m, &paper, RGB(255, 255, 255));
    for (int i = 0; i < 6; i++) {
        const RECT module{2 + 5 * i, 3 + 4 * (i % 3), 6 + 5 * i, 9 + 4 * (i % 3)};
        StandInFillRectSolid(m, &module, i % 2 ? RGB(0, 0, 0) : RGB(90, 10, 200));
    }
    DrawBar(m, RECT{1, 25, 30, 31}, RGB(0, 0, 0));
    HENHMETAFILE picture = CloseEnhMetaFile(m);
    const RECT place{1, 0, 39, 38};
    if (onPaper)
        StandInPlayEnhMetaFileOnPaper(dc, picture, &place, RGB(255, 255, 255));
    else
        PlayEnhMetaFile(dc, picture, &place);
    DeleteEnhMetaFile(picture);
}

struct Drawing {
    const char *name;
    // The marks are exactly the rows that repeat (fills alone, none of which leaves a row as it was).
    bool exact;
    std::function<void(HDC, HBITMAP)> draw;
};

static const Drawing kDrawings[] = {
    {"nothing", true, [](HDC, HBITMAP) {}},
    {"fills, the first and last rows too, and a pixel read between them", true,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{3, 0, 9, 5}, RGB(0, 0, 0));
         GetPixel(dc, 4, 2); // a read changes nothing: the marks stay exact
         Fill(dc, RECT{5, 4, 30, 12}, RGB(200, 0, 0));
         Fill(dc, RECT{0, 20, 2, 21}, RGB(0, 0, 0));
         Fill(dc, RECT{10, 30, 39, kHeight}, RGB(0, 90, 0));
     }},
    {"bars in a mapping that scales and flips", true,
     [](HDC dc, HBITMAP) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 100, 100, nullptr);
         SetViewportExtEx(dc, 30, -30, nullptr);
         SetViewportOrgEx(dc, 2, 33, nullptr);
         DrawBar(dc, RECT{0, 0, 40, 35}, RGB(0, 0, 0));
         DrawBar(dc, RECT{50, 60, 90, 95}, RGB(0, 0, 255));
     }},
    {"fills in a clip, the clip saved and given back", true,
     [](HDC dc, HBITMAP) {
         const int saved = SaveDC(dc);
         IntersectClipRect(dc, 4, 6, 20, 14);
         Fill(dc, RECT{0, 0, 30, 30}, RGB(0, 0, 0));
         RestoreDC(dc, saved);
         Fill(dc, RECT{25, 20, 35, 28}, RGB(0, 0, 0));
     }},
    {"a fill the whole width over one that was not", true,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{3, 2, 9, 30}, RGB(0, 0, 0));
         Fill(dc, RECT{0, 10, kWidth, 20}, RGB(0, 0, 255));
     }},
    {"bars under XOR over fills", false,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{3, 2, 9, 30}, RGB(0, 0, 0));
         SetROP2(dc, R2_XORPEN);
         DrawBar(dc, RECT{5, 6, 20, 12}, RGB(255, 0, 0));
         DrawBar(dc, RECT{0, 4, kWidth + 1, 25}, RGB(255, 255, 255)); // the whole width
         SetROP2(dc, R2_COPYPEN);
     }},
    {"a framed rectangle", false,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{0, 0, 12, 20}, RGB(0, 0, 0));
         Rectangle(dc, 4, 4, 30, 15);
         Fill(dc, RECT{20, 25, 30, 30}, RGB(0, 0, 0));
     }},
    {"an ellipse and a line", false,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{0, 0, 12, 20}, RGB(0, 0, 0));
         Ellipse(dc, 10, 18, 35, 30);
         MoveToEx(dc, 0, 33, nullptr);
         LineTo(dc, kWidth, 34);
     }},
    {"text on fills", false,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{0, 5, kWidth, 25}, RGB(0, 0, 0));
         SetBkMode(dc, TRANSPARENT);
         SetTextColor(dc, RGB(255, 255, 255));
         TextOutA(dc, 2, 8, "Vintrel", 7);
         Fill(dc, RECT{0, 28, 5, 33}, RGB(0, 0, 0));
     }},
    {"text, then a fill the whole width", true,
     [](HDC dc, HBITMAP) {
         TextOutA(dc, 2, 2, "Wg", 2);
         Fill(dc, RECT{0, 0, kWidth, kHeight}, RGB(255, 255, 255));
         Fill(dc, RECT{6, 12, 14, 17}, RGB(0, 0, 0));
     }},
    {"a pattern brush", false,
     [](HDC dc, HBITMAP) {
         const uint8_t bits[] = {0xA0, 0x00, 0x50, 0x00, 0xA0, 0x00, 0x50, 0x00};
         HBITMAP pattern = CreateBitmap(4, 4, 1, 1, bits);
         HBRUSH brush = CreatePatternBrush(pattern);
         const RECT r{0, 4, kWidth, 20};
         FillRect(dc, &r, brush);
         DeleteObject(brush);
         DeleteObject(pattern);
     }},
    {"blits, one of them inverting", false,
     [](HDC dc, HBITMAP) {
         HDC source = CreateCompatibleDC(nullptr);
         HBITMAP bm = CreateBitmap(8, 8, 1, 32, nullptr);
         HGDIOBJ old = SelectObject(source, bm);
         Fill(source, RECT{0, 0, 4, 8}, RGB(255, 255, 255));
         BitBlt(dc, 3, 3, 8, 8, source, 0, 0, SRCCOPY);
         PatBlt(dc, 0, 20, kWidth, 6, DSTINVERT);
         SelectObject(source, old);
         DeleteDC(source);
         DeleteObject(bm);
     }},
    {"a pixel set", false,
     [](HDC dc, HBITMAP) {
         Fill(dc, RECT{0, 0, 20, 20}, RGB(0, 0, 0));
         SetPixel(dc, 7, 9, RGB(255, 255, 255));
     }},
    {"the bits of the first rows set", false,
     [](HDC dc, HBITMAP bitmap) {
         std::vector<uint8_t> bits(size_t(kWidth) * 4 * 3);
         for (size_t i = 0; i < bits.size(); i++)
             bits[i] = uint8_t(i * 7);
         SetBitmapBits(bitmap, DWORD(bits.size()), bits.data());
     }},
    {"a picture played", false, [](HDC dc, HBITMAP) { PlayBars(dc, false); }},
    {"a picture played on its paper", false, [](HDC dc, HBITMAP) { PlayBars(dc, true); }},
};

// Checks the marks of the bitmap against its pixels: each marked row repeats the row above; with
// `exact` each row that repeats is marked. The number of marked rows.
static int CheckMarks(HBITMAP bitmap, bool exact) {
    StandInBitmapPixels pixels;
    const uint8_t *marks = nullptr;
    EXPECT_TRUE(StandInViewBitmapPixels(bitmap, &pixels));
    if (!StandInViewRepeatedRows(bitmap, &marks)) {
        ADD_FAILURE() << "no marks kept";
        return 0;
    }
    EXPECT_EQ(marks[0], 0);
    int marked = 0;
    for (int y = 1; y < pixels.height; y++) {
        const uint32_t *row = pixels.rows + size_t(y) * pixels.stride;
        const bool repeats = std::memcmp(row, row - pixels.stride, size_t(pixels.width) * sizeof *row) == 0;
        if (marks[y] && !repeats) ADD_FAILURE() << "row " << y << " is marked but differs from the row above";
        if (exact && !marks[y] && repeats) ADD_FAILURE() << "row " << y << " repeats but is not marked";
        marked += marks[y] ? 1 : 0;
    }
    return marked;
}

TEST_F(VintrelTest, MarkedRowsRepeatTheRowAbove) {
    for (const Drawing &d : kDrawings)
        for (int bits : {32, 1})
            for (bool white : {true, false}) {
                SCOPED_TRACE(testing::Message() << d.name << ", " << bits << " bits, " << (white ? "white" : "black"));
                HBITMAP bitmap = white ? StandInCreateWhiteBitmap(kWidth, kHeight, UINT(bits))
                                       : CreateBitmap(kWidth, kHeight, 1, UINT(bits), nullptr);
                ASSERT_NE(bitmap, nullptr);
                HDC dc = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(dc, bitmap);
                d.draw(dc, bitmap);
                const int marked = CheckMarks(bitmap, d.exact);
                // Drawing that is followed leaves rows known: the marks are not simply dropped.
                if (d.exact) {
                    EXPECT_GT(marked, 0);
                }
                SelectObject(dc, old);
                DeleteDC(dc);
                DeleteObject(bitmap);
            }
}

// The fills keep the marks through a played picture: its bars leave the rows inside them known.
TEST_F(VintrelTest, PlayedBarsKeepTheRowsInsideThemKnown) {
    HBITMAP bitmap = StandInCreateWhiteBitmap(kWidth, kHeight, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PlayBars(dc, true);
    // 35 rows below the first; the bars' edges (their first rows and the rows below them) at most
    // 2 x 7 of them.
    EXPECT_GE(CheckMarks(bitmap, false), 35 - 14);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // A handle that is no bitmap has no marks.
    const uint8_t *marks = nullptr;
    EXPECT_FALSE(StandInViewRepeatedRows(static_cast<HBITMAP>(GetStockObject(BLACK_BRUSH)), &marks));
}
