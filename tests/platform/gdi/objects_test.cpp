// Stock objects, object lifetimes, GetObject, bitmaps and their bits.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

TEST_F(VintrelTest, StockObjectsAreSharedAndNeverDeleted) {
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    EXPECT_EQ(black, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
    LOGBRUSH lb;
    ASSERT_EQ(GetObjectA(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), OBJ_PEN);
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST_F(VintrelTest, SelectedObjectsCannotBeDeletedAndStaleHandlesFindNothing) {
    Canvas c(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(c.dc, old), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(SelectObject(c.dc, pen), nullptr);
    EXPECT_FALSE(DeleteObject(pen));
    // A bitmap lives in one memory context at a time.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
    DeleteDC(other);
}

// Many objects made and deleted in orders that leave gaps everywhere in the table (the table
// grows several times meanwhile): every live handle keeps its own object, every deleted one finds
// nothing, and objects made afterwards are found too.
TEST_F(VintrelTest, ObjectsStayFoundThroughManyDeletions) {
    struct Made {
        HPEN pen;
        COLORREF colour;
        bool live;
    };
    std::vector<Made> made;
    auto make = [&](int n) {
        for (int i = 0; i < n; i++) {
            const COLORREF colour = RGB(made.size() % 251, made.size() / 251 % 251, 7);
            made.push_back(Made{CreatePen(PS_SOLID, 1, colour), colour, true});
        }
    };
    auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const Made &m : made) {
            LOGPEN lp{};
            if (m.live) {
                ASSERT_EQ(GetObjectA(m.pen, sizeof lp, &lp), int(sizeof lp));
                ASSERT_EQ(lp.lopnColor, m.colour);
            } else {
                ASSERT_EQ(GetObjectType(m.pen), 0u);
            }
        }
    };
    make(3000);
    check("made");
    // Every third, then runs of neighbours, then a scattered few by a fixed stride.
    for (size_t i = 0; i < made.size(); i += 3)
        made[i].live = !DeleteObject(made[i].pen);
    check("every third deleted");
    for (size_t i = 1000; i < 1400; i++)
        if (made[i].live) made[i].live = !DeleteObject(made[i].pen);
    check("a run deleted");
    make(2500);
    for (size_t i = 0, k = 0; k < made.size(); k++, i = (i + 7919) % made.size())
        if (made[i].live && k % 2) made[i].live = !DeleteObject(made[i].pen);
    check("scattered deletions after more were made");
    // Long churn: most objects deleted soon after they are made, some kept for a long while, so
    // that live handles lie far apart and share home slots in the table.
    for (int i = 0; i < 30000; i++) {
        make(1);
        const size_t last = made.size() - 1;
        if (i % 3 == 0 && made[last - 1].live && (last - 1) % 37)
            made[last - 1].live = !DeleteObject(made[last - 1].pen);
        if (i % 211 == 0)
            for (size_t k = last % 97; k < last; k += 97)
                if (made[k].live && k % 2) made[k].live = !DeleteObject(made[k].pen);
    }
    check("after a long churn");
    // Blocks of neighbours made at many offsets, so that some run past the table's end and on at
    // its start, each deleted in a scattered order.
    for (int round = 0; round < 12; round++) {
        for (int k = 0; k < 1237; k++)
            DeleteObject(CreatePen(PS_SOLID, 1, 0));
        const size_t first = made.size();
        make(1500);
        for (size_t k = 0, i = 0; k < 1500; k++, i = (i + 601) % 1500)
            if (k % 3) made[first + i].live = !DeleteObject(made[first + i].pen);
        check("a block made and thinned");
    }
    for (Made &m : made) {
        if (m.live) {
            EXPECT_TRUE(DeleteObject(m.pen));
        }
    }
    for (Made &m : made)
        EXPECT_EQ(GetObjectType(m.pen), 0u);
}

TEST_F(VintrelTest, GetObjectDescribesPensFontsAndBitmaps) {
    HPEN pen = CreatePen(PS_DOT, 1, RGB(9, 8, 7));
    LOGPEN lp;
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, PS_DOT);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    HFONT font = CreateFontA(-20, 0, 900, 900, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    LOGFONTA lf;
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    EXPECT_EQ(GetObjectA(font, 10, &lf), 0); // too small a buffer
    HBITMAP bm = CreateBitmap(17, 3, 1, 1, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(bm, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 17);
    EXPECT_EQ(info.bmWidthBytes, 4); // rows padded to 16 bits
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(pen);
    DeleteObject(font);
    DeleteObject(bm);
}

TEST_F(VintrelTest, CompatibleBitmapsFollowTheSelectedBitmap) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(mem, 10, 10); // the 1 x 1 start bitmap is monochrome
    BITMAP info;
    GetObjectA(first, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HBITMAP colour = CreateBitmap(4, 4, 1, 32, nullptr);
    SelectObject(mem, colour);
    HBITMAP second = CreateCompatibleBitmap(mem, 10, 10);
    GetObjectA(second, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 32);
    DeleteDC(mem);
    for (HBITMAP b : {first, colour, second})
        EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(CreateBitmap(0, 5, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 1, 8, nullptr), nullptr);
}

// Rows read in bands give the same colours as the pixels read one by one, top-down or bottom-up,
// for colour and monochrome bitmaps.
TEST_F(VintrelTest, DibRowsAreThePixels) {
    for (int bpp : {32, 1}) {
        SCOPED_TRACE(bpp);
        const int width = 13, height = 7;
        Canvas canvas(width, height, bpp, RGB(255, 255, 255));
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
        RECT r{2, 1, 9, 5};
        FillRect(canvas.dc, &r, brush);
        DeleteObject(brush);
        SetPixel(canvas.dc, 12, 6, RGB(1, 2, 3));
        BITMAPINFO info{};
        EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), height);
        EXPECT_EQ(info.bmiHeader.biWidth, width);
        EXPECT_EQ(info.bmiHeader.biBitCount, 32);
        for (bool topDown : {true, false}) {
            info.bmiHeader.biHeight = topDown ? -height : height;
            std::vector<uint32_t> rows(size_t(width) * 3, 0xDEADBEEF);
            // Lines 4, 5, 6 and no further: a request past the end is cut short.
            ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 4, 5, rows.data(), &info, DIB_RGB_COLORS), 3);
            for (int line = 4; line < height; line++) {
                const int y = topDown ? line : height - 1 - line;
                for (int x = 0; x < width; x++) {
                    const uint32_t v = rows[size_t(line - 4) * width + size_t(x)];
                    EXPECT_EQ(RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v)), GetPixel(canvas.dc, x, y)) << x << "," << y;
                    EXPECT_EQ(v >> 24, 0u);
                }
            }
        }
        info.bmiHeader.biWidth = width + 1; // not the bitmap's format
        uint32_t one[32];
        EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 1, one, &info, DIB_RGB_COLORS), 0);
    }
}

TEST_F(VintrelTest, BitmapBitsRoundTrip) {
    const uint8_t mono[] = {0xA5, 0xFF, 0xFF, 0x00}; // 9 x 2: bits past the ninth pixel are padding
    HBITMAP m = CreateBitmap(9, 2, 1, 1, mono);
    uint8_t back[4] = {};
    EXPECT_EQ(GetBitmapBits(m, sizeof back, back), 4);
    EXPECT_EQ(back[0], 0xA5);
    EXPECT_EQ(back[1], 0x80); // the ninth pixel only; padding comes back 0
    EXPECT_EQ(back[2], 0xFF);
    EXPECT_EQ(back[3], 0x00);
    const uint8_t colour[] = {1, 2, 3, 0, 4, 5, 6, 0};
    HBITMAP c = CreateBitmap(2, 1, 1, 32, colour);
    uint8_t out[8] = {};
    EXPECT_EQ(GetBitmapBits(c, sizeof out, out), 8);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(colour, colour + 8));
    EXPECT_EQ(GetBitmapBits(c, 0, nullptr), 8);
    DeleteObject(m);
    DeleteObject(c);
}
