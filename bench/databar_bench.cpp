// GS1 DataBar Expanded and a DataBar composite with a CC-A component: this program's encoder
// against zint's on the same data, each run to the module rows of one symbol.
#include "symbology/settings.h"
#include "symbology2d/databar.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstring>

namespace {

// The same data in both forms: ours with the AIs unbracketed and "#" for FNC1 (as the maker
// hands it over), zint's with the AIs in square brackets.
const char kExpandedOurs[] = "0198898765432106310300175010ABC123#2112345";
const char kExpandedZint[] = "[01]98898765432106[3103]001750[10]ABC123[21]12345";
const char kCompositeOurs[] = "0501234567890|2112345678";
const char kCompositeLinear[] = "0501234567890";
const char kCompositeZint[] = "[21]12345678";

// One symbol each; kept out of line so that bench/count.py can count one call's instructions.
[[gnu::noinline]] void OursOnce(const char *data, int type, int variant) {
    gCodeFamily = 37;
    gCodeVariant = variant;
    gHumanReadable = 0;
    std::snprintf(gCodeData, sizeof gCodeData, "%s", data);
    gCodeDataLength = int(std::strlen(data));
    EncodeDataBar(type);
}

[[gnu::noinline]] int ZintOnce(zint_symbol *symbol, int symbology, const char *data, const char *primary, int mode) {
    ZBarcode_Clear(symbol);
    symbol->symbology = symbology;
    symbol->input_mode = GS1_MODE;
    symbol->option_1 = mode;
    if (primary) std::snprintf(symbol->primary, sizeof symbol->primary, "%s", primary);
    return ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data), int(std::strlen(data)));
}

void EncodeZint(benchmark::State &state, int symbology, const char *data, const char *primary, int mode) {
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        const int rc = ZintOnce(symbol, symbology, data, primary, mode);
        if (rc >= ZINT_ERROR) state.SkipWithError(symbol->errtxt);
        benchmark::DoNotOptimize(symbol->encoded_data);
    }
    ZBarcode_Delete(symbol);
}

void BM_ExpandedVintrel(benchmark::State &state) {
    for (auto _ : state) {
        OursOnce(kExpandedOurs, kDataBarExpanded, 5);
        if (gDataBarError) state.SkipWithError("refused");
        benchmark::DoNotOptimize(gCodeData);
    }
}
BENCHMARK(BM_ExpandedVintrel);

void BM_ExpandedZint(benchmark::State &state) {
    EncodeZint(state, BARCODE_DBAR_EXP, kExpandedZint, nullptr, 0);
}
BENCHMARK(BM_ExpandedZint);

void BM_CcaCompositeVintrel(benchmark::State &state) {
    for (auto _ : state) {
        OursOnce(kCompositeOurs, kDataBar14, 0);
        if (gDataBarError) state.SkipWithError("refused");
        benchmark::DoNotOptimize(gCodeData);
    }
}
BENCHMARK(BM_CcaCompositeVintrel);

void BM_CcaCompositeZint(benchmark::State &state) {
    EncodeZint(state, BARCODE_DBAR_OMN_CC, kCompositeZint, kCompositeLinear, 1);
}
BENCHMARK(BM_CcaCompositeZint);

} // namespace

BENCHMARK_MAIN();
