// Metafiles whose coordinates, sizes and transforms are at the ends of what their fields hold:
// every record that carries coordinates, after every kind of mapping, played into a bitmap and
// into a recording. Under the sanitizers an overflowing conversion or sum stops the test.
#include "tests/platform/gdi/canvas.h"
#include "tests/platform/gdi/emf_builder.h"
#include "tests/support/fixture.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The metafile mapping mode of hundredths of a millimetre (the stand-in's calls have no name for it).
constexpr uint32_t kMetricMode = 3;

// Field markers in the record templates below: the two extreme values of a case.
constexpr uint64_t kA = 1ull << 40;
constexpr uint64_t kB = 1ull << 41;

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

struct Template {
    const char *what;
    uint32_t type;
    std::vector<uint64_t> fields; // values, or kA / kB
};

// A 2 x 2 bottom-up 24-bit DIB: header then rows of 8 bytes.
std::vector<uint64_t> Dib() {
    return {40, 2, 2, 1u | (24u << 16), 0, 16, 0, 0, 0, 0, 0x00FF0000, 0x000000FF, 0x0000FF00, 0x00FFFFFF};
}

std::vector<uint64_t> Join(std::vector<uint64_t> a, const std::vector<uint64_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every record kind the player reads coordinates, sizes or extents from.
std::vector<Template> Templates() {
    const uint64_t A = kA, B = kB;
    const uint32_t one = FloatBits(1.0f);
    std::vector<Template> t = {
        {"move and line", 27, {A, B}},
        {"", 54, {B, A}},
        {"rectangle", 43, {A, A, B, B}},
        {"ellipse", 42, {A, B, B, A}},
        {"round rectangle", 44, {A, A, B, B, B, B}},
        {"arc", 45, {A, A, B, B, A, B, B, A}},
        {"pixel", 15, {A, B, 0}},
        {"polyline", 4, {0, 0, 0, 0, 4, A, A, B, B, A, B, B, A}},
        {"polygon", 3, {0, 0, 0, 0, 4, A, A, B, B, A, B, B, A}},
        {"bezier", 2, {0, 0, 0, 0, 4, A, A, B, B, A, B, B, A}},
        {"bezier to", 5, {0, 0, 0, 0, 3, B, B, A, B, B, A}},
        {"polyline to", 6, {0, 0, 0, 0, 2, B, A, A, B}},
        {"poly-polygon", 8, {0, 0, 0, 0, 1, 3, 3, A, A, B, A, B, B}},
        {"poly-polyline", 7, {0, 0, 0, 0, 1, 3, 3, A, B, B, A, A, A}},
        {"path begun", 59, {}},
        {"", 27, {A, A}},
        {"", 54, {B, B}},
        {"", 43, {A, B, B, A}},
        {"", 42, {A, A, B, B}},
        {"", 4, {0, 0, 0, 0, 3, B, A, A, B, B, B}},
        {"", 60, {}},
        {"path drawn", 63, {0, 0, 0, 0}},
        {"opaque text", 84, {0, 0, 0, 0, 1, 0, 0, A, B, 3, 76, 6, A, A, B, B, 84, 0x00620041, 0x00000063, B, A, B}},
        {"ansi text", 83, {0, 0, 0, 0, 1, 0, 0, B, A, 3, 76, 6, B, B, A, A, 80, 0x00636241, A, B, A}},
        {"pattern blit", 76, {0, 0, 0, 0, A, A, B, B, 0x00F00021, A, B, one, 0, 0, one, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"stretched blit", 77,
         Join({0, 0, 0, 0, A, B, B, A, 0x00CC0020, A, B, one, 0, 0, one, 0, 0, 0, 0, 108, 40, 148, 16, B, A}, Dib())},
        {"stretched DIB", 81, Join({0, 0, 0, 0, A, A, A, B, B, B, 80, 40, 120, 16, 0, 0x00CC0020, B, B}, Dib())},
        {"DIB to device", 80, Join({0, 0, 0, 0, A, B, A, A, B, B, 76, 40, 116, 16, 0, 0, 2}, Dib())},
        {"region filled", 71, {0, 0, 0, 0, 48, 0x80000000u | BLACK_BRUSH, 32, 1, 1, 16, A, A, B, B, A, A, B, B}},
        {"region framed", 72, {0, 0, 0, 0, 48, 0x80000000u | BLACK_BRUSH, B, A, 32, 1, 1, 16, A, A, B, B, B, B, A, A}},
        {"region inverted", 73, {0, 0, 0, 0, 48, 32, 1, 1, 16, A, B, B, A, A, B, B, A}},
        {"clip region", 75, {48, RGN_AND, 32, 1, 1, 16, A, A, B, B, A, A, B, B}},
        {"clip rectangles", 30, {A, A, B, B}},
        {"", 29, {B, B, A, A}},
        {"rectangle after clipping", 43, {0, 0, 50, 50}},
    };
    // A font of extreme width and angles, then text in it; a pen of the widest kind, then lines.
    std::vector<uint64_t> font = {2, uint64_t(uint32_t(-20)), A, B, A, B, 0, 0};
    font.resize(font.size() + 16, 0x00410041); // face name "AAAA..." without end: cut by the player
    t.push_back({"wide font", 82, font});
    t.push_back({"", 37, {2}});
    t.push_back({"", 84, {0, 0, 0, 0, 1, 0, 0, A, A, 2, 76, 0, 0, 0, 0, 0, 0, 0x00620041}});
    t.push_back({"geometric pen", 95, {3, 0, 0, 0, 0, 0x00010000u | PS_INSIDEFRAME, 100000, 0, 0, 0, 0}});
    t.push_back({"", 37, {3}});
    t.push_back({"", 43, {A, A, B, B}});
    t.push_back({"", 27, {A, B}});
    t.push_back({"", 54, {B, A}});
    return t;
}

struct Mapping {
    const char *what;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> records;
};

std::vector<Mapping> Mappings() {
    const uint32_t big = FloatBits(1e30f), tiny = FloatBits(1e-30f), one = FloatBits(1.0f);
    const uint32_t inf = FloatBits(std::numeric_limits<float>::infinity());
    const uint32_t nan = FloatBits(std::numeric_limits<float>::quiet_NaN());
    const uint32_t lo = uint32_t(INT32_MIN), hi = uint32_t(INT32_MAX);
    return {
        {"none", {}},
        {"world x 1e30", {{35, {big, 0, 0, big, big, FloatBits(-1e30f)}}}},
        {"world x 1e-30", {{35, {tiny, 0, 0, tiny, 0, 0}}}},
        {"world infinite and NaN", {{35, {inf, 0, 0, nan, 0, 0}}}},
        {"world turned and sheared", {{36, {FloatBits(0.6f), FloatBits(0.8f), FloatBits(-8e5f), one, 0, 0, 4}}}},
        {"viewport far out", {{17, {MM_ANISOTROPIC}}, {9, {1, 1}}, {11, {hi, lo}}, {12, {hi, lo}}, {10, {lo, hi}}}},
        {"window far out", {{17, {MM_ANISOTROPIC}}, {9, {hi, hi}}, {11, {1, 1}}, {10, {hi, lo}}}},
        {"isotropic", {{17, {MM_ISOTROPIC}}, {9, {1, 1}}, {10, {lo, lo}}}},
        {"hundredths of a millimetre", {{17, {kMetricMode}}, {10, {lo, lo}}}},
        {"origin far out", {{12, {lo, hi}}}},
    };
}

std::vector<uint8_t> Build(const Mapping &m, const std::vector<Template> &records, uint32_t a, uint32_t b) {
    EmfBuilder e;
    e.Header();
    for (const auto &[type, values] : m.records) {
        size_t at = e.Begin(type);
        for (uint32_t v : values)
            e.U32(v);
        e.End(at);
    }
    for (const Template &t : records) {
        size_t at = e.Begin(t.type);
        for (uint64_t v : t.fields)
            e.U32(v == kA ? a : v == kB ? b : uint32_t(v));
        e.End(at);
    }
    return e.Finish();
}

} // namespace

TEST_F(VintrelTest, ExtremeCoordinatesAreDrawnWithoutOverflow) {
    const std::pair<int32_t, int32_t> kPairs[] = {
        {INT32_MIN, INT32_MAX},
        {INT32_MAX, INT32_MAX},
        {1 << 30, -(1 << 30)},
        {-5, 1 << 29},
    };
    const std::vector<Template> records = Templates();
    Canvas c(64, 48);
    RECT all{0, 0, 64, 48};
    int played = 0;
    for (const Mapping &m : Mappings()) {
        for (auto [a, b] : kPairs) {
            SCOPED_TRACE(std::string(m.what) + " " + std::to_string(a) + " " + std::to_string(b));
            std::vector<uint8_t> bytes = Build(m, records, uint32_t(a), uint32_t(b));
            HENHMETAFILE meta = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
            ASSERT_NE(meta, nullptr);
            EXPECT_TRUE(PlayEnhMetaFile(c.dc, meta, &all));
            RECT frame{0, 0, 1000, 1000};
            HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
            ASSERT_NE(recorder, nullptr);
            EXPECT_TRUE(PlayEnhMetaFile(recorder, meta, &all));
            HENHMETAFILE copy = CloseEnhMetaFile(recorder);
            EXPECT_NE(copy, nullptr);
            // The recording of the extremes plays back in turn.
            EXPECT_TRUE(PlayEnhMetaFile(c.dc, copy, &all));
            DeleteEnhMetaFile(copy);
            DeleteEnhMetaFile(meta);
            played++;
        }
    }
    EXPECT_EQ(played, 10 * 4);
    // The context is as it was and still draws.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    c.Fill(RGB(255, 255, 255));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(c.dc, 2, 2, 10, 10));
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 0));
}

// The same extremes through the calls themselves, as a program with bad numbers would make them.
TEST_F(VintrelTest, ExtremeCoordinatesInDirectCalls) {
    Canvas c(64, 48);
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    for (int mapping = 0; mapping < 3; mapping++) {
        SCOPED_TRACE(mapping);
        SaveDC(c.dc);
        if (mapping == 1) {
            SetMapMode(c.dc, MM_ANISOTROPIC);
            SetWindowExtEx(c.dc, 1, 1, nullptr);
            SetViewportExtEx(c.dc, hi, hi, nullptr);
        } else if (mapping == 2) {
            SetGraphicsMode(c.dc, GM_ADVANCED);
            XFORM x{1e30f, 0, 0, -1e30f, 0, 0};
            SetWorldTransform(c.dc, &x);
        }
        HPEN pen = CreatePen(PS_INSIDEFRAME, 40, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(c.dc, pen);
        Rectangle(c.dc, lo, lo, hi, hi);
        Ellipse(c.dc, hi, lo, lo, hi);
        RoundRect(c.dc, lo, lo, hi, hi, hi, hi);
        MoveToEx(c.dc, lo, hi, nullptr);
        LineTo(c.dc, hi, lo);
        POINT pts[] = {{lo, lo}, {hi, hi}, {lo, hi}, {hi, lo}};
        Polygon(c.dc, pts, 4);
        Polyline(c.dc, pts, 4);
        RECT r{lo, lo, hi, hi};
        FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InvertRect(c.dc, &r);
        PatBlt(c.dc, lo, lo, hi, hi, PATINVERT);
        BitBlt(c.dc, hi, hi, hi, hi, c.dc, lo, lo, SRCCOPY);
        StretchBlt(c.dc, lo, lo, hi, hi, c.dc, 0, 0, 10, 10, SRCCOPY);
        ExtTextOutA(c.dc, lo, hi, ETO_OPAQUE, &r, "Abc", 3, nullptr);
        TextOutA(c.dc, hi, hi, "Abc", 3);
        SIZE size;
        GetTextExtentPoint32A(c.dc, "Abc", 3, &size);
        POINT p[] = {{hi, lo}};
        LPtoDP(c.dc, p, 1);
        DPtoLP(c.dc, p, 1);
        IntersectClipRect(c.dc, lo, lo, hi, hi);
        ExcludeClipRect(c.dc, lo, lo, 0, 0);
        SetPixel(c.dc, hi, lo, RGB(1, 2, 3));
        GetPixel(c.dc, lo, hi);
        SelectObject(c.dc, old);
        DeleteObject(pen);
        RestoreDC(c.dc, -1);
    }
    EXPECT_TRUE(Rectangle(c.dc, 2, 2, 10, 10));
}

// Saved states nest as deep as a metafile asks, at a cost that grows in proportion.
TEST_F(VintrelTest, DeeplyNestedSavedStatesCostInProportion) {
    auto timeOf = [](uint32_t count) {
        EmfBuilder e;
        e.Header();
        e.Record(30, {10, 10, 90, 90}); // a clip region that each saved state carries
        for (uint32_t i = 0; i < count; i++)
            e.Record(33, {});
        for (uint32_t i = 0; i < count / 2; i++) // half taken back one at a time, the rest at once
            e.Record(34, {uint32_t(-1)});
        e.Record(34, {1});
        e.Record(43, {0, 0, 50, 50});
        std::vector<uint8_t> bytes = e.Finish();
        HENHMETAFILE m = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
        EXPECT_NE(m, nullptr);
        Canvas c(100, 100);
        RECT all{0, 0, 100, 100}, frame{0, 0, 1000, 1000};
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(PlayEnhMetaFile(c.dc, m, &all));
        // And into a recording, as pictures pasted into pictures are played.
        HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(recorder, m, &all));
        DeleteEnhMetaFile(CloseEnhMetaFile(recorder));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        DeleteEnhMetaFile(m);
        EXPECT_EQ(c.At(49, 20), RGB(0, 0, 0)); // the rectangle after the last restore is drawn
        return seconds;
    };
    timeOf(1000); // warm up
    const double small = timeOf(10000), large = timeOf(100000);
    // Ten times the records: well under a hundred times the time (the loaded machine has room).
    EXPECT_LT(large, std::max(small, 0.005) * 40) << small << " s, then " << large << " s";
    EXPECT_LT(large, 20.0);
}
