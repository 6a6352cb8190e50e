// Fixture of the toolbox's window tests: what the frame sets up at start-up before any window is
// made — the class "Vintrel" on MainWindowProc, the frame window (owner of every window), the
// hidden dialog owner, the control procedure — on a manual clock, so that waits take no time.
#pragma once

#include "frame/globals.h"
#include "frame/windowprocs.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"

class WindowTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        StandInSetManualClock(true);
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = MainWindowProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "Vintrel";
        ASSERT_NE(RegisterClassA(&wc), 0);
        gControlWndProc = ControlSubclassProc;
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
