// The drawing path: an EAN-13 made, drawn on an offscreen world and saved as a PNG file, beside
// zint writing the PNG file of the same symbol (zint's symbol made once and cleared per call, as
// our globals are). The ratio of the two times is the figure of interest.
#include "layout/globals/sheet.h"
#include "output/drawsymbol.h"
#include "platform/gdi/gdi.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/offscreen.h"
#include "toolbox/picturepng.h"
#include "toolbox/ports.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static const char kData[] = "590123412345";
static const char kZintData[] = "5901234123457";

static std::string OutputPath(const char *name) {
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

static void BM_DrawEan13Png(benchmark::State &state) {
    ResetSymbologyGlobals();
    ResetOutputGlobals();
    ResetLayoutGlobals();
    gSheet.labelWidth = 7200; // a label layout: one point is one pixel of the world
    gSheet.labelHeight = 7200;
    gScaleMode = kScaleNone;
    const std::string path = OutputPath("vintrel_bench_ean13.png");
    for (auto _ : state) {
        SetCodeTypeByName("EAN 13");
        ApplyCodeType();
        gMagnification = 200;
        gBarHeight = 30;
        gBwrMicrons = 0;
        SplitCodeText(kData, int(sizeof kData - 1), "", 0);
        MakeBarcode();
        Rect bounds{};
        MeasureSymbolBounds(&bounds, nullptr);
        Rect r{0, 0, bounds.right + 40, bounds.bottom + 40};
        GWorldPtr world = nullptr;
        NewGWorld(&world, 1, &r, nullptr, nullptr, 0);
        SetGWorld(world, nullptr);
        PatBlt(world->context, 0, 0, r.right, r.bottom, WHITENESS);
        int right = 0, bottom = 0;
        DrawSymbol(20, 20, &right, &bottom, 0);
        benchmark::DoNotOptimize(SaveBitmapAsPng(path.c_str(), world->bitmap));
        DisposeGWorld(world);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_DrawEan13Png)->Unit(benchmark::kMicrosecond);

static void BM_ZintEan13Png(benchmark::State &state) {
    const std::string path = OutputPath("zint_bench_ean13.png");
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = BARCODE_EANX;
        symbol->scale = 2;
        std::strncpy(symbol->outfile, path.c_str(), sizeof symbol->outfile - 1);
        benchmark::DoNotOptimize(
            ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(kZintData), 13, 0));
    }
    ZBarcode_Delete(symbol);
    std::remove(path.c_str());
}
BENCHMARK(BM_ZintEan13Png)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
