// The splash and About window: one small window showing the program's picture (bitmap 12801)
// on white, titled "About"; at start-up for 1.2 seconds, from the About menu until a click and
// 1.2 seconds more. No event loop runs while it is shown.
#pragma once

#include "toolbox/types.h"

enum SplashType : int { kSplashStartUp = 0, kSplashAbout = 2 };

extern WindowPtr gSplashWindow; // the window while it is shown
extern int gSplashType;

// Shows the window, waits, and closes it again.
void ShowSplashWindow(int type);
// Paints the window.
void DrawSplashWindow();

// Start-up values of the splash's globals.
void ResetSplashGlobals();
