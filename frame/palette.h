// The control palette (the main window): its pages, its fields and controls, their placing per
// page, the drawing frame with the two tab rows, the click dispatch and the code page (page 0).
// Rectangles and points are the palette's logical units: 96-dpi pixels relative to the page
// area, which starts 20 units right of the window's left edge (the name strip lies left of it).
#pragma once

#include <cstdint>

#include "toolbox/menus.h"
#include "toolbox/types.h"

enum PalettePage : int {
    kPageCode = 0,
    kPageSerial = 1,
    kPageImport = 2,
    kPageOptions = 3,
    kPageColour = 4,
    kPagePrintTime = 5
};

// One field of the palette as CreateMainWindow makes it: where its handle is kept, its kind
// (FieldKind), its rectangle and its first text.
struct PaletteFieldSpec {
    WindowPtr *field;
    int kind;
    Rect rect;
    const char *text;
};
// Every field of every page, in the order they are made.
extern const PaletteFieldSpec kPaletteFields[];
extern const int kPaletteFieldCount;
// The rectangle a palette field was made at; null for anything that is not a palette field.
const Rect *PaletteFieldRect(WindowPtr field);

extern WindowPtr gMakeButton;    // the "OK" push button of the code, serial, import and print-time pages
extern WindowPtr gTextScrollBar; // the scroll bar beside a text item's text (never shown by DrawControls)
extern MenuHandle gFontMenu;     // pop-up menu 142 "Font": the symbol font, then the installed fonts

// Makes the main window with all fields and controls (hidden until placed). Returns 0.
int CreateMainWindow();
// Shows the fields and controls of the current page (edits on white, static texts painted).
// Returns 0.
int PlacePaletteFields();
// Called before the keyboard focus moves; no visible effect.
void DeactivatePaletteFields();
// Hides every field and control of the palette and clears the focus indices; nothing while
// gUiFrozen is 1. Callers redraw the window afterwards. Returns 0.
int RefreshMainWindow();
// RefreshMainWindow when the shown fields were placed for another selection than `kinds` (the
// items deselected by a print or an open, without the palette told): no field stays without
// its page's label. The window is then invalidated whole.
void RefreshForSelection(int kinds);

// The two tab rows along the bottom of the palette.
void DrawPaletteTabs();
// A click on the tab rows (device point of the main window): true when it was on them and was
// handled (the page chosen, the window redrawn and the focus given to the new page's first field).
Boolean PaletteTabClick(int32_t h, int32_t v);
// The options page's sub-page fields show the current margins, or baseline and tracking.
void ShowOptionsValues();
// A click in the page area (device point); extend is 1 while Shift is held. Returns 0.
int MainWindowClick(int32_t h, int32_t v, int extend);

// Page 0: its three drawn forms and its clicks (logical point).
void DrawCodePage();
void DrawTextItemPage();
// The "Field Name:" row of the text and picture forms; an empty name becomes "Default" and is
// stored into the selected items with StoreSettingsInSelection(storeKind).
void DrawFieldNameRow(int storeKind);
void CodePageClick(int32_t h, int32_t v, int extend);
// The label of the code page's output-format box for the current output settings.
const char *OutputFormatLabel();

// Start-up values of the palette's globals.
void ResetPaletteGlobals();
