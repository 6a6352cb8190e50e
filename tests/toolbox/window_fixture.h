// Fixture of the toolbox's window tests: what the frame sets up at start-up before any window is
// made — the class "Vintrel" on a recording window procedure, the frame window (owner of every window), the
// hidden dialog owner, the control procedure — on a manual clock, so that waits take no time.
#pragma once

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"

class WindowTest : public VintrelTest {
  protected:
    // The frame's window procedures as far as these services need them: each message but the
    // timer's recorded as the last message, then the default handling (so that a pump validates
    // what it paints) or the control's own procedure.
    static void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER) return;
        gLastMessageWindow = hwnd;
        gLastMessage = int16_t(message);
        gLastWParam = wParam;
        gLastLParam = lParam;
    }
    static LRESULT RecordingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Record(hwnd, message, wParam, lParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    static LRESULT RecordingControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Record(hwnd, message, wParam, lParam);
        char className[32] = {};
        WNDCLASSA wc{};
        if (GetClassNameA(hwnd, className, sizeof className) && GetClassInfoA(nullptr, className, &wc) &&
            wc.lpfnWndProc && wc.lpfnWndProc != RecordingControlProc)
            return CallWindowProcA(wc.lpfnWndProc, hwnd, message, wParam, lParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void SetUp() override {
        VintrelTest::SetUp();
        StandInSetManualClock(true);
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = RecordingWindowProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "Vintrel";
        ASSERT_NE(RegisterClassA(&wc), 0);
        gControlWndProc = RecordingControlProc;
        gFrameWindow = CreateWindowExA(0, "Vintrel", "Vintrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 60,
                                       nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(gFrameWindow, nullptr);
        gDialogOwnerWindow =
            CreateWindowExA(0, "Vintrel", "", WS_CAPTION, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        StandInPumpMessages();
    }

    // Takes and dispatches what is waiting, as the event loop would.
    static void Pump() { StandInPumpMessages(); }
};
