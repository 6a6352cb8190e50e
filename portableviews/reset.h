// Start-up values of the dialog layer's globals.
#pragma once

void ResetPortableViewsGlobals();
