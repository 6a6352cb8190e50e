// Item rectangles and the selection, the colour fields of the palette, the texts and pictures
// of the selected items, and the empty label's outline.
#include "layout/selection.h"

#include "frame/globals/globals.h"
#include "layout/items.h"
#include "output/colourwriters.h"
#include "output/globals/colours.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

static const int kTextBlockChars = 4096; // a text item's text, two NULs follow

// ---- Rectangles ----

int ZoomRect(Rect *r, int16_t zoom) {
    // Each edge is scaled by itself, so rectangles that share an edge still share it after
    // zooming. At zoom 150, an edge at 33 goes to 49 and one at -33 to -49.
    const double z = zoom / 100.0;
    r->left = int32_t(r->left * z);
    r->top = int32_t(r->top * z);
    r->right = int32_t(r->right * z);
    r->bottom = int32_t(r->bottom * z);
    return 0;
}

// Turns the rectangle about its centre. A whole turn leaves it as it is; quarter turns (the
// items' rotations) are turned exactly, as RotateRect does them, since the floating cosine of 90
// degrees is not 0 and truncation would cost a unit (turning back would then not restore it).
static void TurnAboutCentre(Rect *r, int degrees) {
    // The remainder of a negative angle is negative in C++, so 360 is added before the second
    // remainder: -90 becomes 270. The 360 that UnrotateRect passes for an unturned item becomes 0.
    const int turn = (degrees % 360 + 360) % 360;
    if (turn == 0) return;
    const int32_t ch = (r->right - r->left) / 2 + r->left, cv = (r->bottom - r->top) / 2 + r->top;
    if (turn % 90 != 0) {
        RotateRect(r, ch, cv, degrees, 0, 0);
        return;
    }
    // c is the cosine and s the negated sine. With v growing downwards, a turn of 90 carries the
    // right edge to the top. {0, 0, 10, 4} has its centre at (5, 2) and becomes {3, -3, 7, 7}; a
    // turn of 270 brings it back.
    const int64_t c = turn == 180 ? -1 : 0, s = turn == 90 ? -1 : turn == 270 ? 1 : 0;
    const int64_t hs[2] = {r->left, r->right}, vs[2] = {r->top, r->bottom};
    // The extremes start at the opposite ends of the range, so the first corner replaces all four.
    // Taking them over the corners gives ordered edges whichever corner ends up where. The 64-bit
    // values let a corner beyond the 32-bit range be compared correctly before it is clamped.
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const int64_t h : hs) {
        for (const int64_t v : vs) {
            const int64_t dh = h - ch, dv = v - cv;
            const int64_t nh = ch + c * dh - s * dv, nv = cv + s * dh + c * dv;
            left = std::min(left, nh);
            right = std::max(right, nh);
            top = std::min(top, nv);
            bottom = std::max(bottom, nv);
        }
    }
    const auto clamp = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
    *r = Rect{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

// The angle comes from the shared gRotation, not from an item; GetItemRotatedBounds sets it for
// the length of one call.
int RotateRectByAngle(Rect *r) {
    TurnAboutCentre(r, gRotation);
    return 0;
}

int UnrotateRect(Rect *r) {
    TurnAboutCentre(r, 360 - gRotation);
    return 0;
}

void InvalWindowArea(WindowPtr w, const Rect &r) {
    if (!w) return;
    // The margin flag is shared state. It is cleared just around this call for a window other than
    // the main one, then put back so that later toolbox calls find the value they had.
    const int margin = gLeftMarginFlag;
    if (w != gMainWindow) gLeftMarginFlag = 0;
    InvalWindowRect(w, &r);
    gLeftMarginFlag = margin;
}

int InvalLayoutRect(int mode, const Rect &rect) {
    if (!gLayoutWindow) return 0;
    Rect r = rect;
    // Zoom comes before the offset because the view origin and the header height are window units.
    // At zoom 50 with an origin of 10, a left edge of 100 goes to 60; offsetting first would give
    // 55.
    if (mode == 1) {
        ZoomRect(&r, gLayoutView.zoom);
        OffsetRect(&r, gLayoutView.originX, gLayoutView.originY + gLayoutHeaderHeight);
    }
    // The edges must be in order before the negative inset, which would shrink a rectangle with
    // swapped edges instead of growing it. The 8 units are added after the zoom, so they stay the
    // same at any zoom.
    NormalizeRect(&r);
    InsetRect(&r, -8, -8);
    InvalWindowArea(gLayoutWindow, r);
    return 0;
}

void InvalWholeWindow(WindowPtr w) {
    if (!w) return;
    Rect r;
    GetPortRect(w, &r);
    InvalWindowArea(w, r);
}

void InvalLayoutWindow() {
    InvalWholeWindow(gLayoutWindow);
}

void GetItemRotatedBounds(Rect *r, int n) {
    const LayoutItem *item = GetLayoutItem(n);
    if (!item) return;
    const int saved = gRotation;
    // The angle sits in bits 1 to 9 of fontRotation, with bit 0 left out: 181 gives 90 degrees.
    // The previous gRotation is put back below, since other code shares it.
    gRotation = (item->fontRotation >> 1) & 511;
    RotateRectByAngle(r);
    gRotation = saved;
}

void InvalItemBounds(int n) {
    const LayoutItem *item = GetLayoutItem(n);
    if (!gLayoutWindow || !item) return;
    // This is a copy: the turned bounds serve the invalidation, and the item keeps its unturned
    // rectangle.
    Rect r = item->bounds;
    if (item->kind == kItemText || item->kind == kItemPicture || item->kind == kItemBarcode)
        GetItemRotatedBounds(&r, n);
    InvalLayoutRect(1, r);
}

void SetItemRectFromCurrent(int n) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return;
    // This call must precede the assignment, because it reads the item's bounds: it covers the
    // place the item leaves, and the second call the place it moves to.
    InvalItemBounds(n);
    item->bounds = gItemRect;
    InvalItemBounds(n);
}

void LoadItemRect(int n) {
    const LayoutItem *item = GetLayoutItem(n);
    // For a null entry gItemRect keeps its former value.
    if (item) gItemRect = item->bounds;
}

// True when item i takes part in a command on the selection: it is selected, or the document
// is in single-code mode.
static bool InSelection(int i) {
    const LayoutItem *item = GetLayoutItem(i);
    return item && (item->selected || gSheet.labelWidth == 0);
}

void ApplyItemRectToSelection() {
    // lastItemIndex is the index of the last item, not a count, hence the <=; a value of -1 means
    // no items. The items that take part all receive the same gItemRect.
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++)
        if (InSelection(i)) SetItemRectFromCurrent(i);
}

// ---- The selection ----

int GetSelectedItemKinds(int *kinds) {
    // The bits add up over the selection: a text and a barcode together give 5, and two texts
    // still give 4.
    int bits = 0;
    bool any = false;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        const LayoutItem *item = gItems[i];
        if (!item || !item->selected) continue;
        any = true;
        switch (item->kind) {
        case kItemText:
            bits |= 4;
            break;
        case kItemPicture:
            bits |= 2;
            break;
        case kItemBarcode:
            bits |= 1;
            break;
        default:
            bits |= 8;
            break;
        }
    }
    // In single-code mode the barcode counts as chosen without being selected; if something is
    // selected, its own kinds are reported instead.
    if (!any && gSheet.labelWidth == 0) bits = 1;
    if (kinds) *kinds = bits;
    return bits;
}

int GetItemDataSource(int n) {
    const LayoutItem *item = GetLayoutItem(n);
    // humanSource holds the data source in the bits above the lowest one, which the division
    // drops: 4 and 5 both give source 2.
    return item ? item->humanSource / 2 : kDataFixed;
}

int AreAllItemsSelected() {
    // Null entries are skipped. The test is for exactly 1, while the other loops here accept any
    // non-zero value as selected.
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++)
        if (gItems[i] && gItems[i]->selected != 1) return 0;
    return 1;
}

int IsShiftKeyDown() {
    KeyMap keys;
    GetKeys(keys);
    return keys[1] == kKeyMapShift ? 1 : 0;
}

// ---- The palette's colour fields ----

static void ShowNumber(WindowPtr field, int value) {
    // The longest 32-bit number, -2147483648, takes 11 characters and a NUL, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    TESetText(text, int(std::strlen(text)), field);
}

void ShowColourFields(int redraw) {
    int cyan, magenta, yellow, black;
    if (gSelectedKinds != 0) {
        const bool background = gColourTarget == 1;
        black = background ? gBackgroundBlack : gColourBlack;
        yellow = background ? gBackgroundYellow : gColourYellow;
        cyan = background ? gBackgroundCyan : gColourCyan;
        magenta = background ? gBackgroundMagenta : gColourMagenta;
    } else {
        // The order of the results is cyan, yellow, magenta, black, unlike the declaration above.
        // All are int pointers, so the compiler would not notice a swap.
        RGBToCMYK(&cyan, &yellow, &magenta, &black, gSheet.bgRed, gSheet.bgGreen, gSheet.bgBlue);
    }
    ShowNumber(gBlackField, black);
    ShowNumber(gYellowField, yellow);
    ShowNumber(gCyanField, cyan);
    ShowNumber(gMagentaField, magenta);
    // The hook may be null, and it runs after the four texts have been set.
    if (redraw == 1 && gPlacePaletteFieldsHook) gPlacePaletteFieldsHook();
}

// ---- Texts and pictures of the selected items ----

int SetSelectedTextItems(TEHandle field) {
    // The block is a master copy that belongs to this routine. An empty field leaves it null
    // without an alert, and the selected text items then lose their text.
    Handle block = nullptr;
    if (TEGetTextLength(field) > 0) {
        block = NewHandle(kTextBlockChars + 2);
        if (!block) {
            AlertListString(32); // "Sorry not enough memory"
        } else {
            static char text[kTextBlockChars + 1];
            const int n = TEGetText(text, sizeof text, field);
            std::memcpy(HLock(block), text, size_t(n)); // the two NULs are the block's zeros
            HUnlock(block);
        }
    }
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        LayoutItem *item = gItems[i];
        if (!item || !item->selected || item->kind != kItemText) continue;
        DisposeHandle(item->extra);
        Handle copy = block;
        // HandToHand replaces the handle in copy with a new one holding the same bytes. Each item
        // thus owns its text, and disposing of one item's handle leaves the others intact.
        if (copy && HandToHand(&copy) != noErr) {
            AlertListString(32);
            copy = nullptr;
        }
        item->extra = copy;
        // gItemText refers to the handle that the item owns; after the loop it is that of the last
        // item changed.
        gItemText = copy;
        InvalItemBounds(i);
    }
    // The master can go now, as the items hold duplicates.
    DisposeHandle(block);
    if (gLayoutWindow && gRenderLayoutHook) gRenderLayoutHook(0, 0, 0);
    return 0;
}

void SetSelectedPictureItems(PicHandle picture) {
    if (!picture) {
        AlertListString(32); // "Sorry not enough memory"
        return;
    }
    // The routine takes over the picture, so the caller must not free it afterwards. The flag
    // records whether an item already owns the original and later items need duplicates.
    bool taken = false;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        LayoutItem *item = gItems[i];
        if (!item || !item->selected || (item->kind != kItemPicture && item->kind != kItemBackground)) continue;
        // The old content is released first, while the item's fields still describe it; the lines
        // below change barHeight and the picture.
        if (ItemHoldsPicture(item))
            KillPicture(GetItemPicture(item));
        else
            DisposeHandle(item->extra);
        // An EPS item's bytes are gone: it now holds a metafile picture like any other.
        if (item->kind == kItemPicture && item->barHeight == kPictureEps) item->barHeight = 0;
        SetItemPicture(item, taken ? DuplicatePicture(picture) : picture);
        taken = true;
        gItemText = item->extra;
    }
    if (!taken) KillPicture(picture); // no item took it
}

const char *TextAfterLastSeparator(const char *text, char separator) {
    const char *last = std::strrchr(text, separator);
    // strrchr finds the terminating NUL when asked for separator 0, and last + 1 would then point
    // past the string, hence the test of separator. "a/b/c" gives "c", and "a/" gives an empty
    // text.
    return separator && last ? last + 1 : text;
}

int CountSeparatedPieces(const char *text, char separator) {
    // Empty pieces count too: "a,,b" gives 3. An empty text or a separator of 0 gives 1.
    int count = 1;
    for (const char *c = text; separator && *c; c++)
        if (*c == separator) count++;
    return count;
}

// ---- The empty label ----

void DrawLabelShape(int x, int y, int mode) {
    // Sheet lengths are in 1/720 inch, so a tenth gives units of 1/72 inch: 1440 becomes 144.
    const int32_t width = int32_t(uint32_t(gSheet.labelWidth) / 10);
    const int32_t height = int32_t(uint32_t(gSheet.labelHeight) / 10);
    // Squares and circles take the shorter side and start at (x, y), so they are not centred in a
    // longer label.
    const int32_t side = std::min(width, height);
    // The shape is the low byte of flags; the higher bits are masked off because they carry other
    // settings.
    const int shape = gSheet.flags & 0xFF;
    const bool screen = mode == 0;

    // The erase calls below fill with the background colour, so it has to be set before the shape
    // is drawn.
    if (screen) {
        RGBColor background;
        SetRGBColor(&background, uint16_t(gSheet.bgRed), uint16_t(gSheet.bgGreen), uint16_t(gSheet.bgBlue));
        RGBBackColor(&background);
    } else {
        SetWhiteBackColor();
    }
    PenSize(1, 1);

    Rect r;
    // The rectangle reaches one unit beyond the label on each side: a label of 100 by 50 at (10,
    // 20) gives {9, 19, 111, 71}.
    if (shape == kShapeSquare || shape == kShapeCircle)
        SetRect(&r, x - 1, y - 1, x + side + 1, y + side + 1);
    else
        SetRect(&r, x - 1, y - 1, x + width + 1, y + height + 1);
    if (mode == -1) {
        // The position is scaled along with the size, so x and y are expected in unscaled units.
        r.left = int32_t(r.left * gPrintScale);
        r.top = int32_t(r.top * gPrintScale);
        r.right = int32_t(r.right * gPrintScale);
        r.bottom = int32_t(r.bottom * gPrintScale);
    }

    switch (shape) {
    case kShapeRectangle:
    case kShapeSquare:
        // On the screen the white-framed box erases the label itself: the unit around it keeps the
        // window's ground, so that no white strip shows along the label's edges.
        if (screen)
            DrawWhiteFramedBox(&r, 0);
        else
            EraseRect(&r);
        break;
    case kShapeOval:
    case kShapeCircle:
        EraseOval(&r);
        if (screen) {
            SetShadowForeColor();
            // The rectangle grows by one so that the arc lies outside the erased oval. Angles run
            // clockwise from the top, so 0 to 270 leaves the upper left quarter without shadow.
            InsetRect(&r, -1, -1);
            FrameArc(&r, 0, 270);
        }
        break;
    case kShapeRoundRect:
        EraseRoundRect(&r, 15, 15);
        if (screen) {
            SetShadowForeColor();
            // The 7 is half the corner size of 15, rounded down: the straight shadow lines stop
            // where the corner's arc from 90 to 180 degrees takes over.
            MoveTo(r.left + 7, r.bottom);
            LineTo(r.right - 7, r.bottom);
            Rect corner;
            SetRect(&corner, r.right - 15, r.bottom - 15, r.right + 1, r.bottom + 1);
            FrameArc(&corner, 90, 90);
            MoveTo(r.right, r.bottom - 7);
            LineTo(r.right, r.top + 7);
        }
        break;
    case kShapeCassette:
        EraseRect(&r);
        if (screen) {
            SetShadowForeColor();
            MoveTo(r.left + 1, r.bottom);
            LineTo(r.right, r.bottom);
            LineTo(r.right, r.top + 1);
            // The cassette's window, from the rectangle's right and bottom measured from (x, y).
            const int32_t right = r.right - x;
            const int32_t bottom = r.bottom - y;
            Rect window;
            // With a label of 288 by 180 units at (0, 0), right is 289 and bottom 181, which gives
            // the window {48, 70, 240, 141}.
            SetRect(&window, x + right / 6, int32_t(y + bottom / 2.562), int32_t(x + right - right / 6.0),
                    int32_t(y + bottom - bottom / 4.55));
            SetPaletteBackColor();
            DrawWhiteFramedBox(&window, 0);
            // The frame is drawn after the box, which would otherwise cover it, and needs black in
            // place of the shadow colour set above.
            UseBlack();
            FrameRect(&window);
        }
        break;
    default:
        break;
    }
    // Each case ends in a break and comes through here, so the sheet's colour does not stay behind
    // as the background of later drawing.
    SetWhiteBackColor();
}
