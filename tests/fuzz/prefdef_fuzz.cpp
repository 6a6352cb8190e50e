// "Pref.def" from outside: read and written; what was written, read and written again must give
// the same bytes.
#include "frame/preferences.h"
#include "frame/startvalues.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_env.h"
#include "toolbox/resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > 4096) return 0;
    SetStartUpValues();
    char path[1024] = {};
    if (ProgramFilePath(path, sizeof path, kPreferencesFile) != 0 || !path[0]) std::abort();
    WriteFuzzFile(StandInNativePath(path), data, size);
    LoadPreferences();
    if (SavePreferences() != 0) std::abort();
    const std::string first = ReadFuzzFile(StandInNativePath(path));
    SetStartUpValues();
    LoadPreferences();
    if (SavePreferences() != 0) std::abort();
    if (ReadFuzzFile(StandInNativePath(path)) != first) std::abort(); // a value that does not read back as written
    return 0;
}
