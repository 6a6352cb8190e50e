// Code 39, Code 93, Codabar, Telepen, MSI, Pharmacode and RM4SCC: MakeBarcode against zint's
// ZBarcode_Encode on the same data. Each pair runs the same data through both; the ratio of
// their times is the figure of interest.
#include "output/drawsymbol.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>

struct LinearCase {
    int family, variant, noCheck;
    const char *data;  // as typed into our data field
    int zintSymbology; // zint's type for the same symbol
    int zintOption2;   // zint's check-digit option (0 none)
    const char *zintData;
};

// Comparable symbols: the same characters and check characters on both sides.
static const LinearCase kCases[] = {
    {6, 0, 0, "CODE39 VINTREL-2024", BARCODE_CODE39, 1, "CODE39 VINTREL-2024"},
    {28, 0, 0, "CODE93 VINTREL-2024", BARCODE_CODE93, 0, "CODE93 VINTREL-2024"},
    {8, 0, 1, "A40156B", BARCODE_CODABAR, 0, "A40156B"},
    {36, 0, 0, "TELEPEN1972", BARCODE_TELEPEN, 0, "TELEPEN1972"},
    {35, 0, 0, "1234567890", BARCODE_MSI_PLESSEY, 1, "1234567890"},
    {17, 0, 0, "131070", BARCODE_PHARMA, 0, "131070"},
    {30, 0, 0, "SN34RD1A", BARCODE_RM4SCC, 0, "SN34RD1A"},
};

// One symbol each; kept out of line so that bench/count.py can count one call's instructions.
[[gnu::noinline]] static int OursOnce(const LinearCase &c, int length) {
    gMagnification = 100;
    gBarHeight = 15;
    gCodeFamily = c.family;
    gCodeVariant = c.variant;
    gNoCheckDigit = c.noCheck;
    SplitCodeText(c.data, length, "", 0);
    return MakeBarcode();
}

[[gnu::noinline]] static int ZintOnce(zint_symbol *symbol, const LinearCase &c, int length) {
    ZBarcode_Clear(symbol);
    symbol->symbology = c.zintSymbology;
    symbol->option_2 = c.zintOption2;
    return ZBarcode_Encode(symbol, (const unsigned char *)c.zintData, length);
}

static void BM_MakeBarcode(benchmark::State &state) {
    const LinearCase &c = kCases[state.range(0)];
    ResetSymbologyGlobals();
    ResetOutputGlobals();
    const int length = int(std::strlen(c.data));
    for (auto _ : state)
        benchmark::DoNotOptimize(OursOnce(c, length));
    state.SetLabel(std::to_string(c.family) + " " + c.data);
}
BENCHMARK(BM_MakeBarcode)->DenseRange(0, int(sizeof kCases / sizeof kCases[0]) - 1);

static void BM_Zint(benchmark::State &state) {
    const LinearCase &c = kCases[state.range(0)];
    const int length = int(std::strlen(c.zintData));
    // The symbol record is made once and cleared for each call, as ours lives for the run.
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZintOnce(symbol, c, length));
    ZBarcode_Delete(symbol);
    state.SetLabel(std::to_string(c.zintSymbology) + " " + c.zintData);
}
BENCHMARK(BM_Zint)->DenseRange(0, int(sizeof kCases / sizeof kCases[0]) - 1);

BENCHMARK_MAIN();
