// Printing a label sheet to PDF: 1, 100, 1,000 and 10,000 labels of a 3 x 8 sheet on A4 (70 x
// 37 mm labels), each with a Code 128 serial number and a serial text line, printed by the print
// loop to the stand-in's "PDF file" printer at 600 dpi; time per label, the PDF's size and the
// process's peak memory after each count (flat when the memory does not grow with the labels).
// The first job of each count renders its first page with Ghostscript and reads it with zbarimg;
// the benchmark fails when the first label's serial number is not read.
//
// The peer's figures for the same sheet (glabels-3-batch, quoted, not run here): 0.5 ms per label
// and a PDF of 262 KB for 1,000 labels.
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
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A serial item counting from 00001 with the prefix.
void AddItem(int kind, const Rect &bounds, const std::string &prefix) {
    LayoutItem *item = gItems[labelbench::AddSerialItem(kind, bounds, prefix, "00001", "99999")];
    if (kind == kItemBarcode) {
        item->magnification = 6000; // 60 %: the symbol and its quiet zones fit the 70 mm label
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

// The sheet and its two items, the serial numbers from the start.
void MakeSheet() {
    labelbench::ResetLabelState();
    ResetPrintLoopGlobals();
    gSheet = SheetLayout{0, 0, 3, 8, 0, 0, 1984, 1049, 0, 0, 65535, 65535, 65535, -1, 0, 0, 0};
    AddItem(kItemBarcode, Rect{12, 10, 12, 10}, "SN");
    AddItem(kItemText, Rect{12, 80, 190, 95}, "No. ");
    InstallLayoutDrawingHooks();
}

// The PDF the job left in the folder, or "".
std::string PrintedFile(const std::string &folder) {
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") return entry.path();
    return "";
}

// What zbarimg reads on the PDF's first page rendered at 300 dpi.
std::string DecodeFirstPage(const std::string &pdf) {
    const std::string png = pdf + ".png";
    const std::string gs = "gs -q -dNOPAUSE -dBATCH -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=pnggray -r300 "
                           "-sOutputFile='" +
                           png + "' '" + pdf + "' >/dev/null 2>&1";
    if (std::system(gs.c_str()) != 0) return "";
    std::string text;
    if (FILE *p = popen(("zbarimg -q --raw '" + png + "' 2>/dev/null").c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p))
            text += line;
        pclose(p);
    }
    std::remove(png.c_str());
    return text;
}

void BM_PrintSheetToPdf(benchmark::State &state) {
    const int labels = int(state.range(0));
    const std::string home = MakeScratchFolders();
    const std::string printed = home + "/printed";
    uintmax_t bytes = 0;
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        MakeSheet();
        state.ResumeTiming();
        gLabelsToPrint = labels;
        gPagesToPrint = (labels + 23) / 24;
        const int result = PrintLabels(kPrintPrinter);
        state.PauseTiming();
        const std::string pdf = PrintedFile(printed);
        if (result != kPrintDone || pdf.empty()) {
            state.SkipWithError("the job failed");
            break;
        }
        bytes = std::filesystem::file_size(pdf);
        if (!checked) {
            if (std::getenv("VINTREL_BENCH_KEEP")) std::filesystem::copy_file(pdf, pdf + ".kept");
            const std::string read = DecodeFirstPage(pdf);
            if (read.find("SN00001") == std::string::npos) {
                state.SkipWithError(("the first page does not read SN00001: " + read).c_str());
                break;
            }
            checked = true;
        }
        DisposeItemList(gItems, &gSheet);
        std::filesystem::remove(pdf);
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.SetItemsProcessed(state.iterations() * labels);
    state.counters["per_label"] =
        benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pdf_KB"] = double(bytes) / 1024;
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    if (!std::getenv("VINTREL_BENCH_KEEP")) std::filesystem::remove_all(home);
}
BENCHMARK(BM_PrintSheetToPdf)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
