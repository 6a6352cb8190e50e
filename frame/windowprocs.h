// The frame's window procedures: MainWindowProc for every top-level window of the class
// "Vintrel" (the frame, the palette, the layout and tool windows, the numbered windows, the hidden
// dialog owner), ControlSubclassProc for the fields and controls the program makes. Both record
// each message as the last message, from which the event translation builds events; apart from
// that they keep the platform from acting where the program wants events instead: controls never
// see keys, most clicks on controls are left to the program, and painting waits for update events.
#pragma once

#include "platform/user/user.h"
#include "toolbox/types.h"

// The platform's procedures of the standard classes, captured at start-up from throw-away
// children: 0 button, 1 edit, 2 scroll bar, 3 static.
enum ControlSlot : int { kSlotButton = 0, kSlotEdit = 1, kSlotScrollBar = 2, kSlotStatic = 3 };
extern WNDPROC gStandardControlProcs[4];

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ControlSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the tool box, the toolbar, the rulers, the Layout Setup or the Print Setup window; false
// for any other window.
bool DrawLayoutToolWindow(WindowPtr window);

// Start-up values of the procedures' globals.
void ResetWindowProcGlobals();
