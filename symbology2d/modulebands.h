// The band form of matrix symbols in the element buffer, shared by Data Matrix, QR Code and
// the zint symbols.
#pragma once

#include <cstdint>

// Writes a module grid (rows x width bytes, row-major, row 0 at the top, non-zero = dark) into
// gElementBuffer from its start: bands of four module rows, one code 101 + 8 x (first row dark)
// + 4 x (second) + 2 x (third) + 1 x (fourth) per module column, rows below the symbol light,
// 13 after each band and an uncounted NUL after the last band.
void WriteModuleBands(const uint8_t *grid, int width, int rows);
