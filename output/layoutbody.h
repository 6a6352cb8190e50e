// The body of a label in a vector export: every item of the layout in table order, as text
// objects (text items, barcodes written as font text), symbols (through the symbol frame) and
// shapes (frames, filled rectangles and ovals, lines) in the operators of the dialect.
//
// Coordinates are export coordinates in points from the label's lower-left corner, y upwards.
#pragma once

#include <string>

#include "output/vectorsymbol.h"
#include "toolbox/types.h"

// Writes every item of gItems (0 to gSheet.lastItemIndex), the label moved to (offsetX, offsetY)
// on the sheet, then the body end. In single-code mode (no label width) the current symbol is
// written, in item 0's rectangle or alone in its export box. Returns 0.
int WriteLayoutBody(double offsetX, double offsetY);

// A rectangle frame w thick: in the newer dialects a filled compound path, centred on the left
// and right edges and inside the top and bottom ones; else a stroked path. Returns 0.
int WriteRectFrame(double left, double top, double right, double bottom, double lineWidth);
// The oval inscribed in the rectangle, filled. Returns 0.
int WriteFilledOvalPath(int left, int top, int right, int bottom, int lineWidth);
// The frame of that oval, w thick, centred on it. Returns 0.
int WriteOvalFrame(int left, int top, int right, int bottom, int lineWidth);
// A stroked line from (x1, y1) to (x2, y2) in the stroke colour. Returns 0.
int WriteLineItemPath(int x1, int y1, int x2, int y2, int lineWidth);

// The symbol colour of item `index` (the current symbol colour when there is no such item).
Cmyk ItemSymbolColour(int index);
// 1 when the current barcode is written as font text: a bar height above 0 and at most 2 mm,
// outside the families that are always drawn as symbols.
bool IsFontTextBarcode();
// The text run of the made code data: its characters, without the terminating zero.
void WriteCodeDataRun();
// A shape item of the kind (rectangle, oval, filled ones, line) in R with the current line width;
// other kinds write nothing.
void WriteShapeItem(int kind, const Rect &R, int itemIndex);
// The text of a text item as its extra data holds it, with a linked-text reference resolved.
std::string ItemTextWithLinks(int itemIndex);
