// The progress window: a small window showing a message, a bar and a short status text while a
// long operation runs. Each call draws at once; nothing is drawn on update events. The caller
// disposes of the window (DisposeWindow) when the operation is done.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

extern WindowPtr gProgressWindow; // the open progress window, null when none was opened

// Opens the window (240 x 60 at 40, 140; 240 x 260 for a message beginning with "Thermal";
// moved by -200, -200 while gHideUserInterface is 1, except for "Thermal") titled with catalogue
// string 136/1, and draws the message centred above an empty bar well. Returns 0.
int OpenProgressWindow(ConstStringPtr message);
// Draws the bar for `done` of `all` steps: it ends at 14 + 216 x done / all, at most 228; nothing
// for done <= 0. Returns 0.
int UpdateProgressBar(int32_t done, int32_t all);
// Draws at most 20 of the first `count` characters of the text in white, centred inside the bar
// well (the previous status text is not erased). Returns 0.
int ShowProgressText(const char *text, int32_t count);

// Start-up values of the progress window's globals.
void ResetProgressGlobals();
