// The label layout document: the sheet header, the item record and their byte forms, the item
// tables, and the layout folder's data globals (the current item's layout-only settings, the
// display unit, the import state, the window globals). Data and byte forms only: the routines
// that work on the document are in items.h, selection.h, units.h and variable.h.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// ---- The sheet header ----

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

static_assert(sizeof(SheetLayout) == 60, "SheetLayout keeps the layout of its file form");

constexpr int kSheetBytes = 60;    // the header in a file
constexpr int kOldSheetBytes = 52; // older files: no page size
constexpr int kCentreGapFactor = 1280;

enum SheetFlag : uint16_t {
    kSheetTenthPoints = 0x100, // lengths in 1/720 inch (older files hold 1/72 inch)
    kSheetTextBlocks = 0x200   // items of 2,156 bytes followed by their four text blocks
};

// LabelShape: the low byte of the sheet flags.
enum LabelShape : int {
    kShapeRectangle = 0,
    kShapeSquare = 1,
    kShapeOval = 2,
    kShapeCircle = 3,
    kShapeRoundRect = 4,
    kShapeCassette = 5
};

// ---- The item record ----

constexpr int kMaxItems = 100;
constexpr int kItemBytes = 2156;     // the record in a file
constexpr int kOldItemBytes = 2140;  // files without kSheetTextBlocks: no text block handles
constexpr int kItemFieldBytes = 255; // each text field, NUL included

enum ItemKind : int16_t {
    kItemText = 2,
    kItemPicture = 3,
    kItemBarcode = 4,
    kItemRect = 6,
    kItemRectFilled = 7,
    kItemOval = 8,
    kItemOvalFilled = 9,
    kItemRoundRect = 10,
    kItemRoundRectFilled = 11,
    kItemLine = 12,
    kItemBackground = 16
};

// The word at 28 of a picture item.
enum PictureKind : int16_t {
    kPictureEps = 'e',      // an EPS file; its bytes are the extra data
    kPictureTextFile = 't', // an image file named by the data field; no extra data
    kPictureClipped = 'p'   // a pasted picture
    // any other value: a metafile picture in the extra data
};

// Bits 1-15 of the word at 42.
enum DataSource : int { kDataFixed = 0, kDataSerial = 1, kDataImport = 2, kDataAskAtPrint = 3 };

// Bits 2-3 of the word at 46.
enum SerialBase : int { kBaseDecimal = 0, kBase94 = 1, kBaseHex = 2 };

// Bits 5-6 of the word at 56.
enum LayoutLayer : int { kLayerMain = 0, kLayerGuide = 1 };

// Word 82 (a pad in older files) extends the record: with kItemExtended set, bits 0-13 are the
// high bits of the magnification x 100 (the word at 26 holding its low 16 bits) and bit 14 keeps
// the one-line human-readable setting (gHumanReadable 4), which the word at 42 has no room for.
enum : uint16_t { kItemExtended = 0x8000, kItemOneLineText = 0x4000, kItemMagnificationHigh = 0x3FFF };

// One item of the label: in memory a record with real handles, in files the 2,156 bytes written
// and read field by field by WriteItemBytes and ReadItemBytes (the offsets are given here). The
// packed words are described in items.cpp, which loads and stores them.
struct LayoutItem {
    int16_t kind;                          // 0 ItemKind
    uint16_t pad2;                         // 2
    Rect bounds;                           // 4 left, top, right, bottom in points from the label's top-left corner
    int16_t inset;                         // 20 points between bearer box and symbol
    int16_t fontRotation;                  // 22 bit 0 font chosen; bits 1-9 rotation; bits 11-15 extra margin
    int16_t family;                        // 24 CodeFamily
    uint16_t magnification;                // 26 x 100 (below 1,000: whole percent, older files)
    int16_t barHeight;                     // 28 mm x 100; picture items: PictureKind
    int16_t bwrMicrons;                    // 30
    int16_t fontSize;                      // 32 human-readable font size, 0 automatic
    int16_t bearerWidth;                   // 34 whole points
    int16_t sizeOptions;                   // 36 bit 0 end bars; bits 1-3 size options; bits 4-15 width in mm
    int16_t enteredHeight;                 // 38 bit 0 parallel bars; bits 1-15 height as entered, 1/10 mm
    int16_t hGauges;                       // 40
    int16_t humanSource;                   // 42 bit 0 human-readable text; bits 1-15 DataSource
    int16_t lineAbove;                     // 44 line above the text; picture items: width
    int16_t serialFlags;                   // 46 bit 0 no check digit; 1 spot colour; 2-3 base; 4 second file
    int16_t variant;                       // 48
    int16_t transparent;                   // 50
    int16_t ratioCutMarks;                 // 52 bits 0-1 cut marks; bits 2-15 ratio code (-1 stored as 9)
    int16_t textVerticalAlign;             // 54 0 middle, 1 top, 2 bottom
    int16_t layerFlags;                    // 56 bit 0 text above; 1-4 ImportKind; 5-6 layer; 7-15 labels left
    int16_t colour[4];                     // 58 symbol colour K, C, M, Y in percent
    int16_t background[4];                 // 66 background colour K, C, M, Y
    int16_t lightMarginMarks;              // 74
    int16_t humanTextStyle;                // 76
    int16_t repeatGuard;                   // 78 bit 0 guard bars extended; bits 7-15 repeat count
    int16_t selected;                      // 80
    uint16_t extension;                    // 82 see kItemExtended
    int32_t dataLength;                    // 84
    int32_t secondLength;                  // 88
    int16_t textStyle;                     // 92 1 bold, 2 italic, 8 outline, 128 reverse
    int16_t textAlign;                     // 94 -1 right, 0 left, other centre
    char captionFont[kItemFieldBytes];     // 96 Str255 bytes; VT + spot colour name with a spot colour
    char humanFont[kItemFieldBytes];       // 351 Str255 bytes
    char symbolFont[kItemFieldBytes];      // 606 Str255 bytes (at most 127), VT, ask-at-print question
    char data[kItemFieldBytes];            // 861 data VT prefix VT suffix, or the template; pictures: file name
    char secondField[kItemFieldBytes];     // 1116 add-on; EPS pictures: the folder
    char itemTemplate[kItemFieldBytes];    // 1371 serial value, or length byte + merge template
    char serialIncrement[kItemFieldBytes]; // 1626
    char serialEnd[kItemFieldBytes];       // 1881
    Handle extra;         // 2136 text block (text, EPS items) or PicHandle (other pictures, background)
    Handle textBlocks[4]; // 2140 block 1 the GTML block; 2-4 kept as they are
};

// The sheet header in its file form (kSheetBytes). ReadSheetBytes takes kSheetBytes or
// kOldSheetBytes (the page size is then left as it was).
void WriteSheetBytes(const SheetLayout &sheet, unsigned char *bytes);
void ReadSheetBytes(SheetLayout &sheet, const unsigned char *bytes, int count);

// The item record in its file form (kItemBytes; the five handle fields written as 0).
// ReadItemBytes takes kItemBytes or kOldItemBytes, leaves the handles and (for the shorter form)
// whatever lies beyond as they were, and ends every text field with a NUL.
void WriteItemBytes(const LayoutItem &item, unsigned char *bytes);
void ReadItemBytes(LayoutItem &item, const unsigned char *bytes, int count);

// ---- The document ----

extern SheetLayout gSheet;                // the document's sheet, lengths in 1/720 inch
extern LayoutItem *gItems[kMaxItems];     // entries 0..gSheet.lastItemIndex in use, 0 drawn first
extern SheetLayout gUndoSheet;            // the undo snapshot: a copy of gSheet ...
extern LayoutItem *gUndoItems[kMaxItems]; // ... and of every item
extern SheetLayout gClipSheet;            // the internal clipboard: only lastItemIndex is used
extern LayoutItem *gClipItems[kMaxItems];
extern SheetLayout gExportSheetLayout; // the sheet of a sheet export, thousandths of 1/720 inch
extern SheetLayout gSheetEdit;         // the sheet being set up, thousandths of 1/720 inch
extern int gSelectedKinds;             // bit set of the selected items' kinds (GetSelectedItemKinds)

// The view block of a layout file (20 bytes): how the layout window shows the label.
struct LayoutView {
    int16_t zoom;    // percent, 50..1000
    int32_t originX; // offset of the label in the layout window
    int32_t originY;
    int16_t units; // LengthUnit, copied from gUnits when saving
    int16_t spare1;
    int16_t spare2;
};
constexpr int kLayoutViewBytes = 20;
void WriteLayoutViewBytes(const LayoutView &view, unsigned char *bytes);
void ReadLayoutViewBytes(LayoutView &view, const unsigned char *bytes);

extern LayoutView gLayoutView;
extern int16_t gLayoutHeaderHeight; // the header strip above the label in the layout window: 20

// ---- The current item's layout-only settings (beside the code settings of the symbology) ----

constexpr int kItemTextSize = 256; // the item texts below, NUL included

extern Rect gItemRect;  // the item's rectangle
extern int gRotation;   // degrees 0..359; 0 for barcodes
extern int gDataSource; // DataSource
extern int gItemSelected;
extern Handle gItemText;                  // the item's extra data, borrowed: never freed through this global
extern char gItemTemplate[kItemTextSize]; // serial value, or length byte + merge template
extern char gItemSerialIncrement[kItemTextSize];
extern char gItemSerialEnd[kItemTextSize];
extern char gSerialPrefix[kItemTextSize];
extern char gSerialSuffix[kItemTextSize];
extern char gAskPrompt[kItemTextSize]; // the ask-at-print question
extern int gTextStyle;                 // 1 bold, 2 italic, 8 outline, 128 reverse
extern int gTextVerticalAlign;         // 0 middle, 1 top, 2 bottom
extern int gTextAboveAlign;            // -1 right, 0 left, other centre
extern int gImportKind;                // ImportKind
extern int gSerialBase;                // SerialBase
extern int gUseSecondImportFile;
extern int gRepeatCount;       // each value serves this many labels
extern int gRepeatLeft;        // labels left for the current value
extern int gItemLayer;         // LayoutLayer
extern Str255 gItemSourceName; // the GTML data-source name: "Default" or a personal-details field
// The spot colour of the symbol: mode 1 names the colour gSpotColourName (a Str255), whose CMYK
// values are the symbol colour; 0 process colour.
extern int gSpotColourMode;
extern Str255 gSpotColourName;

// ---- Variable data: the import file and its current record ----

// ImportKind: the separator and default record end of an import file.
enum ImportKind : int {
    kImportCommas = 0, // "," and CR
    kImportTabs = 1,   // tab and CR
    kImportMerge = 2,  // ";" and CR
    kImportBasic = 3,  // "," and LF
    kImportQuoted = 4  // "," and CR; a separator inside double quotes belongs to the field
};

constexpr int kImportFields = 20;                           // a record fills fields 1 to 19
constexpr int kImportFieldSize = 256;                       // 255 characters and a NUL
extern char gImportRecord[kImportFields][kImportFieldSize]; // field n in slot n - 1
extern int gImportRecordEnd;  // the record end found in the file's first line; 0: the kind's
extern int16_t gImportRefNum; // the open import file
extern int16_t gSecondImportRefNum;
extern int gSecondImportOpen;                     // 1 while the second import file is open
extern char gImportedHumanText[kImportFieldSize]; // the second file's line for the current record
extern int gStrippedLength;                       // characters kept by the last StripHyphens

// ---- Length units ----

// LengthUnit
enum LengthUnit : int { kUnitInch = 0, kUnitCm = 1, kUnitMm = 2, kUnitPoint = 3, kUnitPressDot = 4 };
extern int gUnits; // the display unit, saved in every layout file

// ---- Windows of the layout folder ----

// The layout window, its tool box and its toolbar; null while closed.
struct HWND__;
extern HWND__ *gLayoutWindow;
extern HWND__ *gToolBoxWindow;
extern HWND__ *gToolbarWindow;

// The native Layout Setup window and its state, and the Print Setup window.
extern HWND__ *gSheetSetupWindow;
extern int gSheetSetupListMode;  // 1 the stock list, 0 the custom fields
extern int gStockSelection;      // row of the chosen stock
extern int gEditingExportSheet;  // 1 while the set-up edits gExportSheetLayout
extern HWND__ *gSetupFields[13]; // entries 1-12 used
extern HWND__ *gSetupButtons[10];
extern int gSetupFieldFocus;
extern HWND__ *gPrintSetupWindow;
struct HENHMETAFILE__;
extern HENHMETAFILE__ *gPreviewPicture; // the print preview's picture, null when none

// Services of the layers above and of the layout window's own files that the document calls;
// set at start-up, null does nothing.
extern void (*gPlacePaletteFieldsHook)();                 // shows the edit fields of the current palette page
extern void (*gRenderLayoutHook)(int h, int v, int mode); // redraws the layout (RenderLayout)
extern void (*gOpenLayoutWindowHook)();                   // opens the layout window (OpenLayoutWindow)

// Puts gSheet back to the empty single-code document; the item entries are set null without
// being freed (callers dispose of them first), the clipboard is emptied.
void ResetSheetLayout();

// Start-up values of the layout folder's globals (the item tables are forgotten, not freed).
void ResetLayoutGlobals();
