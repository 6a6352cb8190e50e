// The reset of the placeholders that remain (pending_*.cpp).
#include "frame/pending.h"

void ResetPendingGlobals() {}
