// Making codes from the palette: the data and page settings read from the fields, then the code
// (or the serial, import or print-time batch) made.
#pragma once

// The palette's push button, Return or Enter in the main window, and the coupon dialog: reads the
// palette, makes the single barcode item when no label layout is set, stores the settings into
// the selected items and makes the code batch of the page. Returns 0.
int MakeCodeFromPalette();

// The data and add-on fields into the code data, and the data source of the page (fixed data,
// serial numbers, imported records, asked at print time). 0, or 1 when the serial or import
// page's settings are missing (their alert has been shown).
int ReadPaletteData();

// Page 5: the question, the labels per answer and the data length.
void ReadPrintTimeFields();

// Gives the label a new background picture item (replacing a background item 0): asks for the
// picture file, sizes the item to the label and puts it first in the drawing order, then clears
// the selection. A cancelled choice, or a full item table, leaves the label as it was.
void AddBackgroundItem();

// 1 when item 0 of the layout is a background picture item.
bool HasBackgroundItem();

// Does nothing (a status line the program does not show).
void SetStatusText(const unsigned char *text);
