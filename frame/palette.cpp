// The control palette's window, its fields and controls, which of them each page shows, and the
// small field services the pages and the set-up windows share (hit test, invalidation, kinds).
#include "frame/palette.h"

#include <cstring>

#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "frame/palettewidgets.h"
#include "layout/globals/sheet.h"
#include "layout/selection.h"
#include "layout/toolwindows.h"
#include "layout/widgets.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "toolbox/controls.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

WindowPtr gMakeButton;
WindowPtr gTextScrollBar;
MenuHandle gFontMenu;

static const int kFontMenuNumber = 142;
static const int kTextItemField = 28; // index of gTextPageFields[0] below: left-aligned, auto view

// Every field in the order it is made. The code type label and serial field 5 lie above the
// window and are never seen; serial field 4 and import fields 0, 2, 3 and 9 are holders that no
// page places.
const PaletteFieldSpec kPaletteFields[] = {
    {&gCodeTypeNameLabel, kFieldLabel, {21, -116, 115, -116}, ""},
    {&gCodeFields[16], kFieldMultiLineCentred, {8, 42, 129, 72}, ""},
    {&gAddOnField, kFieldMultiLineCentred, {40, 88, 96, 101}, ""},
    {&gHeightField, kFieldCentredToo, {56, 164, 95, 178}, ""},
    {&gSizeField, kFieldCentredToo, {56, 143, 95, 157}, ""},
    {&gBwrField, kFieldCentredToo, {56, 185, 95, 199}, ""},
    {&gCodeFields[0], kFieldCentredToo, {55, 58, 85, 72}, ""},
    {&gCodeFields[3], kFieldCentredToo, {55, 214, 85, 229}, ""},
    {&gCodeFields[5], kFieldCentredToo, {55, 235, 95, 249}, ""},
    {&gCodeFields[9], kFieldCentredToo, {74, 118, 110, 133}, ""},
    {&gCodeFields[10], kFieldCentredToo, {74, 139, 110, 154}, ""},
    {&gCodeFields[11], kFieldCentredToo, {74, 165, 110, 179}, ""},
    {&gCodeFields[12], kFieldCentredToo, {74, 186, 110, 200}, ""},
    {&gCodeFields[1], kFieldCentredToo, {52, 116, 84, 131}, ""},
    {&gCodeFields[2], kFieldCentredToo, {52, 64, 84, 77}, "0"},
    {&gCodeFields[13], kFieldCentredToo, {52, 204, 84, 218}, "0"},
    {&gCodeFields[14], kFieldCentredToo, {87, 220, 119, 234}, "0"},
    {&gCodeFields[15], kFieldCentredToo, {87, 240, 119, 254}, "0"},
    {&gCyanField, kFieldCentredToo, {70, 56, 109, 70}, "0"},
    {&gMagentaField, kFieldCentredToo, {70, 75, 109, 89}, "0"},
    {&gYellowField, kFieldCentredToo, {70, 94, 109, 108}, "0"},
    {&gBlackField, kFieldCentredToo, {70, 113, 109, 127}, "100"},
    {&gLineWidthField, kFieldCentredToo, {53, 141, 81, 155}, "0"},
    {&gSerialPageFields[6], kFieldCentredToo, {45, 10, 126, 24}, ""},
    {&gSerialPageFields[0], kFieldMultiLineCentred, {45, 29, 126, 43}, ""},
    {&gSerialPageFields[7], kFieldMultiLineCentred, {45, 48, 126, 62}, ""},
    {&gSerialPageFields[1], kFieldMultiLineCentred, {45, 69, 126, 83}, ""},
    {&gSerialPageFields[2], kFieldMultiLineCentred, {45, 90, 126, 104}, ""},
    {&gSerialPageFields[3], kFieldMultiLineCentred, {100, 112, 126, 124}, ""},
    {&gSerialPageFields[5], kFieldMultiLineCentred, {21, -116, 115, -116}, ""},
    {&gSerialPageFields[8], kFieldCentredToo, {45, 168, 90, 183}, ""},
    {&gSerialPageFields[4], kFieldLabel, {46, 149, 105, 164}, "Numeric"},
    {&gImportPageFields[0], kFieldLabel, {61, 5, 106, 19}, "TEXT"},
    {&gImportPageFields[1], kFieldLabel, {74, 26, 126, 40}, ""},
    {&gImportPageFields[9], kFieldCentredToo, {105, 46, 120, 60}, "X"},
    {&gImportPageFields[2], kFieldCentredToo, {100, 66, 126, 80}, "\t"},
    {&gImportPageFields[3], kFieldCentredToo, {100, 86, 126, 100}, "\r"},
    {&gImportPageFields[4], kFieldCentredToo, {50, 86, 126, 120}, "<<1>>"},
    {&gImportPageFields[5], kFieldCentredToo, {100, 126, 126, 140}, "1"},
    {&gImportPageFields[6], kFieldCentredToo, {100, 146, 126, 160}, ""},
    {&gImportPageFields[7], kFieldCentredToo, {100, 166, 126, 180}, "0"},
    {&gImportPageFields[8], kFieldCentredToo, {100, 186, 126, 200}, "1"},
    {&gTextPageFields[0], kFieldMultiLine, {9, 50, 110, 121}, ""},
    {&gTextPageFields[1], kFieldCentredToo, {51, 145, 90, 159}, ""},
    {&gPrintTimePageFields[1], kFieldCentredToo, {10, 150, 126, 165}, ""},
    {&gPrintTimePageFields[2], kFieldCentredToo, {100, 175, 123, 190}, ""},
};
const int kPaletteFieldCount = int(sizeof kPaletteFields / sizeof kPaletteFields[0]);

static_assert(sizeof kPaletteFields / sizeof kPaletteFields[0] > kTextItemField);

const Rect *PaletteFieldRect(WindowPtr field) {
    if (!field) return nullptr;
    for (const PaletteFieldSpec &f : kPaletteFields)
        if (*f.field == field) return &f.rect;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------------------------

int CreateMainWindow() {
    WindowPtr previous = nullptr;
    GetPort(&previous);
    Rect bounds{10, 50, 150, 330};
    if (gHideUserInterface == 1) OffsetRect(&bounds, -200, -200);
    // Kind 16: the captioned tool window with the 20-unit name strip, titled with the program's name.
    Str255 title = {7, 'V', 'i', 'n', 't', 'r', 'e', 'l'};
    gMainWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    if (!gMainWindow) return 0;
    SetPort(gMainWindow);
    UseGeneva9();
    FontInfo info{};
    GetFontInfo(&info);
    gFontLineHeight = info.ascent + info.descent + info.leading;
    const unsigned char fontTitle[] = "\4Font";
    gFontMenu = NewMenu(kFontMenuNumber, fontTitle);
    AddResMenu(gFontMenu, MakeOSType('F', 'O', 'N', 'T'));
    InsertMenu(gFontMenu, -1);
    gMakeButton = NewButtonFromIndString(gMainWindow, 5, 210, 130, 230, 139, 1);
    for (int i = 0; i < kPaletteFieldCount; ++i) {
        const PaletteFieldSpec &f = kPaletteFields[i];
        gFieldKind = f.kind;
        Rect r = f.rect;
        WindowPtr field = TENewScaled(&r, &r);
        *f.field = field;
        TESetText(f.text, int(std::strlen(f.text)), field);
        if (i == kTextItemField) {
            TESetAlignment(0, field);
            TEAutoView(1, field);
        } else {
            TESetAlignment(1, field);
        }
    }
    gSerialBase = 0;
    const Rect scroll{111, 50, 127, 121};
    const unsigned char noTitle[] = "\0";
    gTextScrollBar = NewControl(gMainWindow, &scroll, noTitle, 0, 0, 0, 400, 16, 0);
    RestorePort(previous);
    if (gDesignToolsShown == 0) HideWindow(gMainWindow);
    return 0;
}

void DeactivatePaletteFields() {
    for (const PaletteFieldSpec &f : kPaletteFields)
        if (*f.field) TEDeactivate(*f.field);
}

// The selection (gSelectedKinds) the shown fields were placed for; -1 when none are placed.
static int sPlacedKinds = -1;

int RefreshMainWindow() {
    if (gUiFrozen == 1) return 0;
    sPlacedKinds = -1;
    DeactivatePaletteFields();
    if (gMainWindow) HideAllControls(gMainWindow);
    // The page drawn with the fields goes with them: the palette is drawn again whole, so that no
    // label stays without its field (as when a layout opens and the page empties).
    InvalWholeWindow(gMainWindow);
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = -1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Placing the fields of the current page
// ---------------------------------------------------------------------------------------------

// An edit on white is shown and can be typed in; on the theme colour only its text is painted.
static void PlaceField(WindowPtr field) {
    if (!field) return;
    const Rect *r = PaletteFieldRect(field);
    PrepareFieldUpdate(field);
    TEUpdate(r, field);
}

static void PlaceEdit(WindowPtr field) {
    SetWhiteBackColor();
    PlaceField(field);
}

static void PaintField(WindowPtr field) {
    SetPaletteBackColor();
    PlaceField(field);
    SetWhiteBackColor();
}

// The data-length fields stay plain text while the code type takes only digits of its own count.
static void PlaceDataLength(WindowPtr field) {
    if (gSerialNumericOnly == 1)
        PaintField(field);
    else
        PlaceEdit(field);
}

static void CodePageControls(bool on) {
    if (gTextScrollBar) HideControl(gTextScrollBar);
    if (!gMakeButton) return;
    if (on)
        ShowControl(gMakeButton);
    else
        HideControl(gMakeButton);
}

static bool HoldsBarcodeOrText(int k) {
    return !SharesNoKind(k, 1 | 4);
}

// A text item alone: the serial and import data are free text of any length.
static void TextItemSerialFlags(int k) {
    if (k != 4) return;
    gSerialNumericOnly = 0;
    gSerialTypeLimit = 1;
}

static void PlaceCodePage() {
    switch (CurrentPageForm()) {
    case kFormBarcode:
        SetWhiteBackColor();
        CodePageControls(true);
        for (WindowPtr field : {gCodeFields[16], gAddOnField, gHeightField, gSizeField, gBwrField})
            PlaceEdit(field);
        PaintField(gCodeTypeNameLabel);
        break;
    case kFormTextItem:
        if (gTextScrollBar) ShowControl(gTextScrollBar);
        if (gMakeButton) HideControl(gMakeButton);
        PlaceEdit(gTextPageFields[0]);
        PlaceEdit(gTextPageFields[1]);
        break;
    default:
        CodePageControls(false);
        break;
    }
}

static void PlaceSerialPage(int k) {
    CodePageControls(true);
    if (!HoldsBarcodeOrText(k)) return;
    TextItemSerialFlags(k);
    for (int i = 0; i <= 8; ++i) {
        if (i == 4 || i == 5) continue;
        if (i == 3)
            PlaceDataLength(gSerialPageFields[3]);
        else
            PlaceEdit(gSerialPageFields[i]);
    }
}

static void PlaceImportPage(int k) {
    CodePageControls(true);
    if (!HoldsBarcodeOrText(k)) return;
    TextItemSerialFlags(k);
    for (int i : {1, 4, 5, 6, 7, 8}) {
        if (i == 6)
            PlaceDataLength(gImportPageFields[6]);
        else if (i == 1)
            PaintField(gImportPageFields[1]);
        else
            PlaceEdit(gImportPageFields[i]);
    }
}

static void PlaceOptionsPage(int k) {
    CodePageControls(false);
    if (gOptionsSubPage == 1 && (k == 1 || k == 4))
        for (int i : {0, 3, 5})
            PlaceEdit(gCodeFields[i]);
    if (gOptionsSubPage == 0 && !SharesNoKind(k, 1 | 8)) PlaceEdit(gCodeFields[1]);
    if (gOptionsSubPage == 0 && k == 1)
        for (int i : {2, 13, 14, 15})
            PlaceEdit(gCodeFields[i]);
    if (gOptionsSubPage == 2) {
        if (gSheet.labelWidth != 0)
            for (int i = 9; i <= 12; ++i)
                PlaceEdit(gCodeFields[i]);
        else
            gOptionsFocus = -1;
    }
}

static void PlaceColourPage(int k) {
    CodePageControls(false);
    if (SharesNoKind(k, 1 | 4 | 8) && !(k == 0 && gColourTarget == 1)) return;
    for (WindowPtr field : {gCyanField, gMagentaField, gYellowField, gBlackField})
        PlaceEdit(field);
    if (gColourTarget == 0) PlaceEdit(gLineWidthField);
}

static void PlacePrintTimePage() {
    CodePageControls(true);
    PlaceEdit(gCodeFields[16]);
    PlaceEdit(gPrintTimePageFields[1]);
    PlaceEdit(gPrintTimePageFields[2]);
    PlaceDataLength(gSerialPageFields[3]);
}

int PlacePaletteFields() {
    if (!gMainWindow) return 0;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    UseGeneva9();
    const int k = gSelectedKinds;
    sPlacedKinds = k;
    switch (gPalettePage) {
    case kPageCode:
        PlaceCodePage();
        break;
    case kPageSerial:
        PlaceSerialPage(k);
        break;
    case kPageImport:
        PlaceImportPage(k);
        break;
    case kPageOptions:
        PlaceOptionsPage(k);
        break;
    case kPageColour:
        PlaceColourPage(k);
        break;
    case kPagePrintTime:
        PlacePrintTimePage();
        break;
    default:
        break;
    }
    SetWhiteBackColor();
    RestorePort(previous);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Field services
// ---------------------------------------------------------------------------------------------

void PrepareFieldUpdate(WindowPtr field) {
    (void)field;
}

int HitTestControl(int32_t h, int32_t v, WindowPtr control) {
    if (!control) return -1;
    // The point as drawing converts it (margin and zoom in the screen scale), against the
    // control's place in its parent.
    const int32_t x = ZoomH(h), y = ZoomV(v);
    Rect r{};
    GetControlRect(control, &r);
    return PtInRect(x, y, &r) ? 0 : -1;
}

void InvalFieldRect(WindowPtr field, WindowPtr window) {
    if (!field || !window) return;
    if (const Rect *r = PaletteFieldRect(field)) {
        InvalWindowRect(window, r);
        return;
    }
    // A field of another window: its place in device pixels, as the platform keeps it.
    Rect r{};
    GetControlRect(field, &r);
    const RECT place{r.left, r.top, r.right, r.bottom};
    InvalidateRect(window, &place, TRUE);
}

int SharesNoKind(int kinds, int mask) {
    return (kinds & mask & 15) == 0 ? 1 : 0;
}

int IsPaletteFieldShown(WindowPtr field) {
    if (!field) return 0;
    return (GetWindowLongA(field, GWL_STYLE) & WS_VISIBLE) != 0 ? 1 : 0;
}

int ClickPaletteField(int32_t h, int32_t v, WindowPtr field, int *focus, int index, int selectAll, int extend) {
    if (!field || HitTestControl(h, v, field) != 0 || !IsPaletteFieldShown(field)) return 0;
    DeactivatePaletteFields();
    if (focus) *focus = index;
    // A new text item's field holds a single blank until something is typed: the click selects
    // it, so that the typing replaces it rather than following it.
    char text[3] = {};
    const bool placeholder = TEGetTextLength(field) == 1 && TEGetText(text, sizeof text, field) == 1 && text[0] == ' ';
    if (selectAll || placeholder)
        TESetSelect(0, kFieldTextLimit, field);
    else
        TEClick(h, v, Boolean(extend), field);
    TEActivate(field);
    return 1;
}

void RefreshForSelection(int kinds) {
    if (sPlacedKinds >= 0 && sPlacedKinds != kinds) RefreshMainWindow();
}

void ResetPaletteGlobals() {
    sPlacedKinds = -1;
    gMakeButton = nullptr;
    gTextScrollBar = nullptr;
    gFontMenu = nullptr;
}
