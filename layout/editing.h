// Item editing: the commands that change the item table as a whole (select all, copy, cut, paste
// and duplicate through the internal clipboard, delete, drawing order, centring, a one-level
// undo), the hit tests and mouse loops of the layout window (items, resize handles, new-item
// outlines) and the showing of an item in the control palette.
#pragma once

#include "layout/globals/sheet.h"
#include "toolbox/pictures.h"
#include "toolbox/types.h"

extern Rect gSelectionBounds; // union of the selected items' rectangles (background items left out)
extern int gLayoutLayer;      // the layer the layout window edits: LayoutLayer

// Services of the layout window and the palette that the editing routines call; set at start-up
// by their owners, null does nothing.
extern void (*gSnapToGridHook)(Point *p);      // SnapToGrid: a window point to the grid
extern void (*gResetPaletteFocusHook)();       // ResetPaletteFocus
extern void (*gActivateFocusedFieldHook)();    // ActivateFocusedField
extern void (*gDeactivatePaletteFieldsHook)(); // DeactivatePaletteFields

// The letter commands (upper and lower case alike): A select all or none, B to the back, C copy,
// D duplicate, F to the front, V paste, X cut, Z undo. Every command but Z takes an undo snapshot
// first when a label layout exists. Any other character does nothing. Returns 0.
int LayoutKeyCommand(int character);

// 1 selects every item, 0 deselects; rebuilds gSelectionBounds; gItemSelected = select. Returns 0.
int SelectAllItems(int select);
// The clipboard becomes a copy of the selected items (each copy owns its data).
void CopySelectedItems();
// Appends the clipboard's items as new selected items, on the current layer, while the table holds
// fewer than 100 items.
void PasteItems();
// Duplicates item n as a new selected item with its settings and a copy of its data; item n is
// deselected. Alert 32 when the data cannot be copied (the duplicate then has none).
void DuplicateItem(int n);
void DuplicateSelectedItems();
// Frees item n and closes the gap (nothing for an empty entry). Returns 0.
int DeleteItem(int n);
void DeleteSelectedItems();
// Drawing order: the selected items to the back (behind a background item, which stays first) or
// to the front, each group keeping its order.
void SendSelectionToBack();
void BringSelectionToFront();
void MoveItemToBack(int n);
void MoveItemToFront(int n);
// Centres the selected items on the label: 1 horizontally, 2 vertically, 3 both. Returns 0.
int CentreSelectedItems(int how);
// The undo snapshot: a copy of the document's items; UndoLayout exchanges the items of the
// document and the snapshot (only with a label layout and a snapshot).
void TakeUndoSnapshot();
void UndoLayout();
// Invalidates the whole main window when it exists. Returns 0.
int InvalPaletteWindow();

// Hit tests of the layout window (window coordinates).
// Selects every item of the rectangle; the index of the last one selected, or -1.
int SelectItemsInRect(const Rect &r);
// The item under the point, or -1.
int FindItemAt(int32_t x, int32_t y);
// 0 unless Shift is down; then 1 for a mostly vertical drag, 2 for a horizontal one.
int GetDragAxis(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Which handle of the rectangle the point hits: 1-4 the corners (top-left, top-right,
// bottom-left, bottom-right), 5 and 6 the left and right middles, 7 and 8 the top and bottom
// middles, 0 none.
int HitSelectionHandle(int32_t x, int32_t y, const Rect &r);
// Drags a handle of selected item n, found at the point, until the button is released, and stores
// the new rectangle. Returns the handle (0: none; barcodes have none; lines only 1 and 2).
int ResizeItemByHandle(int n, int32_t x, int32_t y);
// The rubber-band outline of a new item from the anchor until the button is released; its
// rectangle (a line's start and end) into *r. Returns 0.
int TrackNewItemOutline(Rect *r, int32_t x, int32_t y, int kind);
// Item coordinates from zoomed ones (the reverse of ZoomRect). Returns 0.
int UnzoomRect(Rect *r, int16_t zoom);
void SetGrayPen();
void SetBlackPen();

// The palette: item n's settings (or, for n < 0, the background colour page). Returns 0.
int ShowItemInPalette(int n);
// The palette's fields from the current settings, for an item of the kind.
void FillPaletteFromSettings(int kind);

// Routines that no command of the program calls.
void CopyItemToScrap(int n);
void CutItemToScrap(int n);
void PutPictureOnScrap(PicHandle picture);
int AppendLayoutItem();
void SetItemSelection(int n, int selected);
void DrawSelectionHandles(int n);

// Gives back every item of the document, the undo snapshot and the item clipboard (the tables
// emptied); the reset of the tests calls it before the layout's globals are set to their start.
void DisposeItemTables();

// Start-up values of the editing globals and hooks.
void ResetEditingGlobals();
