// The frame's window procedures, in the form the toolbox's window calls need: each message is
// recorded, then handled by default.
#include "frame/windowprocs.h"

#include "frame/globals.h"

static void RecordMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) return;
    gLastMessage = int16_t(message);
    gLastMessageWindow = hwnd;
    gLastWParam = wParam;
    gLastLParam = lParam;
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordMessage(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT ControlSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordMessage(hwnd, message, wParam, lParam);
    char className[32] = {};
    WNDCLASSA wc{};
    if (GetClassNameA(hwnd, className, sizeof className) && GetClassInfoA(nullptr, className, &wc) && wc.lpfnWndProc &&
        wc.lpfnWndProc != ControlSubclassProc)
        return CallWindowProcA(wc.lpfnWndProc, hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
