// The pop-up menus of the palette's boxes (counter type, alignment, import kind, readable source,
// bar-width reduction, line and text sizes, baseline sign, code scale and height, field name),
// of the layout window and tool box (zoom, object align, shape: the layout's own handler) and of
// the Print Setup window (label order, cut marks).
#include "frame/palettemenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/palettewidgets.h"
#include "frame/settingskeys.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/printloop.h"
#include "layout/printsetup.h"
#include "layout/widgets.h"
#include "symbology/settings.h"
#include "toolbox/menus.h"
#include "toolbox/numbers.h"
#include "toolbox/ports.h"
#include "toolbox/prompts.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

// ---- Tables -------------------------------------------------------------------------------------

// Counter type (menu 132): the base and the text of the serial page's counter-type field.
struct CounterType {
    int base;
    const char *text;
};
static const CounterType kCounterTypes[] = {
    {kBaseDecimal, "Numeric"},
    {kBase94, "AlphaNumeric"},
    {kBaseHex, "Hexadecimal"},
};

static const int kTextAlignments[] = {0, 1, -1, 128};                                       // menu 135
static const int kImportKinds[] = {kImportCommas, kImportTabs, kImportMerge, kImportBasic}; // 137
static const int kFirstBwrItem = 4;                                                         // menu 140
static const int kBwrPresets[] = {40, 50, 80, 20, 60};                                      // items 4 to 8
static const int kLineSizes[] = {1, 2, 3, 4, 6, 8, 14, 255};                                // 147; 255 dotted
static const int kTextSizes[] = {8, 10, 12, 14, 18, 24, 48, 72, 127};                       // 148
static const int kFirstScaleItem = 5;                                                       // 251: SC0 is item 5
static const double kScaleCodes[] = {82, 90, 100, 110, 120, 135, 150, 165, 185, 200};       // SC0 to SC9

// The check boxes of the palette that show the line width and the text size.
static const Point kLineBoxOptionsPage{29, 100};
static const Point kLineBoxOtherPages{10, 142};
static const Point kTextSizeBox{14, 17};

// Boxes of the Print Setup window redrawn after a choice.
static const Rect kLabelOrderBox{375, 188, 430, 206};
static const Rect kCutMarksBox{315, 204, 430, 222};

static const int kNamedFieldItems = 8; // menu 153: items 1 to 8 are names, above asks
static const int kMenuNameLength = 32;
static const char kFieldNamePrompt[] = "What do you want to call this field?";

template <typename T, size_t N> static bool InTable(const T (&)[N], int32_t index) {
    return index >= 0 && size_t(index) < N;
}

// ---- Shared steps -------------------------------------------------------------------------------

static void SetFieldText(WindowPtr field, const char *text) {
    if (field) TESetText(text, int(std::strlen(text)), field);
}

static void SetFieldNumber(WindowPtr field, int value) {
    Str255 text{};
    NumToString(value, text);
    if (field) TESetText(reinterpret_cast<const char *>(text + 1), text[0], field);
}

// Runs draw with w as the port, then puts the previous port back.
template <typename Draw> static void InPort(WindowPtr w, Draw draw) {
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(w);
    draw();
    RestorePort(saved);
}

// A field's rectangle invalidated in the main window.
static void InvalidateMainField(WindowPtr field) {
    if (gMainWindow && field) InPort(gMainWindow, [field] { InvalFieldRect(field, gMainWindow); });
}

static void InvalidateMainBox(Point box) {
    if (gMainWindow) InPort(gMainWindow, [box] { InvalSmallBox(gMainWindow, box.h, box.v); });
}

static void RedrawPrintSetup(const Rect &box) {
    if (!gPrintSetupWindow) return;
    InPort(gPrintSetupWindow, [&box] { InvalWindowRect(gPrintSetupWindow, &box); });
    DrawPrintSetupContents();
}

// ---- The bar-width reduction --------------------------------------------------------------------

void UpdateBwrLevelForOutput() {
    UpdateBwrLevel();
    if (!OutputKeepsBwrLevel()) gBwrLevel = 0;
}

static void SetBwrPreset(int32_t item) {
    if (!InTable(kBwrPresets, item - kFirstBwrItem)) return;
    gBwrMicrons = kBwrPresets[item - kFirstBwrItem];
    SetFieldNumber(gBwrField, gBwrMicrons);
    UpdateBwrLevelForOutput();
    StoreSettingsInSelection(0);
    InvalidateMainField(gBwrField);
}

// ---- Code scale and code height -----------------------------------------------------------------

static void SetCodeScale(int32_t item) {
    char text[32];
    if (item == 1 || item == 2) {
        // "%" or "mm": the height as entered (none entered yet keeps the current one).
        if (gBarHeightEntered > 0) gBarHeight = gBarHeightEntered;
        gSizeUnitInches = 0;
    }
    if (item == 1) {
        gSizeOptions &= ~1;
        std::snprintf(text, sizeof text, "%0.2f", gMagnification);
        ApplyNominalBarHeight(0);
    } else if (item == 2) {
        gSizeOptions |= 1;
        std::snprintf(text, sizeof text, "%i", gRequestedWidthMm);
    } else if (InTable(kScaleCodes, item - kFirstScaleItem)) {
        // A scale code is a magnification: the size field shows percent from now on.
        gSizeOptions &= ~1;
        gSizeUnitInches = 0;
        gMagnification = kScaleCodes[item - kFirstScaleItem];
        std::snprintf(text, sizeof text, "%0.2f", gMagnification);
        ApplyNominalBarHeight(0);
    } else {
        return;
    }
    SetFieldText(gSizeField, text);
    InvalidateMainField(gSizeField);
    DrawMainWindow();
    StoreSettingsInSelection(0);
}

static void SetCodeHeightUnit(int32_t item) {
    char text[32];
    switch (item) {
    case 1:
        gHeightUnit = 1;
        gBarHeight = 100;
        ApplyNominalBarHeight(0); // the nominal height, shown in the field
        break;
    case 2:
    case 3:
        gHeightUnit = item == 2 ? 0 : 2;
        std::snprintf(text, sizeof text, "%0.2f", item == 2 ? gBarHeight : gBarHeight / 25.4);
        SetFieldText(gHeightField, text);
        InvalidateMainField(gHeightField);
        DrawMainWindow();
        break;
    default:
        return;
    }
    StoreSettingsInSelection(0);
}

// ---- The routines of single menus ---------------------------------------------------------------

void SetTextAlignment(int32_t item) {
    if (!InTable(kTextAlignments, item - 1)) return;
    gTextAboveAlign = kTextAlignments[item - 1];
    StoreSettingsInSelection(2);
}

void SetLineSize(int32_t item) {
    if (!InTable(kLineSizes, item - 1)) return;
    gBearerLineWidth = kLineSizes[item - 1];
    SetFieldNumber(gCodeFields[1], kLineSizes[item - 1]);
    SetFieldNumber(gLineWidthField, kLineSizes[item - 1]);
    InvalidateMainBox(gPalettePage == 3 ? kLineBoxOptionsPage : kLineBoxOtherPages);
    StoreSettingsInSelection(12);
}

void SetTextSize(int32_t item) {
    if (!InTable(kTextSizes, item - 1)) return;
    gHumanFontSize = kTextSizes[item - 1];
    SetFieldNumber(gTextPageFields[1], gHumanFontSize);
    SetFieldNumber(gCodeFields[0], gHumanFontSize);
    if (gPalettePage != 0) InvalidateMainBox(kTextSizeBox);
    StoreSettingsInSelection(2);
}

void SetLabelOrder(int32_t item) {
    if (item < 1 || item > 4) return;
    LayoutPopupMenuCommand(item, kLabelOrderMenu); // the order of the item
    RedrawPrintSetup(kLabelOrderBox);
}

void SetDrawCutMarks(int32_t item) {
    if (item < 1) return;
    gDrawCutMarks = item - 1;
    RedrawPrintSetup(kCutMarksBox);
}

// The loaded menu of the number, or null.
static MenuHandle LoadedMenu(int menu) {
    for (const MenuTableEntry &entry : gMenuTable)
        if (entry.menu && entry.menuNumber == menu) return entry.menu;
    return nullptr;
}

static void SetFieldName(const char *name, size_t length) {
    std::memset(gItemSourceName, 0, sizeof gItemSourceName);
    gItemSourceName[0] = uint8_t(length);
    std::memcpy(gItemSourceName + 1, name, length);
}

void SetItemFieldNameFromMenu(int32_t item) {
    if (item < 1) return;
    if (item <= kNamedFieldItems) {
        MenuHandle menu = LoadedMenu(kFieldNameMenu);
        if (!menu) menu = GetMenu(kFieldNameMenu);
        Str255 text{};
        const int length = menu ? GetMenuItemText(menu, int16_t(item), text) : 0;
        if (menu) DeleteMenu(kFieldNameMenu);
        if (length <= 0) return; // the menu has no such item
        SetFieldName(reinterpret_cast<const char *>(text + 1), size_t(std::min(length, kMenuNameLength)));
    } else {
        char answer[kAnswerTextSize] = {};
        std::memcpy(answer, gItemSourceName + 1, gItemSourceName[0]);
        AskString(kFieldNamePrompt, answer, "", "", sizeof answer);
        // Cancel keeps the name the item had.
        if (std::strcmp(gAnswerChoice, "O") != 0) return;
        SetFieldName(answer, strnlen(answer, 255));
    }
    StoreSettingsInSelection(2);
}

// ---- The dispatch -------------------------------------------------------------------------------

bool RunPalettePopupCommand(int32_t item, int32_t menu) {
    switch (menu) {
    case kCounterTypeMenu:
        if (InTable(kCounterTypes, item - 1)) {
            gSerialBase = kCounterTypes[item - 1].base;
            SetFieldText(gSerialPageFields[4], kCounterTypes[item - 1].text);
        }
        break;
    case kTextAlignMenu:
        SetTextAlignment(item);
        break;
    case kImportKindMenu:
        if (InTable(kImportKinds, item - 1)) {
            gImportKind = kImportKinds[item - 1];
            StoreSettingsInSelection(0);
        }
        break;
    case kReadableMenu:
        if (item == 1 || item == 2) {
            gUseSecondImportFile = item - 1;
            StoreSettingsInSelection(0);
        }
        break;
    case kBwrMenu:
        SetBwrPreset(item);
        break;
    case kLineSizeMenu:
        SetLineSize(item);
        break;
    case kTextSizeMenu:
        SetTextSize(item);
        break;
    case kBaselineMenu:
        // "+" and "-" turn the sign; zero stays zero.
        if ((item == 1 && gHumanTextBaseline < 0) || (item == 2 && gHumanTextBaseline > 0))
            gHumanTextBaseline = -gHumanTextBaseline;
        break;
    case kCodeScaleMenu:
        SetCodeScale(item);
        break;
    case kCodeHeightMenu:
        SetCodeHeightUnit(item);
        break;
    case kZoomMenu:
    case kObjectAlignMenu:
    case kShapeToolMenu:
        LayoutPopupMenuCommand(item, menu);
        break;
    case kLabelOrderMenu:
        SetLabelOrder(item);
        break;
    case kCutMarksMenu:
        SetDrawCutMarks(item);
        break;
    case kFieldNameMenu:
        SetItemFieldNameFromMenu(item);
        break;
    default:
        return false;
    }
    return true;
}
