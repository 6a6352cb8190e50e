// Controls: push buttons and scroll bars as child windows of the platform's button and scroll-bar
// classes, owner-drawn and subclassed with the program's control procedure. Whether a control
// counts as visible lives in its control identifier (1 visible, 0 hidden), so that DrawControls
// shows exactly the controls made or shown as visible.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

typedef WindowPtr ControlHandle;

// Running counter of the controls and fields made; NewControl and the TextEdit fields advance it.
extern int gControlIdCounter;

// Part codes of FindControl.
enum : int16_t { kControlButtonPart = 10 };

// A button (procID 0; owner-drawn, with the title centred vertically when maximum is 0) or a
// scroll bar (procID 16; horizontal when wider than high), made hidden at the rectangle (in
// kScaleScreen: +20 on left and right in the main window, then zoomed). `visible` becomes the
// control identifier; value and refCon are ignored. The caller's rectangle is unchanged.
ControlHandle NewControl(WindowPtr owner, const Rect *bounds, ConstStringPtr title, Boolean visible, int16_t value,
                         int16_t minimum, int16_t maximum, int16_t procID, int32_t refCon);
// NewControl with the rectangle (low 16 bits of each value), the catalogue string of the list and
// index as title, visible 1, value 0, minimum 0, maximum 1, procID 0.
ControlHandle NewButtonFromIndString(WindowPtr owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     int list, int index);
void ShowControl(ControlHandle c); // identifier 1, then shown
void HideControl(ControlHandle c); // identifier 0, then hidden
// Shows and repaints every child of class "Button" or "ScrollBar" whose identifier is 1.
void DrawControls(WindowPtr w);
// Hides (and so repaints) every visible child, whatever its class.
void HideAllControls(WindowPtr w);
// 10 when the point (logical) lies on a visible button of w (edges included), with *c that
// button; else 0, *c then the last visible button or scroll bar visited.
int16_t FindControl(int32_t h, int32_t v, WindowPtr w, ControlHandle *c);
// The click always counts as completed inside: 1.
int16_t TrackControl(ControlHandle c, int32_t h, int32_t v, void *action);
int32_t GetControlValue(ControlHandle c);
void SetControlValue(ControlHandle c, int32_t value);
int32_t GetControlMaximum(ControlHandle c);
void SetControlMaximum(ControlHandle c, int32_t maximum);
// Does nothing.
void ScrollFieldToValue(WindowPtr field, int32_t value);
// The child's rectangle in device pixels relative to its parent's client area.
void GetControlRect(WindowPtr child, Rect *r);

// Erases the bottom-right 16 x 16 square of the window's port rectangle on the current port and
// draws bitmap 13101 (list 131, item 1) there.
void DrawGrowIcon(WindowPtr w);

// Start-up values of this file's globals.
void ResetControlGlobals();
