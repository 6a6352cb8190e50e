// Start-up values of the toolbox layer's globals.
#include "toolbox/reset.h"

#include "toolbox/controls.h"
#include "toolbox/filefailures.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

void ResetToolboxGlobals() {
    // This global is assigned directly; the state behind the other headers is put back through the
    // calls that follow.
    gMemoryFailAfter = -1;
    ResetWindowGlobals();
    ResetControlGlobals();
    ResetMenuGlobals();
    ResetFileFailures();
    ForgetLastMessage();
}
