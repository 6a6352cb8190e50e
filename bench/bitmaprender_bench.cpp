// The bitmap renderer from data to PNG bytes, per image, side by side with zint writing a PNG of
// the same data. zint 2.11 has no output to memory (that came with 2.13) and picks its format by
// the file name's extension, so it writes its PNG to a file in the shared-memory file system
// (/dev/shm, falling back to the temporary folder) that is read back whole.
#include "bitmaprender/renderer.h"
#include "bitmaprender/utstringall.h"
#include "platform/gdiplus/gdiplus.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kEanData[] = "501234567890";
const char kQrData[] = "https://example.com/vintrel?id=12345";
const char kCode128Data[] = "VINTREL-12345";
const char kDataMatrixData[] = "VINTREL-12345-DM";

// GDI+ for the renderer, started once for the whole run.
void StartGdiplus() {
    static ULONG_PTR token = 0;
    if (token) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
}

// One image: the record filled as a caller fills it, the symbol made and drawn, the PNG bytes
// made (and freed, as the caller frees them). Its size in PNG bytes.
size_t RenderImageBytes(RenderParams *p, int family, int resolution, const char *data) {
    InitRenderParams(p);
    p->family = family;
    p->resolution = resolution;
    std::snprintf(p->data, sizeof p->data, "%s", data);
    p->dataLength = int(std::strlen(data));
    std::snprintf(gCodeData, sizeof gCodeData, "%s", data);
    gCodeDataLength = p->dataLength;
    std::snprintf(gHumanText, sizeof gHumanText, "%s", data);
    gHumanTextLength = p->dataLength;
    int width = 0, height = 0;
    RenderSymbolImage(&width, &height, p);
    const size_t bytes = size_t(p->pngLength);
    benchmark::DoNotOptimize(p->pngBytes);
    std::free(p->pngBytes);
    p->pngBytes = nullptr;
    return bytes;
}

// The image of one counted call (bench/count.py counts this routine's calls).
__attribute__((noinline)) size_t RenderOnce(RenderParams *p, int family, int resolution, const char *data) {
    return RenderImageBytes(p, family, resolution, data);
}

void BM_RenderPng(benchmark::State &state, int family, const char *data) {
    StartGdiplus();
    auto *p = static_cast<RenderParams *>(std::calloc(1, sizeof(RenderParams)));
    const int resolution = int(state.range(0));
    RenderImageBytes(p, family, resolution, data); // the first image alone opens the fonts: not counted
    size_t bytes = 0;
    for (auto _ : state)
        bytes = RenderOnce(p, family, resolution, data);
    std::free(p);
    state.SetLabel(std::to_string(bytes) + " PNG bytes");
}

// One PNG of zint's: its symbol record reused (cleared, as our globals live for the run), the
// PNG written to an in-memory file and read back whole.
__attribute__((noinline)) size_t ZintPngOnce(zint_symbol *symbol, int symbology, float scale, const std::string &path,
                                             const char *data, std::vector<unsigned char> &png) {
    ZBarcode_Clear(symbol);
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->scale = scale;
    std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", path.c_str());
    ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(data), int(std::strlen(data)), 0);
    png.clear();
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            png.insert(png.end(), buffer, buffer + n);
        std::fclose(file);
    }
    benchmark::DoNotOptimize(png.data());
    return png.size();
}

// zint's PNG of the data at the renderer's module size (units of the scale's pixels per point: EAN
// modules one, others two).
void BM_ZintPng(benchmark::State &state, int symbology, const char *data, int units) {
    const char *folder =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    const std::string path = std::string(folder) + "/vintrel-bench-" + std::to_string(getpid()) + ".png";
    std::vector<unsigned char> png;
    const double pixelsPerPoint = state.range(0) == 600 ? 16.64 : 5.638;
    const float scale = float(RoundToNearest(units * pixelsPerPoint) / 2); // zint's scale 1: 2 pixels a module
    zint_symbol *symbol = ZBarcode_Create();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = ZintPngOnce(symbol, symbology, scale, path, data, png);
    ZBarcode_Delete(symbol);
    std::remove(path.c_str());
    state.SetLabel(std::to_string(bytes) + " PNG bytes");
}

void BM_RenderEan13(benchmark::State &state) {
    BM_RenderPng(state, kFamilyEan13, kEanData);
}
void BM_ZintEan13(benchmark::State &state) {
    BM_ZintPng(state, BARCODE_EANX, kEanData, 1);
}
void BM_RenderCode128(benchmark::State &state) {
    BM_RenderPng(state, kFamilyCode128, kCode128Data);
}
void BM_ZintCode128(benchmark::State &state) {
    BM_ZintPng(state, BARCODE_CODE128, kCode128Data, 2);
}
void BM_RenderQrCode(benchmark::State &state) {
    BM_RenderPng(state, kFamilyQrCode, kQrData);
}
void BM_ZintQrCode(benchmark::State &state) {
    BM_ZintPng(state, BARCODE_QRCODE, kQrData, 2);
}
void BM_RenderDataMatrix(benchmark::State &state) {
    BM_RenderPng(state, kFamilyDataMatrix, kDataMatrixData);
}
void BM_ZintDataMatrix(benchmark::State &state) {
    BM_ZintPng(state, BARCODE_DATAMATRIX, kDataMatrixData, 2);
}

} // namespace

// The argument is the resolution in dots per inch (203 and 600: the renderer's own scales).
BENCHMARK(BM_RenderEan13)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZintEan13)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderCode128)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZintCode128)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderQrCode)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZintQrCode)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderDataMatrix)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZintDataMatrix)->Arg(203)->Arg(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
