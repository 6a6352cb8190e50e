// Menu commands of the About, File, Edit and Help menus, the Control+letter command keys, and the
// question before a changed label layout is given up.
#include "frame/menucommands.h"

#include <cstring>

#include "frame/codetypemenus.h"
#include "frame/ddeserver.h"
#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/palette.h"
#include "frame/splash.h"
#include "frame/trace.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/layoutwindow.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/setupdialog.h"
#include "layout/startup.h"
#include "layout/toolwindows.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "toolbox/filefailures.h"
#include "toolbox/input.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

static const int kLinkList = 142;      // catalogue list of the Help menu's links and the question
static const int kHomePageLink = 5;    // the maker's home page
static const int kSalesMailLink = 9;   // a mail link to the maker's sales address
static const int kManualFileName = 14; // "VintrelManual.pdf"
static const int kSaveQuestion = 15;   // "Do You Want To"
static const int kSaveButton = 18;     // "Save Any Changes"
static const int kDontSaveButton = 19; // "Don't Save"
static const int kFormatMenu = 133;    // "&Save Output As"
static const int kNtPlatform = 2;      // GetPlatformId of the NT family

enum : int {
    kAlertMakeOrOpenLabel = 10, // "Unable to resize Please make or open a label"
    kAlertNoPrinter = 66,       // "You must set a default printer. ..."
    kAlertNoBarcodeShown = 72
};

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

static void OpenCatalogueLink(int index, bool fromProgramFolder) {
    unsigned char text[256] = {};
    GetIndString(text, kLinkList, index);
    const char *target = reinterpret_cast<const char *>(text);
    if (fromProgramFolder)
        OpenInShellFromAppFolder(target);
    else
        OpenInShell(target);
}

static void SetUntitledDocumentName() {
    memset(gDocName, 0, sizeof gDocName);
    gDocName[0] = uint8_t(strlen(kUntitledName));
    memcpy(gDocName + 1, kUntitledName, gDocName[0]);
}

void CloseLayoutWindow() {
    if (!gLayoutWindow) return;
    DisposeWindow(gLayoutWindow); // its scroll bars and button go with it
    gLayoutWindow = nullptr;
    gLayoutVScrollBar = gLayoutHScrollBar = nullptr;
    gExportCodeButton = nullptr;
    gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
    SetPort(gMainWindow);
}

static void OpenToolWindows() {
    if (gHideUserInterface) return;
    if (!gToolBoxWindow) gOpenToolBoxHook();
    if (!gToolbarWindow) gOpenToolbarHook();
}

static void InvalidateWholeWindow(WindowPtr window) {
    if (!window) return;
    Rect whole;
    GetPortRect(window, &whole);
    InvalWindowRect(window, &whole);
}

// Outside the NT family a print record must exist before printing; false (after alert 66 and
// with the record discarded) when the page set-up gives none.
static bool HavePrintRecord() {
    if (GetPlatformId() == kNtPlatform || gPrintRecordHandle) return true;
    TraceStep("PageSetup");
    if (PageSetup()) return true;
    DisposeHandle(gPrintRecordHandle);
    gPrintRecordHandle = nullptr;
    AlertListString(kAlertNoPrinter);
    return false;
}

static void Print() {
    gUiFrozen = 1;
    if (gSheet.labelWidth == 0) {
        const int hideBatchDialogs = gHideBatchDialogs;
        if (HavePrintRecord()) {
            TraceStep("PrintSingleCode");
            PrintSingleCode();
        }
        gHideBatchDialogs = hideBatchDialogs;
        gUiFrozen = 0;
    } else if (HavePrintRecord()) {
        PrintAfterCommand(); // the Print Setup window ends the freeze when it is done
    } else {
        gUiFrozen = 0; // nothing is printed: the palette is drawn again
    }
    if (gLayoutWindow) {
        Rect whole;
        GetPortRect(gLayoutWindow, &whole);
        InvalLayoutRect(0, whole);
        DrawLayoutWindow();
    }
}

static bool IsMatrixFamily(int family) {
    switch (family) {
    case kFamilyDataMatrix:
    case kFamilyQrCode:
    case kFamilyAztec:
    case kFamilyCodeOne:
    case kFamilyMicroQr:
        return true;
    default:
        return false;
    }
}

// Whether the last render left what Save Output writes: the recorded picture for the picture and
// raster kinds, and for a single code its symbol. An output uses both up.
static bool HaveOutputToWrite() {
    const int kind = gOutputKind;
    const bool drawn = kind == kOutputPicture || kind == kOutputTiff || kind == kOutputBmp72 || kind == kOutputBmp600;
    if (drawn && !gOutputPicture) return false;
    return gSheet.labelWidth != 0 || gElementCount > 0;
}

// The code or label a person saves is drawn again when an earlier output used it up (a second
// Save, an export after another), so that the file holds what the window shows. False, after
// alert 72, when there is still nothing to write (no data, or data its type refused): no file is
// written then.
static bool ReadyToSaveOutput() {
    if (HaveOutputToWrite()) return true;
    RenderLayout(0, 0, kRenderScreen);
    if (HaveOutputToWrite()) return true;
    AlertListString(kAlertNoBarcodeShown);
    return false;
}

static void Export() {
    gUiFrozen = 1;
    if (gLayoutWindow) {
        TraceStep("SaveOutput");
        if (ReadyToSaveOutput()) SaveOutput();
        // A layout made only to show a two-dimensional code is not kept.
        if (gHumanReadable == 1 && IsMatrixFamily(gCodeFamily) && gLayoutWindow) {
            CloseLayoutWindow();
            ResetSheetLayout();
        }
    }
    gUiFrozen = 0;
}

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------

void DoAboutMenu(int32_t item) {
    if (item == 1) ShowSplashWindow(kSplashAbout);
}

int DoFileMenu(int32_t item) {
    switch (item) {
    case kFileNew:
        if (!AskSaveChanges()) break; // the layout whose save was not made stays
        OpenToolWindows();
        gImportFileName[0] = gImportFileName[1] = 0;
        DisposeItemList(gItems, &gSheet);
        SetUntitledDocumentName();
        CloseLayoutWindow();
        gSheetSetupListMode = 1;
        TraceStep("RunLayoutSetupDialog", "list");
        RunLayoutSetupDialog();
        break;
    case kFileOpen: {
        if (!AskSaveChanges()) break;
        gChangedSinceSave = 0;
        gImportFileName[0] = gImportFileName[1] = 0;
        OpenToolWindows();
        // A file that is refused, or holds too many items, is reported by the opener itself; a
        // cancelled dialog, or an EPS file read for its settings, needs no further word.
        TraceStep("OpenLayoutFile", "ask");
        if (OpenLayoutFile(1) == 1) {
            CloseLayoutWindow();
            if (!gHideUserInterface) gOpenLayoutWindowHook();
            SelectAllItems(0);
            InvalidateWholeWindow(gMainWindow);
        }
        break;
    }
    case kFileSave:
    case kFileSaveAs: {
        const int changed = gChangedSinceSave;
        gChangedSinceSave = 0;
        if (gSheet.labelWidth > 0) {
            TraceStep("SaveLayoutFile", item == kFileSave ? "0" : "1");
            // A layout that was not written (name dialog cancelled, a failed write) keeps its
            // changes marked, so that quitting still offers to save them.
            const int failuresBefore = CountFileFailures();
            if (SaveLayoutFile(item == kFileSave ? kSaveLayout : kSaveLayoutAs) != 0 ||
                CountFileFailures() != failuresBefore)
                gChangedSinceSave = changed;
        } else {
            DeactivatePaletteFields();
            TraceStep("SaveOutput");
            if (ReadyToSaveOutput()) SaveOutput();
        }
        break;
    }
    case kFileExport:
        Export();
        break;
    case kFileLabelSetup:
        if (gSheet.labelWidth != 0) {
            gSheetSetupListMode = 0;
            TraceStep("RunLayoutSetupDialog", "custom");
            RunLayoutSetupDialog();
        } else {
            AlertListString(kAlertMakeOrOpenLabel);
        }
        break;
    case kFilePrintSetup:
        TraceStep("PageSetup");
        if (!PageSetup() && GetPlatformId() != kNtPlatform) {
            DisposeHandle(gPrintRecordHandle);
            gPrintRecordHandle = nullptr;
            AlertListString(kAlertNoPrinter);
        }
        break;
    case kFilePrint:
        Print();
        break;
    case kFilePrintIfShown:
        if (gLayoutWindow)
            Print();
        else
            AlertListString(kAlertNoBarcodeShown);
        break;
    case kFileQuit:
        if (AskSaveChanges()) gLoopResult = -1;
        break;
    case kFileCloseLayout:
        CloseLayoutWindow();
        DisposeAllItems();
        gSheet.lastItemIndex = -1;
        break;
    default:
        break;
    }
    return 1;
}

// Cut, copy, paste or clear in the palette's data or add-on field (code page only).
static void EditPaletteField(void (*edit)(TEHandle)) {
    if (gPalettePage != 0) return;
    if (gFocusField == 0)
        edit(gCodeFields[16]);
    else if (gFocusField == 1)
        edit(gAddOnField);
}

int DoEditMenu(int32_t item) {
    const bool palette = gCurrentWindow && gCurrentWindow == gMainWindow;
    switch (item) {
    case 1:
        TraceStep("UndoLayout");
        UndoLayout();
        return 0;
    case 3:
        if (palette)
            EditPaletteField(TECut);
        else
            HandToLayoutCommands('X');
        return 1;
    case 4:
        if (palette)
            EditPaletteField(TECopy);
        else
            HandToLayoutCommands('C');
        return 1;
    case 5:
        if (palette)
            EditPaletteField(TEPaste);
        else
            HandToLayoutCommands('V');
        return 1;
    case 6:
        if (palette) EditPaletteField(TEDelete);
        return 1;
    case 7:
        HandToLayoutCommands('D');
        return 1;
    default:
        return 0;
    }
}

void HandToLayoutCommands(int letter) {
    const char text[2] = {char(letter), 0};
    TraceStep("LayoutKeyCommand", text);
    LayoutKeyCommand(letter);
}

int DoMenuCommand(int32_t choice) {
    const int32_t menu = int32_t(uint32_t(choice) >> 16);
    const int32_t item = choice & 0xFFFF;
    switch (menu) {
    case kAboutMenu:
        DoAboutMenu(item);
        break;
    case kFileMenu:
        DoFileMenu(item);
        break;
    case kEditMenu:
        DoEditMenu(item);
        break;
    case kHelpMenu:
        if (item == 1) OpenCatalogueLink(kManualFileName, true);
        if (item == 2) OpenCatalogueLink(kHomePageLink, false);
        if (item == 4) OpenCatalogueLink(kSalesMailLink, false);
        DoPopupMenuCommand(item, menu);
        break;
    default:
        DoPopupMenuCommand(item, menu);
        break;
    }
    HiliteMenu(0);
    return 1;
}

bool MenuChoiceCanChangeDocument(int32_t choice) {
    const int32_t menu = int32_t(uint32_t(choice) >> 16);
    const int32_t item = choice & 0xFFFF;
    if (choice == 0 || menu == kAboutMenu || menu == kHelpMenu) return false;
    if (menu != kFileMenu) return true;
    switch (item) {
    case kFileSave:
    case kFileSaveAs:
    case kFileExport:
    case kFilePrintSetup:
    case kFilePrint:
    case kFilePrintIfShown:
    case kFileQuit:
        return false;
    default:
        return true;
    }
}

bool CommandKeyCanChangeDocument(int key) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    return key != 'S' && key != 'P' && key != 'Q' && key != 'H';
}

int DoCommandKey(int key) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    switch (key) {
    case 'Q':
        return DoFileMenu(kFileQuit);
    case 'P':
        return DoFileMenu(kFilePrint);
    case 'L':
        return DoFileMenu(kFileLabelSetup);
    case 'O':
        return DoFileMenu(kFileOpen);
    case 'S':
        return DoFileMenu(kFileSave);
    case 'N':
        return DoFileMenu(kFileNew);
    case 'C':
        DoEditMenu(4);
        return 1;
    case 'X':
        DoEditMenu(3);
        return 1;
    case 'V':
        DoEditMenu(5);
        return 1;
    case 'D':
        DoEditMenu(7);
        return 1;
    case 'T':
        DoPopupMenuCommand(5, kFormatMenu); // metafile to file
        return 1;
    case 'E':
        DoPopupMenuCommand(4, kFormatMenu); // metafile to the clipboard
        return 0;
    case 'H':
        OpenCatalogueLink(kManualFileName, true);
        return 0;
    default:
        return 0;
    }
}

bool AskSaveChanges() {
    // Whenever a label layout has changed since it was opened or saved (whatever the code's
    // human-readable setting).
    if (gChangedSinceSave != 1 || gSheet.labelWidth == 0 || gSheet.labelHeight == 0) return true;
    TraceStep("AskTwoButtons");
    if (AskTwoButtons(kLinkList, kSaveQuestion, kSaveButton, kDontSaveButton) != 0) return true; // "Don't Save"
    // Save marks the layout changed again when it was not written (name dialog cancelled, a
    // failed write).
    DoFileMenu(kFileSave);
    return gChangedSinceSave != 1;
}
