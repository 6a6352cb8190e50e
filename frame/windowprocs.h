// The frame's window procedures: MainWindowProc for the top-level windows of the class "Vintrel",
// ControlSubclassProc for the fields and controls the toolbox makes. For now they record each
// message for the window calls and hand it to the default handling; the event translation,
// the question window's drawing and the keeping of keys and clicks away from controls come with
// the frame's event loop.
#pragma once

#include "platform/user/user.h"

// Records the message (gLastMessage, gLastMessageWindow, gLastWParam, gLastLParam; not timer
// messages) and passes it to DefWindowProcA.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Records the message as MainWindowProc does and passes it to the procedure of the control's
// class.
LRESULT ControlSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
