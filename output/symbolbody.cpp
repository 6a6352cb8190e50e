// The single-code body: placement, background box and the symbol through RenderSymbolVector.
#include "output/symbolbody.h"

#include <cmath>

#include "frame/globals.h"
#include "layout/sheet.h"
#include "output/barwriters.h"
#include "output/colours.h"
#include "output/colourwriters.h"
#include "output/exportdoc.h"
#include "output/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "output/symbolwidth.h"
#include "output/vectorsymbol.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

// Families whose human-readable text is twice the usual size.
static bool TakesDoubleTextSize(int f) {
    // The first test is a range, so it depends on the numeric order of the family constants: one
    // placed between kFamilyItf and kFamilyCodabar is doubled too.
    return (f >= kFamilyItf && f <= kFamilyCodabar) || f == kFamilySick || f == kFamilyPharmacode;
}

int WriteSingleSymbolBody(double offsetX, double offsetY) {
    (void)offsetX;
    (void)offsetY;
    const int format = gOutputFormat;
    const double m = gMagnification / 100;
    const int family = gCodeFamily;
    const bool matrix = IsTwoDimensionalFamily(family);

    // Item 0's rectangle in a label of its own size, or the symbol's box.
    Rect item{0, 0, int32_t(std::ceil(gExportBoxWidth)), int32_t(std::ceil(gExportBoxHeight))};
    if (gSheet.lastItemIndex >= 0 && gItems[0]) item = gItems[0]->bounds;
    Rect R;
    FlipRectVertically(item.bottom, &item, &R);

    // Truncated to whole points: at 125 % the usual 10 gives 12 (from 12.5), the doubled 20 gives
    // 25.
    const int F = int(std::trunc((TakesDoubleTextSize(family) ? 20 : 10) * gMagnification / 100));
    const double bw = gBearerLineWidth;
    double Wi = R.right - R.left;
    // Thousandths of a millimetre to points: a width of 25400 at 200 % gives 144. Only the symbol
    // scales with m; bearer lines, inset and extra margin are added unscaled, once per side.
    double E = MeasureSymbolWidth() / 25400 * 72 * m + 2 * bw + 2 * gInset + 2 * gExtraMargin + R.left;
    if (!matrix) E += 2;
    // A matrix symbol uses this measured extent as width and, through H, as height; the rectangle
    // then gives only its origin.
    if (matrix) Wi = E;
    const double H = matrix ? E : gBarHeight * kBarPointsPerMm + 2 * bw + 2 * gInset;
    const int T = matrix ? 0 : F;

    gBarYCorrection = 0;
    // Twice the fraction of the bearer offset: 3.25 gives 0.5. It must be set before the
    // background box, whose top includes it.
    if (gSizeOptions & 4) gBarYCorrection = 2 * (gBearerOffset - std::trunc(gBearerOffset));
    // Opens a glyph procedure; everything written up to the closing "}def" becomes its content.
    if (format == kFormatType3PostScript) ExportWriteText("/six {3237 0 -429 -353 3419 7409 Cache\r");
    WriteSymbolColour(kColourObjectStart);
    if (!gTransparent && format != kFormatType3PostScript && !matrix) {
        int c = gBackgroundCyan, mg = gBackgroundMagenta, y = gBackgroundYellow, k = gBackgroundBlack;
        if (gSheet.lastItemIndex >= 0 && gItems[0]) {
            // The item stores black first, unlike the cyan-first order WriteCmykColour is given.
            k = gItems[0]->background[0];
            c = gItems[0]->background[1];
            mg = gItems[0]->background[2];
            y = gItems[0]->background[3];
        }
        WriteCmykColour(kCmykProcessFill, c, mg, y, k);
        WriteFilledRectPath(R.left, R.bottom + gBarHeight * kBarPointsPerMm + gHumanTextBaseline + gBarYCorrection,
                            gExportBoxWidth, R.bottom, 0);
    }
    // Switched on only after the background box, and off again after the symbol so that later
    // marks don't inherit it.
    const bool overprint = gOverprint == 1 && format != kFormatType3PostScript && format != kFormatPdf13;
    if (overprint) ExportWriteText("1 O\r");
    const double margin = gInset + gBearerOffset;
    if (matrix)
        RenderSymbolVector(F, 0, H, Wi - gInset, R.left, 0, margin, R.bottom);
    else
        RenderSymbolVector(F, R.bottom, R.top - T, std::trunc(Wi) - gInset, R.left, 0, margin, R.bottom);
    if (overprint) ExportWriteText("0 O\r");
    if (format == kFormatType3PostScript) ExportWriteText("Fill }def\r");
    return WriteBodyEnd();
}
