// Execution of the automation server's command texts: codes made in the client's own settings
// (saved before and restored after, the user's open label layout set aside meanwhile), options
// set with an export or an item update, item descriptions, and the way to the print set-up.
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "frame/globals/globals.h"
#include "frame/trace.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/layoutwindow.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "layout/variable.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/files/files.h"
#include "symbology/byname.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/filefailures.h"
#include "toolbox/memory.h"
#include "toolbox/textcopy.h"

// The settings a command runs in and gives back.
struct SavedCommandState {
    int hideBatchDialogs, codeFamily, noLengthCheck;
    double magnification, barHeight;
    int bwrLevel, saveMode, outputFormat, outputKind, outputToFile, sizeOptions;
    int colourMagenta, colourBlack, colourYellow, colourCyan;
    double barHeightEntered;
    int codeVariant, msShoeStyle, wideRatio, groupItfDigits, endBars, transparent, guardBarsExtended, parallelBars,
        humanReadable;
    double bearerLineWidth;
    int hGauges, lineAboveHumanText, inset, extraMargin;
    char codeTypeName[sizeof gCodeTypeName]; // the whole name, a custom code type's too
    Str255 captionFont, symbolFontName;
    // Given back with what they belong to: the reduction its level is derived from, the code
    // type's digit count, the spot colour that the colour's components are printed as.
    int bwrMicrons, expectedDigits, spotColourMode;
    Str255 spotColourName;
    // What a code type chosen by name sets when its entry gives it (a check digit left off, the
    // light-margin marks, the human-readable text's style, size and font): a type whose entry
    // gives none of them takes them as the command found them.
    int noCheckDigit, lightMarginMarks, humanTextStyle, humanFontSize;
    Str255 humanFontName;
};

static void SaveCommandState(SavedCommandState &s) {
    s = SavedCommandState{gHideBatchDialogs,
                          gCodeFamily,
                          gNoLengthCheck,
                          gMagnification,
                          gBarHeight,
                          gBwrLevel,
                          gSaveMode,
                          gOutputFormat,
                          gOutputKind,
                          gOutputToFile,
                          gSizeOptions,
                          gColourMagenta,
                          gColourBlack,
                          gColourYellow,
                          gColourCyan,
                          gBarHeightEntered,
                          gCodeVariant,
                          gMsShoeStyle,
                          gWideRatio,
                          gGroupItfDigits,
                          gEndBars,
                          gTransparent,
                          gGuardBarsExtended,
                          gParallelBars,
                          gHumanReadable,
                          gBearerLineWidth,
                          gHGauges,
                          gLineAboveHumanText,
                          gInset,
                          gExtraMargin,
                          {},
                          {},
                          {},
                          gBwrMicrons,
                          gExpectedDigits,
                          gSpotColourMode,
                          {},
                          gNoCheckDigit,
                          gLightMarginMarks,
                          gHumanTextStyle,
                          gHumanFontSize,
                          {}};
    memcpy(s.codeTypeName, gCodeTypeName, sizeof s.codeTypeName);
    memcpy(s.spotColourName, gSpotColourName, sizeof s.spotColourName);
    memcpy(s.captionFont, gCaptionFont, sizeof s.captionFont);
    memcpy(s.symbolFontName, gSymbolFontName, sizeof s.symbolFontName);
    memcpy(s.humanFontName, gHumanFontName, sizeof s.humanFontName);
}

static void RestoreCommandState(const SavedCommandState &s) {
    memcpy(gCodeTypeName, s.codeTypeName, sizeof s.codeTypeName);
    memcpy(gCaptionFont, s.captionFont, sizeof s.captionFont);
    memcpy(gSymbolFontName, s.symbolFontName, sizeof s.symbolFontName);
    gHideBatchDialogs = s.hideBatchDialogs;
    gCodeFamily = s.codeFamily;
    gNoLengthCheck = s.noLengthCheck;
    gMagnification = s.magnification;
    gBarHeight = s.barHeight;
    gBwrLevel = s.bwrLevel;
    gSaveMode = s.saveMode;
    gOutputFormat = s.outputFormat;
    gOutputKind = s.outputKind;
    gOutputToFile = s.outputToFile;
    gSizeOptions = s.sizeOptions;
    gColourMagenta = s.colourMagenta;
    gColourBlack = s.colourBlack;
    gColourYellow = s.colourYellow;
    gColourCyan = s.colourCyan;
    gBarHeightEntered = s.barHeightEntered;
    gCodeVariant = s.codeVariant;
    gMsShoeStyle = s.msShoeStyle;
    gWideRatio = s.wideRatio;
    gGroupItfDigits = s.groupItfDigits;
    gEndBars = s.endBars;
    gTransparent = s.transparent;
    gGuardBarsExtended = s.guardBarsExtended;
    gParallelBars = s.parallelBars;
    gHumanReadable = s.humanReadable;
    gBearerLineWidth = s.bearerLineWidth;
    gHGauges = s.hGauges;
    gLineAboveHumanText = s.lineAboveHumanText;
    gInset = s.inset;
    gExtraMargin = s.extraMargin;
    gBwrMicrons = s.bwrMicrons;
    gExpectedDigits = s.expectedDigits;
    gSpotColourMode = s.spotColourMode;
    memcpy(gSpotColourName, s.spotColourName, sizeof gSpotColourName);
    gNoCheckDigit = s.noCheckDigit;
    gLightMarginMarks = s.lightMarginMarks;
    gHumanTextStyle = s.humanTextStyle;
    gHumanFontSize = s.humanFontSize;
    memcpy(gHumanFontName, s.humanFontName, sizeof gHumanFontName);
}

// The user's document (the sheet and its items) set aside while automation makes its codes in
// single-code mode, and given back whole afterwards.
struct SetAsideDocument {
    SheetLayout sheet;
    LayoutItem *items[kMaxItems];
    Handle itemText;
};

static void SetDocumentAside(SetAsideDocument &d) {
    d.sheet = gSheet;
    memcpy(d.items, gItems, sizeof d.items);
    memset(gItems, 0, sizeof gItems);
    d.itemText = gItemText;
    gItemText = nullptr;
    gSheet.lastItemIndex = -1;
    gSheet.labelWidth = 0;
}

static void TakeDocumentBack(SetAsideDocument &d) {
    SheetLayout automation = gSheet;
    DisposeItemList(gItems, &automation);
    memcpy(gItems, d.items, sizeof d.items);
    gSheet = d.sheet;
    gItemText = d.itemText;
}

// The item's own copy of the data key's text, so that no two owners share one block.
static Handle CopyOfItemText() {
    Handle copy = gItemText;
    if (copy && HandToHand(&copy) != 0) copy = nullptr;
    return copy;
}

// A code made by a command takes its data from that command only: what the last label layout
// that was drawn or printed left in the item variables (a serial item's current number, an
// import template, its prefix and suffix, the question asked at print) is cleared first.
static void ClearItemVariables() {
    gDataSource = kDataFixed;
    gItemTemplate[0] = 0;
    gItemSerialIncrement[0] = 0;
    gItemSerialEnd[0] = 0;
    gSerialPrefix[0] = 0;
    gSerialSuffix[0] = 0;
    gAskPrompt[0] = 0;
}

// The code of the settings the command left, made and saved as a code command saves it (the
// user's layout set aside meanwhile). False when it cannot be made.
static bool MakeCodesInSettings() {
    gHideBatchDialogs = 1;
    gNoLengthCheck = 10;
    // A code is made of its data: without any (data:'') nothing is made, and the client is told.
    if (gPalettePage == 0 && gCodeData[0] == 0) {
        RefuseKeyValue("data", "", "a code needs data");
        return false;
    }
    if (FitDataToCodeType() != 0) return false;
    SetAsideDocument document;
    SetDocumentAside(document);
    MakeSingleBarcodeItem();
    Handle borrowed = gItemText;
    gItemText = CopyOfItemText();
    StoreItemSettings(0, kItemBarcode);
    const int refused = MakeCodeBatch();
    TakeDocumentBack(document);
    gItemText = borrowed;
    return refused == 0;
}

// A command with a refused key value, or a code that cannot be made (its message shown, no file
// written), makes nothing: false then.
static bool MakeCodes() {
    ClearItemVariables();
    gUnknownCodeTypeName[0] = 0;
    RunCommandString(nullptr);
    if (gCommandRefused[0]) return false;
    return MakeCodesInSettings();
}

static bool SetOptionsOrItem() {
    RunCommandString(nullptr);
    if (gCommandRefused[0]) {
        gExportRequested = 0;
        return false;
    }
    if (gExportRequested == 1) {
        // The code of the settings is made and saved: the symbol a code command drew before is
        // no longer held, so saving it as it stands would write an empty file.
        gExportRequested = 0;
        if (gDeactivatePaletteFieldsHook) gDeactivatePaletteFieldsHook();
        ClearItemVariables();
        return MakeCodesInSettings();
    }
    LayoutItem *item = GetLayoutItem(gItemNumber);
    if (!item || (item->kind != kItemBarcode && item->kind != kItemText)) return true;
    item->dataLength = gCodeDataLength;
    item->secondLength = gSecondFieldLength;
    CopyCut(item->data, sizeof item->data, gHumanText);
    Handle fresh = CopyOfItemText();
    if (item->extra && item->extra != fresh) {
        if (gItemText == item->extra) gItemText = nullptr;
        DisposeHandle(item->extra);
    }
    item->extra = fresh;
    InvalItemBounds(gItemNumber); // redrawn when the layout window is open
    return true;
}

// Every item's line fits (DescribeLayoutItem's lines are under 160 characters).
static_assert(sizeof gDdeReply > size_t(kMaxItems) * 160, "the reply holds a line per item");

static void DescribeItems(const char *text) {
    if (strcmp(text, "list") == 0) {
        gDdeReply[0] = 0;
        for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; ++i)
            DescribeLayoutItem(i, gDdeReply, sizeof gDdeReply);
        return;
    }
    int n;
    if (sscanf(text, "%d", &n) == 1 && GetLayoutItem(n)) DescribeLayoutItem(n, gDdeReply, sizeof gDdeReply);
}

int RunDdeCommand(const char *text, int mode) {
    SavedCommandState saved;
    SaveCommandState(saved);
    gColourCyan = gColourMagenta = gColourYellow = 0;
    gColourBlack = 100;
    gSpotColourMode = 0; // process black, not black printed as the palette's spot colour
    memset(gSpotColourName, 0, sizeof gSpotColourName);
    gSizeOptions = 0;
    gInset = 0;
    gExtraMargin = 0;
    gHumanFontSize = 0;
    gPalettePage = 0;
    memcpy(gHumanFontName, gSymbolFontName, sizeof gHumanFontName);
    gKeepFileType = 1;
    bool done = true;
    switch (mode) {
    case 1:
        done = MakeCodes();
        break;
    case 2:
        DescribeItems(gDdeCommand);
        break;
    case 3:
        done = SetOptionsOrItem();
        break;
    default:
        break;
    }
    gAutoImport.count = 0;
    RestoreCommandState(saved);
    return done ? 0 : -1;
}

void DescribeLayoutItem(int item, char *text, size_t size) {
    const LayoutItem *entry = GetLayoutItem(item);
    if (!entry) return;
    LoadItemSettings(item);
    const char *word = "";
    switch (entry->kind) {
    case kItemText:
        word = "text";
        break;
    case kItemPicture:
        word = "picture";
        break;
    case kItemBarcode:
        word = "barcode";
        break;
    case kItemRect:
    case kItemRectFilled:
        word = "rect";
        break;
    case kItemOval:
    case kItemOvalFilled:
        word = "oval";
        break;
    case 10:
    case 11:
        word = "rrect";
        break;
    case kItemLine:
        word = "line";
        break;
    default:
        word = "other";
        break;
    }
    char line[160];
    const int n = snprintf(line, sizeof line, "item:%d,mode:%s,left:%d,top:%d,right:%d,bottom:%d\r", item, word,
                           int(gItemRect.left), int(gItemRect.top), int(gItemRect.right), int(gItemRect.bottom));
    const size_t used = strnlen(text, size);
    if (n > 0 && used + size_t(n) < size) memcpy(text + used, line, size_t(n) + 1);
}

// Every item deselected, the palette and the layout window redrawn, the palette's focus reset.
static void DeselectAndRedraw() {
    SelectAllItems(0);
    InvalPaletteWindow();
    ResetPaletteFocus();
    if (gLayoutWindow) InvalLayoutWindow();
}

void PrintAfterCommand() {
    TraceStep("PrintAfterCommand");
    DeselectAndRedraw();
    gShowPrintScreen = 1;
    OpenPrintSetupWindow(); // printing goes on from the window, which ends the freeze when done
}

int PrintFromCommand() {
    const int failuresBefore = CountFileFailures();
    // A file the job could not open or write says which and why.
    auto failure = [failuresBefore](const char *otherwise) {
        return CountFileFailures() != failuresBefore ? LastFileFailure() : otherwise;
    };
    RunCommandString(nullptr);
    if (gCommandRefused[0]) return ReportCommandFailure("Print", gCommandRefused);
    // A client that turned the print screen off has no one to press Print: the labels go straight
    // to the default printer, counted as the Print Setup window counts them.
    if (gShowPrintScreen != 0 || gSheet.labelWidth == 0 || gThermalPrinting != 0) {
        PrintAfterCommand();
        return 0;
    }
    TraceStep("PrintWithoutWindow");
    SelectAllItems(0);
    LoadPrintSettings();
    gPagesToPrint = 1;
    gCopies = 1;
    gRepeatEachLabel = 1;
    UpdatePrintCounts();
    gLabelCodeRefusal[0] = 0;
    const int printed = PrintLabels(kPrintPrinter);
    // Redrawn after the job, as the Print Setup window does, so that the palette shows the layout
    // as the job left it.
    DeselectAndRedraw();
    if (printed == kPrintImportFailed)
        return ReportCommandFailure("Print", failure("an import file could not be opened"));
    if (printed == kPrintNoRecords)
        return ReportCommandFailure("Print", failure("the import file has no record from the start record on"));
    // A label's code its type refused stopped the job: the client is told which and why.
    if (printed != kPrintDone && gLabelCodeRefusal[0]) return ReportCommandFailure("Print", gLabelCodeRefusal);
    if (printed != kPrintDone) return ReportCommandFailure("Print", failure("the print job failed"));
    return 0;
}

int ReportCommandFailure(const char *topic, const char *reason) {
    snprintf(gDdeFailure, sizeof gDdeFailure, "%s", reason && *reason ? reason : "the command failed");
    // The reason may hold a client's value: the log escapes its control characters.
    LogNotice(std::string("automation ") + (topic ? topic : "") + ": " + gDdeFailure);
    TraceStep("DdeFailure", gDdeFailure);
    return -1;
}
