// Metafile recording: the header and record chain of the bytes, the object table, files, and
// another EMF reader (libemf2svg) opening what is written.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#ifdef VINTREL_HAVE_EMF2SVG
#include <emf2svg.h>

// libemf2svg keeps a few bytes of its own for good; that is not ours to report.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libemf2svg\n";
}
#endif

static uint32_t U32(const std::vector<uint8_t> &b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

static std::vector<uint8_t> Bytes(HENHMETAFILE m) {
    std::vector<uint8_t> b(GetEnhMetaFileBits(m, 0, nullptr));
    GetEnhMetaFileBits(m, UINT(b.size()), b.data());
    return b;
}

// Record type -> how many records of that type.
static std::map<uint32_t, int> RecordCounts(const std::vector<uint8_t> &b) {
    std::map<uint32_t, int> counts;
    for (size_t at = 0; at + 8 <= b.size(); at += U32(b, at + 4)) {
        counts[U32(b, at)]++;
        if (U32(b, at + 4) == 0) break;
    }
    return counts;
}

// A small label: a framed box, a filled bar, an ellipse and a line of text.
static HENHMETAFILE RecordLabel(const char *file = nullptr) {
    RECT frame{0, 0, 2540, 1270}; // 96 x 48 pixels of the 96-dpi reference
    HDC dc = CreateEnhMetaFileA(nullptr, file, &frame, "Vintrel\0Picture\0\0");
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 2, 2, 94, 46);
    RECT bar{10, 10, 14, 40};
    FillRect(dc, &bar, blue);
    SelectObject(dc, blue);
    Ellipse(dc, 60, 10, 80, 30);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 20, 20, "Vintrel", 7);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(pen);
    DeleteObject(blue);
    DeleteObject(font);
    return CloseEnhMetaFile(dc);
}

TEST_F(VintrelTest, MetafileBytesBeginWithAValidHeader) {
    HENHMETAFILE m = RecordLabel();
    ASSERT_NE(m, nullptr);
    std::vector<uint8_t> b = Bytes(m);
    ASSERT_GE(b.size(), 108u);
    EXPECT_EQ(U32(b, 0), 1u);           // EMR_HEADER
    EXPECT_EQ(U32(b, 40), 0x464D4520u); // " EMF"
    EXPECT_EQ(U32(b, 44), 0x00010000u); // version
    EXPECT_EQ(U32(b, 48), b.size());    // nBytes
    uint32_t headerSize = U32(b, 4);
    EXPECT_EQ(headerSize % 4, 0u);
    EXPECT_GE(headerSize, 108u);
    // Frame as asked; bounds: the drawing, inclusive.
    EXPECT_EQ(U32(b, 24), 0u);
    EXPECT_EQ(U32(b, 32), 2540u);
    EXPECT_EQ(U32(b, 36), 1270u);
    EXPECT_EQ(int32_t(U32(b, 8)), 2);
    EXPECT_EQ(int32_t(U32(b, 16)), 93);
    EXPECT_EQ(int32_t(U32(b, 20)), 45);
    // Reference device: the 96-dpi screen.
    EXPECT_EQ(U32(b, 72), 1920u);
    EXPECT_EQ(U32(b, 80), 508u);
    // Description: UTF-16 "Vintrel\0Picture\0\0".
    ASSERT_EQ(U32(b, 60), 17u);
    std::u16string desc;
    for (uint32_t i = 0; i < 17; i++)
        desc.push_back(char16_t(b[U32(b, 64) + i * 2] | (b[U32(b, 64) + i * 2 + 1] << 8)));
    EXPECT_EQ(desc, std::u16string(u"Vintrel\0Picture\0\0", 17));
    // The record chain: sizes add up, the count is right, the last record is EMR_EOF.
    uint32_t records = 0;
    size_t at = 0, last = 0;
    while (at < b.size()) {
        uint32_t size = U32(b, at + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        last = at;
        at += size;
        records++;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(U32(b, 52), records);
    EXPECT_EQ(U32(b, last), 14u); // EMR_EOF
    EXPECT_EQ(U32(b, last + 4), 20u);
    // Three objects were created (pen, brush, font): handles 0 to 3.
    EXPECT_EQ(b[56] | (b[57] << 8), 4);
    ENHMETAHEADER h;
    ASSERT_EQ(GetEnhMetaFileHeader(m, sizeof h, &h), sizeof h);
    EXPECT_EQ(h.nRecords, records);
    EXPECT_EQ(h.rclFrame.right, 2540);
    EXPECT_EQ(h.szlMicrometers.cx, 508000);
    DeleteEnhMetaFile(m);
}

TEST_F(VintrelTest, ObjectsAreCreatedOnceAndDeletedInTheMetafile) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    for (int i = 0; i < 3; i++) {
        SelectObject(dc, pen);
        MoveToEx(dc, i, 0, nullptr);
        LineTo(dc, i, 10);
        SelectObject(dc, GetStockObject(BLACK_PEN));
    }
    DeleteObject(pen);
    HENHMETAFILE m = CloseEnhMetaFile(dc);
    std::map<uint32_t, int> counts = RecordCounts(Bytes(m));
    EXPECT_EQ(counts[95], 1); // EMR_EXTCREATEPEN: a wide pen is written as a geometric one
    EXPECT_EQ(counts[38], 0);
    EXPECT_EQ(counts[37], 6); // EMR_SELECTOBJECT
    EXPECT_EQ(counts[40], 1); // EMR_DELETEOBJECT
    EXPECT_EQ(counts[54], 3); // EMR_LINETO
    // Without a frame, the frame is the bounds in hundredths of a millimetre.
    ENHMETAHEADER h;
    GetEnhMetaFileHeader(m, sizeof h, &h);
    EXPECT_LE(h.rclBounds.top, -1); // the lines' start, widened by half the pen
    EXPECT_GE(h.rclBounds.top, -3);
    EXPECT_GT(h.rclFrame.bottom, 0);
    DeleteEnhMetaFile(m);
}

// The fills of the solid-fill call against the same fills made with a brush of their own
// (CreateSolidBrush, FillRect, DeleteObject): the metafile's bytes, and the pixels of a memory
// context, must be the same, whatever state the context is in.
// A rectangle filled with a colour by a brush of its own (made, used and deleted) or by the solid
// fill; what the fill returns.
static int FillWithColour(HDC dc, const RECT &r, COLORREF colour, bool ownBrush) {
    if (!ownBrush) return StandInFillRectSolid(dc, &r, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    const int filled = FillRect(dc, &r, brush);
    DeleteObject(brush);
    return filled;
}

// The bytes of a recording ended with the stock pen and brush selected again; the objects and
// other recordings a test made along the way are deleted.
static std::vector<uint8_t> FinishRecording(HDC dc, const std::vector<HGDIOBJ> &made) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    std::vector<uint8_t> bytes = Bytes(CloseEnhMetaFile(dc));
    for (HGDIOBJ o : made)
        if (GetObjectType(o) == OBJ_ENHMETADC)
            DeleteEnhMetaFile(CloseEnhMetaFile(static_cast<HDC>(o)));
        else
            DeleteObject(o);
    return bytes;
}

TEST_F(VintrelTest, SolidFillsRecordWhatABrushOfTheirOwnRecords) {
    struct Case {
        const char *name;
        void (*setUp)(HDC dc, std::vector<HGDIOBJ> *made);
    };
    const Case cases[] = {
        {"a new context", [](HDC, std::vector<HGDIOBJ> *) {}},
        {"a pen of its own selected",
         [](HDC dc, std::vector<HGDIOBJ> *made) {
             made->push_back(CreatePen(PS_SOLID, 1, RGB(9, 8, 7)));
             SelectObject(dc, made->back());
         }},
        {"the null pen and a brush of its own selected",
         [](HDC dc, std::vector<HGDIOBJ> *made) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             made->push_back(CreateSolidBrush(RGB(1, 2, 3)));
             SelectObject(dc, made->back());
         }},
        {"a free entry in the object table",
         [](HDC dc, std::vector<HGDIOBJ> *made) {
             HBRUSH first = CreateSolidBrush(RGB(4, 5, 6)), second = CreateSolidBrush(RGB(7, 8, 9));
             SelectObject(dc, first);
             SelectObject(dc, second);
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
             DeleteObject(first);
             made->push_back(second);
         }},
        {"an exclusive-or raster operation", [](HDC dc, std::vector<HGDIOBJ> *) { SetROP2(dc, R2_XORPEN); }},
        {"a window origin and a world transform",
         [](HDC dc, std::vector<HGDIOBJ> *) {
             SetWindowOrgEx(dc, 3, -2, nullptr);
             SetGraphicsMode(dc, GM_ADVANCED);
             XFORM turn{0, 1, -1, 0, 40, 0};
             SetWorldTransform(dc, &turn);
         }},
        {"another metafile recording",
         [](HDC, std::vector<HGDIOBJ> *made) {
             made->push_back(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
         }},
    };
    const RECT rects[] = {{2, 3, 12, 30}, {5, 5, 5, 9}, {-4, 1, 0, 6}, {20, 10, 25, 12}, {1, 1, INT32_MAX, 4}};
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(200, 10, 30), 0x01FFFFFF};
    auto record = [&](const Case &c, bool ownBrush) {
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        std::vector<HGDIOBJ> made;
        c.setUp(dc, &made);
        int moved = 0;
        for (const RECT &r : rects)
            for (COLORREF colour : colours) {
                EXPECT_EQ(FillWithColour(dc, r, colour, ownBrush), 1);
                // Something between the fills that moves the transform along.
                SetViewportOrgEx(dc, ++moved, 0, nullptr);
                RECT again{r.left, r.top, r.left + 1, r.bottom};
                FillWithColour(dc, again, colour, ownBrush);
            }
        return FinishRecording(dc, made);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> own = record(c, true);
        EXPECT_GT(RecordCounts(own)[39], 0); // EMR_CREATEBRUSHINDIRECT
        EXPECT_EQ(record(c, false), own);
    }
    // On a bitmap: the same pixels.
    Canvas withBrush(40, 40), solid(40, 40);
    for (Canvas *canvas : {&withBrush, &solid}) {
        SetWindowOrgEx(canvas->dc, -3, 1, nullptr);
        for (const RECT &r : rects)
            for (COLORREF colour : colours) {
                RECT shifted{r.left + int(colour & 7), r.top, r.right, r.bottom};
                if (canvas == &withBrush) {
                    HBRUSH brush = CreateSolidBrush(colour);
                    FillRect(canvas->dc, &shifted, brush);
                    DeleteObject(brush);
                } else {
                    StandInFillRectSolid(canvas->dc, &shifted, colour);
                }
            }
    }
    EXPECT_EQ(solid.Snap(), withBrush.Snap());
    EXPECT_EQ(StandInFillRectSolid(nullptr, &rects[0], 0), 0);
    EXPECT_EQ(StandInFillRectSolid(solid.dc, nullptr, 0), 0);
}

// Runs of solid fills with a change between them, against the same runs with a brush of their
// own: a fill that takes what the fill before it found must see every change that alters it (the
// pen, the brush, the mapping, the raster operation, a table entry freed or taken).
TEST_F(VintrelTest, SolidFillRunsSeeWhatChangesBetweenThem) {
    struct Case {
        const char *name;
        void (*between)(HDC dc, int step, std::vector<HGDIOBJ> *made);
    };
    const Case cases[] = {
        {"nothing", [](HDC, int, std::vector<HGDIOBJ> *) {}},
        {"a pen selected and put back",
         [](HDC dc, int step, std::vector<HGDIOBJ> *made) {
             if (made->empty()) made->push_back(CreatePen(PS_SOLID, 1, RGB(9, 8, 7)));
             SelectObject(dc, step % 2 ? made->front() : GetStockObject(BLACK_PEN));
         }},
        {"a brush selected and put back",
         [](HDC dc, int step, std::vector<HGDIOBJ> *made) {
             if (made->empty()) made->push_back(CreateSolidBrush(RGB(1, 2, 3)));
             SelectObject(dc, step % 2 ? made->front() : GetStockObject(WHITE_BRUSH));
         }},
        {"a table entry taken, then freed below the fills' own",
         [](HDC dc, int step, std::vector<HGDIOBJ> *made) {
             // Selected and put back at once: the entry stays taken, the context as it was.
             if (step % 2) {
                 made->push_back(CreateSolidBrush(RGB(4, 5, step)));
                 SelectObject(dc, made->back());
                 SelectObject(dc, GetStockObject(WHITE_BRUSH));
             } else if (!made->empty()) {
                 DeleteObject(made->back());
                 made->pop_back();
             }
         }},
        {"the raster operation switched",
         [](HDC dc, int step, std::vector<HGDIOBJ> *) { SetROP2(dc, step % 2 ? R2_XORPEN : R2_COPYPEN); }},
        {"the window extent changed",
         [](HDC dc, int step, std::vector<HGDIOBJ> *) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 3 + step % 2, 3, nullptr);
             SetViewportExtEx(dc, 2, -1, nullptr);
         }},
        {"the viewport's height changed",
         [](HDC dc, int step, std::vector<HGDIOBJ> *) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 3, 3, nullptr);
             SetViewportExtEx(dc, 2, step % 2 ? -1 : -2, nullptr);
         }},
        {"the viewport origin moved back and forth",
         [](HDC dc, int step, std::vector<HGDIOBJ> *) { SetViewportOrgEx(dc, step % 2, 0, nullptr); }},
        {"the viewport origin moved past the device's range",
         [](HDC dc, int step, std::vector<HGDIOBJ> *) {
             SetViewportOrgEx(dc, step % 2 ? 5000000 : -4194300, step % 3 ? -4194290 : 3, nullptr);
         }},
        {"the mapping changed, written and changed back",
         [](HDC dc, int, std::vector<HGDIOBJ> *) {
             SetViewportOrgEx(dc, 5, 0, nullptr);
             MoveToEx(dc, 0, 0, nullptr);
             SetViewportOrgEx(dc, 0, 0, nullptr);
         }},
        {"the world transform nudged",
         [](HDC dc, int step, std::vector<HGDIOBJ> *) {
             SetGraphicsMode(dc, GM_ADVANCED);
             XFORM nudged{1, 0, 0, 1, -0.5f * float(step % 3), 0.5f * float(step % 2)};
             SetWorldTransform(dc, &nudged);
         }},
        {"another metafile's object deleted",
         [](HDC dc, int step, std::vector<HGDIOBJ> *made) {
             if (made->empty()) made->push_back(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
             HBRUSH brush = CreateSolidBrush(RGB(step, 0, 0));
             SelectObject(static_cast<HDC>(made->front()), brush);
             SelectObject(static_cast<HDC>(made->front()), GetStockObject(WHITE_BRUSH));
             DeleteObject(brush);
             (void)dc;
         }},
    };
    // The last rectangle runs to the far edge; without it the header's bounds are those of the
    // fills before it.
    const RECT rects[] = {{2, 3, 12, 30}, {14, 3, 15, 30}, {-4, 1, 0, 6}, {20, 1, INT32_MAX, INT32_MAX}};
    auto record = [&](const Case &c, bool ownBrush, bool farEdge) {
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        MoveToEx(dc, 0, 0, nullptr);
        std::vector<HGDIOBJ> made;
        for (int step = 0; step < 7; step++) {
            for (const RECT &r : rects) {
                if (!farEdge && r.right == INT32_MAX) continue;
                const COLORREF colour = RGB(10 * step, 0, 0);
                EXPECT_EQ(FillWithColour(dc, r, colour, ownBrush), 1);
            }
            c.between(dc, step, &made);
            // A changed mapping written before the next fills, or left for them to write.
            if (step % 4 < 2) MoveToEx(dc, step, 0, nullptr);
        }
        return FinishRecording(dc, made);
    };
    for (const Case &c : cases)
        for (bool farEdge : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (farEdge ? ", to the far edge" : ""));
            const std::vector<uint8_t> own = record(c, true, farEdge);
            EXPECT_EQ(record(c, false, farEdge), own);
        }
}

// The bounds a solid fill gives the metafile's header against those of the general fill (its
// brush already selected, so that nothing of the usual fill's path is taken), one rectangle per
// metafile after a fill inside it, under mappings that move (by whole and half units), mirror,
// scale by thirds and halves, run past the device's range, turn.
TEST_F(VintrelTest, SolidFillBoundsAreThoseOfTheGeneralFill) {
    struct Mapping {
        const char *name;
        int windowX, windowY, viewportX, viewportY; // extents; 0: the plain mapping
        int originX, originY;                       // the window's origin
        bool turned;
        float worldX = 0, worldY = 0; // a move by the world transform
    };
    const Mapping mappings[] = {
        {"plain", 0, 0, 0, 0, 0, 0, false},
        {"moved", 0, 0, 0, 0, -7, 3, false},
        {"mirrored, by thirds", 3, 7, -10, 5, 1, -2, false},
        {"upside down, by thirds", 3, 3, 2, -1, 0, 0, false},
        {"by halves (coordinates on a half)", 2, 2, 1, -1, 0, 0, false},
        {"past the device's range", 1, 1, 400000, -300000, 0, 0, false},
        {"turned", 0, 0, 0, 0, 2, 0, true},
        {"moved across by half a unit", 0, 0, 0, 0, 0, 0, false, -0.5f, 0},
        {"moved down by half a unit", 0, 0, 0, 0, 0, 0, false, 0, 0.5f},
        {"moved by whole units in the world", 0, 0, 0, 0, 0, 0, false, -3, 2},
    };
    const RECT rects[] = {{2, 3, 12, 30}, {-5, 1, 0, 6}, {1, 1, 2, 2}, {-51, -21, 31, 17}, {1, 1, INT32_MAX, 4}};
    auto bounds = [](const Mapping &m, const RECT &r, bool solid) {
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        if (m.windowX) {
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, m.windowX, m.windowY, nullptr);
            SetViewportExtEx(dc, m.viewportX, m.viewportY, nullptr);
        }
        SetWindowOrgEx(dc, m.originX, m.originY, nullptr);
        if (m.turned || m.worldX || m.worldY) {
            SetGraphicsMode(dc, GM_ADVANCED);
            XFORM turn{0, 1, -1, 0, 40, 0}, move{1, 0, 0, 1, m.worldX, m.worldY};
            SetWorldTransform(dc, m.turned ? &turn : &move);
        }
        MoveToEx(dc, 0, 0, nullptr); // the transform written: the usual fill's path is open
        HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
        // A fill inside the rectangle first, so that the rectangle's fill follows another.
        const RECT inside{r.left, r.top, r.left + 1, r.top + 1};
        if (solid) {
            EXPECT_EQ(StandInFillRectSolid(dc, &inside, RGB(10, 20, 30)), 1);
            EXPECT_EQ(StandInFillRectSolid(dc, &r, RGB(10, 20, 30)), 1);
        } else {
            SelectObject(dc, brush);
            EXPECT_EQ(FillRect(dc, &inside, brush), 1);
            EXPECT_EQ(FillRect(dc, &r, brush), 1);
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
        }
        HENHMETAFILE made = CloseEnhMetaFile(dc);
        DeleteObject(brush);
        ENHMETAHEADER h;
        GetEnhMetaFileHeader(made, sizeof h, &h);
        DeleteEnhMetaFile(made);
        return std::vector<LONG>{h.rclBounds.left, h.rclBounds.top, h.rclBounds.right, h.rclBounds.bottom};
    };
    for (const Mapping &m : mappings)
        for (const RECT &r : rects) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(r.left) + "," + std::to_string(r.top));
            EXPECT_EQ(bounds(m, r, true), bounds(m, r, false));
        }
}

TEST_F(VintrelTest, MetafilesGoToFilesWholeOrNotAtAll) {
    std::string path = TempDir() + "/label.emf";
    HENHMETAFILE m = RecordLabel(path.c_str());
    ASSERT_NE(m, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, Bytes(m));
    HENHMETAFILE loaded = GetEnhMetaFileA(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Bytes(loaded), file);
    std::string copyPath = TempDir() + "/copy.emf";
    HENHMETAFILE copy = CopyEnhMetaFileA(m, copyPath.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::filesystem::file_size(copyPath), file.size());
    // The bytes where they lie are the picture's; a copy keeps them after the original is gone.
    const BYTE *view = nullptr;
    UINT viewSize = 0;
    ASSERT_TRUE(StandInViewEnhMetaFileBits(m, &view, &viewSize));
    EXPECT_EQ(std::vector<uint8_t>(view, view + viewSize), file);
    HENHMETAFILE memoryCopy = CopyEnhMetaFileA(m, nullptr);
    ASSERT_NE(memoryCopy, nullptr);
    for (HENHMETAFILE h : {m, loaded, copy})
        EXPECT_TRUE(DeleteEnhMetaFile(h));
    EXPECT_FALSE(DeleteEnhMetaFile(m));
    EXPECT_FALSE(StandInViewEnhMetaFileBits(m, &view, &viewSize));
    EXPECT_EQ(Bytes(memoryCopy), file);
    EXPECT_TRUE(DeleteEnhMetaFile(memoryCopy));
    // A disk that fails: no picture, and no file left behind.
    gGdiHooks.fileWrite = [](const void *, size_t, FILE *) -> size_t { return 0; };
    std::string failed = TempDir() + "/failed.emf";
    EXPECT_EQ(RecordLabel(failed.c_str()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_FALSE(std::filesystem::exists(failed + ".part"));
}

// Text drawn at the current position (TA_UPDATECP), as the program's pictures draw it.
static HENHMETAFILE RecordTextAtCurrentPosition() {
    RECT frame{0, 0, 2540, 1270};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Vintrel\0Picture\0\0");
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    SetTextAlign(dc, TA_UPDATECP | TA_BASELINE);
    MoveToEx(dc, 40, 30, nullptr);
    TextOutA(dc, 0, 0, "Hi", 2);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    return CloseEnhMetaFile(dc);
}

TEST_F(VintrelTest, TextRecordsCarryTheRealReferencePoint) {
    // The text record held the (0, 0) the call was given, which readers without a current
    // position took as the place of the text.
    HENHMETAFILE m = RecordTextAtCurrentPosition();
    ASSERT_NE(m, nullptr);
    std::vector<uint8_t> b = Bytes(m);
    bool found = false;
    for (size_t at = 0; at + 8 <= b.size() && U32(b, at + 4) != 0; at += U32(b, at + 4)) {
        if (U32(b, at) != 84) continue; // EMR_EXTTEXTOUTW
        found = true;
        EXPECT_EQ(int32_t(U32(b, at + 36)), 40);
        EXPECT_EQ(int32_t(U32(b, at + 40)), 30);
    }
    EXPECT_TRUE(found);
    // Played back here, the text still starts at the current position.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(96, 48, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 96, 48};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(PlayEnhMetaFile(dc, m, &all));
    int inkLeft = 96;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 96; x++)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) inkLeft = std::min(inkLeft, x);
    EXPECT_GE(inkLeft, 39);
    EXPECT_LE(inkLeft, 44);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteEnhMetaFile(m);
}

#ifdef VINTREL_HAVE_EMF2SVG
// The metafile as libemf2svg converts it (96 x 48 pixels), "" when it refuses it.
static std::string ToSvg(HENHMETAFILE m) {
    std::vector<uint8_t> b = Bytes(m);
    generatorOptions options{};
    options.nameSpace = const_cast<char *>("svg");
    options.svgDelimiter = true;
    options.imgWidth = 96;
    options.imgHeight = 48;
    char *svg = nullptr;
    size_t length = 0;
    if (!emf2svg(reinterpret_cast<char *>(b.data()), b.size(), &svg, &length, &options) || !svg) return "";
    std::string out(svg, length);
    free(svg);
    return out;
}

TEST_F(VintrelTest, AnotherEmfReaderPutsTextAtItsPlace) {
    HENHMETAFILE m = RecordTextAtCurrentPosition();
    std::string out = ToSvg(m);
    ASSERT_FALSE(out.empty());
    // The text element's x and y attributes: near (40, 30), not at the origin, in the reader's
    // units (its font size over the font's 12 units is its scale).
    size_t text = out.find("<svg:text");
    ASSERT_NE(text, std::string::npos) << out;
    size_t x = out.find(" x=\"", text), y = out.find(" y=\"", text);
    ASSERT_NE(x, std::string::npos) << out;
    ASSERT_NE(y, std::string::npos) << out;
    size_t fontSize = out.find(" font-size=\"", text);
    ASSERT_NE(fontSize, std::string::npos) << out;
    double scale = std::atof(out.c_str() + fontSize + 12) / 12;
    ASSERT_GT(scale, 0) << out;
    EXPECT_NEAR(std::atof(out.c_str() + x + 4) / scale, 40, 2) << out;
    EXPECT_NEAR(std::atof(out.c_str() + y + 4) / scale, 30, 2) << out;
    DeleteEnhMetaFile(m);
}

// The number after `attribute="` in the first element of `svg` that has it; 0 when none has.
static double SvgNumber(const std::string &svg, const char *attribute) {
    size_t at = svg.find(std::string(" ") + attribute + "=\"");
    return at == std::string::npos ? 0 : std::atof(svg.c_str() + at + std::strlen(attribute) + 3);
}

TEST_F(VintrelTest, AnotherEmfReaderKeepsTheWidthOfInsideFramePens) {
    // One rectangle 70 units wide drawn with a 6-unit pen of each style: the reader's stroke,
    // measured against the width of its rectangle, is 6 units wide for both.
    for (int style : {PS_SOLID, PS_INSIDEFRAME}) {
        SCOPED_TRACE(style);
        RECT frame{0, 0, 2540, 1270};
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
        HPEN pen = CreatePen(style, 6, RGB(255, 0, 0));
        SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 10, 10, 80, 40);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        HENHMETAFILE m = CloseEnhMetaFile(dc);
        std::string out = ToSvg(m);
        DeleteEnhMetaFile(m);
        size_t rect = out.find("<svg:rect");
        ASSERT_NE(rect, std::string::npos) << out;
        const double width = SvgNumber(out.substr(rect), "width");
        const double stroke = SvgNumber(out.substr(rect), "stroke-width");
        ASSERT_GT(width, 0) << out;
        // The reader's rectangle runs 70 units (or 69, through the last pixel) for either style.
        EXPECT_NEAR(stroke / width * 70, 6, 0.5) << out;
    }
}

TEST_F(VintrelTest, AnotherEmfReaderConvertsOurMetafile) {
    HENHMETAFILE m = RecordLabel();
    std::string out = ToSvg(m);
    ASSERT_FALSE(out.empty());
    std::string lower;
    for (char ch : out)
        lower.push_back(char(std::tolower((unsigned char)ch)));
    // The shapes are there: the red frame, the blue bar and ellipse, the text.
    EXPECT_NE(lower.find("#ff0000"), std::string::npos) << out;
    EXPECT_NE(lower.find("#0000ff"), std::string::npos) << out;
    EXPECT_NE(lower.find("ellipse"), std::string::npos) << out;
    EXPECT_NE(out.find("Vintrel"), std::string::npos) << out;
    DeleteEnhMetaFile(m);
}
#endif

TEST_F(VintrelTest, BlitsOfLargeSourcesAddUpToABoundedRecording) {
    // A 2 x 2 bitmap asked for as a 4,000 x 4,000 source, again and again: each blit would record
    // 48 MB of pixels. The first ones are recorded, then the recording stops growing.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = 2;
    info.biHeight = 2;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const uint32_t bits[4] = {0, 0xFFFFFF, 0xFFFFFF, 0};
    RECT frame{0, 0, 1000, 1000};
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(recorder, nullptr);
    for (int i = 0; i < 12; i++)
        StretchDIBits(recorder, 0, 0, 10, 10, 0, 0, 4000, 4000, bits, reinterpret_cast<BITMAPINFO *>(&info),
                      DIB_RGB_COLORS, SRCCOPY);
    HENHMETAFILE m = CloseEnhMetaFile(recorder);
    ASSERT_NE(m, nullptr);
    const std::vector<uint8_t> bytes = Bytes(m);
    DeleteEnhMetaFile(m);
    EXPECT_GT(bytes.size(), size_t(48) << 20); // the first blits are there
    EXPECT_LE(bytes.size(), size_t(1) << 28);
}
