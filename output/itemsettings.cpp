// Weak stand-ins of the layout document's item settings (see itemsettings.h): the document's own
// definitions take their place when it is linked in.
#include "output/itemsettings.h"

__attribute__((weak)) int gDataSource;
__attribute__((weak)) int gTextVerticalAlign;
__attribute__((weak)) int gTextAboveAlign;
__attribute__((weak)) int gUseSecondImportFile;
__attribute__((weak)) char gImportedHumanText[256];
