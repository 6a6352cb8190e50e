// The sheet header of the label layout document and the layout's window globals.
#pragma once

#include <cstdint>

// The 60-byte sheet header, the first block of a layout file. Lengths in 1/720 inch.
// across and down carry the centre-gap column and width coded in as 1280 x value.
struct SheetLayout {
    int32_t leftMargin;
    int32_t topMargin;
    int32_t across;
    int32_t down;
    int32_t gapAcross;
    int32_t gapDown;
    int32_t labelWidth; // 0: no label layout (single-code mode)
    int32_t labelHeight;
    uint16_t flags; // low byte: label shape; 0x100 lengths in 1/720 inch; 0x200 items with text blocks
    uint16_t pad1;
    int32_t bgRed;
    int32_t bgGreen;
    int32_t bgBlue;
    int16_t lastItemIndex; // -1 when empty
    uint16_t pad2;
    int32_t pageWidth;  // 0: the label width
    int32_t pageHeight; // 0: the label height
};
static_assert(sizeof(SheetLayout) == 60, "SheetLayout is stored byte for byte");

extern SheetLayout gSheet;

// The layout window, its tool box and its toolbar; null while closed.
struct HWND__;
extern HWND__* gLayoutWindow;
extern HWND__* gToolBoxWindow;
extern HWND__* gToolbarWindow;

// Puts gSheet back to the empty single-code document.
void ResetSheetLayout();

// Start-up values of the layout folder's globals.
void ResetLayoutGlobals();
