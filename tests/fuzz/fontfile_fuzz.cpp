// Font files from outside: the 'name' table of a TrueType file read for the font's names, and the
// same bytes as a style-mapping table giving styled PostScript names.
#include "output/fontfiles.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

static void CheckEnded(const char *text, size_t size) {
    if (!std::memchr(text, 0, size)) std::abort(); // a text not ended inside its field
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 20)) return 0;
    const std::string path = FuzzHome() + "/font.ttf";
    WriteFuzzFile(path, data, size);
    static FontProperties properties;
    if (ReadFontProperties(path.c_str(), &properties) == 1 && properties.family[0] == 0) std::abort();
    CheckEnded(properties.fullName, sizeof properties.fullName);
    CheckEnded(properties.notice, sizeof properties.notice);
    CheckEnded(properties.trademark, sizeof properties.trademark);
    CheckEnded(properties.family, sizeof properties.family);
    CheckEnded(properties.postScriptName, sizeof properties.postScriptName);
    for (int style = 0; style < 128; style++) {
        unsigned char name[256];
        std::memset(name, 0xAA, sizeof name);
        GetStyledFontName(name, data, int32_t(size), style);
        if (name[0] < 255 && name[name[0] + 1] != 0) std::abort(); // a shorter name not ended
    }
    for (int n = 0; n < 8; n++) {
        unsigned char name[256];
        std::memset(name, 0xAA, sizeof name);
        GetStyleNameString(name, data, int32_t(size), n);
        if (name[0] < 255 && name[name[0] + 1] != 0) std::abort();
    }
    return 0;
}
