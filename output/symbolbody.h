// The body of a single-code vector export: the current symbol in item 0's rectangle (or in the
// symbol's own box), with its background box, written by the vector symbol renderer. It serves as
// the export's body writer (gOutputWriters.layoutBody) until the layout body writer, which writes
// every item of a label layout, is linked in; a label layout is not written by it.
#pragma once

// Writes the current symbol, then the body end. The offset is not used (one symbol, at the
// origin). Returns 0.
int WriteSingleSymbolBody(double offsetX, double offsetY);
