// Item rectangles, the selection, the palette's colour fields, the texts and pictures of the
// selected items, and the drawing of the empty label.
#pragma once

#include "layout/globals/sheet.h"
#include "toolbox/pictures.h"
#include "toolbox/textedit.h"

// Each coordinate times zoom / 100, truncated toward zero. Returns 0.
int ZoomRect(Rect *r, int16_t zoom);
// Replaces the rectangle by the bounds of its corners turned by gRotation degrees (UnrotateRect:
// 360 - gRotation) about its centre. Return 0.
int RotateRectByAngle(Rect *r);
int UnrotateRect(Rect *r);

// Invalidates r (logical units) of window w where w's update draws it. The toolbox shifts every
// call outside an update 20 units right, but for the main window's; the layout window and its
// tool windows paint their updates without that margin, so their areas are invalidated without
// it too. Nothing for null.
void InvalWindowArea(WindowPtr w, const Rect &r);
// InvalWindowArea of w's whole port rectangle.
void InvalWholeWindow(WindowPtr w);
// Invalidates a rectangle of the layout window: mode 1 item coordinates (zoomed, moved by the
// view origin and the header strip), mode 0 window coordinates; grown by 8 on every side.
// Nothing while the window is closed. Returns 0.
int InvalLayoutRect(int mode, const Rect &r);
// Invalidates the whole layout window; nothing while it is closed.
void InvalLayoutWindow();
// With the layout window open, invalidates item n's bounds (turned for text, picture and barcode
// items).
void InvalItemBounds(int n);

// Item n's rectangle from gItemRect (LoadItemRect: the other way). With the layout window open,
// its bounds are invalidated before and after.
void SetItemRectFromCurrent(int n);
void LoadItemRect(int n);
// SetItemRectFromCurrent for every selected item, or every item in single-code mode.
void ApplyItemRectToSelection();

// The kinds of the selected items as a bit set (4 text, 2 picture, 1 barcode, 8 any other kind),
// 1 when nothing is selected in single-code mode; into *kinds and returned.
int GetSelectedItemKinds(int *kinds);
// Replaces r by its bounds turned about its centre by item n's own rotation; gRotation is kept.
void GetItemRotatedBounds(Rect *r, int n);
// Item n's DataSource (kDataFixed for a null entry).
int GetItemDataSource(int n);
// 1 when every item is selected (also for an empty table).
int AreAllItemsSelected();
// 1 while Shift is held.
int IsShiftKeyDown();

// Shows the symbol or background colour of the current settings (gColourTarget) in the palette's
// colour fields, or the sheet background when nothing is selected; redraw 1 shows the fields.
void ShowColourFields(int redraw);

// Gives every selected text item its own copy of the field's text (at most 4,096 characters) and
// redraws the layout. Alert 32 when memory is short: the items get no text. Returns 0.
int SetSelectedTextItems(TEHandle field);
// Gives every selected picture or background item the picture (the first takes it, the others a
// copy each), freeing the old ones; with a null picture shows alert 32 instead.
void SetSelectedPictureItems(PicHandle picture);

// The text after the last separator, or the whole text when it holds none.
const char *TextAfterLastSeparator(const char *text, char separator);
// The number of separators plus 1.
int CountSeparatedPieces(const char *text, char separator);

// Draws the empty label at (x, y) in window coordinates: mode 0 the screen (sheet background and
// decoration), -1 thermal printing (scaled by gPrintScale), other modes plain white.
void DrawLabelShape(int x, int y, int mode);
