// The layout document's records in their file forms, and the layout folder's data globals.
#include "layout/globals/sheet.h"

#include <cstring>
#include <initializer_list>

// Holds the layout folder's globals, turns the sheet header, item record and view block into
// little-endian bytes and back, and sets the start-up state. The byte routines go field by field
// at fixed offsets, so the file form does not depend on struct padding, handle size or the
// machine's byte order. Each writer and its reader must therefore change together. Before the
// first reset the globals are plain zero, which makes lastItemIndex 0 rather than the -1 of an
// empty table, so ResetLayoutGlobals has to run before the tables are used.
SheetLayout gSheet;
LayoutItem *gItems[kMaxItems];
SheetLayout gUndoSheet;
LayoutItem *gUndoItems[kMaxItems];
SheetLayout gClipSheet;
LayoutItem *gClipItems[kMaxItems];
SheetLayout gExportSheetLayout;
SheetLayout gSheetEdit;
int gSelectedKinds;

LayoutView gLayoutView;
int16_t gLayoutHeaderHeight;

Rect gItemRect;
int gRotation;
int gDataSource;
int gItemSelected;
Handle gItemText;
char gItemTemplate[kItemTextSize];
char gItemSerialIncrement[kItemTextSize];
char gItemSerialEnd[kItemTextSize];
char gSerialPrefix[kItemTextSize];
char gSerialSuffix[kItemTextSize];
char gAskPrompt[kItemTextSize];
int gTextStyle;
int gTextVerticalAlign;
int gTextAboveAlign;
int gImportKind;
int gSerialBase;
int gUseSecondImportFile;
int gRepeatCount;
int gRepeatLeft;
int gItemLayer;
Str255 gItemSourceName;
int gSpotColourMode;
Str255 gSpotColourName;

char gImportRecord[kImportFields][kImportFieldSize];
int gImportRecordEnd;
int16_t gImportRefNum;
int16_t gSecondImportRefNum;
int gSecondImportOpen;
char gImportedHumanText[kImportFieldSize];
int gStrippedLength;

int gUnits;

HWND__ *gLayoutWindow;
HWND__ *gToolBoxWindow;
HWND__ *gToolbarWindow;
HWND__ *gSheetSetupWindow;
int gSheetSetupListMode;
int gStockSelection;
int gEditingExportSheet;
HWND__ *gSetupFields[13];
HWND__ *gSetupButtons[10];
int gSetupFieldFocus;
HWND__ *gPrintSetupWindow;
HENHMETAFILE__ *gPreviewPicture;

void (*gPlacePaletteFieldsHook)();
void (*gRenderLayoutHook)(int h, int v, int mode);
void (*gOpenLayoutWindowHook)();

// ---- Little-endian fields ----

static void Put16(unsigned char *p, int value) {
    // The conversion keeps the low 16 bits, so a negative value goes out in two's complement: -1
    // becomes FF FF.
    const uint16_t v = uint16_t(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Low byte first, shifted from an unsigned copy: 960 (0x3C0) is stored as C0 03 00 00.
static void Put32(unsigned char *p, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

// The result is unsigned; callers filling a signed field cast it to int16_t, which turns 65535
// back into -1.
static uint16_t Get16(const unsigned char *p) {
    return uint16_t(p[0] | (p[1] << 8));
}

static int32_t Get32(const unsigned char *p) {
    // Each byte is widened to uint32_t before its shift, because a top byte of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// ---- The sheet header ----

void WriteSheetBytes(const SheetLayout &sheet, unsigned char *bytes) {
    // The array order is the file order, offsets 0 to 28; ReadSheetBytes repeats it and must stay
    // in step.
    const int32_t longs[8] = {sheet.leftMargin, sheet.topMargin, sheet.across,     sheet.down,
                              sheet.gapAcross,  sheet.gapDown,   sheet.labelWidth, sheet.labelHeight};
    for (int i = 0; i < 8; i++)
        Put32(bytes + 4 * i, longs[i]);
    Put16(bytes + 32, sheet.flags);
    Put16(bytes + 34, sheet.pad1);
    Put32(bytes + 36, sheet.bgRed);
    Put32(bytes + 40, sheet.bgGreen);
    Put32(bytes + 44, sheet.bgBlue);
    Put16(bytes + 48, sheet.lastItemIndex);
    Put16(bytes + 50, sheet.pad2);
    Put32(bytes + 52, sheet.pageWidth);
    Put32(bytes + 56, sheet.pageHeight);
}

// count only decides whether the page size is read; the buffer must hold at least the 52 bytes
// before it.
void ReadSheetBytes(SheetLayout &sheet, const unsigned char *bytes, int count) {
    int32_t *longs[8] = {&sheet.leftMargin, &sheet.topMargin, &sheet.across,     &sheet.down,
                         &sheet.gapAcross,  &sheet.gapDown,   &sheet.labelWidth, &sheet.labelHeight};
    for (int i = 0; i < 8; i++)
        *longs[i] = Get32(bytes + 4 * i);
    sheet.flags = Get16(bytes + 32);
    sheet.pad1 = Get16(bytes + 34);
    sheet.bgRed = Get32(bytes + 36);
    sheet.bgGreen = Get32(bytes + 40);
    sheet.bgBlue = Get32(bytes + 44);
    sheet.lastItemIndex = int16_t(Get16(bytes + 48));
    sheet.pad2 = Get16(bytes + 50);
    // The page size lies at offsets 52 to 59, outside the shorter header, so it must not be
    // touched there.
    if (count < kSheetBytes) return;
    sheet.pageWidth = Get32(bytes + 52);
    sheet.pageHeight = Get32(bytes + 56);
}

// ---- The item record ----

// The 31 words from offset 20 to 80, in record order.
static int16_t *ItemWords(LayoutItem &item, int index) {
    // Entry i belongs at offset 20 + 2 * i: barHeight, entry 4, at 28 and selected, entry 30, at
    // 80. The table is built on each call because it points into the item passed in. The
    // magnification is reached through a signed pointer, which leaves its bits unchanged.
    int16_t *const words[] = {&item.inset,          &item.fontRotation,
                              &item.family,         reinterpret_cast<int16_t *>(&item.magnification),
                              &item.barHeight,      &item.bwrMicrons,
                              &item.fontSize,       &item.bearerWidth,
                              &item.sizeOptions,    &item.enteredHeight,
                              &item.hGauges,        &item.humanSource,
                              &item.lineAbove,      &item.serialFlags,
                              &item.variant,        &item.transparent,
                              &item.ratioCutMarks,  &item.textVerticalAlign,
                              &item.layerFlags,     &item.colour[0],
                              &item.colour[1],      &item.colour[2],
                              &item.colour[3],      &item.background[0],
                              &item.background[1],  &item.background[2],
                              &item.background[3],  &item.lightMarginMarks,
                              &item.humanTextStyle, &item.repeatGuard,
                              &item.selected};
    // This catches a missing or extra entry, but not two entries that have changed places.
    static_assert(sizeof words / sizeof words[0] == 31, "the words from 20 to 80");
    return words[index];
}

// The loops over ItemWords run to this count, so it must equal the length of the table there.
static const int kWordCount = 31;

// The eight text fields from offset 96, each kItemFieldBytes long.
static char *ItemField(LayoutItem &item, int index) {
    // Entry i starts at 96 + 255 * i, so the last one starts at 1881 and ends at 2135, just before
    // the handles.
    char *const fields[] = {item.captionFont, item.humanFont,    item.symbolFont,      item.data,
                            item.secondField, item.itemTemplate, item.serialIncrement, item.serialEnd};
    return fields[index];
}

static const int kFieldCount = 8;

void WriteItemBytes(const LayoutItem &item, unsigned char *bytes) {
    // Clearing first keeps memory addresses out of the file, since nothing below writes the handle
    // bytes.
    std::memset(bytes, 0, kItemBytes);
    LayoutItem &source = const_cast<LayoutItem &>(item); // the accessors hand out pointers only
    Put16(bytes + 0, item.kind);
    Put16(bytes + 2, item.pad2);
    Put32(bytes + 4, item.bounds.left);
    Put32(bytes + 8, item.bounds.top);
    Put32(bytes + 12, item.bounds.right);
    Put32(bytes + 16, item.bounds.bottom);
    for (int i = 0; i < kWordCount; i++)
        Put16(bytes + 20 + 2 * i, *ItemWords(source, i));
    Put16(bytes + 82, item.extension);
    Put32(bytes + 84, item.dataLength);
    Put32(bytes + 88, item.secondLength);
    Put16(bytes + 92, item.textStyle);
    Put16(bytes + 94, item.textAlign);
    // The full 255 bytes are copied instead of stopping at a NUL, because some fields begin with a
    // length byte and are not plain C strings.
    for (int i = 0; i < kFieldCount; i++)
        std::memcpy(bytes + 96 + kItemFieldBytes * i, ItemField(source, i), kItemFieldBytes);
    // 2136..2155: the five handles, meaningless in a file.
}

// Nothing beyond offset 2135 is read, so one routine serves both record lengths.
void ReadItemBytes(LayoutItem &item, const unsigned char *bytes, int count) {
    item.kind = int16_t(Get16(bytes + 0));
    item.pad2 = Get16(bytes + 2);
    item.bounds.left = Get32(bytes + 4);
    item.bounds.top = Get32(bytes + 8);
    item.bounds.right = Get32(bytes + 12);
    item.bounds.bottom = Get32(bytes + 16);
    // The cast keeps the bit pattern, so a magnification of 50,000 passes through as -15,536 and
    // is 50,000 again in its unsigned field.
    for (int i = 0; i < kWordCount; i++)
        *ItemWords(item, i) = int16_t(Get16(bytes + 20 + 2 * i));
    item.extension = Get16(bytes + 82);
    item.dataLength = Get32(bytes + 84);
    item.secondLength = Get32(bytes + 88);
    item.textStyle = int16_t(Get16(bytes + 92));
    item.textAlign = int16_t(Get16(bytes + 94));
    for (int i = 0; i < kFieldCount; i++) {
        char *field = ItemField(item, i);
        std::memcpy(field, bytes + 96 + kItemFieldBytes * i, kItemFieldBytes);
        field[kItemFieldBytes - 1] = 0; // a field read back always ends inside its bytes
    }
    (void)count; // both forms end with the handles, which the reader replaces
}

// ---- The view block ----

void WriteLayoutViewBytes(const LayoutView &view, unsigned char *bytes) {
    // Bytes 2-3 and 18-19 belong to no field; clearing the block gives them a fixed value.
    std::memset(bytes, 0, kLayoutViewBytes);
    Put16(bytes + 0, view.zoom);
    Put32(bytes + 4, view.originX);
    Put32(bytes + 8, view.originY);
    Put16(bytes + 12, view.units);
    Put16(bytes + 14, view.spare1);
    Put16(bytes + 16, view.spare2);
}

void ReadLayoutViewBytes(LayoutView &view, const unsigned char *bytes) {
    view.zoom = int16_t(Get16(bytes + 0));
    view.originX = Get32(bytes + 4);
    view.originY = Get32(bytes + 8);
    view.units = int16_t(Get16(bytes + 12));
    view.spare1 = int16_t(Get16(bytes + 14));
    view.spare2 = int16_t(Get16(bytes + 16));
}

// ---- Start-up state ----

void ResetSheetLayout() {
    // Lengths are in 1/720 inch: 162 is 0.225 inch and the height of 960 is 1 1/3 inch. The width
    // of 0 is what marks single-code mode.
    gSheet.leftMargin = 162;
    gSheet.topMargin = 389;
    gSheet.across = 2;
    gSheet.down = 8;
    gSheet.labelWidth = 0;
    gSheet.labelHeight = 960;
    gSheet.flags = 0;
    gSheet.bgRed = 65535;
    gSheet.bgGreen = 65535;
    gSheet.bgBlue = 65535;
    // The index names the last used entry, so -1 makes a loop from 0 up to it run no times, while
    // 0 would mean one item.
    gSheet.lastItemIndex = -1;
    gClipSheet.lastItemIndex = -1;
    for (LayoutItem *&item : gItems)
        item = nullptr;
}

void ResetLayoutGlobals() {
    // The whole header is cleared first because ResetSheetLayout does not set the gaps, the pads
    // or the page size.
    gSheet = SheetLayout{};
    ResetSheetLayout();
    gUndoSheet = SheetLayout{};
    gUndoSheet.lastItemIndex = -1;
    gClipSheet = SheetLayout{};
    gClipSheet.lastItemIndex = -1;
    // gItems is not in this loop, as ResetSheetLayout has already set its entries to null.
    for (int i = 0; i < kMaxItems; i++) {
        gUndoItems[i] = nullptr;
        gClipItems[i] = nullptr;
    }
    gExportSheetLayout = SheetLayout{};
    gExportSheetLayout.lastItemIndex = -1;
    gSheetEdit = SheetLayout{};
    gSheetEdit.lastItemIndex = -1;
    gSelectedKinds = 0;

    // The view's unit matches the start value of gUnits set further down; keep the two equal.
    gLayoutView = LayoutView{100, 32, 32, kUnitMm, 0, 0};
    gLayoutHeaderHeight = 20;

    gItemRect = Rect{0, 0, 0, 0};
    gRotation = 0;
    gDataSource = kDataFixed;
    gItemSelected = 0;
    gItemText = nullptr;
    // In this list the arrays become plain pointers, so sizeof text would give the pointer's size;
    // the constant gives the real length.
    for (char *text : {gItemTemplate, gItemSerialIncrement, gItemSerialEnd, gSerialPrefix, gSerialSuffix, gAskPrompt})
        std::memset(text, 0, kItemTextSize);
    gTextStyle = 0;
    gTextVerticalAlign = 0;
    gTextAboveAlign = 0;
    gImportKind = 0;
    gSerialBase = kBaseDecimal;
    gUseSecondImportFile = 0;
    gRepeatCount = 0;
    gRepeatLeft = 0;
    gItemLayer = kLayerMain;
    std::memset(gItemSourceName, 0, sizeof gItemSourceName);
    // The 8 bytes are the length byte 7 and the seven letters. The octal escape ends before the D,
    // and the zeros behind the name come from the memset above.
    std::memcpy(gItemSourceName, "\7Default", 8);
    gSpotColourMode = 0;
    std::memset(gSpotColourName, 0, sizeof gSpotColourName);

    std::memset(gImportRecord, 0, sizeof gImportRecord);
    gImportRecordEnd = 0;
    gImportRefNum = 0;
    gSecondImportRefNum = 0;
    gSecondImportOpen = 0;
    // One zero byte is enough to make this text empty, while gImportRecord needs all its slots
    // cleared.
    gImportedHumanText[0] = 0;
    gStrippedLength = 0;

    gUnits = kUnitMm;

    // The window handles are only forgotten here; no window is closed.
    gLayoutWindow = nullptr;
    gToolBoxWindow = nullptr;
    gToolbarWindow = nullptr;
    gSheetSetupWindow = nullptr;
    gSheetSetupListMode = 0;
    gStockSelection = 0;
    gEditingExportSheet = 0;
    for (HWND__ *&field : gSetupFields)
        field = nullptr;
    for (HWND__ *&button : gSetupButtons)
        button = nullptr;
    gSetupFieldFocus = 0;
    gPrintSetupWindow = nullptr;
    gPreviewPicture = nullptr;

    // Hooks installed before this reset are lost, so their owners must set them after it.
    gPlacePaletteFieldsHook = nullptr;
    gRenderLayoutHook = nullptr;
    gOpenLayoutWindowHook = nullptr;
}
