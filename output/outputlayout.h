// What Save Output and the vector export read and change of the label layout document beyond
// its sheet header (gSheet). The layout owns these globals and points this record at them at
// start-up; until it does, the record points at the stand-ins of outputlayout.cpp: a document
// without items, without an export sheet and without a recorded picture.
#pragma once

#include "layout/sheet.h"
#include "toolbox/pictures.h"
#include "toolbox/types.h"

struct OutputLayoutAccess {
    SheetLayout *exportSheet; // the export sheet (gExportSheetLayout), lengths in 1/720,000 inch
    PicHandle *outputPicture; // the picture the last render recorded (gOutputPicture)
    Rect *itemRect;           // the current item's rectangle in points (gItemRect)
    int *rotation;            // the current item's rotation in degrees (gRotation)
    int *dataSource;          // the current item's data source (gDataSource): 0 fixed data
    int *selectedKinds;       // the kinds of the selected items (gSelectedKinds)
    int *layoutHeaderHeight;  // the height of the layout window's header (gLayoutHeaderHeight)
    int *pagesToPrint;        // pages of the print job (gPagesToPrint)
    // The rectangle of item `index` (points) into *r; 0 when there is no such item.
    int (*itemBounds)(int index, Rect *r);
    // The data field of item `index` (data, a vertical tab, the serial prefix, a vertical tab,
    // the serial suffix) into `text` (`size` bytes with the NUL); its length, or -1 when there is
    // no such item.
    int (*itemData)(int index, char *text, int size);
    // The kinds of the selected items, as GetSelectedItemKinds computes them.
    int (*selectedItemKinds)();
    // Start of a sheet export: outside a sheet batch the label data kinds are cleared.
    void (*beginSheetLabels)();
    // After each label of a sheet export: the next label's data of a sheet batch (serial number
    // or import record). 1 when the batch's import file ended and the sheet stops, else 0.
    int (*nextSheetLabel)();
};

extern OutputLayoutAccess gOutputLayout;

// Points gOutputLayout back at the stand-ins and gives them their start-up values.
void ResetOutputLayoutAccess();
