// Module matrices from the element buffer's band and stacked rows, and their rasters.
#include "tests/support/matrix.h"

#include "symbology/elements.h"

// Rebuilds module matrices from the element buffer and draws them for a reader. BandModules
// unpacks four rows from each band code, StackedModules takes one module from each code, and
// RasterizeModules scales either result to pixels.
ModuleMatrix BandModules() {
    ModuleMatrix rows;
    std::vector<std::vector<bool>> band(4);
    auto flush = [&]() {
        if (band[0].empty()) return;
        for (auto &r : band) {
            rows.push_back(r);
            r.clear();
        }
    };
    for (int i = 0; i < gElementCount; i++) {
        const uint8_t c = gElementBuffer[i];
        if (c == kRowEnd) {
            flush();
        } else if (c >= kElemBandFirst && c <= kElemBandLast) {
            // Code 110 gives mask 9, binary 1001: the top and bottom modules are dark, the middle
            // two light.
            const int mask = c - kElemBandFirst;
            band[0].push_back(mask & 8);
            band[1].push_back(mask & 4);
            band[2].push_back(mask & 2);
            band[3].push_back(mask & 1);
        }
    }
    // Takes in a last band without a closing kRowEnd; after a closed band it adds nothing.
    flush();
    return rows;
}

ModuleMatrix StackedModules() {
    ModuleMatrix rows(1);
    for (int i = 0; i < gElementCount; i++) {
        const uint8_t c = gElementBuffer[i];
        if (c == kRowEnd)
            rows.emplace_back();
        else
            rows.back().push_back(GetElementWidth(c) > 0);
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

Raster RasterizeModules(const ModuleMatrix &modules, int scale, const std::vector<int> &rowHeight, int quiet) {
    Raster r;
    size_t columns = 0;
    int rowsHigh = 0;
    for (size_t i = 0; i < modules.size(); i++) {
        columns = std::max(columns, modules[i].size());
        // Rows beyond the list repeat its last height, so {8} makes every row 8 modules high.
        rowsHigh += i < rowHeight.size() ? rowHeight[i] : (rowHeight.empty() ? 1 : rowHeight.back());
    }
    if (columns == 0) return r;
    // The widest row sets the width; shorter rows stay white on the right.
    r.width = int(columns + 2 * quiet) * scale;
    r.height = (rowsHigh + 2 * quiet) * scale;
    r.pixels.assign(size_t(r.width) * size_t(r.height), 255);
    int y0 = quiet * scale;
    for (size_t i = 0; i < modules.size(); i++) {
        // This must follow the same height rule as the sum above, or rows would run past the
        // bitmap.
        const int h = (i < rowHeight.size() ? rowHeight[i] : (rowHeight.empty() ? 1 : rowHeight.back())) * scale;
        for (size_t x = 0; x < modules[i].size(); x++) {
            if (!modules[i][x]) continue;
            for (int y = y0; y < y0 + h; y++)
                for (int px = 0; px < scale; px++)
                    r.pixels[size_t(y) * r.width + (quiet + x) * scale + px] = 0;
        }
        y0 += h;
    }
    return r;
}
