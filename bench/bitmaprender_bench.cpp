// The bitmap renderer from data to PNG bytes, per image, side by side with zint writing a PNG of
// the same data. zint 2.11 has no output to memory (that came with 2.13) and picks its format by
// the file name's extension, so it writes its PNG to a file in the shared-memory file system
// (/dev/shm, falling back to the temporary folder) that is read back whole.
//
// The renderer runs from the program's start state (bench/startstate.h). After the timing each
// row saves its last image as a PNG file, whole, and reads it back (bench/readback.h: zbarimg,
// then zxing-cpp); an image of ours that does not decode fails the row.
#include "bench/readback.h"
#include "bench/startstate.h"
#include "bitmaprender/renderer.h"
#include "bitmaprender/utstringall.h"
#include "platform/gdiplus/gdiplus.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kEanData[] = "501234567890";
const char kQrData[] = "https://example.com/vintrel?id=12345";
const char kCode128Data[] = "VINTREL-12345";
const char kDataMatrixData[] = "VINTREL-12345-DM";

// The run's folder (the program's settings, the images read back), removed at its end.
const std::string &Folder() {
    static const std::string &folder = *new std::string([] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string f = std::string(base) + "/vintrel-bench-render-" + std::to_string(getpid());
        for (const char *sub : {"/data", "/config", "/run"})
            std::filesystem::create_directories(f + sub);
        chmod((f + "/run").c_str(), 0700);
        setenv("HOME", f.c_str(), 1);
        setenv("XDG_DATA_HOME", (f + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (f + "/run").c_str(), 1);
        if (!std::getenv("VINTREL_BENCH_KEEP")) std::atexit([] { std::filesystem::remove_all(Folder()); });
        return f;
    }());
    return folder;
}

// The program's start state (GDI+ started by it), once for the whole run.
bool StartOnce() {
    static const bool started = [] {
        Folder();
        return startstate::Start();
    }();
    return started;
}

// The image saved whole as a PNG file and read back: false (the row failed) when it does not read
// as the data.
bool ReadsBack(benchmark::State &state, const std::string &name, const unsigned char *bytes, size_t size,
               const char *data, const std::string &label) {
    const std::string path = Folder() + "/" + name + ".png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes), std::streamsize(size));
    const std::string reading = readback::DecodePng(path);
    state.SetLabel(label + ", reads \"" + reading + "\"");
    if (readback::Reads(reading, data)) return true;
    state.SkipWithError(("the image does not decode as saved: " + path).c_str());
    return false;
}

// One image: the record filled as a caller fills it, the symbol made and drawn, the PNG bytes
// made (and freed, as the caller frees them). Its size in PNG bytes.
size_t RenderImageBytes(RenderParams *p, int family, int resolution, const char *data, std::string *kept = nullptr) {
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
    if (kept) kept->assign(reinterpret_cast<const char *>(p->pngBytes), bytes);
    std::free(p->pngBytes);
    p->pngBytes = nullptr;
    return bytes;
}

// The image of one counted call (bench/count.py counts this routine's calls).
__attribute__((noinline)) size_t RenderOnce(RenderParams *p, int family, int resolution, const char *data) {
    return RenderImageBytes(p, family, resolution, data);
}

void BM_RenderPng(benchmark::State &state, int family, const char *data) {
    if (!StartOnce()) {
        state.SkipWithError("the program's start failed");
        return;
    }
    auto *p = static_cast<RenderParams *>(std::calloc(1, sizeof(RenderParams)));
    const int resolution = int(state.range(0));
    RenderImageBytes(p, family, resolution, data); // the first image alone opens the fonts: not counted
    size_t bytes = 0;
    for (auto _ : state)
        bytes = RenderOnce(p, family, resolution, data);
    std::string image;
    RenderImageBytes(p, family, resolution, data, &image);
    std::free(p);
    ReadsBack(state, "ours-" + std::to_string(family) + "-" + std::to_string(resolution),
              reinterpret_cast<const unsigned char *>(image.data()), image.size(), data,
              std::to_string(bytes) + " PNG bytes");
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
    // zint's image read back too (noted in the label; its rows do not fail on it).
    const std::string zintPath =
        Folder() + "/zint-" + std::to_string(symbology) + "-" + std::to_string(state.range(0)) + ".png";
    std::ofstream(zintPath, std::ios::binary)
        .write(reinterpret_cast<const char *>(png.data()), std::streamsize(png.size()));
    state.SetLabel(std::to_string(bytes) + " PNG bytes, reads \"" + readback::DecodePng(zintPath) + "\"");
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
