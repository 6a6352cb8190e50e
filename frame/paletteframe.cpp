// The control palette drawn as a whole (theme background, name strip, tab rows, the page of
// gPalettePage), its clicks dispatched (tab rows, the OK button, the page branches), and the
// pop-up boxes and menus every page uses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/codetypemenus.h"
#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/makecode.h"
#include "frame/outputmenus.h"
#include "frame/palette.h"
#include "frame/palettepages.h"
#include "frame/palettewidgets.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/selection.h"
#include "layout/widgets.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/controls.h"
#include "toolbox/interface.h"
#include "toolbox/menus.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

static const int kBlack = 33;
static const int kTabHeight = 20;   // each tab row
static const int kTabRowsTop = 240; // the sub-tab row; the main row starts at 260
static const int kMainRowTop = 260; // the main tab row
static const int kArrowDown = 12;   // bitmap 128's items: the red arrows of the pop-up boxes
static const int kArrowLeft = 13;
static const int kTextModeOpaque = 0;
static const int kTextModeTransparent = 1;

// The sub-tabs of the code group (pages 0, 1 and 2) and the tabs of the main row: left, width
// and bitmap.
struct PaletteTab {
    int left, width, bitmap;
};
static const PaletteTab kSubTabs[] = {{0, 45, 128}, {45, 45, 134}, {90, 46, 135}};
static const PaletteTab kMainTabs[] = {{0, 27, 128}, {27, 27, 130}, {54, 27, 129}, {81, 27, 131}, {108, 27, 132}};

// ---------------------------------------------------------------------------------------------
// Drawing the window
// ---------------------------------------------------------------------------------------------

static void SelectedKindsFromLayout() {
    GetSelectedItemKinds(&gSelectedKinds);
}

static void DrawNameStrip() {
    SetPaletteBackColor();
    ForeColor(kBlack);
    const Rect strip{-20, 0, 0, 281};
    EraseRect(&strip);
    FrameRect(&strip);
    DrawPaletteBanner(gPortDC, 14, 260);
}

static void DrawPage() {
    const int k = gSelectedKinds;
    switch (gPalettePage) {
    case kPageCode: {
        const Rect page{0, 0, 138, 240};
        switch (CurrentPageForm()) {
        case kFormBarcode:
            DrawCodePage();
            SetWhiteBackColor();
            DrawControls(gMainWindow);
            break;
        case kFormTextItem:
            DrawTextItemPage();
            DrawControls(gMainWindow);
            break;
        case kFormPictureItem:
            SetPaletteBackColor();
            EraseRect(&page);
            DrawFieldNameRow(3);
            break;
        default:
            SetPaletteBackColor();
            EraseRect(&page);
            break;
        }
        break;
    }
    case kPageSerial:
    case kPageImport:
        if (!SharesNoKind(k, 1 | 4)) {
            if (gPalettePage == kPageSerial)
                DrawSerialPage();
            else
                DrawImportPage();
            SetWhiteBackColor();
            DrawControls(gMainWindow);
        } else {
            // Nothing to show for the selection: the page drawn before must not stay.
            const Rect page{0, 0, 138, 240};
            SetPaletteBackColor();
            EraseRect(&page);
            SetWhiteBackColor();
            DrawControls(gMainWindow);
        }
        if (k == 1) SetCodeTypeSerialFlags(gCodeFamily);
        break;
    case kPageOptions:
        if (gOptionsSubPage == 2)
            DrawOptionsPositionPage();
        else if (gOptionsSubPage == 1)
            DrawOptionsTextPage();
        else
            DrawOptionsSizePage();
        break;
    case kPageColour:
        DrawColourPage();
        SetWhiteBackColor();
        break;
    case kPagePrintTime:
        DrawPrintTimePage();
        SetWhiteBackColor();
        DrawControls(gMainWindow);
        if (k == 1) SetCodeTypeSerialFlags(gCodeFamily);
        break;
    default:
        break;
    }
}

void DrawMainWindow() {
    if (gUiFrozen == 1 || !gMainWindow) return;
    // The palette is drawn with its left margin (the name strip lies left of its pages), whatever
    // window's click or drawing asked for it.
    const int margin = gLeftMarginFlag;
    gLeftMarginFlag = 1;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    SelectedKindsFromLayout();
    RefreshForSelection(gSelectedKinds);
    BeginUpdate(gMainWindow);
    UseGeneva9();
    SetPaletteBackColor();
    ForeColor(kBlack);
    const Rect page{0, 0, 136, 279};
    if (gSelectedKinds == 0) EraseRect(&page);
    FrameRect(&page);
    DrawNameStrip();
    SetPaletteBackColor();
    DrawPaletteTabs();
    SetWhiteBackColor();
    DrawPage();
    SetWhiteBackColor();
    PlacePaletteFields();
    EndUpdate(gMainWindow);
    RestorePort(previous);
    gLeftMarginFlag = margin;
}

void InvalidateMainWindowRect(const Rect &r) {
    if (!gMainWindow) return;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    InvalWindowRect(gMainWindow, &r);
    RestorePort(previous);
}

// ---------------------------------------------------------------------------------------------
// Tab rows
// ---------------------------------------------------------------------------------------------

static void DrawTabRow(const PaletteTab *tabs, int count, int bottom, int selected) {
    const Rect band{0, bottom - kTabHeight, 136, bottom};
    SetWhiteBackColor();
    EraseRect(&band);
    for (int i = 0; i < count; ++i) {
        ForeColor(kBlack);
        DrawToolButton(tabs[i].left, bottom, tabs[i].width, tabs[i].bitmap, 0, i == selected ? 1 : 0);
    }
}

// The selected tab of each row for the current page (-1: none).
static int SelectedSubTab() {
    switch (gPalettePage) {
    case kPageCode:
    case kPageSerial:
    case kPageImport:
        return gPalettePage;
    default:
        return -1;
    }
}

static int SelectedMainTab() {
    if (gPalettePage == kPageCode) return 0;
    if (gPalettePage == kPageOptions && gOptionsSubPage == 0) return 1;
    if (gPalettePage == kPageColour) return gColourTarget == 1 ? 2 : 3;
    if (gPalettePage == kPageOptions && gOptionsSubPage == 1) return 4;
    return -1;
}

void DrawPaletteTabs() {
    if (gPaletteSubTab != -1) DrawTabRow(kSubTabs, 3, 258, SelectedSubTab());
    DrawTabRow(kMainTabs, 5, 280, SelectedMainTab());
    SetWhiteBackColor();
    PenNormal();
}

// The options page's fields of the sub-page shown: the margins (sizes) or the text's baseline and
// tracking (text) show the current values.
void ShowOptionsValues() {
    char text[64];
    if (gOptionsSubPage == 0) {
        const int values[] = {gInset, gExtraMargin, gQuietZoneMm};
        for (int i = 0; i < 3; ++i) {
            std::snprintf(text, sizeof text, "%d", values[i]);
            TESetText(text, int(std::strlen(text)), gCodeFields[13 + i]);
        }
    } else if (gOptionsSubPage == 1) {
        std::snprintf(text, sizeof text, "%0.3f", std::abs(gHumanTextBaseline));
        TESetText(text, int(std::strlen(text)), gCodeFields[3]);
        if (gHumanTextTracking < 0)
            std::snprintf(text, sizeof text, "-%0.3f", -gHumanTextTracking);
        else
            std::snprintf(text, sizeof text, "%0.3f", gHumanTextTracking);
        TESetText(text, int(std::strlen(text)), gCodeFields[5]);
    }
}

// The options page opened on its sizes and margins.
static void OpenOptionsSizes() {
    gOptionsSubPage = 0;
    gOptionsFocus = 14;
    ShowOptionsValues();
}

// The options page opened on the human-readable text.
static void OpenOptionsText() {
    gOptionsSubPage = 1;
    gOptionsFocus = 0;
    ShowOptionsValues();
}

static void MainRowClick(int32_t h, int32_t v) {
    if (v <= kMainRowTop) return; // the row's top edge: no tab
    if (h <= 26) {
        gPaletteSubTab = 0;
        gPaletteTabGroup = 0;
        gPalettePage = kPageCode;
    } else if (h >= 28 && h <= 53) {
        gPaletteSubTab = -1;
        gPaletteTabGroup = 1;
        OpenOptionsSizes();
    } else if (h >= 55 && h <= 80) {
        gPaletteSubTab = -1;
        gPaletteTabGroup = 2;
        gColourTarget = 1;
        ShowColourFields(1);
    } else if (h >= 82 && h <= 107) {
        gPaletteSubTab = -1;
        gPaletteTabGroup = 2;
        gColourTarget = 0;
        ShowColourFields(1);
    } else if (h >= 109) {
        gPaletteSubTab = -1;
        gPaletteTabGroup = 1;
        OpenOptionsText();
    }
    // h 27, 54, 81 and 108 lie on the lines between two tabs: nothing chosen.
}

// The sub-tab row: the page index chosen (0 also for the lines between two sub-tabs).
static int SubRowClick(int32_t h) {
    if (h <= 44) {
        gPaletteSubTab = 0;
        return 0;
    }
    if (h >= 46 && h <= 89) {
        gPaletteSubTab = 1;
        return 1;
    }
    if (h >= 91) {
        gPaletteSubTab = 2;
        return 2;
    }
    return 0;
}

Boolean PaletteTabClick(int32_t h, int32_t v) {
    if (!gMainWindow) return 0;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    Point p{int16_t(h), int16_t(v)};
    GlobalToLocal(&p);
    h = p.h;
    v = p.v;
    const bool codeGroupPage = gPalettePage == kPageCode || gPalettePage == kPageSerial ||
                               gPalettePage == kPageImport || gPalettePage == kPagePrintTime;
    if (!((v > kTabRowsTop && codeGroupPage) || v > kMainRowTop)) {
        RestorePort(previous);
        return 0;
    }
    Rect area{0, 0, 136, 282};
    int index = -1; // the page of the code group chosen; -1 keeps the page
    if (v >= kMainRowTop || gPalettePage == kPageOptions || gPalettePage == kPageColour || gPaletteTabGroup != 0) {
        MainRowClick(h, v); // the code tab chooses page 0 itself
    } else {
        index = SubRowClick(h);
        area = Rect{0, 0, 136, 260};
    }
    DeactivatePaletteFields();
    if (gPaletteTabGroup != 0) {
        gPalettePage = gPaletteTabGroup == 1 ? kPageOptions : kPageColour;
        ShowCodeTypeDigits();
    } else if (index == 0) {
        gPalettePage = kPageCode;
    } else if (index == 1 || index == 2) {
        gPalettePage = index == 1 ? kPageSerial : kPageImport;
        if (index == 1) gSerialFocus = 3;
        if (gSelectedKinds == 1) ShowCodeTypeDigits();
    }
    InvalWindowRect(gMainWindow, &area);
    RefreshMainWindow();
    DrawMainWindow();
    CycleFieldFocus();
    RestorePort(previous);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Clicks in the page area
// ---------------------------------------------------------------------------------------------

int MainWindowClick(int32_t h, int32_t v, int extend) {
    if (!gMainWindow) return 0;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    Point p{int16_t(h), int16_t(v)};
    GlobalToLocal(&p);
    h = p.h;
    v = p.v;
    if (gSheet.labelWidth == 0) gSelectedKinds = 1;
    const bool withButton = (gPalettePage == kPageCode && gSelectedKinds == 1) || gPalettePage == kPageSerial ||
                            gPalettePage == kPageImport || gPalettePage == kPagePrintTime;
    ControlHandle button = nullptr;
    if (withButton && FindControl(h, v, gMainWindow, &button) == kControlButtonPart) {
        if (TrackControl(button, h, v, nullptr) && button == gMakeButton) MakeCodeFromPalette();
        RestorePort(previous);
        return 0;
    }
    switch (gPalettePage) {
    case kPageCode:
        CodePageClick(h, v, extend);
        break;
    case kPageSerial:
        SerialPageClick(h, v, extend);
        break;
    case kPageImport:
        ImportPageClick(h, v, extend);
        break;
    case kPageOptions:
        OptionsPageClick(h, v, extend);
        break;
    case kPageColour:
        ColourPageClick(h, v, extend);
        break;
    case kPagePrintTime:
        PrintTimePageClick(h, v, extend);
        break;
    default:
        break;
    }
    SetPort(gMainWindow);
    RestorePort(previous);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Shared widgets
// ---------------------------------------------------------------------------------------------

void DrawPopupFrame(const Rect &rect, int state) {
    DrawWhiteFramedBox(&rect, 0);
    ForeColor(kBlack);
    FrameRect(&rect);
    int32_t left = rect.right - 16, top = rect.top + (rect.bottom - rect.top - 16) / 2;
    if (gPaletteTheme == 0)
        left -= 4;
    else
        top += 1;
    DrawResourceBitmap(128, int16_t(state == 1 ? kArrowLeft : kArrowDown), left, top);
}

RgnHandle BeginBoxClip(const Rect *r) {
    RgnHandle saved = NewRgn();
    if (GetClipRgn(gPortDC, saved) != 1) {
        DisposeRgn(saved);
        saved = nullptr; // no clip in force
    }
    ClipRect(r);
    if (saved) ExtSelectClipRgn(gPortDC, saved, RGN_AND);
    return saved;
}

void EndBoxClip(RgnHandle saved) {
    SelectClipRgn(gPortDC, saved);
    DisposeRgn(saved);
}

// The text area of a pop-up box and the text centred in it on the base line `lift` above its
// bottom, clipped to it.
static void DrawBoxText(Rect *rect, const unsigned char *text, int lift) {
    rect->left += 3;
    rect->top += 1;
    rect->right -= 16;
    rect->bottom -= 1;
    RgnHandle saved = BeginBoxClip(rect);
    const int32_t width = rect->right - rect->left;
    ForeColor(kBlack);
    MoveTo(rect->left + std::max<int32_t>(3, (width - StringWidth(text)) / 2), rect->bottom - lift);
    DrawString(text);
    EndBoxClip(saved);
}

void DrawPopupBox(Rect *rect, unsigned char *text) {
    if (!rect || !text) return;
    text[0] = uint8_t(strnlen(reinterpret_cast<const char *>(text + 1), 255));
    TextMode(kTextModeTransparent);
    DrawPopupFrame(*rect, 0);
    DrawBoxText(rect, text, 3);
    TextMode(kTextModeOpaque);
}

void DrawPopupText(Rect *rect, const unsigned char *text) {
    if (!rect || !text) return;
    TextMode(kTextModeTransparent);
    DrawBoxText(rect, text, 6);
    TextMode(kTextModeOpaque);
}

// The screen point of the window's logical point (h, v), zoomed, without the strip margin.
static Point ScreenPoint(int32_t h, int32_t v) {
    Point p{int16_t(h * gZoomFactor), int16_t(v * gZoomFactor)};
    LocalToGlobal(&p);
    return p;
}

static const char *PascalText(const unsigned char *s) {
    return reinterpret_cast<const char *>(s + 1);
}

static int32_t ChosenItem(int32_t choice) {
    return choice & 0xFFFF;
}

// The font menu's choice becomes the human-readable font of the code or of the selected items.
static void ChooseHumanFont(const Rect &rect, int32_t item) {
    GetMenuItemText(gFontMenu, int16_t(item), gHumanFontName);
    // The symbol font's length byte is not kept up to date: its text decides.
    gHumanFontChosen = std::strcmp(PascalText(gHumanFontName), PascalText(gSymbolFontName)) != 0 ? 1 : 0;
    InvalidateMainWindowRect(rect);
    StoreSettingsInSelection(2);
}

// A menu loaded for one pop-up given back: its own entry of the menu table (never another
// holder of the same number, such as the Format menu made at start-up) and the menu itself.
static void ForgetMenu(MenuHandle menu) {
    if (!menu) return;
    for (MenuTableEntry &entry : gMenuTable) {
        if (entry.menu != menu) continue;
        entry.menu = nullptr;
        entry.menuNumber = 0;
        DestroyMenu(menu);
        return;
    }
}

// Pops up the menu at the screen point and hands the choice to DoPopupMenuCommand: the choice
// names its own menu (the code-type menu's commands belong to its sub-menus).
static void PopUpAndRun(MenuHandle menu, const Point &at) {
    const int32_t choice = menu ? PopUpMenuSelect(menu, at.v, at.h, 0) : 0;
    if (ChosenItem(choice) != 0) DoPopupMenuCommand(ChosenItem(choice), choice >> 16);
}

void PopUpPaletteMenu(const Rect &rect, int menu, int32_t h, int32_t v) {
    if (!gMainWindow) return;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    const Point at = ScreenPoint(h, v);
    if (menu == -1) {
        const int32_t item = gFontMenu ? ChosenItem(PopUpMenuSelect(gFontMenu, at.v, at.h, 0)) : 0;
        if (item != 0) ChooseHumanFont(rect, item);
    } else if (menu < 0) {
        PopUpAndRun(gFormatMenu, at);
    } else {
        MenuHandle handle = GetMenu(int16_t(menu));
        InsertMenu(handle, 0);
        PopUpAndRun(handle, at);
        // Loaded afresh for every pop-up (the code-type menu excepted): given back, so the menu
        // table never fills.
        if (menu != gCodeTypeMenuId) ForgetMenu(handle);
    }
    SetPort(gMainWindow);
    RestorePort(previous);
}

void PopUpMenuAtBox(const Rect &rect, int menu, int32_t h, int32_t v, WindowPtr window) {
    if (!window) return;
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(window);
    const Point at = ScreenPoint(h, v);
    MenuHandle handle = GetMenu(int16_t(menu));
    PopUpAndRun(handle, at);
    InvalWindowRect(window, &rect);
    if (menu != gCodeTypeMenuId) ForgetMenu(handle);
    SetPort(window);
    RestorePort(previous);
}
