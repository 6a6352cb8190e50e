// The key filters of the palette's data fields: each code type lets through only what belongs to
// its symbology, stops at its length and types the hyphens of its fixed grouping itself.
#pragma once

// The key of gLastKey aimed at the current data field (page 0: the data or add-on field by
// gFocusField; page 1: the serial field of gSerialFocus; page 5: the data field): typed, typed
// with a hyphen after it, refused with a beep or refused silently. A selection in the field is
// deleted first whatever the filter then does.
void FilterDataKey();
