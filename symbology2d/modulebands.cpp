// The module-band writer every matrix symbol goes through: a module grid into band glyphs.
#include "symbology2d/modulebands.h"

#include "symbology/elements.h"

void WriteModuleBands(const uint8_t *grid, int width, int rows) {
    gElementCount = 0;
    for (int r = 0; r < rows; r += 4) {
        for (int c = 0; c < width; c++) {
            int mask = 0;
            for (int k = 0; k < 4; k++)
                if (r + k < rows && grid[(r + k) * width + c]) mask |= 8 >> k;
            AppendElement(kElemBandFirst + mask);
        }
        AppendElement(kRowEnd);
    }
    if (gElementCount < kElementBufferSize) gElementBuffer[gElementCount] = 0;
}
