// An EAN-13 written as a TIFF file and as a PDF file, per file, side by side with zint writing a
// TIFF and (its nearest to the PDF) an EPS and an SVG of the same data. The TIFF is the symbol's
// recorded picture played at 600 dpi and written through libtiff; the PDF is the export frame, the
// PDF objects and the vector symbol renderer. Files go to the shared-memory file system (/dev/shm,
// else the temporary folder).
#include "layout/globals/sheet.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/outputfile.h"
#include "output/raster.h"
#include "output/saveoutput.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kEanData[] = "501234567890";

std::string BenchPath(const char *extension) {
    const char *folder =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    return std::string(folder) + "/vintrel-bench-" + std::to_string(getpid()) + extension;
}

long FileSize(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// The example EAN-13 at 200 %, made once.
void MakeEan13() {
    SetCodeTypeByName("EAN 13");
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 0;
    SetCodeTypeName("EAN 13");
    SplitCodeText(kEanData, 12, "", 0);
    MakeBarcode();
    std::memcpy(gHumanText, gCodeData, 14);
    gHumanTextLength = 13;
    gMagnification = 200;
    gBarHeight = 20;
    gHumanReadable = 1;
    gColourCyan = gColourMagenta = gColourYellow = 0;
    gColourBlack = 100;
}

// The label's picture: the symbol drawn in a label of 260 x 120 points, as the renderer records it.
PicHandle RecordLabel() {
    InstallSymbolDrawingHooks();
    gSheet.labelWidth = 2600;
    gSheet.labelHeight = 1200;
    SetPort(nullptr);
    Rect frame{0, 0, 260, 120};
    OpenPicture(&frame);
    int right = 0, bottom = 0;
    DrawSymbol(20, 20, &right, &bottom, 0);
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    return picture;
}

void BM_VintrelTiff(benchmark::State &state) {
    MakeEan13();
    PicHandle picture = RecordLabel();
    const std::string path = BenchPath(".tif");
    const Rect r{0, 0, int32_t(260 * 8.33), int32_t(120 * 8.33)};
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteTiffFile(path.c_str(), picture, &r, "", 600.0));
    state.SetLabel(std::to_string(FileSize(path)) + " bytes, 2165 x 999 at 600 dpi");
    KillPicture(picture);
    std::remove(path.c_str());
}

void BM_VintrelPdf(benchmark::State &state) {
    MakeEan13();
    gSheet.labelWidth = 0;
    gOutputFormat = 1115;
    ResetSaveOutputGlobals(); // the writers linked into the program
    const std::string path = BenchPath(".pdf");
    for (auto _ : state) {
        OutputFile *file = CreateOutputFile(path.c_str());
        gExportFile = file;
        ExportLabel(file, 0);
        gExportFile = nullptr;
        benchmark::DoNotOptimize(CommitOutputFile(file));
    }
    state.SetLabel(std::to_string(FileSize(path)) + " bytes");
    std::remove(path.c_str());
}

// zint's file of the EAN-13 in the format its extension names, at twice its usual size.
void BM_ZintFile(benchmark::State &state, const char *extension) {
    const std::string path = BenchPath(extension);
    for (auto _ : state) {
        zint_symbol *symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_EANX;
        symbol->scale = 2;
        std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", path.c_str());
        benchmark::DoNotOptimize(ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(kEanData),
                                                           int(std::strlen(kEanData)), 0));
        ZBarcode_Delete(symbol);
    }
    state.SetLabel(std::to_string(FileSize(path)) + " bytes");
    std::remove(path.c_str());
}

BENCHMARK(BM_VintrelTiff)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZintFile, tiff, ".tif")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VintrelPdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZintFile, eps, ".eps")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZintFile, svg, ".svg")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
