// Item editing: table commands, the internal clipboard, the undo snapshot, drawing order and
// centring; the hit tests, handle drags and new-item outlines of the layout window; the palette.
#include "layout/editing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/items.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/memory.h"
#include "toolbox/numbers.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/scrap.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

static const int kHandleNear = 2; // a handle is hit within this many units
static const int kLineNear = 4;   // a line is hit within this many units
static const int kPasteFreeMemory = 50000;
static const int kLayerShift = 5; // bits 5-6 of word 56: the item's layer

// Union of the selected items' bounds in layout units, before zoom and scroll. SelectAllItems sets
// it and FindItemAt tests clicks against it; SetItemSelection and SelectItemsInRect leave it as it
// was.
Rect gSelectionBounds;
// The layer being worked on: pasted items are put on it, and FindItemAt passes over items of the
// other layer.
int gLayoutLayer;
// These four hooks may be null, so a caller tests them before the call. ResetEditingGlobals clears
// them, so they have to be installed after it has run.
void (*gSnapToGridHook)(Point *p);
void (*gResetPaletteFocusHook)();
void (*gActivateFocusedFieldHook)();
void (*gDeactivatePaletteFieldsHook)();

static void FreeItemTable(LayoutItem **items, SheetLayout *header);

// Empties the document, undo and clipboard tables. gItemText borrows its handle from a document
// item, so it is cleared too and cannot point at freed data.
void DisposeItemTables() {
    FreeItemTable(gItems, &gSheet);
    FreeItemTable(gUndoItems, &gUndoSheet);
    FreeItemTable(gClipItems, &gClipSheet);
    gItemText = nullptr;
}

void ResetEditingGlobals() {
    gSelectionBounds = Rect{};
    gLayoutLayer = kLayerMain;
    gSnapToGridHook = nullptr;
    gResetPaletteFocusHook = nullptr;
    gActivateFocusedFieldHook = nullptr;
    gDeactivatePaletteFieldsHook = nullptr;
}

// A label width of 0 stands for no label layout; the commands that need one test this first.
static bool HasLabelLayout() {
    return gSheet.labelWidth != 0;
}

// Index of the last item, limited to the table's size so that loops stay inside gItems. With no
// items it is -1, and a loop up to it does not run.
static int LastIndex() {
    return std::min<int>(gSheet.lastItemIndex, kMaxItems - 1);
}

// The kinds whose bounds are stored unturned and have the item's rotation applied for hit tests,
// handles and dragging. Other kinds are used as their bounds stand.
static bool IsTurnedKind(const LayoutItem *item) {
    return item->kind == kItemText || item->kind == kItemBarcode || item->kind == kItemPicture;
}

// ---- Copies of items ----

// A copy of the item that owns its own extra data and text blocks; null when the record cannot be
// had. *dataLost is set when its extra data could not be copied (the copy then has none).
static LayoutItem *CopyItem(const LayoutItem *source, bool *dataLost = nullptr) {
    LayoutItem *copy = static_cast<LayoutItem *>(NewPtr(sizeof(LayoutItem)));
    if (!copy) return nullptr;
    *copy = *source;
    // After the plain record copy both items hold the same handles. Each block is therefore
    // duplicated, or set to null when that fails; if a handle stayed shared, disposing of one item
    // would take the data from the other.
    if (source->extra) {
        if (ItemHoldsPicture(source)) {
            SetItemPicture(copy, DuplicatePicture(GetItemPicture(source)));
        } else if (HandToHand(&copy->extra) != noErr) {
            copy->extra = nullptr;
        }
        if (!copy->extra && dataLost) *dataLost = true;
    }
    // The loop variable is a reference because HandToHand replaces the handle it is given with the
    // duplicate. A text block that cannot be copied is dropped without setting *dataLost.
    for (Handle &block : copy->textBlocks)
        if (block && HandToHand(&block) != noErr) block = nullptr;
    return copy;
}

// Frees every item of a table other than the document's, without touching the current item's
// settings (gItemText borrows from the document only).
static void FreeItemTable(LayoutItem **items, SheetLayout *header) {
    for (int i = std::min<int>(header->lastItemIndex, kMaxItems - 1); i >= 0; i--) {
        DisposeItem(items[i]);
        items[i] = nullptr;
    }
    // -1 marks the table as empty; CopySelectedItems and TakeUndoSnapshot count up from here with
    // a pre-increment, so their first copy lands at index 0.
    header->lastItemIndex = -1;
}

// ---- Selection ----

int SelectAllItems(int select) {
    // The bounds start empty and the first selected item replaces them instead of being united
    // with them; otherwise the point 0,0 could be drawn into the union. Deselecting leaves them
    // empty.
    gSelectionBounds = Rect{};
    bool first = true;
    for (int i = 0; i <= LastIndex(); i++) {
        LayoutItem *item = gItems[i];
        if (!item) continue;
        item->selected = int16_t(select);
        // A background item is marked selected like the rest but kept out of the bounds, so it
        // does not stretch the area that FindItemAt treats as the selection.
        if (select == 1 && item->kind != kItemBackground) {
            if (first)
                gSelectionBounds = item->bounds;
            else
                UnionRect(&gSelectionBounds, &item->bounds, &gSelectionBounds);
            first = false;
        }
    }
    if (gLayoutWindow) {
        Rect port;
        GetPortRect(gLayoutWindow, &port);
        port.right -= 16;
        port.bottom -= 16;
        InvalLayoutRect(0, port);
    }
    gItemSelected = select;
    return 0;
}

void SetItemSelection(int n, int selected) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return;
    item->selected = int16_t(selected);
    InvalItemBounds(n);
}

// ---- Clipboard ----

void CopySelectedItems() {
    // The old clipboard goes first, even when nothing is selected, so copying without a selection
    // leaves it empty. The copies are packed without gaps and keep the drawing order; if memory
    // runs out, those made so far remain.
    FreeItemTable(gClipItems, &gClipSheet);
    for (int i = 0; i <= LastIndex(); i++) {
        if (!gItems[i] || gItems[i]->selected == 0) continue;
        LayoutItem *copy = CopyItem(gItems[i]);
        if (!copy) break;
        gClipItems[++gClipSheet.lastItemIndex] = copy;
    }
}

// Puts a new item at the end of the document: selected, on the current layer (to the back when
// that is the guide layer), invalidated.
static void AppendPastedItem(LayoutItem *item) {
    const int n = ++gSheet.lastItemIndex;
    gItems[n] = item;
    item->selected = 1;
    // Both layer bits are cleared before the current layer is put in, since the copy still carries
    // the layer it was copied from. The other flags in the word stay.
    item->layerFlags = int16_t((item->layerFlags & ~(3 << kLayerShift)) | (gLayoutLayer << kLayerShift));
    if (gLayoutLayer == kLayerGuide) MoveItemToBack(n);
    // MoveItemToBack may have moved the item away from index n, so it is looked up by its pointer
    // before its area is invalidated.
    for (int i = 0; i <= LastIndex(); i++)
        if (gItems[i] == item) InvalItemBounds(i);
}

// Pastes copies of the internal clipboard's items, which stay there for the next paste. The old
// selection is dropped first, so that afterwards the pasted items are the selected ones. The
// platform's clipboard is asked only when the internal one is empty.
void PasteItems() {
    SelectAllItems(0);
    if (gClipSheet.lastItemIndex >= 0) {
        for (int i = 0; i <= std::min<int>(gClipSheet.lastItemIndex, kMaxItems - 1); i++) {
            if (gSheet.lastItemIndex + 1 >= kMaxItems) break; // the rest is dropped
            if (!gClipItems[i]) continue;
            LayoutItem *copy = CopyItem(gClipItems[i]);
            if (!copy) break;
            AppendPastedItem(copy);
        }
        return;
    }
    if (gSheet.lastItemIndex + 1 >= kMaxItems) return;
    // The platform's clipboard is asked for a picture, then a text; it reports none.
    int32_t offset = 0;
    Handle data = NewHandle(0);
    if (!data) return;
    const bool picture = GetScrap(data, MakeOSType('P', 'I', 'C', 'T'), &offset) > 0;
    const bool text = !picture && GetScrap(data, MakeOSType('T', 'E', 'X', 'T'), &offset) > 0;
    DisposeHandle(data);
    if (!picture && !text) return;
    if (FreeMem() < kPasteFreeMemory) AlertListString(32); // "Sorry not enough memory"
}

// ---- Duplicate and delete ----

void DuplicateItem(int n) {
    LayoutItem *source = GetLayoutItem(n);
    if (!source || NewLayoutItem() != 0) return;
    const int copyIndex = gSheet.lastItemIndex;
    // The whole record first, so that what the settings do not carry (a picture's kind and size)
    // comes along and the data is freed as what it is.
    bool dataLost = false;
    LayoutItem *copy = CopyItem(source, &dataLost);
    // Without a copy the slot claimed above is given back, so that the table does not end in an
    // unused item.
    if (!copy) {
        DisposeItem(gItems[copyIndex]);
        gItems[copyIndex] = nullptr;
        gSheet.lastItemIndex--;
        AlertListString(30); // "Sorry no room for more"
        return;
    }
    DisposeItem(gItems[copyIndex]);
    gItems[copyIndex] = copy;
    if (dataLost) AlertListString(32); // "Sorry not enough memory"
    // The settings are loaded from the source, but the text handle is then set to the copy's own
    // block before they are stored into the copy. Without that step the store would work with the
    // source's data.
    LoadItemSettings(n);
    gItemText = copy->extra;
    gItemSelected = 1;
    source->selected = 0;
    StoreItemSettings(copyIndex, 4);
    copy->selected = 1;
}

void DuplicateSelectedItems() {
    // The end is fixed before the loop because each duplicate is appended already selected. With
    // items 0 to 2 and item 1 selected, the copy becomes item 3 and the loop still ends at 2; a
    // moving end would go on to copy the copy.
    const int last = LastIndex();
    for (int i = 0; i <= last; i++)
        if (gItems[i] && gItems[i]->selected) DuplicateItem(i);
}

// Removes item n and closes the gap, so the items above it move down by one index. Indexes above n
// that a caller has kept are out of date afterwards.
int DeleteItem(int n) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return 0;
    // Done while the item is still in the table, as its bounds are looked up by index.
    InvalItemBounds(n);
    // The current settings must not keep the freed data.
    if (gItemText && gItemText == item->extra) gItemText = nullptr;
    DisposeItem(item);
    const int last = LastIndex();
    for (int i = n; i < last; i++)
        gItems[i] = gItems[i + 1];
    gItems[last] = nullptr;
    gSheet.lastItemIndex--;
    return 0;
}

// Runs from the last item down: a deletion shifts only items already looked at, so none is
// skipped.
void DeleteSelectedItems() {
    for (int i = LastIndex(); i >= 0; i--)
        if (gItems[i] && gItems[i]->selected) DeleteItem(i);
}

// ---- Drawing order ----

// The first position an item can be moved to: behind a background item, which stays first.
static int BackPosition() {
    return gItems[0] && gItems[0]->kind == kItemBackground ? 1 : 0;
}

// Moves item n to the back position and shifts the items between up by one, which keeps their
// order. An item already there, the background item and an index beyond the last are left alone.
void MoveItemToBack(int n) {
    const int target = BackPosition();
    if (n <= target || n > LastIndex()) return;
    LayoutItem *item = gItems[n];
    for (int i = n; i > target; i--)
        gItems[i] = gItems[i - 1];
    gItems[target] = item;
}

// The reverse of MoveItemToBack: the items above n move down by one and item n becomes the last,
// which FindItemAt looks at first.
void MoveItemToFront(int n) {
    const int last = LastIndex();
    if (n < 0 || n >= last) return;
    LayoutItem *item = gItems[n];
    for (int i = n; i < last; i++)
        gItems[i] = gItems[i + 1];
    gItems[last] = item;
}

static bool MovesInOrder(const LayoutItem *item) {
    return item && item->selected && item->kind != kItemBackground;
}

// Keeps the order of the moved items among themselves. From A B C D with B and D selected, D goes
// first, giving D A B C, then B, giving B D A C. The loop stops above the moved items; otherwise
// it would move them again without end.
void SendSelectionToBack() {
    // Each item found goes behind those already moved; the same index is looked at again.
    const int target = BackPosition();
    int moved = 0;
    for (int i = LastIndex(); i >= target + moved;) {
        if (MovesInOrder(gItems[i])) {
            InvalItemBounds(i);
            MoveItemToBack(i);
            moved++;
        } else {
            i--;
        }
    }
}

// Mirror of SendSelectionToBack, again keeping the moved items' order: A B C D with A and C
// selected becomes B C D A, then B D A C. The upper limit shrinks with each move, so items already
// at the front are not taken again.
void BringSelectionToFront() {
    int moved = 0;
    for (int i = 0; i <= LastIndex() - moved;) {
        if (MovesInOrder(gItems[i])) {
            // Invalidated before the move, because afterwards index i holds another item.
            InvalItemBounds(i);
            MoveItemToFront(i);
            moved++;
        } else {
            i++;
        }
    }
}

// ---- Centring ----

int CentreSelectedItems(int how) {
    for (int i = 0; i <= LastIndex(); i++) {
        LayoutItem *item = gItems[i];
        if (!item || !item->selected) continue;
        InvalItemBounds(i);
        Rect &r = item->bounds;
        if (how == 2 || how == 3) {
            const int32_t h = r.bottom - r.top;
            // The label's sizes are held in tenths of the items' units. A label height of 1000
            // gives 100, so an item 40 high gets top 30 and bottom 70; one 120 high gets top -10
            // and sticks out equally on both sides.
            r.top = (gSheet.labelHeight / 10 - h) / 2;
            r.bottom = r.top + h;
        }
        if (how == 1 || how == 3) {
            const int32_t w = r.right - r.left;
            r.left = (gSheet.labelWidth / 10 - w) / 2;
            r.right = r.left + w;
        }
        // The second call covers the new place, as the one before the change covered the old.
        InvalItemBounds(i);
    }
    return 0;
}

// ---- Undo ----

void TakeUndoSnapshot() {
    FreeItemTable(gUndoItems, &gUndoSheet);
    gUndoSheet = gSheet;
    // The copied header still holds the document's count, so it is reset and raised per copy made.
    // If memory runs out, the count matches the copies that exist.
    gUndoSheet.lastItemIndex = -1;
    for (int i = 0; i <= LastIndex(); i++) {
        if (!gItems[i]) continue;
        LayoutItem *copy = CopyItem(gItems[i]);
        if (!copy) break;
        gUndoItems[++gUndoSheet.lastItemIndex] = copy;
    }
}

// Exchanges document and snapshot instead of copying, so a second undo brings the undone state
// back. A snapshot without items counts as none and nothing happens.
void UndoLayout() {
    if (!HasLabelLayout() || gUndoSheet.lastItemIndex < 0) return;
    // The items of the document and of the snapshot change places; the sheet keeps its sizes,
    // shape and colour, the snapshot's header becomes the document's as it was.
    for (int i = 0; i < kMaxItems; i++)
        std::swap(gItems[i], gUndoItems[i]);
    const SheetLayout before = gSheet;
    gSheet.lastItemIndex = gUndoSheet.lastItemIndex;
    gUndoSheet = before;
    gItemText = nullptr; // it belonged to an item now in the snapshot
    InvalLayoutWindow();
}

int InvalPaletteWindow() {
    if (gMainWindow) {
        Rect all;
        GetPortRect(gMainWindow, &all);
        InvalWindowRect(gMainWindow, &all);
    }
    return 0;
}

// ---- The letter commands ----

static void SnapshotWithLayout() {
    if (HasLabelLayout()) TakeUndoSnapshot();
}

int LayoutKeyCommand(int character) {
    // The mask brings the character into 0 to 255, the range toupper is defined for; a negative
    // char value would be outside it.
    switch (std::toupper(character & 0xFF)) {
    case 'A':
        if (!HasLabelLayout()) break;
        TakeUndoSnapshot();
        SelectAllItems(AreAllItemsSelected() ? 0 : 1);
        break;
    case 'B':
        if (!HasLabelLayout()) break;
        TakeUndoSnapshot();
        SendSelectionToBack();
        break;
    case 'C':
        SnapshotWithLayout();
        CopySelectedItems();
        break;
    case 'D':
        if (!HasLabelLayout()) break;
        TakeUndoSnapshot();
        DuplicateSelectedItems();
        break;
    case 'F':
        if (!HasLabelLayout()) break;
        TakeUndoSnapshot();
        BringSelectionToFront();
        break;
    case 'V':
        SnapshotWithLayout();
        PasteItems();
        break;
    case 'X':
        SnapshotWithLayout();
        CopySelectedItems();
        DeleteSelectedItems();
        break;
    case 'Z':
        // No snapshot is taken here: it would overwrite the state that is about to be brought
        // back.
        if (HasLabelLayout()) UndoLayout();
        break;
    default:
        break;
    }
    return 0;
}

// ---- Hit tests ----

int UnzoomRect(Rect *r, int16_t zoom) {
    if (zoom == 0) return 0;
    r->left = int32_t(int64_t(r->left) * 100 / zoom);
    r->top = int32_t(int64_t(r->top) * 100 / zoom);
    r->right = int32_t(int64_t(r->right) * 100 / zoom);
    r->bottom = int32_t(int64_t(r->bottom) * 100 / zoom);
    return 0;
}

// Selects the items whose top left and bottom right corners both lie in r, which is in scrolled
// and zoomed window coordinates without the header. Items selected before stay selected. Returns
// the highest index found, or -1.
int SelectItemsInRect(const Rect &r) {
    int found = -1;
    for (int i = 0; i <= LastIndex(); i++) {
        LayoutItem *item = gItems[i];
        if (!item) continue;
        Rect b = item->bounds;
        ZoomRect(&b, gLayoutView.zoom);
        OffsetRect(&b, gLayoutView.originX, gLayoutView.originY);
        if (PtInRect(b.left, b.top, &r) && PtInRect(b.right, b.bottom, &r)) {
            item->selected = 1;
            InvalItemBounds(i);
            found = i;
        }
    }
    return found;
}

// Whether the point lies within kLineNear units, across or along, of the straight line through
// the two points.
static bool NearLine(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    bool near = false;
    // Both directions are tried because a steep line is far off when measured down. For a line
    // from 0,0 to 10,100 the point 7,50 is 20 away down but 2 across, so it counts as near. The
    // line is taken as endless; FindItemAt limits it by testing the item's bounds first.
    if (dx != 0) near = std::abs(y - (y1 + (x - x1) * dy / dx)) <= kLineNear;
    if (!near && dy != 0) near = std::abs(x - (x1 + (y - y1) * dx / dy)) <= kLineNear;
    if (dx == 0 && dy == 0) near = std::abs(x - x1) <= kLineNear && std::abs(y - y1) <= kLineNear;
    return near;
}

// Finds the topmost item of the current layer under a point in window coordinates without the
// header, or returns -1. The search runs from the last item, which lies in front, to the first.
int FindItemAt(int32_t x, int32_t y) {
    const int32_t px = x - gLayoutView.originX, py = y - gLayoutView.originY;
    bool inSelection = false;
    // Without Shift, a click inside the selection's bounds can hit only selected items, even below
    // others, so that a selection can be picked up again. With Shift down the test is off and
    // unselected items there can be reached.
    if (!IsShiftKeyDown()) {
        Rect selection = gSelectionBounds;
        ZoomRect(&selection, gLayoutView.zoom);
        inSelection = PtInRect(px, py, &selection);
    }
    for (int i = LastIndex(); i >= 0; i--) {
        const LayoutItem *item = gItems[i];
        if (!item || item->kind == kItemBackground) continue;
        if (((item->layerFlags >> kLayerShift) & 1) != gLayoutLayer) continue;
        Rect r = item->bounds;
        // A line's bounds can run backwards, from its start to its end, so a normalised copy is
        // used for the area test.
        NormalizeRect(&r);
        if (IsTurnedKind(item)) GetItemRotatedBounds(&r, i);
        // Widened before zooming, so the margin of 2 grows and shrinks with the zoom and thin
        // items can still be hit.
        InsetRect(&r, -2, -2);
        ZoomRect(&r, gLayoutView.zoom);
        if (!PtInRect(px, py, &r)) continue;
        if (inSelection) {
            if (item->selected) return i;
            continue;
        }
        if (item->kind != kItemLine) return i;
        // The bounds are taken afresh, not normalised: their corners are the line's two ends, and
        // putting them in order could turn the line into the rectangle's other diagonal.
        Rect line = item->bounds;
        ZoomRect(&line, gLayoutView.zoom);
        if (NearLine(px, py, line.left, line.top, line.right, line.bottom)) return i;
    }
    return -1;
}

// The axis a drag is held to while Shift is down: 1 for up and down, 2 for across, 0 for free.
// Equal distances give 2. The differences are taken in 64 bits so that they cannot overflow.
int GetDragAxis(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!IsShiftKeyDown()) return 0;
    return std::abs(int64_t(y1) - y0) > std::abs(int64_t(x1) - x0) ? 1 : 2;
}

static bool Near(int32_t a, int32_t b) {
    return std::abs(int64_t(a) - b) <= kHandleNear;
}

// Returns the handle at the point, numbered as in kHandleEdges, or 0. Corners are tested before
// edge middles, so on a very small item, where several lie within reach, a corner wins. r and the
// point must be in the same coordinates, header included.
int HitSelectionHandle(int32_t x, int32_t y, const Rect &r) {
    const bool left = Near(x, r.left), right = Near(x, r.right);
    const bool top = Near(y, r.top), bottom = Near(y, r.bottom);
    const int16_t centreH = int16_t((r.right - r.left) / 2 + r.left);
    const int16_t centreV = int16_t((r.bottom - r.top) / 2 + r.top);
    if (left && top) return 1;
    if (right && top) return 2;
    if (left && bottom) return 3;
    if (right && bottom) return 4;
    if (!left && !right && Near(x, centreH)) {
        if (top) return 7;
        if (bottom) return 8;
    }
    if (!top && !bottom && Near(y, centreV)) {
        if (left) return 5;
        if (right) return 6;
    }
    return 0;
}

void SetGrayPen() {
    PenPat(&gGrayPattern);
}

void SetBlackPen() {
    PenPat(&gBlackPattern);
}

// The outline of an item of the kind while it is dragged (drawn in XOR, so drawing it twice
// erases it).
static void DrawDragOutline(const Rect &r, int kind, bool newItem) {
    if (!gLayoutWindow) return;
    if (kind == kItemLine) {
        MoveTo(r.left, r.top);
        LineTo(r.right, r.bottom);
    } else if (kind == kItemOval || kind == kItemOvalFilled) {
        FrameOval(&r);
    } else if (newItem && (kind == kItemRoundRect || kind == kItemRoundRectFilled)) {
        FrameRoundRect(&r, 16, 16);
    } else {
        FrameRect(&r);
    }
}

static void ReadSnappedMouse(Point *p) {
    GetMouse(p);
    if (gSnapToGridHook) gSnapToGridHook(p);
}

// The edges each handle moves: left, top, right, bottom (handles 1-4 the corners, 5 and 6 the
// left and right edges, 7 and 8 the top and bottom).
static const bool kHandleEdges[9][4] = {
    {false, false, false, false}, {true, true, false, false},  {false, true, true, false},
    {true, false, false, true},   {false, false, true, true},  {true, false, false, false},
    {false, false, true, false},  {false, true, false, false}, {false, false, false, true}};

// Moves only the edges belonging to the handle, so an edge may pass its opposite and leave the
// rectangle reversed.
static void MoveHandle(Rect *r, int handle, const Point &p) {
    if (handle < 1 || handle > 8) return;
    const bool *edges = kHandleEdges[handle];
    if (edges[0]) r->left = p.h;
    if (edges[1]) r->top = p.v;
    if (edges[2]) r->right = p.h;
    if (edges[3]) r->bottom = p.v;
}

// Turns a rectangle by item n's own rotation (or back), leaving gRotation as it was.
static void TurnByItem(Rect *r, int n, bool back) {
    const int saved = gRotation;
    // The angle lies in the nine bits above bit 0: a word of 181 shifted right by one gives 90.
    // The turning functions read it from gRotation, which is why that is borrowed and put back.
    gRotation = (gItems[n]->fontRotation >> 1) & 511;
    if (back)
        UnrotateRect(r);
    else
        RotateRectByAngle(r);
    gRotation = saved;
}

// Lets the mouse drag a handle of a selected item until the button is released, then stores the
// new bounds. Returns the handle, or 0 when none was hit. The bounds are turned, zoomed and moved
// to window coordinates for the drag, and taken back in the reverse order at the end.
int ResizeItemByHandle(int n, int32_t x, int32_t y) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item || !item->selected) return 0;
    Rect r = item->bounds;
    if (IsTurnedKind(item)) TurnByItem(&r, n, false);
    ZoomRect(&r, gLayoutView.zoom);
    OffsetRect(&r, gLayoutView.originX, gLayoutView.originY + gLayoutHeaderHeight);
    InvalLayoutRect(0, r);
    // A barcode is never resized by its handles; its area has been invalidated and the click
    // counts as no hit.
    if (item->kind == kItemBarcode) return 0;
    int handle = HitSelectionHandle(x, y + gLayoutHeaderHeight, r);
    // A line is dragged by its start (left, top) or its end (right, bottom).
    if (item->kind == kItemLine && handle != 1 && handle != 4) handle = 0;
    if (handle == 0) return 0;

    WindowPtr port = nullptr;
    GetPort(&port);
    if (gLayoutWindow) SetPort(gLayoutWindow);
    InvalLayoutRect(0, r);
    PenMode(2);
    SetGrayPen();
    DrawDragOutline(r, item->kind, false);
    // A position no mouse can have, so the first reading is always handled. Later readings at the
    // same point are skipped, which avoids needless flicker.
    Point last{INT32_MIN, INT32_MIN};
    while (StillDown()) {
        Point p;
        ReadSnappedMouse(&p);
        if (p.h == last.h && p.v == last.v) continue;
        last = p;
        // In XOR the same outline drawn again erases itself, so it must be drawn with the old
        // rectangle before the handle moves and with the new one after.
        DrawDragOutline(r, item->kind, false);
        MoveHandle(&r, handle, p);
        DrawDragOutline(r, item->kind, false);
    }
    // The last outline is still on the window; this redraw of its area removes it and shows the
    // item in its new place.
    InvalLayoutRect(0, r);
    SetBlackPen();
    OffsetRect(&r, -gLayoutView.originX, -(gLayoutView.originY + gLayoutHeaderHeight));
    UnzoomRect(&r, gLayoutView.zoom);
    if (IsTurnedKind(item)) TurnByItem(&r, n, true);
    item->bounds = r;
    PenNormal();
    RestorePort(port);
    return handle;
}

// Follows the mouse from the starting point x, y and leaves the outline drawn in *r. The result
// has the header's height taken off but is still scrolled and zoomed, so the caller has to convert
// it to layout units.
int TrackNewItemOutline(Rect *r, int32_t x, int32_t y, int kind) {
    WindowPtr port = nullptr;
    GetPort(&port);
    if (gLayoutWindow) SetPort(gLayoutWindow);
    PenMode(2);
    PenSize(1, 1);
    ForeColor(33); // black
    SetGrayPen();
    y += gLayoutHeaderHeight;
    SetRect(r, x, y, x, y);
    // Nothing may be erased before the first outline exists, since in XOR that would draw one. If
    // the button is already up, *r stays empty at the starting point.
    bool drawn = false;
    Point last{INT32_MIN, INT32_MIN};
    while (StillDown()) {
        Point p;
        ReadSnappedMouse(&p);
        if (p.h == last.h && p.v == last.v) continue;
        last = p;
        if (drawn) DrawDragOutline(*r, kind, true);
        // A line keeps its direction from start to mouse; other kinds are put in order, so
        // dragging up or to the left still gives a proper rectangle.
        if (kind == kItemLine)
            SetRect(r, x, y, p.h, p.v);
        else
            SetRect(r, std::min(x, p.h), std::min(y, p.v), std::max(x, p.h), std::max(y, p.v));
        DrawDragOutline(*r, kind, true);
        drawn = true;
    }
    if (drawn) DrawDragOutline(*r, kind, true);
    OffsetRect(r, 0, -gLayoutHeaderHeight);
    PenNormal();
    RestorePort(port);
    return 0;
}

// Squares of 4 x 4 on the corners and edge middles of a selected item (a line: its two ends).
void DrawSelectionHandles(int n) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item || !item->selected || !gLayoutWindow) return;
    Rect r = item->bounds;
    if (IsTurnedKind(item)) TurnByItem(&r, n, false);
    ZoomRect(&r, gLayoutView.zoom);
    OffsetRect(&r, gLayoutView.originX, gLayoutView.originY + gLayoutHeaderHeight);
    const int32_t midH = (r.right - r.left) / 2 + r.left, midV = (r.bottom - r.top) / 2 + r.top;
    // In the order of HitSelectionHandle's numbers, so entry i is handle i + 1. A line uses
    // entries 0 and 3, the handles 1 and 4 that ResizeItemByHandle accepts for it.
    const Point corners[8] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom},
                              {r.left, midV},  {r.right, midV},  {midH, r.top},      {midH, r.bottom}};
    const int count = item->kind == kItemLine ? 2 : 8;
    WindowPtr port = nullptr;
    GetPort(&port);
    SetPort(gLayoutWindow);
    PenNormal();
    for (int i = 0; i < count; i++) {
        const Point p = item->kind == kItemLine && i == 1 ? corners[3] : corners[i];
        Rect square{p.h - 2, p.v - 2, p.h + 2, p.v + 2};
        PaintRect(&square);
    }
    RestorePort(port);
}

// ---- Scrap ----

void CopyItemToScrap(int n) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return;
    unsigned char record[kItemBytes];
    WriteItemBytes(*item, record);
    PutScrap(kItemBytes, MakeOSType('L', 'A', 'B', 'L'), record);
    if (item->extra && !ItemHoldsPicture(item)) {
        // The handle stays locked while PutScrap reads through the pointer, since an unlocked
        // block may be moved.
        PutScrap(GetHandleSize(item->extra), MakeOSType('E', 'X', 'T', 'R'), HLock(item->extra));
        HUnlock(item->extra);
    }
}

void CutItemToScrap(int n) {
    // Copied before the deletion, which frees the item's data.
    CopyItemToScrap(n);
    DeleteItem(n);
}

void PutPictureOnScrap(PicHandle picture) {
    ZeroScrap();
    PutScrapPicture(0, MakeOSType('P', 'I', 'C', 'T'), picture, nullptr);
}

int AppendLayoutItem() {
    return NewLayoutItem();
}

// ---- The palette ----

static void ShowText(WindowPtr field, const char *text) {
    if (field) TESetText(text, int32_t(std::strlen(text)), field);
}

static void ShowInt(WindowPtr field, long value) {
    char text[32];
    snprintf(text, sizeof text, "%ld", value);
    ShowText(field, text);
}

// A serial text cut to the data length less the prefix and suffix.
static void ShowSerialText(WindowPtr field, const char *text) {
    // With a data length of 12, a prefix of two characters and no suffix, 10 characters are shown.
    // If prefix and suffix are longer than the data length, room is negative and the text is not
    // cut.
    const long room = long(gCodeDataLength) - long(std::strlen(gSerialPrefix)) - long(std::strlen(gSerialSuffix));
    char cut[kItemTextSize];
    std::snprintf(cut, sizeof cut, "%s", text);
    if (room >= 0 && room < long(sizeof cut)) cut[room] = 0;
    ShowText(field, cut);
}

// Fills the fields from the current settings, not from an item, so LoadItemSettings has to run
// first. Fields that do not belong to the current data source are emptied, so that no values of an
// earlier item stay behind.
void FillPaletteFromSettings(int kind) {
    if (kind == kItemBarcode) {
        UpdateCodeTypeName();
        GetCodeTypeDigits(gCodeFamily);
    }
    const bool fixedOrAsked = gDataSource == kDataFixed || gDataSource == kDataAskAtPrint;
    ShowText(gCodeFields[16], fixedOrAsked ? gCodeData : "");
    ShowText(gAddOnField, gSecondField);
    ShowInt(gSizeField, long(gMagnification));
    ShowInt(gHeightField, long(gBarHeight));
    ShowInt(gBwrField, gBwrMicrons);
    if (gDataSource == kDataSerial) {
        // gItemTemplate has two uses: for serial data it holds the start text, for import data the
        // merge template with its length byte in front.
        ShowSerialText(gSerialPageFields[0], gItemTemplate);
        ShowSerialText(gSerialPageFields[2], gItemSerialIncrement);
        ShowSerialText(gSerialPageFields[1], gItemSerialEnd);
        ShowText(gSerialPageFields[6], gSerialPrefix);
        ShowText(gSerialPageFields[7], gSerialSuffix);
        ShowInt(gSerialPageFields[8], gRepeatCount);
    } else {
        for (int field : {0, 2, 1, 6, 7})
            ShowText(gSerialPageFields[field], "");
        ShowText(gSerialPageFields[8], "0");
    }
    // The merge template follows its length byte.
    ShowText(gImportPageFields[4], gDataSource == kDataImport && gItemTemplate[0] ? gItemTemplate + 1 : "");
    ShowInt(gSerialPageFields[3], gCodeDataLength);
    ShowInt(gImportPageFields[6], gCodeDataLength);
    ShowInt(gCodeFields[13], gInset);
    ShowInt(gCodeFields[14], gExtraMargin);
    ShowInt(gCodeFields[15], gQuietZoneMm);
    if (gHumanFontSize == 0)
        ShowText(gCodeFields[0], "auto");
    else
        ShowInt(gCodeFields[0], gHumanFontSize);
}

static void ShowReal(WindowPtr field, const char *format, double value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    ShowText(field, text);
}

// Shows item n in the palette. A negative n means no single item: the palette goes to page 4 and
// shows the colours for the kinds in the selection.
int ShowItemInPalette(int n) {
    if (gResetPaletteFocusHook) gResetPaletteFocusHook();
    if (n < 0) {
        gPalettePage = 4;
        gColourTarget = 1;
        GetSelectedItemKinds(&gSelectedKinds);
        ShowColourFields(0);
        if (gActivateFocusedFieldHook) gActivateFocusedFieldHook();
        return 0;
    }
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return 0;
    LoadItemSettings(n);
    if (item->kind == kItemText || item->kind == kItemBarcode) FillPaletteFromSettings(item->kind);
    if (item->kind == kItemText && gItemText) {
        // The text page shows the item's text and size, so that typing there edits that text.
        const int32_t size = GetHandleSize(gItemText);
        const char *text = reinterpret_cast<const char *>(HLock(gItemText));
        // The handle's data need not end in a zero byte, so the length is limited to the handle's
        // size and a terminated copy is passed on.
        ShowText(gTextPageFields[0], std::string(text, strnlen(text, size_t(size))).c_str());
        HUnlock(gItemText);
        ShowInt(gTextPageFields[1], gHumanFontSize);
    }
    if (gPalettePage == 3) {
        const Rect palette{0, 0, 136, 240};
        if (gMainWindow) InvalWindowRect(gMainWindow, &palette);
    } else if (gDeactivatePaletteFieldsHook) {
        gDeactivatePaletteFieldsHook();
    }
    ShowInt(gCodeFields[1], long(gBearerLineWidth));
    ShowReal(gCodeFields[3], "%0.3f", gHumanTextBaseline);
    if (gHumanTextTracking < 0)
        ShowReal(gCodeFields[5], "-%0.3f", -gHumanTextTracking);
    else
        ShowReal(gCodeFields[5], "%0.3f", gHumanTextTracking);
    GetSelectedItemKinds(&gSelectedKinds);
    ShowColourFields(0);
    ShowItemGeometryFields();
    if (gPalettePage > 2 && gActivateFocusedFieldHook) gActivateFocusedFieldHook();
    return 0;
}
