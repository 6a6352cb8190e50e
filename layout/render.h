// Drawing a whole label of the layout document: every item loaded into the current settings, its
// variable data applied (import merge, serial number, question at print time, personal details),
// moved to the label's place and drawn by kind; in screen mode the label is recorded as the layout
// picture gOutputPicture. Also the item drawer (texts and barcodes), the line and shape procedures
// of the drawing hooks, and the scaling of the drawing metrics to the printer.
#pragma once

#include <cstdint>

#include "toolbox/controls.h"
#include "toolbox/pictures.h"
#include "toolbox/types.h"

// Points of inset and of extra margin a barcode item may have: more is drawn as this much.
constexpr int kMaxInsetOrMargin = 50;

// The render modes. Printer and thermal are the print modes: variable data advances and the
// metrics are scaled by gPrintScale. Screen mode draws for the layout window and records the
// layout picture; the other modes draw into the port the caller has set.
enum RenderMode : int { kRenderThermal = -1, kRenderScreen = 0, kRenderPrinter = 1, kRenderPreview = 2 };

// Labels left of the current print repeat, counted down by the print loop (1 outside a job); in
// the print modes variable data advances only while it is 1.
extern int gLabelRepeatLeft;
// The "Export Code" button of the "Preview" window (the layout window the render opens when
// there is none); null while there is no such window.
extern WindowPtr gExportCodeButton;
// The text caret of the selected item drawn last (item coordinates, turned with the item).
extern Rect gTextCaretRect;
// 1 while labels go to the thermal printer: no rotation comments are emitted.
extern int gThermalPrinting;

// Services of the layout window and the EPS pass-through, set by their owners at start-up; null
// does nothing (no window to paint, no grid, no EPS sent).
// The symbol's own width in the Preview window (single-code mode), 0 with a label layout: a window
// made wider for its title, header and labels shows the symbol at this width in its middle.
extern int gPreviewSymbolWidth;
// A Preview window that the screen made smaller than its symbol scrolls: how far the symbol and its
// size lines reach beyond what the window shows, across and down (0, 0 when it shows them whole),
// the scroll bars along its bottom and right edge (null when not needed; their ranges those
// lengths) and the part scrolled past.
extern Point gPreviewOverflow;
// How much higher the Preview window was made than its symbol needs, so that the size lines down
// its sides have room for their labels (the symbol keeps its height in their middle).
extern int gPreviewLabelRoom;
extern ControlHandle gPreviewHScrollBar;
extern ControlHandle gPreviewVScrollBar;
extern Point gPreviewScroll;
extern void (*gDrawLayoutWindowHook)();           // paints the layout window with gOutputPicture
extern void (*gDrawLayoutGridHook)(int x, int y); // the layout window's grid over the label at (x, y)
// Sends an EPS picture item to the printer: the full name (a Str255: the item's folder followed by
// its file name) and the item index.
extern void (*gPrintEpsPictureHook)(const unsigned char *fullName, int item);

// Draws the current layout's label with its origin at (x, y) in points on the port (RenderMode).
// Screen mode records the label as gOutputPicture (output/saveoutput.h; frame: the label in points,
// or the symbol in single-code mode), replacing the previous one, shows the first record of the
// import file chosen (gImportFileName, output/outputnames.h) and sizes or opens the layout window.
// 0; 1 when the question at print time was cancelled: the label is left unfinished and the print
// job is stopped (gPrintContinue 0).
int RenderLayout(int x, int y, int mode);

// 1 after a RenderLayout in single-code mode whose code could not be made (its message shown):
// there is no symbol to save. 0 after every other RenderLayout.
extern int gSingleCodeRefused;

// The message that stopped the last print job because a label's code made from a serial number,
// an import record or a print-time answer was refused (the type's message and the data); a caller
// that reports the job's failure empties it before the job.
extern char gLabelCodeRefusal[300];

// Draws a text (kind 2) or barcode (kind 4) item into r, turned by angle degrees about the centre
// (measured from the item's top-left corner, which is where the pen is); flags go into the
// rotation comment, mode is not used. 0.
int DrawItem(int centreH, int centreV, int flags, double angle, Rect *r, int item, int mode, int kind);

// Records the pen position in the port: a zero-length line at (0, 0) with a 0 x 0 pen; the pen
// size and mode are kept.
void MarkPenPosition();

// The current item's rectangle and metrics times the factor (integers truncated toward zero).
void ScaleDrawingMetrics(double factor);
// Each coordinate times the factor, truncated toward zero.
void ScaleRect(Rect *r, double factor);

// The line and shape procedures of the drawing hooks. The shapes are filled with item n's
// background colour unless gTransparent is set, then framed with the pen in the symbol colour;
// the round rectangle has 16 x 16 corners. 0.
int DrawLineItem(int left, int top, int right, int bottom, int item);
int DrawRectItem(int left, int top, int right, int bottom, int item);
int DrawRoundRectItem(int left, int top, int right, int bottom, int item);
int DrawOvalItem(int left, int top, int right, int bottom, int item);

// Sets the seven drawing hooks to the label renderer's procedures (bars PaintBarRect, glyphs
// DrawGlyph and DrawGlyphString, lines and shapes the procedures above) and the layout's redraw
// hook (gRenderLayoutHook) to RenderLayout, and the vector export's item hooks
// (gOutputLayout.loadItemSettings, loadDrawnItem, resolveLinkedText and the document's name). The
// frame calls it at start-up;
// RenderLayout installs the drawing hooks again on every call.
void InstallLayoutDrawingHooks();

// True when the current barcode is drawn as one line of its data in the human font: a bar height
// of at most 2 mm, for a family that is not always drawn as a symbol.
bool IsFontModeBarcode();
// Selects the human font (gHumanFontName) in plain face at the size.
void SelectHumanFont(int size);

// The human-readable text size in points of the current settings (gHumanFontSize, or the code
// type's line size when it is 0); *millimetres (when given) receives it in millimetres.
int GetHumanTextSize(double *millimetres);

// Writes gRepeatLeft into bits 7-15 of item n's word 56 (bits 0-6 kept). 0.
int StoreItemRepeatLeft(int n);

// The logo bytes of the personal details file as a picture when they are an enhanced metafile;
// else null. The caller kills it.
PicHandle PictureFromLogo(Handle logo);

// Start-up values of the renderer's globals.
void ResetRenderGlobals();
