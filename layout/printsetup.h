// The Print Setup window: how many labels, pages, copies and repeats to print, the start label on
// the sheet, the label order, cut marks and the "Form" and "4Sheet" options; Print and Proof. Also
// the reduced picture of the sheet (shared with the Layout Setup) and the rule that keeps the
// label and page counts consistent.
#pragma once

#include <cstdint>

#include "layout/globals/sheet.h"
#include "toolbox/types.h"

struct EventRecord;

// The window's fields (gSetupFields) and controls (gSetupButtons).
enum : int { kSetupLabels = 1, kSetupPages = 2, kSetupCopies = 3, kSetupRepeat = 4 };
enum : int { kSetupCancel = 1, kSetupPrint = 2, kSetupProof = 3, kSetupHScroll = 4, kSetupVScroll = 5 };

extern int gPrintSetupOpen;      // 1 while the window is open
extern int gPrintPreviewOffsetH; // the preview offset the two scroll bars keep (nothing draws with it)
extern int gPrintPreviewOffsetV;
extern WindowPtr gHelpTagWindow; // the help tag, null while none is shown

// Opens the window (closing an open Print Setup and Layout Setup window), loads "Print.def", sets
// the counts for one page (or one label with thermal printing or the "labels not sheets"
// preference), makes the controls, draws the window, focuses the first count field and makes the
// window the one that receives keys. The start cell becomes 1, 1.
void OpenPrintSetupWindow();
// Update event: BeginUpdate, DrawPrintSetupContents, EndUpdate.
void DrawPrintSetupWindow();
// The window's texts, frames, check boxes, order box, sheet preview and fields.
void DrawPrintSetupContents();
// A mouse-down in the window (event's point in client pixels): the buttons (Cancel; Print and
// Proof print the job, a proof between an undo snapshot and its undo), the label-order pop-up,
// the check boxes, the start cell in the preview, the fields. Returns 0.
int PrintSetupWindowClick(int16_t part, WindowPtr window, EventRecord *event);
// The window closed as its Cancel button closes it (the window manager's close box asks for it):
// nothing printed, the other windows drawn again. Nothing without the window.
void CancelPrintSetupWindow();
// A key while the window receives keys: Enter or Return prints, Tab moves between the fields,
// other keys edit the focused count.
void PrintSetupWindowKey(int key);
// Labels and pages made consistent on gSheet from the start cell: with labels set, the pages
// they need (labels + the cells before the start cell, divided by the labels a page holds, plus
// 1); without, the labels of the pages. Copies at least 1.
void UpdatePrintCounts();
// The reduced sheet (one fifth of the point size) at (x, y) of the current port: the paper (or the
// thermal roll) and every label, the start cell highlighted. DrawSheetPreviewOf draws any sheet
// given in 1/720 inch.
void DrawSheetPreview(int x, int y, WindowPtr window);
void DrawSheetPreviewOf(const SheetLayout &sheet, int x, int y);
// The start cell from a click at (h, v) in the preview (window units); redraws the preview.
void SetStartLabelFromClick(int h, int v);
// The fields, buttons and scroll bars of the window.
void CreatePrintSetupControls();
// A scroll bar of the window moved: its value becomes the preview offset. 1 when the control is
// one of the window's two scroll bars, else 0.
int PrintSetupScrollBarChanged(WindowPtr control, int value);

// Routines of the print area that nothing calls: a help tag (Geneva 9 bold on yellow, 14 points
// above the point, sized to the text), the preview's zoom control (a 60 x 16 box with two buttons
// and the zoom number) and two tabs (list 140 items 9 and 10, the selected one underlined).
void ShowHelpTag(const char *text, int h, int v);
void DrawPreviewZoomControl(int x, int y, int zoom);
void DrawPrintSetupTabs(int x, int y, int selected);

// Start-up values of the window's globals.
void ResetPrintSetupGlobals();
