// The mouse and the keys on the label in the layout window: choosing and dragging items, placing
// new items with the tool box's tool, a picture item's file, nudging and deleting the selection;
// the grid snap, the palette page of an item and the palette focus that go with them.
//
// Map: 1 helpers - 2 the palette - 3 choosing and dragging - 4 placing - 5 keys - 6 rectangles.
#include <algorithm>
#include <cstring>

#include "layout/editing.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "layout/toolwindows.h"
#include "output/drawsymbol.h"
#include "output/outputnames.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

static const int kHoldTicks = 20;    // a click held this long drags
static const int kMinTextWidth = 10; // a narrower text band gets kNewTextWidth
static const int kNewTextWidth = 100;
static const int kDefaultTextSize = 12; // a new text item's font size when none is set
static const int kFontModeTextSize = 10;
static const int kLayerShift = 5; // bits 5-6 of word 56: the item's layer
static const int kLastPictureItem = 99;

// ---------------------------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------------------------

// Text, picture and barcode items turn with their rotation; their bounds are the turned ones.
static bool IsTurnedKind(const LayoutItem *item) {
    return item->kind == kItemText || item->kind == kItemPicture || item->kind == kItemBarcode;
}

static Rect ItemBounds(int n) {
    Rect r = gItems[n]->bounds;
    if (IsTurnedKind(gItems[n])) GetItemRotatedBounds(&r, n);
    return r;
}

static int LastIndex() {
    return std::min<int>(gSheet.lastItemIndex, kMaxItems - 1);
}

// The mouse in the port window's logical units.
static Point MousePoint() {
    Point p;
    GetMouse(&p);
    GlobalToLocal(&p);
    return p;
}

void ShowMousePosition() {}

void SnapToGrid(Point *p) {
    if (!p || gShowGrid != 1) return;
    const int32_t stepH = int32_t(gGridSpacingH * gLayoutView.zoom / 100.0);
    const int32_t stepV = int32_t(gGridSpacingV * gLayoutView.zoom / 100.0);
    if (stepH != 0) p->h -= p->h % stepH;
    if (stepV != 0) p->v -= p->v % stepV;
}

// ---------------------------------------------------------------------------------------------
// 2. The palette
// ---------------------------------------------------------------------------------------------

int ShowPalettePageForItem(int n) {
    gPaletteTabGroup = 0;
    const int source = GetItemDataSource(n);
    if (source == kDataFixed || source == kDataSerial || source == kDataImport) {
        gPalettePage = source;
        gPaletteSubTab = source;
    }
    return source;
}

int ResetPaletteFocus() {
    if (gUiFrozen) return 0;
    if (gDeactivatePaletteFieldsHook) gDeactivatePaletteFieldsHook();
    HideAllControls(gMainWindow);
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = -1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 3. Choosing and dragging
// ---------------------------------------------------------------------------------------------

// gSelectionBounds: the union of the selected items' rectangles, background items left out.
static void RebuildSelectionBounds() {
    bool empty = true;
    gSelectionBounds = Rect{0, 0, 0, 0};
    for (int i = 0; i <= LastIndex(); i++) {
        const LayoutItem *item = gItems[i];
        if (!item || item->kind == kItemBackground || item->selected != 1) continue;
        if (empty)
            gSelectionBounds = item->bounds;
        else
            UnionRect(&gSelectionBounds, &item->bounds, &gSelectionBounds);
        empty = false;
    }
}

void ClickLayoutItem(int n, int h, int v) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return;
    if (!IsShiftKeyDown() && !item->selected) SelectAllItems(0);
    Delay(kHoldTicks, nullptr);
    if (StillDown() && gLayoutLocked != 1 && gDesignToolsShown != 0) {
        item->selected = 1;
        InvalLayoutRect(1, ItemBounds(n));
        DragSelection(h, v, n);
    } else if (gLayoutWindow) {
        item->selected = item->selected ? 0 : 1;
        InvalLayoutRect(1, ItemBounds(n));
    }
    RebuildSelectionBounds();
}

// The drag outline: the selection's bounds, or the line itself when one line is dragged.
static void DrawDragOutline(const Rect &r, bool line) {
    if (line) {
        MoveTo(r.left, r.top);
        LineTo(r.right, r.bottom);
    } else {
        FrameRect(&r);
    }
}

// The axis a Shift drag keeps: 1 keeps h (a vertical drag), 2 keeps v.
static void KeepAxis(Point *m, int axis, const Point &start) {
    if (axis == 2) m->v = start.v;
    if (axis == 1) m->h = start.h;
}

int DragSelection(int h, int v, int n) {
    (void)n;
    const Point start{h, v + gLayoutHeaderHeight};
    Rect bounds{0, 0, 0, 0};
    int count = 0, lastKind = 0;
    for (int i = 0; i <= LastIndex(); i++) {
        if (!gItems[i] || !gItems[i]->selected) continue;
        const Rect r = ItemBounds(i);
        if (count == 0)
            bounds = r;
        else
            UnionRect(&bounds, &r, &bounds);
        count++;
        lastKind = gItems[i]->kind;
    }
    if (count == 0) return 0;
    ZoomRect(&bounds, gLayoutView.zoom);
    OffsetRect(&bounds, gLayoutView.originX, gLayoutView.originY + gLayoutHeaderHeight);
    InvalLayoutRect(0, bounds);

    PenMode(2);
    PenSize(1, 1);
    UseBlack();
    SetGrayPen();
    const bool line = count == 1 && lastKind == kItemLine;
    Rect outline = bounds;
    Point last = start;
    int axis = 0;
    bool drawn = false;
    while (StillDown()) {
        ShowMousePosition();
        Point m = MousePoint();
        if (axis == 0) axis = GetDragAxis(start.h, start.v, m.h, m.v);
        KeepAxis(&m, axis, start);
        SnapToGrid(&m);
        // The grid must not move a kept axis.
        KeepAxis(&m, axis, start);
        if (drawn && m.h == last.h && m.v == last.v) continue;
        if (drawn) DrawDragOutline(outline, line);
        OffsetRect(&outline, m.h - last.h, m.v - last.v);
        DrawDragOutline(outline, line);
        drawn = true;
        last = m;
    }

    const double z = gLayoutView.zoom / 100.0;
    const int32_t dh = int32_t((last.h - start.h) / z), dv = int32_t((last.v - start.v) / z);
    for (int i = 0; i <= LastIndex(); i++) {
        if (!gItems[i] || !gItems[i]->selected) continue;
        OffsetRect(&gItems[i]->bounds, dh, dv);
        InvalItemBounds(i);
    }
    SetBlackPen();
    PenNormal();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 4. Placing
// ---------------------------------------------------------------------------------------------

// A new text item fills the band, at least 10 wide and as high as its font.
static void PlaceTextItem(int n, Rect band) {
    gItemText = nullptr;
    if (gHumanFontSize == 0) gHumanFontSize = kDefaultTextSize;
    if (gTextPageFields[0]) {
        TESetText(" ", 1, gTextPageFields[0]);
        TESetSelect(0, 1, gTextPageFields[0]);
    }
    gItemSerialEnd[0] = 0;
    gItemSerialIncrement[0] = 0;
    gItemTemplate[0] = 0;
    gTransparent = 0;
    gCodeDataLength = 0;
    UnrotateRect(&band);
    if (band.right - band.left < kMinTextWidth) band.right = band.left + kNewTextWidth;
    if (band.bottom - band.top < gHumanFontSize) band.bottom = band.top + 2 * gHumanFontSize + 4;
    gItems[n]->bounds = band;
    gItemRect = band;
    StoreItemSettings(n, 2);
}

// A new barcode item at the band's top-left corner, sized to its symbol (or, drawn as text, to
// its data's width); a refused code keeps the band.
static void PlaceBarcodeItem(int n, const Rect &band) {
    SetItemDefaults(n);
    LoadItemSettings(n);
    gItems[n]->bounds = band;
    gItemRect = band;
    if (MakeBarcode() == 0) {
        Rect r = band;
        if (IsFontModeBarcode()) {
            if (gHumanFontSize == 0) gHumanFontSize = kFontModeTextSize;
            SelectHumanFont(gHumanFontSize);
            const int32_t width = TextWidth(gCodeData, 0, int32_t(strnlen(gCodeData, kCodeDataSize)));
            r = Rect{band.left, band.top, band.left + width, band.top + gHumanFontSize};
        } else {
            Rect frame, shifted;
            MeasureSymbolBounds(&frame, &shifted);
            r = Rect{band.left, band.top, band.left + shifted.right - shifted.left,
                     band.top + shifted.bottom - shifted.top};
        }
        gItems[n]->bounds = r;
        gItemRect = r;
    }
    InvalLayoutWindow();
}

// A new shape or line fills the band; an outline or a line without a line width gets 1 point.
static void PlaceShapeItem(int n, const Rect &band) {
    StoreItemSettings(n, 0);
    gItems[n]->bounds = band;
    if (gBearerLineWidth == 0 && (gTransparent == 1 || gItems[n]->kind == kItemLine)) {
        gBearerLineWidth = 1;
        gItems[n]->bearerWidth = 1;
    }
}

// A new item of the current tool in the band (content coordinates); its index, or -1 when the
// table has no room.
static int MakeNewItem(Rect band) {
    OffsetRect(&band, -gLayoutView.originX, -gLayoutView.originY);
    UnzoomRect(&band, gLayoutView.zoom);
    if (NewLayoutItem() != 0) return -1;
    int n = gSheet.lastItemIndex;
    LayoutItem *item = gItems[n];
    item->selected = 1;
    gItemSelected = 1;
    item->kind = int16_t(gCurrentTool);
    if (item->kind == kItemText) LoadItemSettings(n);
    gItemLayer = gLayoutLayer;
    switch (gCurrentTool) {
    case kToolPicture:
        ChooseItemPicture(int16_t(n), item);
        break;
    case kToolText:
        PlaceTextItem(n, band);
        break;
    case kToolBarcode:
        PlaceBarcodeItem(n, band);
        break;
    default:
        PlaceShapeItem(n, band);
        break;
    }
    item->selected = 1; // the barcode's defaults cleared it
    item->layerFlags = int16_t(item->layerFlags | (gLayoutLayer << kLayerShift));
    if (gLayoutLayer == kLayerGuide) {
        // Guide items lie behind the others; the new item is the only one selected.
        SendSelectionToBack();
        for (int i = 0; i <= LastIndex(); i++)
            if (gItems[i] == item) n = i;
    }
    InvalLayoutRect(1, item->bounds);
    return n;
}

void PlaceNewItem(int h, int v) {
    if (gSheet.lastItemIndex >= 0) SelectAllItems(0);
    ResetPaletteFocus();
    Rect band{h, v, h, v};
    if (gCurrentTool != kToolPicture) TrackNewItemOutline(&band, h, v, gCurrentTool);
    int result = -1;
    if (gCurrentTool == kToolSelect) {
        if (gSheet.lastItemIndex >= 0) result = SelectItemsInRect(band);
    } else {
        result = MakeNewItem(band);
    }
    if (gSheet.lastItemIndex >= 0) {
        InvalPaletteWindow();
        ShowItemInPalette(result);
    }
    gCurrentTool = kToolSelect;
    InvalWholeWindow(gToolBoxWindow);
    InvalWholeWindow(gToolbarWindow);
    gLayoutRedrawPending = 1;
}

void ChooseItemPicture(int16_t n, LayoutItem *item) {
    if (n >= kLastPictureItem || !item) return;
    // The mouse in item coordinates is the rectangle's bottom-right corner; its top-left is the
    // window's top-left corner.
    const Point mouse = MousePoint();
    const int32_t ox = gLayoutView.originX, oy = gLayoutHeaderHeight + gLayoutView.originY;
    Rect r{-ox, -oy, mouse.h - ox, mouse.v - oy};
    UnzoomRect(&r, gLayoutView.zoom);

    Str255 name = {};
    const OSType types[4] = {MakeOSType('P', 'I', 'C', 'T'), MakeOSType('E', 'P', 'S', 'F'),
                             MakeOSType('e', 'p', 's', 'f'), MakeOSType('T', 'E', 'X', 'T')};
    int16_t volume = 0;
    int32_t folder = 0;
    if (ChooseFileToOpen(name, &volume, types, 4, &folder) != 1) name[0] = 0;

    int32_t width = r.right - r.left, height = r.bottom - r.top;
    const int32_t labelWidth = int32_t(uint32_t(gSheet.labelWidth) / 10);
    if (labelWidth > 0 && width > labelWidth) {
        const double factor = double(width) / labelWidth;
        width = int32_t(width / factor);
        height = int32_t(height / factor);
    }
    // The file's name is the item's data text, as the renderer reads it.
    std::memset(item->data, 0, kItemFieldBytes);
    std::memcpy(item->data, name + 1, std::min<size_t>(name[0], kItemFieldBytes - 1));
    item->barHeight = kPictureTextFile;
    item->lineAbove = int16_t(width);
    item->serialFlags = int16_t(height);
    item->bounds = Rect{r.right, r.bottom, r.right + width, r.bottom + height};
}

// ---------------------------------------------------------------------------------------------
// 5. Keys
// ---------------------------------------------------------------------------------------------

int NudgeSelectionKey(int key) {
    switch (key) {
    case 28: // left
        NudgeSelection(1);
        return 0;
    case 29: // right
        NudgeSelection(2);
        return 0;
    case 30: // up
        NudgeSelection(0);
        return 0;
    case 31: // down
        NudgeSelection(3);
        return 0;
    default:
        return 1;
    }
}

int NudgeSelection(int direction) {
    static const Point kSteps[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    if (direction < 0 || direction > 3) return 0;
    for (int i = 0; i <= LastIndex(); i++) {
        if (!gItems[i] || !gItems[i]->selected) continue;
        InvalItemBounds(i);
        OffsetRect(&gItems[i]->bounds, kSteps[direction].h, kSteps[direction].v);
        InvalItemBounds(i);
    }
    return 0;
}

int DeleteSelectionKey(int key) {
    if (key != 8 && key != 127) return 0;
    DeleteSelectedItems();
    if (gTextPageFields[0]) TESetText("", 0, gTextPageFields[0]);
    if (gRefreshMainWindowHook) gRefreshMainWindowHook();
    InvalPaletteWindow();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 6. Rectangles
// ---------------------------------------------------------------------------------------------

int RectContainsRect(const Rect &a, const Rect &b) {
    return PtInRect(b.left, b.top, &a) && PtInRect(b.right, b.bottom, &a) ? 1 : 0;
}

int RectCornerInRect(const Rect &a, const Rect &b) {
    return PtInRect(b.left, b.top, &a) || PtInRect(b.right, b.bottom, &a) ? 1 : 0;
}
