// The palette's colour page: the CMYK fields' frame, the colour grid, the swatch with its boxes,
// the scanning notes of a single barcode's colour, and the page's clicks.
#include <algorithm>
#include <iterator>

#include "frame/codetypemenus.h"
#include "frame/globals/globals.h"
#include "frame/makecode.h"
#include "frame/outputmenus.h"
#include "frame/palette.h"
#include "frame/palettepages.h"
#include "frame/palettewidgets.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/selection.h"
#include "layout/widgets.h"
#include "output/colourwriters.h"
#include "output/globals/colours.h"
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

// The grid of screen colours: 15 columns by 15 rows of cells; cells 0 to 215 hold the 216 colours
// whose channels each take one of six levels (65535 down to 0 in steps of 13107), red changing
// slowest and blue fastest, every channel descending; the cells after them are black.
static const int kGridSide = 15;
static const int kLevels = 6;
static const uint16_t kLevelStep = 13107;
static const Rect kGrid{15, 167, 125, 267};

static const Rect kLibraryBox{3, 2, 134, 21};
static const Rect kLibraryHitBox{7, 3, 131, 19};
static const Rect kSwatch{115, 140, 131, 156};
static const Rect kTitleArea{5, 22, 130, 47};
static const Rect kLineSizeBox{83, 140, 112, 157};
static const int kLineBoxX = 10, kLineBoxY = 142;     // line on/off, transparent, background image
static const int kOverprintX = 30, kOverprintY = 169; // overprint
static const int kNotesThreshold = 60;                // per cent of cyan or black a scanner reads well
static const int kColourLibrariesMenu = 235;

// The colour page draws and reacts (A): something other than a picture is selected, or the
// label's background is edited with nothing selected.
static bool PageActive() {
    const int k = gSelectedKinds;
    return !SharesNoKind(k, 1 | 4 | 8) || (k == 0 && gColourTarget == 1);
}

static RGBColor GridCellColour(int n) {
    if (n >= kLevels * kLevels * kLevels) return RGBColor{0, 0, 0};
    const auto level = [](int step) { return uint16_t(65535 - kLevelStep * step); };
    return RGBColor{level(n / 36), level(n / 6 % 6), level(n % 6)};
}

// The cell under (h, v), or -1 for a point outside the 15 x 15 cells (the rectangle's last units
// to the right and at the bottom hold no cell).
static int GridCellAt(const Rect &rect, int32_t h, int32_t v) {
    const int width = (rect.right - rect.left) / kGridSide, height = (rect.bottom - rect.top) / kGridSide;
    if (width <= 0 || height <= 0 || h < rect.left || v < rect.top) return -1;
    const int column = (h - rect.left) / width, row = (v - rect.top) / height;
    if (column >= kGridSide || row >= kGridSide) return -1;
    return column * kGridSide + row;
}

void DrawColourGrid(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int width = (right - left) / kGridSide, height = (bottom - top) / kGridSide;
    for (int column = 0; column < kGridSide; column++) {
        for (int row = 0; row < kGridSide; row++) {
            const RGBColor colour = GridCellColour(column * kGridSide + row);
            const Rect cell{left + width * column, top + height * row, left + width * (column + 1),
                            top + height * (row + 1)};
            RGBForeColor(&colour);
            PaintRect(&cell);
        }
    }
    UseBlack();
}

RGBColor PickGridColour(const Rect &rect, int32_t h, int32_t v) {
    // Beyond the cells: black, as the cells after the 216 colours.
    const int n = GridCellAt(rect, h, v);
    return GridCellColour(n < 0 ? kGridSide * kGridSide : n);
}

// The group title: "Colour", or the name of the spot colour that the symbol uses.
static void DrawColourTitle() {
    if (gColourTarget == 1 || gSpotColourMode != 1) {
        DrawIndString(56, 47, kWords, 54);
        return;
    }
    MoveTo((136 - StringWidth(gSpotColourName)) / 2, 47);
    DrawString(gSpotColourName);
}

// The swatch and the boxes beside it, for the colour being edited.
static void DrawSwatchRow() {
    const int k = gSelectedKinds;
    if (k == 0) {
        int cyan, magenta, yellow, black;
        RGBToCMYK(&cyan, &yellow, &magenta, &black, gSheet.bgRed, gSheet.bgGreen, gSheet.bgBlue);
        SetPaletteBackColor();
        DrawCheckBox(kLineBoxX, kLineBoxY, HasBackgroundItem());
        DrawColourSwatch(&kSwatch, cyan, magenta, yellow, black, 0);
        UsePageLabelText();
        DrawIndString(32, 152, kWords, 58); // "Background Image"
        return;
    }
    if (gColourTarget == 1) {
        DrawIndString(28, 152, kWords, 22); // "Transparent"
        SetPaletteBackColor();
        DrawCheckBox(kLineBoxX, kLineBoxY, gTransparent == 1);
        DrawColourSwatch(&kSwatch, gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow, gBackgroundBlack, 0);
        return;
    }
    DrawIndString(58, 179, kWords, 56); // "Overprint"
    SetPaletteBackColor();
    DrawCheckBox(kOverprintX, kOverprintY, gOverprint == 1);
    UsePageLabelText();
    DrawIndString(30, 152, kWords, 57); // "Line"
    SetPaletteBackColor();
    DrawPopUpBoxFromIndString(&kLineSizeBox, -1, 141, 17);
    DrawCheckBox(kLineBoxX, kLineBoxY, gBearerLineWidth != 0);
    DrawColourSwatch(&kSwatch, gColourCyan, gColourMagenta, gColourYellow, gColourBlack, 1);
}

// Whether a scanner reads the single barcode's colour well: in black when enough cyan or black is
// in it, in red when not.
static void DrawScanningNotes() {
    const bool dark = std::max(gColourCyan, gColourBlack) >= kNotesThreshold;
    TextFace(1);
    TextMode(1);
    ForeColor(dark ? 33 : 205);
    DrawIndString(30, 198, kWords, 59);             // "Colour Verifier"
    DrawIndString(22, 218, kWords, dark ? 60 : 61); // cyan line OK / too light
    DrawIndString(24, 232, kWords, dark ? 62 : 63); // key line OK / too light
    DrawIndString(16, 249, kWords, 64);             // "For Reliable Reading"
    TextFace(0);
    UseBlack();
}

void DrawColourPage() {
    const int k = gSelectedKinds;
    PenSize(1, 1);
    PenMode(13);
    SetPaletteBackColor();
    const Rect page{0, 0, 140, 262};
    EraseRect(&page);
    const bool active = PageActive();
    if (active) {
        const Rect fields{3, 31, 134, 131};
        EraseRect(&fields);
        UseBlack();
        SetWhiteBackColor();
        const Rect frame{3, 31, 135, 133};
        DrawOpenTopFrame(&frame);
        UsePageLabelText();
        // Cyan, Magenta, Yellow, Black/Key, each with its "%".
        static const PageLabel kLabels[] = {{31, 67, 50},  {24, 86, 53},  {27, 105, 51},  {15, 124, 52},
                                            {120, 67, 38}, {120, 86, 38}, {120, 105, 38}, {120, 125, 38}};
        DrawPageLabels(kLabels, std::size(kLabels));
        DrawColourTitle();
        SetPaletteBackColor();
        DrawPopupFrame(kLibraryBox, 0);
        UsePageLabelText();
        DrawIndString(26, 15, kWords, 55); // "Library Colour"
        DrawSwatchRow();
    }
    if (k != 1 && active) DrawColourGrid(kGrid.left, kGrid.top, kGrid.right, kGrid.bottom);
    if (k == 1 && gColourTarget == 0) DrawScanningNotes();
    TextMode(0);
    TextFace(0);
    UseBlack();
    PenNormal();
}

// ---- Clicks ----------------------------------------------------------------------------------

// A grid cell chosen: the colour edited (the symbol's, the background's, or with nothing selected
// the label's) becomes the cell's, in process colours.
static void PickColourFromGrid(int n) {
    const RGBColor colour = GridCellColour(n);
    gSpotColourMode = 0;
    if (gSelectedKinds != 0) {
        if (gColourTarget == 1)
            RGBToCMYK(&gBackgroundCyan, &gBackgroundYellow, &gBackgroundMagenta, &gBackgroundBlack, colour.red,
                      colour.green, colour.blue);
        else
            RGBToCMYK(&gColourCyan, &gColourYellow, &gColourMagenta, &gColourBlack, colour.red, colour.green,
                      colour.blue);
    } else {
        gSheet.bgRed = colour.red;
        gSheet.bgGreen = colour.green;
        gSheet.bgBlue = colour.blue;
    }
    ShowColourFields(1);
    InvalWindowArea(gMainWindow, kSwatch);
    InvalWindowArea(gMainWindow, kTitleArea);
    StoreSettingsInSelection(0);
}

void ColourPageClick(int32_t h, int32_t v, int extend) {
    const int k = gSelectedKinds;
    const bool active = PageActive();
    // The grid answers only where it is drawn; a click beyond its cells chooses nothing.
    if (k != 1 && active && PtInRect(h, v, &kGrid)) {
        const int n = GridCellAt(kGrid, h, v);
        if (n >= 0) PickColourFromGrid(n);
        return;
    }
    if (gColourTarget == 0) {
        if (PtInRect(h, v, &kLineSizeBox)) PopUpMenuAtBox(kLineSizeBox, 147, 93, 157, gMainWindow);
        if (HitSmallBox(gMainWindow, kOverprintX, kOverprintY, h, v)) {
            gOverprint = gOverprint == 0 ? 1 : 0;
            StoreSettingsInSelection(0);
        }
    }
    if (k != 0 && HitSmallBox(gMainWindow, kLineBoxX, kLineBoxY, h, v)) {
        if (gColourTarget == 1)
            gTransparent = gTransparent == 0 ? 1 : 0;
        else
            ToggleBoxLine();
        StoreSettingsInSelection(0);
    }
    if (SharesNoKind(k, 1 | 4 | 8) && k != 0) return; // a picture alone
    if (PtInRect(h, v, &kLibraryHitBox)) PopUpMenuAtClientPoint(gColourLibraryMenu, kColourLibrariesMenu, 9, 19, 0);
    if (k == 0 && active && HitSmallBox(gMainWindow, kLineBoxX, kLineBoxY, h, v)) {
        if (HasBackgroundItem())
            DeleteItem(0);
        else
            AddBackgroundItem();
        InvalLayoutWindow();
    }
    if (!active) return;
    WindowPtr fields[] = {gCyanField, gMagentaField, gYellowField, gBlackField, gLineWidthField};
    const int count = gColourTarget == 0 ? 5 : 4;
    for (int i = 0; i < count; i++) {
        if (ClickPaletteField(h, v, fields[i], &gFocusField, 9 + i, 1, extend)) return;
    }
}
