// EAN-13 encoding: MakeBarcode against zint's ZBarcode_Encode on the same data.
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>

// One symbol each; kept out of line so that bench/count.py can count one call's instructions.
[[gnu::noinline]] static int OursOnce() {
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 0;
    SplitCodeText("590123412345", 12, "52495", 5);
    return MakeBarcode();
}

[[gnu::noinline]] static int ZintOnce(zint_symbol *symbol, const unsigned char *data) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_EANX;
    return ZBarcode_Encode(symbol, data, int(std::strlen((const char *)data)));
}

static void BM_MakeBarcodeEan13(benchmark::State &state) {
    ResetSymbologyGlobals();
    gMagnification = 100;
    gBarHeight = 26.26;
    for (auto _ : state)
        benchmark::DoNotOptimize(OursOnce());
}
BENCHMARK(BM_MakeBarcodeEan13);

static void BM_ZintEan13(benchmark::State &state) {
    // The symbol record is made once and cleared for each call, as ours lives for the run.
    zint_symbol *symbol = ZBarcode_Create();
    const unsigned char data[] = "590123412345+52495";
    for (auto _ : state)
        benchmark::DoNotOptimize(ZintOnce(symbol, data));
    ZBarcode_Delete(symbol);
}
BENCHMARK(BM_ZintEan13);

BENCHMARK_MAIN();
