// The human-readable text of the vector symbol renderer. The symbol's text is not written into
// vector files yet: these entries write nothing and leave the renderer's state as it is, so the
// bars and modules come out alone.
#include "output/vectortext.h"

void WriteVectorCaptions(VectorSymbolState &state) {
    (void)state;
}

void WriteMatrixTextAbove(VectorSymbolState &state) {
    (void)state;
}

void WriteMatrixTextBelow(VectorSymbolState &state) {
    (void)state;
}

bool WriteDataBarCouponCaption(VectorSymbolState &state) {
    (void)state;
    return false;
}

void WriteDataBarText(VectorSymbolState &state) {
    (void)state;
}

void WriteAddOnDigits(VectorSymbolState &state) {
    (void)state;
}

void WriteLinearHumanLine(VectorSymbolState &state) {
    (void)state;
}
