// The native Layout Setup window: a stock list (template mode) or the sheet's fields (custom
// mode) editing gSheetEdit, with sheet templates and OK/Cancel. No command of the program opens
// it (sheets are set up through the "Layout" dialog); it is kept complete for its routines.
#pragma once

#include "toolbox/types.h"

struct EventRecord;

// Opens the window (580 x 295, "Layout Setup") on a copy of gSheet in gSheetEdit (thousandths of
// 1/720 inch), in template mode. Returns 0.
int OpenSheetSetupWindow();
// The window's fields (1-12), buttons and stock list.
void CreateSheetSetupControls();
// Fields 1 and 2 the counts across and down, 3-8, 11 and 12 the lengths in gUnits, 9 the
// centre-gap column, 10 its width in gUnits.
void FillSheetSetupFields();
void DrawSheetSetupWindow();
// A click at the window point (h, v): tabs, stock rows, unit boxes, fields, the buttons. Returns 0.
int SheetSetupWindowClick(int32_t h, int32_t v);
// A key: Tab (with the option state: the other mode), Return or Enter (apply), the up and down
// arrows (the stock row), else the focused field's key, stored in gSheetEdit.
void SheetSetupWindowKey(int key);
// After the unit changed elsewhere: the fields again in the new unit.
void RefreshSheetSetupUnits();
