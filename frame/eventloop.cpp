// The event loop and its dispatch: mouse-downs by window and part, keys by the window that
// receives them (with the scanner capture after "]"), updates by the window's draw routine, and
// activation by the focused field.
#include "frame/eventloop.h"

#include <climits>
#include <cstring>

#include "frame/events.h"
#include "frame/focus.h"
#include "frame/mainwindow.h"
#include "frame/menucommands.h"
#include "frame/palette.h"
#include "frame/preferences.h"
#include "frame/scanner.h"
#include "frame/windowprocs.h"
#include "layout/editing.h"
#include "layout/layoutwindow.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/setupwindow.h"
#include "layout/toolwindows.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/numbered.h"
#include "toolbox/numbers.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

EventRecord gTheEvent;
int gLastKey;
int gSleepTime;
int gScannerCapture;
char gScannerBuffer[128];
int gScannerLength;

static const int kScannerCapacity = int(sizeof gScannerBuffer) - 1; // characters a reading may hold
static bool gScannerOverflow;                                       // the reading did not fit

// ---------------------------------------------------------------------------------------------
// Mouse-downs
// ---------------------------------------------------------------------------------------------

int HandleMainWindowClick(int16_t part, WindowPtr window, EventRecord *event) {
    switch (part) {
    case kInMenuBar: {
        const int32_t choice = MenuSelect(event->where.h, event->where.v);
        if (MenuChoiceCanChangeDocument(choice)) gChangedSinceSave = 1;
        return DoMenuCommand(choice);
    }
    case kInContent:
        if (!PaletteTabClick(event->where.h, event->where.v))
            MainWindowClick(event->where.h, event->where.v, (event->modifiers & 4) ? 1 : 0);
        return 0;
    default:
        return 0;
    }
}

static void RouteMouseDown() {
    if (gHelpTagWindow) HideWindow(gHelpTagWindow);
    WindowPtr window = nullptr;
    const int16_t part = FindWindow(gTheEvent.where.h, gTheEvent.where.v, &window);
    // A menu choice arrives as a mouse-down of the frame window, which takes no keys: the window
    // that had the keys keeps them (and the Edit items act on its field).
    if (window && part != kInMenuBar) gCurrentWindow = window;
    if ((window && window == gMainWindow) || part == kInMenuBar) {
        // A drawing tool chosen with nothing made on the label yet.
        if (gSelectedKinds == 0 && gCurrentTool != 1) AlertListString(6);
        // A menu choice marks the document changed only when the command can change it.
        if (part != kInMenuBar) gChangedSinceSave = 1;
        HandleMainWindowClick(part, window, &gTheEvent);
        return;
    }
    if (!window) return;
    if (window == gLayoutWindow) {
        gChangedSinceSave = 1;
        LayoutWindowClick(part, window, &gTheEvent);
        return;
    }
    if (part != kInContent) return;
    if (window == gToolBoxWindow) {
        ToolBoxClick(part, window, &gTheEvent);
    } else if (window == gToolbarWindow) {
        ToolbarClick(part, window, &gTheEvent);
    } else if (window == gRulersWindow) {
        RulersWindowClick(part, window, &gTheEvent);
    } else if (window == gSheetSetupWindow) {
        gChangedSinceSave = 1;
        SheetSetupWindowClick(gTheEvent.where.h, gTheEvent.where.v);
    } else if (window == gPrintSetupWindow) {
        PrintSetupWindowClick(part, window, &gTheEvent);
    } else if (window == gNumberedWindows[kPreferencesWindowNumber]) {
        PreferencesClick(part, window, &gTheEvent);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

// A key of the scanner's reading: Return ends it, anything else is collected. A reading longer
// than the buffer holds is dropped whole, with a beep.
static void CaptureScannerKey(int key) {
    if (key != 13) {
        if (gScannerLength < kScannerCapacity)
            gScannerBuffer[gScannerLength++] = char(key);
        else
            gScannerOverflow = true;
        return;
    }
    gScannerCapture = 0;
    if (gScannerOverflow) {
        gScannerOverflow = false;
        gScannerLength = 0;
        gScannerBuffer[0] = 0;
        SysBeep(1);
        return;
    }
    gScannerBuffer[gScannerLength] = 0;
    HandleScannerInput();
}

static void RouteKeyDown() {
    gLastKey = gTheEvent.message & 0xFF;
    if (!(gTheEvent.modifiers & 3) || CommandKeyCanChangeDocument(gLastKey)) gChangedSinceSave = 1;
    if (gTheEvent.modifiers & 3) {
        if (!DoCommandKey(gLastKey)) HandToLayoutCommands(gLastKey);
        return;
    }
    const bool paletteOrLayout = gCurrentWindow && (gCurrentWindow == gLayoutWindow || gCurrentWindow == gMainWindow);
    if (paletteOrLayout && gLastKey == 9) {
        CycleFieldFocus();
    } else if (paletteOrLayout && gLastKey == ']') {
        gScannerCapture = 1;
        gScannerLength = 0;
        gScannerOverflow = false;
    } else if (paletteOrLayout && gScannerCapture) {
        CaptureScannerKey(gLastKey);
    } else if (!gCurrentWindow) {
        return;
    } else if (gCurrentWindow == gLayoutWindow) {
        HandleLayoutWindowKey(gLastKey);
    } else if (gCurrentWindow == gMainWindow) {
        HandleMainWindowKey(gLastKey);
    } else if (gCurrentWindow == gNumberedWindows[kPreferencesWindowNumber]) {
        HandleQuestionKey(gLastKey);
    } else if (gCurrentWindow == gSheetSetupWindow) {
        SheetSetupWindowKey(gLastKey);
    } else if (gCurrentWindow == gPrintSetupWindow) {
        PrintSetupWindowKey(gLastKey);
    } else if (!IsOptionKeyDown()) {
        // The tool windows: the arrows move the selection, Backspace and Delete delete it.
        if (NudgeSelectionKey(gLastKey) == 1) DeleteSelectionKey(gLastKey);
    }
}

// ---------------------------------------------------------------------------------------------
// Updates and activation
// ---------------------------------------------------------------------------------------------

static void RouteUpdate() {
    WindowPtr window = EventWindow(gTheEvent.message);
    if (!window) return;
    if (window == gMainWindow && gUiFrozen != 1) {
        DrawMainWindow();
    } else if (window == gLayoutWindow && gUiFrozen != 1) {
        RenderLayout(0, 0, kRenderScreen);
        // The palette comes forward over the layout window, but not over the Preferences window
        // holding the keys (opened over a layout, whose drawing follows it).
        WindowPtr preferences = gNumberedWindows[kPreferencesWindowNumber];
        if (!preferences || GetActiveWindow() != preferences) SetForegroundWindow(gMainWindow);
    } else if (window == gNumberedWindows[kPreferencesWindowNumber]) {
        DrawPreferencesWindow();
    } else if (!DrawLayoutToolWindow(window)) {
        DefWindowProcLast(window); // validates it without drawing
    }
}

static void RouteActivate() {
    WindowPtr window = EventWindow(gTheEvent.message);
    const bool activation = (gTheEvent.modifiers & 1) != 0;
    if (window && window == gMainWindow) {
        if (activation)
            ActivateFocusedField();
        else
            DeactivatePaletteFields();
    } else if (window && window == gNumberedWindows[kPreferencesWindowNumber]) {
        BringToFront(window);
        if (gActiveFieldNumber >= 0 && gActiveFieldNumber < kNumberedSlotCount) {
            if (activation)
                TEActivate(gNumberedFields[gActiveFieldNumber]);
            else
                TEDeactivate(gNumberedFields[gActiveFieldNumber]);
        }
    }
    gCurrentWindow = window;
}

// ---------------------------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------------------------

void DispatchTheEvent() {
    gSleepTime = 60;
    switch (gTheEvent.what) {
    case kMouseDown:
        RouteMouseDown();
        break;
    case kKeyDown:
        RouteKeyDown();
        break;
    case kUpdateEvt:
        RouteUpdate();
        break;
    case kActivateEvt:
        RouteActivate();
        break;
    default:
        break; // mouse-ups
    }
}

int RunEventLoop() {
    EventRecord event{};
    do {
        const int got = WaitNextEvent(0xFFFF, &event, gSleepTime, nullptr);
        gTheEvent = event;
        if (got) DispatchTheEvent();
        IdleActiveField();
    } while (gLoopResult == 0);
    return gLoopResult;
}

void HandleNullEvent() {
    gSleepTime = INT_MAX;
    if (FrontWindow()) IdleActiveField();
}

void ResetEventLoopGlobals() {
    gTheEvent = EventRecord{};
    gLastKey = 0;
    gSleepTime = 0;
    gScannerCapture = 0;
    memset(gScannerBuffer, 0, sizeof gScannerBuffer);
    gScannerLength = 0;
    gScannerOverflow = false;
}
