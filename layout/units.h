// Length units and the sheet set-up: conversions between 1/720 inch and the display unit, the
// centre gap coded into the sheet's counts, the palette's item geometry fields, the rules by
// which the set-up fields change the edited sheet, its application, and the closing of the
// secondary windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/globals/sheet.h"

// A length converted from one LengthUnit to another through 1/720 inch (reals; callers truncate).
double ConvertLength(double value, int fromUnit, int toUnit);
// A length in 1/720 inch in gUnits, and back. ToDialogUnits is ToDisplayUnits for the dialog.
double ToDisplayUnits(double tenthPoints);
double ToDialogUnits(double tenthPoints);
double FromDisplayUnits(double value);
// A length in 1/720 inch as the unit shows it: at the unit's precision (inches and cm 3 places, mm
// 2, points 1), the shortest such number that reads back as the same whole 1/720 inch (so 210 mm,
// kept as 5,953, shows as "210.00").
void FormatLength(double tenthPoints, int unit, char *text, size_t size);
// A typed value in the unit as whole 1/720 inch, rounded to the nearest.
int32_t RoundedLength(double value, int unit);
// Thousandths of 1/720 inch (the sheet being set up) as whole 1/720 inch, rounded to the nearest.
int32_t ThousandthsToLength(int32_t thousandths);

// The centre-gap column (across / 1280) and width in 1/720 inch (down / 1280) of a sheet, and
// its counts across and down (the remainders).
int GetCentreGapColumn(SheetLayout sheet);
int GetCentreGapWidth(SheetLayout sheet);
int GetLabelsAcross(const SheetLayout &sheet);
int GetLabelsDown(const SheetLayout &sheet);

// The palette's Y, X, W and H fields (gCodeFields 9 to 12) from gItemRect turned by gRotation,
// in gUnits; and gItemRect from them, applied to the selection. Return 0.
int ShowItemGeometryFields();
int ApplyItemGeometryFields();

// The set-up fields of the Layout Setup: a value typed into field 1 to 12 stored in gSheetEdit.
// Fields 1 across and 2 down take whole counts (0..1279, the centre gap kept); 9 the centre-gap
// column (whole, the count kept); 10 the centre-gap width and 3-8, 11, 12 the lengths gap across,
// gap down, label width, label height, left, top, page width, page height, typed in gUnits.
void StoreSheetSetupField(int field, double value);

// Shows alert 35, 36, 37 or 38 for the first of label width, label height, count across and
// count down that is 0, and returns 1; 0 when the sheet has all four.
int CheckSheetSetup(const SheetLayout &sheet);
// Applies gSheetEdit (to gSheet, or to gExportSheetLayout while gEditingExportSheet is 1) and
// closes the set-up window. A missing width, height, across or down count shows alert 35, 36,
// 37 or 38 and changes nothing.
void ApplySheetSetup();

// The layout window after a sheet change: invalidated (or opened) with a label size, closed
// without.
void RefreshLayoutWindowForSheet();

// Closes a secondary window of kind 0 (Print Setup), 1 (Layout Setup), 2 (other) or 3 (progress),
// clearing its global, and brings the main window forward. Returns 0.
int CloseToolWindow(WindowPtr window, int kind);
