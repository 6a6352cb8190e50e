// The label stock catalogue "Label\Labels.tmp" beside the program and the sheet templates: two
// ways for the Layout Setup window to fill the edited sheet gSheetEdit besides typing.
#pragma once

#include "toolbox/types.h"

constexpr int kStockTextSize = 256; // a stock's list text, NUL included

// Reads the catalogue: its first line is a heading, every further line one stock. The line whose
// row (line - 1) is gStockSelection is loaded into gSheetEdit (lengths in thousandths of 1/720
// inch) and the set-up window's fields are refilled. Each line's list text ("A4 21 63.50 x
// 38.10mm 3 across x 7 down") goes into `text` (kStockTextSize bytes) and, in mode 1, into the
// stock list box. Returns the number of stock lines read, or -1 when the file cannot be opened.
int ReadLabelStockCatalogue(char *text, int mode);

// The list box's notifications: a new row chosen (gStockSelection, the list and the preview
// redrawn), and a double click (the set-up is applied).
int StockListSelectionChanged();
void StockListDoubleClick();
// The selected row of a list box, -1 for none.
int GetStockListSelection(WindowPtr list);

// Sheet templates: the 60 bytes of gSheetEdit. Open asks for a file and reads it (a shorter file
// leaves the rest of gSheetEdit); Save asks for a name and writes it, 1 when saved, 0 when
// cancelled (silently) or when the file could not be written (alert 33).
int OpenSheetTemplate();
int SaveSheetTemplate();
