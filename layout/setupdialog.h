// The "Layout" dialog: the sheet set-up of the File menu, run from the XML dialog of the same
// name. Its start function fills the fields from the sheet, the unit radios convert the shown
// lengths, and OK checks the fields and stores them in gSheet (or keeps the dialog open).
#pragma once

#include <vector>

#include "platform/user/user.h"
#include "portableviews/description.h"

// Runs the "Layout" dialog, then opens, refreshes or closes the layout window for the sheet.
// Returns 0.
int RunLayoutSetupDialog();
// Points the "Layout" dialog's functions of the dialog layer at the routines below.
void InstallLayoutDialogFunctions();

// Start function: gSheetEdit = gSheet (counts of 0 become 1), the unit radio of gUnits checked,
// the fields written from gSheetEdit (lengths in gUnits). Returns 0.
int SetupLayoutDialog(HWND dialog, std::vector<PortableViews::LayoutControl> &controls);
// The unit radios: the nine length fields converted from gUnits to the chosen unit, which becomes
// gUnits. Returns 0.
int ChangeLayoutUnit(HWND control, int index, std::vector<PortableViews::LayoutControl> &controls);
// One field's number converted from one unit to the other, written back. Returns 0.
int ConvertUnitField(HWND field, int oldUnit, int newUnit);
// OK: the fields read into a copy of gSheetEdit and checked (alerts 35 to 38); stored in gSheet
// when complete. Returns 1 to keep the dialog open, 0 when stored.
int AcceptLayoutDialog(std::vector<PortableViews::LayoutControl> &controls);
