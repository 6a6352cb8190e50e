// The control palette's field services and the small widgets its pages share: pop-up boxes with
// their arrows, the pop-up menus opened from them, and the hit test of fields and controls.
// Rectangles and points are the palette's logical units.
#pragma once

#include <cstdint>

#include "toolbox/shapes.h"
#include "toolbox/types.h"

// Field services.
void PrepareFieldUpdate(WindowPtr field);
// 0 when the logical point (h, v) of the current port lies in the control's rectangle (edges
// included), -1 otherwise. Hidden fields are tested too.
int HitTestControl(int32_t h, int32_t v, WindowPtr control);
void InvalFieldRect(WindowPtr field, WindowPtr window);
// 1 when kinds and mask share none of the item-kind bits 1, 2, 4, 8.
int SharesNoKind(int kinds, int mask);
// 1 while the field is shown as an edit (placed on white by PlacePaletteFields).
int IsPaletteFieldShown(WindowPtr field);
// The focus rule of every page: when (h, v) lies in the field (HitTestControl) and the page shows
// it as an edit, the focus moves to it: DeactivatePaletteFields, *focus = index, then all its
// text selected (selectAll 1) or the caret placed by TEClick with extend, and TEActivate.
// Returns 1 when the field took the click; 0 (nothing changed) otherwise.
int ClickPaletteField(int32_t h, int32_t v, WindowPtr field, int *focus, int index, int selectAll, int extend);

// Drawing clipped to r within the clip in force (while the window is drawn for an update, its
// invalid area: nothing is drawn where the page was not erased). Returns the clip to put back
// with EndBoxClip.
RgnHandle BeginBoxClip(const Rect *r);
void EndBoxClip(RgnHandle saved);

// Widgets.
void DrawPopupFrame(const Rect &rect, int state);
// text is a Str255 whose length byte is set from the zero-terminated characters after it;
// rect becomes the text area.
void DrawPopupBox(Rect *rect, unsigned char *text);
void DrawPopupText(Rect *rect, const unsigned char *text);
// Pops up menu (>= 0), the font menu (-1) or the Format menu (other negatives) at the main
// window's point (h, v) and carries the choice out.
void PopUpPaletteMenu(const Rect &rect, int menu, int32_t h, int32_t v);
// Pops up menu at the window's point (h, v) under a box and carries the choice out.
void PopUpMenuAtBox(const Rect &rect, int menu, int32_t h, int32_t v, WindowPtr window);

// The name of a text alignment (gTextAboveAlign) as the alignment boxes show it.
const char *AlignmentName(int align);
