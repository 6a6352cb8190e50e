// Placeholders for the layout side's printing until its work lands in layout/ (page set-up, the
// single-code print, the thermal settings, the Print Setup window). Each does the least that lets
// the frame run and records the call in the trace. The two-button question is built in full, since
// the frame's Quit depends on it.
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

WindowPtr gHelpTagWindow;
Handle gPrintRecordHandle;

int PageSetup() {
    TraceStep("PageSetup");
    return 1;
}

void PrintSingleCode() {
    TraceStep("PrintSingleCode");
}

void LoadThermalSettings() {}

int PrintSetupWindowClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}
void PrintSetupWindowKey(int key) {}

// The Print Setup window validates its updates until it draws itself.
void DrawPrintSetupWindow() {
    if (gPrintSetupWindow) DefWindowProcLast(gPrintSetupWindow);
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
    gHelpTagWindow = nullptr;
    gPrintRecordHandle = nullptr;
}
