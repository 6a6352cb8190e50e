// Metafile playback: the same pixels as drawing directly, scaling, other writers' records,
// pictures played into pictures, and malformed bytes refused without harm.
#include "tests/platform/gdi/canvas.h"
#include "tests/platform/gdi/emf_builder.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <random>

static const COLORREF kWhite = RGB(255, 255, 255);

// A drawing that uses every kind of call the recorder writes.
static void DrawScene(HDC dc) {
    HDC src = CreateCompatibleDC(nullptr);
    const uint8_t bits[] = {0x5A, 0x00, 0xA5, 0x00, 0x0F, 0x00, 0xF0, 0x00};
    HBITMAP mono = CreateBitmap(8, 4, 1, 1, bits);
    HGDIOBJ oldBitmap = SelectObject(src, mono);
    HPEN frame = CreatePen(PS_INSIDEFRAME, 3, RGB(200, 0, 0));
    LOGBRUSH lb{BS_SOLID, RGB(0, 90, 0), 0};
    HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5, &lb, 0, nullptr);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HBRUSH yellow = CreateSolidBrush(RGB(250, 220, 0));
    HBRUSH pattern = CreatePatternBrush(mono);
    HFONT font = CreateFontA(-18, 0, 0, 0, FW_BOLD, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT turned = CreateFontA(-14, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");

    HGDIOBJ oldPen = SelectObject(dc, frame);
    HGDIOBJ oldBrush = SelectObject(dc, yellow);
    Rectangle(dc, 4, 4, 120, 60);
    SelectObject(dc, flat);
    MoveToEx(dc, 10, 70, nullptr);
    LineTo(dc, 110, 70);
    SelectObject(dc, dotted);
    SetBkMode(dc, TRANSPARENT);
    POINT zig[] = {{130, 10}, {190, 30}, {140, 50}, {195, 80}};
    Polyline(dc, zig, 4);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, pattern);
    SetTextColor(dc, RGB(0, 0, 160));
    SetBkColor(dc, RGB(230, 230, 255));
    Ellipse(dc, 125, 55, 175, 95);
    RoundRect(dc, 178, 60, 198, 95, 8, 8);
    SelectObject(dc, yellow);
    POINT tri[] = {{60, 80}, {100, 95}, {20, 95}};
    Polygon(dc, tri, 3);
    RECT bar{30, 10, 34, 50};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inv{40, 8, 50, 20};
    InvertRect(dc, &inv);
    SetPixel(dc, 2, 97, RGB(9, 99, 199));
    StretchBlt(dc, 60, 30, 32, 12, src, 0, 0, 8, 4, SRCAND);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(20, 20, 20));
    SetTextAlign(dc, TA_BASELINE);
    TextOutA(dc, 40, 52, "Label 123", 9);
    SelectObject(dc, turned);
    TextOutA(dc, 197, 96, "Up", 2);
    SaveDC(dc);
    IntersectClipRect(dc, 150, 0, 170, 20);
    SetROP2(dc, R2_NOTXORPEN);
    SelectObject(dc, frame);
    Rectangle(dc, 140, 2, 180, 30);
    RestoreDC(dc, -1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{frame, flat, dotted, yellow, pattern, font, turned})
        DeleteObject(o);
    SelectObject(src, oldBitmap);
    DeleteDC(src);
    DeleteObject(mono);
}

// Records the scene with a frame of the picture's pixels, as the pictures of the program are made.
static HENHMETAFILE RecordScene(int width, int height) {
    HDC screen = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    double ppiX = GetDeviceCaps(screen, HORZRES) * 25.4 / GetDeviceCaps(screen, HORZSIZE);
    double ppiY = GetDeviceCaps(screen, VERTRES) * 25.4 / GetDeviceCaps(screen, VERTSIZE);
    RECT frame{0, 0, LONG(width * 2540 / ppiX), LONG(height * 2540 / ppiY)};
    HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, "Vintrel\0Scene\0\0");
    DrawScene(dc);
    DeleteDC(screen);
    return CloseEnhMetaFile(dc);
}

TEST_F(VintrelTest, APlayedMetafileGivesTheSamePixelsAsDrawingDirectly) {
    Canvas direct(200, 100);
    DrawScene(direct.dc);
    HENHMETAFILE recorded = RecordScene(200, 100);
    ASSERT_NE(recorded, nullptr);
    // Stored as bytes and loaded back.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(recorded, 0, nullptr));
    GetEnhMetaFileBits(recorded, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(recorded);
    HENHMETAFILE loaded = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(loaded, nullptr);
    Canvas played(200, 100);
    RECT rect{0, 0, 200, 100};
    ASSERT_TRUE(PlayEnhMetaFile(played.dc, loaded, &rect));
    std::vector<COLORREF> a = direct.Snap(), b = played.Snap();
    int differ = 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) {
            if (differ < 5) ADD_FAILURE() << "pixel " << i % 200 << "," << i / 200 << ": " << a[i] << " vs " << b[i];
            differ++;
        }
    EXPECT_EQ(differ, 0);
    // Playing leaves the context as it was.
    EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetROP2(played.dc), R2_COPYPEN);
    DeleteEnhMetaFile(loaded);
}

TEST_F(VintrelTest, PlayingStretchesTheFrameOntoTheRectangle) {
    RECT frame{0, 0, 2540, 2540}; // 96 x 96 pixels
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    RECT box{10, 10, 20, 20};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HENHMETAFILE m = CloseEnhMetaFile(dc);
    Canvas c(300, 300);
    RECT twice{50, 0, 242, 192};
    PlayEnhMetaFile(c.dc, m, &twice);
    EXPECT_TRUE(SameRect(c.InkBox(kWhite), RECT{70, 20, 90, 40}));
    // Into a context with its own origin, and clipped by the context's clip.
    c.Fill(kWhite);
    SetViewportOrgEx(c.dc, 100, 100, nullptr);
    IntersectClipRect(c.dc, 0, 0, 15, 15);
    RECT same{0, 0, 96, 96};
    PlayEnhMetaFile(c.dc, m, &same);
    EXPECT_TRUE(SameRect(c.InkBox(kWhite), RECT{110, 110, 115, 115}));
    DeleteEnhMetaFile(m);
}

TEST_F(VintrelTest, PicturesPlayedIntoPicturesKeepTheirPlace) {
    RECT frame{0, 0, 2540, 2540};
    HDC inner = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    RECT box{0, 0, 48, 48};
    FillRect(inner, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HENHMETAFILE small = CloseEnhMetaFile(inner);
    HDC outer = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    RECT where{20, 30, 44, 54}; // a quarter size
    PlayEnhMetaFile(outer, small, &where);
    MoveToEx(outer, 0, 95, nullptr);
    LineTo(outer, 10, 95); // drawn after the inner picture: untransformed again
    HENHMETAFILE big = CloseEnhMetaFile(outer);
    Canvas c(96, 96);
    RECT all{0, 0, 96, 96};
    PlayEnhMetaFile(c.dc, big, &all);
    EXPECT_EQ(c.Count(RGB(0, 0, 0), RECT{20, 30, 32, 42}), 144);
    EXPECT_EQ(c.Count(RGB(0, 0, 0), RECT{0, 0, 96, 90}), 144);
    EXPECT_EQ(c.Count(RGB(0, 0, 0), RECT{0, 95, 96, 96}), 10);
    DeleteEnhMetaFile(small);
    DeleteEnhMetaFile(big);
}

// ----- metafiles of other writers, built record by record -----------------------------------------

TEST_F(VintrelTest, RecordsOfOtherWritersArePlayedAndUnknownOnesSkipped) {
    EmfBuilder e;
    e.Header();
    // Logical units of a tenth of a pixel.
    e.Record(17, {MM_ANISOTROPIC});
    e.Record(9, {1000, 1000});                      // window extent
    e.Record(11, {100, 100});                       // viewport extent
    e.Record(70, {4, 0x41424344});                  // a comment
    e.Record(250, {1, 2, 3});                       // a record kind nobody knows
    e.Record(39, {1, BS_SOLID, RGB(255, 0, 0), 0}); // a red brush at index 1
    e.Record(37, {1});
    e.Record(37, {0x80000000u | NULL_PEN});
    // Two squares in one 16-bit poly-polygon: (0,0)-(200,200) and (300,0)-(500,200), i.e. pixels 0-20, 30-50.
    size_t at = e.Begin(91);
    for (uint32_t v : {0u, 0u, 50u, 20u, 2u, 8u, 4u, 4u})
        e.U32(v);
    for (int p : {0, 0, 200, 0, 200, 200, 0, 200, 300, 0, 500, 0, 500, 200, 300, 200})
        e.U16(uint32_t(p) & 0xFFFF);
    e.End(at);
    // A path with a Bezier curve, filled: a blob inside (100,500)-(500,900).
    e.Record(59, {});
    e.Record(27, {100, 500});
    at = e.Begin(88); // POLYBEZIERTO16
    for (uint32_t v : {0u, 0u, 0u, 0u, 6u})
        e.U32(v);
    for (int p : {100, 900, 500, 900, 500, 500, 500, 500, 500, 500, 100, 500})
        e.U16(uint32_t(p));
    e.End(at);
    e.Record(60, {});
    e.Record(62, {0, 0, 0, 0});
    std::vector<uint8_t> bytes = e.Finish();
    HENHMETAFILE m = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(m, nullptr);
    Canvas c(100, 100);
    RECT rect{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(c.dc, m, &rect));
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_EQ(c.Count(red, RECT{0, 0, 20, 20}), 400);
    EXPECT_EQ(c.Count(red, RECT{30, 0, 50, 20}), 400);
    EXPECT_EQ(c.Count(red, RECT{20, 0, 30, 20}), 0);
    EXPECT_EQ(c.At(40, 75), red); // inside the curve
    EXPECT_EQ(c.At(15, 85), kWhite);
    RECT blob = c.InkBox(kWhite);
    EXPECT_LE(blob.bottom, 91);
    DeleteEnhMetaFile(m);
}

// Brushes of one colour at several indexes are separate objects to the picture: deleting one
// leaves another selected; deleting the selected one leaves the white brush; a state saved with
// a brush the picture then deletes fills white once restored.
TEST_F(VintrelTest, PlayedBrushesOfOneColourStaySeparateObjects) {
    const COLORREF red = RGB(255, 0, 0);
    struct Case {
        const char *what;
        std::vector<std::vector<uint32_t>> records; // type, then values
        COLORREF fill;
    };
    const uint32_t kNull = 0x80000000u | NULL_PEN;
    const Case cases[] = {
        {"the other red deleted", {{39, 1, BS_SOLID, red, 0}, {39, 2, BS_SOLID, red, 0}, {37, 1}, {40, 2}}, red},
        {"the selected red deleted", {{39, 1, BS_SOLID, red, 0}, {39, 2, BS_SOLID, red, 0}, {37, 2}, {40, 2}}, kWhite},
        {"a red made again at a selected index",
         {{39, 1, BS_SOLID, red, 0}, {37, 1}, {39, 1, BS_SOLID, red, 0}},
         kWhite},
        {"a saved red deleted, then restored",
         {{39, 1, BS_SOLID, red, 0}, {37, 1}, {33}, {37, 0x80000000u | BLACK_BRUSH}, {40, 1}, {34, uint32_t(-1)}},
         kWhite},
        {"a red deleted while a red of its own is kept",
         {{39, 1, BS_SOLID, red, 0}, {37, 1}, {39, 2, BS_SOLID, red, 0}, {37, 2}, {40, 1}},
         red},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EmfBuilder e;
        e.Header();
        for (const std::vector<uint32_t> &r : k.records) {
            size_t at = e.Begin(r[0]);
            for (size_t i = 1; i < r.size(); i++)
                e.U32(r[i]);
            e.End(at);
        }
        e.Record(37, {kNull});
        e.Record(43, {10, 10, 51, 51}); // a rectangle: pixels 10-49 under the null pen
        std::vector<uint8_t> bytes = e.Finish();
        HENHMETAFILE m = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
        ASSERT_NE(m, nullptr);
        Canvas c(100, 100, 32, RGB(0, 0, 0));
        RECT rect{0, 0, 100, 100};
        EXPECT_TRUE(PlayEnhMetaFile(c.dc, m, &rect));
        EXPECT_EQ(c.At(30, 30), k.fill);
        DeleteEnhMetaFile(m);
    }
}

TEST_F(VintrelTest, HugePenWidthsAreBounded) {
    // A pen 268,435,459 units wide, then a rectangle: the width was taken as it was and the
    // inside-frame rectangle of +-w/2 overflowed the drawing library's coordinates.
    for (uint32_t style : {uint32_t(PS_SOLID), uint32_t(PS_INSIDEFRAME)}) {
        SCOPED_TRACE(style);
        EmfBuilder e;
        e.Header();
        e.Record(38, {1, style, 268435459u, 0, RGB(0, 0, 0)}); // EMR_CREATEPEN at index 1
        e.Record(37, {1});
        e.Record(43, {10, 10, 50, 50});
        Canvas c(100, 100);
        EXPECT_TRUE(PlayOnto(c, e));
        EXPECT_EQ(c.At(30, 30), RGB(0, 0, 0)); // the pen covers everything it reaches
    }
    HPEN wide = CreatePen(PS_INSIDEFRAME, 268435459, RGB(0, 0, 0));
    LOGPEN lp{};
    ASSERT_EQ(GetObjectA(wide, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 1 << 20);
    Canvas c(100, 100);
    HGDIOBJ old = SelectObject(c.dc, wide);
    EXPECT_TRUE(Rectangle(c.dc, 10, 10, 50, 50));
    SelectObject(c.dc, old);
    DeleteObject(wide);
}

TEST_F(VintrelTest, ClipRegionOfManyRectanglesIsBuiltInOneSweep) {
    // 1,000 scattered one-pixel rectangles: joining them one by one cost N^4 (400 took 34 s).
    constexpr uint32_t kCount = 1000;
    EmfBuilder e;
    e.Header();
    size_t at = e.Begin(75); // EMR_EXTSELECTCLIPRGN
    e.U32(32 + kCount * 16);
    e.U32(RGN_COPY);
    for (uint32_t v : {32u, 1u, kCount, kCount * 16, 0u, 0u, 100u, 100u})
        e.U32(v);
    for (uint32_t i = 0; i < kCount; i++) {
        // Every other pixel of every other row, 1,000 distinct cells in a scattered order.
        uint32_t cell = 2499 - i * 7 % 2500, x = cell % 50 * 2, y = cell / 50 * 2;
        for (uint32_t v : {x, y, x + 1, y + 1})
            e.U32(v);
    }
    e.End(at);
    e.Record(37, {0x80000000u | BLACK_BRUSH});
    e.Record(37, {0x80000000u | NULL_PEN});
    e.Record(43, {0, 0, 101, 101});
    Canvas c(100, 100);
    EXPECT_TRUE(PlayOnto(c, e));
    EXPECT_EQ(c.Count(RGB(0, 0, 0), RECT{0, 0, 100, 100}), int(kCount));
    EXPECT_EQ(c.At(1, 1), kWhite);
}

TEST_F(VintrelTest, MalformedMetafileBytesAreRefused) {
    EmfBuilder e;
    e.Header();
    e.Record(43, {1, 1, 10, 10});
    std::vector<uint8_t> good = e.Finish();
    ASSERT_NE(SetEnhMetaFileBits(UINT(good.size()), good.data()), nullptr);
    struct Bad {
        const char *what;
        size_t at;
        uint32_t value;
    };
    static const Bad kBad[] = {
        {"signature", 40, 0x12345678},
        {"header size beyond the bytes", 4, 4000},
        {"byte count beyond the bytes", 48, 9999},
        {"record size 0", 88 + 4, 0},
        {"record size not a multiple of 4", 88 + 4, 26},
        {"record beyond the end", 88 + 4, 400},
        {"first record not a header", 0, 43},
    };
    for (const Bad &b : kBad) {
        SCOPED_TRACE(b.what);
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[b.at], &b.value, 4);
        EXPECT_EQ(SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()), nullptr);
    }
    EXPECT_EQ(SetEnhMetaFileBits(40, good.data()), nullptr);                     // too short
    EXPECT_EQ(SetEnhMetaFileBits(UINT(good.size() - 20), good.data()), nullptr); // no end record
    EXPECT_EQ(SetEnhMetaFileBits(0, nullptr), nullptr);
}

TEST_F(VintrelTest, CorruptedRecordsNeverHurtThePlayer) {
    HENHMETAFILE m = RecordScene(200, 100);
    std::vector<BYTE> good(GetEnhMetaFileBits(m, 0, nullptr));
    GetEnhMetaFileBits(m, UINT(good.size()), good.data());
    DeleteEnhMetaFile(m);
    uint32_t headerSize;
    std::memcpy(&headerSize, &good[4], 4);
    std::mt19937 rng(12345);
    Canvas c(64, 32);
    RECT rect{0, 0, 64, 32};
    int played = 0;
    for (int round = 0; round < 300; round++) {
        std::vector<BYTE> bytes = good;
        int changes = 1 + int(rng() % 4);
        for (int k = 0; k < changes; k++) {
            size_t at = headerSize + rng() % (bytes.size() - headerSize);
            switch (rng() % 3) {
            case 0:
                bytes[at] = BYTE(rng());
                break;
            case 1:
                bytes[at] = 0xFF;
                break;
            default:
                bytes[at] ^= 0x80;
                break;
            }
        }
        HENHMETAFILE bad = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
        if (!bad) continue;
        PlayEnhMetaFile(c.dc, bad, &rect);
        DeleteEnhMetaFile(bad);
        played++;
    }
    EXPECT_GT(played, 100); // most corruptions keep the chain and reach the player
    // The context is still usable and as it was.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(Rectangle(c.dc, 0, 0, 5, 5));
}

// A picture played onto paper its caller vouches for leaves out the fills of the paper's colour
// that come before its first mark, and only those: every picture gives the pixels PlayEnhMetaFile
// gives, on colour and monochrome bitmaps.
TEST_F(VintrelTest, PlayingOnPaperGivesThePixelsOfPlainPlaying) {
    const COLORREF grey = RGB(200, 200, 200);
    auto fill = [](HDC dc, RECT r, COLORREF colour, int pen = PS_NULL) {
        HPEN p = CreatePen(pen, 1, RGB(0, 0, 0));
        HBRUSH b = CreateSolidBrush(colour);
        HGDIOBJ oldPen = SelectObject(dc, p), oldBrush = SelectObject(dc, b);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(p);
        DeleteObject(b);
    };
    struct Case {
        const char *name;
        COLORREF paper;
        void (*draw)(HDC dc, void (*fill)(HDC, RECT, COLORREF, int));
    };
    const Case cases[] = {
        {"background, then marks", kWhite,
         [](HDC dc, auto f) {
             f(dc, RECT{0, 0, 101, 101}, kWhite, PS_NULL);
             f(dc, RECT{0, 0, 80, 60}, kWhite, PS_NULL);
             f(dc, RECT{10, 10, 30, 30}, RGB(0, 0, 0), PS_NULL);
             f(dc, RECT{40, 10, 60, 50}, RGB(0, 0, 0), PS_NULL);
         }},
        {"a white fill over a mark", kWhite,
         [](HDC dc, auto f) {
             f(dc, RECT{10, 10, 60, 60}, RGB(0, 0, 0), PS_NULL);
             f(dc, RECT{20, 20, 40, 40}, kWhite, PS_NULL);
         }},
        {"a white fill with a frame", kWhite,
         [](HDC dc, auto f) {
             f(dc, RECT{10, 10, 60, 60}, kWhite, PS_SOLID);
         }},
        {"a white fill under another raster operation", kWhite,
         [](HDC dc, auto f) {
             SetROP2(dc, R2_XORPEN);
             f(dc, RECT{10, 10, 60, 60}, kWhite, PS_NULL);
         }},
        {"a white fill after text", kWhite,
         [](HDC dc, auto f) {
             TextOutA(dc, 5, 5, "Ink", 3);
             f(dc, RECT{0, 0, 12, 40}, kWhite, PS_NULL);
         }},
        {"a fill of another colour", kWhite,
         [](HDC dc, auto f) {
             f(dc, RECT{0, 0, 50, 50}, grey, PS_NULL);
         }},
        {"grey paper", grey,
         [](HDC dc, auto f) {
             f(dc, RECT{0, 0, 101, 101}, grey, PS_NULL);
             f(dc, RECT{10, 10, 30, 30}, RGB(0, 0, 0), PS_NULL);
             f(dc, RECT{20, 20, 50, 50}, grey, PS_NULL);
         }},
    };
    for (const Case &c : cases) {
        RECT frame{0, 0, 2646, 2646}; // 100 x 100 pixels
        HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
        c.draw(rec, fill);
        HENHMETAFILE m = CloseEnhMetaFile(rec);
        ASSERT_NE(m, nullptr) << c.name;
        for (int bpp : {32, 1}) {
            Canvas plain(100, 100, bpp, c.paper), paper(100, 100, bpp, c.paper);
            RECT rect{0, 0, 100, 100};
            ASSERT_TRUE(PlayEnhMetaFile(plain.dc, m, &rect)) << c.name;
            ASSERT_TRUE(StandInPlayEnhMetaFileOnPaper(paper.dc, m, &rect, c.paper)) << c.name;
            EXPECT_TRUE(plain.Snap() == paper.Snap()) << c.name << ", " << bpp << " bits";
            if (bpp == 32) {
                EXPECT_FALSE(SameRect(plain.InkBox(c.paper), RECT{0, 0, 0, 0})) << c.name << ": no mark";
            }
        }
        DeleteEnhMetaFile(m);
    }
}

// Frameless filled rectangles (a symbol's bars and modules) are filled by the player directly:
// the same pixels as Rectangle under the same mapping and clip, whatever the brush, raster
// operation, scale, direction and bitmap depth.
TEST_F(VintrelTest, PlayedPlainRectanglesGiveThePixelsOfRectangle) {
    const uint8_t bits[] = {0x5A, 0x00, 0xA5, 0x00, 0x0F, 0x00, 0xF0, 0x00};
    HBITMAP mono = CreateBitmap(8, 4, 1, 1, bits);
    const HBRUSH brushes[] = {CreateSolidBrush(RGB(0, 0, 0)), CreateSolidBrush(RGB(30, 140, 220)),
                              CreatePatternBrush(mono), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))};
    const HPEN pens[] = {static_cast<HPEN>(GetStockObject(NULL_PEN)), CreatePen(PS_SOLID, 1, RGB(200, 0, 0))};
    // The rectangles, the same in both drawings.
    std::mt19937 random(7);
    struct Box {
        int l, t, r, b, brush, pen, rop;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 60; i++) {
        const int pen = i % 7 == 6 ? 1 : 0, rop = i % 5 == 4 ? R2_XORPEN : R2_COPYPEN;
        boxes.push_back(Box{int(random() % 120) - 10, int(random() % 120) - 10, int(random() % 120) - 10,
                            int(random() % 120) - 10, int(random() % 4), pen, rop});
    }
    auto draw = [&](HDC dc) {
        HGDIOBJ oldPen = SelectObject(dc, pens[0]), oldBrush = SelectObject(dc, brushes[0]);
        SetTextColor(dc, RGB(0, 0, 160));
        SetBkColor(dc, RGB(230, 230, 255));
        for (const Box &x : boxes) {
            // A clip of the picture's own for the middle third.
            if (&x == &boxes[20]) {
                SaveDC(dc);
                IntersectClipRect(dc, 20, 10, 90, 80);
            }
            if (&x == &boxes[40]) RestoreDC(dc, -1);
            SelectObject(dc, brushes[x.brush]);
            SelectObject(dc, pens[x.pen]);
            SetROP2(dc, x.rop);
            Rectangle(dc, x.l, x.t, x.r, x.b);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        SetROP2(dc, R2_COPYPEN);
    };
    RECT frame{0, 0, 2646, 2646}; // 100 x 100 pixels
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    draw(rec);
    HENHMETAFILE m = CloseEnhMetaFile(rec);
    ASSERT_NE(m, nullptr);
    struct Place {
        RECT rect;     // where the picture is played
        XFORM mapping; // the same mapping for drawing directly
        bool clip;     // a clip of several rectangles on the context
    };
    const Place places[] = {
        {{0, 0, 100, 100}, {1, 0, 0, 1, 0, 0}, false},    {{10, 5, 160, 155}, {1.5, 0, 0, 1.5, 10, 5}, false},
        {{0, 0, 75, 75}, {0.75, 0, 0, 0.75, 0, 0}, true}, {{120, 0, 20, 100}, {-1, 0, 0, 1, 120, 0}, false},
        {{0, 130, 100, 30}, {1, 0, 0, -1, 0, 130}, true},
    };
    for (const Place &p : places)
        for (int bpp : {32, 1}) {
            Canvas direct(170, 170, bpp), played(170, 170, bpp);
            for (HDC dc : {direct.dc, played.dc})
                if (p.clip) {
                    IntersectClipRect(dc, 5, 5, 150, 150);
                    ExcludeClipRect(dc, 30, 20, 60, 70);
                }
            SetGraphicsMode(direct.dc, GM_ADVANCED);
            SetWorldTransform(direct.dc, &p.mapping);
            draw(direct.dc);
            ASSERT_TRUE(PlayEnhMetaFile(played.dc, m, &p.rect));
            EXPECT_TRUE(direct.Snap() == played.Snap())
                << "played on " << p.rect.left << "," << p.rect.top << "," << p.rect.right << "," << p.rect.bottom
                << ", " << bpp << " bits";
            EXPECT_FALSE(SameRect(played.InkBox(kWhite), RECT{0, 0, 0, 0}));
        }
    DeleteEnhMetaFile(m);
    for (HBRUSH b : brushes)
        DeleteObject(b);
    DeleteObject(pens[1]);
    DeleteObject(mono);
}

// A fill as the recorder writes it (a solid brush of its own made at `index` and selected, the
// null pen selected unless `penBack` is 0, the rectangle, the pen and brush of before selected
// back, the brush deleted) is played as one step; `split` selects the new brush a second time,
// which changes nothing but has the records played one by one.
static void RecordedFill(EmfBuilder &e, bool split, uint32_t index, COLORREF colour, RECT r, uint32_t penBack,
                         uint32_t brushBack) {
    e.Record(39, {index, BS_SOLID, colour, 0});
    e.Record(37, {index});
    if (split) e.Record(37, {index});
    if (penBack) e.Record(37, {0x80000000u | NULL_PEN});
    e.Record(43, {uint32_t(r.left), uint32_t(r.top), uint32_t(r.right), uint32_t(r.bottom)});
    if (penBack) e.Record(37, {penBack});
    e.Record(37, {brushBack});
    e.Record(40, {index});
}

// The records of the one-step fill give the pixels of the same records played one by one, in
// the states that decide whether a fill may be played so (clip, transform, raster operation,
// pattern brush, a pen present or swapped, the index in use, a saved state) and on paper, on
// colour and monochrome bitmaps, under scales, flips and a clip of the context.
TEST_F(VintrelTest, RecordedFillsPlayedAsOneStepGiveThePixelsOfTheirRecords) {
    const uint32_t kStock = 0x80000000u;
    const COLORREF black = RGB(0, 0, 0), grey = RGB(128, 128, 128), dark = RGB(127, 127, 127), blue = RGB(30, 140, 220);
    // Modules of all shapes: reversed corners, one unit, empty, off the frame.
    const RECT modules[] = {{10, 10, 21, 21},  {30, 12, 26, 40}, {40, 40, 41, 41}, {50, 50, 50, 60},
                            {-5, 70, 12, 120}, {60, 5, 95, 30},  {90, 80, 70, 95}, {33, 60, 48, 75}};
    auto fills = [&](EmfBuilder &e, bool split, uint32_t index, uint32_t penBack, uint32_t brushBack) {
        const COLORREF colours[] = {black, grey, dark, blue};
        for (size_t i = 0; i < std::size(modules); i++)
            RecordedFill(e, split, index, colours[i % 4], modules[i], penBack, brushBack);
    };
    // A monochrome 8 x 8 pattern brush at `index`.
    auto monoBrush = [](EmfBuilder &e, uint32_t index) {
        size_t at = e.Begin(93);
        for (uint32_t v : {index, 0u, 32u, 48u, 80u, 32u})
            e.U32(v);
        for (uint32_t v : {40u, 8u, 8u})
            e.U32(v);
        e.U16(1);
        e.U16(1);
        for (uint32_t v : {0u, 32u, 0u, 0u, 2u, 0u, 0u, 0xFFFFFFu})
            e.U32(v);
        for (uint32_t row : {0x5Au, 0xA5u, 0x0Fu, 0xF0u, 0x33u, 0xCCu, 0x81u, 0x7Eu})
            e.U32(row);
        e.End(at);
    };
    auto turn = [](EmfBuilder &e) {
        const float x[6] = {0.8f, 0.6f, -0.6f, 0.8f, 40, -10};
        size_t at = e.Begin(35);
        for (float f : x) {
            uint32_t v;
            std::memcpy(&v, &f, 4);
            e.U32(v);
        }
        e.End(at);
    };
    struct Case {
        const char *what;
        std::function<void(EmfBuilder &, bool)> records;
    };
    const Case cases[] = {
        {"on white, the pen already null",
         [&](EmfBuilder &e, bool split) {
             e.Record(37, {kStock | NULL_PEN});
             e.Record(37, {kStock | BLACK_BRUSH});
             RecordedFill(e, split, 1, kWhite, RECT{0, 0, 101, 101}, 0, kStock | BLACK_BRUSH);
             fills(e, split, 1, 0, kStock | BLACK_BRUSH);
             RecordedFill(e, split, 1, kWhite, RECT{12, 12, 18, 18}, 0, kStock | BLACK_BRUSH);
             e.Record(43, {70, 40, 80, 50}); // the brush selected back fills
         }},
        {"a pen of the picture's swapped out and back",
         [&](EmfBuilder &e, bool split) {
             e.Record(38, {2, PS_SOLID, 1, 0, RGB(200, 0, 0)});
             e.Record(37, {2});
             e.Record(39, {3, BS_SOLID, RGB(250, 220, 0), 0});
             e.Record(37, {3});
             fills(e, split, 1, 2, 3);
             e.Record(43, {70, 40, 80, 50}); // framed by the pen selected back
         }},
        {"a pattern brush selected back",
         [&](EmfBuilder &e, bool split) {
             e.Record(24, {RGB(0, 0, 160)});
             e.Record(25, {RGB(230, 230, 255)});
             monoBrush(e, 2);
             e.Record(37, {2});
             fills(e, split, 1, kStock | BLACK_PEN, 2);
             e.Record(43, {60, 30, 90, 60});
         }},
        {"under another raster operation",
         [&](EmfBuilder &e, bool split) {
             e.Record(20, {R2_XORPEN});
             fills(e, split, 1, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
             RecordedFill(e, split, 1, blue, RECT{0, 0, 50, 50}, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
         }},
        {"a clip of the picture's own",
         [&](EmfBuilder &e, bool split) {
             e.Record(30, {20, 10, 90, 80});
             e.Record(29, {40, 40, 60, 60});
             fills(e, split, 1, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
         }},
        {"a turned transform",
         [&](EmfBuilder &e, bool split) {
             turn(e);
             fills(e, split, 1, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
         }},
        {"shapes drawn over the fills",
         [&](EmfBuilder &e, bool split) {
             fills(e, split, 1, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
             e.Record(42, {20, 15, 80, 65}); // an ellipse, framed and filled white, then more fills
             fills(e, split, 1, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
             e.Record(20, {R2_NOT});
             e.Record(43, {5, 5, 60, 30});
         }},
        {"a pen left in place", [&](EmfBuilder &e, bool split) { fills(e, split, 1, 0, kStock | WHITE_BRUSH); }},
        {"a brush selected back that was not selected",
         [&](EmfBuilder &e, bool split) {
             fills(e, split, 1, kStock | BLACK_PEN, kStock | GRAY_BRUSH);
             e.Record(43, {60, 30, 90, 60});
         }},
        {"the pen selected back that was not selected",
         [&](EmfBuilder &e, bool split) {
             fills(e, split, 1, kStock | WHITE_PEN, kStock | WHITE_BRUSH);
             e.Record(43, {60, 30, 90, 60});
         }},
        {"the index in use",
         [&](EmfBuilder &e, bool split) {
             e.Record(39, {1, BS_SOLID, RGB(255, 0, 0), 0});
             e.Record(37, {1});
             RecordedFill(e, split, 1, blue, RECT{10, 10, 50, 50}, kStock | BLACK_PEN, 1);
             e.Record(43, {40, 40, 80, 80});
         }},
        {"a state saved",
         [&](EmfBuilder &e, bool split) {
             e.Record(33, {});
             fills(e, split, 1, kStock | BLACK_PEN, kStock | WHITE_BRUSH);
             e.Record(34, {uint32_t(-1)});
             e.Record(43, {60, 30, 90, 60});
         }},
    };
    struct Place {
        RECT rect;
        bool clip; // a clip of several rectangles on the context
    };
    const Place places[] = {{{0, 0, 100, 100}, false},
                            {{10, 5, 160, 155}, true},
                            {{120, 0, 20, 100}, false},
                            {{0, 130, 100, 30}, true},
                            {{0, 0, 75, 75}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HENHMETAFILE pictures[2];
        for (bool split : {false, true}) {
            EmfBuilder e;
            e.Header();
            c.records(e, split);
            std::vector<uint8_t> bytes = e.Finish();
            pictures[split] = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
            ASSERT_NE(pictures[split], nullptr);
        }
        for (const Place &p : places)
            for (int bpp : {32, 1})
                for (bool onPaper : {false, true}) {
                    std::vector<COLORREF> snaps[2];
                    for (bool split : {false, true}) {
                        Canvas canvas(170, 170, bpp);
                        if (p.clip) {
                            IntersectClipRect(canvas.dc, 5, 5, 150, 150);
                            ExcludeClipRect(canvas.dc, 30, 20, 60, 70);
                        }
                        const BOOL played =
                            onPaper ? StandInPlayEnhMetaFileOnPaper(canvas.dc, pictures[split], &p.rect, kWhite)
                                    : PlayEnhMetaFile(canvas.dc, pictures[split], &p.rect);
                        ASSERT_TRUE(played);
                        // The context as it was found.
                        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
                        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
                        snaps[split] = canvas.Snap();
                        if (bpp == 32 && !split) {
                            EXPECT_FALSE(SameRect(canvas.InkBox(kWhite), RECT{0, 0, 0, 0}));
                        }
                    }
                    EXPECT_TRUE(snaps[0] == snaps[1])
                        << "played on " << p.rect.left << "," << p.rect.top << "," << p.rect.right << ","
                        << p.rect.bottom << ", " << bpp << " bits" << (onPaper ? ", on paper" : "");
                }
        for (HENHMETAFILE m : pictures)
            DeleteEnhMetaFile(m);
    }
}
