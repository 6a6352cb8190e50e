// The "&Barcode" menu's "&Save Output As", "&Colour Libraries", "&Options" and "&Colour"
// sub-menus (menus 133, 235, 236, 237), the menu bar's "&Item" menu (134), and the pop-up menus
// that start-up prepares for the palette (InstallPopupMenus).
#include "frame/outputmenus.h"

#include <cstring>

#include "frame/customcodes.h"
#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/palette.h"
#include "frame/preferences.h"
#include "frame/settingsfile.h"
#include "frame/trace.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "output/colourlibrary.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "symbology/settings.h"
#include "toolbox/menus.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shelldialogs.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"

HMENU__ *gFormatMenu;
HMENU__ *gColourLibraryMenu;
int gShowItemTypes;
int gShowItemNumbers;

// ---- "&Save Output As" (menu 133, also the pop-up "&Format") -----------------------------------

static const int kKeep = -1; // the command leaves the value as it is

struct OutputCommand {
    int32_t command;
    int kind;        // OutputKind
    int format;      // OutputFormat, or kKeep
    int variant;     // PostScriptVariant, or kKeep
    int destination; // OutputDestination
};

// In the order the items stand in the menu.
static const OutputCommand kOutputCommands[] = {
    {13308, kOutputVector, kFormatIllustrator5, kPostScriptEps, kToFile},  // "PC EPS &Illustrator"
    {13302, kOutputText, kFormatTextAscii, kKeep, kToClipboard},           // "Text To Clipboard (ASCII)"
    {13303, kOutputText, kFormatTextUnicode, kKeep, kToFile},              // "&Text To File (Unicode Big Endian)"
    {13304, kOutputPicture, kKeep, kKeep, kToClipboard},                   // "MetaFile to clipboard"
    {13305, kOutputPicture, kKeep, kKeep, kToFile},                        // "&MetaFile to file"
    {13306, kOutputText, kFormatTextUnicode, kKeep, kToPcTextFile},        // "PC Text To File"
    {13307, kOutputTiff, kKeep, kKeep, kToClipboard},                      // "600 dpi Tiff To File"
    {13301, kOutputVector, kFormatIllustrator5, kPostScriptEps, kToFile},  // "Mac EPS &Illustrator"
    {13318, kOutputBmp72, kKeep, kKeep, kToClipboard},                     // "72 dpi BMP To File (Non Scanning)"
    {13319, kOutputBmp600, kKeep, kKeep, kToClipboard},                    // "600 dpi BMP To File"
    {13309, kOutputVector, kFormatIllustrator5, kPostScriptPure, kToFile}, // "Pure Postscript .ps"
    {13310, kOutputVector, kFormatIllustrator5, kPostScriptPjl, kToFile},  // "PJL Postscript Job"
    {13314, kOutputVector, kKeep, kPostScriptEps, kToFile},                // "Text To Single File (ASCII)"
    {13315, kOutputVector, kFormatPdf13, kPostScriptEps, kToFile},         // "Adobe PDF File"
    {13317, kOutputVector, kKeep, kPostScriptEps, kToFile},                // "Text To File (ASCII)"
};

// The metafile commands keep the item's rotation; every other one turns it back to 0.
static bool KeepsRotation(int32_t command) {
    return command == 13304 || command == 13305;
}

// A rectangle of the main window invalidated, the main window being the port for the call.
static void InvalidateMainWindowArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Rect r;
    SetRect(&r, left, top, right, bottom);
    InvalidateMainWindowRect(r);
}

static void ChooseOutput(int32_t command) {
    const OutputCommand *row = nullptr;
    for (const OutputCommand &c : kOutputCommands)
        if (c.command == command) row = &c;
    if (!row) return;
    gOutputKind = row->kind;
    if (row->format != kKeep) gOutputFormat = row->format;
    if (row->variant != kKeep) gPostScriptVariant = row->variant;
    gOutputToFile = row->destination;
    if (!KeepsRotation(command)) gRotation = 0;
    InvalidateMainWindowArea(10, 110, 70, 127); // the palette's output-format box
}

// ---- "&Options" (menu 236) ---------------------------------------------------------------------

enum OptionItem : int16_t {
    kOptionBarcodesFolder = 1,
    kOptionSaveAsDefault = 2,
    kOptionStripCodeType = 3,
    kOptionDefaultBarcode = 4,
    kOptionSpecificFolder = 5,
    kOptionStripFileType = 6,
    kOptionSaveCustomType = 8,
    kOptionBarcoMargins = 11,
    kOptionHiResPreview = 12,
};

static const uint16_t kPrefBarcoMargins = 1;
static const uint16_t kPrefHiResPreview = 2;

static void SetCountedText(Str255 target, const char *text) {
    const size_t n = strlen(text);
    target[0] = uint8_t(n);
    memcpy(target + 1, text, n);
    target[n + 1] = 0;
}

// The folder picker's answer into gSaveFolder with a separator at its end (the output name is put
// straight behind it). False, with a message, when it would not fit; true also when the picker
// was cancelled (gSaveFolder is then kept).
static bool PickSaveFolder() {
    char path[kShellPathLimit + 1] = {};
    PickFolderPath(path);
    if (!path[0]) return true; // cancelled
    size_t length = strlen(path);
    const char last = path[length - 1];
    const bool separated = last == '\\' || last == '/';
    if (length + (separated ? 0 : 1) > size_t(kSaveFolderLimit)) {
        Str255 message;
        SetCountedText(message, "The folder's path is too long. Please choose a folder with a shorter path.");
        AlertMessage(message);
        TraceStep("SaveFolderTooLong");
        return false;
    }
    if (!separated) path[length++] = path[0] == '/' ? '/' : '\\';
    path[length] = 0;
    memset(gSaveFolder, 0, sizeof gSaveFolder);
    SetCountedText(gSaveFolder, path);
    return true;
}

// "Save To Specific Folder" stays checked only while its mode is in force.
static void ToggleSaveMode(int mode) {
    gSaveMode = gSaveMode == kSaveNormal ? mode : kSaveNormal;
    CheckItem(nullptr, kOptionSpecificFolder, gSaveMode == kSaveToSaveFolder ? 1 : 0);
}

void ShowPrefFlagChecks() {
    CheckItem(nullptr, kOptionBarcoMargins, (gPrefFlags & kPrefBarcoMargins) ? 1 : 0);
    CheckItem(nullptr, kOptionHiResPreview, (gPrefFlags & kPrefHiResPreview) ? 1 : 0);
}

static void TogglePrefFlag(uint16_t flag) {
    gPrefFlags ^= flag;
    ShowPrefFlagChecks();
}

static void ChooseOption(int16_t item) {
    switch (item) {
    case kOptionBarcodesFolder:
        ToggleSaveMode(kSaveToBarcodesFolder);
        break;
    case kOptionSaveAsDefault:
        SaveCodeSettings("vintrel6e.def", "Default", 0);
        break;
    case kOptionStripCodeType:
        gStripCodeTypeFromName = gStripCodeTypeFromName ? 0 : 1;
        CheckItem(nullptr, item, int16_t(gStripCodeTypeFromName));
        break;
    case kOptionDefaultBarcode:
        ToggleSaveMode(kSaveToDefaultFile);
        break;
    case kOptionSpecificFolder:
        if (gSaveMode != kSaveNormal) {
            gSaveMode = kSaveNormal;
            CheckItem(nullptr, item, 0);
        } else if (PickSaveFolder()) {
            gSaveMode = kSaveToSaveFolder;
            CheckItem(nullptr, item, 1);
        }
        break;
    case kOptionStripFileType:
        gKeepFileType = gKeepFileType ? 0 : 1;
        CheckItem(nullptr, item, int16_t(gKeepFileType ? 0 : 1));
        break;
    case kOptionSaveCustomType:
        SaveCustomCodeType();
        break;
    case kOptionBarcoMargins:
        TogglePrefFlag(kPrefBarcoMargins);
        break;
    case kOptionHiResPreview:
        TogglePrefFlag(kPrefHiResPreview);
        break;
    default:
        break;
    }
}

// ---- "&Colour" (menu 237) ----------------------------------------------------------------------

static const int kColourPage = 4;
static const int kColourTabGroup = 2;

// An empty spot colour name: the symbol colour is process colour again.
static void ClearSpotColourName() {
    memset(gSpotColourName, 0, sizeof gSpotColourName);
    gSpotColourMode = 0;
}

static void SetColourField(WindowPtr field, int value) {
    if (!field) return;
    const char *text = value == 100 ? "100" : "0";
    TESetText(text, int(strlen(text)), field);
}

// Items 1 to 4: solid black, cyan, magenta or yellow.
static void ChooseSolidInk(int16_t item) {
    gColourBlack = item == 1 ? 100 : 0;
    gColourCyan = item == 2 ? 100 : 0;
    gColourMagenta = item == 3 ? 100 : 0;
    gColourYellow = item == 4 ? 100 : 0;
    SetColourField(gCyanField, gColourCyan);
    SetColourField(gMagentaField, gColourMagenta);
    SetColourField(gYellowField, gColourYellow);
    SetColourField(gBlackField, gColourBlack);
    ClearSpotColourName();
    StoreSettingsInSelection(0);
    if (gLayoutWindow) RenderLayout(0, 0, 0);
}

static void ChooseColour(int16_t item) {
    if (item >= 1 && item <= 4) {
        ChooseSolidInk(item);
    } else if (item == 5) { // "Set CMYK": the colour page
        ClearSpotColourName();
        if (gPalettePage != kColourPage) RefreshMainWindow(); // the old page's fields go
        gPaletteSubTab = -1;
        gPaletteTabGroup = kColourTabGroup;
        gPalettePage = kColourPage;
    } else {
        return;
    }
    if (gPalettePage == kColourPage) InvalidateMainWindowArea(0, 0, 136, 282);
}

// ---- "&Item" (menu 134) ------------------------------------------------------------------------

struct ItemLabelToggle {
    int16_t item;
    int *flag;
    const char *showText, *hideText;
};

static const ItemLabelToggle kItemLabelToggles[] = {
    {4, &gShowItemTypes, "Show Item Types", "Hide Item Types"},
    {5, &gShowItemNumbers, "Show Item Numbers", "Hide Item Numbers"},
    {6, &gShowItemSize, "Show Item Size", "Hide Item Size"},
};

void ShowItemLabelTexts() {
    for (const ItemLabelToggle &t : kItemLabelToggles) {
        Str255 text;
        SetCountedText(text, *t.flag == 1 ? t.hideText : t.showText);
        SetMenuItemText(nullptr, t.item, text);
    }
}

static void ChooseItemCommand(int16_t item) {
    if (item == 9) {
        SaveCustomCodeType();
        return;
    }
    if (item == 8) {
        RunPreferencesWindow();
        return;
    }
    for (const ItemLabelToggle &t : kItemLabelToggles) {
        if (t.item != item) continue;
        *t.flag = *t.flag ? 0 : 1;
        ShowItemLabelTexts();
        if (gLayoutWindow) {
            Rect r;
            GetPortRect(gLayoutWindow, &r);
            InvalLayoutRect(0, r);
        }
        return;
    }
}

// ---- Dispatch and start-up ---------------------------------------------------------------------

bool IsOutputMenu(int32_t menu) {
    return menu == 133 || menu == 134 || menu == 235 || menu == 236 || menu == 237;
}

int OutputMenuCommand(int32_t item, int32_t menu) {
    switch (menu) {
    case 133:
        ChooseOutput(menu * 100 + item);
        break;
    case 134:
        ChooseItemCommand(int16_t(item));
        break;
    case 235:
        DoColourLibraryMenu(item);
        break;
    case 236:
        ChooseOption(int16_t(item));
        break;
    case 237:
        ChooseColour(int16_t(item));
        break;
    default:
        break;
    }
    return 0;
}

int InstallPopupMenus() {
    GetMenu(int16_t(gCodeTypeMenuId));
    gFormatMenu = GetMenu(133);
    gColourLibraryMenu = GetMenu(235);
    // A handle of its own that the menu calls take for the menu bar's custom code-type menus.
    gCustomCodeMenu = NewMenu(151, nullptr);
    ShowItemLabelTexts(); // item sizes start shown
    return 0;
}

void ResetOutputMenuGlobals() {
    gFormatMenu = nullptr;
    gColourLibraryMenu = nullptr;
    gShowItemTypes = 0;
    gShowItemNumbers = 0;
}
