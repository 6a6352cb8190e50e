// Reading a sample's symbol back from the element buffer with the reader its row names.
#include "symbology/elements.h"
#include "tests/support/code_type_samples.h"
#include "tests/support/decode.h"
#include "tests/support/matrix.h"

// The rows of module codes (one code per module, 190 dark and 59 light) as a module matrix,
// leaving out any text row.
static ModuleMatrix ModuleRows() {
    ModuleMatrix rows;
    for (const auto &row : ElementRows()) {
        bool modules = !row.empty();
        std::vector<bool> line;
        for (uint8_t c : row) {
            if (c != 59 && !(c >= kElemEanBar1 && c < kElemEanBar1 + 6)) modules = false;
            line.push_back(GetElementWidth(c) > 0);
        }
        if (modules) rows.push_back(line);
    }
    return rows;
}

DecodedSymbol DecodeSample(const TypeCase &c) {
    switch (c.reader) {
    case kLinear:
        return DecodeLinearSymbol(c.format);
    case kStacked: {
        const ModuleMatrix rows = ModuleRows();
        // A single row is drawn full height; stacked rows a few modules each.
        return DecodeRaster(RasterizeModules(rows, 3, {rows.size() == 1 ? 40 : 8}, 10), c.format);
    }
    case kMatrix:
        return DecodeRaster(RasterizeModules(BandModules(), 4), c.format);
    case kNoReader:
        break;
    }
    return {};
}
