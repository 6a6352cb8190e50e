// UPC-A, UPC-E, ISBN, ISSN, ITF-14, Code 128, GS1-128 and Codablock F: MakeBarcode against
// zint's ZBarcode_Encode on the same data. Each pair runs the same symbol through both; the
// ratio of their times is the figure of interest. (Ours also repeats the bar rows to the bar
// height and writes the human-readable row; zint makes the module rows only.)
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <string>

struct LinearCase {
    const char *name;
    int family, variant;
    const char *data;  // as typed into our data field
    int zintSymbology; // zint's type for the same symbol
    const char *zintData;
};

// Comparable symbols: the same characters and check characters on both sides (ISSN as the
// EAN-13 it is; GS1 AIs in zint's square brackets).
static const LinearCase kCases[] = {
    {"UPC-A", 10, 0, "03600029145", BARCODE_UPCA, "03600029145"},
    {"UPC-E", 11, 0, "04210000526", BARCODE_UPCE, "0425261"},
    {"ISBN", 1, 0, "030640615", BARCODE_ISBNX, "0306406152"},
    {"ISSN", 2, 0, "031784703", BARCODE_EANX, "977031784703"},
    {"ITF-14", 4, 0, "1540014128876", BARCODE_ITF14, "1540014128876"},
    {"Code128", 5, 0, "Code128 ABC 1234567890", BARCODE_CODE128, "Code128 ABC 1234567890"},
    {"GS1-128", 7, 0, "(01)09501101530003(10)ABC123(21)XYZ", BARCODE_GS1_128, "[01]09501101530003[10]ABC123[21]XYZ"},
    {"CodablockF", 39, 0, "CODABLOCKF0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", BARCODE_CODABLOCKF,
     "CODABLOCKF0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
};

// One symbol each; kept out of line so that bench/count.py can count one call's instructions.
[[gnu::noinline]] static int OursOnce(const LinearCase &c, int length) {
    gMagnification = 100;
    gBarHeight = 15;
    gCodeFamily = c.family;
    gCodeVariant = c.variant;
    SplitCodeText(c.data, length, "", 0);
    return MakeBarcode();
}

[[gnu::noinline]] static int ZintOnce(zint_symbol *symbol, const LinearCase &c, int length) {
    ZBarcode_Clear(symbol);
    symbol->symbology = c.zintSymbology;
    return ZBarcode_Encode(symbol, (const unsigned char *)c.zintData, length);
}

static void BM_MakeBarcode(benchmark::State &state) {
    const LinearCase &c = kCases[state.range(0)];
    ResetSymbologyGlobals();
    const int length = int(std::strlen(c.data));
    for (auto _ : state)
        benchmark::DoNotOptimize(OursOnce(c, length));
    state.SetLabel(c.name);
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
    state.SetLabel(c.name);
}
BENCHMARK(BM_Zint)->DenseRange(0, int(sizeof kCases / sizeof kCases[0]) - 1);

BENCHMARK_MAIN();
