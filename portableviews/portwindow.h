// Hosting a PortWindow in an ordinary top-level window: the layer's window classes, the host
// window procedure that turns window messages into the PortWindow operations, and the
// application window. Nothing in the system opens such a window; the table of live windows,
// FindPortDialog and the exception are what the dialogs use of this area.
#pragma once

#include "platform/user/user.h"

namespace PortableViews {

class PortDialog;

// Registers "CPFWindowBase" (white, redrawn on resizing), "CPFWindowFrame" (the workspace
// colour) and "CPFWindowMDIChild" (white, 256 extra window bytes) on the three procedures;
// returns the atom of the last.
ATOM RegisterPortWindowClasses(WNDPROC baseProc, WNDPROC frameProc, WNDPROC childProc);
// An overlapped window "Application Window" of the class "PortViewsWindowBase" (registered
// here on PortWindowHostWndProc when missing), without user data.
HWND CreatePortAppWindow();
// 1 when the message is left to the default window procedure, 0 when handled.
int PortWindowHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PortWindowHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog of the foreground window, or null.
PortDialog *ForegroundPortDialog();
// The control's identifier.
int GetControlId(HWND control);

} // namespace PortableViews
