// Start-up values of the bitmap renderer's globals.
#pragma once

// No symbolic table, no assertion report, no kept string formats, no scale. Call it before the
// GDI+ stand-in is reset (it deletes the string formats it still holds).
void ResetBitmapRenderGlobals();
