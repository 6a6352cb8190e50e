// Start-up and shut-down: the program's entry point WinMain, the one window class of its
// top-level windows, the frame window with the menu bar and the hidden dialog owner, and
// RunApplication, which builds the application state, runs the event loop and saves the code
// settings on the way out. Everything here runs once, on the one thread.
#pragma once

#include <cstdint>

#include "platform/user/user.h"
#include "toolbox/types.h"

extern Str255 gModuleFolder;        // the byte 10, then the program's folder with its separator
extern char gCodeSettingsName[256]; // the settings name the code settings file gave at start-up

// The program's entry: 0 when start-up fails, else the quit message's wParam. It is StartProgram,
// RunApplication and EndProgram.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
// WinMain's steps before RunApplication, in their order: 1, or 0 when the class, the frame window
// or the automation server cannot be made.
int StartProgram(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
// WinMain's steps after it: the timer stopped, the dialog owner and the frame window destroyed,
// the printer set-up and the fonts freed, the remaining messages dispatched until the quit
// message; its wParam.
int EndProgram();
// Registers the class "Vintrel"; the class atom, 0 on failure.
ATOM RegisterWindowClass(HINSTANCE instance);
// The frame window with the menu bar, the captured control procedures, the dialog owner, the
// automation formats and server. 1, or 0 when the frame window or the server cannot be made.
int CreateFrameWindow(HINSTANCE instance, int showCommand);
// Major version + minor version / 10 (6.1 for Windows 7); 0 when it cannot be read.
float GetWindowsVersion();
// The ".lbl" association, written again at every start (volatile keys).
void RegisterFileAssociation();
// The full path of the program file (at most size characters) cut at its last separator, which
// becomes the terminator: the position of the cut, or -1 when the path cannot be read.
int GetModuleFolder(int size, char *buffer);
// Builds the application state, runs the event loop, saves the code settings, closes every
// window. Returns 0.
int RunApplication();
// The splash, the numbered-window tables and the menus.
void InitWindowTables();
void InstallMenus();
// Disposes of every window of the program and frees the layout's items.
void DisposeAllWindows();

// Points the hooks through which the lower folders call up into the frame and the layout
// rendering (drawing procedures, palette redraws and field placing, the layout window) at their
// routines. StartProgram calls it first.
void InstallProgramHooks();

// Start-up values of this file's globals.
void ResetFrameStartupGlobals();
