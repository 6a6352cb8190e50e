// Refusing a first row that does not fit the element buffer, so that no half symbol is drawn.
#include "symbology/rowlimit.h"

#include "symbology/elements.h"
#include "symbology/refusal.h"

// Alert 69 of list 136: "Barcode too large for memory, reduce scale by half."
constexpr int kTooLargeAlert = 69;

bool RefuseOverfullRow(int start) {
    (void)start;
    // One code must stay free for the row end that ExtendBarRows writes.
    if (gElementCount < kElementBufferSize && !gElementOverflow) return false;
    RefuseData(kTooLargeAlert);
    return true;
}
