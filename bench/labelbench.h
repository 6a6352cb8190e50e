// What the label benchmarks share: a fresh layout state and serial-number items added to the
// document as the palette stores them.
#pragma once

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/drawsymbol.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "symbology2d/reset.h"

#include <cstring>
#include <string>

namespace labelbench {

// The globals a label job reads, at their start-up values.
inline void ResetLabelState() {
    ResetSymbologyGlobals();
    ResetSymbology2dGlobals();
    ResetFrameGlobals();
    ResetLayoutGlobals();
    ResetRenderGlobals();
    ResetOutputGlobals();
}

inline void SetField(char *field, const std::string &text) {
    std::memset(field, 0, kItemFieldBytes);
    std::memcpy(field, text.data(), text.size());
}

// Appends a serial item (a Code 128 barcode or a text) counting from `start` up to `end` with the
// prefix; its index.
inline int AddSerialItem(int kind, const Rect &bounds, const std::string &prefix, const std::string &start,
                         const std::string &end) {
    NewLayoutItem();
    const int n = gSheet.lastItemIndex;
    LayoutItem *item = gItems[n];
    item->kind = int16_t(kind);
    SetItemDefaults(n);
    item->bounds = bounds;
    if (kind == kItemBarcode) {
        SelectCodeTypeByName("Code 128");
        item->family = int16_t(gCodeFamily);
        item->variant = int16_t(gCodeVariant);
    }
    item->humanSource = int16_t(1 + kDataSerial * 2);
    SetField(item->data, start + "\v" + prefix + "\v");
    SetField(item->itemTemplate, start + "\v" + prefix + "\v");
    SetField(item->serialIncrement, std::string(start.size() - 1, '0') + "1");
    SetField(item->serialEnd, end);
    item->dataLength = int32_t(prefix.size() + start.size());
    return n;
}

} // namespace labelbench
