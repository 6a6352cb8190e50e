// The reset of the toolbox layer's globals.
#pragma once

// Puts every global of the toolbox layer back to its start-up value.
void ResetToolboxGlobals();
