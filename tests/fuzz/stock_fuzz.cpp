// The label stock catalogue "Label\Labels.tmp" and sheet templates from outside. The first byte
// chooses the row loaded; the rest is the catalogue, whose chosen stock is applied to the sheet as
// a double click does, and also read as a sheet template.
#include "frame/startvalues.h"
#include "layout/globals/sheet.h"
#include "layout/printsetup.h"
#include "layout/stock.h"
#include "layout/units.h"
#include "platform/answers/answers.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size < 1 || size > (1u << 16)) return 0;
    SetStartUpValues();
    mkdir((FuzzHome() + "/Label").c_str(), 0700);
    WriteFuzzFile(FuzzHome() + "/Label/Labels.tmp", data + 1, size - 1);
    gStockSelection = data[0] % 8;
    char text[kStockTextSize + 16];
    std::memset(text, 0, sizeof text);
    const int count = ReadLabelStockCatalogue(text, 0);
    if (count < 0) std::abort();
    if (!std::memchr(text, 0, kStockTextSize)) std::abort(); // the list text overran its size
    ApplySheetSetup();
    UpdatePrintCounts();

    WriteFuzzFile(FuzzHome() + "/sheet.tpl", data + 1, size - 1);
    StandInQueueAnswer((FuzzHome() + "/sheet.tpl").c_str());
    OpenSheetTemplate();
    ApplySheetSetup();
    UpdatePrintCounts();
    return 0;
}
