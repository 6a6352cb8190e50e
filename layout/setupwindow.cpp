// The native Layout Setup window.
#include "layout/setupwindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "layout/globals/sheet.h"
#include "layout/stock.h"
#include "layout/units.h"
#include "toolbox/controls.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/menus.h"
#include "toolbox/numbers.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

// The field rectangles, entries 1-12 (left, top, right, bottom).
static const Rect kFieldRects[13] = {
    {0, 0, 0, 0},        {85, 133, 160, 147}, {85, 153, 160, 167}, {250, 133, 325, 147}, {250, 153, 325, 167},
    {85, 198, 160, 212}, {85, 218, 160, 232}, {50, 88, 80, 102},   {125, 88, 160, 102},  {215, 88, 250, 102},
    {285, 88, 320, 102}, {50, 38, 80, 52},    {125, 38, 160, 52}};
static const Rect kCancelButton{180, 317, 255, 338};
static const Rect kOkButton{261, 317, 336, 338};
static const Rect kLoadFormatButton{15, 260, 165, 279};
static const Rect kSaveFormatButton{15, 282, 165, 302};
static const Rect kShapePopup{185, 258, 331, 275};
static const Rect kStockList{10, 80, 340, 310};
static const Rect kStockRows{12, 82, 324, 303};
static const Rect kPreviewArea{350, 0, 580, 285};
// The unit boxes "in", "pts", "cm", "mm" and the units they choose.
static const Rect kUnitBoxes[4] = {
    {190, 200, 200, 210}, {264, 200, 274, 210}, {190, 220, 200, 230}, {264, 220, 274, 230}};
static const int kUnitOfBox[4] = {kUnitInch, kUnitPoint, kUnitCm, kUnitMm};
// Fields 1, 2 and 9 hold whole numbers, so SheetSetupWindowKey cuts a typed fraction off them; the
// remaining fields are lengths in gUnits.
static const int kCountFields[] = {1, 2, 9};
static const int kRowHeight = 13;
static const int kLastField = 12;
static const int kWindowList = 137;

static bool IsCountField(int field) {
    for (int f : kCountFields)
        if (f == field) return true;
    return false;
}

// The edited copy must be ready before the controls are filled, and the controls must exist before
// FillSheetSetupFields runs, because ShowField skips a field that has no text record.
int OpenSheetSetupWindow() {
    if (gSheetSetupWindow) CloseToolWindow(gSheetSetupWindow, 1);
    gSheetEdit = gSheet;
    // The lengths are scaled from 1/720 inch to thousandths of it, so a width of 960 becomes
    // 960000. The product is formed in 64 bits and capped at INT32_MAX, which a length of 2147484
    // or more would pass. The members across and down are left alone, since they carry counts with
    // the centre gap coded in.
    for (int32_t *length :
         {&gSheetEdit.leftMargin, &gSheetEdit.topMargin, &gSheetEdit.gapAcross, &gSheetEdit.gapDown,
          &gSheetEdit.labelWidth, &gSheetEdit.labelHeight, &gSheetEdit.pageWidth, &gSheetEdit.pageHeight})
        *length = int32_t(int64_t(*length) * 1000 > INT32_MAX ? INT32_MAX : int64_t(*length) * 1000);
    Rect bounds{40, 40, 40 + 580, 40 + 295};
    gSheetSetupWindow = NewWindowFromIndString(&bounds, kWindowList, 28, 1, 0, nullptr, 0, 0);
    gSheetSetupListMode = 1;
    CreateSheetSetupControls();
    FillSheetSetupFields();
    DrawSheetSetupWindow();
    return 0;
}

void CreateSheetSetupControls() {
    if (!gSheetSetupWindow) return;
    WindowPtr port = nullptr;
    GetPort(&port);
    // TENew is given no window; its records belong to the current port, so the set-up window is
    // made current first and the caller's port put back at the end.
    SetPort(gSheetSetupWindow);
    for (int f = 1; f <= kLastField; f++) {
        Rect r = kFieldRects[f];
        gSetupFields[f] = TENew(&r, &r);
    }
    gSetupButtons[1] = NewButtonFromIndString(gSheetSetupWindow, kCancelButton.left, kCancelButton.top,
                                              kCancelButton.right, kCancelButton.bottom, 139, 2);
    gSetupButtons[2] = NewButtonFromIndString(gSheetSetupWindow, kOkButton.left, kOkButton.top, kOkButton.right,
                                              kOkButton.bottom, 139, 1);
    // Slot 5 holds the stock list box, which layout/stock.cpp fills and reads through this index.
    gSetupButtons[5] = NewListBox(gSheetSetupWindow, &kStockList);
    gSetupFieldFocus = 5;
    RestorePort(port);
}

static void ShowField(int field, const char *text) {
    if (gSetupFields[field]) TESetText(text, int32_t(std::strlen(text)), gSetupFields[field]);
}

// Takes the length in 1/720 inch. FormatReal leaves a Pascal string, whose first byte is its
// length, so a zero is put after the last character and the text is passed on from byte 1.
static void ShowLength(int field, double tenthPoints) {
    Str255 text;
    FormatReal(ToDisplayUnits(tenthPoints), text);
    text[text[0] + 1] = 0;
    ShowField(field, reinterpret_cast<char *>(text + 1));
}

void FillSheetSetupFields() {
    const SheetLayout &e = gSheetEdit;
    char text[32];
    snprintf(text, sizeof text, "%d", GetLabelsAcross(e));
    ShowField(1, text);
    snprintf(text, sizeof text, "%d", GetLabelsDown(e));
    ShowField(2, text);
    // Indexed by field number; the zeros fill the places of fields 1, 2, 9 and 10, which are
    // written separately, and of the unused entry 0.
    const int32_t lengths[13] = {0,           0, 0, e.gapAcross, e.gapDown,   e.labelWidth, e.labelHeight, e.leftMargin,
                                 e.topMargin, 0, 0, e.pageWidth, e.pageHeight};
    for (int f : {3, 4, 5, 6, 7, 8, 11, 12})
        ShowLength(f, lengths[f] / 1000.0);
    snprintf(text, sizeof text, "%d", GetCentreGapColumn(e));
    ShowField(9, text);
    // The centre-gap width is coded into down in whole 1/720 inch, so unlike the lengths above it
    // is not divided by 1000.
    ShowLength(10, GetCentreGapWidth(e));
}

void DrawSheetSetupWindow() {
    if (!gSheetSetupWindow) return;
    WindowPtr port = nullptr;
    GetPort(&port);
    SetPort(gSheetSetupWindow);
    Rect all;
    GetPortRect(gSheetSetupWindow, &all);
    SetHighlightForeColor();
    PaintRect(&all);
    UseBlack();
    Str255 font = {6, 'G', 'e', 'n', 'e', 'v', 'a'};
    int16_t number = 0;
    GetFNum(font, &number);
    TextFont(number);
    TextSize(9);
    Rect title{4, 4, 575, 20};
    DrawWhiteFramedBox(&title, 0);
    DrawIndString(10, 16, kWindowList, 28);
    DrawTabFromIndString(5, 327, 45, gSheetSetupListMode ? 0 : 1, 140, 1);
    DrawTabFromIndString(51, 327, 45, gSheetSetupListMode ? 1 : 0, 140, 2);
    if (gSheetSetupListMode) {
        DrawIndString(10, 40, kWindowList, 43);
        DrawIndString(10, 60, kWindowList, 44);
        if (gSetupButtons[5] && gStockSelection >= 0) {
            // Drawing in template mode also loads data: the call reads the catalogue again and
            // LoadStock overwrites gSheetEdit with the selected stock, so values typed in custom
            // mode give way to it. Mode 0 adds no rows to the list box, and the text returned is
            // not used.
            char text[kStockTextSize];
            ReadLabelStockCatalogue(text, 0);
        }
    } else {
        for (int i = 0; i < 4; i++) {
            FrameRect(&kUnitBoxes[i]);
            if (kUnitOfBox[i] == gUnits) PaintRect(&kUnitBoxes[i]);
        }
        DrawPopUpBoxFromIndString(&kShapePopup, -1, 140, 3);
    }
    RestorePort(port);
}

static void FocusField(int field) {
    gSetupFieldFocus = field;
    if (!gSetupFields[field]) return;
    TEActivate(gSetupFields[field]);
    TESetSelect(0, 32767, gSetupFields[field]);
}

int SheetSetupWindowClick(int32_t h, int32_t v) {
    if (!gSheetSetupWindow) return 0;
    if (PtInRect(h, v, &kCancelButton)) {
        // In a sheet header a label width of 0 stands for no label layout, so cancelling leaves
        // the export sheet without one.
        if (gEditingExportSheet) gExportSheetLayout.labelWidth = 0;
        gEditingExportSheet = 0;
        CloseToolWindow(gSheetSetupWindow, 1);
        return 0;
    }
    if (PtInRect(h, v, &kOkButton)) {
        ApplySheetSetup();
        return 0;
    }
    if (v >= 309 && v <= 327 && h < 95) {
        gSheetSetupListMode = h < 50 ? 1 : 0;
        if (!gSheetSetupListMode) FocusField(5);
        DrawSheetSetupWindow();
        return 0;
    }
    // Template mode ends here, because the stock list covers the place of the format buttons and
    // unit boxes tested below.
    if (gSheetSetupListMode) {
        if (PtInRect(h, v, &kStockRows)) {
            // Rows are 13 high from 82, so a click at v 110 gives 28 / 13 = row 2. The redraw then
            // loads that stock into gSheetEdit.
            gStockSelection = (v - kStockRows.top) / kRowHeight;
            DrawSheetSetupWindow();
        }
        return 0;
    }
    if (PtInRect(h, v, &kLoadFormatButton)) {
        OpenSheetTemplate();
        return 0;
    }
    if (PtInRect(h, v, &kSaveFormatButton)) {
        SaveSheetTemplate();
        return 0;
    }
    for (int i = 0; i < 4; i++) {
        if (PtInRect(h, v, &kUnitBoxes[i])) {
            // gSheetEdit keeps its lengths independent of the unit, so a new unit just needs the
            // fields written again, and repeated switching adds no rounding error.
            gUnits = kUnitOfBox[i];
            FillSheetSetupFields();
            DrawSheetSetupWindow();
            return 0;
        }
    }
    for (int f = 1; f <= kLastField; f++) {
        if (PtInRect(h, v, &kFieldRects[f])) {
            FocusField(f);
            return 0;
        }
    }
    return 0;
}

void SheetSetupWindowKey(int key) {
    if (!gSheetSetupWindow) return;
    switch (key) {
    case 9:
        if (IsOptionKeyDown()) {
            gSheetSetupListMode = !gSheetSetupListMode;
            DrawSheetSetupWindow();
        } else {
            // Tab moves on by one field and wraps from 12 to 1; a focus below 1 also goes to 1.
            FocusField(gSetupFieldFocus >= kLastField || gSetupFieldFocus < 1 ? 1 : gSetupFieldFocus + 1);
        }
        return;
    case 13:
    case 3:
        ApplySheetSetup();
        return;
    case 30:
    case 31:
        if (gSheetSetupListMode) {
            gStockSelection = key == 30 ? (gStockSelection > 0 ? gStockSelection - 1 : 0) : gStockSelection + 1;
            DrawSheetSetupWindow();
        }
        return;
    default:
        break;
    }
    const int field = gSetupFieldFocus;
    if (gSheetSetupListMode || field < 1 || field > kLastField || !gSetupFields[field]) return;
    // The key changes the field first; the whole text is then read back and stored, so gSheetEdit
    // follows the typing. An empty field reads as 0.
    FilterDecimalKey(gSetupFields[field], key);
    char text[64] = {};
    TEGetText(text, sizeof text, gSetupFields[field]);
    double value = std::strtod(text, nullptr);
    if (IsCountField(field)) value = double(int(value));
    StoreSheetSetupField(field, value);
    if (gSheetSetupWindow) InvalWindowRect(gSheetSetupWindow, &kPreviewArea);
}

void RefreshSheetSetupUnits() {
    if (!gSheetSetupWindow) return;
    FillSheetSetupFields();
    DrawSheetSetupWindow();
}
