// The reset of every folder's globals, so that each test starts from the start-up state: the
// program's own list (frame/startvalues.cpp), where a folder adds its reset routine.
#include "tests/support/fixture.h"

#include "frame/startvalues.h"

void ResetAllGlobals() {
    SetStartUpValues();
}
