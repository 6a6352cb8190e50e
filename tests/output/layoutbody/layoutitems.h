// Helpers of the layout body tests: items of a label made as the layout window makes them.
#pragma once

#include <cstring>
#include <string>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "toolbox/memory.h"

// A handle holding the text and its terminating zero, as a text item's extra data.
inline Handle TextHandle(const std::string &text) {
    Handle h = NewHandle(int32_t(text.size() + 1));
    std::memcpy(HLock(h), text.c_str(), text.size() + 1);
    HUnlock(h);
    return h;
}

// A new item of the kind with its defaults in the bounds (points from the label's top left); its
// index, -1 when the layout is full.
inline int AddLayoutItem(int kind, const Rect &bounds) {
    if (NewLayoutItem() != 0) return -1;
    const int n = gSheet.lastItemIndex;
    gItems[n]->kind = int16_t(kind);
    SetItemDefaults(n);
    gItems[n]->bounds = bounds;
    return n;
}
