// Event translation: the platform's messages become the Toolbox-style event records the program
// is written against (EventRecord and its kinds are in frame/globals/globals.h). GetNextEvent is the one
// routine that reads the message queue while the program runs.
#pragma once

#include <cstdint>

#include "frame/globals/globals.h"

// Key codes an event's message carries besides characters.
enum MacKeyCode : int32_t {
    kDeleteKey = 8, // the Delete key
    kLeftArrow = 28,
    kRightArrow = 29,
    kUpArrow = 30,
    kDownArrow = 31
};

// Waits for the next message, translates and dispatches it, then builds the event from the last
// message the window procedures recorded. 1 with *event filled; 0 when the message makes no event
// (the quit message among them: it is swallowed). The mask is not used.
int GetNextEvent(int32_t eventMask, EventRecord *event);
// GetNextEvent; the sleep time and the mouse region are not used.
int WaitNextEvent(int32_t eventMask, EventRecord *event, int32_t sleepTime, void *mouseRegion);

// The window whose paint request GetNextEvent is dispatching (null otherwise): its update event
// draws it, so its window procedure leaves it alone. A paint request dispatched by any other loop
// (a dialog's, a question's, a menu's) is drawn by the window procedure itself.
extern WindowPtr gEventPaintWindow;

// True once the message queue reported that nothing can ever arrive again (no window, timer or
// input is left); GetNextEvent then also sets gLoopResult to -1.
bool EventSourceEnded();
void ResetEventSource();

// The window an update or activate event carries in its 32-bit message, and the other way.
WindowPtr EventWindow(int32_t message);
int32_t WindowEventMessage(WindowPtr window);
