// The "&Barcode" menu's code-type commands and the entry of every menu command other than those
// of the About, File and Edit menus.
#pragma once

#include <cstddef>
#include <cstdint>

// What a code-type command sets, in the order it sets it.
enum CodeTypeStep : uint8_t {
    kEndOfSteps, // the unused rest of a row
    kSetFamily,
    kSetVariant,
    kSetMarks,  // gLightMarginMarks
    kSetGuards, // gGuardBarsExtended
    kSetStyle,  // gHumanTextStyle
    kSetSize,   // gHumanFontSize
    kSetCheck,  // gNoCheckDigit
    kSetRatio,  // gWideRatio
    kSetGroup,  // gGroupItfDigits
    kSetHuman,  // gHumanReadable
    kSetDigits, // gExpectedDigits
    kSetAbove,  // gHumanTextAbove
    kSetInset,  // gInset
    kSetBearerWidth,
    kSetBearerOffset,
    kSetLineAbove,     // gLineAboveHumanText
    kSetSmallFirst,    // gSmallFirstDigit
    kSetEan13Above,    // gEan13TextAbove
    kSetTextAboveMode, // gTextAboveCodeMode
    kSetShoeStyle,     // gMsShoeStyle
    kCaptionSymbol,    // gCaptionFont = gSymbolFontName
    kCaptionOcrA,      // gCaptionFont = "OCR-ANormal"
    kDefaults,         // ApplyCodeTypeDefaults for the family set so far
    kCoupon,           // the coupon dialog instead of storing the settings
    kCupData,          // "0-521" in the data field after the type is applied
};

struct CodeTypeSetting {
    CodeTypeStep step;
    int value;
};

struct CodeTypeCommand {
    int32_t command; // menu * 100 + item
    const char *name;
    CodeTypeSetting settings[10]; // ends at the first kEndOfSteps
};

// The code-type commands of menus 238 to 246, 248 to 250, 253 and 254, in command order.
extern const CodeTypeCommand kCodeTypeCommands[];
extern const size_t kCodeTypeCommandCount;

// The row of a command, or null when the menus carry none for it.
const CodeTypeCommand *FindCodeTypeCommand(int32_t command);

// True for the menu numbers of the code-type sub-menus.
bool IsCodeTypeMenu(int32_t menu);

// Every menu command other than those of the About, File and Edit menus. Returns 0.
int DoPopupMenuCommand(int32_t item, int32_t menu);

// gInset 10 with cut marks, else 0. Returns 0.
int ResetInsetForCutMarks();
