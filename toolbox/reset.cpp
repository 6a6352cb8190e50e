// Start-up values of the toolbox layer's globals.
#include "toolbox/reset.h"

#include "toolbox/memory.h"

void ResetToolboxGlobals() {
    gMemoryFailAfter = -1;
}
