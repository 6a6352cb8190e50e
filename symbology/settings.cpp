// The current code settings and the working globals of the data being encoded.
#include "symbology/settings.h"
#include "symbology/byname.h"
#include "symbology/refusal.h"

#include "symbology/elements.h"

#include <cmath>
#include <cstring>

// Holds the state that the encoders, the sizing and the text layout share, and gives it its
// start-up values. Encoders rewrite the data buffers in place, so a text and its length must
// change together. ResetSymbologyGlobals has to run before the state is used: until then the
// variables here are zero, which for gWideRatio means 2:1 instead of 2.5:1. It leaves
// magnification and bar height at 0, so a size must still be set before a code is made.
int gCodeFamily;
int gCodeVariant;
int gHumanTextNotBarcodeFont;
int gOutputKind;
int gPostScriptVariant;
int gHumanReadable;
int gShowItemSize;
int gGuardBarsExtended;
int gHGauges;
int gOutputToFile;
int gGroupItfDigits;
int gWideRatio;
double gMagnification;
double gBarHeight;
int gBwrLevel;
int gColourBlack;
int gColourYellow;
int gColourCyan;
int gColourMagenta;
int gBwrMicrons;
int gHideBatchDialogs;
int gHumanFontChosen;
int gCutMarks;
int gTransparent;
int gLightMarginMarks;
int gInset;
int gNegGrip;
int gNoCheckDigit;
int gHumanFontSize;
int gStripCodeTypeFromName;
int gKeepFileType;
double gBearerLineWidth;
int gLineAboveHumanText;
Str255 gHumanFontName;
int gSmallFirstDigit;
int gSizeOptions;
double gBarHeightEntered;
int gRequestedWidthMm;
int gEan13TextAbove;
int gHumanTextStyle;
double gHumanTextBaseline;
int gExtraMargin;
int gParallelBars;
int gEndBars;
double gHumanTextTracking;
int gHeightUnit;
int gSizeUnitInches;
int gSpareOption10;
int gLayoutLocked;
int gHideWelcome;
int gTextAboveCodeMode;
int gQuietZoneMm;
int gHumanTextAbove;
int gOverprint;

// Holds at most 2303 characters and the terminator; the length is also the index at which the next
// character is appended.
char gCodeData[kCodeDataSize];
int gCodeDataLength;
char gHumanText[kCodeDataSize];
int gHumanTextLength;
char gSecondField[kCodeDataSize];
int gSecondFieldLength;
char gAddOnDigits[kCodeDataSize];
int gAddOnLength;
char gCaptionText[kCaptionSize];
int gCaptionLength;
Str255 gCaptionFont;
char gCodeTypeName[256];
int gExpectedDigits;
int gMsShoeStyle;
int gSerialNumericOnly;
int gSerialTypeLimit;
int gEncodingAddOn;
int gCodeDataError;
char gLastEncodedData[kCodeDataSize];
char gDataForFileName[kCodeDataSize];
// Index in gElementBuffer where the last bar of the first row begins; ExtendBarRows sets it, to 0
// when the row has no bar.
int gLastBarIndex;

// The symbol font's name as the program starts: a placeholder 'p' where the length byte
// belongs; the first code-type selection replaces it with the counted name.
static void SetPlaceholderFontName(Str255 name) {
    std::memset(name, 0, sizeof(Str255));
    // Ten bytes are copied without a terminator, which the cleared array supplies. Read as a
    // counted string, the leading "p" is a length of 112, which still lies inside the 256 bytes.
    std::memcpy(name, "pVintrelAB", 10);
}

void ResetSymbologyGlobals() {
    gUnknownCodeTypeName[0] = 0;
    gCodeFamily = 0;
    gCodeVariant = 0;
    gHumanTextNotBarcodeFont = 0;
    gOutputKind = 2;
    gPostScriptVariant = 0;
    gHumanReadable = 1;
    gShowItemSize = 1;
    gGuardBarsExtended = 1;
    gHGauges = 0;
    gOutputToFile = 1;
    gGroupItfDigits = 0;
    gWideRatio = 5;
    gMagnification = 0.0;
    gBarHeight = 0.0;
    gBwrLevel = 0;
    gColourBlack = 100;
    gColourYellow = 0;
    gColourCyan = 0;
    gColourMagenta = 0;
    gBwrMicrons = 0;
    gHideBatchDialogs = 0;
    gHumanFontChosen = 0;
    gCutMarks = 0;
    gTransparent = 0;
    gLightMarginMarks = 1;
    gInset = 0;
    gNegGrip = 0;
    gNoCheckDigit = 0;
    gHumanFontSize = 0;
    gStripCodeTypeFromName = 0;
    gKeepFileType = 1;
    gBearerLineWidth = 0.0;
    gLineAboveHumanText = 0;
    SetPlaceholderFontName(gHumanFontName);
    gSmallFirstDigit = 0;
    gSizeOptions = 0;
    gBarHeightEntered = 0.0;
    gRequestedWidthMm = 0;
    gEan13TextAbove = 0;
    gHumanTextStyle = 0;
    gHumanTextBaseline = 0.0;
    gExtraMargin = 0;
    gParallelBars = 0;
    gEndBars = 0;
    gHumanTextTracking = 0.0;
    gHeightUnit = 0;
    gSizeUnitInches = 0;
    gSpareOption10 = 0;
    gLayoutLocked = 0;
    gHideWelcome = 0;
    gTextAboveCodeMode = 0;
    gQuietZoneMm = 0;
    gHumanTextAbove = 0;
    gOverprint = 0;

    // The whole array is cleared, not just its first byte, because AppendHumanReadable can look at
    // the byte at gCodeDataLength: for Dutch Code 39 a nonzero byte there is drawn as the check
    // character.
    std::memset(gCodeData, 0, sizeof gCodeData);
    gCodeDataLength = 0;
    std::memset(gHumanText, 0, sizeof gHumanText);
    gHumanTextLength = 0;
    std::memset(gSecondField, 0, sizeof gSecondField);
    gSecondFieldLength = 0;
    std::memset(gAddOnDigits, 0, sizeof gAddOnDigits);
    gAddOnLength = 0;
    std::memset(gCaptionText, 0, sizeof gCaptionText);
    gCaptionLength = 0;
    SetPlaceholderFontName(gCaptionFont);
    std::memset(gCodeTypeName, 0, sizeof gCodeTypeName);
    gExpectedDigits = 0;
    gMsShoeStyle = 0;
    gSerialNumericOnly = 0;
    gSerialTypeLimit = 0;
    gEncodingAddOn = 0;
    gCodeDataError = 0;
    std::memset(gLastEncodedData, 0, sizeof gLastEncodedData);
    std::memset(gDataForFileName, 0, sizeof gDataForFileName);
    gLastBarIndex = 0;

    ResetElementBuffer();
    ResetRefusalGlobals();
}

// Exactly 2000 passes; 0, negative values, infinities and NaN do not. The start-up value 0.0 fails
// too, so it cannot be taken for a size that was set.
bool IsValidMagnification(double magnification) {
    return std::isfinite(magnification) && magnification > 0 && magnification <= kMaxMagnification;
}
