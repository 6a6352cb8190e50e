// Print settings and single-code printing: the settings files "Print.def" (the Print Setup
// window's check boxes and label order) and "Therm.def" (the thermal printer), the page set-up,
// the printing of the current single code with its caption, the thermal model and port names, and
// the registration marks of the print area.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// ThermalModel: the thermal printers whose settings are kept.
enum ThermalModel : int {
    kThermalNone = 0,
    kThermalCItoh = 1,
    kThermalTecB470 = 2,
    kThermalTecB570 = 3,
    kThermalKestrine = 4,
    kThermalDatamax = 5
};

// The thermal printer's settings, in the order of "Therm.def".
extern int gThermalModel;       // ThermalModel
extern int gThermalPort;        // item of the ports menu 139
extern int gThermalStripper;    // 1: the stripper (peeler) is fitted
extern int gThermalCutter;      // 1: cut after the batch
extern int gThermalContinuous;  // 1: paper, not cut labels
extern int gThermalHeat;        // heat setting
extern int gThermalEjectLength; // stripper eject length
extern int gThermalDirect;      // 1 direct thermal, else thermal transfer
extern int gThermalSpeed;       // inches per second
extern int gThermalGapLength;   // gap between labels

// The print record of the page set-up and the print jobs (a 152-byte TPrint in a handle); null
// until a set-up or job makes one.
extern Handle gPrintRecordHandle;
// Makes gPrintRecordHandle (152 bytes, filled from the printer by PrValidate) when there is none.
void EnsurePrintRecord();

// The names of the settings files; opened by these bare names in the program's per-user data
// folder (MakeAppDataPath).
extern const char kPrintSettingsFile[];   // "Print.def"
extern const char kThermalSettingsFile[]; // "Therm.def"

// Write or read "Print.def": gPrintDownFirst, gDrawCutMarks, gPrintForm, gFourSheetPage and
// gLabelOrder as five 32-bit little-endian integers (20 bytes). The file is written as a new file
// and renamed over the old one, so a failed write leaves the old settings. Save: 0, or -1 when
// the file could not be written. Load: 0; a missing or short file changes nothing.
int SavePrintSettings();
int LoadPrintSettings();
// Write or read "Therm.def": the ten thermal settings above as 32-bit little-endian integers
// (40 bytes), likewise.
int SaveThermalSettings();
int LoadThermalSettings();

// File > Page Setup: with thermal printing only alert 49 and 0; otherwise the platform's page
// set-up dialog on the print record (made first on systems that need one) and its result.
int PageSetup();

// File > Print outside a label layout (only while the layout window is open): the current code
// (RenderLayout's picture) printed on one page under a caption (gOutputName when set, else the
// code type's name and a blank, then the human-readable text) and two rules. A cancelled print
// dialog prints nothing; a failing printer shows its alert and nothing counts as printed.
void PrintSingleCode();

// The name of the thermal model (Str255; empty for none) and of the thermal port (Str255, the
// text of item gThermalPort of menu 139; empty when there is no such item).
void GetThermalModelName(StringPtr name);
void GetThermalPortName(StringPtr name);

// The registration marks of a press sheet at y (points) for every label column from xOrigin
// (points), on the current port; flag other than 0 draws nothing; the first argument is not read.
void DrawRegistrationMarks(int unused, int y, int flag, int xOrigin);

// Start-up values of the print settings' globals.
void ResetPrintSettingsGlobals();
