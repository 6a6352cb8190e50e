// The tool box and the toolbar of layout mode: opening, drawing and their clicks, and the
// "Shape AutoFrame" item that the tool box's Shape menu adds.
//
// Map: 1 tables - 2 the tool box - 3 the Shape menu's item - 4 the toolbar - 5 room beside the tool
// windows - 6 reset.
#include "layout/toolwindows.h"

#include <algorithm>

#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "layout/widgets.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/menus.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

int gCurrentTool = kToolSelect;
int16_t gDesignToolsShown = 1;

// ---------------------------------------------------------------------------------------------
// 1. Tables
// ---------------------------------------------------------------------------------------------

// The tool box: 49 x 195 units, 120 units in from the screen's right edge and 50 down.
static const int kToolBoxRight = 120;
static const int kToolBoxTop = 50;
static const int kToolBoxWidth = 49;
static const int kToolBoxHeight = 195;
static const int kToolBoxTitleList = 139; // "Tools"
static const int kToolBoxTitleItem = 16;

static const int kCaptionDepth = 10; // the caption strip; dragging starts here
static const int kCellSize = 20;     // a tool cell, rows 1..5 and columns 1..2
static const int kCellRows = 5;
static const int kLastCellBottom = 135; // clicks above this are on the cells
static const int kAlignBoxBottom = 173; // clicks above this (below the cells) open the Align menu
static const Rect kBackground{0, 10, 80, 210};
static const Rect kTitleBand{3, 12, 48, 30};
static const Rect kAlignBox{9, 158, 44, 173};
static const Rect kLockBox{9, 174, 44, 191};
static const Rect kLockClickBox{8, 173, 43, 189}; // where a click toggles the lock
static const int kButtonTitleList = 141;          // "Unlock", "LOCK", "Align"
static const int kUnlockTitle = 18;
static const int kLockTitle = 19;
static const int kAlignTitle = 20;
static const int kToolIconList = 129; // bitmaps 12901..12910, one per cell

// Cells whose tool has a filled twin chosen by the cell's right half (cell, tool, filled tool,
// the h beyond which the filled one is chosen), and the cells that open the Shape menu when held.
static const struct {
    int cell;
    int tool;
    int filledTool;
    int filledFrom;
} kShapeCells[] = {
    {5, kToolRect, kToolRectFilled, 15},
    {6, kToolOval, kToolOvalFilled, 35},
    {7, kToolRoundRect, kToolRoundRectFilled, 15},
};
static const int kLineCell = 8;
static const int kRotateCell = 9;
static const int kBlankCell = 10;

// The pop-up menus the tool box opens.
static const int kShapeMenu = 146;
static const int kAlignMenu = 141;
static const Point kAlignMenuPoint{2, 138};

// The toolbar: 332 x 26 units, 200 in from the screen's left edge and 48 up from its bottom; seven
// tab buttons 45 wide standing on y 23 from x 15, titled from list 140 items 16 to 22.
static const int kToolbarLeft = 200;
static const int kToolbarBottom = 48;
static const int kToolbarWidth = 332;
static const int kToolbarHeight = 26;
static const int kToolbarTitleList = 136;
static const int kToolbarTitleItem = 1;
static const int kToolbarButtonLeft = 15;
static const int kToolbarButtonWidth = 45;
static const int kToolbarButtonBottom = 23;
static const int kToolbarButtons = 7;
static const int kToolbarButtonList = 140;
static const int kToolbarFirstButtonItem = 16;
static const Rect kToolbarFace{0, 0, 810, 28};

// The File menu item each toolbar button runs; the window's last units (n 7) print when a layout
// exists.
static const int kToolbarFileItems[] = {
    14, // "Quit"
    1,  // "New"
    2,  // "Open"
    9,  // "Resize": label set-up
    3,  // "Save"
    5,  // "Export"
    11, // "Print"
    12, // past the last button
};

static const int kFlashTicks = 20;
static const int kHoldTicks = 20;
static const int kLockFlashTicks = 5;

// Room kept between the layout window and a tool window beside it (more than their frames), and
// the least size the layout window keeps when a tiny screen leaves less beside the tool windows.
static const int kToolWindowGap = 8;
static const int kLeastLayoutWidth = 240;
static const int kLeastLayoutHeight = 160;

// The screen's client area in logical units.
static Rect ScreenBounds() {
    Rect screen;
    GetPortRect(nullptr, &screen);
    return screen;
}

// Where the tool box and the toolbar open (logical units).
static Rect ToolBoxBounds() {
    const Rect screen = ScreenBounds();
    return Rect{screen.right - kToolBoxRight, screen.top + kToolBoxTop, screen.right - kToolBoxRight + kToolBoxWidth,
                screen.top + kToolBoxTop + kToolBoxHeight};
}

static Rect ToolbarBounds() {
    const Rect screen = ScreenBounds();
    return Rect{screen.left + kToolbarLeft, screen.bottom - kToolbarBottom, screen.left + kToolbarLeft + kToolbarWidth,
                screen.bottom - kToolbarBottom + kToolbarHeight};
}

// Whether a and b, each widened by the gap, overlap.
static bool NearlyOverlap(const Rect &a, const Rect &b) {
    return a.left < b.right + kToolWindowGap && b.left < a.right + kToolWindowGap &&
           a.top < b.bottom + kToolWindowGap && b.top < a.bottom + kToolWindowGap;
}

// ---------------------------------------------------------------------------------------------
// 2. The tool box
// ---------------------------------------------------------------------------------------------

int OpenToolBox() {
    if (gToolBoxWindow) {
        CloseToolWindow(gToolBoxWindow, 2);
        gToolBoxWindow = nullptr;
    }
    const Rect r = ToolBoxBounds();
    gToolBoxWindow = NewWindowFromIndString(&r, kToolBoxTitleList, kToolBoxTitleItem, 1, 0, nullptr, 0, 0);
    if (!gToolBoxWindow) return 0;
    BringToFront(gToolBoxWindow);
    DrawToolBox();
    if (gDesignToolsShown == 0) HideWindow(gToolBoxWindow);
    return 0;
}

// The cell that shows tool t pressed, 0 for none.
static int CellOfTool(int tool) {
    if (tool >= kToolSelect && tool <= kToolBarcode) return tool;
    for (const auto &shape : kShapeCells)
        if (tool == shape.tool || tool == shape.filledTool) return shape.cell;
    return tool == kToolLine ? kLineCell : 0;
}

// The tool chosen by a click at h in the cell.
static int ToolOfCell(int cell, int h) {
    for (const auto &shape : kShapeCells)
        if (cell == shape.cell) return h > shape.filledFrom ? shape.filledTool : shape.tool;
    if (cell == kLineCell) return kToolLine;
    if (cell == kBlankCell) return kToolRoundRect;
    return cell;
}

static Rect CellRect(int column, int row) {
    return Rect{kCellSize * column - 14, kCellSize * row + 16, kCellSize * column + 6, kCellSize * row + 36};
}

// The cell's bevel: left and top in one colour, right and bottom in the other, one unit inside r.
static void DrawCellBevel(const Rect &r, bool pressed) {
    const auto edge = [](bool shadow, int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
        if (shadow)
            SetShadowForeColor();
        else
            ForeColor(30); // white
        MoveTo(h1, v1);
        LineTo(h2, v2);
    };
    edge(pressed, r.left, r.bottom - 1, r.left, r.top);
    edge(pressed, r.left, r.top, r.right - 1, r.top);
    edge(!pressed, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    edge(!pressed, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    UseBlack();
}

int DrawToolCell(int column, int row) {
    const int cell = column + 2 * row - 2;
    Rect r = CellRect(column, row);
    PenSize(1, 1);
    UseBlack();
    FrameRect(&r);
    InsetRect(&r, 1, 1);
    DrawCellBevel(r, cell == CellOfTool(gCurrentTool));
    DrawResourceBitmap(kToolIconList, int16_t(cell), r.left + 1, r.top + 1);
    if (cell >= kShapeCells[0].cell && cell <= kShapeCells[2].cell) {
        // Holding the button on these cells opens the Shape menu.
        MoveTo(r.right - 2, r.bottom - 4);
        LineTo(r.right - 2, r.bottom - 2);
        LineTo(r.right - 4, r.bottom - 2);
    }
    return 0;
}

int DrawToolBox() {
    if (!gToolBoxWindow) return 0;
    PenMode(0);
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gToolBoxWindow);
    BeginUpdate(gToolBoxWindow);
    DrawCaptionStrip(gToolBoxWindow, 0);
    SetHighlightForeColor();
    PaintRect(&kBackground);
    SetShadowForeColor();
    PaintRect(&kTitleBand);
    for (int row = 1; row <= kCellRows; row++)
        for (int column = 1; column <= 2; column++)
            DrawToolCell(column, row);
    PenNormal();
    UseGeneva9();
    SetPaletteBackColor();
    DrawPopUpBoxFromIndString(&kAlignBox, 0, kButtonTitleList, kAlignTitle);
    DrawPopUpBoxFromIndString(&kLockBox, 0, kButtonTitleList, gLayoutLocked == 1 ? kLockTitle : kUnlockTitle);
    static const unsigned char kArial[] = "\x05"
                                          "Arial";
    UseFont(kArial, 12, kStyleBold);
    ForeColor(30); // white
    MoveTo(22, 26);
    DrawChar('B');
    UseBlack();
    TextFace(0);
    TextMode(0);
    EndUpdate(gToolBoxWindow);
    RestorePort(saved);
    return 0;
}

// Turns the current settings and every selected item by a quarter turn.
static void RotateSelection() {
    gCurrentTool = kToolRotate;
    gRotation += 90;
    if (gRotation >= 360) gRotation = 0;
    StoreSettingsInSelection(1);
    gCurrentTool = kToolSelect;
}

// Holding a shape tool's cell for 20 ticks opens the Shape menu beside the cell.
static void OfferShapeMenu(int column, int v) {
    if (!StillDown()) return;
    Delay(kHoldTicks, nullptr);
    if (!StillDown()) return;
    RunPopUpMenuAt(kShapeMenu, Point{kCellSize * column + 6, ((v + 25) / kCellSize + 1) * kCellSize});
}

// A click on the tool cells (v below 135).
static void ClickToolCell(int h, int v) {
    const int column = h > 25 ? 2 : 1;
    const int cell = column + 2 * ((v - 35) / kCellSize);
    // Between the caption strip and row 1's band the arithmetic gives no cell: the tool stays.
    if (cell < 1) return;
    if (cell == kRotateCell)
        RotateSelection();
    else
        gCurrentTool = ToolOfCell(cell, h);
    const int tool = gCurrentTool;
    if (tool == kToolRectFilled || tool == kToolRoundRectFilled || tool == kToolOvalFilled) gTransparent = 0;
    if (tool == kToolText || tool == kToolRect || tool == kToolRoundRect || tool == kToolOval) gTransparent = 1;
    if (tool >= kToolRect && tool <= kToolLine) {
        gPalettePage = 4; // the colour page, for the symbol colour
        gPaletteTabGroup = 2;
        gColourTarget = 0;
    } else {
        gPalettePage = 0;
        gPaletteSubTab = 0;
        gPaletteTabGroup = 0;
    }
    if (tool >= kToolRect && tool <= kToolRoundRectFilled) OfferShapeMenu(column, v);
    InvalWholeWindow(gToolBoxWindow);
    InvalWholeWindow(gMainWindow);
    if (gRefreshMainWindowHook) gRefreshMainWindowHook();
}

static void ClickAlignBox() {
    RunPopUpMenuAt(kAlignMenu, kAlignMenuPoint);
}

static void ClickLockBox() {
    UseGeneva9();
    DrawPopUpBoxFromIndString(&kLockClickBox, 1, kButtonTitleList, gLayoutLocked == 1 ? kLockTitle : kUnlockTitle);
    Delay(kLockFlashTicks, nullptr);
    gLayoutLocked = gLayoutLocked == 1 ? 0 : 1;
    InvalWindowArea(gToolBoxWindow, kLockClickBox);
}

int ToolBoxClick(int16_t part, WindowPtr window, const EventRecord *event) {
    (void)part;
    if (!window || !event) return 0;
    WindowClick click;
    const Point p = BeginWindowClick(window, event, &click);
    if (p.v < kCaptionDepth) {
        DragWindow(window, event->where, nullptr);
    } else if (p.v < kLastCellBottom) {
        ClickToolCell(p.h, p.v);
    } else if (p.v < kAlignBoxBottom) {
        ClickAlignBox();
    } else if (PtInRect(p.h, p.v, &kLockClickBox)) {
        ClickLockBox();
    }
    EndWindowClick(click);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 3. The Shape menu's item
// ---------------------------------------------------------------------------------------------

int AddItemFromToolBox(int item) {
    if (item != 1) return 0;
    // A full table adds nothing and says nothing.
    if (gSheet.lastItemIndex < kMaxItems - 1 && NewLayoutItem() == 0) {
        const int n = gSheet.lastItemIndex;
        LayoutItem *shape = gItems[n];
        shape->kind = int16_t(gCurrentTool);
        SetItemDefaults(n);
        StoreItemSettings(n, 0);
        shape->bearerWidth = 1;
        shape->bounds = Rect{5, 5, gSheet.labelWidth / 10 - 5, gSheet.labelHeight / 10 - 5};
        shape->selected = 1;
        InvalLayoutRect(1, shape->bounds);
    }
    gCurrentTool = kToolSelect;
    InvalWholeWindow(gToolBoxWindow);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 4. The toolbar
// ---------------------------------------------------------------------------------------------

int OpenToolbar() {
    if (gToolbarWindow) {
        CloseToolWindow(gToolbarWindow, 2);
        gToolbarWindow = nullptr;
    }
    const Rect r = ToolbarBounds();
    gToolbarWindow = NewWindowFromIndString(&r, kToolbarTitleList, kToolbarTitleItem, 1, 0, nullptr, 0, 0);
    if (!gToolbarWindow) return 0;
    BringToFront(gToolbarWindow);
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gToolbarWindow);
    UseGeneva9();
    RestorePort(saved);
    DrawToolbar();
    if (gDesignToolsShown == 0) HideWindow(gToolbarWindow);
    return 0;
}

int ToolbarFileItem(int n) {
    return n >= 0 && n < int(sizeof kToolbarFileItems / sizeof kToolbarFileItems[0]) ? kToolbarFileItems[n] : n;
}

void FlashToolbarButton(int left, int bottom, int width) {
    static const unsigned char kEmpty[2] = {0, 0}; // an empty title with its closing NUL
    DrawTabButton(left, bottom, width, kEmpty, 0);
    Delay(kFlashTicks, nullptr);
    DrawTabButton(left, bottom, width, kEmpty, 1);
}

int ToolbarClick(int16_t part, WindowPtr window, const EventRecord *event) {
    (void)part;
    if (!window || !event) return 0;
    WindowClick click;
    const Point p = BeginWindowClick(window, event, &click);
    if (p.h < 10) {
        DragWindow(window, event->where, nullptr);
    } else {
        const int n = (p.h - kToolbarButtonLeft) / kToolbarButtonWidth;
        FlashToolbarButton(kToolbarButtonLeft + kToolbarButtonWidth * n, kToolbarButtonBottom, kToolbarButtonWidth);
        if (gDoFileMenuHook) gDoFileMenuHook(ToolbarFileItem(n));
    }
    EndWindowClick(click);
    return 0;
}

int DrawToolbar() {
    if (!gToolbarWindow) return 0;
    PenMode(0);
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gToolbarWindow);
    BeginUpdate(gToolbarWindow);
    UseGeneva9();
    SetPaletteBackColor();
    EraseRect(&kToolbarFace);
    UseBlack();
    for (int n = 0; n < kToolbarButtons; n++)
        DrawTabFromIndString(kToolbarButtonLeft + kToolbarButtonWidth * n, kToolbarButtonBottom, kToolbarButtonWidth, 1,
                             kToolbarButtonList, kToolbarFirstButtonItem + n);
    PenSize(1, 1);
    MoveTo(kToolbarButtonLeft, kToolbarButtonBottom);
    LineTo(kToolbarButtonLeft, 5);
    LineTo(330, 5);
    PenNormal();
    EndUpdate(gToolbarWindow);
    RestorePort(saved);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// 5. Room beside the tool windows
// ---------------------------------------------------------------------------------------------

Rect ClearOfToolWindows(Rect r) {
    // The tool box stands at the screen's right: r ends left of it. The toolbar stands at the
    // screen's bottom: r ends above it.
    if (const Rect box = ToolBoxBounds(); NearlyOverlap(r, box))
        r.right = std::max(box.left - kToolWindowGap, r.left + kLeastLayoutWidth);
    if (const Rect bar = ToolbarBounds(); NearlyOverlap(r, bar))
        r.bottom = std::max(bar.top - kToolWindowGap, r.top + kLeastLayoutHeight);
    return r;
}

// ---------------------------------------------------------------------------------------------
// 6. Reset
// ---------------------------------------------------------------------------------------------

void ResetToolWindowGlobals() {
    gCurrentTool = kToolSelect;
    gDesignToolsShown = 1;
}
