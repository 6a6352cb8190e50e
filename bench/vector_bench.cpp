// Vector files: one EAN-13 and one QR Code made and written as an Illustrator 5 EPS file (header,
// prolog, symbol, trailer, written to a new file and renamed over the target), each against zint
// making the same symbol and writing it as EPS with ZBarcode_Encode_and_Print.
#include "layout/globals/sheet.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/reset.h"
#include "toolbox/reset.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdlib>
#include <cstring>
#include <string>

static std::string BenchFolder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/vintrel-vector-bench-XXXXXX";
        const char *made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

static void StartUp() {
    ResetToolboxGlobals();
    ResetSymbologyGlobals();
    ResetSymbology2dGlobals();
    ResetLayoutGlobals();
    ResetOutputGlobals();
    ResetSaveOutputState();
    gOutputFormat = kFormatIllustrator5;
    gPostScriptVariant = 0;
    gMagnification = 100;
    gBarHeight = 22.85;
    gHumanReadable = 0;
    gColourBlack = 100;
}

// Makes the symbol and writes it as an EPS file; false when the file was not saved.
static bool WriteEps(int family, const char *data, const std::string &path) {
    gCodeFamily = family;
    gCodeVariant = 0;
    SplitCodeText(data, int(std::strlen(data)), "", 0);
    if (MakeBarcode() != 0) return false;
    OutputFile *file = CreateOutputFile(path.c_str());
    if (!file) return false;
    gExportFile = file;
    ExportLabel(file, 0);
    gExportFile = nullptr;
    return CommitOutputFile(file) == 0;
}

static void VintrelEps(benchmark::State &state, int family, const char *data) {
    StartUp();
    const std::string path = BenchFolder() + "/vintrel.eps";
    for (auto _ : state) {
        if (!WriteEps(family, data, path)) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
}

static void ZintEps(benchmark::State &state, int symbology, const char *data) {
    const std::string path = BenchFolder() + "/zint.eps";
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = symbology;
        std::strcpy(symbol->outfile, path.c_str());
        if (ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(data), int(std::strlen(data)),
                                      0) >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
    }
    ZBarcode_Delete(symbol);
}

static void BM_VintrelEan13Eps(benchmark::State &state) {
    VintrelEps(state, kFamilyEan13, "590123412345");
}
BENCHMARK(BM_VintrelEan13Eps);

static void BM_ZintEan13Eps(benchmark::State &state) {
    ZintEps(state, BARCODE_EANX, "590123412345");
}
BENCHMARK(BM_ZintEan13Eps);

static void BM_VintrelQrCodeEps(benchmark::State &state) {
    VintrelEps(state, kFamilyQrCode, "https://example.com/vintrel/vector-export");
}
BENCHMARK(BM_VintrelQrCodeEps);

static void BM_ZintQrCodeEps(benchmark::State &state) {
    ZintEps(state, BARCODE_QRCODE, "https://example.com/vintrel/vector-export");
}
BENCHMARK(BM_ZintQrCodeEps);

BENCHMARK_MAIN();
