// Physical input for the headless window layer: what a person does with the mouse and the
// keyboard. Each call queues the input; when the program takes messages (GetMessage,
// PeekMessage, a modal loop) the input becomes the messages the platform sends, in its order:
// the window under the point (or the capture) gets WM_NCHITTEST, an inactive window is
// activated (WM_MOUSEACTIVATE), then WM_LBUTTONDOWN in client coordinates, or WM_NCLBUTTONDOWN
// for its caption or menu bar; key strokes go to the focus as WM_KEYDOWN (WM_SYSKEYDOWN with Alt
// held, or when no window has the focus), and TranslateMessage adds WM_CHAR. Where a message
// goes is decided when it is taken, as focus and capture are then.
#pragma once

#include "platform/user/user.h"

enum StandInMouseButton { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };

// Mouse, at screen pixels. Down and up move the cursor there first.
void InjectMouseMove(int x, int y);
void InjectMouseDown(int x, int y, StandInMouseButton button = kMouseLeft);
void InjectMouseUp(int x, int y, StandInMouseButton button = kMouseLeft);
// Down and up at the point. Two clicks within the double-click time on a window whose class has
// CS_DBLCLKS make a double click; InjectDoubleClick gives exactly that.
void InjectClick(int x, int y, StandInMouseButton button = kMouseLeft);
void InjectDoubleClick(int x, int y, StandInMouseButton button = kMouseLeft);
// A click at a point of a window's client area (converted to the screen).
void InjectClientClick(HWND hwnd, int x, int y, StandInMouseButton button = kMouseLeft);

// Keys by virtual-key code.
void InjectKeyDown(UINT virtualKey);
void InjectKeyUp(UINT virtualKey);
void InjectKey(UINT virtualKey); // down and up
// A key with a modifier held (VK_CONTROL, VK_SHIFT or VK_MENU): modifier down, key, modifier up.
void InjectChord(UINT modifierKey, UINT virtualKey);
// Typed text (Windows-1252): each character becomes the key strokes that type it on a US
// keyboard, with Shift for capitals and shifted signs; '\r' and '\n' are Return, '\t' Tab, '\b'
// Backspace; a character without a key of its own comes as VK_PACKET, which TranslateMessage
// turns into that character.
void InjectText(const char *text);
// One typed character (Windows-1252) as VK_PACKET, whatever key would type it: what a keyboard
// of another layout, or a character without a key, gives.
void InjectCharacter(unsigned char c);

// A choice in the menu bar of `window`: when taken, the menu loop messages (WM_ENTERMENULOOP,
// WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP) are sent and WM_COMMAND (the id, 0) is posted
// to the window. Nothing happens when the window is disabled, or the id is not an enabled item
// of its menu bar.
void InjectMenuChoice(HWND window, UINT commandId);

// The person switches to another program (the program's windows are deactivated and get
// WM_ACTIVATEAPP with FALSE) and back (the window that was active is activated again).
void InjectSwitchAway();
void InjectSwitchBack();

// The input script (inputscript.cpp describes its lines): a file of input events and scripted
// answers that the program plays one step at a time whenever it waits for a message with nothing
// waiting. The program's start calls this with the file named by VINTREL_INPUT. False when there
// is no script or it cannot be read.
bool StandInStartInputScript(const char *path);
// Lines of the script not yet played.
size_t StandInInputScriptLinesLeft();

// Input queued and not yet taken.
size_t StandInPendingInput();
// Waits until input is queued, a posted message waits or `millis` have passed, serving the
// display and the wait sources meanwhile (timers do not end it): a loop that polls for mouse
// input while a button is held waits here. Whether input or a posted message waits.
bool StandInWaitForInput(unsigned millis);

// Takes, translates and dispatches every message that is waiting (posted messages, input,
// paint requests and due timers; each timer once), until nothing is left. A window that does not
// validate its update region ends the pump after its WM_PAINT. Returns the messages dispatched.
int StandInPumpMessages();
