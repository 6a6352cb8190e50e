// Globals of the application frame read by the symbology and Toolbox layers, and the hooks into it.
#include "frame/globals/globals.h"

#include "platform/gdi/gdi.h"

#include <cstring>

int gNoLengthCheck;
double gBearerOffset;
Str255 gSymbolFontName;
int gPalettePage;
int gColourTarget;
int gOptionField4Value;

WindowPtr gMainWindow;
WindowPtr gCodeFields[17];
WindowPtr gAddOnField;
WindowPtr gSizeField;
WindowPtr gHeightField;
WindowPtr gBwrField;
WindowPtr gCodeTypeNameLabel;
WindowPtr gSerialPageFields[9];
WindowPtr gImportPageFields[10];
WindowPtr gCyanField;
WindowPtr gMagentaField;
WindowPtr gYellowField;
WindowPtr gBlackField;

char gProgramFolder[256];
int gInCommonDialog;
WindowPtr gDialogOwnerWindow;
WindowPtr gWindow6Field;

double gZoomFactor;
WindowPtr gFrameWindow;
int gLeftMarginFlag;
int32_t gWindowFrameInsets[4];
int gPaletteTheme;
HBRUSH gBlackPattern;
HBRUSH gWhitePattern;
HBRUSH gGrayPattern;
HBRUSH gDarkGrayPattern;
HBRUSH gLightGrayPattern;

int16_t gLastMessage;
WindowPtr gLastMessageWindow;
uintptr_t gLastWParam;
intptr_t gLastLParam;
int gOptionKeyDown;
int32_t gCodeTypeMenuId;
HMENU__ *gCustomCodeMenu;
intptr_t (*gControlWndProc)(HWND__ *, unsigned, uintptr_t, intptr_t);
HFONT gControlFont;
HFONT gFieldFont;
WindowPtr gQuestionWindow;
int gFieldKind;
int32_t gFontLineHeight;
int gHideUserInterface;
int gAskLabelCount;
int gShowGrid;
int gQuestionButton;
int gQuestionDone;
int gShowPrintScreen = 1;
int gRepeatPrintForever;
int gPrintSingleLabels;

static void DrawNothing() {}
static void InvalidateNothing(const Rect &r) {}

void (*gDrawMainWindowHook)() = DrawNothing;
void (*gInvalidateMainWindowRectHook)(const Rect &r) = InvalidateNothing;

HINSTANCE__ *gAppInstance;
int gUiFrozen;
int gChangedSinceSave;
int gLoopResult;
WindowPtr gCurrentWindow;
int gOptionsSubPage;
int gPaletteTabGroup;
int gPaletteSubTab;
int gFocusField;
int gSerialFocus;
int gImportFocus;
int gOptionsFocus;
int gPrintTimeFocus;
WindowPtr gTextPageFields[2];
WindowPtr gPrintTimePageFields[3];
WindowPtr gLineWidthField;

void ResetFrameGlobals() {
    gNoLengthCheck = 0;
    gBearerOffset = 0.0;
    // The placeholder form the program starts with: 'p' where the length byte belongs.
    std::memset(gSymbolFontName, 0, sizeof gSymbolFontName);
    std::memcpy(gSymbolFontName, "pVintrelAB", 10);
    gPalettePage = 0;
    gColourTarget = 0;
    gOptionField4Value = 0;

    gMainWindow = nullptr;
    for (WindowPtr &field : gCodeFields)
        field = nullptr;
    gAddOnField = nullptr;
    gSizeField = nullptr;
    gHeightField = nullptr;
    gBwrField = nullptr;
    gCodeTypeNameLabel = nullptr;
    for (WindowPtr &field : gSerialPageFields)
        field = nullptr;
    for (WindowPtr &field : gImportPageFields)
        field = nullptr;
    gCyanField = nullptr;
    gMagentaField = nullptr;
    gYellowField = nullptr;
    gBlackField = nullptr;

    gProgramFolder[0] = 0;
    gInCommonDialog = 0;
    gDialogOwnerWindow = nullptr;
    gWindow6Field = nullptr;

    gZoomFactor = 1.0;
    gFrameWindow = nullptr;
    gLeftMarginFlag = 1;
    for (int32_t &inset : gWindowFrameInsets)
        inset = 0;
    gPaletteTheme = 1; // start-up chooses the grey theme whatever the preferences held
    // The stock brushes the frame fetches at start-up for the patterns.
    gLastMessage = 0;
    gLastMessageWindow = nullptr;
    gLastWParam = 0;
    gLastLParam = 0;
    gOptionKeyDown = 0;
    gCodeTypeMenuId = 144; // as the menu installation sets it at start-up, before any GetMenu
    gCustomCodeMenu = nullptr;
    gControlWndProc = nullptr;
    gControlFont = nullptr; // made by the frame at start-up
    gFieldFont = nullptr;
    gQuestionWindow = nullptr;
    gFieldKind = 0;      // the palette sets it before each of its fields and leaves it at 2
    gFontLineHeight = 0; // measured when the palette is made
    gHideUserInterface = 0;
    gAskLabelCount = 0;
    gShowGrid = 0;
    gQuestionButton = 0;
    gQuestionDone = 0;
    gShowPrintScreen = 1;
    gRepeatPrintForever = 0;
    gPrintSingleLabels = 0;
    gDrawMainWindowHook = DrawNothing;
    gInvalidateMainWindowRectHook = InvalidateNothing;
    gAppInstance = nullptr;
    gUiFrozen = 0;
    gChangedSinceSave = 0;
    gLoopResult = 0;
    gCurrentWindow = nullptr;
    gOptionsSubPage = 0;
    gPaletteTabGroup = 0;
    gPaletteSubTab = 0;
    // Zero at load, as the program's globals are: the data field has the focus at first.
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = 0;
    for (WindowPtr &field : gTextPageFields)
        field = nullptr;
    for (WindowPtr &field : gPrintTimePageFields)
        field = nullptr;
    gLineWidthField = nullptr;
    gBlackPattern = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    gWhitePattern = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    gGrayPattern = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    gDarkGrayPattern = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    gLightGrayPattern = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}
