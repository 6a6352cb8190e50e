// The frame's window procedures: the last message, the messages the program handles itself
// (closing, activation of the program, owner-drawn buttons, scroll bars) and the control
// procedure that keeps keys and most clicks away from the platform's controls.
#include "frame/windowprocs.h"

#include <cstring>
#include <strings.h>

#include "frame/coupon.h"
#include "frame/events.h"
#include "frame/focus.h"
#include "frame/mainwindow.h"
#include "frame/menucommands.h"
#include "frame/preferences.h"
#include "layout/editing.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/setupwindow.h"
#include "layout/toolwindows.h"
#include "portableviews/portdialog.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/interface.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

WNDPROC gStandardControlProcs[4];

static const LONG_PTR kHiddenWhileInactive = 2; // user data of windows hidden while another program is active

// ---------------------------------------------------------------------------------------------
// The last message
// ---------------------------------------------------------------------------------------------

static void RecordMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool keepTimerWindow) {
    if (!(keepTimerWindow && message == WM_TIMER)) gLastMessageWindow = hwnd;
    gLastMessage = int16_t(message);
    gLastWParam = wParam;
    gLastLParam = lParam;
}

// A handler that runs loops of its own (a question, a dialog) records other messages meanwhile;
// afterwards the message it handles is the last message again, so that the event translation
// does not take something from inside the loop for a new event.
struct LastMessageKeeper {
    int16_t message = gLastMessage;
    WindowPtr window = gLastMessageWindow;
    uintptr_t wParam = gLastWParam;
    intptr_t lParam = gLastLParam;
    ~LastMessageKeeper() {
        gLastMessage = message;
        gLastMessageWindow = window;
        gLastWParam = wParam;
        gLastLParam = lParam;
    }
};

// ---------------------------------------------------------------------------------------------
// MainWindowProc
// ---------------------------------------------------------------------------------------------

// Closing a window other than the main and frame windows leaves label mode, or in single-code
// mode exports the code and closes the layout window. A changed label layout is offered for
// saving first, and its items are freed; one whose save was chosen but not made stays as it is.
static LRESULT CloseOtherWindow() {
    LastMessageKeeper keeper;
    if (gSheet.labelWidth != 0) {
        if (!AskSaveChanges()) return 0;
        CloseLayoutWindow();
        gSheet.labelWidth = 0;
        gSheet.labelHeight = 0;
        SelectAllItems(0);
        DisposeAllItems();
        gSheet.lastItemIndex = -1;
        gSelectedKinds = 1;
        gCurrentTool = 1;
        ResetPaletteFocus();
        InvalPaletteWindow();
    } else {
        if (gPalettePage != 1 && gPalettePage != 2) DoFileMenu(5);
        CloseLayoutWindow();
    }
    SetPort(gMainWindow);
    return 0;
}

bool DrawLayoutToolWindow(WindowPtr window) {
    if (!window) return false;
    if (window == gToolBoxWindow) {
        DrawToolBox();
    } else if (window == gToolbarWindow) {
        DrawToolbar();
    } else if (window == gRulersWindow) {
        DrawRulersWindow();
    } else if (window == gSheetSetupWindow) {
        DrawSheetSetupWindow();
    } else if (window == gPrintSetupWindow) {
        DrawPrintSetupWindow();
    } else {
        return false;
    }
    return true;
}

// Draws a window by what it is; false for a window the program does not draw here.
static bool RedrawKnownWindow(HWND hwnd) {
    if (hwnd == gMainWindow) {
        if (gUiFrozen) return false;
        DrawMainWindow();
    } else if (hwnd == gLayoutWindow) {
        RenderLayout(0, 0, kRenderScreen);
    } else if (DrawLayoutToolWindow(hwnd)) {
        return true;
    } else if (hwnd == gNumberedWindows[kPreferencesWindowNumber]) {
        DrawPreferencesWindow();
    } else {
        return false;
    }
    return true;
}

// Whether a dialog, a common dialog or the two-button question waits in a loop of its own.
static bool InsideModalLoop() {
    if (gInCommonDialog || PortableViews::gPortDialogRunning || (gQuestionWindow && IsWindowVisible(gQuestionWindow)))
        return true;
    char className[16] = {};
    HWND active = GetActiveWindow();
    return active && GetClassNameA(active, className, sizeof className) && strcmp(className, "#32770") == 0;
}

// A paint request met outside the event loop's own fetch while a dialog or the question waits:
// that loop would mark it done undrawn, or leave what a closed window uncovered blank (the
// controls on it painted, the program's own drawing around them not) until the loop ends. The
// windows the program draws are drawn at once; the layout window from the picture it last
// recorded, its request left for the event loop, which renders the layout anew. Nothing is drawn
// while a picture is recorded or a page printed (the drawing port is theirs), while the interface
// is frozen, or inside another window's drawing; the request then waits for the event loop. The
// same while a scroll bar of the layout window is dragged. True when the window is drawn and its
// request done.
static bool PaintOutsideEventLoop(HWND hwnd) {
    static bool painting = false;
    // A scroll bar of the layout window dragged: the bar's own loop runs until the button is let go.
    const HWND capture = GetCapture();
    const bool dragging = hwnd == gLayoutWindow && capture && GetParent(capture) == hwnd;
    if (painting || !(InsideModalLoop() || dragging) || gUiFrozen == 1 || gRecordingPicture == 1 || gPrinting == 1)
        return false;
    if (hwnd != gMainWindow && hwnd != gLayoutWindow && hwnd != gNumberedWindows[kPreferencesWindowNumber] &&
        hwnd != gToolBoxWindow && hwnd != gToolbarWindow && hwnd != gRulersWindow && hwnd != gSheetSetupWindow &&
        hwnd != gPrintSetupWindow)
        return false;
    painting = true;
    LastMessageKeeper keeper;
    const int margin = gLeftMarginFlag; // the interrupted code goes on with its own
    WindowPtr previous = nullptr;
    GetPort(&previous);
    RECT update{};
    GetUpdateRect(hwnd, &update, FALSE);
    bool done = true;
    if (hwnd == gLayoutWindow) {
        RedrawLayoutWindowPicture();
        // While one of its scroll bars is dragged the picture is only moved and the request done,
        // so that the drag goes on (the bar's last position asks for the window again when it
        // ends); otherwise the event loop renders the window again.
        if (!dragging) {
            InvalidateRect(hwnd, &update, FALSE);
            done = false;
        }
    } else {
        RedrawKnownWindow(hwnd);
    }
    RestorePort(previous);
    gLeftMarginFlag = margin;
    painting = false;
    return done;
}

static LRESULT ActivateApp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (!wParam) {
        if (GetWindowLongPtrA(hwnd, GWLP_USERDATA) == kHiddenWhileInactive) ShowWindow(hwnd, SW_HIDE);
        return DefWindowProcA(hwnd, WM_ACTIVATEAPP, wParam, lParam);
    }
    if (hwnd == gDialogOwnerWindow || gDesignToolsShown != 1)
        return DefWindowProcA(hwnd, WM_ACTIVATEAPP, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Shown again without taking the activation from the window the person came back to.
    if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(hwnd);
    const bool drawn = RedrawKnownWindow(hwnd);
    RestorePort(previous);
    if (drawn) return DefWindowProcA(hwnd, WM_ACTIVATEAPP, wParam, lParam);
    if (gUiFrozen == 1) {
        DefWindowProcLast(hwnd);
        return DefWindowProcA(hwnd, WM_ACTIVATEAPP, wParam, lParam);
    }
    SetPort(gFrameWindow);
    return 1;
}

static LRESULT ScrollRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    const int position = GetScrollPos(control, SB_CTL);
    int newPosition;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        newPosition = position - 1;
        break;
    case SB_LINEDOWN:
        newPosition = position + 1;
        break;
    case SB_PAGEUP:
        newPosition = position - 15;
        break;
    case SB_PAGEDOWN:
        newPosition = position + 15;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        newPosition = HIWORD(wParam);
        break;
    case SB_TOP:
        newPosition = 0;
        break;
    case SB_BOTTOM:
        newPosition = 32767;
        break;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    SetScrollPos(control, SB_CTL, newPosition, TRUE);
    {
        LastMessageKeeper keeper;
        ScrollBarChanged(control, newPosition);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordMessage(hwnd, message, wParam, lParam, true);
    // The program's windows are painted, and never erased by the platform, in every loop: a
    // common dialog's too.
    if (message == WM_PAINT && hwnd != gFrameWindow) {
        if (hwnd == gEventPaintWindow) return 1; // painted by the update event
        if (PaintOutsideEventLoop(hwnd)) return 0;
        return 1;
    }
    if (message == WM_ERASEBKGND) return 1;
    if (gInCommonDialog) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        // Only the frame and main windows end the program. Every window of the program has this
        // procedure: a question, splash or tool window that goes must not post a quit, which the
        // next dialog's loop (the file dialog of "Save Any Changes") would take and end at once.
        if (hwnd == gFrameWindow || hwnd == gMainWindow) PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        // The palette gives the focus to its field on the activate event. Any other window takes
        // it itself, so that keys come as characters (a window without the focus gets system
        // keys: capitals only, no Control, no punctuation).
        if (hwnd != gMainWindow) return DefWindowProcA(hwnd, message, wParam, lParam);
        // Until then (an activation made by the program itself brings no activate event), the
        // palette holds the focus, so that keys come as characters and commands rather than as
        // system keys.
        if (LOWORD(wParam) != WA_INACTIVE && GetFocus() != hwnd && !IsChild(hwnd, GetFocus())) {
            LastMessageKeeper keeper; // the activation stays the message the event is made of
            SetFocus(hwnd);
        }
        return 0;
    case WM_PAINT:
        return DefWindowProcA(hwnd, message, wParam, lParam); // the frame window: its menu strip
    case WM_CLOSE:
        if (hwnd == gMainWindow || hwnd == gFrameWindow) {
            // The close box quits as File > Quit does, a changed label layout offered for saving
            // (and the program kept when that save was not made).
            LastMessageKeeper keeper;
            if (AskSaveChanges()) gLoopResult = -1;
            return 0;
        }
        // The window manager puts a close box on the tool windows too: each closes as its own
        // buttons close it, and the label layout stays. The question waits for one of its two
        // answers.
        if (hwnd == gPrintSetupWindow) {
            CancelPrintSetupWindow();
            return 0;
        }
        if (ClosePreferencesWindow(hwnd)) return 0;
        if (hwnd == gQuestionWindow) {
            MessageBeep(0);
            return 0;
        }
        return CloseOtherWindow();
    case WM_ACTIVATEAPP:
        return ActivateApp(hwnd, wParam, lParam);
    case WM_DRAWITEM: {
        auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (!item || item->CtlType != ODT_BUTTON) break;
        char caption[256] = {};
        GetWindowTextA(item->hwndItem, caption, sizeof caption);
        const Rect r{item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
        DrawGradientButton(item->hDC, &r, caption);
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        char className[32] = {};
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control && GetClassNameA(control, className, sizeof className) && strcasecmp(className, "ScrollBar") == 0)
            return ScrollRequest(hwnd, message, wParam, lParam);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// ControlSubclassProc
// ---------------------------------------------------------------------------------------------

// The slot of the control's standard class; -1 for any other class.
static int ControlSlotOf(HWND hwnd) {
    char className[32] = {};
    if (!GetClassNameA(hwnd, className, sizeof className)) return -1;
    if (strcasecmp(className, "Static") == 0) return kSlotStatic;
    if (strcasecmp(className, "Edit") == 0) return kSlotEdit;
    if (strcasecmp(className, "Button") == 0) return kSlotButton;
    if (strcasecmp(className, "ScrollBar") == 0) return kSlotScrollBar;
    return -1;
}

// The standard procedure of the slot (captured at start-up, else the class's own).
static WNDPROC StandardProcOf(HWND hwnd, int slot) {
    if (slot >= 0 && gStandardControlProcs[slot]) return gStandardControlProcs[slot];
    char className[32] = {};
    WNDCLASSA wc{};
    if (GetClassNameA(hwnd, className, sizeof className) && GetClassInfoA(nullptr, className, &wc) && wc.lpfnWndProc &&
        wc.lpfnWndProc != ControlSubclassProc)
        return wc.lpfnWndProc;
    return DefWindowProcA;
}

// After a click in a data-entry field: which field of which page has the focus now.
static void RecordFieldFocus(HWND field) {
    if (field == gCodeFields[16]) {
        gFocusField = 0;
        if (gCodeFamily == kFamilyDataBar && gCodeVariant == 7) RunCouponDialog();
    } else if (field == gAddOnField) {
        gFocusField = 1;
    } else if (field == gImportPageFields[1]) {
        gImportFocus = 1;
    } else {
        static const int kSerialEntries[] = {0, 7, 1, 2, 3, 5};
        for (int entry : kSerialEntries)
            if (field == gSerialPageFields[entry]) gSerialFocus = entry;
    }
    gCurrentWindow = GetParent(field);
}

// Whether the program takes the keys for the layout window (its items), though a field of the
// palette has the focus.
static bool KeysToLayout() {
    return gCurrentWindow && gCurrentWindow == gLayoutWindow;
}

// The keys that move a field's caret: the arrows, Home and End.
static bool IsCaretKey(WPARAM vk) {
    return (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_HOME || vk == VK_END;
}

LRESULT ControlSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordMessage(hwnd, message, wParam, lParam, false);
    const int slot = ControlSlotOf(hwnd);
    const WNDPROC standard = StandardProcOf(hwnd, slot);
    if (gInCommonDialog) return CallWindowProcA(standard, hwnd, message, wParam, lParam);
    const LONG_PTR kind = slot == kSlotEdit ? GetWindowLongPtrA(hwnd, GWLP_USERDATA) : -1;
    const bool ownClicks = slot == kSlotScrollBar || slot == kSlotButton || kind == kFieldMultiLine;
    switch (message) {
    case WM_KEYDOWN:
        if (slot == kSlotEdit && IsCaretKey(wParam) && !KeysToLayout()) {
            // The caret keys move the caret, with Shift they select: the field's own work, and
            // no key of the program's.
            CallWindowProcA(standard, hwnd, message, wParam, lParam);
            gLastMessage = 0;
        }
        return 0;
    case WM_CHAR:
        if (slot == kSlotEdit && wParam == 1 && GetKeyState(VK_CONTROL) < 0 && !KeysToLayout()) {
            // Ctrl+A in a field selects the field's text, not every item of the layout.
            CallWindowProcA(standard, hwnd, message, wParam, lParam);
            gLastMessage = 0;
        }
        return 0; // keys reach the program as events; it types into its fields itself
    case WM_COMMAND:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (kind == kFieldMultiLine) {
            // The field draws itself as it takes the click, which records the parent's colour
            // message; the click stays the last message, so that it reaches the program as a
            // mouse-down in the parent.
            LastMessageKeeper keeper;
            return CallWindowProcA(standard, hwnd, message, wParam, lParam);
        }
        if (ownClicks) return CallWindowProcA(standard, hwnd, message, wParam, lParam);
        if (kind == kFieldMultiLineCentred) {
            // The caret goes to the click and the field takes the focus; then the focus is noted.
            CallWindowProcA(standard, hwnd, message, wParam, lParam);
            RecordFieldFocus(hwnd);
            return 0;
        }
        return 0; // the click reaches the program as a mouse-down in the parent
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (ownClicks || kind == kFieldMultiLineCentred)
            return CallWindowProcA(standard, hwnd, message, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double click selects the word under the pointer.
        if (slot == kSlotEdit) CallWindowProcA(standard, hwnd, message, wParam, lParam);
        return 0;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (kind == kFieldMultiLineCentred) CallWindowProcA(standard, hwnd, message, wParam, lParam);
        return 0;
    default:
        return CallWindowProcA(standard, hwnd, message, wParam, lParam);
    }
}

void ResetWindowProcGlobals() {
    for (WNDPROC &proc : gStandardControlProcs)
        proc = nullptr;
}
