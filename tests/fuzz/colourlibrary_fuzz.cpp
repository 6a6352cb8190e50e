// Colour library files from outside: the input's first line is the colour asked for, the rest the
// library file ("Colours\Trumatch.lib" beside the program). A colour found has percentages of 0
// to 100 and a spot colour name.
#include "frame/startvalues.h"
#include "layout/globals/sheet.h"
#include "output/colourlibrary.h"
#include "platform/user/msgbox.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 18)) return 0;
    static bool started = false;
    if (!started) {
        SetStartUpValues();
        mkdir((FuzzHome() + "/Colours").c_str(), 0700);
        started = true;
    }
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t newline = input.find('\n');
    std::string name = input.substr(0, newline);
    name = name.substr(0, name.find('\0')).substr(0, 300);
    const std::string library = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    WriteFuzzFile(FuzzHome() + "/Colours/Trumatch.lib", reinterpret_cast<const uint8_t *>(library.data()),
                  library.size());
    int c = -1, m = -1, y = -1, k = -1;
    gSpotColourName[0] = 0;
    if (LookUpLibraryColour(kLibraryTrumatch, &c, &m, &y, &k, name.c_str()) == 1) {
        for (int v : {c, m, y, k})
            if (v < 0 || v > 100) std::abort(); // a percentage out of range taken
        if (gSpotColourName[0] == 0) std::abort();
    }
    StandInClearShownMessages();
    return 0;
}
