// The layout window: where the label is shown and edited with the mouse and the keys (choosing,
// moving, nudging, resizing, deleting and placing items, rubber-band selection, zoom, scrolling,
// the main and guide layers), and the geometry its editing shares: snapping to the grid, the
// palette page of an item, the palette focus. In single-code mode it is the "Preview" window.
//
// Window coordinates are the port's logical units. An item rectangle (points) lies in the window
// at originX + x * z, header + originY + y * z (z = zoom / 100, each product truncated); content
// coordinates are window coordinates less the header strip in v. The layout picture is drawn with
// this same mapping, so what is under the pointer is what a click finds at every zoom.
#pragma once

#include <cstdint>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "toolbox/controls.h"
#include "toolbox/types.h"

extern ControlHandle gLayoutVScrollBar; // the scroll bars: ranges in points, value 0 at the origin 32
extern ControlHandle gLayoutHScrollBar;
extern int16_t gLayoutRedrawPending; // 1 from a click on an item or a placing until the next draw
extern Point gPrintPreviewOffset;    // what the Print Setup window's scroll bars set (h, v)
constexpr int gGridSpacingH = 10;    // the grid, in points
constexpr int gGridSpacingV = 10;

// Services of the frame that the layout window and its tool windows call; the frame sets them at
// start-up. Null does nothing, but for the pop-up menu command, whose start-up value is
// LayoutPopupMenuCommand.
extern void (*gDoFileMenuHook)(int item);                   // DoFileMenu
extern void (*gDoPopupMenuCommandHook)(int item, int menu); // DoPopupMenuCommand
extern bool (*gAskSaveChangesHook)();                       // AskSaveChanges: false keeps the layout as it is
extern void (*gRefreshMainWindowHook)();                    // RefreshMainWindow

// The layout side of the pop-up menus the layout windows open: 145 "Scale" sets the zoom (items 1
// to 7: item x 50; 8 to 12: (item - 7) x 100 + 300), 141 "Object Align" centres the selection
// (1 horizontally, 2 vertically), 146 "Shape" adds an item from the tool box, 156 "Label Orient"
// sets gLabelOrder to item - 1 (items 1 to 4). Other menus do nothing. Returns 0.
int LayoutPopupMenuCommand(int item, int menu);
// Opens pop-up menu `menu` with its top-left corner at `local` (the port's units), passes the
// choice (if any) to gDoPopupMenuCommandHook and deletes the menu.
void RunPopUpMenuAt(int menu, Point local);

// A click in one of the layout windows runs with w as the port and with the toolbox's 20-unit
// left margin off: the windows draw their updates without it, and the click, its feedback and
// its hit tests must use what was drawn. BeginWindowClick returns the event's point in w's
// logical units; EndWindowClick puts the port and the margin back.
struct WindowClick {
    WindowPtr savedPort;
    int savedMargin;
};
Point BeginWindowClick(WindowPtr w, const EventRecord *event, WindowClick *click);
void EndWindowClick(const WindowClick &click);

// Opens the layout window (title gDocName with a label layout, else "Preview") with its scroll
// bars; shown large with the design tools, else 400 x 400 with the bars hidden. Returns 0.
int OpenLayoutWindow();
// A mouse-down in the layout window, part 3 (content) or 5 (grow box). Returns 0.
int LayoutWindowClick(int16_t part, WindowPtr window, const EventRecord *event);
// Paints the layout window: header strip, size dimensions, the layout picture, the selection's
// handles and the bottom strip. Nothing while gUiFrozen is set.
void DrawLayoutWindow();
// Paints the layout window again from the picture it last recorded, as DrawLayoutWindow does but
// without giving the keyboard back to the palette: for a paint request met inside another loop (a
// dialog's or a question's), where the window that has the keyboard keeps it.
void RedrawLayoutWindowPicture();
// The grid lines over the whole port of w (10 points apart), drawn on the current port.
void DrawLayoutGrid(WindowPtr w);
// Scrolling: the layout window's bars move the origin; the Print Setup window's bars keep their
// position as its preview offset; other controls are ignored.
void ScrollBarChanged(ControlHandle control, int value);
// The control under (h, v) of w (visible push buttons only) into *control, tracked: -1 for none;
// 1 for a push button; else the control's value.
int TrackWindowControl(int h, int v, WindowPtr w, ControlHandle *control);
// Clips w to r (logical units) with w as the port; the previous port is kept. Returns 0.
int ClipWindowToRect(WindowPtr w, const Rect *r);

// The arrow keys (28 left, 29 right, 30 up, 31 down) nudge the selection: 0; any other key 1.
int NudgeSelectionKey(int key);
// Moves every selected item one point: direction 0 up, 1 left, 2 right, 3 down. Returns 0.
int NudgeSelection(int direction);
// Backspace (8) and Delete (127) delete the selection and empty the text page's field; other keys
// do nothing. Returns 0.
int DeleteSelectionKey(int key);

// With the grid shown, a window point moves down to the grid (10 points at the zoom per axis;
// toward 0 for negative values).
void SnapToGrid(Point *p);
// The palette page of item n's data source (fixed, serial, import; asked data keeps the page).
// Returns the data source.
int ShowPalettePageForItem(int n);
// The palette's fields lose the keyboard and every focus index is cleared (not while gUiFrozen).
// Returns 0.
int ResetPaletteFocus();

// The mouse on an item: a click toggles its selection, a hold drags the selection. (h, v) are
// content coordinates.
void ClickLayoutItem(int n, int h, int v);
// Moves the selected items with the mouse from the content point (h, v) until the button is let
// go (Shift locks the axis, the grid snaps). Returns 0.
int DragSelection(int h, int v, int n);
// The mouse outside every item (or with a tool other than select): a rubber band that selects
// what it encloses, or a new item of the tool's kind. (h, v) are content coordinates.
void PlaceNewItem(int h, int v);
// Asks for item n's picture file and places the item at the mouse (nothing for n of 99 or more).
void ChooseItemPicture(int16_t n, LayoutItem *item);
// Called in every turn of the mouse loops; shows nothing.
void ShowMousePosition();

// 1 when b lies inside a (edges included); 1 when b's top-left or bottom-right corner lies in a.
int RectContainsRect(const Rect &a, const Rect &b);
int RectCornerInRect(const Rect &a, const Rect &b);

// Points the services the document, the renderer and the editing code call (opening, drawing,
// the grid, snapping, the palette focus) at the layout window's routines. The frame calls it at
// start-up.
void InstallLayoutWindowHooks();
// Start-up values of the layout window's globals and hooks.
void ResetLayoutWindowGlobals();
