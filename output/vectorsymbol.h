// The vector symbol renderer: the element buffer of the current symbol as filled shapes in the
// open export file (every dialect of gOutputFormat), with its texts through output/vectortext.h.
#pragma once

#include <cstdint>

// Writes the current symbol. textSize: human-readable size in points; captionOffset: micrometres
// added to the start of the caption lines; top: y in points where the running y starts (page
// coordinates, y upwards); width: width in points of the symbol area; left: x in points of the
// item's left edge; itemIndex: the item in gItems (its background colour); margin: gInset +
// gBearerOffset (points); bottom: y in points of the item's bottom edge.
void RenderSymbolVector(int textSize, int captionOffset, double top, double width, int left, int itemIndex,
                        double margin, int bottom);

// A filled rectangle path: the line width as a whole number and " w", the corners (x1, y1),
// (x1, y2), (x2, y2), (x2, y1) and back, then "f" ("l" for the lines in PDF). Returns 0.
int WriteFilledRectPath(double x1, double y1, double x2, double y2, double lineWidth);

// A colour in CMYK percentages.
struct Cmyk {
    int c, m, y, k;
};
// The background colour of item `index`, or the current background colour when there is no such
// item.
Cmyk ItemBackground(int index);

// Micrometres as export units (hundred-thousandths of a point), truncated.
int32_t MicronsToExportUnits(double microns);
