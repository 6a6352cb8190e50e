// Label rendering: a sheet of 24 labels (3 across, 8 down, 64 x 34 mm each), each with a Code 128
// serial-number barcode, a serial-number text and a fixed text, printed into one recorded picture
// as the print preview records it; time per label. Also one label recorded as the layout picture.
#include "bench/labelbench.h"
#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/drawsymbol.h"
#include "output/saveoutput.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "symbology2d/reset.h"
#include "toolbox/memory.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int kAcross = 3, kDown = 8;
constexpr int kLabelWidth = 181, kLabelHeight = 96;  // points: 64 x 34 mm
constexpr int kSheetWidth = 595, kSheetHeight = 842; // A4

// The label layout of the sheet: a barcode, a serial text and a fixed text on each label.
void MakeLayout() {
    labelbench::ResetLabelState();
    gSheet.labelWidth = kLabelWidth * 10;
    gSheet.labelHeight = kLabelHeight * 10;
    gMagnification = 60;
    gBarHeight = 18;
    labelbench::AddSerialItem(kItemBarcode, Rect{6, 6, 6, 6}, "SN", "000001", "999999");
    gMagnification = 100;
    const int serial = labelbench::AddSerialItem(kItemText, Rect{6, 66, 120, 80}, "No. ", "000001", "999999");
    gItems[serial]->fontSize = 10;
    NewLayoutItem();
    const int fixed = gSheet.lastItemIndex;
    gItems[fixed]->kind = kItemText;
    SetItemDefaults(fixed);
    gItems[fixed]->bounds = Rect{6, 80, 175, 94};
    gItems[fixed]->fontSize = 9;
    Handle text = NewHandle(32);
    std::strcpy(reinterpret_cast<char *>(HLock(text)), "Vintrel label bench");
    HUnlock(text);
    gItems[fixed]->extra = text;
    InstallLayoutDrawingHooks();
    gPrintScale = 1;
}

void FreeLayout() {
    DisposeItemList(gItems, &gSheet);
    gOutputPicture = KillPicture(gOutputPicture);
}

void BM_RenderSheetOf24Labels(benchmark::State &state) {
    MakeLayout();
    for (auto _ : state) {
        SetPort(nullptr);
        Rect frame{0, 0, kSheetWidth, kSheetHeight};
        OpenPicture(&frame);
        for (int row = 0; row < kDown; row++)
            for (int column = 0; column < kAcross; column++)
                RenderLayout(20 + column * (kLabelWidth + 7), 30 + row * (kLabelHeight + 4), kRenderPrinter);
        PicHandle sheet = ClosePicture();
        benchmark::DoNotOptimize(sheet);
        KillPicture(sheet);
    }
    state.SetItemsProcessed(state.iterations() * kAcross * kDown);
    state.counters["per_label"] = benchmark::Counter(
        double(kAcross * kDown), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string("serial after: ") + gItems[0]->data);
    FreeLayout();
}
BENCHMARK(BM_RenderSheetOf24Labels)->Unit(benchmark::kMillisecond);

// One label recorded as the layout picture (the screen render), without a layout window.
void BM_RenderLayoutPicture(benchmark::State &state) {
    MakeLayout();
    gHideBatchDialogs = 1; // no "Preview" window: the render alone is timed
    gOutputKind = 2;       // nothing put on the clipboard
    for (auto _ : state) {
        RenderLayout(0, 0, kRenderScreen);
        benchmark::DoNotOptimize(gOutputPicture);
    }
    state.SetItemsProcessed(state.iterations());
    FreeLayout();
}
BENCHMARK(BM_RenderLayoutPicture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
