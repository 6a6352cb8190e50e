// Shared helpers of the frame's tests: the frame started in the test's process on the manual
// clock, the palette made, and events taken and dispatched while input is waiting.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "frame/codetypemenus.h"
#include "frame/eventloop.h"
#include "frame/events.h"
#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "frame/palette.h"
#include "frame/startup.h"
#include "frame/trace.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/toolwindows.h"
#include "platform/shell/shell.h"
#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"

// The settings name and the code type: the first four records of a code settings file of 65.
inline std::string FirstSettingsRecords(const std::string &text) {
    size_t end = 0;
    for (int i = 0; i < 4 && end != std::string::npos; ++i) {
        end = text.find("<end>\r\n", end);
        if (end != std::string::npos) end += 7;
    }
    return std::count(text.begin(), text.end(), '\n') == 65 ? text.substr(0, end) : text;
}

class FrameTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        StandInSetManualClock(true); // timers and the splash's wait take no time
    }

    // WinMain's steps up to RunApplication.
    void StartFrame(const char *commandLine = "") {
        std::string line = commandLine;
        ASSERT_EQ(StartProgram(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL), 1);
    }

    // The frame with the palette made and receiving keys, as RunApplication leaves it before
    // the event loop.
    void StartPalette() {
        StartFrame();
        gDesignToolsShown = 1;
        CreateMainWindow();
        gCurrentWindow = gMainWindow;
        GetSelectedItemKinds(&gSelectedKinds);
        ActivateFocusedField();
        Settle();
    }

    // Something waits in the queue (input, posted messages, paint requests, due timers).
    static bool Waiting() {
        MSG msg;
        return StandInPendingInput() > 0 || PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }

    // A label layout of one selected item (for the keys that move and delete the selection).
    static void OneSelectedItem() {
        gSheet.labelWidth = 1440;
        gSheet.labelHeight = 720;
        ASSERT_EQ(NewLayoutItem(), 0);
        gItems[0]->selected = 1;
    }
    // Takes the events of everything waiting (timers that fall due meanwhile included once).
    static std::vector<EventRecord> TakeEvents(int limit = 200) {
        std::vector<EventRecord> events;
        for (int i = 0; i < limit && Waiting(); ++i) {
            EventRecord e{};
            if (GetNextEvent(0xFFFF, &e)) events.push_back(e);
        }
        return events;
    }

    // Takes and dispatches events as the event loop does, until nothing waits.
    static void Settle(int limit = 400) {
        for (int i = 0; i < limit && Waiting() && gLoopResult == 0; ++i) {
            EventRecord e{};
            if (!GetNextEvent(0xFFFF, &e)) continue;
            gTheEvent = e;
            DispatchTheEvent();
        }
    }

    static bool Traced(const std::string &step) {
        const auto &steps = TracedSteps();
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }

    static int CountTraced(const std::string &prefix) {
        int n = 0;
        for (const std::string &s : TracedSteps())
            if (s.compare(0, prefix.size(), prefix) == 0) n++;
        return n;
    }

    static std::string FieldText(WindowPtr field) {
        char text[512] = {};
        GetWindowTextA(field, text, sizeof text);
        return text;
    }
};
