// Entry points of families whose encoders are not part of the program yet: they write
// nothing, so MakeBarcode makes no symbol for them. Each is removed when its encoder arrives.
#include "symbology/encoders.h"

