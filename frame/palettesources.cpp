// The palette's pages of where the data comes from: serial numbers (page 1), an imported text
// file (page 2) and a question asked at print time (page 5), drawn, and their clicks; with the
// small services the palette's pages share.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "frame/codetypemenus.h"
#include "frame/globals/globals.h"
#include "frame/palette.h"
#include "frame/palettepages.h"
#include "frame/palettewidgets.h"
#include "layout/globals/sheet.h"
#include "layout/selection.h"
#include "layout/widgets.h"
#include "output/outputnames.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "toolbox/interface.h"
#include "toolbox/menus.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"

static const int kWords = 138;

// The line width that the "Draw Line" boxes turn on: 4.8 mm in points.
static const double kBoxLineWidth = 13.606302;

// Page 1.
static const Rect kSerialTypeBox{44, 147, 127, 164};
static const Rect kSerialTypeText{44, 147, 127, 166};
static const Rect kSerialTypeHit{47, 149, 106, 161};
static const Rect kSerialDialogsBox{100, 128, 126, 142};
static const int kSerialDialogsX = 100, kSerialDialogsY = 128;
static const int kNumericMenu = 132;
static const int kAlphanumericItem = 2;
// The serial fields a click can focus, in the order they are tried.
static const int kSerialClickFields[] = {0, 1, 2, 3, 6, 7, 8};
static const int kSerialLengthField = 3;
static const int kSerialTypeNameField = 4;

// Page 2.
static const Rect kImportFormatBox{59, 3, 127, 20};
static const Rect kImportReadableBox{11, 62, 126, 82};
static const Rect kImportFileArea{74, 26, 126, 40};
static const Rect kImportFileHit{75, 26, 125, 39};
static const Rect kImportDialogsBox{105, 46, 120, 60};
static const int kImportDialogsX = 105, kImportDialogsY = 46;
static const int kImportMenu = 137;
static const int kReadableMenu = 150;
static const int kImportClickFields[] = {4, 5, 6, 7, 8};
static const int kImportLengthField = 6;
static const int kImportFileNameField = 1;

// Names of the import kinds (ImportKind); other values read "Basic".
static const char *const kImportKindNames[] = {"Comma", "Tab", "Merge", "Basic", "Invert"};

// ---- Shared by the pages ---------------------------------------------------------------------

void ToggleBoxLine() {
    gBearerLineWidth = gBearerLineWidth == 0 ? kBoxLineWidth : 0;
    gBearerOffset = gBearerLineWidth;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(gBearerLineWidth));
    TESetText(text, 0, gCodeFields[1]);
    TESetText(text, 0, gLineWidthField);
}

void PopUpMenuAtClientPoint(MenuHandle handle, int menu, int16_t h, int16_t v, int greyedItem) {
    if (!handle) return;
    InsertMenu(handle, -1);
    // The toolbox's DisableItem leaves menus as they are: the item is greyed on the menu itself.
    if (greyedItem > 0) EnableMenuItem(handle, UINT(greyedItem - 1), MF_BYPOSITION | MF_GRAYED);
    Point corner{h, v};
    LocalToGlobal(&corner);
    const int32_t choice = PopUpMenuSelect(handle, int16_t(corner.v), int16_t(corner.h), 1);
    if (greyedItem > 0) EnableMenuItem(handle, UINT(greyedItem - 1), MF_BYPOSITION | MF_ENABLED);
    const int item = choice & 0xFFFF;
    if (item != 0) DoPopupMenuCommand(item, menu);
}

bool LabelLayoutExists() {
    return gSheet.labelWidth != 0;
}

void UsePageLabelText() {
    TextFont(1000); // Geneva
    TextSize(9);
    TextFace(0);
    TextMode(1);
    UseBlack();
}

void DrawPageLabels(const PageLabel *labels, size_t count) {
    for (size_t i = 0; i < count; i++)
        DrawIndString(int16_t(labels[i].h), int16_t(labels[i].v), kWords, labels[i].index);
}

static bool ShowsSourceFields() {
    return !SharesNoKind(gSelectedKinds, 1 | 4);
}

static void BeginPage(int right) {
    PenSize(1, 1);
    PenMode(13);
    SetPaletteBackColor();
    const Rect page{0, 0, right, 240};
    EraseRect(&page);
    UsePageLabelText();
}

static void EndPage() {
    TextMode(0);
    UseBlack();
    PenNormal();
}

static void DrawCText(int h, int v, const char *text) {
    MoveTo(h, v);
    DrawText(text, 0, int32_t(std::strlen(text)));
}

// ---- Drawing ---------------------------------------------------------------------------------

void DrawSerialPage() {
    BeginPage(136);
    static const PageLabel kLabels[] = {{11, 19, 72}, {13, 39, 68},  {11, 59, 71},
                                        {18, 79, 66}, {15, 100, 65}, {25, 120, 69}};        // Prefix ... Data Length
    static const PageLabel kLowerLabels[] = {{16, 158, 70}, {11, 180, 73}, {101, 180, 74}}; // Type, Repeat, times
    DrawPageLabels(kLabels, std::size(kLabels));
    if (!LabelLayoutExists()) DrawIndString(22, 138, kWords, 67); // "Show Dialogs"
    DrawPageLabels(kLowerLabels, std::size(kLowerLabels));
    SetPaletteBackColor();
    if (!LabelLayoutExists()) DrawCheckBox(kSerialDialogsX, kSerialDialogsY, gHideBatchDialogs == 0);
    PenSize(1, 1);
    DrawPopupFrame(kSerialTypeBox, gSerialTypeLimit);
    // The counter type's name is the text of serial field 4.
    Str255 name = {};
    if (gSerialPageFields[kSerialTypeNameField])
        name[0] = uint8_t(TEGetText(reinterpret_cast<char *>(name + 1), 255, gSerialPageFields[kSerialTypeNameField]));
    Rect text = kSerialTypeText;
    DrawPopupText(&text, name);
    EndPage();
}

void DrawImportPage() {
    BeginPage(138);
    SetWhiteBackColor();
    EraseRect(&kImportFileArea);
    static const PageLabel kLabels[] = {{19, 16, 85},  {22, 36, 87},  {12, 118, 86}, {23, 138, 88},
                                        {25, 158, 79}, {20, 177, 89}, {20, 196, 90}}; // Format ... Get how many
    if (!LabelLayoutExists()) DrawIndString(21, 56, kWords, 67);                      // "Show Dialogs"
    DrawPageLabels(kLabels, std::size(kLabels));
    SetPaletteBackColor();
    PenSize(1, 1);
    DrawPopupFrame(kImportReadableBox, 0);
    UseBlack();
    DrawCText(19, 75, gUseSecondImportFile == 1 ? "Seperate Readable" : "Same File Readable");
    if (!LabelLayoutExists()) DrawCheckBox(kImportDialogsX, kImportDialogsY, gHideBatchDialogs == 0);
    DrawPopupFrame(kImportFormatBox, 0);
    UseBlack();
    const bool known = gImportKind >= 0 && gImportKind < int(std::size(kImportKindNames));
    DrawCText(67, 15, known ? kImportKindNames[gImportKind] : "Basic");
    EndPage();
}

void DrawPrintTimePage() {
    BeginPage(140);
    static const PageLabel kLabels[] = {{31, 16, 76}, {25, 36, 75}, {25, 120, 79}, {18, 143, 77}, {14, 186, 78}};
    DrawPageLabels(kLabels, std::size(kLabels));
    EndPage();
}

// ---- Clicks ----------------------------------------------------------------------------------

// The "Show Dialogs" box of pages 1 and 2: it answers also where it is not drawn (with a label
// layout).
static bool ToggleDialogsBox(const Rect &box, int32_t h, int32_t v) {
    if (!PtInRect(h, v, &box)) return false;
    gHideBatchDialogs = gHideBatchDialogs == 0 ? 1 : 0;
    InvalWindowArea(gMainWindow, box);
    return true;
}

void SerialPageClick(int32_t h, int32_t v, int extend) {
    if (!ShowsSourceFields()) return;
    for (int n : kSerialClickFields) {
        if (n == kSerialLengthField && gSerialNumericOnly != 0) continue;
        if (ClickPaletteField(h, v, gSerialPageFields[n], &gSerialFocus, n, 1, extend)) return;
    }
    if ((gSerialTypeLimit == 0 || gSerialTypeLimit == 2) && PtInRect(h, v, &kSerialTypeHit)) {
        // Limit 2: the type the code family cannot count in is offered greyed.
        PopUpMenuAtClientPoint(GetMenu(kNumericMenu), kNumericMenu, 10, 164,
                               gSerialTypeLimit == 2 ? kAlphanumericItem : 0);
        DeleteMenu(kNumericMenu);
        InvalWindowArea(gMainWindow, kSerialTypeText);
        return;
    }
    ToggleDialogsBox(kSerialDialogsBox, h, v);
}

void ImportPageClick(int32_t h, int32_t v, int extend) {
    if (!ShowsSourceFields()) return;
    if (PtInRect(h, v, &kImportFormatBox)) {
        PopUpMenuAtBox(kImportFormatBox, kImportMenu, 60, 19, gMainWindow);
        return;
    }
    if (PtInRect(h, v, &kImportReadableBox)) {
        PopUpMenuAtBox(kImportReadableBox, kReadableMenu, 11, 82, gMainWindow);
        return;
    }
    for (int n : kImportClickFields) {
        if (n == kImportLengthField && gSerialNumericOnly != 0) continue;
        if (ClickPaletteField(h, v, gImportPageFields[n], &gImportFocus, n, 1, extend)) return;
    }
    if (PtInRect(h, v, &kImportFileHit)) {
        // A cancelled or unreadable choice leaves the name field as it was.
        OpenImportFile();
        if (gImportFileName[0] != 0) {
            TESetText("Set", 3, gImportPageFields[kImportFileNameField]);
            InvalWindowArea(gMainWindow, kImportFileArea);
        }
        return;
    }
    ToggleDialogsBox(kImportDialogsBox, h, v);
}

void PrintTimePageClick(int32_t h, int32_t v, int extend) {
    WindowPtr fields[] = {gCodeFields[16], gPrintTimePageFields[1], gPrintTimePageFields[2]};
    // The caret goes to the end of the text; nothing is selected.
    for (int i = 0; i < 3; i++)
        if (ClickPaletteField(h, v, fields[i], &gPrintTimeFocus, i, 0, extend)) return;
    if (gSerialNumericOnly == 0)
        ClickPaletteField(h, v, gSerialPageFields[kSerialLengthField], &gPrintTimeFocus, 3, 1, extend);
}
