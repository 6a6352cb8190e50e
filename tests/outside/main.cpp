// Makes an EAN-13 from a command string, as another program linking the frame library would,
// and prints how many elements the symbol has.
#include <cstdio>

#include "frame/commandstring.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

int main() {
    ParseCommandString("type:\"EAN 13\",data:\"501234567890\"", 0);
    SplitCodeText("501234567890", 12, "", 0);
    if (MakeBarcode() != 0 || gElementCount <= 0) {
        std::fprintf(stderr, "outside: no symbol made\n");
        return 1;
    }
    std::printf("EAN-13: %d elements\n", int(gElementCount));
    return 0;
}
