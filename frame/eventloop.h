// The event loop: one event per turn from WaitNextEvent, dispatched by kind and by window, until
// gLoopResult is set. RunApplication runs it for the whole run; the Preferences window runs it
// again, nested, while it is open.
#pragma once

#include <cstdint>

#include "frame/globals/globals.h"

extern EventRecord gTheEvent;    // the event being dispatched; the window routines get a pointer
extern int gLastKey;             // the character of the key event being handled (0 to 255)
extern int gSleepTime;           // 60 after every event; passed on and not used
extern int gScannerCapture;      // 1 while a scanner reading is being collected
extern char gScannerBuffer[128]; // the characters after "]", NUL-terminated before they are read
extern int gScannerLength;

// Runs turns until gLoopResult is not 0; returns that value.
int RunEventLoop();
// One turn's dispatch of gTheEvent by its kind and window (sleep time 60).
void DispatchTheEvent();
// A mouse-down in the main window or in the menu bar: 1 after a menu command, else 0.
int HandleMainWindowClick(int16_t part, WindowPtr window, EventRecord *event);
// For null events, which the event translation never hands out.
void HandleNullEvent();

// Start-up values of the loop's globals.
void ResetEventLoopGlobals();
