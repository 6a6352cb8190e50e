// The display back end: the program's windows on an X server. Headless is the default; the
// program's start asks for the display, and gets it when DISPLAY names a server that opens and
// VINTREL_HEADLESS is not set to anything but "0" or "".
//
// With the display, every visible top-level window is an X window at its screen position and
// size showing what the window shows (repainted after every paint and on expose), titled with
// its text; a window with a caption is decorated by the window manager when one runs (the X
// window then shows the window below its own caption and frame), else it shows the whole window.
// Pop-up windows without a caption (menus, drop-down lists) are not decorated. X input enters
// the input path of platform/user/input.h; the window manager's close asks the window to close
// (WM_SYSCOMMAND SC_CLOSE); focus changes activate and deactivate. Modal UI with no scripted
// answer waits for the person; CF_TEXT is the X clipboard's text. One thread: the X connection
// is one more source of the message wait.
#pragma once

#include "platform/user/user.h"

// Opens the display when the environment asks for one; true when windows are shown on it.
bool StandInStartDisplay();
// True while a display is used.
bool StandInDisplayUsed();
// Closes the display (windows stay, headless from then on). ResetPlatformUser calls it.
void StandInStopDisplay();
// The X window showing a top-level window (0 when none is shown), for tests.
unsigned long StandInDisplayWindow(HWND hwnd);
// Shows every change now and takes the events that have arrived (tests that wait for the
// display outside the message calls).
void StandInServeDisplay();
