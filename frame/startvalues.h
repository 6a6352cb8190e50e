// The start-up values of the program's globals: what every folder's reset gives them. The
// program sets them once before WinMain; the tests' fixture sets them before every test.
#pragma once

// The frame folder's own globals (event loop, windows, start-up, splash, trace, placeholders).
void ResetFrameFolderGlobals();
// Every folder's globals, in the order the test fixture resets them.
void SetStartUpValues();
