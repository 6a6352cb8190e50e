// Placeholders for the palette's pages until their work lands in frame/ (the palette window with
// its pages, fields and tabs, the key filters, making codes and scanner input). The main window
// stands here with the palette's frame (the theme background, the name strip) and the fields of
// the code page, so that the program starts, shows its window and takes typed data.
#include <cstring>

#include "frame/eventloop.h"
#include "frame/mainwindow.h"
#include "frame/makecode.h"
#include "frame/pending.h"
#include "frame/trace.h"
#include "layout/layoutwindow.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/toolwindows.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

static WindowPtr gMakeButton;

// The fields of the code page: the field, its kind, its rectangle (logical units of the page).
struct CodePageField {
    WindowPtr *field;
    int kind;
    Rect rect;
};
static const CodePageField kCodePageFields[] = {
    {&gCodeTypeNameLabel, kFieldLabel, {21, -116, 115, -116}},
    {&gCodeFields[16], kFieldMultiLineCentred, {8, 42, 129, 72}},
    {&gAddOnField, kFieldMultiLineCentred, {40, 88, 96, 101}},
    {&gHeightField, kFieldCentredToo, {56, 164, 95, 178}},
    {&gSizeField, kFieldCentredToo, {56, 143, 95, 157}},
    {&gBwrField, kFieldCentredToo, {56, 185, 95, 199}},
};

static void UseGeneva9() {
    TextFont(1000); // Geneva
    TextSize(9);
    TextFace(0);
}

int CreateMainWindow() {
    WindowPtr previous = nullptr;
    GetPort(&previous);
    Rect bounds{10, 50, 150, 330};
    if (gHideUserInterface == 1)
        bounds = Rect{bounds.left - 200, bounds.top - 200, bounds.right - 200, bounds.bottom - 200};
    Str255 title = {7, 'V', 'i', 'n', 't', 'r', 'e', 'l'};
    gMainWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    if (!gMainWindow) return 0;
    SetPort(gMainWindow);
    UseGeneva9();
    FontInfo info{};
    GetFontInfo(&info);
    gFontLineHeight = info.ascent + info.descent + info.leading;
    gMakeButton = NewButtonFromIndString(gMainWindow, 5, 210, 130, 230, 139, 1);
    for (const CodePageField &f : kCodePageFields) {
        gFieldKind = f.kind;
        Rect r = f.rect;
        *f.field = TENewScaled(&r, &r);
    }
    RestorePort(previous);
    if (gDesignToolsShown == 0) HideWindow(gMainWindow);
    return 0;
}

// The fields of the code page placed: shown as edits on white, the label painted.
static void PlaceCodePageFields() {
    SetWhiteBackColor();
    for (const CodePageField &f : kCodePageFields)
        if (f.kind != kFieldLabel) TEUpdate(&f.rect, *f.field);
    SetPaletteBackColor();
    TEUpdate(&kCodePageFields[0].rect, gCodeTypeNameLabel);
    SetWhiteBackColor();
}

int PlacePaletteFields() {
    if (gPalettePage == 0 && gSelectedKinds == 1 && gMainWindow) {
        WindowPtr previous = nullptr;
        GetPort(&previous);
        SetPort(gMainWindow);
        PlaceCodePageFields();
        RestorePort(previous);
    }
    return 0;
}

void DrawMainWindow() {
    if (gUiFrozen == 1 || !gMainWindow) return;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    BeginUpdate(gMainWindow);
    UseGeneva9();
    GetSelectedItemKinds(&gSelectedKinds);
    SetPaletteBackColor();
    UseBlack();
    // The page area in the theme colour (its pages draw over it), framed; the name strip.
    const Rect page{0, 0, 136, 279};
    EraseRect(&page);
    FrameRect(&page);
    const Rect strip{-20, 0, 0, 281};
    EraseRect(&strip);
    FrameRect(&strip);
    DrawPaletteBanner(gPortDC, 14, 260);
    SetWhiteBackColor();
    if (gPalettePage == 0 && gSelectedKinds == 1) {
        PlaceCodePageFields();
        DrawControls(gMainWindow);
    }
    EndUpdate(gMainWindow);
    RestorePort(previous);
}

void InvalidateMainWindowRect(const Rect &r) {
    if (!gMainWindow) return;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    InvalWindowRect(gMainWindow, &r);
    RestorePort(previous);
}

int RefreshMainWindow() {
    if (gUiFrozen == 1) return 0;
    DeactivatePaletteFields();
    if (gMainWindow) HideAllControls(gMainWindow);
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = -1;
    return 0;
}

void DeactivatePaletteFields() {}

Boolean PaletteTabClick(int32_t h, int32_t v) {
    return 0;
}

// A click on the code page: the OK button makes the code; a settings field takes the focus with
// its whole text selected.
int MainWindowClick(int32_t h, int32_t v, int extend) {
    if (gPalettePage != 0 || !gMainWindow) return 0;
    const POINT point{h, v};
    auto inside = [&point](WindowPtr child) {
        if (!child || !IsWindowVisible(child)) return false;
        Rect r;
        GetControlRect(child, &r);
        return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
    };
    if (inside(gMakeButton)) {
        MakeCodeFromPalette();
        return 0;
    }
    WindowPtr settings[] = {gSizeField, gHeightField, gBwrField};
    for (int i = 0; i < 3; ++i) {
        if (!inside(settings[i])) continue;
        DeactivatePaletteFields();
        gFocusField = 2 + i;
        TESetSelect(0, 32767, settings[i]);
        TEActivate(settings[i]);
    }
    return 0;
}

void ResetPendingPaletteGlobals() {
    gMakeButton = nullptr;
}
