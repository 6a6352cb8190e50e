// Rasterising stacked and two-dimensional symbols of the element buffer for the readers.
#pragma once

#include "tests/support/decode.h"

#include <vector>

// Module matrix of a symbol: true = dark.
typedef std::vector<std::vector<bool>> ModuleMatrix;

// Matrix symbols: bands of four module rows, one code 101 + mask per module column (8 the top
// row), 13 after each band. Returns the module rows.
ModuleMatrix BandModules();

// Stacked symbols: one code per module (a code with positive width is dark), one row per line.
ModuleMatrix StackedModules();

// A raster of a module matrix: each module `scale` pixels wide and `rowHeight[r]` modules
// high (1 when rowHeight is empty), with a quiet zone of `quiet` modules all round.
Raster RasterizeModules(const ModuleMatrix &modules, int scale = 4, const std::vector<int> &rowHeight = {},
                        int quiet = 4);
