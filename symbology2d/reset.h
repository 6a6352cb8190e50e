// Start-up values of the globals of the stacked and two-dimensional encoders.
#pragma once

// Resets every encoder's globals of this folder (each file adds its own reset here).
void ResetSymbology2dGlobals();
