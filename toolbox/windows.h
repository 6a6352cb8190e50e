// Windows: Toolbox-style window calls on the platform's top-level windows. Each window is a
// window of the program's class "Vintrel", owned by the frame window, and at the same time its
// drawing port (toolbox/ports.h). Also the invalidation calls and the window-part test of the
// event loop; calls the platform makes unnecessary do nothing.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Results of FindWindow. kInGoAway is tested by callers but never returned.
enum WindowPart : int16_t { kInMenuBar = 1, kInContent = 3, kInGrow = 5, kInGoAway = 6 };

// Kind codes kept in a window's user-data word (GetWindowKindCode).
enum : int32_t {
    kWindowCodeOther = 0,   // kinds 2 and any kind not listed
    kWindowCodePlain = 1,   // kind 0: the only windows with a grow box
    kWindowCodeSizable = 2, // kinds 2050 and 2058
    kWindowCodeTool = 16,   // kind 16: tool window with a caption
    kWindowCodeFrameless = 777
};

// Makes a visible window of the kind's style and geometry (bounds in logical units, zoomed in
// every scale mode). Writes a NUL after the title's text in the caller's string. The new window
// becomes gPortWindow (its context comes with the next SetPort). Storage, visible, behind, goAway
// and refCon are ignored. Null on failure.
WindowPtr NewWindow(void *storage, const Rect *bounds, StringPtr title, Boolean visible, int16_t kind, WindowPtr behind,
                    Boolean goAway, int32_t refCon);
// NewWindow titled with the catalogue string of the list and index (GetIndString).
WindowPtr NewWindowFromIndString(const Rect *bounds, int list, int index, Boolean visible, int16_t kind,
                                 WindowPtr behind, Boolean goAway, int32_t refCon);
// Destroys the window; nothing for null. Returns 0.
int DisposeWindow(WindowPtr w);
// The kind code NewWindow stored in the window's user-data word.
int32_t GetWindowKindCode(WindowPtr w);

void ShowWindow(WindowPtr w);
void HideWindow(WindowPtr w);
// Writes a NUL after the title's text in the caller's string and makes it the window text.
void SetWTitle(WindowPtr w, StringPtr title);
// The window text into the string, with its length byte (at most 255 characters).
void GetWTitle(WindowPtr w, StringPtr title);
// The platform's active window.
WindowPtr FrontWindow();
// Bringing windows to the front is left to the platform: these do nothing.
void SelectWindow(WindowPtr w);
void BringToFront(WindowPtr w);
// Lets the platform drag the window by its caption (not for controls).
void DragWindow(WindowPtr w, Point start, const Rect *limit);
// Does nothing; 0.
int IgnoreWindowDrag(WindowPtr w, int32_t h, int32_t v, const Rect *limit);
// Resizes the window after the mouse until the button is released; returns gLastLParam (the
// client position of the final mouse message, v high, h low). 0 for a control.
int32_t GrowWindow(WindowPtr w, Point start, const Rect *sizeLimits);
// Outer size to trunc(width x zoom) by trunc(height x zoom) in any scale mode; position and
// stacking kept. update 1: the whole window is invalidated with erasing.
void SizeWindow(WindowPtr w, int32_t width, int32_t height, Boolean update);
// Outer top-left corner to (h, v), zoomed in kScaleScreen only; size and stacking kept.
void MoveWindow(WindowPtr w, int32_t h, int32_t v, Boolean front);
// Outer size in device pixels, no zoom.
void SetWindowPixelSize(WindowPtr w, int32_t width, int32_t height);
// The part of the window that the last recorded mouse message hit; *w = that message's window.
// h and v are client pixels.
int16_t FindWindow(int32_t h, int32_t v, WindowPtr *w);
// Closing boxes are never tracked: 0.
int TrackGoAway(WindowPtr w, int32_t h, int32_t v);
// (v << 16) | (h & 0xFFFF): the packed menu choice of a mouse-down in the menu bar.
int32_t MenuSelect(int32_t h, int32_t v);
// Does nothing.
void SystemClick(const void *event, WindowPtr w);
// The platform's default window procedure for w with the last recorded message, wParam and lParam.
intptr_t DefWindowProcLast(WindowPtr w);

// Invalidate (erasing) or validate a part of the window; the caller's rectangle is left unchanged
// (a copy is zoomed in kScaleScreen).
void InvalWindowRect(WindowPtr w, const Rect *r);
void ValidWindowRect(WindowPtr w, const Rect *r);
// The same on gPortWindow; InvalPortRect does not erase.
void InvalPortRect(const Rect *r);
void ValidPortRect(const Rect *r);
// Invalidates, with erasing, the whole of the layout window, the main window, the tool box and
// the toolbar (those that are open).
void InvalidateMainWindows();

// A kind-0 window "Debug" at (480, 300, 550, 500), and its destruction.
WindowPtr OpenDebugWindow();
void CloseDebugWindow();

// Start-up values of this file's globals.
void ResetWindowGlobals();
