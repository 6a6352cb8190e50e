// The tool box and the toolbar of layout mode. The tool box chooses the tool of the next click in
// the layout window, rotates the selection, aligns items and locks the layout; the toolbar's
// seven buttons run File menu commands. The frame routes their mouse-downs and updates here.
#pragma once

#include <cstdint>

#include "frame/globals/globals.h"
#include "toolbox/types.h"

// LayoutTool: the tool of the tool box. A new item's kind is the tool.
enum LayoutTool : int {
    kToolSelect = 1,
    kToolText = 2,
    kToolPicture = 3,
    kToolBarcode = 4,
    kToolRect = 6,
    kToolRectFilled = 7,
    kToolOval = 8,
    kToolOvalFilled = 9,
    kToolRoundRect = 10,
    kToolRoundRectFilled = 11,
    kToolLine = 12,
    kToolRotate = 17 // held only while the rotation is applied
};

extern int gCurrentTool;          // LayoutTool; kToolSelect at start-up
extern int16_t gDesignToolsShown; // 1 while the tool box, toolbar, rulers and scroll bars are shown

// Opens the tool box at the screen's top right (closing an open one first) and draws it; hidden
// while the design tools are. Returns 0.
int OpenToolBox();
// A mouse-down in the tool box: the caption drags it; a tool cell chooses the tool (holding a
// shape tool opens the "Shape" menu), the rotate cell turns the selection by 90 degrees, the
// Align box opens the "Object Align" menu and the lock box locks or unlocks the layout. Returns 0.
int ToolBoxClick(int16_t part, WindowPtr window, const EventRecord *event);
// Paints the tool box (its update). Returns 0.
int DrawToolBox();
// Draws tool cell (column 1..2, row 1..5), pressed when it is the current tool's. Returns 0.
int DrawToolCell(int column, int row);
// "Shape AutoFrame" (item 1 of the "Shape" menu): a new selected shape of the current tool that
// fills the label less 5 points on every side; the tool then returns to select. Nothing is added
// to a full table. Returns 0.
int AddItemFromToolBox(int item);

// Opens the toolbar at the screen's bottom left (closing an open one first) and draws it; hidden
// while the design tools are. Returns 0.
int OpenToolbar();
// A mouse-down in the toolbar: left of x 10 it drags the window, else the button under the point
// flashes and runs its File menu command. Returns 0.
int ToolbarClick(int16_t part, WindowPtr window, const EventRecord *event);
// Paints the toolbar (its update). Returns 0.
int DrawToolbar();
// Shows a toolbar button pressed for 20 ticks.
void FlashToolbarButton(int left, int bottom, int width);
// The File menu item of toolbar button n (0..7; any other n is its own item).
int ToolbarFileItem(int n);

// The rectangle r (logical units) made to end short of the tool box and the toolbar where it would
// reach under them at the places they open at, so that a window opened there leaves them in sight;
// on a screen with room beside them r comes back as it is.
Rect ClearOfToolWindows(Rect r);

// Start-up values of the tool windows' globals.
void ResetToolWindowGlobals();
