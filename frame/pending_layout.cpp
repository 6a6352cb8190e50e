// Placeholders for the layout side until its work lands in layout/ (the layout window and its
// tool windows, the keys that move and delete the selection, code batches and printing). Each does the least that lets
// the frame run and records the call in the trace; the two-button question is built in full, since the frame's Quit
// depends on it.
#include <cstring>

#include "frame/events.h"
#include "frame/pending.h"
#include "frame/trace.h"
#include "layout/editing.h"
#include "layout/selection.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"
#include "toolbox/files.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

WindowPtr gRulersWindow;
WindowPtr gHelpTagWindow;
int gCurrentTool;
int16_t gDesignToolsShown;
Handle gPrintRecordHandle;

// ---- The layout window and its tool windows ----------------------------------------------------

void OpenLayoutWindow() {
    TraceStep("OpenLayoutWindow");
}

void DrawLayoutWindow() {}

void OpenToolBox() {
    TraceStep("OpenToolBox");
}

void OpenToolbar() {
    TraceStep("OpenToolbar");
}

int PageSetup() {
    TraceStep("PageSetup");
    return 1;
}

void PrintSingleCode() {
    TraceStep("PrintSingleCode");
}

void LoadThermalSettings() {}

// The arrows move the selection by the layout window's step: that window is still to come, so
// nothing moves yet.
int NudgeSelectionKey(int key) {
    if (key < kLeftArrow || key > kDownArrow) return 1;
    TraceStep("NudgeSelectionKey");
    return 0;
}

void DeleteSelectionKey(int key) {
    if (key != 8 && key != 127) return;
    TraceStep("DeleteSelectionKey");
    DeleteSelectedItems();
    TESetText("", 0, gCodeFields[16]);
}

void ResetPaletteFocus() {
    if (gUiFrozen == 1) return;
    DeactivatePaletteFields();
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = -1;
}

void ScrollBarChanged(WindowPtr control, int position) {}

// ---- Window routines of the layout side -------------------------------------------------------

int LayoutWindowClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}
int ToolBoxClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}
int ToolbarClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}
int RulersWindowClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}
int PrintSetupWindowClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}
void PrintSetupWindowKey(int key) {}

// The tool windows validate their updates until they draw themselves.
static void ValidateWindow(WindowPtr window) {
    if (window) DefWindowProcLast(window);
}
void DrawToolBox() {
    ValidateWindow(gToolBoxWindow);
}
void DrawToolbar() {
    ValidateWindow(gToolbarWindow);
}
void DrawRulersWindow() {
    ValidateWindow(gRulersWindow);
}
void DrawPrintSetupWindow() {
    ValidateWindow(gPrintSetupWindow);
}

// ---- The two-button question ------------------------------------------------------------------

static const int kTitleList = 139;
static const int kQuestionTitle = 17; // "Question"

static void DrawQuestion(WindowPtr window, int list, int question) {
    BeginUpdate(window);
    SetWhiteBackColor();
    Rect whole;
    GetPortRect(window, &whole);
    EraseRect(&whole);
    TextFont(1000); // Geneva
    TextSize(9);
    TextFace(0);
    unsigned char text[256] = {};
    GetIndString(text, list, question);
    const int length = int(strlen(reinterpret_cast<const char *>(text)));
    const int width = TextWidth(text, 0, length);
    MoveTo((whole.right - width) / 2, 30);
    DrawText(text, 0, length);
    DrawControls(window);
    EndUpdate(window);
}

int AskTwoButtons(int list, int question, int firstButton, int secondButton) {
    WindowPtr previous = nullptr;
    GetPort(&previous);
    const Rect bounds{400 - 120, 200 - 60, 400 + 120, 200 + 60};
    WindowPtr window = NewWindowFromIndString(&bounds, kTitleList, kQuestionTitle, 1, 16, nullptr, 0, 0);
    if (!window) return 1;
    SetPort(window);
    ControlHandle first = NewButtonFromIndString(window, 50, 45, 190, 65, list, firstButton);
    ControlHandle second = NewButtonFromIndString(window, 50, 70, 190, 90, list, secondButton);
    TraceStep("AskTwoButtons");
    SetFocus(window); // the keys come to the question
    int answer = -1;
    EventRecord event{};
    while (answer < 0) {
        if (!GetNextEvent(0xFFFF, &event)) {
            if (EventSourceEnded()) answer = 1; // nothing can answer any more
            continue;
        }
        switch (event.what) {
        case kUpdateEvt:
            if (EventWindow(event.message) == window)
                DrawQuestion(window, list, question);
            else
                DefWindowProcLast(EventWindow(event.message));
            break;
        case kMouseDown:
            // A button reports its click to the window as a command.
            if (gLastMessage == int16_t(WM_COMMAND) && gLastLParam == intptr_t(first)) answer = 0;
            if (gLastMessage == int16_t(WM_COMMAND) && gLastLParam == intptr_t(second)) answer = 1;
            break;
        case kKeyDown:
            if ((event.message & 0xFF) == 13) answer = 1;
            break;
        default:
            break;
        }
    }
    DisposeWindow(window);
    RestorePort(previous);
    return answer;
}

void ResetPendingLayoutGlobals() {
    gRulersWindow = gHelpTagWindow = nullptr;
    gCurrentTool = 1;
    gDesignToolsShown = 0;
    gPrintRecordHandle = nullptr;
}
