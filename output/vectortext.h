// The human-readable text that RenderSymbolVector writes with a symbol: captions above the bars,
// the text of matrix symbols, the DataBar coupon caption and text, the add-on digits with the
// light-margin mark, and the human-readable line of linear symbols. Each entry receives the
// renderer's state of the call; the texts are filled outline paths, never font text.
#pragma once

#include <cstdint>

// What the renderer shares with the text writers during one call (points unless stated).
struct VectorSymbolState {
    double m = 1;            // gMagnification / 100
    double k = 1;            // width factor of the family
    double runningY = 0;     // the running y (points); the matrix branch keeps its own in export units
    int textSize = 0;        // human-readable text size (points)
    int captionOffset = 0;   // added, as micrometres, to the start of the caption lines
    double width = 0;        // width of the symbol area
    int left = 0;            // x of the item's left edge
    int itemIndex = 0;       // the barcode item in gItems
    double margin = 0;       // gInset + gBearerOffset
    int bottom = 0;          // y of the item's bottom edge
    double textReserve = 0;  // the text reserve R of linear symbols
    bool symbolFont = true;  // the human-readable font is the symbol font ("VintrelAB" or "Vintrel")
    bool textAbove = false;  // the human-readable line stands above the bars (linear symbols)
    int textAboveY = 0;      // its y, when textAbove
    int32_t addOnStart = -1; // micrometres at 100 % from the row start to the first raised bar; -1 none
    int lastTopOffset = 0;   // top offset of the last bar written
    bool ocrCaption = false; // the caption (and the matrix text) takes the OCR-A glyphs
};

// Captions above the bars; may lower state.runningY.
void WriteVectorCaptions(VectorSymbolState &state);
// The text of a matrix symbol above it (before its background) and below it (after its modules).
void WriteMatrixTextAbove(VectorSymbolState &state);
void WriteMatrixTextBelow(VectorSymbolState &state);
// The coupon caption of DataBar variant 7 before its rows: true when written (it then sets
// state.runningY for the rows).
bool WriteDataBarCouponCaption(VectorSymbolState &state);
// The text of a DataBar symbol after its rows.
void WriteDataBarText(VectorSymbolState &state);
// The add-on digits and the light-margin mark after the bars of a linear symbol.
void WriteAddOnDigits(VectorSymbolState &state);
// The human-readable line of a linear symbol.
void WriteLinearHumanLine(VectorSymbolState &state);
