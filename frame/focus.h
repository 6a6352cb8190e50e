// Keyboard focus and window keys: which field of which palette page has the focus (the focus
// indices in frame/globals/globals.h), the Tab order, the re-focusing after activation, and the key
// routines of the main window, the layout window and the Preferences window. The platform never
// types into the program's fields: the event loop hands every key here.
#pragma once

#include "toolbox/types.h"

// The forms of palette page 0, chosen from the selected kinds and the tool box's tool.
enum PageForm : int { kFormBarcode = 0, kFormTextItem = 1, kFormPictureItem = 2, kFormBlank = 3 };
PageForm CurrentPageForm();

// Gives the keyboard focus back to the focused field of the current page.
void ActivateFocusedField();
// Once per turn of the event loop: the idle call of the focused field (no visible effect).
void IdleActiveField();
// The Tab key in the main or layout window (Alt before it switches between the two windows).
void CycleFieldFocus();
// Keys (0 to 255) of the main window, the layout window and the Preferences window.
void HandleMainWindowKey(int key);
void HandleLayoutWindowKey(int key);
void HandleQuestionKey(int key);
// Reads a data-length field ("%i"): the expected digits and, unless the field holds 0 for a
// barcode whose data length is known, the data length (at most the data buffer holds).
void ReadDataLengthField(WindowPtr field);
