// Shared by the X display back end's files: the connection, its atoms and the calls between them.
#pragma once

#include "platform/user/internal.h"

#include <X11/Xlib.h>

namespace user_impl {

struct XConnection {
    Display *dpy = nullptr;
    int screen = 0;
    ::Window root = 0;
    ::Window helper = 0; // an unmapped window of ours: owns the clipboard, receives its answers
    Atom wmProtocols = 0, wmDeleteWindow = 0, wmState = 0;
    Atom netWmName = 0, netWmPid = 0, netWmWindowType = 0, netWmTypeNormal = 0, netWmTypeDialog = 0,
         netWmTypePopupMenu = 0, netWmTypeDropdownMenu = 0, netWmTypeUtility = 0;
    Atom netWmState = 0, netWmStateModal = 0, netWmUserTime = 0, motifWmHints = 0, wmClientLeader = 0;
    Atom utf8String = 0, clipboard = 0, targets = 0, text = 0, property = 0, wmSelection = 0;
};
extern XConnection gX;

// x11display.cpp: the top-level window an X window of ours shows, or null.
HWND HwndOfXWindow(::Window xwin);

// x11input.cpp: key, button and motion events into the input path; the modifier keys made to
// agree with the keyboard after the program gets the focus back.
void HandleXInput(XEvent &e);
void ReconcileModifiers();
void ResetXInput();

// x11clipboard.cpp: selection events, and the clipboard calls of the back end table.
void HandleXSelection(XEvent &e);
void XClipboardChanged();
bool XForeignText(std::string *text);
bool XClipboardForeign();
void ResetXClipboard();

} // namespace user_impl
