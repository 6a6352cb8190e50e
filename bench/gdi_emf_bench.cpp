// Enhanced metafiles of a dense label: recording 10,000 bars and replaying them into a bitmap.
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

// Times recording, replaying and the two together, with one shared recorder as the source of the
// picture, so the three figures describe the same 10,000 bars. The replay benchmarks draw into a
// memory bitmap of the picture's own pixel size. Each recorded metafile belongs to the benchmark
// that asked for it, which must delete it.
static constexpr int kBars = 10000;
static constexpr int kWidth = 2400, kHeight = 1200; // a 4 x 2 inch label at 600 dpi

// 100 rows of 100 bars, 1 to 4 pixels wide, as a symbol's bars are painted.
static HENHMETAFILE RecordBars() {
    // The frame is in hundredths of a millimetre, 2540 to the inch, so at 96 pixels per inch 2400
    // x 1200 pixels become 63500 x 31750.
    RECT frame{0, 0, kWidth * 2540 / 96, kHeight * 2540 / 96};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Vintrel\0Bars\0\0");
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int i = 0; i < kBars; i++) {
        int row = i / 100, col = i % 100;
        int x = 10 + col * 23, y = 10 + row * 11;
        // Widths cycle 1, 4, 3, 2; the last bar ends at x 2291, y 1109, inside the picture.
        RECT bar{x, y, x + 1 + (i * 7) % 4, y + 10};
        FillRect(dc, &bar, black);
    }
    // Closing also ends the recording context, so it needs no DeleteDC.
    return CloseEnhMetaFile(dc);
}

static void BM_RecordBars(benchmark::State &state) {
    for (auto _ : state) {
        HENHMETAFILE m = RecordBars();
        benchmark::DoNotOptimize(m);
        DeleteEnhMetaFile(m);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_RecordBars)->Unit(benchmark::kMillisecond);

static void BM_PlayBars(benchmark::State &state) {
    // Recorded once outside the loop, so only replay is timed.
    HENHMETAFILE m = RecordBars();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect{0, 0, kWidth, kHeight};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayEnhMetaFile(dc, m, &rect));
    state.SetItemsProcessed(state.iterations() * kBars);
    // With no buffer, the call just returns the metafile's size in bytes.
    state.counters["bytes"] = double(GetEnhMetaFileBits(m, 0, nullptr));
    // The bitmap must leave the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteEnhMetaFile(m);
}
BENCHMARK(BM_PlayBars)->Unit(benchmark::kMillisecond);

static void BM_RecordAndPlayBars(benchmark::State &state) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        HENHMETAFILE m = RecordBars();
        PlayEnhMetaFile(dc, m, &rect);
        // Deleted each pass, within the timed work, so handles don't pile up.
        DeleteEnhMetaFile(m);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
BENCHMARK(BM_RecordAndPlayBars)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
