// EPS files from outside re-opened for their options: the "%%Options:" line of the file's head
// read and its pairs applied through the command-string parser, as the layout does.
#include "frame/commandstring.h"
#include "frame/startvalues.h"
#include "layout/layoutfile.h"
#include "layout/layouttext.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 16)) return 0;
    SetStartUpValues();
    gParseCommandStringHook = ParseCommandString;
    const std::string path = FuzzHome() + "/options.eps";
    WriteFuzzFile(path, data, size);
    std::memset(gDocName, 0, sizeof gDocName);
    gDocName[0] = uint8_t(path.size());
    std::memcpy(gDocName + 1, path.data(), path.size());
    ReadEpsOptions();
    return 0;
}
