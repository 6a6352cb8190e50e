// The layout window: opening it, its clicks (grow box, controls, header, content, bottom strip),
// its painting (header strip, size dimensions, the layout picture at the view's origin and zoom,
// the selection's handles, the bottom strip), scrolling, and the click bracket and pop-up menu
// commands that the tool windows share. The mouse on the label is in layoutmouse.cpp.
//
// Map: 1 tables and hooks - 2 clicks of the layout windows - 3 opening - 4 clicks - 5 painting -
// 6 scrolling and controls - 7 start-up.
#include "layout/layoutwindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "layout/editing.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/printloop.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/startup.h"
#include "layout/toolwindows.h"
#include "layout/units.h"
#include "layout/widgets.h"
#include "output/saveoutput.h"
#include "platform/user/user.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/controls.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/menus.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

// ---------------------------------------------------------------------------------------------
// 1. Tables and hooks
// ---------------------------------------------------------------------------------------------

ControlHandle gLayoutVScrollBar;
ControlHandle gLayoutHScrollBar;
int16_t gLayoutRedrawPending;
Point gPrintPreviewOffset;

void (*gDoFileMenuHook)(int item);
void (*gDoPopupMenuCommandHook)(int item, int menu);
bool (*gAskSaveChangesHook)();
void (*gRefreshMainWindowHook)();

// The window: large with the design tools (made smaller where the screen has no room for it beside
// them), a 400 x 400 preview without them.
static const Rect kToolsBounds{180, 50, 1055, 515};
static const Rect kPlainBounds{500, 100, 900, 500};
static const int kWindowTitleList = 136;
static const int kWindowTitleItem = 1;
static const int kPreviewTitleList = 139; // "Preview"
static const int kPreviewTitleItem = 13;
static const int kScrollBarProc = 16;
static const int kScrollBarDepth = 15;
static const int kHorizontalBarLeft = 150;
static const int kOrigin = 32; // the origin at scroll value 0

// Zones of the window (window coordinates).
static const int kCloseZone = 20;    // the header's left 20 units close the layout
static const int kUnitBand = 32;     // guide layer: clicks above or left of this cycle the unit
static const int kBottomStrip = 16;  // the strip at the bottom
static const int kGrowBox = 16;      // the grow box's side
static const int kZoomOutRight = 16; // bottom strip zones, each up to (not including) its right
static const int kZoomInRight = 32;
static const int kScaleRight = 60;
static const int kMainLayerRight = 105;
static const int kGuideLayerRight = 150;
static const int kZoomStep = 50;
static const int kZoomMin = 50;
static const int kZoomMax = 1000;

static const int kScaleMenu = 145;
static const int kAlignMenu = 141;
static const int kShapeMenu = 146;
static const int kLabelOrderMenu = 156; // the Print Setup window's
static const int kFileExport = 5;
static const int kFileClose = 15;

// The size dimensions around the picture.
static const int kDimensionBand = 32;
static const int kBottomArea = 20; // left below the picture area

static bool HasLabelLayout() {
    return gSheet.labelWidth != 0;
}

int LayoutPopupMenuCommand(int item, int menu) {
    switch (menu) {
    case kScaleMenu:
        if (item >= 1 && item <= 7)
            gLayoutView.zoom = int16_t(item * 50);
        else if (item >= 8 && item <= 12)
            gLayoutView.zoom = int16_t((item - 7) * 100 + 300);
        break;
    case kAlignMenu:
        if (item == 1 || item == 2) CentreSelectedItems(item);
        break;
    case kShapeMenu:
        AddItemFromToolBox(item);
        break;
    case kLabelOrderMenu:
        if (item >= 1 && item <= 4) gLabelOrder = item - 1;
        break;
    default:
        break;
    }
    return 0;
}

void RunPopUpMenuAt(int menu, Point local) {
    LocalToGlobal(&local);
    MenuHandle handle = GetMenu(int16_t(menu));
    const int item = LoWord(uint32_t(PopUpMenuSelect(handle, int16_t(local.v), int16_t(local.h), 1)));
    if (item != 0 && gDoPopupMenuCommandHook) gDoPopupMenuCommandHook(item, menu);
    DeleteMenu(int16_t(menu));
}

// ---------------------------------------------------------------------------------------------
// 2. Clicks of the layout windows
// ---------------------------------------------------------------------------------------------

Point BeginWindowClick(WindowPtr w, const EventRecord *event, WindowClick *click) {
    GetPort(&click->savedPort);
    click->savedMargin = gLeftMarginFlag;
    gLeftMarginFlag = 0;
    SetPort(w);
    Point p = event->where;
    GlobalToLocal(&p);
    return p;
}

void EndWindowClick(const WindowClick &click) {
    gLeftMarginFlag = click.savedMargin;
    // The click may have closed the window that was the port before it.
    SetPort(click.savedPort && IsWindow(click.savedPort) ? click.savedPort : nullptr);
}

// ---------------------------------------------------------------------------------------------
// 3. Opening
// ---------------------------------------------------------------------------------------------

static void DisposeLayoutWindow() {
    if (!gLayoutWindow) return;
    DisposeWindow(gLayoutWindow);
    gLayoutWindow = nullptr;
    gLayoutVScrollBar = nullptr;
    gLayoutHScrollBar = nullptr;
    gExportCodeButton = nullptr;
    gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
}

// A scroll bar's range: the label's length in points (kept to the bar's 16 bits).
static int16_t ScrollRange(int32_t length) {
    const int32_t points = int32_t(uint32_t(length) / 10);
    return int16_t(points > INT16_MAX ? INT16_MAX : points);
}

int OpenLayoutWindow() {
    DisposeLayoutWindow();
    Str255 title = {};
    if (HasLabelLayout()) {
        std::memcpy(title, gDocName, size_t(gDocName[0]) + 1);
    } else {
        unsigned char text[256];
        GetIndString(text, kPreviewTitleList, kPreviewTitleItem);
        title[0] = uint8_t(strnlen(reinterpret_cast<const char *>(text), 255));
        std::memcpy(title + 1, text, title[0]);
    }
    if (gRefreshMainWindowHook) gRefreshMainWindowHook();
    const bool tools = gDesignToolsShown != 0;
    const Rect bounds = tools ? ClearOfToolWindows(kToolsBounds) : kPlainBounds;
    gLayoutWindow = NewWindowFromIndString(&bounds, kWindowTitleList, kWindowTitleItem, 1, 0, nullptr, 0, 0);
    if (!gLayoutWindow) return 0;
    SetWTitle(gLayoutWindow, title);
    Rect port;
    GetPortRect(gLayoutWindow, &port);
    const int32_t w = port.right, h = port.bottom;
    const Rect vertical{w - kScrollBarDepth, 0, w + 1, h - kScrollBarDepth};
    const Rect horizontal{kHorizontalBarLeft, h - kScrollBarDepth, w - kScrollBarDepth, h + 1};
    const Boolean shown = tools ? 1 : 0;
    gLayoutVScrollBar =
        NewControl(gLayoutWindow, &vertical, nullptr, shown, 0, 0, ScrollRange(gSheet.labelHeight), kScrollBarProc, 0);
    gLayoutHScrollBar =
        NewControl(gLayoutWindow, &horizontal, nullptr, shown, 0, 0, ScrollRange(gSheet.labelWidth), kScrollBarProc, 0);
    if (tools) DrawControls(gLayoutWindow);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 4. Clicks
// ---------------------------------------------------------------------------------------------

// The grow box: the window follows the mouse until the button is let go, then the scroll bars
// are put along its new edges and the window is redrawn (at once when `draw`).
static void GrowLayoutWindow(WindowPtr window, Point where, bool draw) {
    Rect screen;
    GetPortRect(nullptr, &screen);
    const int32_t size = GrowWindow(window, where, &screen);
    if (size == 0 || !IsWindow(window)) return;
    SizeWindow(window, LoWord(uint32_t(size)), HiWord(uint32_t(size)), 0);
    Rect port;
    GetPortRect(window, &port);
    const int32_t w = port.right, h = port.bottom;
    // The bars' lengths are logical units; the sizing call takes device pixels.
    const auto pixels = [](int32_t units) { return TruncateCoordinate(units * gZoomFactor); };
    if (gLayoutVScrollBar) {
        MoveWindow(gLayoutVScrollBar, w - 16, 0, 0);
        SetWindowPixelSize(gLayoutVScrollBar, pixels(16), pixels(h - 15));
    }
    if (gLayoutHScrollBar) {
        MoveWindow(gLayoutHScrollBar, kHorizontalBarLeft, h - 16, 0);
        SetWindowPixelSize(gLayoutHScrollBar, pixels(w - 165), pixels(16));
    }
    ClipWindowToRect(window, &port);
    InvalLayoutRect(0, port);
    if (draw) DrawLayoutWindow();
}

// Single-code mode: a click (not on the header's text) exports the code, unless the palette shows
// the serial or import page, and closes the window.
static void ClickPreview(int h, int v) {
    if (v < gLayoutHeaderHeight && h >= kCloseZone) return;
    if (gPalettePage != 1 && gPalettePage != 2 && gDoFileMenuHook) gDoFileMenuHook(kFileExport);
    DisposeLayoutWindow();
    SetPort(gMainWindow);
}

// The "Export Code" button: the code is saved; a two-dimensional code with its text shown then
// leaves the label layout for single-code mode.
static void ClickExportCode() {
    if (gDeactivatePaletteFieldsHook) gDeactivatePaletteFieldsHook();
    SaveOutput();
    const int family = gCodeFamily;
    const bool matrix = family == kFamilyDataMatrix || family == kFamilyQrCode || family == kFamilyAztec ||
                        family == kFamilyCodeOne || family == kFamilyMicroQr;
    if (gHumanReadable == 1 && matrix && gLayoutWindow) {
        DisposeLayoutWindow();
        gSheet.labelWidth = 0;
        LoadItemSettings(0);
        ShowItemInPalette(0);
        // The settings of item 0 are the current settings now; the items themselves are freed
        // before the document is emptied, which forgets them.
        DisposeAllItems();
        ResetSheetLayout();
        InvalPaletteWindow();
    }
    ResetPaletteFocus();
}

// A click on the label area at window point (h, v).
static void ClickContent(int h, int v) {
    if (gLayoutLayer == kLayerGuide && (v < kUnitBand || h < kUnitBand)) {
        gUnits = gUnits >= kUnitPoint ? kUnitInch : gUnits + 1;
        InvalLayoutWindow();
        return;
    }
    v -= gLayoutHeaderHeight;
    const int n = gCurrentTool == kToolSelect ? FindItemAt(h, v) : -1;
    TakeUndoSnapshot();
    if (n >= 0) {
        if (gItems[n]->kind == kItemBarcode) ShowPalettePageForItem(n);
        const int handle = gLayoutLocked == 1 ? 0 : ResizeItemByHandle(n, h, v);
        if (handle == 0) ClickLayoutItem(n, h, v);
        InvalPaletteWindow();
        ShowItemInPalette(n);
        gLayoutRedrawPending = 1;
    } else if (gCurrentTool == kToolSelect && gSheet.lastItemIndex < 0) {
        Rect port;
        GetPortRect(gLayoutWindow, &port);
        ClipWindowToRect(gLayoutWindow, &port);
        InvalLayoutWindow();
    } else {
        PlaceNewItem(h, v);
    }
}

// The Scale pop-up menu under its zone of the bottom strip.
static void ChooseScale(int stripTop) {
    RunPopUpMenuAt(kScaleMenu, Point{kZoomInRight, stripTop});
}

// A click in the bottom strip at x h: zoom out or in, the Scale menu, or a layer.
static void ClickBottomStrip(int h, int stripTop) {
    if (h < kZoomOutRight) {
        if (gLayoutView.zoom > kZoomMin) gLayoutView.zoom = int16_t(gLayoutView.zoom - kZoomStep);
    } else if (h < kZoomInRight) {
        if (gLayoutView.zoom < kZoomMax) gLayoutView.zoom = int16_t(gLayoutView.zoom + kZoomStep);
    } else if (h < kScaleRight) {
        ChooseScale(stripTop);
    } else if (h < kMainLayerRight) {
        gLayoutLayer = kLayerMain;
        SelectAllItems(0);
    } else if (h < kGuideLayerRight) {
        gLayoutLayer = kLayerGuide;
        SelectAllItems(0);
    }
    InvalRulersWindow();
    if (!gLayoutRedrawPending) InvalLayoutWindow();
}

int LayoutWindowClick(int16_t part, WindowPtr window, const EventRecord *event) {
    if (!window || !event) return 0;
    if (part == kInGrow) {
        WindowClick click;
        BeginWindowClick(window, event, &click);
        GrowLayoutWindow(window, event->where, true);
        EndWindowClick(click);
        return 0;
    }
    if (part != kInContent) return 0;
    WindowClick click;
    const Point p = BeginWindowClick(window, event, &click);
    const int h = p.h, v = p.v;
    Rect port;
    GetPortRect(window, &port);
    const int height = port.bottom, width = port.right;
    if (!HasLabelLayout()) {
        ClickPreview(h, v);
        EndWindowClick(click);
        return 0;
    }
    ControlHandle control = nullptr;
    const int tracked = TrackWindowControl(h, v, window, &control);
    if (tracked != -1) {
        if (control && control == gExportCodeButton)
            ClickExportCode();
        else
            ScrollBarChanged(control, tracked);
    } else if (h >= width - kGrowBox && v >= height - kGrowBox) {
        GrowLayoutWindow(window, event->where, false);
    } else if (v < gLayoutHeaderHeight) {
        // The close zone: a changed layout whose save was chosen but not made stays open.
        if (h < kCloseZone && (!gAskSaveChangesHook || gAskSaveChangesHook()) && gDoFileMenuHook)
            gDoFileMenuHook(kFileClose);
    } else if (v > gLayoutHeaderHeight && v < height - kBottomStrip) {
        ClickContent(h, v);
    } else if (v > height - kBottomStrip) {
        ClickBottomStrip(h, height - kBottomStrip);
    }
    EndWindowClick(click);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 5. Painting
// ---------------------------------------------------------------------------------------------

// Millimetres of a length in points (through the display units, in millimetres for the call).
static double PointsToMillimetres(double points) {
    const int saved = gUnits;
    gUnits = kUnitMm;
    const double mm = ToDisplayUnits(points * 10);
    gUnits = saved;
    return mm;
}

// A dimension's label: millimetres in the format, or inches when heights are shown in inches.
static void FormatLength(Str255 label, double mm, bool twoDecimals) {
    char text[64];
    if (gHeightUnit == 2)
        snprintf(text, sizeof text, twoDecimals ? "%0.2fin" : "%.1fin", mm / 25.4);
    else
        snprintf(text, sizeof text, twoDecimals ? "%0.2fmm" : "%.1fmm", mm);
    label[0] = uint8_t(strnlen(text, sizeof text - 1));
    std::memcpy(label + 1, text, size_t(label[0]) + 1);
}

static const unsigned char kImageSize[] = "\x0AImage Size";

// The least length of a horizontal size line whose label (the width of a symbol `width` units
// wide, or "Image Size") stands clear of its arrow heads.
static int32_t SizeLabelRoom(int32_t width) {
    Str255 label;
    FormatLength(label, PointsToMillimetres(width), false);
    return std::max(LeastDimensionLength(label), LeastDimensionLength(kImageSize));
}

// The symbol's size around the picture rectangle b inside the area r: its width above, "Image
// Size" below, its height on the left and its bar height on the right.
static void DrawSizeDimensions(const Rect &r, const Rect &b) {
    const double widthMm = PointsToMillimetres(b.right - b.left);
    const double heightMm = PointsToMillimetres(b.bottom - b.top);
    const int family = gCodeFamily;
    const bool square =
        (family == kFamilyDataMatrix && gSecondFieldLength == 0) || family == kFamilyQrCode || family == kFamilyAztec;
    Str255 label;
    FormatLength(label, widthMm, false);
    DrawDimensionLine(Rect{r.left + kDimensionBand, r.top, r.right - kDimensionBand, r.top + kDimensionBand}, 0, label);
    DrawDimensionLine(Rect{r.left + kDimensionBand, r.bottom - kDimensionBand, r.right - kDimensionBand, r.bottom}, 0,
                      kImageSize);
    if (!square) {
        FormatLength(label, heightMm > gBarHeight ? heightMm : gBarHeight, true);
        DrawDimensionLine(Rect{r.left, r.top + kDimensionBand, r.left + kDimensionBand, r.bottom - kDimensionBand}, 1,
                          label);
    }
    if (family == kFamilyDataMatrix && gSecondFieldLength != 0) return;
    double textMm = 0;
    int textPoints = 0;
    if (gHumanReadable == 1) textPoints = GetHumanTextSize(&textMm);
    double barMm = (gSizeOptions & 4) != 0 ? gBarHeightEntered : gBarHeight - textMm;
    if (square) barMm = widthMm;
    FormatLength(label, barMm, false);
    DrawDimensionLine(
        Rect{r.right - kDimensionBand, r.top + kDimensionBand, r.right, r.bottom - kDimensionBand - textPoints}, 1,
        label);
}

// The bottom strip's zones: zoom out and in, the scale, the two layers (the current one pressed).
static void DrawBottomStrip(int32_t height) {
    const int32_t top = height - kBottomStrip;
    SetWhiteBackColor();
    UseBlack();
    DrawSmallButton(1, top + 2, '-');
    DrawSmallButton(kZoomOutRight + 1, top + 2, '+');
    UseGeneva9();
    char zoom[16];
    snprintf(zoom, sizeof zoom, "%d%%", int(gLayoutView.zoom));
    Str255 title;
    title[0] = uint8_t(strnlen(zoom, sizeof zoom - 1));
    std::memcpy(title + 1, zoom, size_t(title[0]) + 1);
    const Rect scale{kZoomInRight, top + 1, kScaleRight - 1, height - 1};
    DrawButtonBox(title, &scale, 0);
    static const unsigned char kMain[] = "\x04Main";
    static const unsigned char kGuide[] = "\x05Guide";
    const Rect main{kScaleRight, top + 1, kMainLayerRight - 1, height - 1};
    const Rect guide{kMainLayerRight, top + 1, kGuideLayerRight - 1, height - 1};
    Str255 text;
    std::memcpy(text, kMain, sizeof kMain);
    DrawButtonBox(text, &main, 0);
    std::memcpy(text, kGuide, sizeof kGuide);
    DrawButtonBox(text, &guide, 0);
    Rect current = gLayoutLayer == kLayerGuide ? guide : main;
    InsetRect(&current, 1, 1);
    InvertRect(&current);
}

// The layout window's area of the label and its size lines: the window below the header strip,
// above the bottom strip and left of the vertical scroll bar while that is shown (the bar is 15
// units deep, 16 once the grow box has placed it).
static Rect LabelArea(int32_t w, int32_t h) {
    const bool bar = gLayoutVScrollBar && IsWindowVisible(gLayoutVScrollBar);
    return Rect{0, gLayoutHeaderHeight, w - (bar ? kScrollBarDepth + 1 : 0), h - kBottomArea};
}

// The Preview window's area of the symbol and its size lines: as wide as the symbol and the lines
// (whose labels need room clear of their arrows) in the middle of a wider window; as large as the
// window would be on a screen large enough, at the part scrolled to.
static Rect PreviewArea(int32_t w, int32_t h) {
    const int32_t whole = w - (gPreviewVScrollBar ? kScrollBarDepth : 0) + std::max(0, gPreviewOverflow.h);
    int32_t left = 0, zone = whole;
    if (gPreviewSymbolWidth > 0) {
        const int32_t inner =
            gShowItemSize > 0 ? std::max(gPreviewSymbolWidth, SizeLabelRoom(gPreviewSymbolWidth)) : gPreviewSymbolWidth;
        const int32_t natural = inner + (gShowItemSize > 0 ? 2 * kDimensionBand : 0);
        if (whole > natural) {
            left = (whole - natural) / 2;
            zone = natural;
        }
    }
    const int32_t bottom = h + std::max(0, gPreviewOverflow.v) - kBottomArea;
    return Rect{left - gPreviewScroll.h, gLayoutHeaderHeight - gPreviewScroll.v, left + zone - gPreviewScroll.h,
                bottom - gPreviewScroll.v};
}

static void PaintLayoutWindow(bool givePaletteTheKeys) {
    if (gUiFrozen || !gLayoutWindow) return;
    gLayoutRedrawPending = 0;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gLayoutWindow);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    BeginUpdate(gLayoutWindow);
    InitCursor();
    Rect port;
    GetPortRect(gLayoutWindow, &port);
    const int32_t w = port.right, h = port.bottom;
    SetPaletteBackColor();
    EraseRect(&port);
    SetWhiteBackColor();
    PenMode(0);

    DrawLayoutHeaderStrip(gLayoutWindow);
    const Rect r = HasLabelLayout() ? LabelArea(w, h) : PreviewArea(w, h);
    Rect b = r;
    if (gShowItemSize > 0) InsetRect(&b, kDimensionBand, kDimensionBand);
    if (!HasLabelLayout()) {
        // The symbol keeps its own size between size lines made longer for their labels.
        if (gPreviewSymbolWidth > 0 && b.right - b.left > gPreviewSymbolWidth) {
            b.left += (b.right - b.left - gPreviewSymbolWidth) / 2;
            b.right = b.left + gPreviewSymbolWidth;
        }
        if (gShowItemSize > 0 && gPreviewLabelRoom > 0 && b.bottom - b.top > gPreviewLabelRoom) {
            b.top += gPreviewLabelRoom / 2;
            b.bottom -= gPreviewLabelRoom - gPreviewLabelRoom / 2;
        }
        // Nothing scrolled under the header strip or the scroll bars.
        const Rect shown{0, gLayoutHeaderHeight, w - (gPreviewVScrollBar ? kScrollBarDepth : 0),
                         h - (gPreviewHScrollBar ? kScrollBarDepth : 0)};
        ClipRect(&shown);
    }
    if (gShowItemSize > 0) DrawSizeDimensions(r, b);
    if (gOutputPicture) {
        if (HasLabelLayout()) {
            // The label at the view's origin and zoom: the mapping of every hit test, outline and
            // invalidation of the window, so that a click finds what is drawn under it.
            Rect label{0, 0, int32_t(uint32_t(gSheet.labelWidth) / 10), int32_t(uint32_t(gSheet.labelHeight) / 10)};
            ZoomRect(&label, gLayoutView.zoom);
            OffsetRect(&label, gLayoutView.originX, gLayoutView.originY + gLayoutHeaderHeight);
            ClipRect(&b);
            DrawPicture(gOutputPicture, &label);
        } else {
            gScaleMode = kScalePicture;
            DrawPicture(gOutputPicture, &b);
            gScaleMode = kScaleScreen;
        }
    }
    SetClip(clip);
    if (HasLabelLayout()) DrawBottomStrip(h);
    DrawControls(gLayoutWindow);
    if (HasLabelLayout()) {
        // The handles of the selected items of the layer being edited, over the picture.
        for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++)
            if (gItems[i] && gItems[i]->selected && ((gItems[i]->layerFlags >> 5) & 1) == gLayoutLayer)
                DrawSelectionHandles(i);
    }
    EndUpdate(gLayoutWindow);
    gLayoutRedrawPending = 0;
    UseBlack();
    SetWhiteBackColor();
    PenNormal();
    DisposeRgn(clip);
    RestorePort(saved);
    if (givePaletteTheKeys && !HasLabelLayout() && gMainWindow) {
        // The palette keeps the keyboard: activating it does not give its field the focus back
        // (its window procedure leaves activation to the program), so the focused field takes it.
        SetActiveWindow(gMainWindow);
        if (!GetFocus() && gActivateFocusedFieldHook) gActivateFocusedFieldHook();
    }
}

void DrawLayoutWindow() {
    PaintLayoutWindow(true);
}

void RedrawLayoutWindowPicture() {
    PaintLayoutWindow(false);
}

void DrawLayoutGrid(WindowPtr w) {
    if (!w) return;
    Rect port;
    GetPortRect(w, &port);
    const int32_t width = port.right - port.left, height = port.bottom - port.top;
    SetHighlightForeColor();
    PenSize(1, 1);
    for (int32_t x = gGridSpacingH;; x += gGridSpacingH) {
        MoveTo(x, 0);
        LineTo(x, height);
        if (x >= width) break;
    }
    for (int32_t y = gGridSpacingV;; y += gGridSpacingV) {
        MoveTo(0, y);
        LineTo(width, y);
        if (y >= height) break;
    }
    UseBlack();
}

// ---------------------------------------------------------------------------------------------
// 6. Scrolling and controls
// ---------------------------------------------------------------------------------------------

void ScrollBarChanged(ControlHandle control, int value) {
    if (!control) return;
    if (!HasLabelLayout() && (control == gPreviewHScrollBar || control == gPreviewVScrollBar)) {
        (control == gPreviewHScrollBar ? gPreviewScroll.h : gPreviewScroll.v) =
            std::clamp<int32_t>(value, 0, GetControlMaximum(control));
        InvalLayoutWindow();
        return;
    }
    if (gLayoutHScrollBar && (control == gLayoutVScrollBar || control == gLayoutHScrollBar)) {
        if (control == gLayoutVScrollBar)
            gLayoutView.originY = kOrigin - value;
        else
            gLayoutView.originX = kOrigin - value;
        InvalLayoutWindow();
        return;
    }
    if (gPrintSetupWindow && (control == gSetupButtons[4] || control == gSetupButtons[5])) {
        if (control == gSetupButtons[4])
            gPrintPreviewOffset.h = value;
        else
            gPrintPreviewOffset.v = value;
        InvalWholeWindow(gPrintSetupWindow);
    }
}

int TrackWindowControl(int h, int v, WindowPtr w, ControlHandle *control) {
    ControlHandle found = nullptr;
    if (FindControl(h, v, w, &found) == 0) {
        if (control) *control = nullptr;
        return -1;
    }
    if (control) *control = found;
    if (GetControlMaximum(found) <= 1) {
        TrackControl(found, h, v, nullptr);
        return 1;
    }
    TrackControl(found, h, v, nullptr);
    return GetControlValue(found);
}

int ClipWindowToRect(WindowPtr w, const Rect *r) {
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(w);
    ClipRect(r);
    SetPort(saved);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 7. Start-up
// ---------------------------------------------------------------------------------------------

void InstallLayoutWindowHooks() {
    gOpenLayoutWindowHook = [] { OpenLayoutWindow(); };
    gDrawLayoutWindowHook = DrawLayoutWindow;
    gDrawLayoutGridHook = [](int, int) { DrawLayoutGrid(gLayoutWindow); };
    gSnapToGridHook = SnapToGrid;
    gResetPaletteFocusHook = [] { ResetPaletteFocus(); };
    gOpenToolBoxHook = [] { OpenToolBox(); };
    gOpenToolbarHook = [] { OpenToolbar(); };
}

void ResetLayoutWindowGlobals() {
    gLayoutVScrollBar = nullptr;
    gLayoutHScrollBar = nullptr;
    gLayoutRedrawPending = 0;
    gPrintPreviewOffset = Point{0, 0};
    gDoFileMenuHook = nullptr;
    gDoPopupMenuCommandHook = [](int item, int menu) { LayoutPopupMenuCommand(item, menu); };
    gAskSaveChangesHook = nullptr;
    gRefreshMainWindowHook = nullptr;
    ResetToolWindowGlobals();
    ResetRulersGlobals();
}
