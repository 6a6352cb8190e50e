// Printing: 100 labels with serial numbers (a Code 128 serial barcode and a serial text on each
// label of a 2 x 8 sheet on A4) printed by the print loop to the stand-in's "PDF file" printer at
// 600 dpi, the PDF written to a scratch folder and removed after each job; time per label.
#include "bench/labelbench.h"
#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/printloop.h"
#include "layout/render.h"
#include "output/drawsymbol.h"
#include "output/saveoutput.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "symbology2d/reset.h"
#include "toolbox/memory.h"
#include "toolbox/printing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int kLabels = 100;

// A serial item counting from 0001 with the prefix.
void AddItem(int kind, const Rect &bounds, const std::string &prefix) {
    LayoutItem *item = gItems[labelbench::AddSerialItem(kind, bounds, prefix, "0001", "9999")];
    if (kind == kItemBarcode) {
        item->magnification = 10000;
        item->barHeight = 2000;
    } else {
        item->fontSize = 10;
    }
}

// A private home, data and settings folder, and the printer's output folder in it.
std::string MakeScratchFolders() {
    char pattern[] = "/tmp/vintrel-print-bench-XXXXXX";
    const std::string home = mkdtemp(pattern);
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        setenv(variable, home.c_str(), 1);
    ResetPlatformShell();
    const std::string printed = home + "/printed";
    std::filesystem::create_directories(printed);
    WriteProfileStringA("printing", "folder", printed.c_str());
    return home;
}

void BM_PrintLabelsToPdf(benchmark::State &state) {
    const std::string home = MakeScratchFolders();
    labelbench::ResetLabelState();
    ResetPrintLoopGlobals();
    gSheet = SheetLayout{132, 366, 2, 8, 71, 0, 2809, 961, 0, 0, 65535, 65535, 65535, -1, 0, 0, 0};
    AddItem(kItemBarcode, Rect{20, 20, 20, 20}, "SN");
    AddItem(kItemText, Rect{20, 75, 200, 90}, "No. ");
    InstallLayoutDrawingHooks();
    for (auto _ : state) {
        gLabelsToPrint = kLabels;
        gPagesToPrint = kLabels / 16 + 1;
        const int result = PrintLabels(kPrintPrinter);
        state.PauseTiming();
        if (result != kPrintDone) state.SkipWithError("the job failed");
        std::filesystem::remove_all(home + "/printed");
        std::filesystem::create_directories(home + "/printed");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
    state.counters["per_label"] = benchmark::Counter(double(kLabels), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
    state.SetLabel(std::string("serial after: ") + std::string(gItems[0]->data).substr(0, 4));
    DisposeItemList(gItems, &gSheet);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_PrintLabelsToPdf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
