// QR Code, Data Matrix and PDF417 encoding, ours side by side with zint on the same data.
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/datamatrix.h"
#include "symbology2d/pdf417front.h"
#include "symbology2d/qrcode.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <string>

namespace {

// A short label text and a longer mixed text (letters, digits, punctuation).
std::string Data(int which) {
    // Selector 0 gives the 28-byte label; any other value gives the longer text built below.
    if (which == 0) return "VINTREL-2024-000123 Batch 42";
    std::string s;
    // Twelve entries, from "Lot 1000: widget (blue), qty=0; " to "Lot 1407: widget (blue), qty=33;
    // ", 392 bytes in all.
    for (int i = 0; i < 12; i++)
        s += "Lot " + std::to_string(1000 + i * 37) + ": widget (blue), qty=" + std::to_string(i * 3) + "; ";
    return s;
}

void Label(benchmark::State &state, const std::string &data) {
    state.SetLabel(std::to_string(data.size()) + " bytes");
}

// One symbol each (the *Once routines); kept out of line so that bench/count.py can count one
// call's instructions.
[[gnu::noinline]] void ZintOnce(zint_symbol *symbol, int symbology, int option1, int option3, const std::string &data) {
    // The caller reuses one symbol for the whole loop, so the last call's result is dropped before
    // the next encode.
    ZBarcode_Clear(symbol);
    symbol->symbology = symbology;
    symbol->option_1 = option1;
    symbol->option_3 = option3;
    // DATA_MODE has zint take the bytes as they stand, without treating them as UTF-8.
    symbol->input_mode = DATA_MODE;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.data()), int(data.size()));
}

[[gnu::noinline]] void QrOursOnce(std::string &copy) {
    // Back to zero on each call, so that no count carries over from the symbol before.
    gElementCount = 0;
    EncodeQrCode(copy.data(), int(copy.size()), 1, 0, 1, -1);
}

void BM_QrOurs(benchmark::State &state) {
    const std::string data = Data(int(state.range(0)));
    // The encoder is handed a writable pointer, so it gets a copy; the label's size comes from the
    // untouched data.
    std::string copy = data;
    for (auto _ : state) {
        QrOursOnce(copy);
        // Using a result keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(gElementBuffer[0]);
    }
    Label(state, data);
}

void BM_QrZint(benchmark::State &state) {
    const std::string data = Data(int(state.range(0)));
    // Made once outside the loop, so that creating and deleting the symbol is not timed.
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        ZintOnce(symbol, BARCODE_QRCODE, 2 /* level M */, 0, data);
        benchmark::DoNotOptimize(symbol->encoded_data[0][0]);
    }
    ZBarcode_Delete(symbol);
    Label(state, data);
}

[[gnu::noinline]] void DataMatrixOursOnce(std::string &copy) {
    EncodeDataMatrix(copy.data());
}

void BM_DataMatrixOurs(benchmark::State &state) {
    const std::string data = Data(int(state.range(0)));
    std::string copy = data;
    // The second field is emptied in both its text and its length, once and untimed, before the
    // first encode.
    gSecondField[0] = 0;
    gSecondFieldLength = 0;
    for (auto _ : state) {
        DataMatrixOursOnce(copy);
        benchmark::DoNotOptimize(gElementBuffer[0]);
    }
    Label(state, data);
}

void BM_DataMatrixZint(benchmark::State &state) {
    const std::string data = Data(int(state.range(0)));
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        // -1 leaves option 1 to zint; DM_SQUARE keeps its automatic size choice to square symbols.
        ZintOnce(symbol, BARCODE_DATAMATRIX, -1, DM_SQUARE, data);
        benchmark::DoNotOptimize(symbol->encoded_data[0][0]);
    }
    ZBarcode_Delete(symbol);
    Label(state, data);
}

[[gnu::noinline]] void Pdf417OursOnce(const std::string &data) {
    // The extra byte is the terminating NUL, so gCodeData must hold 393 bytes for the longer text.
    // This copy is part of the timed work.
    std::memcpy(gCodeData, data.c_str(), data.size() + 1);
    MakePdf417();
}

void BM_Pdf417Ours(benchmark::State &state) {
    const std::string data = Data(int(state.range(0)));
    for (auto _ : state) {
        Pdf417OursOnce(data);
        benchmark::DoNotOptimize(gElementBuffer[0]);
    }
    Label(state, data);
}

void BM_Pdf417Zint(benchmark::State &state) {
    const std::string data = Data(int(state.range(0)));
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        ZintOnce(symbol, BARCODE_PDF417, -1, 0, data);
        benchmark::DoNotOptimize(symbol->encoded_data[0][0]);
    }
    ZBarcode_Delete(symbol);
    Label(state, data);
}

} // namespace

// Argument 0 runs the short label and 1 the longer text, the same for both sides of each pair.
BENCHMARK(BM_QrOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_QrZint)->Arg(0)->Arg(1);
BENCHMARK(BM_DataMatrixOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_DataMatrixZint)->Arg(0)->Arg(1);
BENCHMARK(BM_Pdf417Ours)->Arg(0)->Arg(1);
BENCHMARK(BM_Pdf417Zint)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
