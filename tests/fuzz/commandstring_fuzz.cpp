// Command strings from outside, as the automation server hands them on (first byte even) and as an
// EPS file's options line does (odd): every key:"value" pair applied to the settings from their
// start-up values.
#include "frame/commandstring.h"
#include "frame/startvalues.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size < 1 || size > 8192) return 0;
    SetStartUpValues();
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    ParseCommandString(text.c_str(), data[0] & 1 ? kFromEpsFile : kFromAutomation);
    return 0;
}
