// The current code: one set of globals describing the symbol being made (settings record
// fields) and the working globals of the data being encoded.
#pragma once

#include "toolbox/types.h"

// ---- Settings-record fields (in record order) ----
extern int gCodeFamily;              // CodeFamily 0..45
extern int gCodeVariant;             // variant within the family
extern int gHumanTextNotBarcodeFont; // human text in a text font
extern int gOutputKind;              // kind of output (0 picture, 1 font text, 2 vector file, ...)
extern int gPostScriptVariant;       // 0 EPS, 1 plain PostScript, 2 PJL job
extern int gHumanReadable;           // 0 off, 1 on, 4 one line
extern int gShowItemSize;
extern int gGuardBarsExtended; // 1: guard bars reach below the other bars
extern int gHGauges;
extern int gOutputToFile; // 0 clipboard, 1 file, 2 PC text file
extern int gGroupItfDigits;
extern int gWideRatio;        // 5 = 2.5:1, 0 = 2:1, 2 = 2.2:1, 3 = 3:1, -1 by magnification
extern double gMagnification; // percent of nominal (see kMaxMagnification)
extern double gBarHeight;     // millimetres
extern int gBwrLevel;         // bar-width-reduction glyph level k, 0..5
extern int gColourBlack;
extern int gColourYellow;
extern int gColourCyan;
extern int gColourMagenta;
extern int gBwrMicrons;
extern int gHideBatchDialogs;
extern int gHumanFontChosen;
extern int gCutMarks;
extern int gTransparent;
extern int gLightMarginMarks;
extern int gInset;
extern int gNegGrip;
extern int gNoCheckDigit;  // 1: the data carries all digits
extern int gHumanFontSize; // points, 0 = automatic
extern int gStripCodeTypeFromName;
extern int gKeepFileType;
extern double gBearerLineWidth; // points, 0 = none
extern int gLineAboveHumanText;
extern Str255 gHumanFontName;
extern int gSmallFirstDigit;
extern int gSizeOptions; // bit 0 width in mm, bit 1 without quiet zones, bit 2 add text height
extern double gBarHeightEntered;
extern int gRequestedWidthMm;
extern int gEan13TextAbove;
extern int gHumanTextStyle;
extern double gHumanTextBaseline;
extern int gExtraMargin;
extern int gParallelBars;
extern int gEndBars;
extern double gHumanTextTracking;
extern int gHeightUnit; // 0 mm, 1 percent, 2 inches
extern int gSizeUnitInches;
extern int gSpareOption10;
extern int gLayoutLocked;
extern int gHideWelcome;
extern int gTextAboveCodeMode;
extern int gQuietZoneMm;
extern int gHumanTextAbove;
extern int gOverprint;

// ---- Working globals of the current code ----
constexpr int kCodeDataSize = 2304; // gCodeData and its companions, terminator included
constexpr int kCaptionSize = 512;

extern char gCodeData[kCodeDataSize];
extern int gCodeDataLength;
extern char gHumanText[kCodeDataSize];
extern int gHumanTextLength;
extern char gSecondField[kCodeDataSize];
extern int gSecondFieldLength;
extern char gAddOnDigits[kCodeDataSize];
extern int gAddOnLength;
extern char gCaptionText[kCaptionSize];
extern int gCaptionLength;
extern Str255 gCaptionFont;
extern char gCodeTypeName[256];
extern int gExpectedDigits;
extern int gMsShoeStyle;
extern int gSerialNumericOnly;
extern int gSerialTypeLimit;
extern int gEncodingAddOn;
extern int gCodeDataError;
extern char gLastEncodedData[kCodeDataSize];
extern char gDataForFileName[kCodeDataSize];
extern int gLastBarIndex;

// Start-up values of every global of the symbology folder.
void ResetSymbologyGlobals();

// ---- The magnification's bounds ----

// The largest magnification (percent of the nominal size) a code is made at: twenty times the
// nominal size. Far above any size stored in a layout item (its word holds at most 655.35 %) or
// typed for a real label, and low enough that the widest symbol's drawing and export coordinates
// (hundredths of a millimetre, micrometres x 100 in 32 bits) still hold it.
constexpr double kMaxMagnification = 2000;
// True for a magnification a code can be made at: a finite number above 0 and at most
// kMaxMagnification. Every reader of a size from outside (command strings, the options line of
// an EPS file, settings files) checks it before the value reaches gMagnification.
bool IsValidMagnification(double magnification);
