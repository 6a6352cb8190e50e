// The small pop-up menus of the palette's boxes, the layout window, the Print Setup window and
// the tool box: each choice sets one value, shows it in its field and stores the settings into
// the selected layout items.
#pragma once

#include <cstdint>

// Menu numbers of these pop-ups.
enum PalettePopupMenu : int {
    kCounterTypeMenu = 132, // "&Numeric": gSerialBase
    kTextAlignMenu = 135,   // "&Align": gTextAboveAlign
    kImportKindMenu = 137,  // "&Import": gImportKind
    kBwrMenu = 140,         // "&BWR": bar-width reduction presets
    kObjectAlignMenu = 141, // "&Object Align" of the tool box
    kZoomMenu = 145,        // "&Scale": the layout window's zoom
    kShapeToolMenu = 146,   // "&Shape" of the tool box
    kLineSizeMenu = 147,    // "&Line Size": gBearerLineWidth
    kTextSizeMenu = 148,    // "&Text Size": gHumanFontSize
    kReadableMenu = 150,    // "&Human": gUseSecondImportFile
    kCutMarksMenu = 152,    // gDrawCutMarks (no window pops it up)
    kFieldNameMenu = 153,   // "&Field Name": the item's data-source field name
    kBaselineMenu = 154,    // "&Baseline": the sign of gHumanTextBaseline
    kLabelOrderMenu = 156,  // "&Label Orient" of Print Setup: gLabelOrder
    kCodeScaleMenu = 251,   // "&Code Scale": the size unit box
    kCodeHeightMenu = 252,  // "&Code Height": the height unit box
};

// Carries out item (1-based) of one of the menus above; false for any other menu.
bool RunPalettePopupCommand(int32_t item, int32_t menu);

// The routines behind single menus; each takes the 1-based item.
// 135: left, centre, right, full into gTextAboveAlign (0, 1, -1, 128); stores kind 2.
void SetTextAlignment(int32_t item);
// 147: 1, 2, 3, 4, 6, 8, 14 points or 255 (dotted) into gBearerLineWidth, shown in the options
// page's line field and the colour page's line width field; stores kind 12.
void SetLineSize(int32_t item);
// 148: 8, 10, 12, 14, 18, 24, 48, 72 or 127 points into gHumanFontSize, shown in the text item's
// size field and the options page's text size field; stores kind 2.
void SetTextSize(int32_t item);
// 156: gLabelOrder = item - 1, and the Print Setup window redrawn.
void SetLabelOrder(int32_t item);
// 152: gDrawCutMarks = item - 1, and the Print Setup window redrawn.
void SetDrawCutMarks(int32_t item);
// 153: items 1 to 8 name a field (the item's text); a higher item asks for a name. The name
// becomes the current item's field name (gItemSourceName), stored into the selected items with
// kind 2. A cancelled question changes nothing.
void SetItemFieldNameFromMenu(int32_t item);

// The bar-width-reduction level after a preset: UpdateBwrLevel's rule, and 0 for the recorded
// picture and for the vector outputs unless the human-readable text uses a text font.
void UpdateBwrLevelForOutput();
